/*
 * Lists, totals, groups and pages the rows of the goods ledger jxc_goodslist for a fixed set of
 * statistics views. A table built once describes how the views differ: ledger kinds, rights,
 * captions and whether margins are shown. A filter becomes a "where" text with bound values in one
 * place, which the row reader, the totals and the database grouping share, so they agree on what
 * is selected. Paging needs the totals first, because they supply the id span that the pages stay
 * within. Totals and groups can also be worked out from rows already read, by the same rules as in
 * SQL.
 */
#include "StatisticsViews.h"

#include "core/CleanText.h"
#include "core/Comm.h"
#include "core/Context.h"
#include "core/DateRange.h"
#include "core/Errors.h"
#include "core/SqlDialect.h"
#include "core/ValueText.h"
#include "users/Rights.h"

#include <QMap>
#include <QSqlQuery>
#include <algorithm>

namespace {

// Later views start as a copy of an earlier one and override what differs, so a change to `in`
// also reaches `ret` and `shd`, and a change to `out` reaches `back`, `fhd` and `ml`. A field not
// set again is inherited: `ret`, for instance, keeps the right column and partner label of `in`.
QList<StatisticsViewInfo> buildViews()
{
    const QString supplierLabel = QStringLiteral("供货商/部门：");
    const QString customerLabel = QStringLiteral("客户/部门：");
    const QString supplierName = QStringLiteral("供货商名称");
    const QString customerName = QStringLiteral("客户名称");
    QList<StatisticsViewInfo> v;

    StatisticsViewInfo in;
    in.view = StatisticsView::Inbound;
    in.window = QStringLiteral("TF_Rktj");
    in.caption = QStringLiteral("入库统计表");
    // findStatisticsView accepts either this name or the window name, so both must stay unique
    // across the views.
    in.cliName = QStringLiteral("inbound-stats");
    in.rightColumn = QStringLiteral("cggl");
    in.rightPositions = {9};
    in.rightText = QStringLiteral("入库统计！");
    // These kinds are compared with gl_flag in the query and with the lower-cased start of a
    // document number in formOf, so they must be written in lower case.
    in.partnerFlags = {QStringLiteral("cj")};
    in.departmentFlags = {QStringLiteral("sc")};
    in.partnerLabel = supplierLabel;
    in.partnerNameCaption = supplierName;
    in.dateCaption = in.printDateCaption = QStringLiteral("入库日期");
    // Pairs a menu text with the kind it narrows to. The entry without a kind stands for no
    // narrowing, as rowSelection adds no condition for an empty flag.
    in.filterMenu = {{QStringLiteral("所有单据(&X)"), QString()},
                     {QStringLiteral("采购入库单(&Y)"), QStringLiteral("cj")},
                     {QStringLiteral("生产入库单(&Z)"), QStringLiteral("sc")}};
    v << in;

    StatisticsViewInfo ret = in;
    ret.view = StatisticsView::InboundReturns;
    ret.window = QStringLiteral("TF_Rkthtj");
    ret.caption = QStringLiteral("退货统计表");
    ret.cliName = QStringLiteral("inbound-returns-stats");
    ret.rightPositions = {10};
    ret.rightText = QStringLiteral("退货统计！");
    ret.partnerFlags = {QStringLiteral("ct")};
    ret.departmentFlags = {QStringLiteral("st")};
    ret.dateCaption = ret.printDateCaption = QStringLiteral("退货日期");
    ret.filterMenu = {{QStringLiteral("所有单据(&X)"), QString()},
                      {QStringLiteral("采购退单(&Y)"), QStringLiteral("ct")},
                      {QStringLiteral("次品返工单(&Z)"), QStringLiteral("st")}};
    v << ret;

    StatisticsViewInfo out;
    out.view = StatisticsView::Outbound;
    out.window = QStringLiteral("TF_Cktj");
    out.caption = QStringLiteral("出库统计表");
    out.cliName = QStringLiteral("outbound-stats");
    out.rightColumn = QStringLiteral("xsgl");
    out.rightPositions = {9};
    out.rightText = QStringLiteral("出库统计！");
    out.customers = true;
    out.partnerFlags = {QStringLiteral("xs")};
    out.departmentFlags = {QStringLiteral("ly")};
    out.partnerLabel = customerLabel;
    out.partnerNameCaption = customerName;
    out.dateCaption = out.printDateCaption = QStringLiteral("出库日期");
    out.filterMenu = {{QStringLiteral("所有单据(&X)"), QString()},
                      {QStringLiteral("销售出库单(&Y)"), QStringLiteral("xs")},
                      {QStringLiteral("部门领用单(&Z)"), QStringLiteral("ly")}};
    v << out;

    StatisticsViewInfo back = out;
    back.view = StatisticsView::OutboundReturns;
    back.window = QStringLiteral("TF_Cktktj");
    back.caption = QStringLiteral("退库统计表");
    back.cliName = QStringLiteral("outbound-returns-stats");
    back.rightPositions = {10};
    back.rightText = QStringLiteral("退库统计！");
    back.partnerFlags = {QStringLiteral("xt")};
    back.departmentFlags = {QStringLiteral("lt")};
    back.dateCaption = back.printDateCaption = QStringLiteral("退库日期");
    back.filterMenu = {{QStringLiteral("所有单据(&X)"), QString()},
                       {QStringLiteral("顾客退货单(&Y)"), QStringLiteral("xt")},
                       {QStringLiteral("部门退回单(&Z)"), QStringLiteral("lt")}};
    v << back;

    StatisticsViewInfo shd = in;
    shd.view = StatisticsView::ReceiptStatement;
    shd.window = QStringLiteral("TF_Shdzd");
    shd.caption = QStringLiteral("收货对帐单");
    shd.cliName = QStringLiteral("supplier-statement");
    shd.rightColumn = QStringLiteral("tjgl");
    shd.rightPositions = {3};
    shd.rightText = QStringLiteral("收货对帐单！");
    shd.partnerFlags = {QStringLiteral("cj"), QStringLiteral("ct")};
    shd.departmentFlags = {QStringLiteral("sc"), QStringLiteral("st")};
    // The one view whose list and printout name the date differently, so the two captions are set
    // apart here.
    shd.dateCaption = QStringLiteral("开单日期");
    shd.printDateCaption = QStringLiteral("入库日期");
    shd.filterMenu = {{QStringLiteral("所有单据(&V)"), QString()},
                      {QStringLiteral("采购入库单(&W)"), QStringLiteral("cj")},
                      {QStringLiteral("采购退货单(&X)"), QStringLiteral("ct")},
                      {QStringLiteral("生产入库单(&Y)"), QStringLiteral("sc")},
                      {QStringLiteral("次品返工单(&Z)"), QStringLiteral("st")}};
    v << shd;

    StatisticsViewInfo fhd = out;
    fhd.view = StatisticsView::DeliveryStatement;
    fhd.window = QStringLiteral("TF_Fhdzd");
    fhd.caption = QStringLiteral("发货对帐单");
    fhd.cliName = QStringLiteral("customer-statement");
    fhd.rightColumn = QStringLiteral("tjgl");
    // The same window is the tile "发货成本统计" (position 5).
    fhd.rightPositions = {4, 5};
    fhd.rightText = QStringLiteral("发货对帐单！");
    fhd.partnerFlags = {QStringLiteral("xs"), QStringLiteral("xt")};
    fhd.departmentFlags = {QStringLiteral("ly"), QStringLiteral("lt")};
    fhd.dateCaption = fhd.printDateCaption = QStringLiteral("出库日期");
    fhd.filterMenu = {{QStringLiteral("所有单据(&V)"), QString()},
                      {QStringLiteral("销售出库单(&W)"), QStringLiteral("xs")},
                      {QStringLiteral("顾客退货单(&X)"), QStringLiteral("xt")},
                      {QStringLiteral("部门领用单(&Y)"), QStringLiteral("ly")},
                      {QStringLiteral("部门退回单(&Z)"), QStringLiteral("lt")}};
    v << fhd;

    StatisticsViewInfo ml = out;
    ml.view = StatisticsView::SalesMargin;
    ml.window = QStringLiteral("TF_Xsmltj");
    ml.caption = QStringLiteral("销售毛利统计表");
    ml.cliName = QStringLiteral("sales-margin");
    ml.rightColumn = QStringLiteral("tjgl");
    ml.rightPositions = {6};
    ml.rightText = QStringLiteral("销售毛利统计！");
    // Only customers, though the label names departments too.
    ml.departments = false;
    ml.partnerFlags = {QStringLiteral("xs"), QStringLiteral("xt")};
    // Left empty without harm to the query: with departments off, rowSelection doesn't take the
    // department branch, and a partner code starting with "d" is looked up as a customer.
    ml.departmentFlags = {};
    ml.dateCaption = ml.printDateCaption = QStringLiteral("销售日期");
    ml.filterMenu = {{QStringLiteral("所有单据(&X)"), QString()},
                     {QStringLiteral("销售出库单(&Y)"), QStringLiteral("xs")},
                     {QStringLiteral("顾客退货单(&Z)"), QStringLiteral("xt")}};
    // Adds the cost column to the row query and turns on cost and profit in rows, totals and
    // groups, as well as the wider column set.
    ml.margins = true;
    v << ml;
    return v;
}

QString endOf(const QString &to)
{
    return DateRange::endOfDay(to);
}

// For 3 this gives "?,?,?". The caller must bind exactly as many values, in the same order.
QString placeholders(int n)
{
    QStringList marks;
    for (int i = 0; i < n; ++i)
        marks << QStringLiteral("?");
    return marks.join(QLatin1Char(','));
}

QString columnText(const QSqlQuery &q, int i)
{
    return valueText(q.value(i));
}

QString lower(const QString &s)
{
    return s.toLower();
}

} // namespace

