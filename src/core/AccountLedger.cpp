#include "AccountLedger.h"

#include "Database.h"
#include "ValueText.h"

#include <QSqlQuery>
#include <QVariant>
#include <limits>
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
    double qcje, yfje, sfje;
    double ljje; // stored; NaN for NULL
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

QString lastAccountBalance(Database &db, const QString &code, const QString &type, const QString &date)
{
    QSqlQuery q = db.openSelect(
        QStringLiteral("select k_ljje from jxc_ysyfk where k_ghskh = ? and k_type = ? and k_rq <= ? "
                       "order by k_rq desc, id desc limit 1"),
        {code, type, dateParam(date)});
    if (!q.next())
        return QStringLiteral("0");
    return decimalText(q.value(0).toDouble());
}


double replayAccountLedger(Database &db, const QString &code, const QString &type, const QString &date)
{
    AccountState state;
    {
        QSqlQuery q = db.openSelect(
            QStringLiteral("select k_ljje from jxc_ysyfk where k_ghskh = ? and k_type = ? and k_rq < ? "
                           "order by k_rq desc, id desc limit 1"),
            {code, type, dateParam(date)});
        if (q.next())
            state.balance = q.value(0).toDouble();
    }

    std::vector<AccountRow> rows;
    {
        QSqlQuery q = db.openSelect(
            QStringLiteral("select id, k_qcje, k_yfje, k_sfje, k_ljje from jxc_ysyfk "
                           "where k_ghskh = ? and k_type = ? and k_rq >= ? order by k_rq, id"),
            {code, type, dateParam(date)});
        while (q.next()) {
            const QVariant stored = q.value(4);
            rows.push_back({q.value(0).toLongLong(), q.value(1).toDouble(), q.value(2).toDouble(),
                            q.value(3).toDouble(),
                            stored.isNull() ? std::numeric_limits<double>::quiet_NaN() : stored.toDouble()});
        }
    }

    QSqlQuery update = db.prepare(QStringLiteral("update jxc_ysyfk set k_ljje = ? where id = ?"));
    for (const AccountRow &row : rows) {
        state.apply(row.qcje, row.yfje, row.sfje);
        const double ljje = round4(state.balance);
        if (ljje != row.ljje)
            Database::exec(update, {ljje, row.id});
    }

    QString table, codeColumn, balanceColumn;
    if (partnerBalanceColumn(type, &table, &codeColumn, &balanceColumn))
        db.runSql(QStringLiteral("update %1 set %2 = ? where %3 = ?").arg(table, balanceColumn, codeColumn),
                  {round4(state.balance), code});
    return state.balance;
}
