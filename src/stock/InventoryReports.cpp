#include "InventoryReports.h"

#include "PeriodRows.h"
#include "core/CleanText.h"
#include "core/Context.h"
#include "masterdata/GoodsList.h"
#include "users/Rights.h"

#include <QSqlQuery>
#include <array>
#include <cmath>
#include <string>
#include <string_view>
#include <unordered_map>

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

// The text of a flag's kind, shared by every row of that kind.
const QString &typeText(const FlagSide *side)
{
    static const auto texts = [] {
        std::array<QString, std::size(kFlags)> t;
        for (size_t i = 0; i < t.size(); ++i)
            t[i] = QString::fromUtf16(kFlags[i].text);
        return t;
    }();
    return texts[size_t(side - kFlags)];
}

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

    // A month of a large book is well over 100,000 rows: the values are read
    // straight from the library rather than as a QVariant each.
    QList<InventoryDetailRow> rows;
    PeriodRows q(ctx.db, sql, params);
    while (q.next()) {
        InventoryDetailRow &r = rows.emplace_back();
        r.className = q.text(0);
        r.number = q.text(1);
        r.date = q.text(2);
        r.code = q.text(3);
        r.name = q.text(4);
        r.unit = q.text(5);
        r.partner = q.text(6);
        r.spec = q.text(7);
        r.flag = q.text(8);
        const FlagSide *side = flagSide(r.flag);
        r.typeText = typeText(side);
        const Decimal price = q.decimal(9);
        const Decimal quantity = side->negate ? -q.decimal(10) : q.decimal(10);
        const Decimal amount = side->negate ? -q.decimal(11) : q.decimal(11);
        if (side->inbound) {
            r.inPrice = price;
            r.inQuantity = quantity;
            r.inAmount = amount;
        } else {
            r.outPrice = price;
            r.outQuantity = quantity;
            r.outAmount = amount;
        }
        r.balanceQuantity = q.decimal(12);
        r.balancePrice = q.decimal(13);
        r.balanceAmount = q.decimal(14);
        r.checker = q.text(15);
        r.checkDate = q.text(16);
        r.operatorName = q.text(17);
        r.note = q.text(18);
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

namespace {

// A goods' movements of the period, summed as the rows come.
struct PeriodMovements
{
    qint64 inQuantity = 0, inAmount = 0, outQuantity = 0, outAmount = 0;  // ten-thousandths
    // The balance after the latest row seen; the rows come in the order they
    // happened, so at the end it is the period's closing balance.
    QVariant closingQuantity, closingAmount;
};

enum class Side { None, In, Out };

Side sideOf(QByteArrayView flag)
{
    if (flag.size() != 2)
        return Side::None;
    for (const char *f : {"cj", "xt", "lt", "sc", "pd"})
        if (flag == QByteArrayView(f, 2))
            return Side::In;
    for (const char *f : {"xs", "ct", "ly", "st"})
        if (flag == QByteArrayView(f, 2))
            return Side::Out;
    return Side::None;  // opening rows count on neither side
}

// |value| in ten-thousandths, rounded half away from zero as the database
// rounds a stored value; the values carry four decimals, so the sums of
// these whole numbers are exact where a floating sum would drift.
qint64 absUnits(double value)
{
    const double scaled = std::fabs(value) * 10000.0;
    return scaled < 4503599627370496.0 ? qint64(scaled + 0.5) : qint64(scaled);
}

struct StringViewHash
{
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

using MovementMap = std::unordered_map<std::string, PeriodMovements, StringViewHash, std::equal_to<>>;

// One walk over the period's ledger rows through the date index, in the
// order they happened (date, then row): no sort and no grouping in the
// database, whose sort of a year's rows costs more than reading them.
MovementMap periodMovements(Context &ctx, const InventoryFilter &filter)
{
    MovementMap map;
    PeriodRows rows(ctx.db,
                    QStringLiteral("select g_sn, gl_flag, gl_sl, gl_zje, gl_kc, gl_kczje from jxc_goodslist "
                                   "where gl_kdrq >= ? and gl_kdrq <= ? order by gl_kdrq, id"),
                    {filter.from, endOf(filter.to)});
    while (rows.next()) {
        const QByteArrayView code = rows.utf8(0);
        const std::string_view key(code.data(), size_t(code.size()));
        auto it = map.find(key);
        if (it == map.end())
            it = map.emplace(std::string(key), PeriodMovements()).first;
        PeriodMovements *m = &it->second;
        switch (sideOf(rows.utf8(1))) {
        case Side::In:
            m->inQuantity += absUnits(rows.real(2));
            m->inAmount += absUnits(rows.real(3));
            break;
        case Side::Out:
            m->outQuantity += absUnits(rows.real(2));
            m->outAmount += absUnits(rows.real(3));
            break;
        case Side::None:
            break;
        }
        m->closingQuantity = rows.value(4);
        m->closingAmount = rows.value(5);
    }
    return map;
}

} // namespace

QList<InventorySummaryRow> inventorySummary(Context &ctx, const InventoryFilter &filter)
{
    requireRight(ctx, QStringLiteral("tjgl"), {2}, QStringLiteral("进销存汇总表！"));
    const MovementMap moved = periodMovements(ctx, filter);

    // The goods of the filter in code order; those without rows in the period
    // are left out. The balance before the period is one index look-up each
    // (goods, date, row) for the goods listed.
    SqlParams params;
    const QString goodsSql = QStringLiteral("select g.g_sn, g.g_name, g.dw_name, g.gg_name, g.color_name, b.gc_name "
                                            "from jxc_goods g ")
                             + kClassOfGoods + QStringLiteral(" where 1 = 1") + goodsFilter(filter, params)
                             + QStringLiteral(" order by g.g_sn, g.id");
    PeriodRows goods(ctx.db, goodsSql, params);
    PeriodRows opening(ctx.db,
                       QStringLiteral("select gl_kc, gl_kczje from jxc_goodslist where g_sn = ? and gl_kdrq < ? "
                                      "order by gl_kdrq desc, id desc limit 1"),
                       {QString(), filter.from});
    QList<InventorySummaryRow> rows;
    rows.reserve(qsizetype(moved.size()));
    while (goods.next()) {
        const QByteArrayView code = goods.utf8(0);
        const auto it = moved.find(std::string_view(code.data(), size_t(code.size())));
        if (it == moved.end())
            continue;
        const PeriodMovements &m = it->second;
        InventorySummaryRow r;
        r.code = goods.text(0);
        r.name = goods.text(1);
        r.unit = goods.text(2);
        r.spec = goods.text(3);
        r.color = goods.text(4);
        r.className = goods.text(5);
        opening.rerun({r.code, filter.from});
        if (opening.next()) {
            r.openingQuantity = opening.decimal(0);
            r.openingAmount = opening.decimal(1);
        }
        r.inQuantity = Decimal::fromUnits(m.inQuantity);
        r.inAmount = Decimal::fromUnits(m.inAmount);
        r.outQuantity = Decimal::fromUnits(m.outQuantity);
        r.outAmount = Decimal::fromUnits(m.outAmount);
        r.closingQuantity = Decimal::fromVariant(m.closingQuantity);
        r.closingAmount = Decimal::fromVariant(m.closingAmount);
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
