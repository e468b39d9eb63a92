// (e) The stock windows on the generated set: the stock query of every goods
// (its window's first page and footer, and the whole list) and the inventory
// detail of the last month, each in ms (goal: under 300 ms
// at 10,000 goods / 1,000,000 rows), with the index that serves each. Each
// figure comes twice: the time on the clock, and the processor time of this
// program (_cpu), which is what the query costs on a machine shared with
// other work.

#include "BenchScenario.h"

#include "core/Context.h"
#include "core/Database.h"
#include "masterdata/GoodsList.h"
#include "stock/InventoryReports.h"
#include "core/SqlDialect.h"
#include "stock/StockQueries.h"

#include <QDate>
#include <QSqlQuery>
#include <QTextStream>
#include <algorithm>
#include <span>

namespace {

template<typename Work>
BenchTime medianMs(int repeats, Work work)
{
    std::vector<BenchTime> times;
    for (int r = 0; r < repeats; ++r) {
        const BenchTime t = benchTime(work);
        times.push_back({t.wall * 1000, t.cpu * 1000});
    }
    return benchMedian(times);
}

void stockScenario(BenchRun &run)
{
    Database &db = *run.db;
    Context ctx(db);
    ctx.session.operatorName = QStringLiteral("admin");
    ctx.session.roleCode =
        db.queryValue(QStringLiteral("select r_sn from jxc_admin where a_name = ?"), {ctx.session.operatorName});
    QTextStream err(stderr);

    // The stock query as its window shows it: the goods of the list in
    // goods-code order by id (ix_jxc_goods_g_sn alone), the footer's stock
    // sum in one plain pass over jxc_goods, and the rows of the first page
    // by id with their class names. The window reads further pages only as
    // it scrolls.
    qsizetype goods = 0;
    const BenchTime query = medianMs(run.repeats, [&] {
        const StockQueryList list = stockQueryList(ctx, QString(), QString());
        goods = list.goods.size();
        stockQueryRows(ctx, std::span(list.goods).first(size_t(std::min<qsizetype>(kStockQueryPage, goods))));
    });
    err << "  e.stock_query plan: "
        << SqlDialect::queryPlan(db, QStringLiteral("select a.id from jxc_goods a where 1 = 1 order by a.g_sn, a.id"), {}) << "; page: "
        << SqlDialect::queryPlan(db,
                QStringLiteral("select a.g_sn, b.gc_name from jxc_goods a ") + GoodsList::classJoin(QStringLiteral("a"))
                    + QStringLiteral(" where a.id in (?, ?)"),
                {1, 2})
        << '\n';
    benchFigure(QStringLiteral("e.stock_query_goods"), double(goods), QStringLiteral("goods"));
    benchFigure(QStringLiteral("e.stock_query"), query, QStringLiteral("ms"));
    // The whole list in one read, as the command line prints it (and the
    // window before it read pages).
    const BenchTime all = medianMs(run.repeats, [&] { goods = stockQuery(ctx, QString(), QString()).size(); });
    err << "  e.stock_query_all plan: "
        << SqlDialect::queryPlan(db,
                QStringLiteral("select a.g_sn, b.gc_name from jxc_goods a ") + GoodsList::classJoin(QStringLiteral("a"))
                    + QStringLiteral(" order by a.g_sn, a.id"),
                {})
        << '\n';
    benchFigure(QStringLiteral("e.stock_query_all"), all, QStringLiteral("ms"));

    // The inventory detail of the last month of the set: the month's rows by
    // date (ix_jxc_goodslist_gl_kdrq), already in the report's order.
    const QDate last = QDate::fromString(run.set.lastDate, Qt::ISODate);
    const InventoryFilter month{QDate(last.year(), last.month(), 1).toString(Qt::ISODate), run.set.lastDate, {}, {}};
    qsizetype rows = 0;
    const BenchTime detail = medianMs(run.repeats, [&] { rows = inventoryDetail(ctx, month).size(); });
    err << "  e.detail_month plan: " << inventoryDetailPlan(ctx, month) << '\n';
    benchFigure(QStringLiteral("e.detail_month_rows"), double(rows), QStringLiteral("rows"));
    // Not timed: the detail's rows against the plain join of the ledger with
    // its goods and their classes, row by row.
    {
        const QList<InventoryDetailRow> detail = inventoryDetail(ctx, month);
        QSqlQuery q = db.openSelect(
            QStringLiteral("select l.gl_kdrq, l.g_sn, g.g_name, g.dw_name, g.gg_name, b.gc_name, l.gl_kc, l.gl_kczje "
                           "from jxc_goodslist l cross join jxc_goods g ")
                + GoodsList::classJoin(QStringLiteral("g"))
                + QStringLiteral(" where g.g_sn = l.g_sn and l.gl_kdrq >= ? and l.gl_kdrq <= ? "
                                 "and l.gl_flag in ('cj','sc','ct','st','xs','ly','xt','lt','pd','qc') "
                                 "and (l.gl_flag <> 'qc' or l.gl_sl <> 0) order by l.gl_kdrq, l.id"),
            {month.from, month.to + QStringLiteral(" 23:59:59")});
        qsizetype at = 0, mismatches = 0;
        for (; q.next(); ++at) {
            const InventoryDetailRow *r = at < detail.size() ? &detail.at(at) : nullptr;
            if (!r || r->date != q.value(0).toString() || r->code != q.value(1).toString()
                || r->name != q.value(2).toString() || r->unit != q.value(3).toString()
                || r->spec != q.value(4).toString() || r->className != q.value(5).toString()
                || r->balanceQuantity != Decimal::fromVariant(q.value(6))
                || r->balanceAmount != Decimal::fromVariant(q.value(7)))
                ++mismatches;
        }
        mismatches += std::max<qsizetype>(0, detail.size() - at);
        benchFigure(QStringLiteral("e.detail_month_mismatches"), double(mismatches), QStringLiteral("rows"));
    }
    benchFigure(QStringLiteral("e.detail_month"), detail, QStringLiteral("ms"));

    // The movements of the busiest goods in that month ("查看明细"): one
    // goods' rows by goods and date (ix_jxc_goodslist_g_sn_gl_kdrq_id).
    const QString busiest = db.queryValue(QStringLiteral(
        "select g_sn from jxc_goodslist where gl_kdrq >= ? group by g_sn order by count(*) desc limit 1"),
        {month.from});
    qsizetype moves = 0;
    const BenchTime movements =
        medianMs(run.repeats, [&] { moves = stockMovements(ctx, busiest, month.from, month.to).size(); });
    benchFigure(QStringLiteral("e.movements_month_rows"), double(moves), QStringLiteral("rows"));
    benchFigure(QStringLiteral("e.movements_month"), movements, QStringLiteral("ms"));
}

BenchRegistration reg({QStringLiteral("e"), 40, true, &stockScenario});

} // namespace
