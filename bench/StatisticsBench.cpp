// Every statistics view of the last year of the generated set: what its
// window does to answer (the footer totals and the first page of rows),
// against one hand-written aggregate over the same ledger rows that computes
// the same totals; and the read of every row, as printing and export do it.

#include "BenchScenario.h"

#include "core/Context.h"
#include "core/Database.h"
#include "core/Decimal.h"
#include "statistics/StatisticsViews.h"

#include <QDate>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QStringList>
#include <algorithm>
#include <vector>

namespace {

struct HandTotals
{
    int count = 0;
    Decimal quantity, amount, costAmount;
    bool operator==(const HandTotals &) const = default;
};

// What a person would write by hand: one filtered pass with the sums.
HandTotals handWritten(Database &db, const StatisticsViewInfo &info, const QString &from, const QString &to)
{
    QStringList marks;
    SqlParams params{from, to + QStringLiteral(" 23:59:59")};
    for (const QString &f : info.flags()) {
        marks << QStringLiteral("?");
        params << f;
    }
    QSqlQuery q = db.openSelect(
        QStringLiteral("select count(*), sum(gl_sl), sum(gl_zje), sum(round(gl_pjjj * gl_sl, 4)) from jxc_goodslist "
                       "where gl_djh <> '' and gl_kdrq >= ? and gl_kdrq <= ? and gl_flag in (%1)")
            .arg(marks.join(QLatin1Char(','))),
        params);
    HandTotals t;
    if (q.next()) {
        t.count = q.value(0).toInt();
        t.quantity = Decimal::fromDouble(q.value(1).toDouble()).value_or(Decimal()).rounded(4);
        t.amount = Decimal::fromDouble(q.value(2).toDouble()).value_or(Decimal()).rounded(4);
        if (info.margins)
            t.costAmount = Decimal::fromDouble(q.value(3).toDouble()).value_or(Decimal()).rounded(4);
    }
    return t;
}

void statisticsScenario(BenchRun &run)
{
    Database &db = *run.db;
    Context ctx(db);
    ctx.session.operatorName = QStringLiteral("admin");
    ctx.session.roleCode =
        db.queryValue(QStringLiteral("select r_sn from jxc_admin where a_name = ?"), {ctx.session.operatorName});
    const QDate last = QDate::fromString(run.set.lastDate, Qt::ISODate);
    const QString from = last.addYears(-1).addDays(1).toString(Qt::ISODate);
    const QString to = run.set.lastDate;

    const StatisticsFilter year{from, to, QString(), QString()};
    for (const StatisticsViewInfo &info : statisticsViews()) {
        // What the window does to answer: the footer totals and the first
        // page of the grid; the rest is read as the grid scrolls.
        std::vector<double> answer, baseline, fullRead;
        StatisticsTotals totals, fullTotals;
        HandTotals hand;
        for (int r = 0; r < run.repeats; ++r) {
            QElapsedTimer t;
            t.start();
            totals = statisticsTotals(ctx, info.view, year);
            const QList<StatisticsRow> page = statisticsPage(ctx, info.view, year, QString(), totals, 0, 500);
            answer.push_back(t.nsecsElapsed() / 1e6);
            if (page.isEmpty() && totals.count > 0)
                totals.count = -1;
            t.restart();
            hand = handWritten(db, info, from, to);
            baseline.push_back(t.nsecsElapsed() / 1e6);
        }
        // Every row, as printing and export read them: once is enough.
        {
            QElapsedTimer t;
            t.start();
            fullTotals = statisticsTotals(statisticsRows(ctx, info.view, year));
            fullRead.push_back(t.nsecsElapsed() / 1e6);
        }
        const QString name = QStringLiteral("s.") + info.cliName;
        const double viewMs = benchMedian(answer);
        const double baseMs = benchMedian(baseline);
        benchFigure(name + QStringLiteral("_rows"), totals.count, QStringLiteral("rows"));
        benchFigure(name + QStringLiteral("_totals_first_page"), viewMs, QStringLiteral("ms"));
        benchFigure(name + QStringLiteral("_baseline"), baseMs, QStringLiteral("ms"));
        benchFigure(name + QStringLiteral("_full_read"), benchMedian(fullRead), QStringLiteral("ms"));
        // The database's exact sums must equal those of the rows read one by
        // one, and count the rows the hand-written query counts. Its floating
        // sums drift from the exact ones once a year holds a million rows
        // (0.0001 in a sum of 3.6 billion at 10,000,000 rows): that drift is
        // printed, not counted as a mismatch.
        const bool same = totals.count == hand.count && totals.count == fullTotals.count
            && totals.quantity == fullTotals.quantity && totals.amount == fullTotals.amount
            && totals.costAmount == fullTotals.costAmount && totals.profit == fullTotals.profit;
        benchFigure(name + QStringLiteral("_mismatch"), same ? 0 : 1, QStringLiteral("views"));
        Decimal drift;
        for (const Decimal d : {hand.quantity - totals.quantity, hand.amount - totals.amount,
                                info.margins ? hand.costAmount - totals.costAmount : Decimal()})
            drift = std::max(drift, d < Decimal() ? Decimal() - d : d);
        benchFigure(name + QStringLiteral("_float_drift"), double(drift.units()), QStringLiteral("ten-thousandths"));
        benchRatio(name + QStringLiteral("_totals_first_page_ratio"), viewMs / baseMs);
    }
}

BenchRegistration reg({QStringLiteral("statistics"), 50, true, &statisticsScenario});

} // namespace