// Takes the document kind from the first two characters of the number, whatever their case, and
// gives an empty string when the view doesn't cover that kind. A number starting with "ST" prints
// on "sctkd" among the inbound returns, but on "scrkd" in the receipt statement.
QString StatisticsViewInfo::formOf(const QString &number) const
{
    const QString prefix = number.left(2).toLower();
    if (!flags().contains(prefix))
        return QString();
    // The statements print both production kinds and both department kinds
    // on the form of the first one.
    if (view == StatisticsView::ReceiptStatement && prefix == QLatin1String("st"))
        return QStringLiteral("scrkd");
    if (view == StatisticsView::DeliveryStatement && prefix == QLatin1String("lt"))
        return QStringLiteral("bmlyd");
    // Reached after the two exceptions above, which must stay ahead of it because the map has its
    // own entries for "st" and "lt".
    static const QMap<QString, QString> forms{
        {QStringLiteral("cj"), QStringLiteral("cgjh")}, {QStringLiteral("ct"), QStringLiteral("cgth")},
        {QStringLiteral("xs"), QStringLiteral("spxs")}, {QStringLiteral("xt"), QStringLiteral("xsth")},
        {QStringLiteral("sc"), QStringLiteral("scrkd")}, {QStringLiteral("st"), QStringLiteral("sctkd")},
        {QStringLiteral("ly"), QStringLiteral("bmlyd")}, {QStringLiteral("lt"), QStringLiteral("bmthd")},
    };
    return forms.value(prefix);
}

