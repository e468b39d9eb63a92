#include "LedgerCheck.h"

#include "AccountLedger.h"
#include "Database.h"
#include "Errors.h"
#include "StockLedger.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>
#include <algorithm>
#include <cstring>
#include <limits>
#include <numeric>
#include <optional>
#include <vector>

// The check reads each ledger table once in storage order and sorts the rows
// in memory: walking the replay-order index instead costs one random table
// lookup per row, several times slower on a large ledger.
//
// The running values are carried exactly as they are stored, so one walk
// from the start gives what every back-dated replay gives.

namespace {

using Stored = std::optional<Decimal>;

// Distinct texts, numbered as they come, with their sort order.
class TextTable
{
public:
    int id(const QString &text)
    {
        const auto it = m_ids.constFind(text);
        if (it != m_ids.constEnd())
            return *it;
        const int n = int(m_texts.size());
        m_ids.insert(text, n);
        m_texts.push_back(text);
        return n;
    }
    // rank[id] = position of the text in text order; texts() follows the ranks afterwards.
    std::vector<int> sortByText()
    {
        std::vector<int> order(m_texts.size());
        std::iota(order.begin(), order.end(), 0);
        std::sort(order.begin(), order.end(), [this](int a, int b) { return m_texts[a] < m_texts[b]; });
        std::vector<int> rank(m_texts.size());
        std::vector<QString> sorted(m_texts.size());
        for (size_t i = 0; i < order.size(); ++i) {
            rank[order[i]] = int(i);
            sorted[i] = m_texts[order[i]];
        }
        m_texts.swap(sorted);
        m_ids.clear();
        return rank;
    }
    const QString &text(int i) const { return m_texts[i]; }
    int size() const { return int(m_texts.size()); }

private:
    QHash<QString, int> m_ids;
    std::vector<QString> m_texts;
};

// A stored value as read, and what it means as a number (nothing for NULL
// or a value no column should hold). Sixteen bytes: a full check holds six
// of them for every ledger row.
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

struct StockEntry
{
    qint64 id;
    int goods;
    int date; // rank of gl_kdrq; -1 for the opening row (no date)
    char effect;
    Cell sl, zje, dj;
    Cell kc, pjjj, kczje;
};

struct AccountEntry
{
    qint64 id;
    int partner; // rank of "type\tcode"
    int date;
    Cell qcje, yfje, sfje;
    Cell ljje;
};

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

struct ColumnFix
{
    QString table, keyColumn, key;
    QStringList columns;
    std::vector<Decimal> values;
};

// Calls walk(begin, end) for each run of rows with the same key.
template <typename Entry, typename Walk>
void forEachGroup(const std::vector<Entry> &rows, int Entry::*key, Walk walk)
{
    for (size_t i = 0; i < rows.size();) {
        size_t j = i;
        while (j < rows.size() && rows[j].*key == rows[i].*key)
            ++j;
        walk(rows.data() + i, rows.data() + j);
        i = j;
    }
}

QString ledgerName(const QString &type)
{
    if (type == QLatin1String("ghs"))
        return QStringLiteral("supplier");
    if (type == QLatin1String("kh"))
        return QStringLiteral("customer");
    return type;
}

class Checker
{
public:
    Checker(Database &db, bool repair, const LedgerDifferenceSink &sink)
        : m_db(db), m_repair(repair), m_sink(sink) {}

    void checkStock();
    void checkAccounts();
    void writeRepairs();
    LedgerCheckSummary summary;

private:
    // Reports the cell when it differs from the replayed value; true when it does.
    bool report(const QString &ledger, const QString &code, qint64 rowId, const QString &column, const Cell &cell,
                Decimal replayed);
    // Reports a row input that no replay can use.
    void reportUnusable(const QString &ledger, const QString &code, qint64 rowId, const QString &column,
                        const Cell &cell);
    void walkGoods(const QString &code, const StockEntry *begin, const StockEntry *end);
    void walkPartner(const QString &type, const QString &code, const AccountEntry *begin, const AccountEntry *end);
    void compareGoods(const QString &code, const StockState &final);
    void comparePartner(const QString &type, const QString &code, Decimal final);

    Database &m_db;
    bool m_repair;
    const LedgerDifferenceSink &m_sink;

