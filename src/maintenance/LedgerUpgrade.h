#pragma once

#include "maintenance/Backup.h"

#include <QString>

struct Context;

// An account set written before the stock ledger carried its values exactly
// holds values recomputed from a rounded average. The desktop program offers
// to bring them up to date once: after a safety copy, every running value is
// replayed and written.

// True when the open account set still holds values of the old rule and the
// operator may repair the ledgers (the data cleanup right).
bool ledgerRepairDue(Context &ctx);

struct LedgerRepairResult
{
    QString safetyCopy;     // the copy made before anything changed
    qint64 repaired = 0;    // stored values written anew
    qint64 unrepairable = 0; // values no replay can tell (left, reported by the check)
};

// Makes the safety copy, then replays both ledgers and writes every value
// that differs, in one transaction, and records the current rule.
LedgerRepairResult repairOldLedger(Context &ctx, const CopyProgress &progress = {});

// The operator said no: the set is not offered the repair again (the
// command line's check still reports every value).
void declineLedgerRepair(Context &ctx);
