#include "InventoryReports.h"

#include "StockRows.h"
#include "core/CleanText.h"
#include "core/Context.h"
#include "core/ValueText.h"
#include "masterdata/GoodsList.h"
#include "users/Rights.h"

#include <QSqlQuery>

namespace {

// How a ledger flag shows in the detail: its text, its side, and whether the
// stored sign is turned round (returns are stored negative, shown positive).
struct FlagSide
{
    const char *flag;
    const char16_t *text;
    bool inbound;
    bool negate;
};

constexpr FlagSide kFlags[] = {
    {"cj", u"采购入库单", true, false},
    {"sc", u"生产入库单", true, false},
    {"ct", u"采购退货单", false, true},
    {"st", u"次品返工单", false, true},
    {"xs", u"商品销售单", false, false},
    {"ly", u"部门领用单", false, false},
    {"xt", u"顾客退货单", true, true},
    {"lt", u"部门退回单", true, true},
    {"pd", u"库存盘点单", true, false},
    {"qc", u"期初数", true, false},
};

const FlagSide *flagSide(const QString &flag)
{
    for (const FlagSide &f : kFlags)
        if (flag == QLatin1String(f.flag))
            return &f;
    return nullptr;
}

using stockrows::number;
using stockrows::text;

const QString kClassOfGoods = GoodsList::classJoin(QStringLiteral("g"));

// The goods filter of both reports, on the goods alias g.
QString goodsFilter(const InventoryFilter &filter, SqlParams &params)
{
    QString sql;
    if (!filter.classCode.isEmpty()) {
        sql += QStringLiteral(" and g.gc_sn = ?");
        params << filter.classCode;
    }
    const QString key = cleanSqlText(filter.key.trimmed());
    if (!key.isEmpty()) {
        sql += QStringLiteral(" and (instr(coalesce(g.g_sn, ''), ?) > 0 or instr(coalesce(g.g_jm, ''), ?) > 0 "
                              "or instr(coalesce(g.g_name, ''), ?) > 0 or instr(coalesce(g.gg_name, ''), ?) > 0)");
        params << key << key << key << key;
    }
    return sql;
}

QString endOf(const QString &to)
{
    return to + QStringLiteral(" 23:59:59");
}

// An exact sum in ten-thousandths: the stored values carry four decimals, so
// scaled to whole numbers they add up without the drift of a floating sum.
QString unitsSum(const QString &flags, const QString &column)
{
    return QStringLiteral("sum(case when gl_flag in (%1) then cast(round(abs(coalesce(%2, 0)) * 10000) as integer) "
                          "else 0 end)")
        .arg(flags, column);
}

// The detail's statement. The ledger is the outer loop, read through its date
// index in the report's order; walking the goods first instead would probe
// the ledger once per goods and sort the period's rows afterwards.
QString detailStatement(const InventoryFilter &filter, SqlParams &params)
{
    params = {filter.from, endOf(filter.to)};
    return QStringLiteral("select b.gc_name, l.gl_djh, l.gl_kdrq, l.g_sn, g.g_name, g.dw_name, l.ghs_name, g.gg_name, "
                          "l.gl_flag, l.gl_dj, l.gl_sl, l.gl_zje, l.gl_kc, l.gl_pjjj, l.gl_kczje, l.gl_checker, "
                          "l.gl_chkrq, l.a_name, l.gl_note "
                          "from jxc_goodslist l cross join jxc_goods g ")
           + kClassOfGoods
           + QStringLiteral(" where g.g_sn = l.g_sn and l.gl_kdrq >= ? and l.gl_kdrq <= ? "
                            "and l.gl_flag in ('cj','sc','ct','st','xs','ly','xt','lt','pd','qc') "
                            "and (l.gl_flag <> 'qc' or l.gl_sl <> 0)")
           + goodsFilter(filter, params) + QStringLiteral(" order by l.gl_kdrq, l.id");
}

QString queryPlan(Context &ctx, const QString &sql, const SqlParams &params)
{
    QStringList steps;
    QSqlQuery q = ctx.db.openSelect(QStringLiteral("explain query plan ") + sql, params);
    while (q.next())
        steps << q.value(3).toString();
    return steps.join(QStringLiteral("; "));
}

} // namespace

QString inventoryDetailPlan(Context &ctx, const InventoryFilter &filter)
{
    SqlParams params;
    const QString sql = detailStatement(filter, params);
    return queryPlan(ctx, sql, params);
}

