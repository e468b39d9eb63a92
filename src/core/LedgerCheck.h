#pragma once

#include "Decimal.h"

#include <QString>
#include <QVariant>
#include <functional>

class Database;

// One stored running value that disagrees with the replay of its ledger.
struct LedgerDifference
{
    QString ledger;    // "goods", "supplier", "customer" (else the row's k_type)
    QString code;      // goods code or partner code
    qint64 rowId = 0;  // ledger row id; 0 for the goods or partner column itself
    QString column;    // gl_kc, gl_pjjj, gl_kczje, g_kc, g_pjjj, k_ljje, ghs_lwje, kh_lwje
    QVariant stored;   // null when the column is NULL
    Decimal replayed;  // what the replay stores; 0 when it cannot tell
    // False when the replay cannot tell the right value: the row's own
    // quantity, amount or price is not a usable number. Repair leaves it.
    bool repairable = true;
};

struct LedgerCheckSummary
{
    qint64 goods = 0;        // goods codes with ledger rows
    qint64 partners = 0;     // partners with account rows
    qint64 stockRows = 0;
    qint64 accountRows = 0;
    qint64 differences = 0;
    qint64 unrepairable = 0; // among the differences
    bool repaired = false;   // the repairable differences were written
};

using LedgerDifferenceSink = std::function<void(const LedgerDifference &)>;

// Replays every goods' stock ledger and every partner's account ledger from
// its start, one goods or partner at a time, and reports each stored value that differs from the
// replay. A goods or partner without ledger rows replays to 0, so a stock or
// balance it still holds is a difference. A row whose own values are not
// usable numbers is reported as unrepairable and stops the walk of its goods
// or partner. With repair the replayed values are written, all in one
// transaction.
LedgerCheckSummary checkLedgers(Database &db, bool repair, const LedgerDifferenceSink &sink = {});

// Tests: how many row fixes a repair holds in memory before it sets a sorted
// batch aside (0: the built-in size).
void setLedgerRepairBatch(size_t fixes);
