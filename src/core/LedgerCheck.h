#pragma once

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
    double replayed = 0; // rounded as it would be stored
};

struct LedgerCheckSummary
{
    qint64 goods = 0;        // goods codes with ledger rows
    qint64 partners = 0;     // partners with account rows
    qint64 stockRows = 0;
    qint64 accountRows = 0;
    qint64 differences = 0;
    bool repaired = false;
};

using LedgerDifferenceSink = std::function<void(const LedgerDifference &)>;

// Replays every goods' stock ledger and every partner's account ledger from
// its start, in memory, and reports each stored value that differs from the
// replay (equal after rounding to four decimals counts as equal). Goods and
// partners without ledger rows are not compared: there is nothing to replay.
// With repair the replayed values are written, all in one transaction.
LedgerCheckSummary checkLedgers(Database &db, bool repair, const LedgerDifferenceSink &sink = {});