QList<ViewColumn> statisticsColumns(const StatisticsViewInfo &info)
{
    using namespace Qt::StringLiterals;
    using V = ViewValue;
    // The margin view has its own order and adds cost and profit columns; the other views share
    // the set below, where just the date heading varies.
    if (info.margins)
        return {{u"number"_s, u"单据号"_s},          {u"partner"_s, u"客户名称"_s},
                {u"code"_s, u"商品编号"_s},          {u"name"_s, u"商品名称"_s},
                {u"quantity"_s, u"数量"_s, V::Quantity}, {u"cost"_s, u"成本价"_s, V::Price},
                {u"costAmount"_s, u"成本额"_s, V::Money}, {u"price"_s, u"销售价"_s, V::Price},
                {u"amount"_s, u"销售额"_s, V::Money},  {u"profit"_s, u"毛利"_s, V::Money},
                {u"date"_s, u"销售日期"_s, V::Date},   {u"unit"_s, u"单位"_s},
                {u"spec"_s, u"规格型号"_s},          {u"color"_s, u"颜色"_s}};
    return {{u"number"_s, u"单据号"_s},          {u"date"_s, info.dateCaption, V::Date},
            {u"partner"_s, u"相关单位"_s},       {u"code"_s, u"商品编号"_s},
            {u"name"_s, u"商品名称"_s},          {u"price"_s, u"单价"_s, V::Price},
            {u"quantity"_s, u"数量"_s, V::Quantity}, {u"amount"_s, u"总金额"_s, V::Money},
            {u"unit"_s, u"单位"_s},              {u"spec"_s, u"规格型号"_s},
            {u"color"_s, u"颜色"_s}};
}

