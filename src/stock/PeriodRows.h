#pragma once

// The forward-only row walk of the reports that read a whole period of the
// stock ledger, with the exact reading of money and quantity columns.

#include "core/Decimal.h"
#include "core/RowWalk.h"

class PeriodRows : public RowWalk
{
public:
    using RowWalk::RowWalk;

    // As Decimal::fromVariant reads the value.
    Decimal decimal(int column) const { return Decimal::fromVariant(value(column)); }
};
