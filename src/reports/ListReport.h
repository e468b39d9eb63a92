#pragma once

#include "reports/Report.h"
#include "reports/ReportData.h"

#include <QList>
#include <QStringList>
#include <QVariantList>

// A report, its data set and its variables, ready for preview or PDF.
struct PrintJob
{
    Report report;
    ReportData data;
    ReportVariables variables;
};

// A grid-like list print (pending lists, query views, goods list, partner
// lists, statements): a title, lines under it, one framed row per list row,
// optional totals, lines after them and page numbers.
struct ListColumn
{
    QString caption;
    double width = 25;                 // mm; scaled so the columns fill the page
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
    bool summed = false;               // summed in the totals row
    int decimals = -1;                 // fixed decimals for values and sum; -1: as given
};

struct ListReport
{
    QString title;
    QStringList headerLines;           // e.g. "打印时间：2024-05-01 10:00:00"
    QList<ListColumn> columns;
    QList<QVariantList> rows;          // one value per column
    QString totalsCaption;             // e.g. "合计"; empty: no totals row
    QStringList footerLines;           // after the totals, e.g. "应付合计金额：…"
    bool showCount = false;            // "记录数：" and the number of rows
    bool pageNumbers = true;
};

// A4 portrait, or landscape when the columns are wider than 190 mm.
PrintJob buildListReport(const ListReport &list);

// Price tags, two 95 mm columns on A4. The data set holds the goods with the
// columns g_name, g_sn, gg_name, dw_name, g_sj and company (the company's
// short name); the price prints with `moneyDecimals` decimals.
Report priceTagReport(int moneyDecimals = 2);
