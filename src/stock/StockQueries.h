#pragma once

#include "core/Decimal.h"
#include "core/ViewColumns.h"

#include <QList>
#include <QString>
#include <optional>
#include <span>

struct Context;

// The read-only stock windows: the stock of every goods, the ledger rows of
// one goods, and the goods below their minimum stock. Nothing is written.

// A goods as the stock query lists it.
struct StockQueryRow
{
    QString code;        // 商品编号
    QString name;        // 商品名称
    QString shelf;       // 所在货架
    QString className;   // 商品类别
    QString unit;        // 单位
    QString spec;        // 产品规格
    QString color;       // 颜色
    Decimal minStock;    // 最低库存
    Decimal stock;       // 当前库存
    bool disabled = false;  // 禁用
    Decimal priceIn;     // 预设进价
    Decimal averageCost; // 平均进价
    Decimal priceOut;    // 预设售价
    QString initials;    // 名称简码
    QString origin;      // 产品产地
    QString note;        // 备注
    qint64 id = 0;       // of the goods (jxc_goods.id), to fetch its row again

    // Drawn red: strictly below the minimum, so stock equal to it is fine.
    bool belowMinimum() const { return stock < minStock; }
};

// Texts and exact numbers, moved as bytes when a list of every goods grows.
Q_DECLARE_TYPEINFO(StockQueryRow, Q_RELOCATABLE_TYPE);

// The goods whose class code begins with `classCode` (empty: the root, every
// goods, disabled ones included) and whose code, name, initials,
// specification, unit or colour contains the key; ordered by goods code.
// Needs kcgl 3.
QList<StockQueryRow> stockQuery(Context &ctx, const QString &classCode, const QString &key);
// The stock query for a window that shows the goods a page at a time: the
// goods of stockQuery in its order, by id, and the footer's sum of
// "当前库存" over all of them. Needs kcgl 3.
struct StockQueryList
{
    QList<qint64> goods;
    Decimal stock;
};
StockQueryList stockQueryList(Context &ctx, const QString &classCode, const QString &key);
// How many rows such a window reads at a time.
constexpr int kStockQueryPage = 200;
// The rows of these goods (ids from stockQueryList) in the order given; a
// goods deleted since is left out. Needs kcgl 3.
QList<StockQueryRow> stockQueryRows(Context &ctx, std::span<const qint64> goods);
// Whether the purchase-price columns ("预设进价", "平均进价") may be shown (qtcz 13).
bool stockQueryShowsCost(Context &ctx);
// The footer's sum of "当前库存".
Decimal stockQueryTotal(const QList<StockQueryRow> &rows);

// A stock-ledger row of one goods.
struct StockMovementRow
{
    QString number;   // 单据号
    QString date;     // 开单日期
    QString code;     // 商品编号
    QString name;     // 商品名称
    QString unit;     // 单位
    QString spec;     // 规格型号
    QString color;    // 颜色
    Decimal quantity; // 数量: the row's change of the stock, + in and − out
    QString partner;  // 相关单位
    QString flag;     // gl_flag, for the document filter
};

// The ledger rows of `goods` dated from `from` to `to` (both included; the
// opening row has no date and never falls inside), newest first; their
// quantities add up to the stock's net change over the rows. `flag`
// keeps only the rows of one document kind ("cj", ...). Needs kcgl 3, as the
// stock query that opens it.
QList<StockMovementRow> stockMovements(Context &ctx, const QString &goods, const QString &from, const QString &to,
                                       const QString &flag = QString());

// A goods below its minimum stock.
struct StockAlarmRow
{
    QString code;     // 商品编号
    QString name;     // 商品名称
    QString unit;     // 单位
    QString spec;     // 规格型号
    QString color;    // 颜色
    Decimal stock;    // 当前库存
    Decimal minStock; // 最低库存
};

// The goods whose stock is strictly below their minimum stock and whose code,
// name, initials or specification contains the key; lowest stock first.
// Needs kcgl 4.
QList<StockAlarmRow> stockAlarm(Context &ctx, const QString &key);

// The columns of the stock views in the windows' order. The stock query's
// "预设进价" and "平均进价" are hidden from a role that may not see costs.
QList<ViewColumn> stockQueryColumns();
QList<ViewColumn> stockMovementColumns();
QList<ViewColumn> stockAlarmColumns();
// One row's cells in the order of those columns: numbers as exact Decimals,
// the stock query's "禁用" as "True"/"False".
QVariantList stockQueryCells(const StockQueryRow &r);
QVariantList stockMovementCells(const StockMovementRow &r);
QVariantList stockAlarmCells(const StockAlarmRow &r);
