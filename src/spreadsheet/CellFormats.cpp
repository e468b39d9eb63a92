/*
 * Decides whether a cell's number format shows a date or time, and turns the stored serial number
 * into text. A format is recognised either by its built-in id or by scanning its code for date
 * letters. dateText then splits the serial into whole days and a fraction of a day, allowing for
 * the two Excel base dates.
 */
#include "CellFormats.h"

#include <QDate>
#include <cmath>

bool isBuiltInDateFormat(int id)
{
    return (id >= 14 && id <= 22) || (id >= 45 && id <= 47);
}

// Looks for a first date letter outside literal text: "yyyy-mm" is a date, while 0"days" and
// "General" are not.
bool isDateFormatCode(const QString &code)
{
    // Letters inside quotes, brackets ([Red], [$-804]) or after an escape are literal.
    bool quoted = false;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code.at(i);
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        else if (quoted)
            continue;
        else if (c == QLatin1Char('\\') || c == QLatin1Char('_') || c == QLatin1Char('*'))
            ++i;
        else if (c == QLatin1Char('[')) {
            const qsizetype close = code.indexOf(QLatin1Char(']'), i);
            const QString inside = code.mid(i + 1, close - i - 1).toLower();
            // Elapsed time ([h], [mm]) is a date-time format too.
            if (!inside.isEmpty() && QStringLiteral("hms").contains(inside.at(0)))
                return true;
            if (close < 0)
                break;
            i = close;
        } else if (QStringLiteral("yYmMdDhHsS").contains(c))
            return true;
    }
    return false;
}

QString dateText(double serial, bool date1904)
{
    // Written as a negated range so that NaN, which fails every comparison, is also returned as a
    // plain number.
    if (!(serial >= 0 && serial < 2958466)) // up to 9999-12-31
        return QString::number(serial);
    // Serial 45000.5 splits into day 45000 and fraction 0.5, or 43200 seconds, and becomes
    // "2023-03-15 12:00:00".
    qint64 days = qint64(std::floor(serial));
    const double fraction = serial - double(days);
    QDate base = date1904 ? QDate(1904, 1, 1) : QDate(1899, 12, 30);
    // Serial 59 counts from 31 December to 1900-02-28; serial 61 counts from 30 December to
    // 1900-03-01, as Excel shows them.
    if (!date1904 && days < 61) // before the 1900 leap day that Excel counts but never was
        base = QDate(1899, 12, 31);
    const QString date = base.addDays(days).toString(QStringLiteral("yyyy-MM-dd"));
    const int seconds = int(std::lround(fraction * 86400.0));
    if (seconds == 0)
        return date;
    const QString time = QStringLiteral("%1:%2:%3")
                             .arg(seconds / 3600 % 24, 2, 10, QLatin1Char('0'))
                             .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
                             .arg(seconds % 60, 2, 10, QLatin1Char('0'));
    // A serial between 0 and 1 is a time without a date: 0.25 gives "06:00:00".
    return days == 0 && serial < 1 ? time : date + QLatin1Char(' ') + time;
}

