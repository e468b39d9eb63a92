#pragma once

#include "core/Decimal.h"
#include "core/ViewColumns.h"

#include <QList>
#include <QTypeInfo>
#include <functional>
#include <QString>
#include <QStringList>

struct Context;

// The statistics windows: the posted stock-ledger rows of a few document
// kinds over a date range, for every partner or one partner (a supplier or
// customer, or a department), with the totals of their footers. The four
// in/out statistics, the two statements and the sales margins are one query
// driven by the table of views below. Nothing is written.

enum class StatisticsView {
    Inbound,         // TF_Rktj    入库统计表
    InboundReturns,  // TF_Rkthtj  退货统计表
    Outbound,        // TF_Cktj    出库统计表
    OutboundReturns, // TF_Cktktj  退库统计表
    ReceiptStatement,  // TF_Shdzd 收货对帐单
    DeliveryStatement, // TF_Fhdzd 发货对帐单 / 发货成本统计
    SalesMargin,     // TF_Xsmltj  销售毛利统计表
};

// One entry of the "数据过滤" menu: the rows whose flag contains `flag`
// (every row when it is empty).
struct StatisticsFilterEntry
{
    QString text;
    QString flag;
};

struct StatisticsViewInfo
{
    StatisticsView view;
    QString window;       // "TF_Rktj"
    QString caption;      // "入库统计表", also the printed title
    QString cliName;      // "inbound-stats"
    // The gate of the main window's tile; any of the positions opens it.
    QString rightColumn;
    QList<int> rightPositions;
    QString rightText;    // after "您没有权限进行"
    bool customers = false;    // the partners are customers (else suppliers)
    bool departments = true;   // departments are partners too ("d" + de_sn)
    QStringList partnerFlags;     // ledger flags of a chosen supplier/customer
    QStringList departmentFlags;  // ledger flags of a chosen department
    QString partnerLabel;  // "供货商/部门："
    QString partnerNameCaption;  // "供货商名称" / "客户名称", the picker's name column
    QString dateCaption;   // the grid's date column
    QString printDateCaption;  // the printed list's date column
    QList<StatisticsFilterEntry> filterMenu;
    bool margins = false;  // cost and profit columns

    // Every flag the view lists with no partner chosen.
    QStringList flags() const { return partnerFlags + departmentFlags; }
    // The printed form of a document number's prefix, "" when the view
    // opens nothing for it.
    QString formOf(const QString &number) const;
};

const QList<StatisticsViewInfo> &statisticsViews();
// The columns of a view's grid and export, in order: with margins the cost
// and profit columns, else price, quantity and amount.
QList<ViewColumn> statisticsColumns(const StatisticsViewInfo &info);
const StatisticsViewInfo &statisticsView(StatisticsView view);
// By window name ("TF_Rktj") or command-line name ("inbound-stats"); nullptr when unknown.
const StatisticsViewInfo *findStatisticsView(const QString &name);

// Throws the refusal of the view's tile unless the role holds one of its positions.
void requireStatisticsRight(Context &ctx, StatisticsView view);

// What a query is filtered by. Dates "yyyy-MM-dd", both included. partner is
// a supplier or customer code, "d" + a department code, or empty for all.
// The key is matched against the goods' code, name and initials.
struct StatisticsFilter
{
    QString from;
    QString to;
    QString partner;
    QString key;
};

// One listed ledger row.
struct StatisticsRow
{
    qint64 id = 0;
    QString number;     // 单据号
    QString date;       // the date column
    QString partner;    // 相关单位 / 客户名称
    QString code;       // 商品编号
    QString name;       // 商品名称
    QString unit;       // 单位
    QString spec;       // 规格型号
    QString color;      // 颜色
    QString flag;       // gl_flag
    Decimal price;      // 单价 / 销售价, gl_dj
    Decimal quantity;   // 数量, signed as stored
    Decimal amount;     // 总金额 / 销售额, signed as stored
    // Margins only.
    Decimal cost;        // 成本价: the average cost on the row itself
    Decimal costAmount;  // 成本额 = cost × quantity
    Decimal profit;      // 毛利 = amount − costAmount
};

// A year holds a hundred thousand rows: the list moves them, never copies.
Q_DECLARE_TYPEINFO(StatisticsRow, Q_RELOCATABLE_TYPE);

// The rows of the view, newest first (ledger row descending). Needs the view's right.
QList<StatisticsRow> statisticsRows(Context &ctx, StatisticsView view, const StatisticsFilter &filter);

// A year of a busy business is a hundred thousand rows: a window asks for
// the footer totals and the chart groups by aggregate queries and reads the
// rows a page at a time as the grid scrolls. `flag` is the "数据过滤" entry's
// flag (rows whose flag contains it; every row when empty).

// Every row, newest first, handed over one at a time (printing, export).
void forEachStatisticsRow(Context &ctx, StatisticsView view, const StatisticsFilter &filter, const QString &flag,
                          const std::function<void(const StatisticsRow &)> &take);

// The rows kept by a "数据过滤" entry (its flag contained in the row's flag).
QList<StatisticsRow> rowsOfFilter(const QList<StatisticsRow> &rows, const QString &flag);

struct StatisticsTotals
{
    int count = 0;
    Decimal quantity, amount, costAmount, profit;
    // The oldest and newest ledger row summed (0 when none): the span the
    // pages of the same query read within.
    qint64 firstId = 0, lastId = 0;
};
StatisticsTotals statisticsTotals(const QList<StatisticsRow> &rows);
// The same totals summed by the database, exactly (as integers of
// ten-thousandths, each row's cost amount rounded as the row rounds it).
StatisticsTotals statisticsTotals(Context &ctx, StatisticsView view, const StatisticsFilter &filter,
                                  const QString &flag = QString());

// Up to `limit` rows older than the row `beforeId` (the newest when 0),
// newest first: the next page after the last row of the previous one.
// `totals` are the database's totals of the same filter and flag.
QList<StatisticsRow> statisticsPage(Context &ctx, StatisticsView view, const StatisticsFilter &filter,
                                    const QString &flag, const StatisticsTotals &totals, qint64 beforeId, int limit);

// A partner of the picker.
struct StatisticsPartner
{
    QString code;      // supplier/customer code, or "d" + de_sn
    QString name;
    QString contact;
    QString tele;
    QString address;
    QString initials;
};

// The partners that are not forbidden and (where the view has them) every
// department, ordered by code.
QList<StatisticsPartner> statisticsPartners(Context &ctx, StatisticsView view);
// The picker's filter: name, initials or code contains the trimmed text.
QList<StatisticsPartner> filterPartners(const QList<StatisticsPartner> &partners, const QString &text);

// A bar or point of the charts: the rows grouped by month ("yyyy-MM"), by
// partner or by goods, with the sums of their quantity, amount and profit.
enum class StatisticsGrouping { Month, Partner, Goods };
struct StatisticsGroup
{
    QString label;
    Decimal quantity, amount, profit;
};
// Months in date order; partners and goods by amount, largest first.
QList<StatisticsGroup> groupStatistics(const QList<StatisticsRow> &rows, StatisticsGrouping grouping);
// The same groups summed by the database.
QList<StatisticsGroup> groupStatistics(Context &ctx, StatisticsView view, const StatisticsFilter &filter,
                                       const QString &flag, StatisticsGrouping grouping);
