#pragma once

#include <QString>

// A range of days as the queries compare it. Dates are texts "yyyy-MM-dd",
// but a stored date may carry a time ("2024-03-10 14:05:00"), so the range
// ends with the last second of its last day: the one inclusive end-of-day
// rule of every query window, report and command.
struct DateRange
{
    QString from; // "yyyy-MM-dd"; empty: no lower end
    QString to;   // "yyyy-MM-dd"; empty: no upper end

    // What a stored date is compared with (>= from, <= toBound()).
    QString fromBound() const { return from; }
    QString toBound() const { return endOfDay(to); }

    // "yyyy-MM-dd 23:59:59" for the day; empty for an empty day.
    static QString endOfDay(const QString &day);
};
