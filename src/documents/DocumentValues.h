#pragma once

// The values the document windows and the command line hand to the parts of
// the workflow and get back from them. Money and quantities are exact.

#include "core/Decimal.h"

#include <QString>
#include <optional>

// A line as the caller enters it; price and rate left out take the line
// dialog's defaults (the default price, rate 1).
struct LineInput
{
    QString goods;
    Decimal quantity;
    std::optional<Decimal> price;
    std::optional<Decimal> rate;
    // The stock the line dialog showed when it opened: the clerk answers the
    // stock question for that figure, even when another sale moved it since.
    std::optional<Decimal> shownStock;
};

// What the grids show of a goods.
struct GoodsLabel
{
    QString code, name, unit, spec, color;
};

// One line of the entry grid.
struct EntryLine : GoodsLabel
{
    qint64 id = 0;
    QString operatorName;
    Decimal price;    // for stock counts: the book quantity
    Decimal rate = 1;
    Decimal quantity; // for stock counts: the counted quantity
    Decimal amount;
};

// The entry tab's totals.
struct EntryAmounts
{
    int lineCount = 0; // the lines the entry grid shows
    Decimal amount;    // payable / receivable / total cost
    Decimal counted;   // stock counts: sum of pd_sl
    Decimal book;      // stock counts: sum of kc_sl
};

// One goods as the picker lists it.
struct PickerGoodsRow : GoodsLabel
{
    Decimal referencePrice; // g_jj
    Decimal salePrice;      // g_sj
    Decimal stock;          // g_kc
    QString supplier;       // ghs_sn: the supplier of its last posted purchase
    QString classCode;      // gc_sn
    int purchaseCount = 0;  // g_cgpl
    int salesCount = 0;     // g_xspl
    bool disabled = false;  // g_jy: only a return's full list still offers it
    QString barcode;        // g_sptm
};

// One of the operator's scratch rows in the goods picker ("所选商品").
struct ScratchRow : GoodsLabel
{
    qint64 id = 0;
    Decimal price;
    Decimal rate = 1;
    Decimal quantity;
    Decimal amount;
};

struct SaveInput
{
    QString number;
    QString partnerCode;           // empty: the kind's default partner
    QString date;                  // "yyyy-MM-dd"; empty: today
    std::optional<Decimal> amount; // the total field (requisitions let the user overwrite it)
    std::optional<Decimal> paid;   // paid / received / refunded, positive; default = amount
    int mode = 0;                  // settlement list index, for the kinds that offer it
    QString note;
};

// The single-document posting dialog's fields.
struct CheckValues
{
    Decimal paid;
    int mode = 0;
    QString note;
};

struct PostResult
{
    QString number;
    bool done = false;
    QString message; // the refusal or error text when not done
};