// Built on the first call and kept until the program ends, so the references and pointers handed
// out by the two lookups below stay valid.
const QList<StatisticsViewInfo> &statisticsViews()
{
    static const QList<StatisticsViewInfo> views = buildViews();
    return views;
}

// Each enumerator passed in must have an entry in buildViews. Falling out of the loop is undefined
// behaviour, so a new view needs its entry before it is used.
const StatisticsViewInfo &statisticsView(StatisticsView view)
{
    for (const StatisticsViewInfo &v : statisticsViews())
        if (v.view == view)
            return v;
    Q_UNREACHABLE();
}

// Matches the window name or the command-line name exactly, case included. The result is null for
// an unknown name, so callers must test it.
const StatisticsViewInfo *findStatisticsView(const QString &name)
{
    for (const StatisticsViewInfo &v : statisticsViews())
        if (v.window == name || v.cliName == name)
            return &v;
    return nullptr;
}

// One granted position is enough: the delivery statement opens with position 4 or 5 of its right
// column. With none granted it throws Refusal with the view's own text.
void requireStatisticsRight(Context &ctx, StatisticsView view)
{
    const StatisticsViewInfo &info = statisticsView(view);
    for (int p : info.rightPositions)
        if (getRoleRights(ctx, info.rightColumn, p))
            return;
    throw Refusal(noRightText(info.rightText));
}

