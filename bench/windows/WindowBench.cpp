// pelora-window-bench: the list windows on generated account sets. For each
// window, the time from the action (opening the window, or its run key) until
// its first rows are painted, against the time of the logic query alone that
// fetches what it shows. Prints "name value unit" lines.
//
//   pelora-window-bench [--goods N,N...] [--repeats N] [--cache DIR] [--only NAMES]
//
// --goods    sizes of the sets in goods, each with 100 stock rows per goods
//            (default 2000,10000; 10000 is pelora-bench's 1,000,000-row set)
// --repeats  timed runs per window (default 3); the medians are printed
// --only     windows by name, comma-separated: summary, detail, goods, stock
// --cache    where the generated sets are kept (shared with pelora-bench)

#include "../LedgerGenerator.h"

#include "RegisterAllKinds.h"
#include "core/Context.h"
#include "core/Database.h"
#include "core/Schema.h"
#include "core/SystemParameters.h"
#include "masterdata/GoodsList.h"
#include "stock/InventoryReports.h"
#include "stock/StockQueries.h"
#include "ui/common/DataGrid.h"
#include "ui/common/DateRangeBar.h"
#include "ui/goods/TF_Spxxgl.h"
#include "ui/stockwin/InventoryWindow.h"
#include "ui/stockwin/TF_Jxchz.h"
#include "ui/stockwin/TF_Jxcmx.h"
#include "ui/stockwin/TF_Kccx.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <ctime>
#include <functional>
#include <span>
#include <vector>

