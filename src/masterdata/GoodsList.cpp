/*
 * Builds the queries behind the goods grid and the price tags and turns their rows into text. open
 * and openPriceTags share one from clause, goods under alias a with their class under alias b, and
 * add their own conditions and parameters to it. The column lists name fields of that row set,
 * which fieldText and texts then look up by name.
 */
#include "GoodsList.h"

#include "MasterText.h"

#include "core/Comm.h"
#include "core/Context.h"
#include "core/ValueText.h"

#include <QSqlRecord>

namespace GoodsList {

// Each first entry must be a field that open returns: gc_name comes from the class join, the
// others from the goods row.
QList<GoodsListColumn> allColumns()
{
    return {
        {QStringLiteral("g_sn"), QStringLiteral("商品编号")},
        {QStringLiteral("g_name"), QStringLiteral("商品名称")},
        {QStringLiteral("hj_name"), QStringLiteral("所在货架")},
        {QStringLiteral("gc_name"), QStringLiteral("商品类别")},
        {QStringLiteral("dw_name"), QStringLiteral("单位")},
        {QStringLiteral("gg_name"), QStringLiteral("产品规格")},
        {QStringLiteral("color_name"), QStringLiteral("颜色")},
        {QStringLiteral("g_zdkc"), QStringLiteral("最低库存"), ViewValue::Quantity, true, false},
        {QStringLiteral("g_kc"), QStringLiteral("当前库存"), ViewValue::Quantity},
        {QStringLiteral("g_jy"), QStringLiteral("禁用")},
        {QStringLiteral("g_jj"), QStringLiteral("预设进价"), ViewValue::Price},
        {QStringLiteral("g_sj"), QStringLiteral("预设售价"), ViewValue::Price},
        {QStringLiteral("g_jm"), QStringLiteral("名称简码")},
        {QStringLiteral("g_sccs"), QStringLiteral("产品产地")},
        {QStringLiteral("g_bz"), QStringLiteral("备注")},
        {QStringLiteral("g_sptm"), QStringLiteral("条形码")},
    };
}

// open selects every goods column whatever the role, so the fields shown to an operator have to be
// chosen from this list and not from allColumns.
QList<GoodsListColumn> columns(Context &ctx)
{
    QList<GoodsListColumn> list = allColumns();
    if (!getRoleRights(ctx, QStringLiteral("qtcz"), 13))
        list.removeIf([](const GoodsListColumn &c) { return c.field == QLatin1String("g_jj"); });
    return list;
}

// The min(id) look-ups give each goods one class at most, so a class code stored twice does not
// list the goods twice.
QString classJoin(const QString &goodsAlias)
{
    // A comparison of coalesce() values cannot use the class code's index, so
    // each goods would scan every class. The goods with a code look their
    // class up through the index; the "no code" class does not depend on the
    // goods, so the database computes it once.
    return QStringLiteral("left join jxc_goodsclass b on b.id = case when coalesce(%1.gc_sn, '') = '' "
                          "then (select min(c.id) from jxc_goodsclass c where coalesce(c.gc_sn, '') = '') "
                          "else (select min(c.id) from jxc_goodsclass c where c.gc_sn = %1.gc_sn) end")
        .arg(goodsAlias);
}

namespace {

// The conditions and the ordering in open and openPriceTags refer to alias a, so it cannot be
// changed here alone.
const QString kGoodsWithClass = QStringLiteral("from jxc_goods a ") + classJoin(QStringLiteral("a"));

} // namespace

QSqlQuery open(Context &ctx, Scope scope, const QString &classCode)
{
    QString sql = QStringLiteral("select a.*, b.gc_name ") + kGoodsWithClass + QStringLiteral(" where 1 = 1");
    SqlParams params;
    // A missing disabled mark counts as not disabled.
    if (scope != Scope::All)
        sql += QStringLiteral(" and coalesce(a.g_jy, 0) = 0");
    // The same code as GoodsEditor::discountGoodsCode; the two must stay equal.
    if (scope == Scope::Enabled)
        sql += QStringLiteral(" and a.g_sn <> '00000000'");
    if (!classCode.isEmpty()) {
        // Compares the leading characters: for "01" the length is 2, so class codes "01" and
        // "0102" match and "10" does not. Unlike a like pattern, this takes % and _ in a code
        // literally. The length is bound before the code, in the order of the places.
        sql += QStringLiteral(" and substr(a.gc_sn, 1, ?) = ?");
        params << classCode.size() << classCode;
    }
    sql += QStringLiteral(" order by a.id");
    return ctx.db.openSelect(sql, params);
}

QSqlQuery openPriceTags(Context &ctx, int goodsId)
{
    // The place for the company name stands in the select list, before the one for the goods id,
    // so its value must be the first parameter.
    QString sql = QStringLiteral("select a.*, b.gc_name, ? as company ") + kGoodsWithClass;
    SqlParams params{MasterText::stored(ctx.settings.companyShortName)};
    if (goodsId != 0) {
        sql += QStringLiteral(" where a.id = ?");
        params << goodsId;
    }
    return ctx.db.openSelect(sql + QStringLiteral(" order by a.id"), params);
}

// Looks up the field's position on every call; texts does it once for the whole result.
QString fieldText(const QSqlQuery &row, const QString &field)
{
    const QVariant value = CellReader(row).value(row.record().indexOf(field));
    return field == QLatin1String("g_jy") ? bitText(value) : valueText(value);
}

QList<QStringList> texts(Context &ctx, Scope scope, const QStringList &fields)
{
    QSqlQuery q = open(ctx, scope);
    QList<QStringList> rows;
    const CellReader cells(q);
    QList<int> at;
    while (q.next()) {
        // The positions are taken from the first row and reused for the rest; an empty result
        // never needs them.
        if (at.isEmpty())
            for (const QString &field : fields)
                at << q.record().indexOf(field);
        QStringList row;
        for (int i : at)
            row << cells.text(i);
        rows << row;
    }
    return rows;
}

} // namespace GoodsList
