#pragma once

#include "BenchScenario.h"

#include <QString>

class Database;

// The inventory summary of one year for all goods against one hand-written
// aggregate over the same rows that computes the same movement totals.
struct InventoryBenchResult
{
    QString from, to;
    int goods = 0;          // lines of the summary
    BenchTime summaryMs;    // medians, clock and processor
    BenchTime baselineMs;
    int mismatches = 0;     // goods whose totals differ between the two, or whose
                            // balances differ from a plain look-up of each goods
};

InventoryBenchResult inventorySummaryBench(Database &db, const QString &lastDate, int repeats);
