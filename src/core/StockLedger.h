#pragma once

#include "Decimal.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

class Database;

// The running values of one goods' stock ledger after a row: stock quantity,
// average cost and stock value, as they are stored. Stock and value are
// carried exactly: a receipt adds what was paid, every other row moves the
// value by its quantity at the exact average (value ÷ stock), rounded once.
// The average is only ever derived: value ÷ stock to four decimals, or the
// last one while there is no stock. So a replay that starts at any stored row
// computes what a replay of the whole history computes, and the value never
// drifts from what the receipts cost.
struct StockState
{
    Decimal kc;    // C: stock quantity
    Decimal pjjj;  // B: average cost, value ÷ stock rounded to four decimals
    Decimal kczje; // A: stock value

    // Applies one ledger row of the given kind (gl_flag), quantity, amount and price.
    void apply(char effect, Decimal sl, Decimal zje, Decimal dj);
    // What the quantity costs at the exact average (negative for a negative quantity).
    Decimal costOf(Decimal quantity) const;
    bool operator==(const StockState &) const = default;
};

// How a row of kind gl_flag moves the stock, as a compact code for the walk:
// 'P' purchase receipt (adds, recomputes the average), '+' adds, '-' subtracts,
// '0' any other kind (the opening row among them), which only carries the values on.
char stockEffect(const QString &flag);

// One ledger row as the walk reads it: its kind, its values and what is
// stored as its running values now (nothing for NULL or a damaged value, so
// that it is rewritten).
struct StockLedgerRow
{
    qint64 id = 0;
    char effect = '0';
    Decimal sl, zje, dj;
    std::optional<Decimal> kc, pjjj, kczje;
};

// What a walk over ledger rows writes: the rows whose stored running values
// differ from the computed ones, with those values, and the final state.
struct StockWalk
{
    struct Update
    {
        qint64 id;
        StockState state;
    };
    std::vector<Update> updates;
    StockState final;
};

// The walk itself, without a database: applies the rows in their order to
// the state before them.
StockWalk walkStockRows(StockState start, const std::vector<StockLedgerRow> &rows);

// Recomputes gl_kc, gl_pjjj and gl_kczje of the goods' ledger rows from the
// date of the document's row for this goods onward, then writes g_kc and g_pjjj.
// With exclude the document's rows for the goods are left out, as an
// unposting needs while the rows still exist. Without a dated row of the
// document, the goods' whole dated history is replayed from its opening row.
// Runs inside the caller's transaction; returns the goods' final state.
StockState replayStockLedger(Database &db, const QString &docNumber, const QString &goodsCode,
                             bool exclude);

// The goods' running values after the last row of its ledger in ledger order
// (its latest dated row, else its opening row); nothing without rows.
std::optional<StockState> lastStockState(Database &db, const QString &goodsCode);

// How many ledger rows documents have written (opening rows not counted).
int documentLedgerRowCount(Database &db);
// The goods with the most dated ledger rows; "" without any.
QString mostMovedGoods(Database &db);

// The same replay for the goods of one document in turn: its statements are
// prepared once and run again for each goods, which for a posting of many
// lines saves more than the reads and writes of a short history cost.
class StockReplay
{
public:
    explicit StockReplay(Database &db);
    ~StockReplay();
    StockReplay(const StockReplay &) = delete;
    StockReplay &operator=(const StockReplay &) = delete;

    StockState run(const QString &docNumber, const QString &goodsCode, bool exclude);

private:
    struct Statements;
    Database &m_db;
    std::unique_ptr<Statements> m_sql;
};
