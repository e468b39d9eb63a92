/*
 * Runs the read-only selects behind the stock list, the ledger movements of one goods and the
 * low-stock alarm, and describes how their rows map to grid columns and cells. The query functions
 * check a right first, then build the SQL text and its bound values side by side, so the question
 * marks and the parameters must stay in the same order. The stock list can be read whole, or as
 * ordered ids whose rows are fetched later in slices; both ways share one column list and one
 * reader. Column and cell functions are matched by position, so they have to change together.
 */
#include "StockQueries.h"

#include "StockRows.h"
#include "core/CleanText.h"
#include "core/Comm.h"
#include "core/Context.h"
#include "core/DateRange.h"
#include "core/RowWalk.h"
#include "core/StockLedger.h"
#include "core/SqlDialect.h"
#include "core/ValueText.h"
#include "masterdata/GoodsList.h"
#include "users/Rights.h"

#include <QHash>
#include <QSqlQuery>
#include <algorithm>

namespace {

using stockrows::number;
using stockrows::text;

// Goods joined with their class name.
const QString kGoodsWithClass = QStringLiteral("from jxc_goods a ") + GoodsList::classJoin(QStringLiteral("a"));

// How a ledger row changed the stock: its stored quantity as the replay
// adds or subtracts it (a sale is stored +5 and takes 5 away, a customer
// return is stored −1 and brings 1 back), and nothing for a row the replay
// only carries the values through. So the rows add up to the net change.
Decimal stockChange(const QString &flag, Decimal stored)
{
    // 'P' shares the branch of '+', so its stored quantity keeps its own sign: a stored −3 stays
    // −3. A letter not listed here falls to the default and adds zero to the net change.
    switch (stockEffect(flag)) {
    case 'P':
    case '+': return stored;
    case '-': return -stored;
    default: return Decimal();
    }
}

// Callers test the cleaned result, not the raw key, so a key that trimming and cleaning leave
// empty adds no condition at all.
QString searchKey(const QString &key)
{
    return cleanSqlText(key.trimmed());
}

} // namespace

namespace {

// readStockRows reads these by position, 0 for g_sn up to 16 for id, so a column inserted here
// shifts the numbers there. The alias b needs the class join of kGoodsWithClass, and the trailing
// space separates the list from its "from".
const QString kStockColumns = QStringLiteral(
    "select a.g_sn, a.g_name, a.hj_name, b.gc_name, a.dw_name, a.gg_name, a.color_name, a.g_zdkc, a.g_kc, a.g_jy, "
    "a.g_jj, a.g_pjjj, a.g_sj, a.g_jm, a.g_sccs, a.g_bz, a.id ");

// The stock query's condition on the goods alias a.
QString stockWhere(const QString &classCode, const QString &key, SqlParams &params)
{
    // An always-true start lets each optional condition be appended with a leading "and"; with no
    // class and no key it selects every goods.
    QString sql = QStringLiteral(" where 1 = 1");
    if (!classCode.isEmpty()) {
        // Compares as many leading characters as classCode has: "01" takes "01" and "0102" but not
        // "02". Unlike a like pattern, this gives % and _ in the code no special meaning. The
        // coalesce makes a missing class code an empty text, which equals no non-empty prefix.
        sql += QStringLiteral(" and substr(coalesce(a.gc_sn, ''), 1, ?) = ?");
        params << classCode.size() << classCode;
    }
    const QString k = searchKey(key);
    if (!k.isEmpty())
        sql += QStringLiteral(" and ")
               + SqlDialect::containsAny({QStringLiteral("a.g_sn"), QStringLiteral("a.g_name"), QStringLiteral("a.g_jm"),
                              QStringLiteral("a.gg_name"), QStringLiteral("a.dw_name"), QStringLiteral("a.color_name")},
                             k, params);
    return sql;
}

// Every goods of the book may be listed (100,000 and more): the values are
// read straight from the library rather than as a QVariant each.
QList<StockQueryRow> readStockRows(RowWalk &q)
{
    QList<StockQueryRow> rows;
    while (q.next()) {
        // The row is filled in place. The reference is good until the next emplace_back, which may
        // move the list's storage.
        StockQueryRow &r = rows.emplace_back();
        r.code = q.text(0);
        r.name = q.text(1);
        r.shelf = q.text(2);
        r.className = q.text(3);
        r.unit = q.text(4);
        r.spec = q.text(5);
        r.color = q.text(6);
        r.minStock = q.decimal(7);
        r.stock = q.decimal(8);
        r.disabled = isOn(q.text(9));
        r.priceIn = q.decimal(10);
        r.averageCost = q.decimal(11);
        r.priceOut = q.decimal(12);
        r.initials = q.text(13);
        r.origin = q.text(14);
        r.note = q.text(15);
        r.id = q.int64(16);
    }
    return rows;
}

// Shared by the whole list, the id list and the row fetch, so all three ask for the same right. It
// returns nothing; a refusal has to leave by exception to stop the caller.
void requireStockQuery(Context &ctx)
{
    requireRight(ctx, QStringLiteral("kcgl"), {3}, QStringLiteral("商品库存查询！"));
}

} // namespace

