#pragma once

// What posting a document writes, computed without a database: the header
// columns it sets, the stock-ledger rows with the goods' running values after
// each, the account-ledger row, and the goods columns it moves. The posting
// reads what the plan needs, asks for the plan and writes it; the stock
// replay then carries the running values on through any later rows.

#include "DocumentKind.h"
#include "DocumentValues.h"
#include "core/StockLedger.h"

#include <QHash>
#include <QVariant>
#include <optional>
#include <vector>

// A goods as the ledger rows of its lines copy it; `exists` is false for a
// line whose goods row has gone (its ledger row still counts the line).
struct PostingGoods
{
    bool exists = false;
    QString name, initials, unit, spec, color, supplier;
    Decimal average;
    // Where the goods stands before this document, for the profit: its cost
    // is taken at the exact average, not at the rounded one. Without ledger
    // rows this is the goods row's own average.
    StockState stock;
    // The running values the ledger walk starts from: the last row's, or
    // nothing at all without rows.
    StockState ledger;
};

// One line of the document as posting reads it.
struct PostingLine
{
    qint64 id = 0;
    QString goods, operatorName;
    Decimal price, quantity, amount;
    Decimal book;            // stock counts: the book quantity taken at posting
    StockState countState;   // stock counts: where the goods stood at the count's date
    QVariant batch, serial;  // t_ph, g_xlh when the kind copies them
};

struct PostingInput
{
    DocHeader header;
    std::vector<PostingLine> lines;
    QHash<QString, PostingGoods> goods;
    // The posting dialog's values, with its note already checked and cleaned;
    // nothing for batch posting.
    std::optional<CheckValues> dialog;
    QString partnerName; // the partner every ledger row names
    QString checker, checkDate;
};

// One stock-ledger row to insert.
struct PlannedLedgerRow
{
    QString goods;
    QVariant name, initials, unit, spec, color; // NULL for a goods that has gone
    Decimal price, quantity, amount, profit, moved;
    QString partnerCode, operatorName;
    QVariant batch, serial;
    // The goods' running values after this row when the document is its latest.
    StockState running;
};

// The goods columns one goods moves besides stock and average (the replay's).
struct PlannedGoodsUpdate
{
    QString goods;
    QStringList columns; // "col = ?" assignments
    QVariantList values;
};

struct PlannedAccountRow
{
    Decimal recorded;   // k_yfje
    Decimal paid;       // k_sfje
    Decimal change;     // what the row adds to the partner's balance
    QString djtxt, note, handler;
};

struct PostingPlan
{
    QStringList headerColumns;
    QVariantList headerValues;
    QString note;
    QString ledgerNote; // gl_note of every ledger row
    QString partnerName, checker, checkDate;
    std::optional<PlannedAccountRow> account;
    std::vector<PlannedLedgerRow> ledger;
    std::vector<PlannedGoodsUpdate> goods;
};

// The document's goods in the order of their first line.
QStringList postingGoodsOrder(const std::vector<PostingLine> &lines);

// Kinds that count a goods once per document refuse a document holding a
// goods on two lines (throws Refusal).
void refuseGoodsCountedTwice(const DocumentKind &kind, const std::vector<PostingLine> &lines);

// The plan of posting. Throws Refusal for a goods counted twice where the
// kind counts each once.
PostingPlan planPosting(const DocumentKind &kind, const PostingInput &in);

// The goods columns posting (or unposting) moves, each goods once.
std::vector<PlannedGoodsUpdate> planGoodsUpdates(const DocumentKind &kind, const DocHeader &h,
                                                 const std::vector<PostingLine> &lines, bool posting);
