/*
 * Keeps the supplier types, customer types and regions in three tables of one shape, so that one
 * set of SQL templates serves them all once traits() has supplied the table name and column
 * prefix. Adding and changing both go through write(), which settles the right and the name before
 * it opens its transaction. remove() and checkDeletable() share refuseInUse(). An empty name or an
 * entry in use ends in a thrown Refusal, which callers must expect. The reading calls, entries()
 * and checkDeletable(), ask for no right.
 */
#include "PartnerDictionary.h"

#include "users/FieldLength.h"
#include "PartnerKind.h"

#include "core/SqlDialect.h"
#include "core/Comm.h"
#include "users/Rights.h"
#include "core/Context.h"
#include "core/Errors.h"
#include "core/ValueText.h"

namespace PartnerDictionary {

namespace {

// The initialisers in traits() are positional, so the field order here must match them. Column
// names are built from the prefix: z_ gives z_sn, z_name and z_default.
struct Traits
{
    QString table;
    QString prefix;          // gt_ / kt_ / z_
    QString label;
    QString nameRequired;
    QString inUse;
    // The partner tables whose column of the same name refers to an entry.
    QList<PartnerKind> users;
};

// The rows are function statics, so the returned reference stays valid after the call.
const Traits &traits(PartnerDictionaryKind kind)
{
    static const Traits supplierType{QStringLiteral("jxc_ghstype"), QStringLiteral("gt_"), QStringLiteral("供货商类型"),
                                     QStringLiteral("供货商类型名称必须填写！"),
                                     QStringLiteral("该类型供货商在使用，不能删除！"), {PartnerKind::Supplier}};
    static const Traits customerType{QStringLiteral("jxc_khtype"), QStringLiteral("kt_"), QStringLiteral("客户类型"),
                                     QStringLiteral("客户类型名称必须填写！"),
                                     QStringLiteral("该类型客户在使用，不能删除！"), {PartnerKind::Customer}};
    // Regions are the one list with two users, so both partner tables are searched before a region
    // may go.
    static const Traits zone{QStringLiteral("jxc_zone"), QStringLiteral("z_"), QStringLiteral("所属地区"),
                             QStringLiteral("地区名称必须填写！"),
                             QStringLiteral("该地区供货商在使用，不能删除！"),
                             {PartnerKind::Supplier, PartnerKind::Customer}};
    // Without a default label, a compiler that checks enum switches can point out a newly added
    // kind, which would otherwise be treated as a region.
    switch (kind) {
    case PartnerDictionaryKind::SupplierType: return supplierType;
    case PartnerDictionaryKind::CustomerType: return customerType;
    case PartnerDictionaryKind::Zone: break;
    }
    return zone;
}

// Supplier types belong to the supplier window, customer types to the
// customer window, regions to either.
void requireDictionaryRight(Context &ctx, PartnerDictionaryKind kind)
{
    switch (kind) {
    case PartnerDictionaryKind::SupplierType: requirePartnerRight(ctx, PartnerKind::Supplier); return;
    case PartnerDictionaryKind::CustomerType: requirePartnerRight(ctx, PartnerKind::Customer); return;
    case PartnerDictionaryKind::Zone: break;
    }
    // Positions 2 and 3 are the supplier and customer rightPosition values of partnerTraits();
    // either one is enough.
    requireAnyRight(ctx, {{QStringLiteral("qtcz"), 2}, {QStringLiteral("qtcz"), 3}},
                    partnerTraits(PartnerKind::Supplier).rightText);
}

QString cleanedName(const Traits &t, const QString &name)
{
    const QString text = cleanSqlText(name.trimmed(), CleanForm::Short);
    // Tested after trimming and cleaning, so a name of blanks alone counts as missing.
    if (text.isEmpty())
        throw Refusal(t.nameRequired);
    refuseControlCharacters(text, t.label);
    requireFits(t.table, t.prefix + QLatin1String("name"), text, t.label);
    return text;
}

// Clears the mark on every row of the table, so it has to run before the new default is written
// and in the same transaction.
void clearDefault(Context &ctx, const Traits &t)
{
    ctx.db.runSql(QStringLiteral("update %1 set %2default = 0").arg(t.table, t.prefix));
}

} // namespace

QList<PartnerDictionaryEntry> entries(Context &ctx, PartnerDictionaryKind kind)
{
    const Traits &t = traits(kind);
    QSqlQuery q = ctx.db.openSelect(
        QStringLiteral("select id, %2sn, %2name, %2default from %1 order by id").arg(t.table, t.prefix));
    QList<PartnerDictionaryEntry> list;
    while (q.next()) {
        PartnerDictionaryEntry e;
        e.id = q.value(0).toInt();
        e.code = q.value(1).toString();
        e.name = q.value(2).toString();
        e.isDefault = isOn(bitText(q.value(3)));
        list.append(e);
    }
    return list;
}

namespace {

// The edit panel's "确定": a new entry when code is empty, else a change.
QString write(Context &ctx, PartnerDictionaryKind kind, QString code, const QString &name, bool isDefault)
{
    const Traits &t = traits(kind);
    requireDictionaryRight(ctx, kind);
    const QString text = cleanedName(t, name);
    // Right and name are settled by now, so a refusal there has changed nothing. From here on,
    // clearing the old default and writing the entry take effect together.
    Transaction tx(ctx.db);
    // Done first: after the insert or update it would wipe the mark just set. An entry saved
    // without the mark leaves the other entries' marks alone.
    if (isDefault)
        clearDefault(ctx, t);
    if (code.isEmpty()) {
        // code is a by-value parameter, so the new number can be put into it, used by the insert
        // and returned.
        code = newSerialNo(ctx.db, t.table, t.prefix + QLatin1String("sn"));
        ctx.db.runSql(QStringLiteral("insert into %1 (%2sn, %2name, %2default) values (?, ?, ?)").arg(t.table, t.prefix),
                      {code, text, isDefault ? 1 : 0});
    } else {
        // The code only selects the row and is never changed itself.
        ctx.db.runSql(QStringLiteral("update %1 set %2name = ?, %2default = ? where %2sn = ?").arg(t.table, t.prefix),
                      {text, isDefault ? 1 : 0, code});
    }
    tx.commit();
    return code;
}

// Refuses an entry that a partner names; false when there is no such entry.
bool refuseInUse(Context &ctx, const Traits &t, const QString &code)
{
    // Partners store the entry's name and not its code, so the code is first turned into the name
    // to search for.
    const QString name =
        ctx.db.queryValue(QStringLiteral("select %2name from %1 where %2sn = ?").arg(t.table, t.prefix), {code});
    if (name.isEmpty())
        return false;
    // A partner names its type and region in a column of the same name.
    const QString nameColumn = t.prefix + QLatin1String("name");
    // For a region this counts z_name in jxc_ghsxx and then in jxc_khxx; a single match in either
    // table throws.
    for (PartnerKind user : t.users) {
        const QString sql =
            QStringLiteral("select count(*) from %1 where %2").arg(partnerTraits(user).table, SqlDialect::caseBlind(ctx.db.engine(), nameColumn));
        if (ctx.db.queryValue(sql, {name}).toInt() > 0)
            throw Refusal(t.inUse);
    }
    return true;
}

} // namespace

QString add(Context &ctx, PartnerDictionaryKind kind, const QString &name, bool isDefault)
{
    return write(ctx, kind, QString(), name, isDefault);
}

void change(Context &ctx, PartnerDictionaryKind kind, const QString &code, const QString &name, bool isDefault)
{
    // write() takes an empty code as a request to add, so it must not get that far from here.
    if (!code.isEmpty())
        write(ctx, kind, code, name, isDefault);
}

void remove(Context &ctx, PartnerDictionaryKind kind, const QString &code)
{
    const Traits &t = traits(kind);
    requireDictionaryRight(ctx, kind);
    // The in-use check runs inside the write, so that a partner saved by
    // another program meanwhile is seen.
    Transaction tx(ctx.db);
    // With no such entry there is nothing to delete, and the transaction is left without a commit.
    if (!refuseInUse(ctx, t, code))
        return;
    ctx.db.runSql(QStringLiteral("delete from %1 where %2sn = ?").arg(t.table, t.prefix), {code});
    tx.commit();
}

void checkDeletable(Context &ctx, PartnerDictionaryKind kind, const QString &code)
{
    // The result is dropped, so an unknown code passes silently; only a use by a partner throws.
    refuseInUse(ctx, traits(kind), code);
}

} // namespace PartnerDictionary
