#include "LedgerCheck.h"

#include "AccountLedger.h"
#include "Database.h"
#include "StockLedger.h"
#include "ValueText.h"

#include <QHash>
#include <QSqlQuery>
#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <vector>

// The check reads each ledger table once in storage order and sorts the rows
// in memory: walking the replay-order index instead costs one random table
// lookup per row, several times slower on a large ledger.
//
// A replay that starts at a date picks up the stored, rounded values of the
// row before it, so a ledger built by many back-dated postings differs from
// one replay of the whole history by rounding in the last decimals. Both are
// right. The check therefore accepts a row when it equals a walk carried on
// from the start, or from a restart at the stored values of the row before
// it, as a replay from that row's date computes it.

namespace {

constexpr double kNull = std::numeric_limits<double>::quiet_NaN();

double stored(const QVariant &v)
{
    return v.isNull() ? kNull : v.toDouble();
}

QVariant storedVariant(double v)
{
    return std::isnan(v) ? QVariant() : QVariant(v);
}

bool same(double storedValue, double replayed)
{
    return !std::isnan(storedValue) && round4(storedValue) == round4(replayed);
}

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

private:
    QHash<QString, int> m_ids;
    std::vector<QString> m_texts;
};

struct StockEntry
{
    qint64 id;
    int goods;
    int date;   // rank of gl_kdrq; -1 for the opening row (no date)
    char effect;
    double sl, zje, dj;
    double kc, pjjj, kczje; // stored; NaN for NULL
};

struct AccountEntry
{
    qint64 id;
    int partner; // rank of "type\tcode"
    int date;
    double qcje, yfje, sfje;
    double ljje; // stored; NaN for NULL
};

struct StockFix
{
    qint64 id;
    double kc, pjjj, kczje;
};

struct BalanceFix
{
    qint64 id;
    double ljje;
};

struct ColumnFix
{
    QString table, keyColumn, key;
    QStringList columns;
    std::vector<double> values;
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
    bool report(const QString &ledger, const QString &code, qint64 rowId, const QString &column, double storedValue,
                double replayed);
    void walkGoods(const QString &code, const StockEntry *begin, const StockEntry *end);
    void walkPartner(const QString &type, const QString &code, const AccountEntry *begin, const AccountEntry *end);

    Database &m_db;
    bool m_repair;
    const LedgerDifferenceSink &m_sink;

    QHash<QString, std::pair<double, double>> m_goods;   // g_sn → g_kc, g_pjjj
    QHash<QString, double> m_partners[2];                // ghs, kh: code → balance
    std::vector<StockFix> m_stockFixes;
    std::vector<BalanceFix> m_balanceFixes;
    std::vector<ColumnFix> m_columnFixes;
};

bool Checker::report(const QString &ledger, const QString &code, qint64 rowId, const QString &column,
                     double storedValue, double replayed)
{
    if (same(storedValue, replayed))
        return false;
    ++summary.differences;
    if (m_sink)
        m_sink({ledger, code, rowId, column, storedVariant(storedValue), round4(replayed)});
    return true;
}

bool sameState(const StockEntry &e, const StockState &s)
{
    return same(e.kc, s.kc) && same(e.pjjj, s.pjjj) && same(e.kczje, s.kczje);
}

void Checker::walkGoods(const QString &code, const StockEntry *begin, const StockEntry *end)
{
    static const QString ledger = QStringLiteral("goods");
    static const QString kcColumn = QStringLiteral("gl_kc"), pjjjColumn = QStringLiteral("gl_pjjj"),
                         kczjeColumn = QStringLiteral("gl_kczje");
    // The unrounded walks that explain the stored rows so far, oldest first:
    // the one from the opening row, then those of replays that started later.
    // Two walks can agree after rounding for a while and part later, so each
    // is followed while it matches. The oldest one that still matches is the
    // reference for a row that none explains.
    constexpr size_t maxWalks = 8;
    std::vector<StockState> walks(1), next;
    StockState prior; // the stored values of the row before, as a replay starting here reads them
    qint64 openingId = -1;
    ++summary.goods;
    for (const StockEntry *e = begin; e != end; ++e) {
        if (e->date < 0) {
            // The opening row keeps the values written with it and starts the history.
            if (e->id > openingId) {
                openingId = e->id;
                prior = {std::isnan(e->kc) ? 0 : e->kc, std::isnan(e->pjjj) ? 0 : e->pjjj,
                         std::isnan(e->kczje) ? 0 : e->kczje};
                walks.assign(1, prior);
            }
            continue;
        }
        next.clear();
        const auto keep = [&](const StockState &s) {
            if (sameState(*e, s)
                && std::none_of(next.begin(), next.end(), [&](const StockState &o) {
                       return o.kc == s.kc && o.pjjj == s.pjjj && o.kczje == s.kczje;
                   }))
                next.push_back(s);
        };
        for (StockState w : walks) {
            w.apply(e->effect, e->sl, e->zje, e->dj);
            keep(w);
        }
        StockState restarted = prior;
        restarted.apply(e->effect, e->sl, e->zje, e->dj);
        keep(restarted);
        if (!next.empty()) {
            // Keep the oldest walk and the newest ones; the restart just made is among them.
            if (next.size() > maxWalks)
                next.erase(next.begin() + 1, next.end() - (maxWalks - 1));
            walks.swap(next);
            prior = {e->kc, e->pjjj, e->kczje};
            continue;
        }
        StockState carried = walks.front();
        carried.apply(e->effect, e->sl, e->zje, e->dj);
        report(ledger, code, e->id, kcColumn, e->kc, carried.kc);
        report(ledger, code, e->id, pjjjColumn, e->pjjj, carried.pjjj);
        report(ledger, code, e->id, kczjeColumn, e->kczje, carried.kczje);
        walks.assign(1, carried);
        prior = {round4(carried.kc), round4(carried.pjjj), round4(carried.kczje)};
        if (m_repair)
            m_stockFixes.push_back({e->id, prior.kc, prior.pjjj, prior.kczje});
    }

    const auto it = m_goods.constFind(code);
    if (it == m_goods.constEnd())
        return;
    // The goods row holds what the last replay ended with.
    const auto endedWith = std::find_if(walks.begin(), walks.end(), [&](const StockState &w) {
        return same(it->first, w.kc) && same(it->second, w.pjjj);
    });
    if (endedWith != walks.end())
        return;
    const StockState &final = walks.front();
    const bool kcDiffers = report(ledger, code, 0, QStringLiteral("g_kc"), it->first, final.kc);
    const bool pjjjDiffers = report(ledger, code, 0, QStringLiteral("g_pjjj"), it->second, final.pjjj);
    if (m_repair && (kcDiffers || pjjjDiffers))
        m_columnFixes.push_back({QStringLiteral("jxc_goods"), QStringLiteral("g_sn"), code,
                                 {QStringLiteral("g_kc"), QStringLiteral("g_pjjj")},
                                 {round4(final.kc), round4(final.pjjj)}});
}

