// pelora-bench: the ledger replays at full size against the plain cost of
// writing the same rows. Prints "name value unit" lines and "ratio-max N".
//
//   pelora-bench [--quick | --scale N] [--cache DIR] [--fresh] [--documents-only]
//                [--only NAMES] [--generate-only] [--server ADDRESS]
//
// --server the scenarios on a copy of the set on that PostgreSQL database
//          (postgresql://USER@HOST:PORT/DATABASE; our tables there are
//          replaced), their ratios to the same baseline statements there
// --documents-only  only the posting scenario, which needs no generated set
// --quick  a 100,000-row set instead of 1,000,000 (under a minute)
// --scale  N times the goods, partners and rows (10: 100,000 goods, 10,000,000 rows)
// --only   the scenarios named, comma-separated: posting, a, b, c, d, and the
//          names of the registered ones (e, ...)
// --generate-only  generate (or find) the cached set and stop
// --cache  where the generated sets are kept between runs
//          (default $XDG_CACHE_HOME/pelora-bench, else ~/.cache/pelora-bench)
// --fresh  generate again even when a cached set exists

#include "RegisterAllKinds.h"
#include "BenchScenario.h"
#include "InventoryBench.h"
#include "LedgerGenerator.h"

#include "core/Context.h"
#include "core/SystemParameters.h"
#include "documents/DocumentEngine.h"

#include "core/AccountLedger.h"
#include "core/Database.h"
#include "core/Errors.h"
#include "core/LedgerCheck.h"
#include "core/Schema.h"
#include "core/ServerAddress.h"
#include "core/SetCopy.h"
#include "core/SqlDialect.h"
#include "core/StockLedger.h"
#include "core/ValueText.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <thread>
#include <functional>
#include <random>
#include <vector>

namespace {

QTextStream out(stdout);
double g_ratioMax = 0;       // of the ratios judged
double g_ratioMaxClock = 0;
double g_ratioMaxCpu = 0;
bool g_judgeCpu = false;     // the machine was loaded when the run started

void figure(const QString &name, double value, const QString &unit)
{
    const bool whole = value == std::floor(value) && std::abs(value) < 1e15;
    out << name << ' ' << QString::number(value, 'f', whole ? 0 : value < 10 ? 3 : 1) << ' ' << unit << Qt::endl;
}

void ratio(const QString &name, double value)
{
    figure(name, value, QStringLiteral("x"));
    g_ratioMax = std::max(g_ratioMax, value);
    g_ratioMaxClock = std::max(g_ratioMaxClock, value);
}

void figure(const QString &name, const BenchTime &time, const QString &unit)
{
    figure(name, time.wall, unit);
    figure(name + QStringLiteral("_cpu"), time.cpu, unit);
}

void progress(const QString &text)
{
    QTextStream(stderr) << "  generating: " << text << '\r' << Qt::flush;
}

// Peak resident memory of this process since the last reset (Linux).
void resetPeakMemory()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

double statusMegabytes(const char *key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(int(qstrlen(key))).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return 0;
}

// Every timed transaction starts with an empty write-ahead log: otherwise
// the automatic checkpoint lands on whichever commit crosses its threshold,
// and in a fixed sequence of transactions that is always the same one.
// On a server, its own checkpoint does the same where the role may run it.
void settle(Database &db)
{
    if (db.engine() == SqlEngine::Sqlite) {
        db.runSql(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        return;
    }
    try {
        db.runSql(QStringLiteral("CHECKPOINT"));
    } catch (const DbError &) {
    }
}

double cpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

BenchTime timed(const std::function<void()> &work)
{
    const double c0 = cpuSeconds();
    QElapsedTimer t;
    t.start();
    work();
    return {t.nsecsElapsed() / 1e9, cpuSeconds() - c0};
}

double seconds(const std::function<void()> &work)
{
    return timed(work).wall;
}

// The load average of the last minute and the processors to share it.
QString loadText()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    const QString text = f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()).trimmed() : QString();
    return text;
}

