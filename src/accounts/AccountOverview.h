#pragma once

#include "core/Decimal.h"
#include "core/ViewColumns.h"

#include <QList>
#include <QString>

struct Context;

// The read-only account overviews: what the business owes its suppliers
// (payables) and what its customers owe it (receivables), per partner.
enum class OverviewSide { Payables, Receivables };

struct OverviewFilter
{
    QString from;        // "yyyy-MM-dd"
    QString to;          // through the end of that day
    QString partnerCode; // empty: every partner
};

// One line of the detail view: an opening line (isOpening) or a ledger row.
struct OverviewDetailRow
{
    bool isOpening = false;
    qint64 id = 0;
    QString partnerCode;
    QString partnerName;
    QString number;   // gl_djh
    QString date;     // k_rq (the from-date on an opening line)
    QString payMark;  // k_fkfs ("期初应付"/"期初应收" on an opening line)
    QString kindText; // k_djtxt
    Decimal opening;  // k_qcje
    Decimal owed;     // k_yfje
    Decimal paid;     // k_sfje
    Decimal balance;  // k_ljje
    QString note;
};

// One partner of the summary view: its detail in four figures.
struct OverviewSummaryRow
{
    QString partnerCode;
    QString partnerName;
    Decimal opening; // the opening line's balance plus the period's k_qcje
    Decimal owed;    // sum of k_yfje
    Decimal paid;    // sum of k_sfje
    Decimal closing; // the balance the partner's detail ends at
};

struct OverviewDetail
{
    QList<OverviewDetailRow> rows;
    Decimal totalOwed;
    Decimal totalPaid;
};

struct OverviewSummary
{
    QList<OverviewSummaryRow> rows;
    Decimal totalOpening;
    Decimal totalOwed;
    Decimal totalPaid;
    Decimal totalClosing;
};

namespace AccountOverview {

// The window's gate (wlzk 6 payables, 3 receivables); throws Refusal.
void requireRight(Context &ctx, OverviewSide side);

// Per partner an opening line (its balance after its last row dated before
// the from-date, in ledger order: date, then id; none without such a row)
// and the period's rows, by partner code, date and id. Receivables leave
// disabled customers out.
OverviewDetail detail(Context &ctx, OverviewSide side, const OverviewFilter &filter);
// Per partner of the detail: opening, the period's amounts and the closing
// balance, by partner code.
OverviewSummary summary(Context &ctx, OverviewSide side, const OverviewFilter &filter);

// The columns of the two views as the windows and exports show them.
QList<ViewColumn> detailColumns(OverviewSide side);
QList<ViewColumn> summaryColumns(OverviewSide side);
// Their captions.
QStringList detailHeadings(OverviewSide side);
QStringList summaryHeadings(OverviewSide side);
// Report titles ("应付款明细表", "应付款汇总表", ...).
QString detailTitle(OverviewSide side);
QString summaryTitle(OverviewSide side);

// The overviews as named lists of the command line: "payables",
// "receivables" (summaries), "payables-detail", "receivables-detail".
struct OverviewList
{
    QString name;
    OverviewSide side;
    bool detail;
    QString title() const { return detail ? detailTitle(side) : summaryTitle(side); }
};
const QList<OverviewList> &overviewLists();

// The view's rows as the grid shows them, amounts as exact texts.
QStringList headings(const OverviewList &list);
QList<ViewColumn> columns(const OverviewList &list);
QList<QStringList> textRows(Context &ctx, const OverviewList &list, const OverviewFilter &filter);

} // namespace AccountOverview
