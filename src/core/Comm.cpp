/*
 * Small lookups and writes shared by the rest of the program, mostly single queries on the account
 * set. The four default-partner calls run one query over a table description, and the rights check
 * reads one character of the role's permission text. Log entries and the clearing of scratch lines
 * take the operator or session from the Context.
 */
#include "Comm.h"

#include "Context.h"
#include "Database.h"
#include "Errors.h"
#include "Numbering.h"

#include <QDateTime>

namespace {

constexpr int kLogNoteLength = 200;

// Fixed identifiers of the two partner tables.
struct PartnerTable
{
    const char *table;
    const char *code;
    const char *name;
    const char *isDefault;
    const char *forbid;
};
constexpr PartnerTable kSuppliers{"jxc_ghsxx", "ghs_sn", "ghs_name", "ghs_default", "ghs_forbid"};
constexpr PartnerTable kCustomers{"jxc_khxx", "kh_sn", "kh_name", "kh_default", "kh_forbid"};

// Table and column names cannot be bound as parameters, so they come from the constants above. A
// NULL forbid flag counts as enabled and a NULL default flag as not default. The code and name
// variants share the ordering, so they pick the same partner as long as the table does not change
// in between.
QString defaultPartner(Database &db, const PartnerTable &t, const char *column)
{
    // Default and enabled first, then any enabled partner, each by id.
    const QString sql = QStringLiteral("select %1 from %2 where coalesce(%4, 0) = 0 "
                                       "order by case when coalesce(%3, 0) <> 0 then 0 else 1 end, id limit 1")
                            .arg(QLatin1String(column), QLatin1String(t.table), QLatin1String(t.isDefault),
                                 QLatin1String(t.forbid));
    return db.queryValue(sql);
}

} // namespace

QString importFieldOf(Database &db, const QString &displayName, const QString &table)
{
    return db.queryValue(QStringLiteral("select i_fieldid from jxc_import where i_tablename = ? and i_fieldname = ? "
                                        "order by id limit 1"),
                         {table, displayName});
}

QString defaultSupplierCode(Database &db)
{
    return defaultPartner(db, kSuppliers, kSuppliers.code);
}

QString defaultSupplierName(Database &db)
{
    return defaultPartner(db, kSuppliers, kSuppliers.name);
}

QString defaultCustomerCode(Database &db)
{
    return defaultPartner(db, kCustomers, kCustomers.code);
}

QString defaultCustomerName(Database &db)
{
    return defaultPartner(db, kCustomers, kCustomers.name);
}

QList<SettlementItem> settlementText(const QString &kind)
{
    // The order matters because documents store the position. A kind other than "cg" or "xs" gets
    // this first item alone.
    QList<SettlementItem> items{{QStringLiteral("按实付款结算"), QStringLiteral("1")}};
    if (kind == QLatin1String("cg"))
        items.append({QStringLiteral("余款记入应付帐"), QStringLiteral("2")});
    else if (kind == QLatin1String("xs"))
        items.append({QStringLiteral("余款记入应收帐"), QStringLiteral("2")});
    return items;
}

bool isPermissionColumn(const QString &column)
{
    static const QStringList columns{QStringLiteral("cggl"), QStringLiteral("xsgl"), QStringLiteral("kcgl"),
                                     QStringLiteral("wlzk"), QStringLiteral("tjgl"), QStringLiteral("rcgl"),
                                     QStringLiteral("qtcz")};
    return columns.contains(column);
}

bool getRoleRights(Context &ctx, const QString &column, int position)
{
    // The column name goes into the SQL text below, so it must be one of the fixed names before
    // the query is built.
    if (!isPermissionColumn(column))
        throw DbError(QStringLiteral("unknown permission column: %1").arg(column));
    if (position < 1)
        return false;
    const QString rights = ctx.db.queryValue(
        QStringLiteral("select %1 from jxc_role where r_sn = ? order by id limit 1").arg(column),
        {ctx.session.roleCode});
    // With the text "101", positions 1 and 3 give true, position 2 gives false, and position 4
    // lies past the end and gives false as well.
    return position <= rights.size() && rights.at(position - 1) == QLatin1Char('1');
}

QString lastSalePrice(Database &db, const QString &goodsCode)
{
    return db.queryValue(QStringLiteral("select ls_dj from jxc_lsxssp where g_sn = ? order by id desc limit 1"),
                         {goodsCode});
}

QString logTimeText()
{
    // Without an AM/PM mark, "hh" is the 24-hour clock, so these texts sort in time order.
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

void writeLog(Context &ctx, const QString &note)
{
    ctx.db.runSql(QStringLiteral("insert into jxc_log (log_time, a_name, log_note) values (?, ?, ?)"),
                  {logTimeText(), ctx.session.operatorName, note.left(kLogNoteLength)});
}

void clearTempGoods(Context &ctx)
{
    Holds::clearScratch(ctx);
}