namespace {

QTextStream out(stdout);

struct Times
{
    double wallMs = 0;
    double cpuMs = 0;
};

double cpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

Times timed(const std::function<void()> &work)
{
    const double c0 = cpuSeconds();
    QElapsedTimer t;
    t.start();
    work();
    return {t.nsecsElapsed() / 1e6, (cpuSeconds() - c0) * 1000};
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

Times medianOf(int repeats, const std::function<void()> &work)
{
    std::vector<double> wall, cpu;
    for (int i = 0; i < repeats; ++i) {
        const Times t = timed(work);
        wall.push_back(t.wallMs);
        cpu.push_back(t.cpuMs);
    }
    return {median(wall), median(cpu)};
}

void figure(const QString &name, double value, const QString &unit)
{
    out << name << ' ' << QString::number(value, 'f', value < 10 ? 3 : 1) << ' ' << unit << Qt::endl;
}

void figure(const QString &name, const Times &t)
{
    figure(name, t.wallMs, QStringLiteral("ms"));
    figure(name + QStringLiteral("_cpu"), t.cpuMs, QStringLiteral("ms"));
}

// The set of `goods` goods, generated once into the cache under the name
// pelora-bench gives it, copied into the scratch home.
QString preparedSet(const QString &cacheDir, const LedgerSize &size, const QString &scratchHome)
{
    QDir().mkpath(cacheDir);
    const QString cached =
        QStringLiteral("%1/ledger-v%2-%3.db").arg(cacheDir).arg(ledgerGeneratorVersion).arg(size.stockRows);
    if (!QFile::exists(cached)) {
        const QString building = cached + QStringLiteral(".part");
        for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
            QFile::remove(building + suffix);
        {
            QFile empty(building);
            empty.open(QIODevice::WriteOnly);
        }
        {
            Database db(scratchHome);
            db.openFile(building);
            createAllTables(db);
            generateLedgers(db, size, [](const QString &text) {
                QTextStream(stderr) << "  generating: " << text << '\r' << Qt::flush;
            });
            db.runSql(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
            db.closeDatabase();
        }
        QTextStream(stderr) << '\n';
        QFile::rename(building, cached);
        QFile::remove(building + QStringLiteral("-wal"));
        QFile::remove(building + QStringLiteral("-shm"));
    }
    const QString work = scratchHome + QStringLiteral("/data/jxc.db");
    QDir().mkpath(scratchHome + QStringLiteral("/data"));
    QFile::remove(work);
    QFile::copy(cached, work);
    return work;
}

// Lets events run until the grid's rows have been painted after `action`:
// the moment the user sees them (or the empty grid, when no rows are due).
void untilRowsPainted(DataGrid *grid, const std::function<void()> &action, bool rowsDue = true)
{
    struct PaintWatch : QObject
    {
        bool painted = false;
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Paint)
                painted = true;
            return false;
        }
    } watch;
    QWidget *viewport = grid->view()->viewport();
    viewport->installEventFilter(&watch);
    action();
    QElapsedTimer guard;
    guard.start();
    while ((!watch.painted || (rowsDue && grid->rowCount() == 0)) && guard.elapsed() < 600000) {
        viewport->update();
        QApplication::processEvents();
    }
    // The paint that set the flag has run when processEvents returned.
    viewport->removeEventFilter(&watch);
}

struct WindowCase
{
    QString name;
    std::function<void()> query;         // the logic alone
    std::function<DataGrid *()> open;    // creates the window (untimed)
    std::function<void()> show;          // opening or running it (timed)
    std::function<void()> close;
};

void runCase(const QString &prefix, const WindowCase &c, int repeats)
{
    const Times query = medianOf(repeats, c.query);
    DataGrid *grid = c.open();
    std::vector<double> wall, cpu;
    int rows = 0;
    for (int i = 0; i < repeats; ++i) {
        const Times t = timed([&] { untilRowsPainted(grid, c.show); });
        wall.push_back(t.wallMs);
        cpu.push_back(t.cpuMs);
        rows = grid->rowCount();
        c.close();
    }
    const Times window{median(wall), median(cpu)};
    figure(prefix + c.name + QStringLiteral(".rows"), rows, QStringLiteral("rows"));
    figure(prefix + c.name + QStringLiteral(".query"), query);
    figure(prefix + c.name + QStringLiteral(".window"), window);
    figure(prefix + c.name + QStringLiteral(".window_over_query"), window.wallMs - query.wallMs, QStringLiteral("ms"));
}

void benchSet(Context &ctx, const QString &prefix, const QStringList &only, int repeats)
{
    const GeneratedLedger set = describeLedgers(ctx.db);
    const QDate last = QDate::fromString(set.lastDate, Qt::ISODate);
    const InventoryFilter year{QDate(last.year(), 1, 1).toString(Qt::ISODate), set.lastDate, {}, {}};
    const InventoryFilter month{QDate(last.year(), last.month(), 1).toString(Qt::ISODate), set.lastDate, {}, {}};
    const auto wanted = [&](const QString &name) { return only.isEmpty() || only.contains(name); };

    std::unique_ptr<QWidget> window;
    const auto closeWindow = [&] { window->hide(); };
    // An inventory window run over `filter` ("汇总(F2)" / "查询(F2)" on an open
    // window). Between the timed runs it runs a day without rows, so that each
    // timed run fills an empty grid.
    const auto inventoryCase = [&](const QString &name, const InventoryFilter &filter,
                                   const std::function<InventoryWindow *()> &make,
                                   const std::function<void()> &query) {
        InventoryWindow *w = nullptr;
        const auto runOver = [&](const QDate &from, const QDate &to) {
            w->dates()->setRange(from, to);
            w->run();
        };
        runCase(prefix,
                {name, query,
                 [&] {
                     window.reset(w = make());
                     untilRowsPainted(w->grid(), [&] { w->show(); }, false);
                     return w->grid();
                 },
                 [&] { runOver(QDate::fromString(filter.from, Qt::ISODate), last); },
                 [&] { runOver(last.addDays(1), last.addDays(1)); }},
                repeats);
        window.reset();
    };
    // The inventory summary of the set's last year, the detail of its last month.
    if (wanted(QStringLiteral("summary")))
        inventoryCase(QStringLiteral("summary_year"), year, [&] { return new TF_Jxchz(ctx); },
                      [&] { inventorySummary(ctx, year); });
    if (wanted(QStringLiteral("detail")))
        inventoryCase(QStringLiteral("detail_month"), month, [&] { return new TF_Jxcmx(ctx); },
                      [&] { inventoryDetail(ctx, month); });
    // The goods window as it opens: every enabled goods.
    if (wanted(QStringLiteral("goods"))) {
        TF_Spxxgl *w = nullptr;
        runCase(prefix,
                {QStringLiteral("goods_list"),
                 [&] {
                     QSqlQuery q = GoodsList::open(ctx, GoodsList::Scope::Enabled);
                     const int n = q.record().count();
                     while (q.next())
                         for (int i = 0; i < n; ++i)
                             q.value(i);
                 },
                 [&] {
                     window.reset(w = new TF_Spxxgl(ctx));
                     return w->grid();
                 },
                 [&] { w->show(); }, closeWindow},
                repeats);
        window.reset();
    }
    // The stock query as it opens: every goods, a page at a time.
    if (wanted(QStringLiteral("stock"))) {
        TF_Kccx *w = nullptr;
        runCase(prefix,
                {QStringLiteral("stock_query"),
                 [&] {
                     const StockQueryList list = stockQueryList(ctx, QString(), QString());
                     stockQueryRows(ctx, std::span(list.goods).first(
                                             size_t(std::min<qsizetype>(kStockQueryPage, list.goods.size()))));
                 },
                 [&] {
                     window.reset(w = new TF_Kccx(ctx));
                     return w->grid();
                 },
                 [&] { w->show(); }, closeWindow},
                repeats);
        window.reset();
    }
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    registerAllKinds();
    const QStringList args = app.arguments();
    if (args.contains(QStringLiteral("--help"))) {
        out << "pelora-window-bench [--goods N,N...] [--repeats N] [--cache DIR] [--only summary,detail,goods,stock]"
            << Qt::endl;
        return 0;
    }
    QList<int> sizes;
    for (const QString &n : benchOption(args, QStringLiteral("--goods")).split(QLatin1Char(','), Qt::SkipEmptyParts))
        sizes << n.toInt();
    if (sizes.isEmpty())
        sizes = {2000, 10000};
    const int repeats = std::max(1, benchOption(args, QStringLiteral("--repeats")).toInt() ?: 3);
    const QStringList only = benchOption(args, QStringLiteral("--only")).split(QLatin1Char(','), Qt::SkipEmptyParts);

    try {
        for (int goods : sizes) {
            QTemporaryDir scratch;
            LedgerSize size;
            // pelora-bench's proportions: 100 rows, 1/20 supplier and 1/5 customer per goods.
            size.goods = goods;
            size.suppliers = std::max(1, goods / 20);
            size.customers = std::max(1, goods / 5);
            size.stockRows = qint64(goods) * 100;
            const QString file = preparedSet(benchCacheFolder(args), size, scratch.path());
            Database db(scratch.path());
            db.openFile(file);
            ensureIndexes(db);
            Context ctx(db);
            ctx.session.operatorName = QStringLiteral("admin");
            ctx.session.roleCode =
                db.queryValue(QStringLiteral("select r_sn from jxc_admin where a_name = ?"), {ctx.session.operatorName});
            loadSystemParameters(ctx);
            const QString prefix = QStringLiteral("w%1.").arg(goods);
            figure(prefix + QStringLiteral("set.stock_rows"),
                   db.queryValue(QStringLiteral("select count(*) from jxc_goodslist")).toDouble(), QStringLiteral("rows"));
            benchSet(ctx, prefix, only, repeats);
        }
    } catch (const std::exception &e) {
        QTextStream(stderr) << "pelora-window-bench: " << e.what() << '\n';
        return 3;
    }
    return 0;
}
