#pragma once

#include "core/Decimal.h"
#include "core/ViewColumns.h"

#include <QList>
#include <QString>

struct Context;

// The two inventory reports over the stock ledger for a date range: every
// row of the period split into an inbound and an outbound side (the detail),
// and one line per goods with its balance before, movements in and balance
// at the end of the period (the summary). Only read: nothing is written, not
// even a scratch table.

// What both reports are filtered by. Dates are "yyyy-MM-dd", both included.
// classCode narrows to the goods filed directly under that class (not its
// sub-classes); empty is the root, every goods. The key is matched against
// the goods' code, initials, name and specification.
struct InventoryFilter
{
    QString from;
    QString to;
    QString classCode;
    QString key;
};

// One ledger row of the period, as the detail shows it. Returns are shown
// positive on their side; a stock count keeps its sign on the inbound side.
struct InventoryDetailRow
{
    QString className;  // 商品类别
    QString number;     // 单据号
    QString date;       // 开单日期
    QString code;       // 商品编号
    QString name;       // 商品名称
    QString unit;       // 单位
    QString partner;    // 相关单位
    QString spec;       // 规格型号
    QString typeText;   // 单据类型
    QString flag;       // the ledger flag behind typeText
    Decimal inPrice, inQuantity, inAmount;      // 入库
    Decimal outPrice, outQuantity, outAmount;   // 出库
    Decimal balanceQuantity, balancePrice, balanceAmount;  // 结存
    QString checker;    // 审核人
    QString checkDate;  // 审核日期
    QString operatorName; // 操作员
    QString note;       // 备注
};

// Rows are texts and exact numbers, moved as bytes when a list of 100,000
// and more grows.
Q_DECLARE_TYPEINFO(InventoryDetailRow, Q_RELOCATABLE_TYPE);

// The footer sums of the detail's quantity and amount columns.
struct InventoryDetailTotals
{
    Decimal inQuantity, inAmount, outQuantity, outAmount, balanceQuantity, balanceAmount;
};

// Needs tjgl 1. Ordered by date, then ledger row.
QList<InventoryDetailRow> inventoryDetail(Context &ctx, const InventoryFilter &filter);
InventoryDetailTotals inventoryDetailTotals(const QList<InventoryDetailRow> &rows);
// How the engine runs the detail's statements (their query plans, one step
// per "; "): the walk over the period's rows, then after "goods:" the
// look-up of each goods. For the speed figures and their tests.
QString inventoryDetailPlan(Context &ctx, const InventoryFilter &filter);

// One goods in the summary.
struct InventorySummaryRow
{
    QString code;       // 商品编号
    QString name;       // 商品名称
    QString unit;       // 单位
    QString spec;       // 规格型号
    QString color;      // 颜色
    QString className;  // 类别名称
    Decimal openingQuantity, openingAmount;   // 上期结存
    Decimal inQuantity, inAmount;             // 本期入库
    Decimal outQuantity, outAmount;           // 本期出库
    Decimal closingQuantity, closingAmount;   // 期末存量
};

Q_DECLARE_TYPEINFO(InventorySummaryRow, Q_RELOCATABLE_TYPE);

struct InventorySummaryTotals
{
    Decimal openingQuantity, openingAmount, inQuantity, inAmount, outQuantity, outAmount, closingQuantity,
        closingAmount;
};

// Needs tjgl 2. Only goods with at least one ledger row in the period; the
// movements are sums of absolute values ("cj", "xt", "lt", "sc" in; "xs",
// "ct", "ly", "st" out; a count on the side it moved the stock; opening rows
// on neither side), so opening + in − out = closing; the balances are
// those of the last row before the period (0 when none) and the last row in
// it. Ordered by goods code.
QList<InventorySummaryRow> inventorySummary(Context &ctx, const InventoryFilter &filter);
InventorySummaryTotals inventorySummaryTotals(const QList<InventorySummaryRow> &rows);

// The columns of the two views in the windows' order, with their headings
// (unique; the banded windows show "数量"/"金额" under each band).
QList<ViewColumn> inventoryDetailColumns();
QList<ViewColumn> inventorySummaryColumns();
// One row's cells in the order of those columns, numbers as exact Decimals.
QVariantList inventoryDetailCells(const InventoryDetailRow &r);
QVariantList inventorySummaryCells(const InventorySummaryRow &r);
