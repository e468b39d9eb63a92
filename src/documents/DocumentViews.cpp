/*
 * Turns a document kind and a filter into SQL conditions, columns and rows, and builds the three
 * views that need nothing beyond the kind table. A builder takes the partner join, lets the add
 * functions append conditions to where and their values to params, then joins the conditions with
 * "and" and runs one query. Placeholders are positional, so the two lists must grow together and
 * in the same order. The statements rely on fixed aliases: h for the header, l for lines, p for
 * the partner, g for goods and gl for the ledger. Amounts stay Decimal until they are put into a
 * cell, which keeps sums and differences exact.
 */
#include "DocumentViews.h"
#include "DocumentViewParts.h"

#include "core/Context.h"
#include "core/Database.h"
#include "core/DateRange.h"
#include "core/Errors.h"
#include "core/SqlDialect.h"
#include "documents/DocumentKind.h"
#include "users/Rights.h"

#include <QHash>
#include <QMap>
#include <QSqlQuery>

#include <functional>

using namespace Qt::StringLiterals;

namespace DocumentViewParts {

// Found by the pair of book and return flag, so each pair may stand here once; a second entry
// would never be reached. The production, department and count entries leave out the two type
// texts, which stay null and switch the type column off. The count has no summary title, and
// kindTitle tests for that.
constexpr KindViewTexts kTexts[] = {
    {DocFamily::Purchase, false, "purchase", u"供货商采购业务单据表", u"商品采购进货明细表", u"商品采购进货汇总表", u"采购审核单据清单",
     u"供货商", ViewFamily::Plain, u"类型", u"采购入库"},
    {DocFamily::Purchase, true, "purchase-return", u"采购退货单据表", u"商品采购退货明细表", u"商品采购退货汇总表",
     u"采购退货审核单据清单", u"供货商", ViewFamily::Plain, u"内容摘要", u"采购退货"},
    // The sales list's title starts with the customer text ("所有客户" without one).
    {DocFamily::Sale, false, "sales", u"销售单据", u"商品销售明细表", u"商品销售总表", u"销售审核单据清单", u"客户",
     ViewFamily::Sale, u"类型", u"商品销售付款"},
    {DocFamily::Sale, true, "sales-return", u"销售退货单据表", u"商品销售退货明细表", u"商品销售退货汇总表", u"顾客退货审核单据清单",
     u"客户", ViewFamily::SaleReturn, u"内容摘要", u"顾客退货"},
    {DocFamily::Production, false, "production", u"生产入库单据表", u"生产入库商品明细表", u"生产入库商品汇总表",
     u"生产入库待审核单据清单", u"生产部门", ViewFamily::Production},
    {DocFamily::Production, true, "production-return", u"次品返工单据表", u"返工商品明细表", u"返工商品汇总表",
     u"次品返工待审核单据清单", u"返工部门", ViewFamily::Production},
    // Both department windows print their pending list under the requisitions' title.
    {DocFamily::Department, false, "requisition", u"部门领用单据表", u"部门领用商品明细表", u"部门领用商品汇总表", u"部门领用待审核单据清单",
     u"领用部门", ViewFamily::Department},
    {DocFamily::Department, true, "requisition-return", u"部门退回单据表", u"部门退回商品明细表", u"部门退回商品汇总表",
     u"部门领用待审核单据清单", u"退回部门", ViewFamily::Department},
    {DocFamily::Count, false, "count", u"库存盘点单据表", u"库存盘点明细表", nullptr, u"待审核库存盘点单", u"", ViewFamily::Count},
};

// The pointer leads into the constant table, so it stays valid and must not be freed. Null is an
// ordinary answer for a kind without an entry, and callers then make their texts from the kind's
// caption.
const KindViewTexts *textsOf(const DocumentKind &kind)
{
    for (const KindViewTexts &t : kTexts)
        if (t.book == kind.family && t.isReturn == kind.isReturn)
            return &t;
    return nullptr;
}

ViewFamily familyOf(const DocumentKind &kind)
{
    if (const KindViewTexts *t = textsOf(kind))
        return t->family;
    // A kind without texts is still recognised as a count by its totals, so it gets the count
    // layout and not the ledger one.
    return kind.countTotals ? ViewFamily::Count : ViewFamily::Plain;
}

// Empty for departments and for kinds without partners. Callers take that as a sign to leave the
// initials out of the search, and linesView then leaves out the partner join too.
QString partnerInitialsColumn(const DocumentKind &kind)
{
    switch (kind.partner) {
    case DocPartner::Supplier: return u"ghs_jm"_s;
    case DocPartner::Customer: return u"kh_jm"_s;
    default: return QString();
    }
}

void requireWindow(Context &ctx, const DocumentKind &k)
{
    // Names both the entry and the pending right, as the views belong to the window that either
    // kind of user works in; pendingList asks for the pending right alone.
    requireRight(ctx, k.rightColumn, {k.entryRight, k.pendingRight}, k.rightText);
}

// Header amounts as entered: returns store theirs negative.
Decimal shownAmount(const DocumentKind &k, const QVariant &stored)
{
    const Decimal d = Decimal::fromVariant(stored);
    // A change of sign, not an absolute value: with a negative amount sign a stored -120 reads as
    // 120, but a stored 120 would read as -120.
    return k.amountSign < 0 ? -d : d;
}

ViewColumn text(const QString &field, const QString &caption, bool shown)
{
    // The type matters beyond display: rowFrom copies Text columns as strings and reads the other
    // types as decimals.
    return {field, caption, ViewValue::Text, shown};
}

// The document list's type column ("dtype"), hidden in the grid; printed.
void addTypeColumn(const DocumentKind &k, QList<ViewColumn> &columns)
{
    // The column goes at the end of whatever the caller has laid down so far, so the caller has to
    // put the value from typeValue at the same place in each row.
    if (const KindViewTexts *t = textsOf(k); t && t->typeCaption)
        columns << text(u"dtype"_s, QString::fromUtf16(t->typeCaption), false);
}

// The type column's value, the same on every row; empty without the column.
QHash<QString, QVariant> typeValue(const DocumentKind &k)
{
    // Tests the text where addTypeColumn tests the caption. The table sets both or neither, and
    // must go on doing so, or rows and columns would differ in length.
    if (const KindViewTexts *t = textsOf(k); t && t->typeText)
        return {{u"dtype"_s, QString::fromUtf16(t->typeText)}};
    return {};
}
ViewColumn money(const QString &field, const QString &caption)
{
    return {field, caption, ViewValue::Money, true};
}
ViewColumn qty(const QString &field, const QString &caption)
{
    return {field, caption, ViewValue::Quantity, true};
}
ViewColumn price(const QString &field, const QString &caption)
{
    return {field, caption, ViewValue::Price, true};
}
ViewColumn date(const QString &field, const QString &caption, bool shown)
{
    return {field, caption, ViewValue::Date, shown};
}

// The partner's code, name and (where the kind keeps them) initials; none
// for a kind without partners.
QStringList partnerExprs(const DocumentKind &k, const QString &codeExpr, const QString &nameExpr,
                         const QString &initialsExpr)
{
    // An empty list makes addContains add no condition, so a partner text is ignored for a kind
    // without partners instead of hiding all its rows.
    if (k.partner == DocPartner::None)
        return {};
    QStringList exprs{codeExpr, nameExpr};
    if (!initialsExpr.isEmpty())
        exprs << initialsExpr;
    return exprs;
}

// The defaults returned for a kind without a partner are usable as they are: no join, an empty
// text literal as the name column and nothing to search. Callers can paste them into their
// statement without a test.
PartnerMatch partnerJoin(const DocumentKind &k)
{
    PartnerMatch m;
    if (k.partner == DocPartner::None || k.partnerColumn.isEmpty())
        return m;
    // The leading space lets the join be set right behind the header's alias. A left join keeps a
    // document whose partner is no longer in the partner table; an inner join would drop it from
    // the list.
    m.join = u" left join %1 p on p.%2 = h.%3"_s.arg(k.partnerTable(), k.partnerCodeColumn(), k.partnerColumn);
    m.nameColumn = u"p."_s + k.partnerNameColumn();
    const QString initials = partnerInitialsColumn(k);
    // The code is taken from the header and the name from the partner table, so a document without
    // a matching partner can still be found by its code.
    m.exprs = partnerExprs(k, u"h."_s + k.partnerColumn, m.nameColumn,
                           initials.isEmpty() ? QString() : u"p."_s + initials);
    return m;
}

// Rows where any of `exprs` contains the trimmed text; no condition for an
// empty text.
void addContains(const QStringList &exprs, const QString &text, QStringList &where, SqlParams &params)
{
    const QString t = text.trimmed();
    // With nothing to search in there is no condition to write, so the text is dropped just as an
    // empty one is. Otherwise the values go into params in the same call that adds the condition.
    if (t.isEmpty() || exprs.isEmpty())
        return;
    where << SqlDialect::containsAny(exprs, t, params);
}

// The partner's texts a clerk types into a return's one field: its name and
// initials, never its code (the partner codes are the `*_sn` columns).
QStringList namesOnly(const QStringList &exprs)
{
    QStringList names;
    for (const QString &e : exprs)
        if (!e.endsWith(u"_sn"_s))
            names << e;
    return names;
}

// The filter's partner texts: `partner` in the partner's `exprs` (code, name,
// initials), `partnerOrNumber` in its name or initials or the document number
// `numberExpr`. Either is one condition, so a document that matches twice is
// found once.
void addPartnerOrNumber(const QStringList &exprs, const QString &numberExpr, const ViewFilter &f, QStringList &where,
                        SqlParams &params)
{
    addContains(exprs, f.partner, where, params);
    // The number is added after the names are picked, so a kind without partners is still searched
    // by number. When both texts are given, a document has to satisfy both conditions.
    addContains(namesOnly(exprs) << numberExpr, f.partnerOrNumber, where, params);
}

// A sales return's one key: the number or the customer's name or initials
// (`exprs`), whether it comes as the keyword or as the partner or number.
void addReturnKey(const QStringList &exprs, const ViewFilter &f, QStringList &where, SqlParams &params)
{
    // Two separate conditions, so if both fields are filled a row must match each of them; a
    // single filled field works the same whichever it is.
    addContains(exprs, f.keyword, where, params);
    addContains(exprs, f.partnerOrNumber, where, params);
}

// Either end may be empty and leaves the range open on that side. Each value is appended right
// after its condition, which keeps the placeholders in order.
void addRange(const QString &column, const ViewFilter &f, QStringList &where, SqlParams &params)
{
    if (!f.from.isEmpty()) {
        where << column + u" >= ?"_s;
        params << f.from;
    }
    if (!f.to.isEmpty()) {
        where << column + u" <= ?"_s;
        // The end is a day while the column may hold a time as well; compared with the bare day,
        // documents made during that last day could fall out of the range.
        params << DateRange::endOfDay(f.to);
    }
}

// The posted documents of the kind over its header aliased h, joined to the
// partner by `pm`: the range, the partner texts and the number's keyword.
void addPostedHeaderFilter(const DocumentKind &k, const PartnerMatch &pm, const ViewFilter &f, QStringList &where,
                           SqlParams &params)
{
    where << u"h.%1 = 1"_s.arg(k.statusColumn) << u"substr(h.gl_djh, 1, 2) = ?"_s;
    // The status condition has no placeholder, so the kind's code is the first value this function
    // binds. The calls below each append their own conditions and values in step.
    params << k.code;
    addRange(u"h."_s + k.dateColumn, f, where, params);
    addPartnerOrNumber(pm.exprs, u"h.gl_djh"_s, f, where, params);
    // The keyword is matched against the document number alone, unlike in pendingList, where it is
    // looked for in the note too.
    addContains({u"h.gl_djh"_s}, f.keyword, where, params);
}

QString kindTitle(const DocumentKind &k, DocumentView v)
{
    if (const KindViewTexts *t = textsOf(k)) {
        switch (v) {
        case DocumentView::Documents: return QString::fromUtf16(t->docsTitle);
        case DocumentView::Lines: return QString::fromUtf16(t->linesTitle);
        // The count's summary title is null in the table, and the result is then an empty title
        // instead of one made from the caption.
        case DocumentView::ByGoods: return t->goodsTitle ? QString::fromUtf16(t->goodsTitle) : QString();
        }
    }
    // Kinds without an entry build the title from their caption, so a new kind has usable headings
    // before it gets texts of its own.
    switch (v) {
    case DocumentView::Documents: return k.caption + u"单据表"_s;
    case DocumentView::Lines: return k.caption + u"明细表"_s;
    case DocumentView::ByGoods: return k.caption + u"汇总表"_s;
    }
    return k.caption;
}

QString amountCaption(const DocumentKind &k)
{
    // Tested before the account, so a production kind reads as a cost whether or not it keeps an
    // account.
    if (k.family == DocFamily::Production)
        return u"生产成本"_s;
    if (k.hasAccount())
        return u"应付金额"_s;
    return u"总金额"_s;
}

// One line of the ledger as the views show it.
QVariantList ledgerValues(const DocumentKind &k, const QSqlQuery &q, bool absolute)
{
    // Quantity and amount are the two values whose sign is adjusted; the price is passed on as
    // stored.
    Decimal sl = Decimal::fromVariant(q.value(u"gl_sl"_s));
    Decimal zje = Decimal::fromVariant(q.value(u"gl_zje"_s));
    // Absolute wins over the ledger sign. With a sign of -1 and a stored quantity of 5, the
    // absolute form gives 5 and the signed one -5; a stored -5 gives 5 either way.
    if (absolute) {
        sl = sl.abs();
        zje = zje.abs();
    } else if (k.ledgerSign < 0) {
        sl = -sl;
        zje = -zje;
    }
    // Thirteen cells in the order of ledgerColumns. Nothing checks the match, so both lists must
    // be changed together.
    return {q.value(u"gl_kdrq"_s).toString(),  q.value(u"gl_djh"_s).toString(), q.value(u"g_sn"_s).toString(),
            q.value(u"g_name"_s).toString(),   Decimal::fromVariant(q.value(u"gl_dj"_s)).variant(),
            sl.variant(),                    zje.variant(),
            q.value(u"dw_name"_s).toString(),  q.value(u"gg_name"_s).toString(),
            q.value(u"color_name"_s).toString(), q.value(u"ghs_name"_s).toString(),
            q.value(u"gl_checker"_s).toString(), q.value(u"gl_chkrq"_s).toString()};
}

// Pairs with ledgerValues, cell for cell. The partner's caption comes from the kind, so the same
// ledger column is headed by supplier, customer or department.
QList<ViewColumn> ledgerColumns(const DocumentKind &k)
{
    return {text(u"rq"_s, u"开单日期"_s),   text(u"djh"_s, u"单据号"_s),      text(u"g_sn"_s, u"商品编号"_s),
            text(u"g_name"_s, u"商品名称"_s), price(u"dj"_s, u"单价"_s),         qty(u"sl"_s, u"数量"_s),
            money(u"zje"_s, u"总金额"_s),     text(u"dw_name"_s, u"单位"_s),    text(u"gg_name"_s, u"规格型号"_s),
            text(u"color_name"_s, u"颜色"_s), text(u"partner"_s, DocumentViews::partnerCaption(k) + u"名称"_s),
            text(u"checker"_s, u"审核人"_s),  text(u"chkrq"_s, u"审核日期"_s)};
}

// A const at namespace scope is private to its source file unless it is declared extern; the other
// view files need this one.
extern const QString kLedgerSelect;
// Ends after the table's alias, so callers append their join or condition with a leading space.
// ledgerValues reads these columns by name, which means a column left out here would give empty
// cells there.
const QString kLedgerSelect = u"select gl.gl_kdrq, gl.gl_djh, gl.g_sn, gl.g_name, gl.gl_dj, gl.gl_sl, gl.gl_zje, "
                              "gl.dw_name, gl.gg_name, gl.color_name, gl.ghs_name, gl.gl_checker, gl.gl_chkrq "
                              "from jxc_goodslist gl"_s;

// The posted documents of a kind, one row per header. Which money columns appear depends on the
// kind, so columns and cells are put together step by step under the same conditions.
ViewTable documentsView(Context &ctx, const DocumentKind &k, const ViewFilter &f)
{
    ViewTable t;
    t.title = kindTitle(k, DocumentView::Documents);
    const PartnerMatch pm = partnerJoin(k);
    QStringList where;
    SqlParams params;
    addPostedHeaderFilter(k, pm, f, where, params);
    // A constant 0 stands in for a column the kind lacks, which keeps the names in the select list
    // the same for all kinds.
    auto col = [](const QString &c) { return c.isEmpty() ? u"0"_s : u"h."_s + c; };
    // The first arg call fills %1 to %9, with %1 used twice, and the second fills %10 to %12.
    // Newest dates come first, and the number settles the order within one date.
    const QString sql =
        u"select h.gl_djh, h.%1 as rq, %2 as partner_sn, %3 as partner_name, %4 as yfje, %5 as sfje, %6 as yhje, "
        "h.a_name, h.%7 as note, h.%8 as checker, h.%9 as chkrq from %10 h%11 where %12 "
        "order by h.%1 desc, h.gl_djh desc"_s.arg(k.dateColumn,
                                                  k.partnerColumn.isEmpty() ? u"''"_s : u"h."_s + k.partnerColumn,
                                                  pm.nameColumn, col(k.payableColumn), col(k.paidColumn),
                                                  col(k.discountColumn), k.noteColumn, k.checkerColumn,
                                                  k.checkDateColumn)
            .arg(k.headerTable, pm.join, where.join(u" and "_s));

    // Also tested in the row loop. The order there has to stay the same: account columns, then
    // discount, then the texts and the type.
    const bool paid = k.hasAccount();
    t.columns << text(u"partner_sn"_s, u"编号"_s, false)
              << text(u"partner_name"_s, DocumentViews::partnerCaption(k) + u"名称"_s) << text(u"rq"_s, u"日期"_s)
              << text(u"djh"_s, u"单据号"_s) << money(u"yfje"_s, amountCaption(k));
    if (paid)
        t.columns << money(u"sfje"_s, u"实付金额"_s) << money(u"wfje"_s, u"欠款金额"_s);
    if (!k.discountColumn.isEmpty())
        t.columns << money(u"yhje"_s, u"优惠金额"_s);
    t.columns << text(u"a_name"_s, u"操作员"_s) << text(u"note"_s, u"备注"_s) << text(u"checker"_s, u"审核人"_s)
              << text(u"chkrq"_s, u"审核日期"_s);
    addTypeColumn(k, t.columns);
    const QHash<QString, QVariant> type = typeValue(k);

    QSqlQuery q = ctx.db.openSelect(sql, params);
    while (q.next()) {
        // Payable and paid get the same change of sign, so the amount owed below keeps its
        // meaning: 200 payable and 50 paid leave 150.
        const Decimal yf = shownAmount(k, q.value(u"yfje"_s));
        const Decimal sf = shownAmount(k, q.value(u"sfje"_s));
        QVariantList r{q.value(u"partner_sn"_s).toString(), q.value(u"partner_name"_s).toString(),
                       q.value(u"rq"_s).toString(), q.value(u"gl_djh"_s).toString(), yf.variant()};
        if (paid)
            r << sf.variant() << (yf - sf).variant();
        // The discount is shown as stored, without the change of sign that the two amounts above
        // get.
        if (!k.discountColumn.isEmpty())
            r << Decimal::fromVariant(q.value(u"yhje"_s)).variant();
        r << q.value(u"a_name"_s).toString() << q.value(u"note"_s).toString() << q.value(u"checker"_s).toString()
          << q.value(u"chkrq"_s).toString();
        // Last, because addTypeColumn appended its column last.
        if (!type.isEmpty())
            r << type.value(u"dtype"_s);
        t.rows << r;
    }
    return t;
}

// The posted lines of a kind from the ledger, found by the kind's flag. The ledger already carries
// the partner's code and name, so the partner table is joined for the initials alone.
ViewTable linesView(Context &ctx, const DocumentKind &k, const ViewFilter &f)
{
    ViewTable t;
    t.title = kindTitle(k, DocumentView::Lines);
    t.columns = ledgerColumns(k);
    // The second condition leaves out ledger rows that belong to no document.
    QStringList where{u"gl.gl_flag = ?"_s, u"gl.gl_djh <> ''"_s};
    SqlParams params{k.ledgerFlag};
    addRange(u"gl.gl_kdrq"_s, f, where, params);
    QString join;
    QString initials;
    // Suppliers and customers have initials to search; for departments the join would bring
    // nothing, and partnerExprs leaves the empty expression out.
    if (!partnerInitialsColumn(k).isEmpty()) {
        join = u" left join %1 p on p.%2 = gl.ghs_sn"_s.arg(k.partnerTable(), k.partnerCodeColumn());
        initials = u"p."_s + partnerInitialsColumn(k);
    }
    addContains(partnerExprs(k, u"gl.ghs_sn"_s, u"gl.ghs_name"_s, initials), f.partner, where, params);
    // The ledger rows carry the partner's name; the one field of a return
    // finds them by that name or the number.
    addContains({u"gl.ghs_name"_s, u"gl.gl_djh"_s}, f.partnerOrNumber, where, params);
    addContains({u"gl.gl_djh"_s}, f.keyword, where, params);
    QSqlQuery q = ctx.db.openSelect(kLedgerSelect + join + u" where "_s + where.join(u" and "_s) + u" order by gl.id"_s,
                                    params);
    // Signed by the kind's ledger sign and not made absolute, so rows that run against the rest
    // keep the opposite sign.
    while (q.next())
        t.rows << ledgerValues(k, q, false);
    return t;
}

// Quantity and amount per goods over the posted documents. The lines are joined to their headers
// because the status, date and partner conditions apply to the header.
ViewTable byGoodsView(Context &ctx, const DocumentKind &k, const ViewFilter &f)
{
    ViewTable t;
    t.title = kindTitle(k, DocumentView::ByGoods);
    t.columns = {text(u"g_sn"_s, u"商品编号"_s),     text(u"g_name"_s, u"商品名称"_s), text(u"dw_name"_s, u"单位"_s),
                 qty(u"sl"_s, u"数量"_s),            money(u"zje"_s, u"总金额"_s),     qty(u"g_kc"_s, u"库存数量"_s),
                 text(u"gg_name"_s, u"规格型号"_s),  text(u"color_name"_s, u"颜色"_s),
                 text(u"g_sccs"_s, u"生产厂商"_s),   text(u"g_bz"_s, u"备注"_s)};
    const PartnerMatch pm = partnerJoin(k);
    QStringList where;
    SqlParams params;
    addPostedHeaderFilter(k, pm, f, where, params);
    // The stock column comes from the goods table as it stands now and is not limited by the
    // filter. Ordering by goods code makes the order in which codes first appear the order of the
    // rows.
    const QString sql = u"select l.g_sn, l.%1 as sl, %2 as zje, g.g_name, g.dw_name, g.g_kc, g.gg_name, "
                        "g.color_name, g.g_sccs, g.g_bz from %3 l join %4 h on h.gl_djh = l.gl_djh%5 "
                        "left join jxc_goods g on g.g_sn = l.g_sn where %6 order by l.g_sn, l.id"_s
                            .arg(k.quantityColumn, k.amountColumn.isEmpty() ? u"0"_s : u"l."_s + k.amountColumn,
                                 k.lineTable, k.headerTable, pm.join, where.join(u" and "_s));
    // Summed here so that the sums are exact; one row per goods, by code.
    QMap<QString, int> rowOf;
    // Run parallel to t.rows: entry i holds the totals of row i, so a new row must add one entry
    // to each.
    QList<Decimal> sl, zje;
    QSqlQuery q = ctx.db.openSelect(sql, params);
    while (q.next()) {
        const QString code = q.value(u"g_sn"_s).toString();
        auto it = rowOf.find(code);
        if (it == rowOf.end()) {
            // The row's index is its position after the append that follows, so the size has to be
            // taken first.
            it = rowOf.insert(code, int(t.rows.size()));
            // The two zeros hold the places of quantity and amount, cells 3 and 4, until the
            // totals are known.
            t.rows << QVariantList{code,
                                   q.value(u"g_name"_s).toString(),
                                   q.value(u"dw_name"_s).toString(),
                                   0.0,
                                   0.0,
                                   Decimal::fromVariant(q.value(u"g_kc"_s)).variant(),
                                   q.value(u"gg_name"_s).toString(),
                                   q.value(u"color_name"_s).toString(),
                                   q.value(u"g_sccs"_s).toString(),
                                   q.value(u"g_bz"_s).toString()};
            sl << Decimal();
            zje << Decimal();
        }
        // Added for the first line of a goods as well as for later ones, since a new row starts
        // from an empty total: lines of 2 and 3 give 5.
        sl[*it] += Decimal::fromVariant(q.value(u"sl"_s));
        zje[*it] += Decimal::fromVariant(q.value(u"zje"_s));
    }
    // The fixed indexes 3 and 4 are the positions of sl and zje in t.columns and have to move
    // along with them.
    for (int i = 0; i < t.rows.size(); ++i) {
        t.rows[i][3] = sl[i].variant();
        t.rows[i][4] = zje[i].variant();
    }
    return t;
}

// ---- Views whose shape is more than the kind table --------------------------

// A row in the order of `cols`: each field from the query's column of the same
// name (numbers read exactly), unless `computed` gives it.
QVariantList rowFrom(const QList<ViewColumn> &cols, const QSqlQuery &q,
                     const QHash<QString, QVariant> &computed)
{
    QVariantList r;
    r.reserve(cols.size());
    for (const ViewColumn &c : cols) {
        const auto it = computed.constFind(c.field);
        // A computed value wins even if the query has a column of the same name, which is how a
        // signed quantity can replace the stored one.
        if (it != computed.constEnd())
            r << *it;
        else if (c.type == ViewValue::Text)
            r << q.value(c.field).toString();
        else
            r << Decimal::fromVariant(q.value(c.field)).variant();
    }
    return r;
}

// One summary row per key (the values of `keys`), in the order the query first
// gives each key; the fields `sums` are added exactly over the query's rows.
// `valueOf` may give a row's signed value of a summed field.
void summarise(ViewTable &t, QSqlQuery &q, const QStringList &keys, const QStringList &sums,
               const std::function<Decimal(const QSqlQuery &, const QString &)> &valueOf)
{
    // The table must have its columns set and no rows yet: row numbers are taken from t.rows but
    // also index totals, which starts empty.
    QHash<QString, int> rowOf;
    QList<QList<Decimal>> totals;
    QList<int> sumColumns;
    // Each summed field has to be among the table's columns, as the positions found here are used
    // for writing at the end without a test.
    for (const QString &f : sums)
        sumColumns << t.column(f);
    while (q.next()) {
        QStringList keyParts;
        for (const QString &k : keys)
            keyParts << q.value(k).toString();
        // The separator keeps different keys apart: parts "1" and "23" joined directly would equal
        // "12" and "3".
        const QString key = keyParts.join(QChar(0x1f));
        auto it = rowOf.find(key);
        if (it == rowOf.end()) {
            it = rowOf.insert(key, int(t.rows.size()));
            // Fields that are neither key nor sum keep the value of the key's first row, so the
            // query's order decides which one shows where they differ.
            t.rows << rowFrom(t.columns, q);
            totals << QList<Decimal>(sums.size());
        }
        // Runs for the first row of a key too; rowFrom has put that row's own value into the cell,
        // but it is overwritten by the total below.
        for (int i = 0; i < sums.size(); ++i)
            totals[*it][i] += valueOf ? valueOf(q, sums[i]) : Decimal::fromVariant(q.value(sums[i]));
    }
    for (int r = 0; r < t.rows.size(); ++r)
        for (int i = 0; i < sums.size(); ++i)
            t.rows[r][sumColumns[i]] = totals[r][i].variant();
}

QString whereOf(const QStringList &where)
{
    // The leading space lets the result follow a table alias directly, and an empty list gives a
    // statement without a condition.
    return where.isEmpty() ? QString() : u" where "_s + where.join(u" and "_s);
}

// The ledger columns under the names the views use.
extern const QString kLedgerFields;
// A bare field list without select or from, so each view can add joins and columns of its own. The
// aliases are the views' field names, which lets rowFrom find ledger values by column.
const QString kLedgerFields = u"gl.gl_kdrq as rq, gl.gl_djh as djh, gl.g_sn, gl.g_name, gl.gl_dj as dj, "
                              "gl.gl_sl as sl, gl.gl_zje as zje, gl.dw_name, gl.gg_name, gl.color_name, "
                              "gl.ghs_sn as partner_sn, gl.ghs_name as partner, gl.a_name, gl.gl_checker as checker, "
                              "gl.gl_chkrq as chkrq, gl.gl_lr as lr, gl.gl_flag"_s;

Decimal dec(const QSqlQuery &q, const QString &field)
{
    return Decimal::fromVariant(q.value(field));
}

// A row's quantity and amount, negated where the row counts against the view.
QHash<QString, QVariant> signedLine(const QSqlQuery &q, bool minus)
{
    const Decimal sl = dec(q, u"sl"_s), zje = dec(q, u"zje"_s);
    // Keyed by field name, the form rowFrom takes for computed values. A quantity of 3 and an
    // amount of 30 become -3 and -30; the price is left out and stays positive.
    return {{u"sl"_s, (minus ? -sl : sl).variant()}, {u"zje"_s, (minus ? -zje : zje).variant()}};
}

// A count row's counted less its book quantity.
QVariant countDifference(const QSqlQuery &q)
{
    // Negative means a shortage: 8 counted against 10 in the book gives -2.
    return (dec(q, u"pd_sl"_s) - dec(q, u"kc_sl"_s)).variant();
}


} // namespace DocumentViewParts
