#include "LedgerCheck.h"
#include "SqlDialect.h"
#include "Schema.h"

#include "AccountLedger.h"
#include "Database.h"
#include "Errors.h"
#include "RowWalk.h"
#include "StockLedger.h"

#include <QHash>
#include <QSqlQuery>
#include <QTemporaryFile>
#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

// The check reads each ledger already in replay order (code, date, id, by
// the database's own text order, as the replays compare) and walks one goods
// or partner at a time: it holds the running values of the current one and
// the fixes to write, never the ledger itself, so its memory does not grow
// with the book. The order comes from the database's sort of one plain read
// of the table, not from the replays' index: walking the index costs a
// random read of the table for every row, which on a large book takes twice
// the processor time and several times the clock time of reading the table
// front to back and sorting it (the sort spills to temporary files in pieces
// of the page cache's size, so memory stays bounded).
//
// The running values are carried exactly as they are stored, so one walk
// from the start gives what every back-dated replay gives.
//
// The ledgers are read with a forward-only row walk rather than through the
// Qt driver: a million rows cost a million QVariants per column there, as
// much as the sort itself. Codes, dates and flags are compared as the bytes
// the database holds; a QString is made only when the code changes.

namespace {

using Stored = std::optional<Decimal>;

// A stored value as read, and what it means as a number (nothing for NULL
// or a value no column should hold).
class Cell
{
public:
    explicit Cell(const QVariant &v = QVariant())
    {
        if (v.isNull())
            return;
        bool ok = false;
        const double d = v.toDouble(&ok);
        const std::optional<Decimal> exact = ok ? Decimal::fromDouble(d) : std::nullopt;
        if (exact) {
            m_state = Valid;
            m_bits = exact->units();
        } else {
            m_state = Invalid;
            const double kept = ok ? d : std::numeric_limits<double>::quiet_NaN();
            std::memcpy(&m_bits, &kept, sizeof m_bits);
        }
    }
    std::optional<Decimal> value() const
    {
        return m_state == Valid ? std::optional<Decimal>(Decimal::fromUnits(m_bits)) : std::nullopt;
    }
    // The stored value for the report.
    QVariant raw() const
    {
        if (m_state == Null)
            return QVariant();
        if (m_state == Valid)
            return Decimal::fromUnits(m_bits).toVariant();
        double d;
        std::memcpy(&d, &m_bits, sizeof d);
        return QVariant(d);
    }

private:
    enum State : quint8 { Null, Valid, Invalid };
    qint64 m_bits = 0;
    State m_state = Null;
};

// Row fixes wait in batches of this many (64 MB of stock fixes): a ledger
// where every running value is lost would otherwise hold a fix for every row.
// The walk goes goods by goods, so a batch holds rows from all over the
// table; writing each batch as it filled swept the table once a batch (five
// times on a 10,000,000-row ledger), and each sweep writes every page to the
// log again. Full batches are therefore sorted and set aside in a scratch
// file, and merged at the end into one front-to-back sweep.
constexpr size_t fixBatch = size_t(1) << 21;
size_t g_fixBatch = 0; // tests set a smaller one

size_t repairBatch()
{
    return g_fixBatch ? g_fixBatch : fixBatch;
}

struct StockFix
{
    qint64 id;
    StockState values;
};

struct BalanceFix
{
    qint64 id;
    Decimal ljje;
};

// Fixes to write in row order, holding one batch in memory.
template <class Fix>
class PendingFixes
{
    static_assert(std::is_trivially_copyable_v<Fix>);

public:
    void add(const Fix &fix)
    {
        m_batch.push_back(fix);
        if (m_batch.size() >= repairBatch())
            setAside();
    }

    // Calls write(fix) for every fix in row order, then forgets them.
    template <class Write>
    void writeAll(Write write)
    {
        sortById(m_batch);
        if (m_runs.empty()) {
            for (const Fix &f : m_batch)
                write(f);
        } else {
            merge(write);
        }
        m_batch.clear();
        m_runs.clear();
        m_file.reset();
    }

private:
    struct Run
    {
        qint64 next = 0;  // the first record not yet read
        qint64 left = 0;  // records not yet read
        std::vector<Fix> buffer;
        size_t at = 0;
    };
    static constexpr qint64 bufferRecords = 65536;

    static void sortById(std::vector<Fix> &fixes)
    {
        std::sort(fixes.begin(), fixes.end(), [](const Fix &a, const Fix &b) { return a.id < b.id; });
    }

