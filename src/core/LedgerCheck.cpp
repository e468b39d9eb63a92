#include "LedgerCheck.h"

#include "AccountLedger.h"
#include "Database.h"
#include "StockLedger.h"
#include "ValueText.h"

#include <QHash>
#include <QSqlQuery>
#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// A replayed value to write back; kept small because a badly damaged ledger
// can need one per row.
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

struct PartnerFix
{
    QString type;
    QString code;
    double balance;
};

struct GoodsFix
{
    QString code;
    double kc, pjjj;
};

bool sameValue(const QVariant &stored, double replayed)
{
    return !stored.isNull() && round4(stored.toDouble()) == round4(replayed);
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
    // Compares one value; true when it differs (and was reported).
    bool compare(const QString &ledger, const QString &code, qint64 rowId, const char *column,
                 const QVariant &stored, double replayed);
    void finishGoods(const QString &code, const StockState &state);
    void finishPartner(const QString &type, const QString &code, const AccountState &state);

    Database &m_db;
    bool m_repair;
    const LedgerDifferenceSink &m_sink;

    QHash<QString, std::pair<QVariant, QVariant>> m_goods;   // g_sn → g_kc, g_pjjj
    QHash<QString, QVariant> m_partners[2];                  // ghs, kh: code → balance
    std::vector<StockFix> m_stockFixes;
    std::vector<GoodsFix> m_goodsFixes;
    std::vector<BalanceFix> m_balanceFixes;
    std::vector<PartnerFix> m_partnerFixes;
};

QString ledgerName(const QString &type)
{
    if (type == QLatin1String("ghs"))
        return QStringLiteral("supplier");
    if (type == QLatin1String("kh"))
        return QStringLiteral("customer");
    return type;
}

bool Checker::compare(const QString &ledger, const QString &code, qint64 rowId, const char *column,
                      const QVariant &stored, double replayed)
{
    if (sameValue(stored, replayed))
        return false;
    ++summary.differences;
    if (m_sink)
        m_sink({ledger, code, rowId, QString::fromLatin1(column), stored, round4(replayed)});
    return true;
}

void Checker::finishGoods(const QString &code, const StockState &state)
{
    ++summary.goods;
    const auto it = m_goods.constFind(code);
    if (it == m_goods.constEnd())
        return;
    const bool kcDiffers = compare(QStringLiteral("goods"), code, 0, "g_kc", it->first, state.kc);
    const bool pjjjDiffers = compare(QStringLiteral("goods"), code, 0, "g_pjjj", it->second, state.pjjj);
    if (m_repair && (kcDiffers || pjjjDiffers))
        m_goodsFixes.push_back({code, round4(state.kc), round4(state.pjjj)});
}

void Checker::checkStock()
{
    {
        QSqlQuery q = m_db.openSelect(QStringLiteral("select g_sn, g_kc, g_pjjj from jxc_goods"));
        while (q.next())
            m_goods.insert(q.value(0).toString(), {q.value(1), q.value(2)});
    }

    // One pass in replay order; only the current goods' state is held.
    QSqlQuery q = m_db.openSelect(QStringLiteral(
        "select id, g_sn, gl_kdrq, gl_flag, gl_sl, gl_zje, gl_dj, gl_kc, gl_pjjj, gl_kczje "
        "from jxc_goodslist order by g_sn, gl_kdrq, id"));
    const QString goodsLedger = QStringLiteral("goods");
    QString code;
    bool first = true;
    StockState state;
    qint64 openingId = -1;
    while (q.next()) {
        ++summary.stockRows;
        const QString rowCode = q.value(1).toString();
        if (first || rowCode != code) {
            if (!first)
                finishGoods(code, state);
            first = false;
            code = rowCode;
            state = StockState();
            openingId = -1;
        }
        const qint64 id = q.value(0).toLongLong();
        const QVariant kc = q.value(7), pjjj = q.value(8), kczje = q.value(9);
        if (q.value(2).toString().isEmpty()) {
            // The opening row keeps the values written with it and starts the history.
            if (id > openingId) {
                openingId = id;
                state.kc = kc.toDouble();
                state.pjjj = pjjj.toDouble();
                state.kczje = kczje.toDouble();
            }
            continue;
        }
        state.apply(stockEffect(q.value(3).toString()), q.value(4).toDouble(), q.value(5).toDouble(),
                    q.value(6).toDouble());
        const bool d1 = compare(goodsLedger, code, id, "gl_kc", kc, state.kc);
        const bool d2 = compare(goodsLedger, code, id, "gl_pjjj", pjjj, state.pjjj);
        const bool d3 = compare(goodsLedger, code, id, "gl_kczje", kczje, state.kczje);
        if (m_repair && (d1 || d2 || d3))
            m_stockFixes.push_back({id, round4(state.kc), round4(state.pjjj), round4(state.kczje)});
    }
    if (!first)
        finishGoods(code, state);
}

