/*
 * Routes a request for a document kind's table to the builder that suits the kind's view family,
 * and builds the pending lists, line details, partner pickers and price histories itself. A
 * request first passes the rights check in view, pendingList and the detail calls; then familyOf
 * picks the shape, the columns are laid down, and rows are appended from one query. Cells belong
 * to columns purely by position, and the ViewTable lookups at the top turn field names into those
 * positions. Any change to a column list therefore needs the same change in the code that fills
 * its rows.
 */
#include "DocumentViews.h"
#include "DocumentViewParts.h"

#include "core/Context.h"
#include "core/Database.h"
#include "core/Errors.h"
#include "core/SqlDialect.h"
#include "documents/DocumentKind.h"
#include "users/Rights.h"

#include <QHash>
#include <QMap>
#include <QSqlQuery>

using namespace Qt::StringLiterals;
using namespace DocumentViewParts;

// Linear search in which the first column with the field wins. The result is also the cell's index
// in each row; -1 means the table has no such column, and callers must test for it before
// indexing.
int ViewTable::column(const QString &field) const
{
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].field == field)
            return i;
    return -1;
}

// An unknown field, a row outside the table and a row with fewer cells than columns all give an
// invalid QVariant, so callers can ask for a field that this kind's table may not have.
QVariant ViewTable::value(int row, const QString &field) const
{
    const int c = column(field);
    if (c < 0 || row < 0 || row >= rows.size())
        return QVariant();
    return rows[row].value(c);
}

// Adds in Decimal so that the total stays exact where doubles would drift. An unknown field gives
// the same result as a table without rows, so a caller cannot tell the two apart from the sum.
Decimal ViewTable::sum(const QString &field) const
{
    const int c = column(field);
    Decimal s;
    if (c < 0)
        return s;
    for (const QVariantList &r : rows)
        s += Decimal::fromVariant(r.value(c));
    return s;
}

// Walks the columns in the same order and with the same test as shownRows, so caption n heads
// value n there.
QStringList ViewTable::shownCaptions() const
{
    QStringList out;
    for (const ViewColumn &c : columns)
        if (c.shown)
            out << c.caption;
    return out;
}

// Drops the cells of hidden columns, such as ids and partner codes that are carried for lookups.
// The production detail, for example, has eight columns with the number hidden, so its rows come
// out with seven values.
QList<QVariantList> ViewTable::shownRows() const
{
    QList<QVariantList> out;
    for (const QVariantList &r : rows) {
        QVariantList v;
        // Counts over the columns, not over the cells: a row that is too short is filled with
        // invalid values and stays aligned with the captions.
        for (int i = 0; i < columns.size(); ++i)
            if (columns[i].shown)
                v << r.value(i);
        out << v;
    }
    return out;
}