namespace {

// The ledger rows of a view under a filter: the "where" text and its bound values.
struct RowSelection
{
    QString where;
    // Values bind by position, so whoever adds a mark to `where` must append its value here in the
    // same step.
    SqlParams params;
};

RowSelection rowSelection(SqlEngine engine, const StatisticsViewInfo &info, const StatisticsFilter &filter,
                          const QString &flag)
{
    RowSelection s;
    // readRows looks for the date part of this text word for word and replaces it when paging.
    // Change the two together.
    s.where = QStringLiteral("gl_djh <> '' and gl_kdrq >= ? and gl_kdrq <= ?");
    s.params << filter.from << endOf(filter.to);
    const QString key = cleanSqlText(filter.key.trimmed());
    if (!key.isEmpty()) {
        // The helper is handed the parameter list at this point, after the dates and before the
        // partner, to keep values in the order of their marks.
        s.where += QStringLiteral(" and ")
                   + SqlDialect::containsAny({QStringLiteral("g_sn"), QStringLiteral("g_name"), QStringLiteral("g_jm")},
                                             key, s.params);
    }
    const QString partner = filter.partner.trimmed();
    QStringList flags;
    // Without a partner the view's full set of kinds applies. With one, the code also decides
    // which kinds count: "d01" selects department 01 and the department kinds, "01" the supplier
    // or customer 01 and the partner kinds.
    if (partner.isEmpty()) {
        flags = info.flags();
    } else if (info.departments && partner.startsWith(QLatin1Char('d'))) {
        flags = info.departmentFlags;
        s.where += QStringLiteral(" and ghs_sn = ?");
        s.params << partner.mid(1);
    } else {
        flags = info.partnerFlags;
        s.where += QStringLiteral(" and ghs_sn = ?");
        s.params << partner;
    }
    s.where += QStringLiteral(" and gl_flag in (%1)").arg(placeholders(int(flags.size())));
    for (const QString &f : flags)
        s.params << f;
    // Narrows further and doesn't replace the list of kinds above. In the receipt statement,
    // choosing a supplier together with "sc" finds nothing, because "sc" isn't among the partner
    // kinds.
    if (!flag.isEmpty()) {
        s.where += QStringLiteral(" and ") + SqlDialect::holdsText(engine, QStringLiteral("gl_flag"));
        s.params << flag;
    }
    return s;
}

// Reads the selected rows newest first; `beforeId` > 0 starts below that
// row, `limit` > 0 stops after that many.
void readRows(Context &ctx, StatisticsView view, const StatisticsFilter &filter, const QString &flag,
              qint64 beforeId, int limit, const StatisticsTotals *span,
              const std::function<void(StatisticsRow &&)> &take)
{
    // Checked before any SQL is built, which covers the listing, paging and row-by-row functions
    // that read through here.
    requireStatisticsRight(ctx, view);
    const StatisticsViewInfo &info = statisticsView(view);
    RowSelection s = rowSelection(ctx.db.engine(), info, filter, flag);
    // Continues by id and not by an offset, so rows added at the top between two pages don't shift
    // the next one.
    if (beforeId > 0) {
        s.where += QStringLiteral(" and id < ?");
        s.params << beforeId;
    }
    if (span) {
        // A page walks the ledger backwards from the newest row of the
        // span and stops at the page's end: the date index would hand over
        // the whole year to be sorted first.
        const QString date = SqlDialect::withoutIndex(ctx.db.engine(), QStringLiteral("gl_kdrq"));
        // The number and order of marks stay the same, so the dates already bound still fit. If
        // the searched text no longer matched, the query would still run, but without the index
        // hint.
        s.where.replace(QStringLiteral("gl_kdrq >= ? and gl_kdrq <= ?"),
                        QStringLiteral("%1 >= ? and %1 <= ?").arg(date));
        // Keeps the pages to the rows the totals were taken from: a ledger row with an id above
        // the span's last one doesn't slip in while the user is paging.
        s.where += QStringLiteral(" and id >= ? and id <= ?");
        s.params << span->firstId << span->lastId;
    }
    // Every column read costs a conversion per row: the cost column only
    // where the margins show it.
    QString sql = QStringLiteral("select gl_djh, gl_kdrq, ghs_name, g_sn, g_name, dw_name, gg_name, color_name, "
                                 "gl_flag, gl_dj, gl_sl, gl_zje, id%1 from jxc_goodslist where %2 order by id desc")
                      .arg(info.margins ? QStringLiteral(", gl_pjjj") : QString(), s.where);
    // The limit stands last in the statement, so its value must be appended after those of the
    // "where" text.
    if (limit > 0) {
        sql += QStringLiteral(" limit ?");
        s.params << limit;
    }
    // Read as the database opened it: made forward-only after it ran, the
    // server's result gave its first row alone.
    QSqlQuery q = ctx.db.openSelect(sql, s.params);
    while (q.next()) {
        StatisticsRow r;
        r.number = columnText(q, 0);
        r.date = columnText(q, 1);
        r.partner = columnText(q, 2);
        r.code = columnText(q, 3);
        r.name = columnText(q, 4);
        r.unit = columnText(q, 5);
        r.spec = columnText(q, 6);
        r.color = columnText(q, 7);
        r.flag = columnText(q, 8);
        r.price = Decimal::fromVariant(q.value(9));
        r.quantity = Decimal::fromVariant(q.value(10));
        r.amount = Decimal::fromVariant(q.value(11));
        // The optional cost column comes after the id, so positions 0 to 12 are the same with and
        // without margins.
        r.id = q.value(12).toLongLong();
        // Cost 2.5 and quantity 4 give a cost amount of 10; with an amount of 12 the profit is 2.
        // For the other views these three fields are left as constructed.
        if (info.margins) {
            r.cost = Decimal::fromVariant(q.value(13));
            r.costAmount = r.cost * r.quantity;
            r.profit = r.amount - r.costAmount;
        }
        take(std::move(r));
    }
}

// The per-row columns the aggregates sum: quantity, amount and (margins
// only) the cost amount, the product rounded half away from zero to four
// decimals just as Decimal's product rounds it. Each stored value as
// ten-thousandths, rounded as Decimal::fromVariant rounds it.
QString unitColumns(SqlEngine engine, bool margins)
{
    using SqlDialect::unitsOf;
    // The short names q, a and c are what costSum and the outer queries refer to. A quantity of
    // 1.5 comes out as q = 15000.
    QString cols = QStringLiteral("%1 as q, %2 as a")
                       .arg(unitsOf(engine, QStringLiteral("gl_sl")), unitsOf(engine, QStringLiteral("gl_zje")));
    // Without margins there is no c, so costSum must be given the same flag as this function.
    if (margins)
        cols += QStringLiteral(", %1 as c").arg(unitsOf(engine, QStringLiteral("gl_pjjj")));
    return cols;
}

// Both factors are in ten-thousandths, so the product has to be divided by 10000 once, with 5000
// added first to round. For c = 25001 and q = 15000, 375015000 becomes 375020000 and then 37502,
// that is 3.7502. Negative products are turned positive for the division and back again, which
// makes -375015000 give -37502. Rounding happens per row before summing, so the result matches
// adding up the listed rows. Without margins a plain 0 keeps the column positions.
QString costSum(bool margins)
{
    return margins ? QStringLiteral("sum(case when c * q < 0 then -((5000 - c * q) / 10000) "
                                    "else (c * q + 5000) / 10000 end)")
                   : QStringLiteral("0");
}

// A database sum back to a Decimal, refused beyond Decimal's range.
Decimal unitsValue(const QVariant &v)
{
    // A sum over no rows arrives as null and counts as 0 here.
    return Decimal() + Decimal::fromUnits(v.toLongLong());
}

} // namespace