QList<InventoryDetailRow> inventoryDetail(Context &ctx, const InventoryFilter &filter)
{
    requireRight(ctx, QStringLiteral("tjgl"), {1}, QStringLiteral("进销存明细表！"));
    SqlParams params;
    const QString sql = detailStatement(filter, params);

    QList<InventoryDetailRow> rows;
    QSqlQuery q = ctx.db.openSelect(sql, params);
    while (q.next()) {
        InventoryDetailRow r;
        r.className = text(q, 0);
        r.number = text(q, 1);
        r.date = text(q, 2);
        r.code = text(q, 3);
        r.name = text(q, 4);
        r.unit = text(q, 5);
        r.partner = text(q, 6);
        r.spec = text(q, 7);
        r.flag = text(q, 8);
        const FlagSide *side = flagSide(r.flag);
        r.typeText = QString::fromUtf16(side->text);
        const Decimal price = number(q, 9);
        const Decimal quantity = side->negate ? -number(q, 10) : number(q, 10);
        const Decimal amount = side->negate ? -number(q, 11) : number(q, 11);
        if (side->inbound) {
            r.inPrice = price;
            r.inQuantity = quantity;
            r.inAmount = amount;
        } else {
            r.outPrice = price;
            r.outQuantity = quantity;
            r.outAmount = amount;
        }
        r.balanceQuantity = number(q, 12);
        r.balancePrice = number(q, 13);
        r.balanceAmount = number(q, 14);
        r.checker = text(q, 15);
        r.checkDate = text(q, 16);
        r.operatorName = text(q, 17);
        r.note = text(q, 18);
        rows << r;
    }
    return rows;
}

InventoryDetailTotals inventoryDetailTotals(const QList<InventoryDetailRow> &rows)
{
    InventoryDetailTotals t;
    for (const InventoryDetailRow &r : rows) {
        t.inQuantity += r.inQuantity;
        t.inAmount += r.inAmount;
        t.outQuantity += r.outQuantity;
        t.outAmount += r.outAmount;
        t.balanceQuantity += r.balanceQuantity;
        t.balanceAmount += r.balanceAmount;
    }
    return t;
}

QList<InventorySummaryRow> inventorySummary(Context &ctx, const InventoryFilter &filter)
{
    requireRight(ctx, QStringLiteral("tjgl"), {2}, QStringLiteral("进销存汇总表！"));
    const QString inbound = QStringLiteral("'cj','xt','lt','sc','pd'");
    const QString outbound = QStringLiteral("'xs','ct','ly','st'");
    // One pass over the period's rows for the movements; the two balances are
    // one index lookup each (goods, date, row) from the last row found.
    SqlParams params{filter.from, filter.from, endOf(filter.to), filter.from, endOf(filter.to)};
    const QString sql =
        QStringLiteral("select g.g_sn, g.g_name, g.dw_name, g.gg_name, g.color_name, b.gc_name, "
                       "o.gl_kc, o.gl_kczje, t.rksl, t.rkzje, t.cksl, t.ckzje, e.gl_kc, e.gl_kczje "
                       "from (select s.*, "
                       "(select p.id from jxc_goodslist p where p.g_sn = s.g_sn and p.gl_kdrq < ? "
                       "order by p.gl_kdrq desc, p.id desc limit 1) as open_id, "
                       "(select p.id from jxc_goodslist p where p.g_sn = s.g_sn and p.gl_kdrq >= ? and p.gl_kdrq <= ? "
                       "order by p.gl_kdrq desc, p.id desc limit 1) as end_id "
                       "from (select g_sn, ")
        + unitsSum(inbound, QStringLiteral("gl_sl")) + QStringLiteral(" as rksl, ")
        + unitsSum(inbound, QStringLiteral("gl_zje")) + QStringLiteral(" as rkzje, ")
        + unitsSum(outbound, QStringLiteral("gl_sl")) + QStringLiteral(" as cksl, ")
        + unitsSum(outbound, QStringLiteral("gl_zje")) + QStringLiteral(" as ckzje ")
        + QStringLiteral("from jxc_goodslist where gl_kdrq >= ? and gl_kdrq <= ? group by g_sn) s) t "
                         "join jxc_goods g on g.g_sn = t.g_sn ")
        + kClassOfGoods
        + QStringLiteral(" left join jxc_goodslist o on o.id = t.open_id "
                         "left join jxc_goodslist e on e.id = t.end_id where 1 = 1")
        + goodsFilter(filter, params) + QStringLiteral(" order by g.g_sn");

    QList<InventorySummaryRow> rows;
    QSqlQuery q = ctx.db.openSelect(sql, params);
    while (q.next()) {
        InventorySummaryRow r;
        r.code = text(q, 0);
        r.name = text(q, 1);
        r.unit = text(q, 2);
        r.spec = text(q, 3);
        r.color = text(q, 4);
        r.className = text(q, 5);
        r.openingQuantity = number(q, 6);
        r.openingAmount = number(q, 7);
        r.inQuantity = Decimal::fromUnits(q.value(8).toLongLong());
        r.inAmount = Decimal::fromUnits(q.value(9).toLongLong());
        r.outQuantity = Decimal::fromUnits(q.value(10).toLongLong());
        r.outAmount = Decimal::fromUnits(q.value(11).toLongLong());
        r.closingQuantity = number(q, 12);
        r.closingAmount = number(q, 13);
        rows << r;
    }
    return rows;
}

InventorySummaryTotals inventorySummaryTotals(const QList<InventorySummaryRow> &rows)
{
    InventorySummaryTotals t;
    for (const InventorySummaryRow &r : rows) {
        t.openingQuantity += r.openingQuantity;
        t.openingAmount += r.openingAmount;
        t.inQuantity += r.inQuantity;
        t.inAmount += r.inAmount;
        t.outQuantity += r.outQuantity;
        t.outAmount += r.outAmount;
        t.closingQuantity += r.closingQuantity;
        t.closingAmount += r.closingAmount;
    }
    return t;
}