double loadOneMinute()
{
    return loadText().section(QLatin1Char(' '), 0, 0).toDouble();
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

struct RowValues
{
    qint64 id;
    double a, b, c;
};

std::vector<RowValues> readStockValues(Database &db, const QString &sql, const SqlParams &params)
{
    std::vector<RowValues> rows;
    QSqlQuery q = db.openSelect(sql, params);
    while (q.next())
        rows.push_back({q.value(0).toLongLong(), q.value(1).toDouble(), q.value(2).toDouble(), q.value(3).toDouble()});
    return rows;
}

// Runs one prepared statement over the rows in one transaction; the
// statement takes `values` of a row's values and then its id.
void updateRows(Database &db, const QString &sql, const std::vector<RowValues> &rows, int values)
{
    Transaction tx(db);
    QSqlQuery q = db.prepare(sql);
    for (const RowValues &r : rows) {
        const double v[] = {r.a, r.b, r.c};
        SqlParams params;
        for (int i = 0; i < values; ++i)
            params << v[i];
        params << r.id;
        Database::exec(q, params);
    }
    q = QSqlQuery();
    tx.commit();
}

// The baseline: one prepared UPDATE of the rows with precomputed values, one
// transaction. The rows are first set to other values (untimed): the engine
// skips writing a row whose bytes do not change, which would make the
// baseline a no-op.
BenchTime baselineStock(Database &db, const std::vector<RowValues> &rows)
{
    updateRows(db, QStringLiteral("update jxc_goodslist set gl_kc = -1, gl_pjjj = -1, gl_kczje = -1 where id = ?"),
               rows, 0);
    settle(db);
    return timed([&] {
        updateRows(db, QStringLiteral("update jxc_goodslist set gl_kc = ?, gl_pjjj = ?, gl_kczje = ? where id = ?"),
                   rows, 3);
    });
}

BenchTime baselineAccount(Database &db, const std::vector<RowValues> &rows)
{
    updateRows(db, QStringLiteral("update jxc_ysyfk set k_ljje = -1 where id = ?"), rows, 0);
    settle(db);
    return timed([&] { updateRows(db, QStringLiteral("update jxc_ysyfk set k_ljje = ? where id = ?"), rows, 1); });
}

// A copy of the generated set in a scratch home; generated (and cached) on first use.
QString preparedSet(const QString &cacheDir, const LedgerSize &size, bool fresh, const QString &scratchHome)
{
    QDir().mkpath(cacheDir);
    const QString cached = QStringLiteral("%1/ledger-v%2-%3.db").arg(cacheDir).arg(ledgerGeneratorVersion).arg(size.stockRows);
    if (fresh || !QFile::exists(cached)) {
        const QString building = cached + QStringLiteral(".part");
        QFile::remove(building);
        QFile::remove(building + QStringLiteral("-wal"));
        QFile::remove(building + QStringLiteral("-shm"));
        { QFile f(building); f.open(QIODevice::WriteOnly); }
        const double s = seconds([&] {
            Database db(scratchHome);
            db.openFile(building);
            createAllTables(db);
            generateLedgers(db, size, &progress);
            db.runSql(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
            db.closeDatabase();
        });
        QTextStream(stderr) << "\n";
        figure(QStringLiteral("generate.time"), s, QStringLiteral("s"));
        QFile::remove(cached);
        QFile::rename(building, cached);
        QFile::remove(building + QStringLiteral("-wal"));
        QFile::remove(building + QStringLiteral("-shm"));
    }
    const QString work = scratchHome + QStringLiteral("/data/jxc.db");
    QDir().mkpath(scratchHome + QStringLiteral("/data"));
    QFile::copy(cached, work);
    return work;
}

// (a) A purchase document dated one year before the last business day, with
// one line for each of 20 goods: the posting's replays against writing the
// same rows, then the unposting's.
void backDatedScenario(Database &db, const GeneratedLedger &set, int repeats)
{
    const QString date = QDate::fromString(set.lastDate, Qt::ISODate).addYears(-1).toString(Qt::ISODate);
    std::vector<QString> goods;
    {
        std::mt19937 rng(7);
        QSqlQuery q = db.openSelect(QStringLiteral("select g_sn from jxc_goods where g_sn <> '00000000' order by g_sn"));
        std::vector<QString> all;
        while (q.next())
            all.push_back(q.value(0).toString());
        std::shuffle(all.begin(), all.end(), rng);
        all.resize(std::min<size_t>(20, all.size()));
        goods = all;
    }
    const QString doc = QStringLiteral("CJ") + QDate::fromString(date, Qt::ISODate).toString(QStringLiteral("yyMMdd"))
                        + QStringLiteral("900001");
    const double n = double(goods.size());
    std::vector<BenchTime> replay, base, unpost;
    qint64 touched = 0, total = 0;
    for (int r = 0; r < repeats; ++r) {
        {
            Transaction tx(db);
            QSqlQuery ins = db.prepare(QStringLiteral(
                "insert into jxc_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, gl_dj, gl_sl, gl_zje, gl_lr, gl_kc, "
                "gl_pjjj, gl_kczje, gl_checker, gl_chkrq, a_name) values ('cj', ?, ?, ?, 10, 10, 100, 0, 0, 0, 0, "
                "'admin', ?, 'admin')"));
            for (const QString &g : goods)
                Database::exec(ins, {doc, date, g, set.lastDate});
            ins = QSqlQuery();
            tx.commit();
        }
        settle(db);
        replay.push_back(timed([&] {
            Transaction tx(db);
            StockReplay stock(db);
            for (const QString &g : goods)
                stock.run(doc, g, false);
            tx.commit();
        }));
        std::vector<RowValues> rows;
        for (const QString &g : goods) {
            const auto part = readStockValues(
                db, QStringLiteral("select id, gl_kc, gl_pjjj, gl_kczje from jxc_goodslist where g_sn = ? and gl_kdrq >= ?"),
                {g, date});
            rows.insert(rows.end(), part.begin(), part.end());
            total += db.queryValue(QStringLiteral("select count(*) from jxc_goodslist where g_sn = ?"), {g}).toLongLong();
        }
        touched += qint64(rows.size());
        base.push_back(baselineStock(db, rows));
        settle(db);
        unpost.push_back(timed([&] {
            Transaction tx(db);
            StockReplay stock(db);
            for (const QString &g : goods)
                stock.run(doc, g, true);
            db.runSql(QStringLiteral("delete from jxc_goodslist where gl_djh = ?"), {doc});
            tx.commit();
        }));
    }
    figure(QStringLiteral("a.rows_per_goods"), double(touched) / repeats / n, QStringLiteral("rows"));
    figure(QStringLiteral("a.share_after_date"), 100.0 * double(touched) / double(total), QStringLiteral("%"));
    const auto perGoodsMs = [&](const std::vector<BenchTime> &t) {
        const BenchTime m = benchMedian(t);
        return BenchTime{m.wall / n * 1000, m.cpu / n * 1000};
    };
    figure(QStringLiteral("a.replay_per_goods"), perGoodsMs(replay), QStringLiteral("ms"));
    figure(QStringLiteral("a.baseline_per_goods"), perGoodsMs(base), QStringLiteral("ms"));
    figure(QStringLiteral("a.unpost_per_goods"), perGoodsMs(unpost), QStringLiteral("ms"));
    benchRatio(QStringLiteral("a.ratio"), benchMedian(replay), benchMedian(base));
    benchRatio(QStringLiteral("a.unpost_ratio"), benchMedian(unpost), benchMedian(base));
}

// (b) Every running value lost: the check --repair path rebuilds all of them.
void rebuildScenario(Database &db)
{
    // First a check of the set as generated: it also proves the generator right.
    LedgerCheckSummary generated;
    int shown = 0;
    const BenchTime check = timed([&] {
        generated = checkLedgers(db, false, [&](const LedgerDifference &d) {
            if (shown++ < 5)
                QTextStream(stderr) << "  difference: " << d.ledger << ' ' << d.code << ' ' << d.rowId << ' '
                                    << d.column << ' ' << valueText(d.stored) << ' ' << d.replayed.toString() << '\n';
        });
    });

    const QString zero = QStringLiteral("update jxc_goodslist set gl_kc = 0, gl_pjjj = 0, gl_kczje = 0 where gl_kdrq <> ''");
    {
        Transaction tx(db);
        db.runSql(zero);
        tx.commit();
    }
    resetPeakMemory();
    const double rssBefore = statusMegabytes("VmRSS:");
    settle(db);
    LedgerCheckSummary summary;
    const BenchTime rebuild = timed([&] { summary = checkLedgers(db, true); });
    const double peak = statusMegabytes("VmHWM:");

    std::vector<RowValues> rows = readStockValues(
        db, QStringLiteral("select id, gl_kc, gl_pjjj, gl_kczje from jxc_goodslist where gl_kdrq <> '' order by id"), {});
    const BenchTime base = baselineStock(db, rows);
    rows = {};
    rows.shrink_to_fit();

    const LedgerCheckSummary clean = checkLedgers(db, false);

    figure(QStringLiteral("b.rows"), double(summary.stockRows), QStringLiteral("rows"));
    figure(QStringLiteral("b.differences_generated"), double(generated.differences), QStringLiteral("values"));
    figure(QStringLiteral("b.values_repaired"), double(summary.differences), QStringLiteral("values"));
    figure(QStringLiteral("b.rebuild"), rebuild, QStringLiteral("s"));
    figure(QStringLiteral("b.baseline"), base, QStringLiteral("s"));
    figure(QStringLiteral("b.check_only"), check, QStringLiteral("s"));
    figure(QStringLiteral("b.differences_after"), double(clean.differences), QStringLiteral("values"));
    figure(QStringLiteral("b.rss_before"), rssBefore, QStringLiteral("MB"));
    figure(QStringLiteral("b.peak_memory"), peak, QStringLiteral("MB"));
    benchRatio(QStringLiteral("b.ratio"), rebuild, base);
}

// (c) A receipt dated at the start of a partner's 10,000-row history.
void accountScenario(Database &db, const GeneratedLedger &set, int repeats)
{
    const QString code = set.bigPartner, type = QStringLiteral("kh");
    const QString date = db.queryValue(
        QStringLiteral("select min(k_rq) from jxc_ysyfk where k_ghskh = ? and k_type = ?"), {code, type});
    std::vector<BenchTime> replay, base;
    qint64 rowsTouched = 0;
    for (int r = 0; r < repeats; ++r) {
        qint64 id = 0;
        settle(db);
        replay.push_back(timed([&] {
            Transaction tx(db);
            const double before = lastAccountBalance(db, code, type, date).toDouble();
            QSqlQuery ins = db.prepare(QStringLiteral(
                "insert into jxc_ysyfk (gl_djh, k_rq, k_fkfs, k_yfje, k_sfje, k_qcje, k_yhje, k_ljje, k_flag, "
                "k_type, k_djlx, k_djtxt, k_note, u_sn, a_name, k_ghskh) "
                "values ('SK000000990001', ?, '', 0, 50, 0, 0, ?, -1, ?, 'SK', '收款', '', '', 'admin', ?)"));
            Database::exec(ins, {date, before - 50, type, code});
            id = ins.lastInsertId().toLongLong();
            ins = QSqlQuery();
            replayAccountLedger(db, code, type, date);
            tx.commit();
        }));
        std::vector<RowValues> rows;
        {
            QSqlQuery q = db.openSelect(
                QStringLiteral("select id, k_ljje from jxc_ysyfk where k_ghskh = ? and k_type = ? and k_rq >= ?"),
                {code, type, date});
            while (q.next())
                rows.push_back({q.value(0).toLongLong(), q.value(1).toDouble(), 0, 0});
        }
        rowsTouched = qint64(rows.size());
        base.push_back(baselineAccount(db, rows));
        Transaction tx(db);
        db.runSql(QStringLiteral("delete from jxc_ysyfk where id = ?"), {id});
        replayAccountLedger(db, code, type, date);
        tx.commit();
    }
    figure(QStringLiteral("c.rows"), double(rowsTouched), QStringLiteral("rows"));
    const auto ms = [](const BenchTime &t) { return BenchTime{t.wall * 1000, t.cpu * 1000}; };
    figure(QStringLiteral("c.replay"), ms(benchMedian(replay)), QStringLiteral("ms"));
    figure(QStringLiteral("c.baseline"), ms(benchMedian(base)), QStringLiteral("ms"));
    benchRatio(QStringLiteral("c.ratio"), benchMedian(replay), benchMedian(base));
}

// Posting and unposting one receipt of n lines, over n goods or all of
// one goods: the time per line should not grow with n.
void documentScenario(const QString &scratchHome)
{
    const QString file = scratchHome + QStringLiteral("/data/documents.db");
    QDir().mkpath(scratchHome + QStringLiteral("/data"));
    { QFile f(file); f.open(QIODevice::WriteOnly); }
    Database db(scratchHome);
    db.openFile(file);
    createAllTables(db);
    Context ctx(db);
    ctx.session.operatorName = QStringLiteral("admin");
    ctx.session.roleCode = db.queryValue(QStringLiteral("select r_sn from jxc_admin where a_name = ?"),
                                         {ctx.session.operatorName});
    loadSystemParameters(ctx);
    const DocumentKind &cj = *findDocumentKind(QStringLiteral("CJ"));

    const int most = 10000;
    {
        Transaction tx(db);
        QSqlQuery goods = db.prepare(QStringLiteral(
            "insert into jxc_goods (g_sn, g_name, g_jm, g_kc, g_pjjj, g_jj, g_sj, g_scjj, g_cgpl, g_xspl, g_jgpl, "
            "g_jy, g_tssp, ghs_sn, dw_name, gg_name, color_name) "
            "values (?, ?, '', 0, 0, 10, 12, 0, 0, 0, 0, 0, 0, '100001', '个', '', '')"));
        for (int i = 0; i <= most; ++i)
            Database::exec(goods, {QString::number(20000000 + i), QStringLiteral("商品%1").arg(i)});
        goods = QSqlQuery();
        tx.commit();
    }

    int day = 0;
    auto run = [&](int lines, bool oneGoods, double &postMs, double &unpostMs) {
        EntryLines entry(ctx, cj);
        const QString date = QDate(2024, 1, 1).addDays(day++).toString(Qt::ISODate);
        const QString number = entry.reserveNumber(date);
        {
            Transaction tx(db);
            QSqlQuery line = db.prepare(QStringLiteral(
                "insert into jxc_jhsp (gl_djh, g_sn, jh_dj, jh_sl, jh_zje, a_name) values (?, ?, 10, 1, 10, 'admin')"));
            for (int i = 0; i < lines; ++i)
                Database::exec(line, {number, QString::number(20000000 + (oneGoods ? 0 : 1 + i))});
            line = QSqlQuery();
            tx.commit();
        }
        SaveInput in;
        in.number = number;
        in.partnerCode = QStringLiteral("100001"); // the seeded supplier; a receipt names one
        in.date = date;
        DocumentHeaders(ctx, cj).save(in);
        DocumentPosting posting(ctx, cj);
        settle(db);
        postMs = seconds([&] { posting.checkDj(number); }) * 1000 / lines;
        settle(db);
        unpostMs = seconds([&] { posting.unCheck(number); }) * 1000 / lines;
        // Posted again, so the next document's goods have history before it.
        posting.checkDj(number);
    };
    for (const bool oneGoods : {false, true}) {
        const QString shape = oneGoods ? QStringLiteral("one_goods") : QStringLiteral("many_goods");
        double post100 = 0, unpost100 = 0;
        for (const int lines : {100, 1000, most}) {
            double post = 0, unpost = 0;
            run(lines, oneGoods, post, unpost);
            figure(QStringLiteral("posting.post_%1_%2").arg(shape).arg(lines), post, QStringLiteral("ms/line"));
            figure(QStringLiteral("posting.unpost_%1_%2").arg(shape).arg(lines), unpost, QStringLiteral("ms/line"));
            if (lines == 100) {
                post100 = post;
                unpost100 = unpost;
            } else if (lines == most) {
                // Against the 100-line figure (goal: at most 1.5); not a baseline ratio.
                figure(QStringLiteral("posting.post_%1_growth").arg(shape), post / post100, QStringLiteral("x"));
                figure(QStringLiteral("posting.unpost_%1_growth").arg(shape), unpost / unpost100, QStringLiteral("x"));
            }
        }
    }
    db.closeDatabase();
}

} // namespace

namespace {
QList<BenchScenario> &scenarioList()
{
    static QList<BenchScenario> list;
    return list;
}
} // namespace

BenchRegistration::BenchRegistration(BenchScenario scenario)
{
    scenarioList().append(std::move(scenario));
}

QList<BenchScenario> benchScenarios()
{
    QList<BenchScenario> list = scenarioList();
    std::stable_sort(list.begin(), list.end(),
                     [](const BenchScenario &a, const BenchScenario &b) { return a.order < b.order; });
    return list;
}

void benchFigure(const QString &name, double value, const QString &unit)
{
    figure(name, value, unit);
}

void benchRatio(const QString &name, double value)
{
    ratio(name, value);
}

double benchMedian(std::vector<double> values)
{
    return median(std::move(values));
}

BenchTime benchTime(const std::function<void()> &work)
{
    return timed(work);
}

BenchTime benchMedian(const std::vector<BenchTime> &times)
{
    std::vector<double> wall, cpu;
    for (const BenchTime &t : times) {
        wall.push_back(t.wall);
        cpu.push_back(t.cpu);
    }
    return {median(wall), median(cpu)};
}

void benchFigure(const QString &name, const BenchTime &time, const QString &unit)
{
    figure(name, time, unit);
}

void benchRatio(const QString &name, const BenchTime &work, const BenchTime &baseline)
{
    const double clock = work.wall / baseline.wall;
    const double cpu = work.cpu / baseline.cpu;
    figure(name, clock, QStringLiteral("x"));
    figure(name + QStringLiteral("_cpu"), cpu, QStringLiteral("x"));
    g_ratioMaxClock = std::max(g_ratioMaxClock, clock);
    g_ratioMaxCpu = std::max(g_ratioMaxCpu, cpu);
    g_ratioMax = std::max(g_ratioMax, g_judgeCpu ? cpu : clock);
}

namespace {
void printUsage()
{
    QStringList names{QStringLiteral("posting"), QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"),
                      QStringLiteral("d")};
    for (const BenchScenario &s : benchScenarios())
        names << s.name;
    QTextStream(stdout)
        << "usage: pelora-bench [--quick | --scale N] [--cache DIR] [--fresh] [--documents-only]\n"
           "                    [--only NAMES] [--generate-only] [--server ADDRESS]\n\n"
           "  --quick           a 100,000-row set instead of 1,000,000 (under a minute)\n"
           "  --scale N         N times the goods, partners and rows\n"
           "  --only NAMES      the scenarios named, comma-separated: "
        << names.join(QStringLiteral(", "))
        << "\n"
           "  --documents-only  only the posting scenario, which needs no generated set\n"
           "  --generate-only   generate (or find) the cached set and stop\n"
           "  --cache DIR       where the generated sets are kept between runs\n"
           "                    (default $XDG_CACHE_HOME/pelora-bench, else ~/.cache/pelora-bench)\n"
           "  --fresh           generate again even when a cached set exists\n"
           "  --server ADDRESS  run the scenarios on a copy of the set on that PostgreSQL database\n"
           "  --help            this text\n";
}
} // namespace

// The tables of the server database, in lower case.
QStringList serverTableNames(Database &db)
{
    QStringList names;
    QSqlQuery q = db.openSelect(SqlDialect::tableNamesQuery(db.engine()));
    while (q.next())
        names << q.value(0).toString().toLower();
    return names;
}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    registerAllKinds();
    const QStringList args = app.arguments();
    if (args.contains(QStringLiteral("--help")) || args.contains(QStringLiteral("-h"))) {
        printUsage();
        return 0;
    }
    const bool quick = args.contains(QStringLiteral("--quick"));
    const bool fresh = args.contains(QStringLiteral("--fresh"));
    const bool documentsOnly = args.contains(QStringLiteral("--documents-only"));
    const bool generateOnly = args.contains(QStringLiteral("--generate-only"));
    const QStringList only = benchOption(args, QStringLiteral("--only")).split(QLatin1Char(','), Qt::SkipEmptyParts);
    const auto wanted = [&](const QString &name) { return only.isEmpty() || only.contains(name); };

    LedgerSize size;
    if (quick) {
        size.goods = 1000;
        size.suppliers = 50;
        size.customers = 200;
        size.stockRows = 100000;
    }
    const int scale = benchOption(args, QStringLiteral("--scale")).toInt();
    if (scale > 1) {
        // The book grows around the same partner history: scenario c keeps
        // its 10,000-row partner, so its cost shows the growth of the book.
        size.goods *= scale;
        size.suppliers *= scale;
        size.customers *= scale;
        size.stockRows *= scale;
    }

    // Judged on processor time when more work waits than there are cores:
    // then the clock mostly measures the other programs.
    const int cores = std::max(1, int(std::thread::hardware_concurrency()));
    const double loadAtStart = loadOneMinute();
    g_judgeCpu = loadAtStart > cores;
    figure(QStringLiteral("load.start"), loadAtStart, QStringLiteral("load"));
    figure(QStringLiteral("cores"), cores, QStringLiteral("cores"));
    out << "judged-on " << (g_judgeCpu ? "cpu" : "clock") << " ratios" << Qt::endl;

    QTemporaryDir scratch;
    if (!scratch.isValid()) {
        QTextStream(stderr) << "pelora-bench: no temporary folder\n";
        return 3;
    }
    try {
        if (generateOnly) {
            preparedSet(benchCacheFolder(args), size, fresh, scratch.path());
            return 0;
        }
        if (wanted(QStringLiteral("posting")))
            documentScenario(scratch.path());
        if (documentsOnly)
            return 0;
        BenchRun run;
        run.size = size;
        run.scratchHome = scratch.path();
        run.args = args;
        for (const BenchScenario &s : benchScenarios()) {
            if (!s.needsSet && wanted(s.name))
                s.run(run);
        }
        const QString file = preparedSet(benchCacheFolder(args), size, fresh, scratch.path());
        Database db(scratch.path());
        db.openFile(file);
        // A set cached before an index was added gets it here, as an older
        // account set does when it is opened.
        ensureIndexes(db);
        // --server: the same set copied onto a database of that server (our
        // tables there are replaced), and every scenario runs on it.
        const QString serverText = benchOption(args, QStringLiteral("--server"));
        Database serverDb(scratch.path());
        if (!serverText.isEmpty()) {
            serverDb.openServer(ServerAddress::parse(serverText));
            {
                Transaction tx(serverDb);
                for (const QString &table : serverTableNames(serverDb))
                    if (findTableDef(table))
                        serverDb.runSql(QStringLiteral("drop table ") + table);
                tx.commit();
            }
            const double s = seconds([&] { copyAccountSet(db, serverDb, [](int p) { progress(QString::number(p) + QStringLiteral("%")); }); });
            QTextStream(stderr) << "\n";
            figure(QStringLiteral("server.copy_time"), s, QStringLiteral("s"));
        }
        Database &books = serverText.isEmpty() ? db : serverDb;
        const GeneratedLedger set = describeLedgers(books);
        figure(QStringLiteral("set.goods"), size.goods, QStringLiteral("goods"));
        figure(QStringLiteral("set.stock_rows"),
               books.queryValue(QStringLiteral("select count(*) from jxc_goodslist")).toDouble(), QStringLiteral("rows"));
        figure(QStringLiteral("set.account_rows"),
               books.queryValue(QStringLiteral("select count(*) from jxc_ysyfk")).toDouble(), QStringLiteral("rows"));

        const int repeats = 7;
        // Each repeat of (a) is one short transaction of 20 goods, a few
        // milliseconds; more of them steady its median on a shared machine.
        if (wanted(QStringLiteral("a")))
            backDatedScenario(books, set, 3 * repeats);
        if (wanted(QStringLiteral("b")))
            rebuildScenario(books);
        if (wanted(QStringLiteral("c")))
            accountScenario(books, set, repeats);
        if (wanted(QStringLiteral("d"))) {
            // The inventory summary of the last year against a hand-written aggregate.
            const InventoryBenchResult inv = inventorySummaryBench(books, set.lastDate, repeats);
            figure(QStringLiteral("d.summary_goods"), inv.goods, QStringLiteral("goods"));
            figure(QStringLiteral("d.summary"), inv.summaryMs, QStringLiteral("ms"));
            figure(QStringLiteral("d.baseline"), inv.baselineMs, QStringLiteral("ms"));
            figure(QStringLiteral("d.summary_mismatches"), inv.mismatches, QStringLiteral("goods"));
            benchRatio(QStringLiteral("d.summary_ratio"), inv.summaryMs, inv.baselineMs);
        }

        run.db = &books;
        run.set = set;
        run.repeats = repeats;
        for (const BenchScenario &s : benchScenarios()) {
            if (s.needsSet && wanted(s.name))
                s.run(run);
        }
    } catch (const std::exception &e) {
        QTextStream(stderr) << "pelora-bench: " << e.what() << '\n';
        return 3;
    }
    figure(QStringLiteral("load.end"), loadOneMinute(), QStringLiteral("load"));
    out << "ratio-max-clock " << QString::number(g_ratioMaxClock, 'f', 2) << Qt::endl;
    out << "ratio-max-cpu " << QString::number(g_ratioMaxCpu, 'f', 2) << Qt::endl;
    out << "ratio-max " << QString::number(g_ratioMax, 'f', 2) << " (" << (g_judgeCpu ? "cpu" : "clock") << ")"
        << Qt::endl;
    return 0;
}
