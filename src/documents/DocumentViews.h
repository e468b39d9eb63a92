#pragma once

// The lists a document window shows, for every kind from its DocumentKind:
// the pending list and a pending document's lines, and the query tab's views
// of posted documents ("单据表" one row per document, "明细表" one row per
// stock-ledger line or, for counts, per counted line, "汇总表" one row per
// goods, or per department and goods for the department kinds; counts have
// no summary) with their detail grids. The windows' grids, their printed
// lists, their exports and the command line's `report` all read these rows.
//
// In the query views, amounts and quantities of purchase and sales returns
// are shown as the clerk entered them: header amounts stored negative and
// ledger quantities taken out of stock come back positive; a sales return's
// pending list shows its amounts as stored. The department windows' lists are
// signed where the clerk reads a direction from them: a department return's
// and a rework return's document cost, quantity and ledger rows keep their
// minus sign, and a rework return counts against its department in the
// production summary. Sums are exact (added as Decimal,
// not in SQL).
//
// Fields every window may rely on: "djh" (the document number) in every view
// and detail whose rows belong to a document, "partner_name" in "单据表" and,
// per department, in the department summaries (with the code "partner_sn"),
// "g_sn" and "g_name" in every summary.

#include "core/Decimal.h"
#include "core/ViewColumns.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

struct Context;
struct DocumentKind;

enum class DocumentView { Documents, Lines, ByGoods }; // 单据表, 明细表, 汇总表


struct ViewTable
{
    QString title; // the printed list's title and the exported sheet's name
    QList<ViewColumn> columns;
    QList<QVariantList> rows; // texts as QString, money and quantities as Decimal

    int column(const QString &field) const;
    QVariant value(int row, const QString &field) const;
    QString text(int row, const QString &field) const { return value(row, field).toString(); }
    // The exact sum of a number column over all rows.
    Decimal sum(const QString &field) const;
    // Only the shown columns, for the printed lists and exports.
    QStringList shownCaptions() const;
    QList<QVariantList> shownRows() const;
};

struct ViewFilter
{
    QString from;    // "yyyy-MM-dd"; empty: no lower bound
    QString to;      // "yyyy-MM-dd"; the whole day is included; empty: no upper bound
    QString partner; // contained in the partner's code, name or initials; empty: any
    QString keyword; // what keywordCaption names for the view (pending list: number or note)
    // The query views: contained in the partner's texts (as `partner`) or in
    // the document number, one condition, so that a document matching both
    // counts once. The sales returns look in the number and the customer's
    // name and initials, as their keyword does.
    QString partnerOrNumber;
};

namespace DocumentViews {

// The query tab's views; need the right that opens the kind's window.
ViewTable view(Context &ctx, const DocumentKind &kind, DocumentView which, const ViewFilter &filter);
// "单据的详细信息": the stock-ledger rows of a posted document.
ViewTable documentDetail(Context &ctx, const DocumentKind &kind, const QString &number);
// The summary's detail: the ledger rows of one goods in the range for the
// kind's flag (a receipt window also lists the goods' purchase returns).
ViewTable goodsDetail(Context &ctx, const DocumentKind &kind, const QString &goods, const ViewFilter &filter);

// The views the kind's query tab offers, in the order of its view choice:
// "单据表", "明细表" and, except for stock counts, "汇总表".
QList<DocumentView> viewsOf(const DocumentKind &kind);
// The caption of the query tab's keyword field in a view: what the keyword
// is matched against there ("单据编号信息：", "商品名称编号：" …); empty when
// the kind's query tab has no keyword field.
QString keywordCaption(const DocumentKind &kind, DocumentView which);
// Whether the kind's query tab has one field for the partner or the number
// (the returns) in place of a keyword: its text is the filter's
// partnerOrNumber.
bool keyIsPartnerOrNumber(const DocumentKind &kind);
// The detail below the summary for its row `row`: the ledger rows of that
// goods (goodsDetail), or, where the summary is split by department, the
// lines of that goods in that department's documents. The title is the
// detail label: the goods name, or department + "--" + goods name.
ViewTable summaryDetail(Context &ctx, const DocumentKind &kind, const ViewTable &summary, int row,
                        const ViewFilter &filter);

// The pending tab: pending documents matching the partner text and the
// keyword (number or note); needs the pending right.
ViewTable pendingList(Context &ctx, const DocumentKind &kind, const ViewFilter &filter);
// The lines of a saved document with their goods, in line order (field "id"
// is the line id, hidden).
ViewTable documentLines(Context &ctx, const DocumentKind &kind, const QString &number);

// The partners a document of the kind may name, by id: suppliers and
// customers that are not disabled (code, name, initials, contact, telephone,
// address, type), or the departments (code, name).
ViewTable partnerChoices(Context &ctx, const DocumentKind &kind);

// What the line dialog shows of a goods.
struct GoodsInfo
{
    bool exists = false;
    QString code, name, spec, unit, color, note, maker;
    Decimal stock, lastPurchasePrice;
};
GoodsInfo goodsInfo(Context &ctx, const QString &goods);
// The ten most recent purchase-receipt lines of the goods, any status, newest
// first: date, number, price, quantity, amount.
ViewTable purchaseHistory(Context &ctx, const QString &goods);

// The ten most recent lines of the goods in saved sales documents, any
// status, newest first: date, number, price, quantity, amount.
ViewTable salesHistory(Context &ctx, const QString &goods);

// The command line's name of a view ("purchase-docs", "production-by-goods"
// …); empty for a view the kind does not have (a count has no summary).
QString viewName(const DocumentKind &kind, DocumentView which);
// The partner caption of the kind's lists: "供货商", "生产部门" …
QString partnerCaption(const DocumentKind &kind);
// The printed title of the kind's pending list.
QString pendingTitle(const DocumentKind &kind);

struct NamedView
{
    QString name;
    QString title;
    const DocumentKind *kind = nullptr;
    DocumentView view = DocumentView::Documents;
};
// Every named view, kind by kind in menu order.
QList<NamedView> namedViews();

} // namespace DocumentViews