    void setAside()
    {
        sortById(m_batch);
        if (!m_file) {
            m_file = std::make_unique<QTemporaryFile>();
            if (!m_file->open())
                throw DbError(QStringLiteral("无法建立临时文件：") + m_file->errorString());
        }
        const qint64 first = m_file->size() / qint64(sizeof(Fix));
        const qint64 bytes = qint64(m_batch.size() * sizeof(Fix));
        m_file->seek(m_file->size());
        if (m_file->write(reinterpret_cast<const char *>(m_batch.data()), bytes) != bytes)
            throw DbError(QStringLiteral("无法写入临时文件：") + m_file->errorString());
        m_runs.push_back({first, qint64(m_batch.size()), {}, 0});
        m_batch.clear();
    }

    // Refills a run's buffer; false when the run is done.
    bool refill(Run &r)
    {
        if (r.at < r.buffer.size())
            return true;
        if (r.left == 0)
            return false;
        const qint64 n = std::min(r.left, bufferRecords);
        r.buffer.resize(size_t(n));
        const qint64 bytes = n * qint64(sizeof(Fix));
        if (!m_file->seek(r.next * qint64(sizeof(Fix)))
            || m_file->read(reinterpret_cast<char *>(r.buffer.data()), bytes) != bytes)
            throw DbError(QStringLiteral("无法读取临时文件：") + m_file->errorString());
        r.next += n;
        r.left -= n;
        r.at = 0;
        return true;
    }

    // The runs set aside and the batch in memory hold distinct rows, each in
    // row order: take the smallest head until all are written.
    template <class Write>
    void merge(Write write)
    {
        Run memory;
        memory.buffer = std::move(m_batch);
        std::vector<Run *> runs;
        for (Run &r : m_runs)
            runs.push_back(&r);
        runs.push_back(&memory);
        for (;;) {
            Run *least = nullptr;
            for (Run *r : runs)
                if (refill(*r) && (!least || r->buffer[r->at].id < least->buffer[least->at].id))
                    least = r;
            if (!least)
                break;
            write(least->buffer[least->at++]);
        }
        m_batch = std::move(memory.buffer);
    }

    std::vector<Fix> m_batch;
    std::vector<Run> m_runs;
    std::unique_ptr<QTemporaryFile> m_file;
};

struct ColumnFix
{
    QString table, keyColumn, key;
    QStringList columns;
    std::vector<Decimal> values;
};

QString ledgerName(const QString &type)
{
    if (type == QLatin1String("ghs"))
        return QStringLiteral("supplier");
    if (type == QLatin1String("kh"))
        return QStringLiteral("customer");
    return type;
}

// The few flags of a ledger and what each one does, looked up by the bytes
// read, so no row makes a string of its flag.
class EffectCache
{
public:
    char effect(QByteArrayView flag)
    {
        for (const auto &[known, effect] : m_known)
            if (known == flag)
                return effect;
        const QByteArray copy = flag.toByteArray();
        const char effect = stockEffect(QString::fromUtf8(copy));
        m_known.emplace_back(copy, effect);
        return effect;
    }

private:
    std::vector<std::pair<QByteArray, char>> m_known;
};

// The goods whose rows are being walked.
struct GoodsWalk
{
    QByteArray codeBytes; // as read, to tell the next goods
    QString code;
    StockState state;
    qint64 openingId = -1;
    bool stopped = false; // a row the replay cannot use: the rest is not compared
};

struct PartnerWalk
{
    QByteArray typeBytes, codeBytes;
    QString type, code;
    AccountState state;
    bool stopped = false;
};

class Checker
{
public:
    Checker(Database &db, bool repair, const LedgerDifferenceSink &sink)
        : m_db(db), m_repair(repair), m_sink(sink) {}

    void checkStock();
    void checkAccounts();
    // Writes the fixes the walks found, each table front to back.
    void writeRepairs();
    LedgerCheckSummary summary;

private:
    // Reports the cell when it differs from the replayed value; true when it does.
    bool report(const QString &ledger, const QString &code, qint64 rowId, const QString &column, const Cell &cell,
                Decimal replayed);
    // Reports a row input that no replay can use.
    void reportUnusable(const QString &ledger, const QString &code, qint64 rowId, const QString &column,
                        const Cell &cell);
    void stockRow(GoodsWalk &walk, const RowWalk &q, char effect);
    void finishGoods(const GoodsWalk &walk);
    void accountRow(PartnerWalk &walk, const RowWalk &q);
    void finishPartner(const PartnerWalk &walk);
    void compareGoods(const QString &code, const StockState &final);
    void comparePartner(const QString &type, const QString &code, Decimal final);