    QHash<QString, std::pair<Cell, Cell>> m_goods; // g_sn → g_kc, g_pjjj
    QHash<QString, Cell> m_partners[2];            // ghs, kh: code → balance
    std::vector<StockFix> m_stockFixes;
    std::vector<BalanceFix> m_balanceFixes;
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

void Checker::walkGoods(const QString &code, const StockEntry *begin, const StockEntry *end)
{
    static const QString ledger = QStringLiteral("goods");
    static const QString slColumn = QStringLiteral("gl_sl"), zjeColumn = QStringLiteral("gl_zje"),
                         djColumn = QStringLiteral("gl_dj"), kcColumn = QStringLiteral("gl_kc"),
                         pjjjColumn = QStringLiteral("gl_pjjj"), kczjeColumn = QStringLiteral("gl_kczje");
    ++summary.goods;
    StockState state;
    qint64 openingId = -1;
    for (const StockEntry *e = begin; e != end; ++e) {
        if (e->date < 0) {
            // The opening row keeps the values written with it and starts the history;
            // the last one counts, as in the replay.
            if (e->id > openingId) {
                openingId = e->id;
                state = {e->kc.value().value_or(Decimal()), e->pjjj.value().value_or(Decimal()),
                         e->kczje.value().value_or(Decimal())};
            }
            continue;
        }
        // The row's own values decide everything after it: without them there
        // is nothing to compare the rest of this goods' history with.
        bool usable = true;
        for (const auto &[column, cell] : {std::pair{&slColumn, &e->sl}, std::pair{&zjeColumn, &e->zje},
                                           std::pair{&djColumn, &e->dj}})
            if (!cell->value()) {
                reportUnusable(ledger, code, e->id, *column, *cell);
                usable = false;
            }
        if (!usable)
            return;
        try {
            state.apply(e->effect, *e->sl.value(), *e->zje.value(), *e->dj.value());
        } catch (const Refusal &) {
            // Values whose running totals leave every column's range.
            reportUnusable(ledger, code, e->id, kcColumn, e->kc);
            return;
        }
        bool differs = report(ledger, code, e->id, kcColumn, e->kc, state.kc);
        differs |= report(ledger, code, e->id, pjjjColumn, e->pjjj, state.pjjj);
        differs |= report(ledger, code, e->id, kczjeColumn, e->kczje, state.kczje);
        if (differs && m_repair)
            m_stockFixes.push_back({e->id, state});
    }
    compareGoods(code, state);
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

    TextTable codes, dates, flags;
    std::vector<char> effects;
    std::vector<StockEntry> rows;
    {
        QSqlQuery q = m_db.openSelect(QStringLiteral(
            "select id, g_sn, gl_kdrq, gl_flag, gl_sl, gl_zje, gl_dj, gl_kc, gl_pjjj, gl_kczje from jxc_goodslist"));
        while (q.next()) {
            const QString date = q.value(2).toString();
            const int flag = flags.id(q.value(3).toString());
            if (flag == int(effects.size()))
                effects.push_back(stockEffect(flags.text(flag)));
            rows.push_back({q.value(0).toLongLong(), codes.id(q.value(1).toString()),
                            date.isEmpty() ? -1 : dates.id(date), effects[flag], Cell(q.value(4)), Cell(q.value(5)),
                            Cell(q.value(6)), Cell(q.value(7)), Cell(q.value(8)), Cell(q.value(9))});
        }
    }
    summary.stockRows += qint64(rows.size());
    const std::vector<int> codeRank = codes.sortByText();
    const std::vector<int> dateRank = dates.sortByText();
    for (StockEntry &e : rows) {
        e.goods = codeRank[e.goods];
        if (e.date >= 0)
            e.date = dateRank[e.date];
    }
    std::sort(rows.begin(), rows.end(), [](const StockEntry &a, const StockEntry &b) {
        return a.goods != b.goods ? a.goods < b.goods : a.date != b.date ? a.date < b.date : a.id < b.id;
    });
    forEachGroup(rows, &StockEntry::goods, [&](const StockEntry *begin, const StockEntry *end) {
        walkGoods(codes.text(begin->goods), begin, end);
    });

    // Goods without any row: only a stock they claim is wrong (their average
    // is the preset price until the first row).
    QSet<QString> withRows;
    for (int i = 0; i < codes.size(); ++i)
        withRows.insert(codes.text(i));
    for (auto it = m_goods.constBegin(); it != m_goods.constEnd(); ++it) {
        if (withRows.contains(it.key()))
            continue;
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

void Checker::walkPartner(const QString &type, const QString &code, const AccountEntry *begin,
                          const AccountEntry *end)
{
    static const QString column = QStringLiteral("k_ljje");
    const QString ledger = ledgerName(type);
    ++summary.partners;
    AccountState state;
    for (const AccountEntry *e = begin; e != end; ++e) {
        bool usable = true;
        for (const auto &[name, cell] : {std::pair{"k_qcje", &e->qcje}, std::pair{"k_yfje", &e->yfje},
                                         std::pair{"k_sfje", &e->sfje}})
            if (!cell->value()) {
                reportUnusable(ledger, code, e->id, QLatin1String(name), *cell);
                usable = false;
            }
        if (!usable)
            return;
        try {
            state.apply(*e->qcje.value(), *e->yfje.value(), *e->sfje.value());
        } catch (const Refusal &) {
            reportUnusable(ledger, code, e->id, column, e->ljje);
            return;
        }
        if (report(ledger, code, e->id, column, e->ljje, state.balance) && m_repair)
            m_balanceFixes.push_back({e->id, state.balance});
    }
    comparePartner(type, code, state.balance);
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

    TextTable partners, dates;
    std::vector<AccountEntry> rows;
    {
        QSqlQuery q = m_db.openSelect(QStringLiteral(
            "select id, k_type, k_ghskh, k_rq, k_qcje, k_yfje, k_sfje, k_ljje from jxc_ysyfk"));
        while (q.next()) {
            // A row without a date is never reached by a replay.
            const QVariant date = q.value(3);
            if (date.isNull())
                continue;
            rows.push_back({q.value(0).toLongLong(),
                            partners.id(q.value(1).toString() + QLatin1Char('\t') + q.value(2).toString()),
                            dates.id(date.toString()), Cell(q.value(4)), Cell(q.value(5)), Cell(q.value(6)),
                            Cell(q.value(7))});
        }
    }
    summary.accountRows += qint64(rows.size());
    const std::vector<int> partnerRank = partners.sortByText();
    const std::vector<int> dateRank = dates.sortByText();
    for (AccountEntry &e : rows) {
        e.partner = partnerRank[e.partner];
        e.date = dateRank[e.date];
    }
    std::sort(rows.begin(), rows.end(), [](const AccountEntry &a, const AccountEntry &b) {
        return a.partner != b.partner ? a.partner < b.partner : a.date != b.date ? a.date < b.date : a.id < b.id;
    });
    QSet<QString> withRows[2];
    forEachGroup(rows, &AccountEntry::partner, [&](const AccountEntry *begin, const AccountEntry *end) {
        const QString &key = partners.text(begin->partner);
        const int tab = int(key.indexOf(QLatin1Char('\t')));
        const QString type = key.left(tab), code = key.mid(tab + 1);
        if (type == QLatin1String("ghs") || type == QLatin1String("kh"))
            withRows[type == QLatin1String("ghs") ? 0 : 1].insert(code);
        walkPartner(type, code, begin, end);
    });

    // Partners without any row owe nothing.
    for (int t = 0; t < 2; ++t)
        for (auto it = m_partners[t].constBegin(); it != m_partners[t].constEnd(); ++it)
            if (!withRows[t].contains(it.key()))
                comparePartner(QLatin1String(types[t]), it.key(), Decimal());
}

void Checker::writeRepairs()
{
    // In row order, so the pages are written front to back.
    std::sort(m_stockFixes.begin(), m_stockFixes.end(),
              [](const StockFix &a, const StockFix &b) { return a.id < b.id; });
    QSqlQuery rowUpdate = m_db.prepare(
        QStringLiteral("update jxc_goodslist set gl_kc = ?, gl_pjjj = ?, gl_kczje = ? where id = ?"));
    for (const StockFix &f : m_stockFixes)
        Database::exec(rowUpdate, {f.values.kc.toVariant(), f.values.pjjj.toVariant(), f.values.kczje.toVariant(),
                                   f.id});

    std::sort(m_balanceFixes.begin(), m_balanceFixes.end(),
              [](const BalanceFix &a, const BalanceFix &b) { return a.id < b.id; });
    QSqlQuery balanceUpdate = m_db.prepare(QStringLiteral("update jxc_ysyfk set k_ljje = ? where id = ?"));
    for (const BalanceFix &f : m_balanceFixes)
        Database::exec(balanceUpdate, {f.ljje.toVariant(), f.id});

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
    tx.commit();
    checker.summary.repaired = true;
    return checker.summary;
}
