#pragma once

// The pieces the document views are built from, shared by the files that
// build the views of each family (DocumentViews.cpp: the kind-table views
// and the shared builders; DocumentViewsSales.cpp, DocumentViewsDepartments.cpp,
// DocumentViewsCounts.cpp; DocumentViewLists.cpp: the public entry points).

#include "DocumentKind.h"
#include "DocumentViews.h"
#include "core/Database.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

class QSqlQuery;

namespace DocumentViewParts {

// What differs between the kinds' lists beyond the kind table: the command
// line's base name, the printed titles and the partner's caption. A kind
// without an entry gets titles made from its caption and no command-line name.
// The shape of a kind's views where it is more than the kind table says.
enum class ViewFamily {
    Plain,      // purchases: one layout driven by the kind table
    Sale,       // receivable before discount, profit columns, per-goods id order
    SaleReturn, // one key for customer and number, lines of the return
    Department, // requisitions: per goods and department, key on goods
    Production, // summary per goods and department, signed by the line flag
    Count,      // counted, book and difference quantities; no summary
};

struct KindViewTexts
{
    DocFamily book;
    bool isReturn;
    const char *cliBase;
    const char16_t *docsTitle;
    const char16_t *linesTitle;
    const char16_t *goodsTitle;
    const char16_t *pendingTitle;
    const char16_t *partnerCaption;
    ViewFamily family;
    // The printed document list's type column: its caption and the one text
    // it shows for every document of the kind; none for the other kinds.
    const char16_t *typeCaption = nullptr;
    const char16_t *typeText = nullptr;
};

const KindViewTexts *textsOf(const DocumentKind &kind);
ViewFamily familyOf(const DocumentKind &kind);
QString partnerInitialsColumn(const DocumentKind &kind);
void requireWindow(Context &ctx, const DocumentKind &k);
// Header amounts as entered: returns store theirs negative.
Decimal shownAmount(const DocumentKind &k, const QVariant &stored);
ViewColumn text(const QString &field, const QString &caption, bool shown = true);
// The document list's type column ("dtype"), hidden in the grid; printed.
void addTypeColumn(const DocumentKind &k, QList<ViewColumn> &columns);
// The type column's value, the same on every row; empty without the column.
QHash<QString, QVariant> typeValue(const DocumentKind &k);
ViewColumn money(const QString &field, const QString &caption);
ViewColumn price(const QString &field, const QString &caption);
ViewColumn qty(const QString &field, const QString &caption);
ViewColumn date(const QString &field, const QString &caption, bool shown = true);

// The partner's code, name and (where the kind keeps them) initials; none
// for a kind without partners.
QStringList partnerExprs(const DocumentKind &k, const QString &codeExpr, const QString &nameExpr,
                         const QString &initialsExpr);
// The partner join and condition over a header aliased h.
struct PartnerMatch
{
    QString join;
    QString nameColumn = QStringLiteral("''");
    QStringList exprs; // what a partner text is looked for in
};
PartnerMatch partnerJoin(const DocumentKind &k);
// Rows where any of `exprs` contains the trimmed text; no condition for an
// empty text.
void addContains(const QStringList &exprs, const QString &text, QStringList &where, SqlParams &params);
QStringList namesOnly(const QStringList &exprs);
void addPartnerOrNumber(const QStringList &exprs, const QString &numberExpr, const ViewFilter &f, QStringList &where,
                        SqlParams &params);
void addReturnKey(const QStringList &exprs, const ViewFilter &f, QStringList &where, SqlParams &params);
void addRange(const QString &column, const ViewFilter &f, QStringList &where, SqlParams &params);
void addPostedHeaderFilter(const DocumentKind &k, const PartnerMatch &pm, const ViewFilter &f, QStringList &where,
                           SqlParams &params);
QString kindTitle(const DocumentKind &k, DocumentView v);
QString amountCaption(const DocumentKind &k);
// One line of the ledger as the views show it.
QVariantList ledgerValues(const DocumentKind &k, const QSqlQuery &q, bool absolute);
QList<ViewColumn> ledgerColumns(const DocumentKind &k);
extern const QString kLedgerSelect;
// The ledger columns under the names the views use.
extern const QString kLedgerFields;

// The views every kind has, from the kind table.
ViewTable documentsView(Context &ctx, const DocumentKind &k, const ViewFilter &f);
ViewTable linesView(Context &ctx, const DocumentKind &k, const ViewFilter &f);
ViewTable byGoodsView(Context &ctx, const DocumentKind &k, const ViewFilter &f);

// A row in the order of `cols`: each field from the query's column of the same
// name (numbers read exactly), unless `computed` gives it.
QVariantList rowFrom(const QList<ViewColumn> &cols, const QSqlQuery &q, const QHash<QString, QVariant> &computed = {});
// One summary row per key, the fields `sums` added exactly.
void summarise(ViewTable &t, QSqlQuery &q, const QStringList &keys, const QStringList &sums,
               const std::function<Decimal(const QSqlQuery &, const QString &)> &valueOf = {});
QString whereOf(const QStringList &where);
Decimal dec(const QSqlQuery &q, const QString &field);
// A row's quantity and amount, negated where the row counts against the view.
QHash<QString, QVariant> signedLine(const QSqlQuery &q, bool minus);
// A count row's counted less its book quantity.
QVariant countDifference(const QSqlQuery &q);

// Sales and sales returns (DocumentViewsSales.cpp).
ViewTable saleDocuments(Context &ctx, const DocumentKind &k, const ViewFilter &f);
ViewTable saleLines(Context &ctx, const DocumentKind &k, const ViewFilter &f);
ViewTable saleByGoods(Context &ctx, const DocumentKind &k, const ViewFilter &f);
ViewTable saleGoodsDetail(Context &ctx, const DocumentKind &k, const QString &goods, const ViewFilter &f);
ViewTable saleDocumentDetail(Context &ctx, const QString &number);
ViewTable returnDocuments(Context &ctx, const DocumentKind &k, const ViewFilter &f);
ViewTable returnLedger(Context &ctx, const DocumentKind &k, const ViewFilter &f);
ViewTable lineRows(Context &ctx, const DocumentKind &k, const QString &number, const QList<ViewColumn> &cols,
                   bool newestFirst);

// Requisitions and production (DocumentViewsDepartments.cpp).
QString dateCaption(const DocumentKind &k);
QHash<QString, Decimal> lineQuantities(Context &ctx, const DocumentKind &k, const QString &from,
                                       const SqlParams &params);
ViewTable requisitionDocuments(Context &ctx, const DocumentKind &k, const ViewFilter &f);
ViewTable productionDocuments(Context &ctx, const DocumentKind &k, const ViewFilter &f);
ViewTable requisitionPending(Context &ctx, const DocumentKind &k, const ViewFilter &f);
ViewTable departmentByGoods(Context &ctx, const DocumentKind &k, const ViewFilter &f);
ViewTable departmentGoodsLines(Context &ctx, const DocumentKind &k, const QString &dept, const QString &goods,
                               const ViewFilter &f);
ViewTable requisitionLedger(Context &ctx, const DocumentKind &k, const ViewFilter &f);
QList<ViewColumn> requisitionLineColumns(const DocumentKind &k);

// Stock counts (DocumentViewsCounts.cpp).
ViewTable countDocuments(Context &ctx, const DocumentKind &k, const ViewFilter &f);
ViewTable countLines(Context &ctx, const DocumentKind &k, const ViewFilter &f);
QList<ViewColumn> countLineColumns();
ViewTable countPending(Context &ctx, const DocumentKind &k, const ViewFilter &f);

} // namespace DocumentViewParts