// Holds the whole selection in memory with no narrowing by kind; rowsOfFilter can do that
// afterwards without another query.
QList<StatisticsRow> statisticsRows(Context &ctx, StatisticsView view, const StatisticsFilter &filter)
{
    QList<StatisticsRow> rows;
    readRows(ctx, view, filter, QString(), 0, 0, nullptr, [&](StatisticsRow &&r) { rows.append(std::move(r)); });
    return rows;
}

// `totals` must come from the database version of statisticsTotals with the same filter and flag,
// as its ids bound the page. Pass 0 as `beforeId` for the first page and the id of the last row
// received for the next.
QList<StatisticsRow> statisticsPage(Context &ctx, StatisticsView view, const StatisticsFilter &filter,
                                    const QString &flag, const StatisticsTotals &totals, qint64 beforeId, int limit)
{
    QList<StatisticsRow> rows;
    // A limit of 0 must not get through to readRows, where it means no limit at all. With a count
    // of 0 there is no id span to walk.
    if (limit <= 0 || totals.count == 0)
        return rows;
    rows.reserve(limit);
    readRows(ctx, view, filter, flag, beforeId, limit, &totals,
             [&](StatisticsRow &&r) { rows.append(std::move(r)); });
    return rows;
}

// Hands over rows one at a time without collecting them, so a long selection needn't fit in
// memory. The row lives only for the duration of the call, so `take` must copy what it wants to
// keep.
void forEachStatisticsRow(Context &ctx, StatisticsView view, const StatisticsFilter &filter, const QString &flag,
                          const std::function<void(const StatisticsRow &)> &take)
{
    readRows(ctx, view, filter, flag, 0, 0, nullptr, [&](StatisticsRow &&r) { take(r); });
}