QList<StockQueryRow> stockQuery(Context &ctx, const QString &classCode, const QString &key)
{
    requireStockQuery(ctx);
    SqlParams params;
    // stockWhere fills params while the text is put together, so this statement must be finished
    // before RowWalk takes both. Ordering by a.id after the code settles equal codes the same way
    // as in stockQueryList.
    const QString sql =
        kStockColumns + kGoodsWithClass + stockWhere(classCode, key, params) + QStringLiteral(" order by a.g_sn, a.id");
    RowWalk q(ctx.db, sql, params);
    return readStockRows(q);
}

StockQueryList stockQueryList(Context &ctx, const QString &classCode, const QString &key)
{
    requireStockQuery(ctx);
    StockQueryList list;
    SqlParams params;
    // One condition and one parameter list serve both statements below, so the ids and the sum
    // follow the same filter. The text names no alias but a, which is why it also works without
    // the class join.
    const QString where = stockWhere(classCode, key, params);
    // In list order through the goods-code index alone; the class name is
    // not needed to choose or order the goods.
    RowWalk ids(ctx.db, QStringLiteral("select a.id from jxc_goods a") + where + QStringLiteral(" order by a.g_sn, a.id"),
                params);
    while (ids.next())
        list.goods << ids.int64(0);
    // The footer's sum in storage order, with no look-up per goods.
    RowWalk stock(ctx.db, QStringLiteral("select a.g_kc from jxc_goods a") + where, params);
    while (stock.next())
        list.stock += stock.decimal(0);
    return list;
}

QList<StockQueryRow> stockQueryRows(Context &ctx, std::span<const qint64> goods)
{
    requireStockQuery(ctx);
    QList<StockQueryRow> rows;
    // Goods ids are bound, a page at a time, and the rows put back in the
    // order asked for.
    constexpr qsizetype kChunk = 500;
    // 1200 ids are read as 500, 500 and 200, the last part being cut by std::min. An empty span
    // runs no statement and returns an empty list.
    for (qsizetype at = 0; at < qsizetype(goods.size()); at += kChunk) {
        const std::span<const qint64> part =
            goods.subspan(size_t(at), size_t(std::min<qsizetype>(kChunk, qsizetype(goods.size()) - at)));
        SqlParams params;
        QStringList marks;
        for (const qint64 id : part) {
            params << id;
            marks << QStringLiteral("?");
        }
        RowWalk q(ctx.db,
                  kStockColumns + kGoodsWithClass + QStringLiteral(" where a.id in (") + marks.join(QLatin1Char(','))
                      + QStringLiteral(")"),
                  params);
        QHash<qint64, StockQueryRow> byId;
        for (StockQueryRow &r : readStockRows(q))
            byId.insert(r.id, std::move(r));
        // Walking the requested ids instead of the result restores their order, as "in (...)"
        // promises none. An id without a row is skipped, and an id given twice in a part yields
        // its row twice, because the hash entry is copied and stays.
        for (const qint64 id : part)
            if (const auto it = byId.constFind(id); it != byId.constEnd())
                rows << *it;
    }
    return rows;
}

bool stockQueryShowsCost(Context &ctx)
{
    return getRoleRights(ctx, QStringLiteral("qtcz"), 13);
}

Decimal stockQueryTotal(const QList<StockQueryRow> &rows)
{
    Decimal sum;
    for (const StockQueryRow &r : rows)
        sum += r.stock;
    return sum;
}

QList<StockMovementRow> stockMovements(Context &ctx, const QString &goods, const QString &from, const QString &to,
                                       const QString &flag)
{
    requireRight(ctx, QStringLiteral("kcgl"), {3}, QStringLiteral("商品库存查询！"));
    QString sql = QStringLiteral("select gl_djh, gl_kdrq, g_sn, g_name, dw_name, gg_name, color_name, gl_sl, "
                                 "ghs_name, gl_flag from jxc_goodslist where g_sn = ? and gl_kdrq >= ? and gl_kdrq <= ?");
    // The upper bound is moved to the end of the day, so a row stamped with a time on the last day
    // still passes the "<=".
    SqlParams params{goods, from, DateRange::endOfDay(to)};
    if (!flag.isEmpty()) {
        sql += QStringLiteral(" and gl_flag = ?");
        params << flag;
    }
    // Sorted by id, not by gl_kdrq: a row with a higher id stands first even when it bears an
    // earlier date.
    sql += QStringLiteral(" order by id desc");

    QList<StockMovementRow> rows;
    QSqlQuery q = ctx.db.openSelect(sql, params);
    while (q.next()) {
        StockMovementRow r;
        r.number = text(q, 0);
        r.date = text(q, 1);
        r.code = text(q, 2);
        r.name = text(q, 3);
        r.unit = text(q, 4);
        r.spec = text(q, 5);
        r.color = text(q, 6);
        r.partner = text(q, 8);
        r.flag = text(q, 9);
        // Needs r.flag from the line above, since the sign of gl_sl alone does not tell the
        // direction of the movement.
        r.quantity = stockChange(r.flag, number(q, 7));
        rows << r;
    }
    return rows;
}

