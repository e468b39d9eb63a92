#pragma once

// Reading the stock reports' query rows: texts as the grids show them,
// amounts and quantities exact.

#include "core/Decimal.h"
#include "core/ValueText.h"

#include <QSqlQuery>

namespace stockrows {

inline QString text(const QSqlQuery &q, int i)
{
    return valueText(q.value(i));
}

inline Decimal number(const QSqlQuery &q, int i)
{
    return Decimal::fromVariant(q.value(i));
}

} // namespace stockrows
