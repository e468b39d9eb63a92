/*
 * Appends a fixed time to the text without checking that it is a date.
 */
#include "DateRange.h"

QString DateRange::endOfDay(const QString &day)
{
    return day.isEmpty() ? QString() : day + QStringLiteral(" 23:59:59");
}