    Database &m_db;
    bool m_repair;
    const LedgerDifferenceSink &m_sink;

    QHash<QString, std::pair<Cell, Cell>> m_goods; // g_sn → g_kc, g_pjjj
    QHash<QString, Cell> m_partners[2];            // ghs, kh: code → balance
    void writeStockFixes();
    void writeBalanceFixes();

    PendingFixes<StockFix> m_stockFixes;
    PendingFixes<BalanceFix> m_balanceFixes;
    std::vector<ColumnFix> m_columnFixes;
};

bool Checker::report(const QString &ledger, const QString &code, qint64 rowId, const QString &column, const Cell &cell,
                     Decimal replayed)
{
    if (cell.value() == replayed)
        return false;
    ++summary.differences;
    if (m_sink)
        m_sink({ledger, code, rowId, column, cell.raw(), replayed, true});
    return true;
}

void Checker::reportUnusable(const QString &ledger, const QString &code, qint64 rowId, const QString &column,
                             const Cell &cell)
{
    ++summary.differences;
    ++summary.unrepairable;
    if (m_sink)
        m_sink({ledger, code, rowId, column, cell.raw(), Decimal(), false});
}

// Columns of the stock ledger query below.
enum StockColumn { SId, SCode, SDate, SFlag, SSl, SZje, SDj, SKc, SPjjj, SKczje };

void Checker::stockRow(GoodsWalk &walk, const RowWalk &q, char effect)
{
    static const QString ledger = QStringLiteral("goods");
    static const QString slColumn = QStringLiteral("gl_sl"), zjeColumn = QStringLiteral("gl_zje"),
                         djColumn = QStringLiteral("gl_dj"), kcColumn = QStringLiteral("gl_kc"),
                         pjjjColumn = QStringLiteral("gl_pjjj"), kczjeColumn = QStringLiteral("gl_kczje");
    const qint64 id = q.int64(SId);
    if (q.utf8(SDate).isEmpty()) {
        // The opening row keeps the values written with it and starts the history;
        // the last one counts, as in the replay. Undated rows come before every dated one.
        if (id > walk.openingId) {
            walk.openingId = id;
            walk.state = {Cell(q.value(SKc)).value().value_or(Decimal()),
                          Cell(q.value(SPjjj)).value().value_or(Decimal()),
                          Cell(q.value(SKczje)).value().value_or(Decimal())};
        }
        return;
    }
    // The row's own values decide everything after it: without them there
    // is nothing to compare the rest of this goods' history with.
    const Cell sl(q.value(SSl)), zje(q.value(SZje)), dj(q.value(SDj));
    for (const auto &[column, cell] : {std::pair{&slColumn, &sl}, std::pair{&zjeColumn, &zje},
                                       std::pair{&djColumn, &dj}})
        if (!cell->value()) {
            reportUnusable(ledger, walk.code, id, *column, *cell);
            walk.stopped = true;
        }
    if (walk.stopped)
        return;
    const Cell kc(q.value(SKc));
    try {
        walk.state.apply(effect, *sl.value(), *zje.value(), *dj.value());
    } catch (const Refusal &) {
        // Values whose running totals leave every column's range.
        reportUnusable(ledger, walk.code, id, kcColumn, kc);
        walk.stopped = true;
        return;
    }
    const StockState &state = walk.state;
    bool differs = report(ledger, walk.code, id, kcColumn, kc, state.kc);
    differs |= report(ledger, walk.code, id, pjjjColumn, Cell(q.value(SPjjj)), state.pjjj);
    differs |= report(ledger, walk.code, id, kczjeColumn, Cell(q.value(SKczje)), state.kczje);
    if (differs && m_repair)
        m_stockFixes.add({id, state});
}

void Checker::finishGoods(const GoodsWalk &walk)
{
    if (!walk.stopped)
        compareGoods(walk.code, walk.state);
    // What is left afterwards are the goods without rows.
    m_goods.remove(walk.code);
}

// The goods row holds what the last replay ended with; a goods without rows
// replays to no stock.
void Checker::compareGoods(const QString &code, const StockState &final)
{
    const auto it = m_goods.constFind(code);
    if (it == m_goods.constEnd())
        return;
    static const QString ledger = QStringLiteral("goods");
    const bool kcDiffers = report(ledger, code, 0, QStringLiteral("g_kc"), it->first, final.kc);
    const bool pjjjDiffers = report(ledger, code, 0, QStringLiteral("g_pjjj"), it->second, final.pjjj);
    if (m_repair && (kcDiffers || pjjjDiffers))
        m_columnFixes.push_back({QStringLiteral("jxc_goods"), QStringLiteral("g_sn"), code,
                                 {QStringLiteral("g_kc"), QStringLiteral("g_pjjj")}, {final.kc, final.pjjj}});
}

void Checker::checkStock()
{
    {
        QSqlQuery q = m_db.openSelect(QStringLiteral("select g_sn, g_kc, g_pjjj from jxc_goods"));
        while (q.next())
            m_goods.insert(q.value(0).toString(), {Cell(q.value(1)), Cell(q.value(2))});
    }

    // The order the replay walks; "+g_sn" keeps the (g_sn, gl_kdrq, id)
    // index out, so the table is read in storage order and sorted.
    RowWalk q(m_db, QStringLiteral(
        "select id, g_sn, gl_kdrq, gl_flag, gl_sl, gl_zje, gl_dj, gl_kc, gl_pjjj, gl_kczje from jxc_goodslist "
        "order by %1, gl_kdrq, id").arg(SqlDialect::withoutIndex(m_db.engine(), QStringLiteral("g_sn"))));
    EffectCache effects;
    std::optional<GoodsWalk> walk;
    while (q.next()) {
        ++summary.stockRows;
        const QByteArrayView code = q.utf8(SCode);
        if (!walk || walk->codeBytes != code) {
            if (walk)
                finishGoods(*walk);
            walk.emplace();
            walk->codeBytes = code.toByteArray();
            walk->code = q.value(SCode).toString();
            ++summary.goods;
        }
        if (walk->stopped)
            continue;
        stockRow(*walk, q, effects.effect(q.utf8(SFlag)));
    }
    if (walk)
        finishGoods(*walk);

    // Goods without any row: only a stock they claim is wrong (their average
    // is the preset price until the first row).
    for (auto it = m_goods.constBegin(); it != m_goods.constEnd(); ++it) {
        const Cell &kc = it->first, &pjjj = it->second;
        const bool kcDiffers = report(QStringLiteral("goods"), it.key(), 0, QStringLiteral("g_kc"), kc, Decimal());
        const bool pjjjDiffers =
            !pjjj.value() && report(QStringLiteral("goods"), it.key(), 0, QStringLiteral("g_pjjj"), pjjj, Decimal());
        if (m_repair && (kcDiffers || pjjjDiffers))
            m_columnFixes.push_back({QStringLiteral("jxc_goods"), QStringLiteral("g_sn"), it.key(),
                                     {QStringLiteral("g_kc"), QStringLiteral("g_pjjj")},
                                     {Decimal(), pjjj.value().value_or(Decimal())}});
    }
}

// Columns of the account ledger query below.
enum AccountColumn { AId, AType, ACode, AQcje, AYfje, ASfje, ALjje };

void Checker::accountRow(PartnerWalk &walk, const RowWalk &q)
{
    static const QString column = QStringLiteral("k_ljje");
    const QString ledger = ledgerName(walk.type);
    const qint64 id = q.int64(AId);
    const Cell qcje(q.value(AQcje)), yfje(q.value(AYfje)), sfje(q.value(ASfje));
    for (const auto &[name, cell] : {std::pair{"k_qcje", &qcje}, std::pair{"k_yfje", &yfje},
                                     std::pair{"k_sfje", &sfje}})
        if (!cell->value()) {
            reportUnusable(ledger, walk.code, id, QLatin1String(name), *cell);
            walk.stopped = true;
        }
    if (walk.stopped)
        return;
    const Cell ljje(q.value(ALjje));
    try {
        walk.state.apply(*qcje.value(), *yfje.value(), *sfje.value());
    } catch (const Refusal &) {
        reportUnusable(ledger, walk.code, id, column, ljje);
        walk.stopped = true;
        return;
    }
    if (report(ledger, walk.code, id, column, ljje, walk.state.balance) && m_repair)
        m_balanceFixes.add({id, walk.state.balance});
}

void Checker::finishPartner(const PartnerWalk &walk)
{
    if (!walk.stopped)
        comparePartner(walk.type, walk.code, walk.state.balance);
    // What is left afterwards are the partners without rows.
    if (walk.type == QLatin1String("ghs"))
        m_partners[0].remove(walk.code);
    else if (walk.type == QLatin1String("kh"))
        m_partners[1].remove(walk.code);
}

void Checker::comparePartner(const QString &type, const QString &code, Decimal final)
{
    QString table, codeColumn, balanceColumn;
    if (!partnerBalanceColumn(type, &table, &codeColumn, &balanceColumn))
        return;
    const auto &partners = m_partners[type == QLatin1String("ghs") ? 0 : 1];
    const auto it = partners.constFind(code);
    if (it == partners.constEnd())
        return;
    if (report(ledgerName(type), code, 0, balanceColumn, *it, final) && m_repair)
        m_columnFixes.push_back({table, codeColumn, code, {balanceColumn}, {final}});
}

void Checker::checkAccounts()
{
    const char *types[2] = {"ghs", "kh"};
    for (int t = 0; t < 2; ++t) {
        QString table, codeColumn, balanceColumn;
        partnerBalanceColumn(QLatin1String(types[t]), &table, &codeColumn, &balanceColumn);
        QSqlQuery q = m_db.openSelect(QStringLiteral("select %1, %2 from %3").arg(codeColumn, balanceColumn, table));
        while (q.next())
            m_partners[t].insert(q.value(0).toString(), Cell(q.value(1)));
    }

    // A row without a date is never reached by a replay. The order is the
    // replay's, sorted from a plain read as above.
    RowWalk q(m_db, QStringLiteral(
        "select id, k_type, k_ghskh, k_qcje, k_yfje, k_sfje, k_ljje from jxc_ysyfk where k_rq is not null "
        "order by %1, k_ghskh, k_rq, id").arg(SqlDialect::withoutIndex(m_db.engine(), QStringLiteral("k_type"))));
    std::optional<PartnerWalk> walk;
    while (q.next()) {
        ++summary.accountRows;
        const QByteArrayView type = q.utf8(AType), code = q.utf8(ACode);
        if (!walk || walk->typeBytes != type || walk->codeBytes != code) {
            if (walk)
                finishPartner(*walk);
            walk.emplace();
            walk->typeBytes = type.toByteArray();
            walk->codeBytes = code.toByteArray();
            walk->type = q.value(AType).toString();
            walk->code = q.value(ACode).toString();
            ++summary.partners;
        }
        if (!walk->stopped)
            accountRow(*walk, q);
    }
    if (walk)
        finishPartner(*walk);

    // Partners without any row owe nothing.
    for (int t = 0; t < 2; ++t) {
        const QStringList left = m_partners[t].keys();
        for (const QString &code : left)
            comparePartner(QLatin1String(types[t]), code, Decimal());
    }
}

void Checker::writeStockFixes()
{
    QSqlQuery rowUpdate = m_db.prepare(
        QStringLiteral("update jxc_goodslist set gl_kc = ?, gl_pjjj = ?, gl_kczje = ? where id = ?"));
    m_stockFixes.writeAll([&](const StockFix &f) {
        Database::exec(rowUpdate, {f.values.kc.toVariant(), f.values.pjjj.toVariant(), f.values.kczje.toVariant(),
                                   f.id});
    });
}

void Checker::writeBalanceFixes()
{
    QSqlQuery balanceUpdate = m_db.prepare(QStringLiteral("update jxc_ysyfk set k_ljje = ? where id = ?"));
    m_balanceFixes.writeAll([&](const BalanceFix &f) { Database::exec(balanceUpdate, {f.ljje.toVariant(), f.id}); });
}

void Checker::writeRepairs()
{
    writeStockFixes();
    writeBalanceFixes();

    // Table and column names come from the fixed lists above, never from data.
    for (const ColumnFix &f : m_columnFixes) {
        QStringList sets;
        SqlParams params;
        for (int i = 0; i < f.columns.size(); ++i) {
            sets << f.columns.at(i) + QStringLiteral(" = ?");
            params << f.values.at(size_t(i)).toVariant();
        }
        params << f.key;
        m_db.runSql(QStringLiteral("update %1 set %2 where %3 = ?").arg(f.table, sets.join(QStringLiteral(", ")), f.keyColumn),
                    params);
    }
}

} // namespace

LedgerCheckSummary checkLedgers(Database &db, bool repair, const LedgerDifferenceSink &sink)
{
    Checker checker(db, repair, sink);
    if (!repair) {
        checker.checkStock();
        checker.checkAccounts();
        return checker.summary;
    }
    // Reading and writing under one write lock: nothing changes in between.
    Transaction tx(db);
    checker.checkStock();
    checker.checkAccounts();
    checker.writeRepairs();
    // Every stored value now follows the current rule (a row no replay can
    // tell stays as it is and is reported again by the next check).
    if (ledgerFormat(db) != CurrentLedgerFormat)
        setLedgerFormat(db, CurrentLedgerFormat);
    tx.commit();
    checker.summary.repaired = true;
    return checker.summary;
}

void setLedgerRepairBatch(size_t fixes)
{
    g_fixBatch = fixes;
}