void Checker::finishPartner(const QString &type, const QString &code, const AccountState &state)
{
    ++summary.partners;
    QString table, codeColumn, balanceColumn;
    if (!partnerBalanceColumn(type, &table, &codeColumn, &balanceColumn))
        return;
    const auto &partners = m_partners[type == QLatin1String("ghs") ? 0 : 1];
    const auto it = partners.constFind(code);
    if (it == partners.constEnd())
        return;
    if (compare(ledgerName(type), code, 0, balanceColumn.toLatin1().constData(), *it, state.balance)
        && m_repair)
        m_partnerFixes.push_back({type, code, round4(state.balance)});
}

void Checker::checkAccounts()
{
    for (const char *type : {"ghs", "kh"}) {
        QString table, codeColumn, balanceColumn;
        partnerBalanceColumn(QLatin1String(type), &table, &codeColumn, &balanceColumn);
        auto &partners = m_partners[type == QLatin1String("ghs") ? 0 : 1];
        QSqlQuery q = m_db.openSelect(QStringLiteral("select %1, %2 from %3").arg(codeColumn, balanceColumn, table));
        while (q.next())
            partners.insert(q.value(0).toString(), q.value(1));
    }

    QSqlQuery q = m_db.openSelect(QStringLiteral(
        "select id, k_type, k_ghskh, k_ljje, k_qcje, k_yfje, k_sfje from jxc_ysyfk "
        "order by k_type, k_ghskh, k_rq, id"));
    QString type, code, ledger;
    bool first = true;
    AccountState state;
    while (q.next()) {
        ++summary.accountRows;
        const QString rowType = q.value(1).toString();
        const QString rowCode = q.value(2).toString();
        if (first || rowType != type || rowCode != code) {
            if (!first)
                finishPartner(type, code, state);
            first = false;
            type = rowType;
            code = rowCode;
            ledger = ledgerName(type);
            state = AccountState();
        }
        const qint64 id = q.value(0).toLongLong();
        state.apply(q.value(4).toDouble(), q.value(5).toDouble(), q.value(6).toDouble());
        if (compare(ledger, code, id, "k_ljje", q.value(3), state.balance) && m_repair)
            m_balanceFixes.push_back({id, round4(state.balance)});
    }
    if (!first)
        finishPartner(type, code, state);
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

    QSqlQuery goodsUpdate = m_db.prepare(QStringLiteral("update jxc_goods set g_kc = ?, g_pjjj = ? where g_sn = ?"));
    for (const GoodsFix &f : m_goodsFixes)
        Database::exec(goodsUpdate, {f.kc, f.pjjj, f.code});

    std::sort(m_balanceFixes.begin(), m_balanceFixes.end(),
              [](const BalanceFix &a, const BalanceFix &b) { return a.id < b.id; });
    QSqlQuery balanceUpdate = m_db.prepare(QStringLiteral("update jxc_ysyfk set k_ljje = ? where id = ?"));
    for (const BalanceFix &f : m_balanceFixes)
        Database::exec(balanceUpdate, {f.ljje, f.id});

    for (const PartnerFix &f : m_partnerFixes) {
        QString table, codeColumn, balanceColumn;
        partnerBalanceColumn(f.type, &table, &codeColumn, &balanceColumn);
        m_db.runSql(QStringLiteral("update %1 set %2 = ? where %3 = ?").arg(table, balanceColumn, codeColumn),
                    {f.balance, f.code});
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