// Lets the database add up everything in one statement instead of fetching the rows. The smallest
// and largest id it returns are the span that statisticsPage expects.
StatisticsTotals statisticsTotals(Context &ctx, StatisticsView view, const StatisticsFilter &filter,
                                  const QString &flag)
{
    requireStatisticsRight(ctx, view);
    const StatisticsViewInfo &info = statisticsView(view);
    const RowSelection s = rowSelection(ctx.db.engine(), info, filter, flag);
    QSqlQuery q = ctx.db.openSelect(QStringLiteral("select count(*), sum(q), sum(a), %1, min(id), max(id) from "
                                                   "(select id, %2 from jxc_goodslist where %3) r")
                                        .arg(costSum(info.margins), unitColumns(ctx.db.engine(), info.margins), s.where),
                                    s.params);
    StatisticsTotals t;
    // An aggregate without "group by" yields one row even when nothing matches: the count is then
    // 0, and the null sums and ids read as 0.
    if (q.next()) {
        t.count = q.value(0).toInt();
        t.quantity = unitsValue(q.value(1));
        t.amount = unitsValue(q.value(2));
        t.costAmount = unitsValue(q.value(3));
        t.firstId = q.value(4).toLongLong();
        t.lastId = q.value(5).toLongLong();
        // Only the margins have a cost: elsewhere the rows' profit is nil.
        if (info.margins)
            t.profit = t.amount - t.costAmount;
    }
    return t;
}

// Groups in the database and so takes the narrowing flag directly; the overload further down does
// the same for rows already in memory.
QList<StatisticsGroup> groupStatistics(Context &ctx, StatisticsView view, const StatisticsFilter &filter,
                                       const QString &flag, StatisticsGrouping grouping)
{
    requireStatisticsRight(ctx, view);
    const StatisticsViewInfo &info = statisticsView(view);
    const RowSelection s = rowSelection(ctx.db.engine(), info, filter, flag);
    QString key;
    switch (grouping) {
    case StatisticsGrouping::Month:
        // The first seven characters of a yyyy-MM-dd text are its year and month. As with the
        // other keys, null is turned into an empty string so that both land in one group.
        key = QStringLiteral("substr(coalesce(gl_kdrq, ''), 1, 7)");
        break;
    case StatisticsGrouping::Partner:
        key = QStringLiteral("coalesce(ghs_name, '')");
        break;
    case StatisticsGrouping::Goods:
        key = QStringLiteral("coalesce(g_sn, '')");
        break;
    }
    // A goods group is labelled by the name on its oldest row, as the
    // grouping of the listed rows (newest first) leaves it.
    QSqlQuery q = ctx.db.openSelect(
        QStringLiteral("select g.k, g.sq, g.sa, g.sc, coalesce(l.g_name, '') from "
                       "(select k, min(id) as first, sum(q) as sq, sum(a) as sa, %1 as sc from "
                       "(select %2 as k, id, %3 from jxc_goodslist where %4) r group by k) g "
                       "left join jxc_goodslist l on l.id = g.first")
            .arg(costSum(info.margins), key, unitColumns(ctx.db.engine(), info.margins), s.where),
        s.params);
    // The query sets no order. The map sorts the groups by key, which puts months in time order
    // and gives the sort below a fixed starting point.
    QMap<QString, StatisticsGroup> groups;
    while (q.next()) {
        const QString k = q.value(0).toString();
        StatisticsGroup &g = groups[k];
        g.label = k;
        // The label starts as the goods code and gives way to the name when the oldest row has
        // one. The code remains the key, so goods with the same name stay separate.
        if (grouping == StatisticsGrouping::Goods) {
            const QString name = q.value(4).toString();
            if (!name.isEmpty())
                g.label = name;
        }
        g.quantity = unitsValue(q.value(1));
        g.amount = unitsValue(q.value(2));
        if (info.margins)
            g.profit = g.amount - unitsValue(q.value(3));
    }
    QList<StatisticsGroup> list = groups.values();
    // Months stay in time order; other groups go by size regardless of sign, so -500 comes before
    // 300. The sort is stable, which leaves groups of equal size in key order.
    if (grouping != StatisticsGrouping::Month)
        std::stable_sort(list.begin(), list.end(),
                         [](const StatisticsGroup &a, const StatisticsGroup &b) { return a.amount.abs() > b.amount.abs(); });
    return list;
}

// The in-memory counterpart of the flag condition in rowSelection: a row stays if its kind
// contains the given text, case included. An empty flag keeps the list as it is.
QList<StatisticsRow> rowsOfFilter(const QList<StatisticsRow> &rows, const QString &flag)
{
    if (flag.isEmpty())
        return rows;
    QList<StatisticsRow> kept;
    for (const StatisticsRow &r : rows)
        if (r.flag.contains(flag))
            kept << r;
    return kept;
}