void Checker::checkStock()
{
    {
        QSqlQuery q = m_db.openSelect(QStringLiteral("select g_sn, g_kc, g_pjjj from jxc_goods"));
        while (q.next())
            m_goods.insert(q.value(0).toString(), {stored(q.value(1)), stored(q.value(2))});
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
                            date.isEmpty() ? -1 : dates.id(date), effects[flag], q.value(4).toDouble(),
                            q.value(5).toDouble(), q.value(6).toDouble(), stored(q.value(7)), stored(q.value(8)),
                            stored(q.value(9))});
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
}

void Checker::walkPartner(const QString &type, const QString &code, const AccountEntry *begin,
                          const AccountEntry *end)
{
    static const QString column = QStringLiteral("k_ljje");
    const QString ledger = ledgerName(type);
    ++summary.partners;
    double walk = 0, prior = 0;
    for (const AccountEntry *e = begin; e != end; ++e) {
        const double delta = e->qcje + e->yfje - e->sfje;
        const double carried = walk + delta;
        if (same(e->ljje, carried) || same(e->ljje, prior + delta)) {
            walk = same(e->ljje, carried) ? carried : prior + delta;
            prior = e->ljje;
            continue;
        }
        report(ledger, code, e->id, column, e->ljje, carried);
        walk = carried;
        prior = round4(carried);
        if (m_repair)
            m_balanceFixes.push_back({e->id, prior});
    }

    QString table, codeColumn, balanceColumn;
    if (!partnerBalanceColumn(type, &table, &codeColumn, &balanceColumn))
        return;
    const auto &partners = m_partners[type == QLatin1String("ghs") ? 0 : 1];
    const auto it = partners.constFind(code);
    if (it == partners.constEnd())
        return;
    if (report(ledger, code, 0, balanceColumn, *it, walk) && m_repair)
        m_columnFixes.push_back({table, codeColumn, code, {balanceColumn}, {round4(walk)}});
}

void Checker::checkAccounts()
{
    for (const char *type : {"ghs", "kh"}) {
        QString table, codeColumn, balanceColumn;
        partnerBalanceColumn(QLatin1String(type), &table, &codeColumn, &balanceColumn);
        auto &partners = m_partners[type == QLatin1String("ghs") ? 0 : 1];
        QSqlQuery q = m_db.openSelect(QStringLiteral("select %1, %2 from %3").arg(codeColumn, balanceColumn, table));
        while (q.next())
            partners.insert(q.value(0).toString(), stored(q.value(1)));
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
                            dates.id(date.toString()), q.value(4).toDouble(), q.value(5).toDouble(),
                            q.value(6).toDouble(), stored(q.value(7))});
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
    forEachGroup(rows, &AccountEntry::partner, [&](const AccountEntry *begin, const AccountEntry *end) {
        const QString &key = partners.text(begin->partner);
        const int tab = int(key.indexOf(QLatin1Char('\t')));
        walkPartner(key.left(tab), key.mid(tab + 1), begin, end);
    });
}

void Checker::writeRepairs()
{
    // In row order, so the pages are written front to back.
    std::sort(m_stockFixes.begin(), m_stockFixes.end(),
              [](const StockFix &a, const StockFix &b) { return a.id < b.id; });
    QSqlQuery rowUpdate = m_db.prepare(
        QStringLiteral("update jxc_goodslist set gl_kc = ?, gl_pjjj = ?, gl_kczje = ? where id = ?"));
    for (const StockFix &f : m_stockFixes)
        Database::exec(rowUpdate, {f.kc, f.pjjj, f.kczje, f.id});

    std::sort(m_balanceFixes.begin(), m_balanceFixes.end(),
              [](const BalanceFix &a, const BalanceFix &b) { return a.id < b.id; });
    QSqlQuery balanceUpdate = m_db.prepare(QStringLiteral("update jxc_ysyfk set k_ljje = ? where id = ?"));
    for (const BalanceFix &f : m_balanceFixes)
        Database::exec(balanceUpdate, {f.ljje, f.id});

    // Table and column names come from the fixed lists above, never from data.
    for (const ColumnFix &f : m_columnFixes) {
        QStringList sets;
        SqlParams params;
        for (int i = 0; i < f.columns.size(); ++i) {
            sets << f.columns.at(i) + QStringLiteral(" = ?");
            params << f.values.at(size_t(i));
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
