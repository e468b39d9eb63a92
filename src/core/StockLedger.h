#pragma once

#include <QString>

class Database;

// The running values of one goods' stock ledger: stock quantity, moving-average
// cost and stock value after a row. Carried unrounded from row to row; only
// what is stored is rounded to the money columns' four decimals.
struct StockState
{
    double kc = 0;    // C: stock quantity
    double pjjj = 0;  // B: moving-average cost
    double kczje = 0; // A: stock value

    // Applies one ledger row of the given kind (gl_flag), quantity, amount and price.
    void apply(char effect, double sl, double zje, double dj);
};

// How a row of kind gl_flag moves the stock, as a compact code for the walk:
// 'P' purchase receipt (adds, recomputes the average), '+' adds, '-' subtracts,
// '0' any other kind (the opening row among them), which only carries the values on.
char stockEffect(const QString &flag);

// Recomputes gl_kc, gl_pjjj and gl_kczje of the goods' ledger rows from the
// date of the document's row for this goods onward, then writes g_kc and g_pjjj.
// With exclude the document's rows for the goods are left out, as an
// unposting needs while the rows still exist. Without a dated row of the
// document, the goods' whole dated history is replayed from its opening row.
// Runs inside the caller's transaction; returns the goods' final state.
StockState replayStockLedger(Database &db, const QString &docNumber, const QString &goodsCode,
                             bool exclude);
