#include "InventoryBench.h"

#include "core/Context.h"
#include "core/Database.h"
#include "core/Decimal.h"
#include "stock/InventoryReports.h"

#include <QDate>
#include <QHash>
#include <QSqlQuery>
#include <algorithm>
#include <array>
#include <vector>

namespace {

using Totals = std::array<Decimal, 4>; // in quantity, in amount, out quantity, out amount

// What a person would write by hand: one grouped pass with the four sums.
// A count's difference is inbound when it raised the stock, outbound when it
// lowered it.
#define IN_SIDE "(gl_flag in ('cj','xt','lt','sc') or (gl_flag = 'pd' and gl_sl >= 0))"
#define OUT_SIDE "(gl_flag in ('xs','ct','ly','st') or (gl_flag = 'pd' and gl_sl < 0))"
QHash<QString, Totals> handWrittenTotals(Database &db, const QString &from, const QString &to)
{
    QHash<QString, Totals> totals;
    QSqlQuery q = db.openSelect(
        QStringLiteral("select g_sn, "
                       "sum(case when " IN_SIDE " then abs(gl_sl) else 0 end), "
                       "sum(case when " IN_SIDE " then abs(gl_zje) else 0 end), "
                       "sum(case when " OUT_SIDE " then abs(gl_sl) else 0 end), "
                       "sum(case when " OUT_SIDE " then abs(gl_zje) else 0 end) "
                       "from jxc_goodslist where gl_kdrq >= ? and gl_kdrq <= ? group by g_sn"),
        {from, to + QStringLiteral(" 23:59:59")});
    while (q.next()) {
        Totals t;
        for (int i = 0; i < 4; ++i)
            t[size_t(i)] = Decimal::fromVariant(q.value(i + 1));
        totals.insert(q.value(0).toString(), t);
    }
    return totals;
}

using Balances = std::array<Decimal, 4>; // opening quantity, amount, closing quantity, amount

// Each goods' balances before and at the end of the period, looked up one
// goods at a time the plain way, to hold the summary's balances against.
QHash<QString, Balances> plainBalances(Database &db, const QString &from, const QString &to)
{
    QHash<QString, Balances> balances;
    QSqlQuery q = db.openSelect(
        QStringLiteral("select g.g_sn, o.gl_kc, o.gl_kczje, c.gl_kc, c.gl_kczje from "
                       "(select g_sn, (select id from jxc_goodslist where g_sn = goods.g_sn and gl_kdrq < ? "
                       "order by gl_kdrq desc, id desc limit 1) before, "
                       "(select id from jxc_goodslist where g_sn = goods.g_sn and gl_kdrq >= ? and gl_kdrq <= ? "
                       "order by gl_kdrq desc, id desc limit 1) last from jxc_goods goods) g "
                       "left join jxc_goodslist o on o.id = g.before left join jxc_goodslist c on c.id = g.last"),
        {from, from, to + QStringLiteral(" 23:59:59")});
    while (q.next()) {
        Balances b;
        for (int i = 0; i < 4; ++i)
            b[size_t(i)] = Decimal::fromVariant(q.value(i + 1));
        balances.insert(q.value(0).toString(), b);
    }
    return balances;
}

} // namespace

InventoryBenchResult inventorySummaryBench(Database &db, const QString &lastDate, int repeats)
{
    Context ctx(db);
    ctx.session.operatorName = QStringLiteral("admin");
    ctx.session.roleCode =
        db.queryValue(QStringLiteral("select r_sn from jxc_admin where a_name = ?"), {ctx.session.operatorName});

    InventoryBenchResult result;
    const QDate last = QDate::fromString(lastDate, Qt::ISODate);
    result.from = last.addYears(-1).addDays(1).toString(Qt::ISODate);
    result.to = lastDate;
    const InventoryFilter filter{result.from, result.to, QString(), QString()};

    std::vector<BenchTime> summary, baseline;
    QList<InventorySummaryRow> rows;
    QHash<QString, Totals> hand;
    const auto ms = [](const BenchTime &t) { return BenchTime{t.wall * 1000, t.cpu * 1000}; };
    for (int r = 0; r < repeats; ++r) {
        summary.push_back(ms(benchTime([&] { rows = inventorySummary(ctx, filter); })));
        baseline.push_back(ms(benchTime([&] { hand = handWrittenTotals(db, result.from, result.to); })));
    }
    result.goods = int(rows.size());
    result.summaryMs = benchMedian(summary);
    result.baselineMs = benchMedian(baseline);
    // The floating sums of the hand-written query, rounded back to four
    // decimals, must agree with the exact ones.
    for (const InventorySummaryRow &r : rows) {
        const Totals t = hand.value(r.code);
        if (t != Totals{r.inQuantity, r.inAmount, r.outQuantity, r.outAmount})
            ++result.mismatches;
    }
    result.mismatches += std::max(0, int(hand.size()) - int(rows.size()));
    // Not timed: the balances of every line, against a plain look-up.
    const QHash<QString, Balances> balances = plainBalances(db, result.from, result.to);
    for (const InventorySummaryRow &r : rows)
        if (balances.value(r.code) != Balances{r.openingQuantity, r.openingAmount, r.closingQuantity, r.closingAmount})
            ++result.mismatches;
    return result;
}
