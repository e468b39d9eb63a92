/*
 * Answers read-only requests for documents and ledger rows, each as column names and texts. Every
 * public function tests the caller's right, builds one or more selects for the kind or ledger and
 * lets readRows() turn the result into text. The tests come before the reads, except that
 * documentRows() must first read the status to know whether the pending right is needed as well.
 */
#include "documents/DocumentQueries.h"

#include "core/Context.h"
#include "core/Database.h"
#include "core/DateRange.h"
#include "core/Errors.h"
#include "core/ValueText.h"
#include "documents/DocumentKind.h"
#include "users/Rights.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace {

// Table and column names in these statements come from the kind table, never
// from input; every value is bound.
QueryRows readRows(Database &db, const QString &sql, const SqlParams &params)
{
    // The column names are taken before the first row is fetched, so an empty result still has its
    // headers.
    QueryRows out;
    QSqlQuery q = db.openSelect(sql, params);
    const QSqlRecord rec = q.record();
    for (int i = 0; i < rec.count(); ++i)
        out.headers << rec.fieldName(i);
    const CellReader cells(q);
    while (q.next()) {
        QStringList row;
        row.reserve(rec.count());
        for (int i = 0; i < rec.count(); ++i)
            row << cells.text(i);
        out.rows << row;
    }
    return out;
}

// Either position is enough here, the entry right or the pending right; requirePendingTab() takes
// the second alone.
void requireWindow(Context &ctx, const DocumentKind &k)
{
    requireRight(ctx, k.rightColumn, {k.entryRight, k.pendingRight}, k.rightText);
}

void requirePendingTab(Context &ctx, const DocumentKind &k)
{
    requireRight(ctx, k.rightColumn, {k.pendingRight}, k.rightText);
}

} // namespace

namespace DocumentQueries {

QueryRows documentList(Context &ctx, const DocumentKind &k, const ListFilter &filter)
{
    // Status::Any also lists pending documents, so it needs the same right as Status::Pending.
    if (filter.status == Status::Posted)
        requireWindow(ctx, k);
    else
        requirePendingTab(ctx, k);

    // A column the kind lacks becomes an empty text literal, so the list has the same columns for
    // each kind.
    auto col = [](const QString &c) { return c.isEmpty() ? QStringLiteral("''") : c; };
    // The first two characters of a number are the kind's code; the test keeps kinds apart should
    // they share a header table.
    QString sql = QStringLiteral("select gl_djh as number, %1 as date, %2 as partner, %3 as amount, %4 as paid, "
                                 "%5 as status, a_name as operator, %6 as checker, %7 as note from %8 "
                                 "where substr(gl_djh, 1, 2) = ?")
                      .arg(k.dateColumn, col(k.partnerColumn), col(k.payableColumn), col(k.paidColumn),
                           k.statusColumn, k.checkerColumn, k.noteColumn, k.headerTable);
    // Parameters are bound by position, so each condition below must append its text and its value
    // together.
    SqlParams params{k.code};
    if (filter.status != Status::Any) {
        sql += QStringLiteral(" and %1 = ?").arg(k.statusColumn);
        params << (filter.status == Status::Posted ? 1 : 0);
    }
    if (!filter.from.isEmpty()) {
        sql += QStringLiteral(" and %1 >= ?").arg(k.dateColumn);
        params << filter.from;
    }
    if (!filter.to.isEmpty()) {
        sql += QStringLiteral(" and %1 <= ?").arg(k.dateColumn);
        // Dates compare as texts, and "2024-03-05 10:00" is greater than "2024-03-05". Without the
        // end of day, documents with a time would drop out on the last day.
        params << DateRange::endOfDay(filter.to);
    }
    sql += QStringLiteral(" order by id");
    return readRows(ctx.db, sql, params);
}

DocumentRows documentRows(Context &ctx, const QString &number)
{
    // The kind, and with it the tables, follows from the number alone; null means that no kind
    // matches.
    const DocumentKind *k = documentKindOfNumber(number);
    const QString missing = QStringLiteral("单据") + number + QStringLiteral("不存在！");
    if (!k)
        throw Refusal(missing);
    // Tested before any read, so a caller without the right gets the same refusal whether or not
    // the document exists.
    requireWindow(ctx, *k);
    DocumentRows doc;
    doc.header = readRows(ctx.db, QStringLiteral("select * from %1 where gl_djh = ? order by id limit 1").arg(k->headerTable),
                          {number});
    doc.lines = readRows(ctx.db, QStringLiteral("select * from %1 where gl_djh = ? order by id").arg(k->lineTable),
                         {number});
    // Lines without a header are an unsaved document and are returned; only when both are empty is
    // the number unknown, with the same message as for an unknown kind.
    if (doc.header.rows.isEmpty() && doc.lines.rows.isEmpty())
        throw Refusal(missing);
    // Only the pending tab shows a document that is not posted yet.
    const bool posted = !doc.header.rows.isEmpty()
                     && ctx.db.queryValue(QStringLiteral("select %1 from %2 where gl_djh = ? order by id limit 1")
                                              .arg(k->statusColumn, k->headerTable),
                                          {number})
                            == QLatin1String("1");
    // A missing header counts as not posted too, so unsaved lines also need the pending right.
    // Nothing has been returned yet when this refuses.
    if (!posted)
        requirePendingTab(ctx, *k);
    return doc;
}

QueryRows stockLedgerRows(Context &ctx, const QString &goodsCode)
{
    requireRight(ctx, QStringLiteral("tjgl"), {1}, QStringLiteral("进销存明细表！"));
    // Date first, then id: the stock on each row can be followed from the row above, even for
    // documents posted late under an earlier date.
    return readRows(ctx.db,
                    QStringLiteral("select id, gl_kdrq as date, gl_flag as flag, gl_djh as number, gl_dj as price, "
                                   "gl_sl as quantity, gl_zje as amount, gl_lr as profit, gl_kc as stock, "
                                   "gl_pjjj as average, gl_kczje as value, ghs_name as partner from jxc_goodslist "
                                   "where g_sn = ? order by gl_kdrq, id"),
                    {goodsCode});
}

// The kind chooses both the right and the ledger; every kind other than Supplier is tested against
// the receivable right.
QueryRows accountLedgerRows(Context &ctx, PartnerKind kind, const QString &partnerCode)
{
    // The payable overview (应付款管理) and the receivable one (应收款管理).
    if (kind == PartnerKind::Supplier)
        requireRight(ctx, QStringLiteral("wlzk"), {6}, QStringLiteral("应付帐表！"));
    else
        requireRight(ctx, QStringLiteral("wlzk"), {3}, QStringLiteral("应收帐表！"));
    // Filtering by type as well as code keeps the accounts apart when a supplier and a customer
    // have the same code.
    return readRows(ctx.db,
                    QStringLiteral("select id, k_rq as date, k_djlx as kind, k_djtxt as text, gl_djh as number, "
                                   "k_qcje as opening, k_yfje as owed, k_sfje as paid, k_ljje as balance, "
                                   "k_note as note from jxc_ysyfk where k_type = ? and k_ghskh = ? order by k_rq, id"),
                    {partnerTraits(kind).ledgerType, partnerCode});
}

} // namespace DocumentQueries