// Doesn't set firstId and lastId, so this result can't serve as the span for statisticsPage.
// Profit is summed from the rows, which already hold amount less cost amount.
StatisticsTotals statisticsTotals(const QList<StatisticsRow> &rows)
{
    StatisticsTotals t;
    t.count = int(rows.size());
    for (const StatisticsRow &r : rows) {
        t.quantity += r.quantity;
        t.amount += r.amount;
        t.costAmount += r.costAmount;
        t.profit += r.profit;
    }
    return t;
}

QList<StatisticsPartner> statisticsPartners(Context &ctx, StatisticsView view)
{
    requireStatisticsRight(ctx, view);
    const StatisticsViewInfo &info = statisticsView(view);
    // This prefix begins the column names of the chosen table, so one statement text serves
    // customers and suppliers alike.
    const QString p = info.customers ? QStringLiteral("kh") : QStringLiteral("ghs");
    QString sql = QStringLiteral("select %1_sn as code, %1_name as name, %1_lxr as lxr, %1_tele as tele, "
                                 "%1_address as address, %1_jm as jm from %2 "
                                 "where coalesce(%1_forbid, 0) = 0")
                      .arg(p, info.customers ? QStringLiteral("jxc_khxx") : QStringLiteral("jxc_ghsxx"));
    // Departments get a "d" before their code, which rowSelection looks for and strips again. The
    // empty strings fill the four columns a department lacks, since both halves of a union need
    // the same number.
    if (info.departments)
        sql += QStringLiteral(" union all select 'd' || de_sn, de_name, '', '', '', '' from jxc_dept");
    // Must be added last: it then sorts the whole union by the alias from the first half and not
    // just the departments.
    sql += QStringLiteral(" order by code");
    QList<StatisticsPartner> partners;
    QSqlQuery q = ctx.db.openSelect(sql);
    while (q.next())
        partners.append({columnText(q, 0), columnText(q, 1), columnText(q, 2), columnText(q, 3), columnText(q, 4),
                         columnText(q, 5)});
    return partners;
}

// Finds the text anywhere in the name, initials or code, ignoring case and surrounding blanks. A
// blank text gives back the full list.
QList<StatisticsPartner> filterPartners(const QList<StatisticsPartner> &partners, const QString &text)
{
    const QString key = lower(text.trimmed());
    if (key.isEmpty())
        return partners;
    QList<StatisticsPartner> kept;
    for (const StatisticsPartner &p : partners)
        if (lower(p.name).contains(key) || lower(p.initials).contains(key) || lower(p.code).contains(key))
            kept << p;
    return kept;
}

QList<StatisticsGroup> groupStatistics(const QList<StatisticsRow> &rows, StatisticsGrouping grouping)
{
    QMap<QString, StatisticsGroup> groups;
    for (const StatisticsRow &r : rows) {
        // Goods are told apart by code: two goods may share a name.
        QString key, label;
        switch (grouping) {
        case StatisticsGrouping::Month:
            // Same seven-character year and month as the key in the SQL version.
            key = label = r.date.left(7);
            break;
        case StatisticsGrouping::Partner:
            key = label = r.partner;
            break;
        case StatisticsGrouping::Goods:
            key = r.code;
            label = r.name.isEmpty() ? r.code : r.name;
            break;
        }
        StatisticsGroup &g = groups[key];
        // Overwritten by each further row of the group, so the last one decides. With rows listed
        // newest first that is the oldest, the same row the database version takes its name from.
        g.label = label;
        g.quantity += r.quantity;
        g.amount += r.amount;
        g.profit += r.profit;
    }
    QList<StatisticsGroup> list = groups.values();
    // Same order as in the database version: months by time, the rest by size regardless of sign.
    if (grouping != StatisticsGrouping::Month)
        std::stable_sort(list.begin(), list.end(),
                         [](const StatisticsGroup &a, const StatisticsGroup &b) { return a.amount.abs() > b.amount.abs(); });
    return list;
}
