/*
 * Keeps the stored running balance of a partner's ledger rows in step after a change. The replay
 * takes its starting balance from the last row before a date, carries it through the later rows
 * with AccountState::apply and rewrites the rows whose stored figure differs. The end value goes
 * to the partner's own table, whose names partnerBalanceColumn picks by type.
 */
#include "AccountLedger.h"

#include "Database.h"

#include <QSqlQuery>
#include <QVariant>
#include <optional>
#include <vector>

namespace {

// A null text would bind as NULL and match no row; an empty date means "from the start".
QString dateParam(const QString &date)
{
    return date.isNull() ? QStringLiteral("") : date;
}

struct AccountRow
{
    qint64 id;
    Decimal qcje, yfje, sfje;
    std::optional<Decimal> ljje; // stored; nothing for NULL or a damaged value
};

} // namespace

bool partnerBalanceColumn(const QString &type, QString *table, QString *codeColumn, QString *balanceColumn)
{
    if (type == QLatin1String("ghs")) {
        *table = QStringLiteral("jxc_ghsxx");
        *codeColumn = QStringLiteral("ghs_sn");
        *balanceColumn = QStringLiteral("ghs_lwje");
        return true;
    }
    if (type == QLatin1String("kh")) {
        *table = QStringLiteral("jxc_khxx");
        *codeColumn = QStringLiteral("kh_sn");
        *balanceColumn = QStringLiteral("kh_lwje");
        return true;
    }
    return false;
}

Decimal lastAccountBalance(Database &db, const QString &code, const QString &type, const QString &date)
{
    QSqlQuery q = db.openSelect(
        QStringLiteral("select k_ljje from jxc_ysyfk where k_ghskh = ? and k_type = ? and k_rq <= ? "
                       "order by k_rq desc, id desc limit 1"),
        {code, type, dateParam(date)});
    if (!q.next())
        return Decimal();
    return Decimal::fromVariant(q.value(0));
}


// The strict "<" here meets the replay's ">=", so a row dated on the from-date is replayed and is
// not also counted in the starting balance.
QString lastRowBeforeSql(const QString &codeExpression)
{
    return QStringLiteral("select z.id from jxc_ysyfk z where z.k_type = ? and z.k_ghskh = %1 and z.k_rq < ? "
                          "order by z.k_rq desc, z.id desc limit 1")
        .arg(codeExpression);
}

Decimal replayAccountLedger(Database &db, const QString &code, const QString &type, const QString &date)
{
    // Stays at zero when no earlier row exists, which is how an empty date replays from nothing. A
    // start of 1000 and a row with 0 opening, 300 owed and 100 paid gives 1200.
    AccountState state;
    {
        QSqlQuery q = db.openSelect(
            QStringLiteral("select k_ljje from jxc_ysyfk where id = (%1)").arg(lastRowBeforeSql(QStringLiteral("?"))),
            {type, code, dateParam(date)});
        if (q.next())
            state.balance = Decimal::fromVariant(q.value(0));
    }

    // Read to the end before the first update, so no select is still open on the table while its
    // rows change.
    std::vector<AccountRow> rows;
    {
        QSqlQuery q = db.openSelect(
            QStringLiteral("select id, k_qcje, k_yfje, k_sfje, k_ljje from jxc_ysyfk "
                           "where k_ghskh = ? and k_type = ? and k_rq >= ? order by k_rq, id"),
            {code, type, dateParam(date)});
        while (q.next()) {
            rows.push_back({q.value(0).toLongLong(), Decimal::fromVariant(q.value(1)),
                            Decimal::fromVariant(q.value(2)), Decimal::fromVariant(q.value(3)),
                            Decimal::fromStored(q.value(4))});
        }
    }

    QSqlQuery update = db.prepare(QStringLiteral("update jxc_ysyfk set k_ljje = ? where id = ?"));
    for (const AccountRow &row : rows) {
        state.apply(row.qcje, row.yfje, row.sfje);
        // An empty optional differs from every balance, so a NULL or damaged figure is rewritten
        // too, while a row that already agrees costs no write.
        if (row.ljje != state.balance)
            Database::exec(update, {state.balance.toVariant(), row.id});
    }

    QString table, codeColumn, balanceColumn;
    if (partnerBalanceColumn(type, &table, &codeColumn, &balanceColumn))
        db.runSql(QStringLiteral("update %1 set %2 = ? where %3 = ?").arg(table, balanceColumn, codeColumn),
                  {state.balance.toVariant(), code});
    return state.balance;
}