// Compares both quantities as whole ten-thousandths: stock 4.9999 against minimum 5 gives 49999 <
// 50000 and is listed, stock 5 is not. A null counts as 0, so a goods without a minimum is listed
// when its stock is negative. The key is not looked for in unit or colour, unlike in stockWhere.
QList<StockAlarmRow> stockAlarm(Context &ctx, const QString &key)
{
    requireRight(ctx, QStringLiteral("kcgl"), {4}, QStringLiteral("库存报警！"));
    // Compared in the stored units, so a stock a ten-thousandth below the
    // minimum alarms and one equal to it never does.
    QString sql = QStringLiteral(
        "select g_sn, g_name, dw_name, gg_name, color_name, g_kc, g_zdkc from jxc_goods "
        "where cast(round(coalesce(g_kc, 0) * 10000) as bigint) < cast(round(coalesce(g_zdkc, 0) * 10000) as bigint)");
    SqlParams params;
    const QString k = searchKey(key);
    if (!k.isEmpty())
        sql += QStringLiteral(" and ")
               + SqlDialect::containsAny({QStringLiteral("g_sn"), QStringLiteral("g_name"), QStringLiteral("g_jm"),
                              QStringLiteral("gg_name")},
                             k, params);
    sql += QStringLiteral(" order by g_kc, g_sn");

    QList<StockAlarmRow> rows;
    QSqlQuery q = ctx.db.openSelect(sql, params);
    while (q.next()) {
        StockAlarmRow r;
        r.code = text(q, 0);
        r.name = text(q, 1);
        r.unit = text(q, 2);
        r.spec = text(q, 3);
        r.color = text(q, 4);
        r.stock = number(q, 5);
        r.minStock = number(q, 6);
        rows << r;
    }
    return rows;
}

using namespace Qt::StringLiterals;

QList<ViewColumn> stockQueryColumns()
{
    using V = ViewValue;
    return {{u"code"_s, u"商品编号"_s},
            {u"name"_s, u"商品名称"_s},
            {u"shelf"_s, u"所在货架"_s},
            {u"className"_s, u"商品类别"_s},
            {u"unit"_s, u"单位"_s},
            {u"spec"_s, u"产品规格"_s},
            {u"color"_s, u"颜色"_s},
            // A limit, not an amount of stock: never summed.
            {u"minStock"_s, u"最低库存"_s, V::Quantity, true, false},
            {u"stock"_s, u"当前库存"_s, V::Quantity},
            {u"disabled"_s, u"禁用"_s},
            {u"priceIn"_s, u"预设进价"_s, V::Price},
            {u"averageCost"_s, u"平均进价"_s, V::Price},
            {u"priceOut"_s, u"预设售价"_s, V::Price},
            {u"initials"_s, u"名称简码"_s},
            {u"origin"_s, u"产品产地"_s},
            {u"note"_s, u"备注"_s}};
}

// Quantity keeps the default column settings here, while stockAlarmColumns switches summing off:
// signed movements add up to a meaningful net change.
QList<ViewColumn> stockMovementColumns()
{
    return {{u"number"_s, u"单据号"_s},
            {u"date"_s, u"开单日期"_s, ViewValue::Date},
            {u"code"_s, u"商品编号"_s},
            {u"name"_s, u"商品名称"_s},
            {u"unit"_s, u"单位"_s},
            {u"spec"_s, u"规格型号"_s},
            {u"color"_s, u"颜色"_s},
            {u"quantity"_s, u"数量"_s, ViewValue::Quantity},
            {u"partner"_s, u"相关单位"_s}};
}

QList<ViewColumn> stockAlarmColumns()
{
    // The alarm list shows the stock against its limit; nothing is summed.
    return {{u"code"_s, u"商品编号"_s},
            {u"name"_s, u"商品名称"_s},
            {u"unit"_s, u"单位"_s},
            {u"spec"_s, u"规格型号"_s},
            {u"color"_s, u"颜色"_s},
            {u"stock"_s, u"当前库存"_s, ViewValue::Quantity, true, false},
            {u"minStock"_s, u"最低库存"_s, ViewValue::Quantity, true, false}};
}

// minStock precedes stock here, but stockAlarmCells puts stock first, each following its own
// column list. Both have the same type, so a swap would compile and put the numbers under the
// wrong headings.
QVariantList stockQueryCells(const StockQueryRow &r)
{
    return {r.code,     r.name,           r.shelf, r.className, r.unit, r.spec, r.color, r.minStock.variant(),
            r.stock.variant(), r.disabled ? u"True"_s : u"False"_s, r.priceIn.variant(), r.averageCost.variant(),
            r.priceOut.variant(), r.initials, r.origin, r.note};
}

// The row's flag is left out because stockMovementColumns has no column for it.
QVariantList stockMovementCells(const StockMovementRow &r)
{
    return {r.number, r.date, r.code, r.name, r.unit, r.spec, r.color, r.quantity.variant(), r.partner};
}

QVariantList stockAlarmCells(const StockAlarmRow &r)
{
    return {r.code, r.name, r.unit, r.spec, r.color, r.stock.variant(), r.minStock.variant()};
}