namespace DocumentViews {

QString partnerCaption(const DocumentKind &kind)
{
    // The kind's own text wins over the general word, so a production kind reads 生产部门 where the
    // switch below would give 部门. The switch serves kinds without an entry in the text table.
    if (const KindViewTexts *t = textsOf(kind))
        return QString::fromUtf16(t->partnerCaption);
    switch (kind.partner) {
    case DocPartner::Supplier: return u"供货商"_s;
    case DocPartner::Customer: return u"客户"_s;
    case DocPartner::Department: return u"部门"_s;
    case DocPartner::None: break;
    }
    return QString();
}

QString pendingTitle(const DocumentKind &kind)
{
    if (const KindViewTexts *t = textsOf(kind))
        return QString::fromUtf16(t->pendingTitle);
    return kind.caption + u"待审核单据清单"_s;
}

// Every family has its own answer for each view or shares one with a related family; what is not
// named falls to the builders driven by the kind table. A new family with a layout of its own
// needs a case in each of the three inner switches, or it silently gets the plain layout.
ViewTable view(Context &ctx, const DocumentKind &kind, DocumentView which, const ViewFilter &filter)
{
    // Comes before the dispatch because the family builders are called without any further check
    // here.
    requireWindow(ctx, kind);
    const ViewFamily family = familyOf(kind);
    switch (which) {
    case DocumentView::Documents:
        switch (family) {
        case ViewFamily::Sale: return saleDocuments(ctx, kind, filter);
        case ViewFamily::SaleReturn: return returnDocuments(ctx, kind, filter);
        case ViewFamily::Department: return requisitionDocuments(ctx, kind, filter);
        case ViewFamily::Production: return productionDocuments(ctx, kind, filter);
        case ViewFamily::Count: return countDocuments(ctx, kind, filter);
        default: return documentsView(ctx, kind, filter);
        }
    case DocumentView::Lines:
        switch (family) {
        case ViewFamily::Sale: return saleLines(ctx, kind, filter);
        case ViewFamily::SaleReturn: return returnLedger(ctx, kind, filter);
        case ViewFamily::Department:
        case ViewFamily::Production: return requisitionLedger(ctx, kind, filter);
        case ViewFamily::Count: return countLines(ctx, kind, filter);
        default: return linesView(ctx, kind, filter);
        }
    case DocumentView::ByGoods:
        switch (family) {
        case ViewFamily::Sale:
        case ViewFamily::SaleReturn: return saleByGoods(ctx, kind, filter);
        case ViewFamily::Department:
        case ViewFamily::Production: return departmentByGoods(ctx, kind, filter);
        // Refused aloud instead of returning an empty table, which would read as a summary without
        // goods. viewsOf leaves this view out for kinds with count totals.
        case ViewFamily::Count: throw Refusal(u"库存盘点没有汇总表！"_s);
        default: return byGoodsView(ctx, kind, filter);
        }
    }
    // Reached only by a value that no case names, as each inner switch returns or throws.
    return {};
}

// The lines of one document. The named families choose their own columns; the rest are read from
// the ledger by document number.
ViewTable documentDetail(Context &ctx, const DocumentKind &kind, const QString &number)
{
    requireWindow(ctx, kind);
    switch (familyOf(kind)) {
    case ViewFamily::Sale: return saleDocumentDetail(ctx, number);
    case ViewFamily::SaleReturn:
        return lineRows(ctx, kind, number,
                        {text(u"djh"_s, u"单据号"_s), text(u"g_sn"_s, u"商品编号"_s), text(u"g_name"_s, u"商品名称"_s),
                         text(u"dw_name"_s, u"单位"_s), price(u"dj"_s, u"单价"_s), qty(u"sl"_s, u"数量"_s),
                         money(u"zje"_s, u"总金额"_s), text(u"gg_name"_s, u"规格型号"_s),
                         text(u"color_name"_s, u"颜色"_s)},
                        false);
    case ViewFamily::Department: return lineRows(ctx, kind, number, requisitionLineColumns(kind), false);
    case ViewFamily::Production:
        return lineRows(ctx, kind, number,
                        {text(u"djh"_s, u"单据号"_s, false), text(u"g_sn"_s, u"商品编号"_s),
                         text(u"g_name"_s, u"商品名称"_s), text(u"gg_name"_s, u"规格型号"_s),
                         text(u"dw_name"_s, u"单位"_s), price(u"dj"_s, u"单价"_s), qty(u"sl"_s, u"生产数量"_s),
                         money(u"zje"_s, u"生产成本"_s)},
                        false);
    // The last argument asks for the newest line first, unlike the other families here;
    // documentLines shows a count in the same order.
    case ViewFamily::Count: return lineRows(ctx, kind, number, countLineColumns(), true);
    default: break;
    }
    ViewTable t;
    t.title = number;
    t.columns = ledgerColumns(kind);
    QSqlQuery q = ctx.db.openSelect(kLedgerSelect + u" where gl.gl_djh = ? order by gl.id"_s, {number});
    // Absolute values: within a single document the sign tells nothing, so a ledger quantity of -3
    // reads as 3.
    while (q.next())
        t.rows << ledgerValues(kind, q, true);
    return t;
}

// The ledger rows behind one goods of a summary, limited to the filter's dates and partner. Its
// other texts are not applied here.
ViewTable goodsDetail(Context &ctx, const DocumentKind &kind, const QString &goods, const ViewFilter &filter)
{
    requireWindow(ctx, kind);
    if (familyOf(kind) == ViewFamily::Sale || familyOf(kind) == ViewFamily::SaleReturn)
        return saleGoodsDetail(ctx, kind, goods, filter);
    ViewTable t;
    t.title = goods;
    t.columns = ledgerColumns(kind);
    // One flag for the kind itself, possibly joined by a second; the condition and the parameters
    // below are both made from this list, so they cannot differ in number.
    QStringList flags{kind.ledgerFlag};
    // The receipts' summary shows the goods' purchase returns beside them.
    if (kind.family == DocFamily::Purchase && !kind.isReturn)
        flags << u"ct"_s;
    // One placeholder is written per flag: two flags give "in (?,?)".
    QStringList where{u"gl.g_sn = ?"_s, u"gl.gl_flag in (%1)"_s.arg(QStringList(flags.size(), u"?"_s).join(u',')),
                      u"gl.gl_djh <> ''"_s};
    // Placeholders are bound by position, so the goods code comes first, then the flags, then
    // whatever the two add calls append together with their conditions.
    SqlParams params{goods};
    for (const QString &fl : flags)
        params << fl;
    addRange(u"gl.gl_kdrq"_s, filter, where, params);
    // No initials are passed, because this query reads the ledger alone and joins no partner table
    // to take them from.
    addContains(partnerExprs(kind, u"gl.ghs_sn"_s, u"gl.ghs_name"_s, QString()), filter.partner, where, params);
    QSqlQuery q = ctx.db.openSelect(kLedgerSelect + u" where "_s + where.join(u" and "_s) + u" order by gl.id"_s,
                                    params);
    // Signed values here, unlike documentDetail. The kind's one ledger sign is applied to the rows
    // of both flags alike, so receipts and returns keep their signs relative to each other.
    while (q.next())
        t.rows << ledgerValues(kind, q, false);
    return t;
}

// Documents still waiting to be posted. It asks for the pending right alone, where requireWindow
// names the entry right as well. Counts and requisitions have lists of their own; purchases, sales
// and production share the one built here.
ViewTable pendingList(Context &ctx, const DocumentKind &k, const ViewFilter &f)
{
    requireRight(ctx, k.rightColumn, {k.pendingRight}, k.rightText);
    if (familyOf(k) == ViewFamily::Count)
        return countPending(ctx, k, f);
    if (familyOf(k) == ViewFamily::Department)
        return requisitionPending(ctx, k, f);
    ViewTable t;
    t.title = pendingTitle(k);
    const PartnerMatch pm = partnerJoin(k);
    // Status 0 is the counterpart of the status 1 in addPostedHeaderFilter, so a document leaves
    // this list when it appears in the posted ones. The first two characters of the number are the
    // kind's code, which keeps out other kinds' documents in the same header table.
    QStringList where{u"h.%1 = 0"_s.arg(k.statusColumn), u"substr(h.gl_djh, 1, 2) = ?"_s};
    SqlParams params{k.code};
    addContains(pm.exprs, f.partner, where, params);
    addContains({u"h.gl_djh"_s, u"h."_s + k.noteColumn}, f.keyword, where, params);
    // Leaves out headers that have no line yet. The condition binds no parameter, so its place
    // among the others does not matter.
    if (k.pendingNeedsLines)
        where << u"exists (select 1 from %1 l where l.gl_djh = h.gl_djh)"_s.arg(k.lineTable);
    // A column the kind does not have becomes the constant 0, which keeps the select list the same
    // for all kinds and lets the loop read each name without a test.
    auto col = [](const QString &c) { return c.isEmpty() ? u"0"_s : u"h."_s + c; };
    // The first arg call fills %1 to %9 and leaves %10 for the second. The second call also scans
    // the text put in by the first, so neither column names nor conditions may contain a percent
    // sign followed by a digit.
    const QString sql = u"select h.gl_djh, h.%1 as rq, %2 as yfje, %3 as sfje, %4 as partner_sn, %5 as partner_name, "
                        "h.a_name, h.%6 as note from %7 h%8 where %9 order by h.id%10"_s
                            .arg(k.dateColumn, col(k.payableColumn), col(k.paidColumn),
                                 k.partnerColumn.isEmpty() ? u"''"_s : u"h."_s + k.partnerColumn, pm.nameColumn,
                                 k.noteColumn, k.headerTable, pm.join, where.join(u" and "_s))
                            .arg(k.pendingOldestFirst ? QString() : u" desc"_s);
    // Decides on two columns here and on two cells in the row loop; both places must use the same
    // test or the later cells slip under the wrong captions.
    const bool paid = k.hasAccount();
    const ViewFamily family = familyOf(k);
    const bool sale = family == ViewFamily::Sale;
    const QString partnerColumn = sale || family == ViewFamily::SaleReturn ? u"客户名称"_s
                                  : family == ViewFamily::Department    ? u"部门名称"_s
                                                                         : partnerCaption(k);
    const bool production = family == ViewFamily::Production;
    // A negative line flag marks the rework side of production, whose date is captioned as a
    // rework date.
    const QString dateColumn = production ? (k.lineFlag < 0 ? u"返工日期"_s : u"生产日期"_s) : u"开单日期"_s;
    // A sales return's and a rework return's pending amounts read as stored,
    // negative: the clerk corrects them there against what posting will book.
    const bool asStored = production || family == ViewFamily::SaleReturn;
    t.columns << text(u"djh"_s, u"单据号"_s) << text(u"rq"_s, dateColumn)
              << money(u"yfje"_s, sale ? u"应收金额"_s : amountCaption(k));
    if (paid)
        t.columns << money(u"sfje"_s, sale ? u"实收金额"_s : u"实付金额"_s) << money(u"wfje"_s, u"未付金额"_s);
    // The partner's code is hidden but still filled in, so that code holding a row can reach the
    // partner without going by the name.
    t.columns << text(u"partner_sn"_s, u"编号"_s, false) << text(u"partner_name"_s, partnerColumn)
              << text(u"a_name"_s, u"操作员"_s) << text(u"note"_s, u"备注"_s);
    QSqlQuery q = ctx.db.openSelect(sql, params);
    while (q.next()) {
        // For a kind with a negative amount sign, a stored -50 reads as 50 through shownAmount and
        // stays -50 when shown as stored. Paid and payable must be treated alike, or the
        // difference below is wrong.
        const Decimal yf = asStored ? dec(q, u"yfje"_s) : shownAmount(k, q.value(u"yfje"_s));
        const Decimal sf = asStored ? dec(q, u"sfje"_s) : shownAmount(k, q.value(u"sfje"_s));
        QVariantList r{q.value(u"gl_djh"_s).toString(), q.value(u"rq"_s).toString(), yf.variant()};
        // The open amount is worked out here, not stored: 100 payable and 30 paid leave 70; shown
        // as stored, -100 and -30 leave -70.
        if (paid)
            r << sf.variant() << (yf - sf).variant();
        r << q.value(u"partner_sn"_s).toString() << q.value(u"partner_name"_s).toString()
          << q.value(u"a_name"_s).toString() << q.value(u"note"_s).toString();
        t.rows << r;
    }
    return t;
}

// Reads the kind's own line table without a condition on the status, so it serves pending and
// posted documents alike, where the fallback in documentDetail depends on the ledger.
ViewTable documentLines(Context &ctx, const DocumentKind &k, const QString &number)
{
    requireWindow(ctx, k);
    // A count's lines: counted beside book quantity, the latest first.
    if (familyOf(k) == ViewFamily::Count)
        return lineRows(ctx, k, number, countLineColumns(), true);
    ViewTable t;
    t.title = number;
    // The hidden id comes first so that a shown line can be traced back to its record; the row
    // below must follow this order.
    t.columns = {text(u"id"_s, u"id"_s, false),        text(u"djh"_s, u"单据号"_s),
                 text(u"g_sn"_s, u"商品编号"_s),       text(u"g_name"_s, u"商品名称"_s),
                 text(u"gg_name"_s, u"规格型号"_s),    text(u"color_name"_s, u"颜色"_s),
                 text(u"dw_name"_s, u"单位"_s),        price(u"dj"_s, u"单价"_s),
                 qty(u"sl"_s, u"数量"_s),              money(u"zje"_s, u"总金额"_s)};
    // The left join keeps a line whose goods code is not in the goods table; its name, unit and
    // colour then come out empty. A kind without an amount column gets 0 as the amount.
    const QString sql = u"select l.id, l.gl_djh, l.g_sn, g.g_name, g.gg_name, g.color_name, g.dw_name, l.%1 as dj, "
                        "l.%2 as sl, %3 as zje from %4 l left join jxc_goods g on g.g_sn = l.g_sn "
                        "where l.gl_djh = ? order by l.id"_s
                            .arg(k.priceColumn, k.quantityColumn,
                                 k.amountColumn.isEmpty() ? u"0"_s : u"l."_s + k.amountColumn, k.lineTable);
    QSqlQuery q = ctx.db.openSelect(sql, {number});
    while (q.next())
        t.rows << QVariantList{q.value(u"id"_s).toLongLong(),
                               q.value(u"gl_djh"_s).toString(),
                               q.value(u"g_sn"_s).toString(),
                               q.value(u"g_name"_s).toString(),
                               q.value(u"gg_name"_s).toString(),
                               q.value(u"color_name"_s).toString(),
                               q.value(u"dw_name"_s).toString(),
                               Decimal::fromVariant(q.value(u"dj"_s)).variant(),
                               Decimal::fromVariant(q.value(u"sl"_s)).variant(),
                               Decimal::fromVariant(q.value(u"zje"_s)).variant()};
    return t;
}

ViewTable partnerChoices(Context &ctx, const DocumentKind &kind)
{
    ViewTable t;
    QString sql;
    switch (kind.partner) {
    case DocPartner::None:
        // A kind without partners gets a table without columns or rows, and no query is run.
        return t;
    case DocPartner::Department:
        t.columns = {text(u"code"_s, u"编号"_s), text(u"name"_s, u"部门名称"_s)};
        sql = u"select de_sn, de_name from jxc_dept order by id"_s;
        break;
    case DocPartner::Supplier:
    case DocPartner::Customer: {
        // Both partner tables name their columns alike behind this prefix, so one statement serves
        // both: ghs gives ghs_sn, ghs_name and ghs_jm.
        const QString p = kind.partner == DocPartner::Supplier ? u"ghs"_s : u"kh"_s;
        const QString caption = partnerCaption(kind);
        t.columns = {text(u"code"_s, u"编号"_s),       text(u"name"_s, caption + u"名称"_s),
                     text(u"initials"_s, u"简码"_s, false), text(u"contact"_s, u"联系人"_s),
                     text(u"tele"_s, u"联系电话"_s),   text(u"address"_s, u"联系地址"_s),
                     text(u"type"_s, caption + u"类型"_s)};
        // Customers get an empty text in place of the type, which keeps the select list at the
        // seven columns declared above.
        const QString type = kind.partner == DocPartner::Supplier ? u"gt_name"_s : u"''"_s;
        // A null in the forbid column counts as 0, so such a partner can still be chosen; only
        // those marked otherwise are left out.
        sql = u"select %1_sn, %1_name, %1_jm, %1_lxr, %1_tele, %1_address, %2 from %3 "
              "where coalesce(%1_forbid, 0) = 0 order by id"_s.arg(p, type, kind.partnerTable());
        break;
    }
    }
    QSqlQuery q = ctx.db.openSelect(sql);
    // Cells are read by position, so each select list above must name its columns in the order of
    // t.columns.
    while (q.next()) {
        QVariantList r;
        for (int i = 0; i < t.columns.size(); ++i)
            r << q.value(i).toString();
        t.rows << r;
    }
    return t;
}

// Should several goods share the code, the one with the lowest id is taken. The caller has to look
// at exists: for an unknown code the result comes back as it was constructed.
GoodsInfo goodsInfo(Context &ctx, const QString &goods)
{
    GoodsInfo g;
    QSqlQuery q = ctx.db.openSelect(u"select g_sn, g_name, gg_name, dw_name, color_name, g_bz, g_sccs, g_kc, g_scjj "
                                    "from jxc_goods where g_sn = ? order by id limit 1"_s,
                                    {goods});
    if (!q.next())
        return g;
    g.exists = true;
    // The indexes follow the select list above; a column added in its middle shifts all that come
    // after it.
    g.code = q.value(0).toString();
    g.name = q.value(1).toString();
    g.spec = q.value(2).toString();
    g.unit = q.value(3).toString();
    g.color = q.value(4).toString();
    g.note = q.value(5).toString();
    g.maker = q.value(6).toString();
    g.stock = Decimal::fromVariant(q.value(7));
    g.lastPurchasePrice = Decimal::fromVariant(q.value(8));
    return g;
}

namespace {

// The ten latest lines of a goods as the line dialogs show them: date,
// number, price, quantity, amount, from `sql` (one bound goods code).
ViewTable goodsHistory(Context &ctx, const QString &dateCaption, const QString &priceCaption, const QString &sql,
                       const QString &goods)
{
    ViewTable t;
    t.columns = {text(u"rq"_s, dateCaption), text(u"djh"_s, u"单据号"_s), price(u"dj"_s, priceCaption),
                 qty(u"sl"_s, u"数量"_s), money(u"zje"_s, u"总金额"_s)};
    QSqlQuery q = ctx.db.openSelect(sql, {goods});
    // Read by position, whatever the columns are called, so the statements of both callers must
    // select in the order of the table's columns.
    while (q.next())
        t.rows << QVariantList{q.value(0).toString(), q.value(1).toString(),
                               Decimal::fromVariant(q.value(2)).variant(),
                               Decimal::fromVariant(q.value(3)).variant(),
                               Decimal::fromVariant(q.value(4)).variant()};
    return t;
}

} // namespace

// The left join keeps a line that has no header and shows it with an empty date; salesHistory
// drops such lines. "Latest" goes by line id, not by the document's date.
ViewTable purchaseHistory(Context &ctx, const QString &goods)
{
    return goodsHistory(ctx, u"供货日期"_s, u"采购单价"_s,
                        u"select h.j_jhrq, l.gl_djh, l.jh_dj, l.jh_sl, l.jh_zje from jxc_jhsp l "
                        "left join jxc_jhd h on h.gl_djh = l.gl_djh where l.g_sn = ? "
                        "order by l.id desc limit 10"_s,
                        goods);
}

// Governs what namedViews and viewName offer. Kinds with count totals get no summary, in step with
// the refusal in view.
QList<DocumentView> viewsOf(const DocumentKind &kind)
{
    if (kind.countTotals)
        return {DocumentView::Documents, DocumentView::Lines};
    return {DocumentView::Documents, DocumentView::Lines, DocumentView::ByGoods};
}

// Tells the user what the keyword is compared with: for requisitions and counts that is the number
// in the document list but the goods in the other views. Purchases and sales give an empty
// caption.
QString keywordCaption(const DocumentKind &kind, DocumentView which)
{
    switch (familyOf(kind)) {
    case ViewFamily::SaleReturn: return u"客户/单据号："_s;
    case ViewFamily::Department:
    case ViewFamily::Count: return which == DocumentView::Documents ? u"单据编号信息："_s : u"商品名称编号："_s;
    case ViewFamily::Production: return u"单据编号信息："_s;
    default: return QString();
    }
}

// Purchase returns have the plain family, so familyOf cannot tell them from purchases and the kind
// itself is tested.
bool keyIsPartnerOrNumber(const DocumentKind &kind)
{
    return familyOf(kind) == ViewFamily::SaleReturn || (kind.family == DocFamily::Purchase && kind.isReturn);
}

// Opens the lines behind one row of a summary made by view, using that row's key. The filter
// should be the one the summary was made with, or the lines will not add up to the row.
ViewTable summaryDetail(Context &ctx, const DocumentKind &kind, const ViewTable &summary, int row,
                        const ViewFilter &filter)
{
    const ViewFamily family = familyOf(kind);
    // These summaries have a row per goods and department, so both codes are needed to find the
    // lines; the goods code alone would mix the departments.
    if (family == ViewFamily::Department || family == ViewFamily::Production) {
        requireWindow(ctx, kind);
        ViewTable t = departmentGoodsLines(ctx, kind, summary.text(row, u"partner_sn"_s),
                                           summary.text(row, u"g_sn"_s), filter);
        t.title = summary.text(row, u"partner_name"_s) + u"--"_s + summary.text(row, u"g_name"_s);
        return t;
    }
    ViewTable t = goodsDetail(ctx, kind, summary.text(row, u"g_sn"_s), filter);
    // goodsDetail titles its table with the goods code; the name from the summary row replaces it.
    t.title = summary.text(row, u"g_name"_s);
    return t;
}

ViewTable salesHistory(Context &ctx, const QString &goods)
{
    // Lines of saved documents only: an entry's lines have no header yet.
    return goodsHistory(ctx, u"销售日期"_s, u"销售单价"_s,
                        u"select h.ls_xsrq, l.gl_djh, l.ls_dj, l.ls_sl, l.ls_zje from jxc_lsxssp l "
                        "join jxc_lsxsd h on h.gl_djh = l.gl_djh where l.g_sn = ? "
                        "order by l.id desc limit 10"_s,
                        goods);
}

// Joins the base name and a suffix, as in "purchase-lines". An empty result means the view has no
// command-line name, either because the kind has no text entry or because it lacks the view.
QString viewName(const DocumentKind &kind, DocumentView which)
{
    const KindViewTexts *t = textsOf(kind);
    if (!t || !viewsOf(kind).contains(which))
        return QString();
    const QString base = QLatin1String(t->cliBase);
    switch (which) {
    case DocumentView::Documents: return base + u"-docs"_s;
    case DocumentView::Lines: return base + u"-lines"_s;
    case DocumentView::ByGoods: return base + u"-by-goods"_s;
    }
    return QString();
}

// Goes through all kinds and keeps the views that have a name. Each entry holds the kind's pointer
// as documentKinds gave it, not a copy of the kind.
QList<NamedView> namedViews()
{
    QList<NamedView> out;
    for (const DocumentKind *k : documentKinds()) {
        for (DocumentView v : viewsOf(*k)) {
            const QString name = viewName(*k, v);
            // The sales list is named after its customer; the command line's starts with all of them.
            const QString title = familyOf(*k) == ViewFamily::Sale && v == DocumentView::Documents
                                      ? u"所有客户"_s + kindTitle(*k, v)
                                      : kindTitle(*k, v);
            if (!name.isEmpty())
                out.append({name, title, k, v});
        }
    }
    return out;
}

} // namespace DocumentViews
