/*
 * Answers whether a goods or partner code is still named by documents that are not posted.
 * Document kinds first hand in their tables through registerDocumentTables(); the two checks then
 * build one query per distinct table from that shared list. A kind that has not registered is not
 * searched, so registration must come before the first check.
 */
#include "PendingUse.h"

#include "core/SqlDialect.h"
#include "core/Context.h"

#include <QList>
#include <QSet>

namespace PendingUse {

namespace {

// In the order the kinds registered.
QList<DocumentTables> &registered()
{
    // A function static is built on first use, so kinds may register even during static
    // initialisation of other files.
    static QList<DocumentTables> tables;
    return tables;
}

bool any(Context &ctx, const QString &sql, const SqlParams &params)
{
    // A found row yields the text "1"; no row yields an empty value.
    return !ctx.db.queryValue(sql, params).isEmpty();
}

} // namespace

void registerDocumentTables(const DocumentTables &tables)
{
    registered().append(tables);
}

bool goodsInUse(Context &ctx, const QString &goodsCode)
{
    // Two kinds may share a line table; one look per table is enough, and a
    // line counts unless some kind's header posted its number.
    QSet<QString> seen;
    for (const DocumentTables &k : std::as_const(registered())) {
        if (k.lineTable.isEmpty() || seen.contains(k.lineTable))
            continue;
        seen.insert(k.lineTable);
        QStringList posted;
        // Gathers the headers of all kinds sharing this line table, not just those of k. A line is
        // ruled out when one of them has its number with status 1; without header tables, every
        // line with the goods counts.
        for (const DocumentTables &h : std::as_const(registered()))
            if (h.lineTable == k.lineTable && !h.headerTable.isEmpty())
                posted << QStringLiteral("exists (select 1 from %1 h where h.gl_djh = l.gl_djh and h.%2 = 1)")
                              .arg(h.headerTable, h.statusColumn);
        QString sql = QStringLiteral("select 1 from %1 l where %2").arg(k.lineTable, SqlDialect::caseBlind(ctx.db.engine(), QStringLiteral("l.g_sn")));
        if (!posted.isEmpty())
            sql += QStringLiteral(" and not (%1)").arg(posted.join(QStringLiteral(" or ")));
        if (any(ctx, sql + QStringLiteral(" limit 1"), {goodsCode}))
            return true;
    }
    // The table may be absent, and selecting from it would then fail, hence the look beforehand.
    if (ctx.db.tableExists(QStringLiteral("jxc_lsxssptemp"))
        && any(ctx, QStringLiteral("select 1 from jxc_lsxssptemp where %1 limit 1").arg(SqlDialect::caseBlind(ctx.db.engine(), QStringLiteral("g_sn"))), {goodsCode}))
        return true;
    // The first value matches the component, the second excludes the goods' own kit. coalesce
    // keeps rows with a null g_sn, which a plain <> would drop.
    return any(ctx,
               QStringLiteral("select 1 from jxc_plxx where %1 and %2 limit 1")
                   .arg(SqlDialect::caseBlind(ctx.db.engine(), QStringLiteral("pl_gsn")),
                        SqlDialect::caseBlind(ctx.db.engine(), QStringLiteral("coalesce(g_sn, '')"), "<>")),
               {goodsCode, goodsCode});
}

bool partnerInUse(Context &ctx, PartnerKind partner, const QString &code)
{
    QSet<QString> seen;
    for (const DocumentTables &k : std::as_const(registered())) {
        // An unset k.partner equals no PartnerKind, so kinds without a supplier or customer are
        // skipped here.
        if (k.partner != partner || k.headerTable.isEmpty() || k.partnerColumn.isEmpty())
            continue;
        const QString key = k.headerTable + QLatin1Char('.') + k.partnerColumn;
        if (seen.contains(key))
            continue;
        seen.insert(key);
        // A null status is read as 0 and therefore counts as pending.
        const QString sql = QStringLiteral("select 1 from %1 where %2 = ? and coalesce(%3, 0) <> 1 limit 1")
                                .arg(k.headerTable, k.partnerColumn, k.statusColumn);
        if (any(ctx, sql, {code}))
            return true;
    }
    return false;
}

} // namespace PendingUse
