// (e) The stock windows on the generated set: the stock query of every goods
// and the inventory detail of the last month, each in ms (goal: under 300 ms
// at 10,000 goods / 1,000,000 rows), with the index that serves each. Each
// figure comes twice: the time on the clock, and the processor time of this
// program (_cpu), which is what the query costs on a machine shared with
// other work.

#include "BenchScenario.h"

#include "core/Context.h"
#include "core/Database.h"
#include "masterdata/GoodsList.h"
#include "stock/InventoryReports.h"
#include "stock/StockQueries.h"

#include <QDate>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTextStream>
#include <ctime>

namespace {

// The plan SQLite chooses, one step per line, so the figure names what serves it.
QString plan(Database &db, const QString &sql, const SqlParams &params)
{
    QStringList steps;
    QSqlQuery q = db.openSelect(QStringLiteral("explain query plan ") + sql, params);
    while (q.next())
        steps << q.value(3).toString();
    return steps.join(QStringLiteral("; "));
}

double cpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

struct Timing
{
    double wallMs = 0;
    double cpuMs = 0;   // what the query itself costs when the machine is shared
};

template<typename Work>
Timing medianMs(int repeats, Work work)
{
    std::vector<double> wall, cpu;
    for (int r = 0; r < repeats; ++r) {
        const double c0 = cpuMs();
        QElapsedTimer t;
        t.start();
        work();
        wall.push_back(t.nsecsElapsed() / 1e6);
        cpu.push_back(cpuMs() - c0);
    }
    return {benchMedian(wall), benchMedian(cpu)};
}

void figures(const QString &name, const Timing &t)
{
    benchFigure(name, t.wallMs, QStringLiteral("ms"));
    benchFigure(name + QStringLiteral("_cpu"), t.cpuMs, QStringLiteral("ms"));
}

void stockScenario(BenchRun &run)
{
    Database &db = *run.db;
    Context ctx(db);
    ctx.session.operatorName = QStringLiteral("admin");
    ctx.session.roleCode =
        db.queryValue(QStringLiteral("select r_sn from jxc_admin where a_name = ?"), {ctx.session.operatorName});
    QTextStream err(stderr);

    // The stock query: jxc_goods in goods-code order (ix_jxc_goods_g_sn),
    // each goods' class name from the small class table.
    qsizetype goods = 0;
    const Timing query = medianMs(run.repeats, [&] { goods = stockQuery(ctx, QString(), QString()).size(); });
    err << "  e.stock_query plan: "
        << plan(db,
                QStringLiteral("select a.g_sn, b.gc_name from jxc_goods a ") + GoodsList::classJoin(QStringLiteral("a"))
                    + QStringLiteral(" order by a.g_sn, a.id"),
                {})
        << '\n';
    benchFigure(QStringLiteral("e.stock_query_goods"), double(goods), QStringLiteral("goods"));
    figures(QStringLiteral("e.stock_query"), query);

    // The inventory detail of the last month of the set: the month's rows by
    // date (ix_jxc_goodslist_gl_kdrq), already in the report's order.
    const QDate last = QDate::fromString(run.set.lastDate, Qt::ISODate);
    const InventoryFilter month{QDate(last.year(), last.month(), 1).toString(Qt::ISODate), run.set.lastDate, {}, {}};
    qsizetype rows = 0;
    const Timing detail = medianMs(run.repeats, [&] { rows = inventoryDetail(ctx, month).size(); });
    err << "  e.detail_month plan: " << inventoryDetailPlan(ctx, month) << '\n';
    benchFigure(QStringLiteral("e.detail_month_rows"), double(rows), QStringLiteral("rows"));
    figures(QStringLiteral("e.detail_month"), detail);

    // The movements of the busiest goods in that month ("查看明细"): one
    // goods' rows by goods and date (ix_jxc_goodslist_g_sn_gl_kdrq_id).
    const QString busiest = db.queryValue(QStringLiteral(
        "select g_sn from jxc_goodslist where gl_kdrq >= ? group by g_sn order by count(*) desc limit 1"),
        {month.from});
    qsizetype moves = 0;
    const Timing movements =
        medianMs(run.repeats, [&] { moves = stockMovements(ctx, busiest, month.from, month.to).size(); });
    benchFigure(QStringLiteral("e.movements_month_rows"), double(moves), QStringLiteral("rows"));
    figures(QStringLiteral("e.movements_month"), movements);
}

BenchRegistration reg({QStringLiteral("e"), 40, true, &stockScenario});

} // namespace
