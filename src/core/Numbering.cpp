#include "Numbering.h"

#include "Database.h"
#include "Errors.h"

#include <QSqlQuery>

namespace {

constexpr int kSerialDigits = 6;
constexpr qint64 kFirstSerial = 100001;
constexpr qint64 kLastSerial = 999999;

constexpr int kDocNumberLength = 14;
constexpr int kFirstDocSequence = 10001; // "010001"
constexpr int kLastDocSequence = 99999;  // "099999"

// Walks a query's first column (in descending text order) to the first value
// that `accept` takes; usually the first row already does.
template<typename Accept>
QString firstAccepted(QSqlQuery query, Accept accept)
{
    while (query.next()) {
        const QString v = query.value(0).toString();
        if (accept(v))
            return v;
    }
    return QString();
}

QString nextSerial(QSqlQuery query)
{
    const QString largest = firstAccepted(std::move(query), [](const QString &v) { return isAllDigits(v); });
    if (largest.isEmpty())
        return QString::number(kFirstSerial);
    const qint64 next = largest.toLongLong() + 1;
    if (next > kLastSerial)
        throw Refusal(QStringLiteral("编号已达到最大值999999，不能再生成新的编号！"));
    return QStringLiteral("%1").arg(next, kSerialDigits, 10, QLatin1Char('0'));
}

QString serialSql(const QString &table, const QString &column)
{
    return QStringLiteral("select %2 from %1 where length(%2) = %3 order by %2 desc")
        .arg(table, column)
        .arg(kSerialDigits);
}

// Largest well-formed sequence (the last five digits) of `column` in `table`
// among the numbers of the day's stem (prefix + yyMMdd); -1 when there is none.
int largestSequence(Database &db, const QString &table, const QString &column, const QString &stem)
{
    if (!db.tableExists(table))
        return -1;
    const QString sql = QStringLiteral("select %2 from %1 where substr(%2, 1, %3) = ? and length(%2) = %4 "
                                       "and substr(%2, %5, 1) = '0' order by %2 desc")
                            .arg(table, column)
                            .arg(stem.size())
                            .arg(kDocNumberLength)
                            .arg(stem.size() + 1);
    const QString largest = firstAccepted(db.openSelect(sql, {stem}),
                                          [](const QString &v) { return isAllDigits(QStringView(v).right(5)); });
    return largest.isEmpty() ? -1 : largest.right(5).toInt();
}

} // namespace

bool isAllDigits(QStringView text)
{
    if (text.isEmpty())
        return false;
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

QString newSerialNo(Database &db, const QString &table, const QString &column)
{
    return nextSerial(db.openSelect(serialSql(table, column)));
}

QString newSerialNoZT(Database &db, const QString &table, const QString &column)
{
    return nextSerial(db.openSelectZT(serialSql(table, column)));
}

QString newDocNumber(Database &db, const QString &table, const QString &column, const QString &prefix)
{
    return newDocNumberForDate(db, table, column, prefix, QDate::currentDate());
}

QString newDocNumberForDate(Database &db, const QString &table, const QString &column,
                            const QString &prefix, const QDate &date)
{
    const QString stem = prefix + date.toString(QStringLiteral("yyMMdd"));
    int largest = largestSequence(db, table, column, stem);
    // Numbers held outside the document table: the sales print variant's
    // list and the parked sales lines.
    if (prefix == QLatin1String("CJ") || prefix == QLatin1String("XS"))
        largest = std::max(largest, largestSequence(db, QStringLiteral("jxc_shdj"), QStringLiteral("gl_djh"), stem));
    if (prefix == QLatin1String("XS"))
        largest = std::max(largest, largestSequence(db, QStringLiteral("jxc_lsxssptemp"), QStringLiteral("gl_djh"), stem));

    const int next = std::max(largest + 1, kFirstDocSequence);
    if (next > kLastDocSequence)
        throw Refusal(QStringLiteral("%1 这一天的单据号已达到最大序号099999，不能再生成新的单据号！").arg(stem));
    return stem + QStringLiteral("%1").arg(next, 6, 10, QLatin1Char('0'));
}

QString newDocNumberForDate(Database &db, const QString &table, const QString &column,
                            const QString &prefix, const QString &date)
{
    const QString text = date.trimmed().section(QLatin1Char(' '), 0, 0);
    QDate d = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid())
        d = QDate::fromString(text, QStringLiteral("yyyy-M-d"));
    if (!d.isValid())
        throw Refusal(QStringLiteral("日期格式不正确：%1").arg(date));
    return newDocNumberForDate(db, table, column, prefix, d);
}
