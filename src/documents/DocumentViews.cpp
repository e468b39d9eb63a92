#include "DocumentViews.h"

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

namespace {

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
    return kind.countTotals ? ViewFamily::Count : ViewFamily::Plain;
}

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
    requireRight(ctx, k.rightColumn, {k.entryRight, k.pendingRight}, k.rightText);
}

// Header amounts as entered: returns store theirs negative.
Decimal shownAmount(const DocumentKind &k, const QVariant &stored)
{
    const Decimal d = Decimal::fromVariant(stored);
    return k.amountSign < 0 ? -d : d;
}

ViewColumn text(const QString &field, const QString &caption, bool shown = true)
{
    return {field, caption, ViewValue::Text, shown};
}

// The document list's type column ("dtype"), hidden in the grid; printed.
void addTypeColumn(const DocumentKind &k, QList<ViewColumn> &columns)
{
    if (const KindViewTexts *t = textsOf(k); t && t->typeCaption)
        columns << text(u"dtype"_s, QString::fromUtf16(t->typeCaption), false);
}

// The type column's value, the same on every row; empty without the column.
QHash<QString, QVariant> typeValue(const DocumentKind &k)
{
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

// The partner's code, name and (where the kind keeps them) initials; none
// for a kind without partners.
QStringList partnerExprs(const DocumentKind &k, const QString &codeExpr, const QString &nameExpr,
                         const QString &initialsExpr)
{
    if (k.partner == DocPartner::None)
        return {};
    QStringList exprs{codeExpr, nameExpr};
    if (!initialsExpr.isEmpty())
        exprs << initialsExpr;
    return exprs;
}

// The partner join and condition over a header aliased h.
struct PartnerMatch
{
    QString join;
    QString nameColumn = u"''"_s;
    QStringList exprs; // what a partner text is looked for in
};

PartnerMatch partnerJoin(const DocumentKind &k)
{
    PartnerMatch m;
    if (k.partner == DocPartner::None || k.partnerColumn.isEmpty())
        return m;
    m.join = u" left join %1 p on p.%2 = h.%3"_s.arg(k.partnerTable(), k.partnerCodeColumn(), k.partnerColumn);
    m.nameColumn = u"p."_s + k.partnerNameColumn();
    const QString initials = partnerInitialsColumn(k);
    m.exprs = partnerExprs(k, u"h."_s + k.partnerColumn, m.nameColumn,
                           initials.isEmpty() ? QString() : u"p."_s + initials);
    return m;
}

// Rows where any of `exprs` contains the trimmed text; no condition for an
// empty text.
void addContains(const QStringList &exprs, const QString &text, QStringList &where, SqlParams &params)
{
    const QString t = text.trimmed();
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
    addContains(namesOnly(exprs) << numberExpr, f.partnerOrNumber, where, params);
}

// A sales return's one key: the number or the customer's name or initials
// (`exprs`), whether it comes as the keyword or as the partner or number.
void addReturnKey(const QStringList &exprs, const ViewFilter &f, QStringList &where, SqlParams &params)
{
    addContains(exprs, f.keyword, where, params);
    addContains(exprs, f.partnerOrNumber, where, params);
}

void addRange(const QString &column, const ViewFilter &f, QStringList &where, SqlParams &params)
{
    if (!f.from.isEmpty()) {
        where << column + u" >= ?"_s;
        params << f.from;
    }
    if (!f.to.isEmpty()) {
        where << column + u" <= ?"_s;
        params << DateRange::endOfDay(f.to);
    }
}

// The posted documents of the kind over its header aliased h, joined to the
// partner by `pm`: the range, the partner texts and the number's keyword.
void addPostedHeaderFilter(const DocumentKind &k, const PartnerMatch &pm, const ViewFilter &f, QStringList &where,
                           SqlParams &params)
{
    where << u"h.%1 = 1"_s.arg(k.statusColumn) << u"substr(h.gl_djh, 1, 2) = ?"_s;
    params << k.code;
    addRange(u"h."_s + k.dateColumn, f, where, params);
    addPartnerOrNumber(pm.exprs, u"h.gl_djh"_s, f, where, params);
    addContains({u"h.gl_djh"_s}, f.keyword, where, params);
}

QString kindTitle(const DocumentKind &k, DocumentView v)
{
    if (const KindViewTexts *t = textsOf(k)) {
        switch (v) {
        case DocumentView::Documents: return QString::fromUtf16(t->docsTitle);
        case DocumentView::Lines: return QString::fromUtf16(t->linesTitle);
        case DocumentView::ByGoods: return t->goodsTitle ? QString::fromUtf16(t->goodsTitle) : QString();
        }
    }
    switch (v) {
    case DocumentView::Documents: return k.caption + u"单据表"_s;
    case DocumentView::Lines: return k.caption + u"明细表"_s;
    case DocumentView::ByGoods: return k.caption + u"汇总表"_s;
    }
    return k.caption;
}

QString amountCaption(const DocumentKind &k)
{
    if (k.family == DocFamily::Production)
        return u"生产成本"_s;
    if (k.hasAccount())
        return u"应付金额"_s;
    return u"总金额"_s;
}

// One line of the ledger as the views show it.
QVariantList ledgerValues(const DocumentKind &k, const QSqlQuery &q, bool absolute)
{
    Decimal sl = Decimal::fromVariant(q.value(u"gl_sl"_s));
    Decimal zje = Decimal::fromVariant(q.value(u"gl_zje"_s));
    if (absolute) {
        sl = sl.abs();
        zje = zje.abs();
    } else if (k.ledgerSign < 0) {
        sl = -sl;
        zje = -zje;
    }
    return {q.value(u"gl_kdrq"_s).toString(),  q.value(u"gl_djh"_s).toString(), q.value(u"g_sn"_s).toString(),
            q.value(u"g_name"_s).toString(),   Decimal::fromVariant(q.value(u"gl_dj"_s)).toVariant(),
            sl.toVariant(),                    zje.toVariant(),
            q.value(u"dw_name"_s).toString(),  q.value(u"gg_name"_s).toString(),
            q.value(u"color_name"_s).toString(), q.value(u"ghs_name"_s).toString(),
            q.value(u"gl_checker"_s).toString(), q.value(u"gl_chkrq"_s).toString()};
}

QList<ViewColumn> ledgerColumns(const DocumentKind &k)
{
    return {text(u"rq"_s, u"开单日期"_s),   text(u"djh"_s, u"单据号"_s),      text(u"g_sn"_s, u"商品编号"_s),
            text(u"g_name"_s, u"商品名称"_s), money(u"dj"_s, u"单价"_s),         qty(u"sl"_s, u"数量"_s),
            money(u"zje"_s, u"总金额"_s),     text(u"dw_name"_s, u"单位"_s),    text(u"gg_name"_s, u"规格型号"_s),
            text(u"color_name"_s, u"颜色"_s), text(u"partner"_s, DocumentViews::partnerCaption(k) + u"名称"_s),
            text(u"checker"_s, u"审核人"_s),  text(u"chkrq"_s, u"审核日期"_s)};
}

const QString kLedgerSelect = u"select gl.gl_kdrq, gl.gl_djh, gl.g_sn, gl.g_name, gl.gl_dj, gl.gl_sl, gl.gl_zje, "
                              "gl.dw_name, gl.gg_name, gl.color_name, gl.ghs_name, gl.gl_checker, gl.gl_chkrq "
                              "from jxc_goodslist gl"_s;

ViewTable documentsView(Context &ctx, const DocumentKind &k, const ViewFilter &f)
{
    ViewTable t;
    t.title = kindTitle(k, DocumentView::Documents);
    const PartnerMatch pm = partnerJoin(k);
    QStringList where;
    SqlParams params;
    addPostedHeaderFilter(k, pm, f, where, params);
    auto col = [](const QString &c) { return c.isEmpty() ? u"0"_s : u"h."_s + c; };
    const QString sql =
        u"select h.gl_djh, h.%1 as rq, %2 as partner_sn, %3 as partner_name, %4 as yfje, %5 as sfje, %6 as yhje, "
        "h.a_name, h.%7 as note, h.%8 as checker, h.%9 as chkrq from %10 h%11 where %12 "
        "order by h.%1 desc, h.gl_djh desc"_s.arg(k.dateColumn,
                                                  k.partnerColumn.isEmpty() ? u"''"_s : u"h."_s + k.partnerColumn,
                                                  pm.nameColumn, col(k.payableColumn), col(k.paidColumn),
                                                  col(k.discountColumn), k.noteColumn, k.checkerColumn,
                                                  k.checkDateColumn)
            .arg(k.headerTable, pm.join, where.join(u" and "_s));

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
        const Decimal yf = shownAmount(k, q.value(u"yfje"_s));
        const Decimal sf = shownAmount(k, q.value(u"sfje"_s));
        QVariantList r{q.value(u"partner_sn"_s).toString(), q.value(u"partner_name"_s).toString(),
                       q.value(u"rq"_s).toString(), q.value(u"gl_djh"_s).toString(), yf.toVariant()};
        if (paid)
            r << sf.toVariant() << (yf - sf).toVariant();
        if (!k.discountColumn.isEmpty())
            r << Decimal::fromVariant(q.value(u"yhje"_s)).toVariant();
        r << q.value(u"a_name"_s).toString() << q.value(u"note"_s).toString() << q.value(u"checker"_s).toString()
          << q.value(u"chkrq"_s).toString();
        if (!type.isEmpty())
            r << type.value(u"dtype"_s);
        t.rows << r;
    }
    return t;
}

ViewTable linesView(Context &ctx, const DocumentKind &k, const ViewFilter &f)
{
    ViewTable t;
    t.title = kindTitle(k, DocumentView::Lines);
    t.columns = ledgerColumns(k);
    QStringList where{u"gl.gl_flag = ?"_s, u"gl.gl_djh <> ''"_s};
    SqlParams params{k.ledgerFlag};
    addRange(u"gl.gl_kdrq"_s, f, where, params);
    QString join;
    QString initials;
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
    while (q.next())
        t.rows << ledgerValues(k, q, false);
    return t;
}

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
    const QString sql = u"select l.g_sn, l.%1 as sl, %2 as zje, g.g_name, g.dw_name, g.g_kc, g.gg_name, "
                        "g.color_name, g.g_sccs, g.g_bz from %3 l join %4 h on h.gl_djh = l.gl_djh%5 "
                        "left join jxc_goods g on g.g_sn = l.g_sn where %6 order by l.g_sn, l.id"_s
                            .arg(k.quantityColumn, k.amountColumn.isEmpty() ? u"0"_s : u"l."_s + k.amountColumn,
                                 k.lineTable, k.headerTable, pm.join, where.join(u" and "_s));
    // Summed here so that the sums are exact; one row per goods, by code.
    QMap<QString, int> rowOf;
    QList<Decimal> sl, zje;
    QSqlQuery q = ctx.db.openSelect(sql, params);
    while (q.next()) {
        const QString code = q.value(u"g_sn"_s).toString();
        auto it = rowOf.find(code);
        if (it == rowOf.end()) {
            it = rowOf.insert(code, int(t.rows.size()));
            t.rows << QVariantList{code,
                                   q.value(u"g_name"_s).toString(),
                                   q.value(u"dw_name"_s).toString(),
                                   0.0,
                                   0.0,
                                   Decimal::fromVariant(q.value(u"g_kc"_s)).toVariant(),
                                   q.value(u"gg_name"_s).toString(),
                                   q.value(u"color_name"_s).toString(),
                                   q.value(u"g_sccs"_s).toString(),
                                   q.value(u"g_bz"_s).toString()};
            sl << Decimal();
            zje << Decimal();
        }
        sl[*it] += Decimal::fromVariant(q.value(u"sl"_s));
        zje[*it] += Decimal::fromVariant(q.value(u"zje"_s));
    }
    for (int i = 0; i < t.rows.size(); ++i) {
        t.rows[i][3] = sl[i].toVariant();
        t.rows[i][4] = zje[i].toVariant();
    }
    return t;
}

// ---- Views whose shape is more than the kind table --------------------------

// A row in the order of `cols`: each field from the query's column of the same
// name (numbers read exactly), unless `computed` gives it.
QVariantList rowFrom(const QList<ViewColumn> &cols, const QSqlQuery &q,
                     const QHash<QString, QVariant> &computed = {})
{
    QVariantList r;
    r.reserve(cols.size());
    for (const ViewColumn &c : cols) {
        const auto it = computed.constFind(c.field);
        if (it != computed.constEnd())
            r << *it;
        else if (c.type == ViewValue::Text)
            r << q.value(c.field).toString();
        else
            r << Decimal::fromVariant(q.value(c.field)).toVariant();
    }
    return r;
}

// One summary row per key (the values of `keys`), in the order the query first
// gives each key; the fields `sums` are added exactly over the query's rows.
// `valueOf` may give a row's signed value of a summed field.
void summarise(ViewTable &t, QSqlQuery &q, const QStringList &keys, const QStringList &sums,
               const std::function<Decimal(const QSqlQuery &, const QString &)> &valueOf = {})
{
    QHash<QString, int> rowOf;
    QList<QList<Decimal>> totals;
    QList<int> sumColumns;
    for (const QString &f : sums)
        sumColumns << t.column(f);
    while (q.next()) {
        QStringList keyParts;
        for (const QString &k : keys)
            keyParts << q.value(k).toString();
        const QString key = keyParts.join(QChar(0x1f));
        auto it = rowOf.find(key);
        if (it == rowOf.end()) {
            it = rowOf.insert(key, int(t.rows.size()));
            t.rows << rowFrom(t.columns, q);
            totals << QList<Decimal>(sums.size());
        }
        for (int i = 0; i < sums.size(); ++i)
            totals[*it][i] += valueOf ? valueOf(q, sums[i]) : Decimal::fromVariant(q.value(sums[i]));
    }
    for (int r = 0; r < t.rows.size(); ++r)
        for (int i = 0; i < sums.size(); ++i)
            t.rows[r][sumColumns[i]] = totals[r][i].toVariant();
}

QString whereOf(const QStringList &where)
{
    return where.isEmpty() ? QString() : u" where "_s + where.join(u" and "_s);
}

// The ledger columns under the names the views use.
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
    return {{u"sl"_s, (minus ? -sl : sl).toVariant()}, {u"zje"_s, (minus ? -zje : zje).toVariant()}};
}

// A count row's counted less its book quantity.
QVariant countDifference(const QSqlQuery &q)
{
    return (dec(q, u"pd_sl"_s) - dec(q, u"kc_sl"_s)).toVariant();
}

// ---- Sales --------------------------------------------------------------

ViewTable saleDocuments(Context &ctx, const DocumentKind &k, const ViewFilter &f)
{
    ViewTable t;
    const QString who = f.partner.trimmed();
    t.title = (who.isEmpty() ? u"所有客户"_s : who) + kindTitle(k, DocumentView::Documents);
    t.columns = {text(u"partner_sn"_s, u"编号"_s, false), text(u"partner_name"_s, u"客户名称"_s),
                 text(u"rq"_s, u"日期"_s),              text(u"djh"_s, u"单据号"_s),
                 money(u"yfje"_s, u"应收金额"_s),       money(u"sfje"_s, u"实收金额"_s),
                 money(u"yhje"_s, u"优惠金额"_s),       money(u"wfje"_s, u"欠款金额"_s),
                 text(u"a_name"_s, u"操作员"_s),        text(u"note"_s, u"备注"_s),
                 text(u"checker"_s, u"审核人"_s),       text(u"chkrq"_s, u"审核日期"_s)};
    addTypeColumn(k, t.columns);
    QStringList where{u"h.ls_status = 1"_s, u"substr(h.gl_djh, 1, 2) = ?"_s};
    SqlParams params{k.code};
    addRange(u"h.ls_xsrq"_s, f, where, params);
    addPartnerOrNumber({u"h.kh_sn"_s, u"p.kh_jm"_s, u"p.kh_name"_s}, u"h.gl_djh"_s, f, where, params);
    addContains({u"h.gl_djh"_s}, f.keyword, where, params);
    QSqlQuery q = ctx.db.openSelect(
        u"select h.gl_djh as djh, h.ls_xsrq as rq, h.kh_sn as partner_sn, p.kh_name as partner_name, h.ls_yfje, "
        "h.ls_sfje, h.ls_yhje, h.a_name, h.ls_note as note, h.ls_checker as checker, h.ls_chkrq as chkrq "
        "from jxc_lsxsd h join jxc_khxx p on p.kh_sn = h.kh_sn"_s
            + whereOf(where) + u" order by h.ls_xsrq desc, h.gl_djh desc"_s,
        params);
    while (q.next()) {
        // The receivable before a settlement discount; the debt is what mode 1 left owed.
        const Decimal yf = dec(q, u"ls_yfje"_s), sf = dec(q, u"ls_sfje"_s), yh = dec(q, u"ls_yhje"_s);
        QHash<QString, QVariant> values = typeValue(k);
        values.insert({{u"yfje"_s, (yf + yh).toVariant()},
                       {u"sfje"_s, sf.toVariant()},
                       {u"yhje"_s, yh.toVariant()},
                       {u"wfje"_s, (yf - sf).toVariant()}});
        t.rows << rowFrom(t.columns, q, values);
    }
    return t;
}

ViewTable saleLines(Context &ctx, const DocumentKind &k, const ViewFilter &f)
{
    ViewTable t;
    t.title = kindTitle(k, DocumentView::Lines);
    t.columns = {text(u"rq"_s, u"开单日期"_s),   text(u"djh"_s, u"单据号"_s),      text(u"g_sn"_s, u"商品编号"_s),
                 text(u"g_name"_s, u"商品名称"_s), money(u"dj"_s, u"单价"_s),         qty(u"sl"_s, u"数量"_s),
                 money(u"zje"_s, u"总金额"_s),     text(u"dw_name"_s, u"单位"_s),    text(u"gg_name"_s, u"规格型号"_s),
                 text(u"color_name"_s, u"颜色"_s), text(u"partner"_s, u"客户名称"_s), text(u"checker"_s, u"审核人"_s),
                 text(u"chkrq"_s, u"审核日期"_s),  {u"lr"_s, u"利润"_s, ViewValue::Money, false},
                 {u"lrl"_s, u"利润率"_s, ViewValue::Money, false}};
    QStringList where{u"gl.gl_flag = ?"_s};
    SqlParams params{k.ledgerFlag};
    addRange(u"gl.gl_kdrq"_s, f, where, params);
    addPartnerOrNumber({u"p.kh_name"_s, u"p.kh_jm"_s, u"p.kh_sn"_s}, u"gl.gl_djh"_s, f, where, params);
    addContains({u"gl.gl_djh"_s}, f.keyword, where, params);
    QSqlQuery q = ctx.db.openSelect(u"select "_s + kLedgerFields
                                        + u" from jxc_goodslist gl join jxc_goods g on g.g_sn = gl.g_sn "
                                          "join jxc_khxx p on p.kh_sn = gl.ghs_sn"_s
                                        + whereOf(where) + u" order by gl.id"_s,
                                    params);
    while (q.next()) {
        const Decimal lr = dec(q, u"lr"_s), zje = dec(q, u"zje"_s);
        const Decimal rate = zje.isZero() ? Decimal() : Decimal::quotient(lr * Decimal(100), zje);
        t.rows << rowFrom(t.columns, q, {{u"lrl"_s, rate.toVariant()}});
    }
    return t;
}

// The per-goods summary of sales and sales returns: lines of posted documents,
// by the goods' id.
ViewTable saleByGoods(Context &ctx, const DocumentKind &k, const ViewFilter &f)
{
    const bool sale = familyOf(k) == ViewFamily::Sale;
    const QString px = sale ? u"ls"_s : u"th"_s;
    ViewTable t;
    t.title = kindTitle(k, DocumentView::ByGoods);
    t.columns = {text(u"g_sn"_s, u"商品编号"_s),    text(u"g_name"_s, u"商品名称"_s), text(u"dw_name"_s, u"单位"_s),
                 qty(u"sl"_s, u"数量"_s),           money(u"zje"_s, u"总金额"_s),     qty(u"g_kc"_s, u"库存数量"_s),
                 text(u"gg_name"_s, u"规格型号"_s), text(u"color_name"_s, u"颜色"_s)};
    if (sale)
        t.columns << text(u"g_sccs"_s, u"生产厂商"_s);
    t.columns << text(u"g_bz"_s, u"备注"_s);
    QStringList where{u"h.%1_status = 1"_s.arg(px), u"substr(h.gl_djh, 1, 2) = ?"_s};
    SqlParams params{k.code};
    addRange(u"h.%1_xsrq"_s.arg(px), f, where, params);
    const QStringList customer{u"p.kh_name"_s, u"p.kh_jm"_s, u"h.kh_sn"_s};
    if (sale) {
        addPartnerOrNumber(customer, u"h.gl_djh"_s, f, where, params);
        addContains({u"h.gl_djh"_s}, f.keyword, where, params);
    } else {
        addContains(customer, f.partner, where, params);
        addReturnKey({u"h.gl_djh"_s, u"p.kh_name"_s, u"p.kh_jm"_s}, f, where, params);
    }
    QSqlQuery q = ctx.db.openSelect(
        u"select g.g_sn, g.g_name, g.dw_name, l.%1_sl as sl, l.%1_zje as zje, g.g_kc, g.gg_name, g.color_name, "
        "g.g_sccs, g.g_bz from %2 l join %3 h on h.gl_djh = l.gl_djh join jxc_khxx p on p.kh_sn = h.kh_sn "
        "join jxc_goods g on g.g_sn = l.g_sn"_s.arg(px, k.lineTable, k.headerTable)
            + whereOf(where) + u" order by g.id, l.id"_s,
        params);
    summarise(t, q, {u"g_sn"_s}, {u"sl"_s, u"zje"_s});
    return t;
}

// The ledger rows of the sales windows' summary detail: a sale's by period and
// customer, a return's all of the goods.
ViewTable saleGoodsDetail(Context &ctx, const DocumentKind &k, const QString &goods, const ViewFilter &f)
{
    const bool sale = familyOf(k) == ViewFamily::Sale;
    ViewTable t;
    t.title = goods;
    t.columns = {text(u"partner"_s, u"客户名称"_s)};
    if (sale)
        t.columns << text(u"djh"_s, u"单据号"_s) << text(u"rq"_s, u"开单日期"_s);
    else
        t.columns << text(u"rq"_s, u"开单日期"_s) << text(u"djh"_s, u"单据号"_s);
    t.columns << money(u"dj"_s, u"单价"_s) << qty(u"sl"_s, u"数量"_s) << money(u"zje"_s, u"总金额"_s)
              << text(u"dw_name"_s, u"单位"_s) << text(u"gg_name"_s, u"规格型号"_s) << text(u"color_name"_s, u"颜色"_s)
              << text(u"checker"_s, u"审核人"_s) << text(u"chkrq"_s, u"审核日期"_s);
    QStringList where{u"gl.g_sn = ?"_s, u"gl.gl_flag = ?"_s};
    SqlParams params{goods, k.ledgerFlag};
    QString join;
    if (sale) {
        join = u" join jxc_khxx p on p.kh_sn = gl.ghs_sn"_s;
        addRange(u"gl.gl_kdrq"_s, f, where, params);
        addContains({u"p.kh_name"_s, u"p.kh_jm"_s, u"p.kh_sn"_s}, f.partner, where, params);
    }
    QSqlQuery q = ctx.db.openSelect(u"select "_s + kLedgerFields + u" from jxc_goodslist gl"_s + join + whereOf(where)
                                        + u" order by gl.id"_s,
                                    params);
    while (q.next())
        t.rows << rowFrom(t.columns, q, signedLine(q, !sale));
    return t;
}

// A sale's ledger rows; a sales return's rows among them count against it.
ViewTable saleDocumentDetail(Context &ctx, const QString &number)
{
    ViewTable t;
    t.title = number;
    t.columns = {text(u"djh"_s, u"单据号"_s, false), text(u"g_sn"_s, u"商品编号"_s),
                 text(u"g_name"_s, u"商品名称"_s),   text(u"dw_name"_s, u"单位"_s),
                 money(u"dj"_s, u"单价"_s),          qty(u"sl"_s, u"数量"_s),
                 money(u"zje"_s, u"总金额"_s),       text(u"gg_name"_s, u"商品规格"_s)};
    QSqlQuery q = ctx.db.openSelect(u"select "_s + kLedgerFields + u" from jxc_goodslist gl where gl.gl_djh = ? "
                                                                   "order by gl.id"_s,
                                    {number});
    while (q.next())
        t.rows << rowFrom(t.columns, q, signedLine(q, q.value(u"gl_flag"_s).toString() == u"xt"_s));
    return t;
}

ViewTable returnDocuments(Context &ctx, const DocumentKind &k, const ViewFilter &f)
{
    ViewTable t;
    t.title = kindTitle(k, DocumentView::Documents);
    t.columns = {text(u"djh"_s, u"单据号"_s),          text(u"rq"_s, u"开单日期"_s),
                 text(u"partner_sn"_s, u"编号"_s, false), text(u"partner_name"_s, u"客户名称"_s),
                 money(u"yfje"_s, u"应付金额"_s),      money(u"sfje"_s, u"实付金额"_s),
                 money(u"wfje"_s, u"欠款金额"_s),      text(u"note"_s, u"备注"_s),
                 text(u"checker"_s, u"审核人"_s),      text(u"chkrq"_s, u"审核日期"_s),
                 text(u"a_name"_s, u"操作员"_s, false)};
    addTypeColumn(k, t.columns);
    QStringList where{u"h.th_status = 1"_s, u"substr(h.gl_djh, 1, 2) = ?"_s};
    SqlParams params{k.code};
    addRange(u"h.th_xsrq"_s, f, where, params);
    addContains({u"h.kh_sn"_s, u"p.kh_jm"_s, u"p.kh_name"_s}, f.partner, where, params);
    addReturnKey({u"h.gl_djh"_s, u"p.kh_name"_s, u"p.kh_jm"_s}, f, where, params);
    QSqlQuery q = ctx.db.openSelect(
        u"select h.gl_djh as djh, h.th_xsrq as rq, h.kh_sn as partner_sn, p.kh_name as partner_name, h.th_yfje, "
        "h.th_sfje, h.a_name, h.th_note as note, h.th_checker as checker, h.th_chkrq as chkrq "
        "from jxc_xsthd h join jxc_khxx p on p.kh_sn = h.kh_sn"_s
            + whereOf(where) + u" order by h.id desc"_s,
        params);
    while (q.next()) {
        // Stored negative; shown as the clerk entered them.
        const Decimal yf = -dec(q, u"th_yfje"_s), sf = -dec(q, u"th_sfje"_s);
        QHash<QString, QVariant> values = typeValue(k);
        values.insert({{u"yfje"_s, yf.toVariant()}, {u"sfje"_s, sf.toVariant()}, {u"wfje"_s, (yf - sf).toVariant()}});
        t.rows << rowFrom(t.columns, q, values);
    }
    return t;
}

ViewTable returnLedger(Context &ctx, const DocumentKind &k, const ViewFilter &f)
{
    ViewTable t;
    t.title = kindTitle(k, DocumentView::Lines);
    t.columns = {text(u"rq"_s, u"销售日期"_s),      text(u"djh"_s, u"单据号"_s),       text(u"g_sn"_s, u"商品编号"_s),
                 text(u"g_name"_s, u"商品名称"_s),  text(u"dw_name"_s, u"单位"_s),     money(u"dj"_s, u"单价"_s),
                 qty(u"sl"_s, u"数量"_s),           money(u"zje"_s, u"总金额"_s),      text(u"gg_name"_s, u"规格型号"_s),
                 text(u"color_name"_s, u"颜色"_s),  text(u"partner"_s, u"客户名称"_s), text(u"checker"_s, u"审核人"_s),
                 text(u"chkrq"_s, u"审核日期"_s)};
    QStringList where{u"gl.gl_flag = ?"_s};
    SqlParams params{k.ledgerFlag};
    addRange(u"gl.gl_kdrq"_s, f, where, params);
    addContains({u"gl.ghs_sn"_s, u"gl.ghs_name"_s}, f.partner, where, params);
    addReturnKey({u"gl.gl_djh"_s, u"gl.ghs_name"_s}, f, where, params);
    QSqlQuery q = ctx.db.openSelect(u"select "_s + kLedgerFields + u" from jxc_goodslist gl"_s + whereOf(where)
                                        + u" order by gl.id"_s,
                                    params);
    while (q.next())
        t.rows << rowFrom(t.columns, q, signedLine(q, true));
    return t;
}

// The lines of a saved document with their goods, in the columns `cols`; the
// query gives djh, g_sn, the goods' columns and dj, sl, zje (and pd_sl,
// kc_sl for counts).
ViewTable lineRows(Context &ctx, const DocumentKind &k, const QString &number, const QList<ViewColumn> &cols,
                   bool newestFirst)
{
    ViewTable t;
    t.title = number;
    t.columns = cols;
    const QString values = k.countTotals
                               ? u"l.kc_sl as dj, l.pd_sl as sl, 0 as zje, l.pd_sl, l.kc_sl"_s
                               : u"l.%1 as dj, l.%2 as sl, l.%3 as zje"_s.arg(k.priceColumn, k.quantityColumn,
                                                                             k.amountColumn);
    QSqlQuery q = ctx.db.openSelect(u"select l.id, l.gl_djh as djh, l.g_sn, g.g_name, g.gg_name, g.color_name, "
                                    "g.dw_name, %1 from %2 l left join jxc_goods g on g.g_sn = l.g_sn "
                                    "where l.gl_djh = ? order by l.id%3"_s
                                        .arg(values, k.lineTable, newestFirst ? u" desc"_s : QString()),
                                    {number});
    while (q.next()) {
        QHash<QString, QVariant> computed{{u"id"_s, q.value(u"id"_s).toLongLong()}};
        if (k.countTotals)
            computed.insert(u"cysl"_s, countDifference(q));
        t.rows << rowFrom(t.columns, q, computed);
    }
    return t;
}

// ---- Departments: requisitions and production --------------------------

QString dateCaption(const DocumentKind &k)
{
    if (familyOf(k) == ViewFamily::Production)
        return u"生产日期"_s;
    return k.lineFlag < 0 ? u"退回日期"_s : u"领用日期"_s;
}

// The documents' quantities by number, added exactly over their lines: the
// documents that `from` (" from <header> h … where …", bound by `params`)
// selects. A production line counts with its flag, so a rework return's
// lines take away.
QHash<QString, Decimal> lineQuantities(Context &ctx, const DocumentKind &k, const QString &from,
                                       const SqlParams &params)
{
    const QString sign = familyOf(k) == ViewFamily::Production ? u"l.sc_flag"_s : u"1"_s;
    QSqlQuery q = ctx.db.openSelect(u"select l.gl_djh, l.%1, %2 from %3 l where l.gl_djh in (select h.gl_djh%4)"_s
                                        .arg(k.quantityColumn, sign, k.lineTable, from),
                                    params);
    QHash<QString, Decimal> zsl;
    while (q.next()) {
        const Decimal sl = Decimal::fromVariant(q.value(1));
        zsl[q.value(0).toString()] += q.value(2).toInt() < 0 ? -sl : sl;
    }
    return zsl;
}

ViewTable requisitionDocuments(Context &ctx, const DocumentKind &k, const ViewFilter &f)
{
    const bool back = k.lineFlag < 0;
    ViewTable t;
    t.title = kindTitle(k, DocumentView::Documents);
    t.columns = {text(u"djh"_s, u"单据号"_s), text(u"rq"_s, dateCaption(k)),
                 {u"zsl"_s, u"退回总数量"_s, ViewValue::Quantity, back}, money(u"zje"_s, u"总成本"_s),
                 text(u"partner_sn"_s, u"编号"_s, false), text(u"partner_name"_s, u"生产部门"_s),
                 text(u"a_name"_s, u"操作员"_s), text(u"note"_s, u"备注"_s), text(u"checker"_s, u"审核人"_s),
                 text(u"chkrq"_s, u"审核日期"_s)};
    QStringList where{u"h.ly_status = 1"_s, u"substr(h.gl_djh, 1, 2) = ?"_s};
    SqlParams params{k.code};
    addRange(u"h.ly_rq"_s, f, where, params);
    addPartnerOrNumber({u"h.de_sn"_s, u"d.de_name"_s}, u"h.gl_djh"_s, f, where, params);
    addContains({u"h.gl_djh"_s}, f.keyword, where, params);
    const QString from = u" from jxc_bmlyd h left join jxc_dept d on d.de_sn = h.de_sn"_s + whereOf(where);
    const QHash<QString, Decimal> zsl = lineQuantities(ctx, k, from, params);
    QSqlQuery q = ctx.db.openSelect(u"select h.gl_djh as djh, h.ly_rq as rq, h.ly_zje as zje, h.de_sn as partner_sn, "
                                    "d.de_name as partner_name, h.a_name, h.ly_note as note, h.ly_checker as checker, "
                                    "h.ly_chkrq as chkrq"_s
                                        + from + u" order by h.id desc"_s,
                                    params);
    while (q.next())
        t.rows << rowFrom(t.columns, q, {{u"zsl"_s, zsl.value(q.value(u"djh"_s).toString()).toVariant()}});
    return t;
}

// The production windows' document list. Each line counts with its flag, so a
// rework return's quantity reads negative, like its cost as stored.
ViewTable productionDocuments(Context &ctx, const DocumentKind &k, const ViewFilter &f)
{
    ViewTable t;
    t.title = kindTitle(k, DocumentView::Documents);
    t.columns = {text(u"djh"_s, u"单据号"_s),          text(u"rq"_s, u"生产日期"_s),
                 qty(u"zsl"_s, u"生产数量"_s),         money(u"zje"_s, u"生产成本"_s),
                 text(u"partner_sn"_s, u"编号"_s, false), text(u"partner_name"_s, u"生产部门"_s),
                 text(u"a_name"_s, u"操作员"_s),       text(u"note"_s, u"备注"_s),
                 text(u"checker"_s, u"审核人"_s),      text(u"chkrq"_s, u"审核日期"_s),
                 text(u"scnote"_s, u"类型"_s, false)};
    QStringList where{u"h.sc_status = 1"_s, u"h.sc_flag = ?"_s};
    SqlParams params{k.lineFlag};
    addRange(u"h.sc_rq"_s, f, where, params);
    addPartnerOrNumber({u"h.de_sn"_s, u"d.de_name"_s}, u"h.gl_djh"_s, f, where, params);
    addContains({u"h.gl_djh"_s}, f.keyword, where, params);
    const QString from = u" from jxc_scrkd h left join jxc_dept d on d.de_sn = h.de_sn"_s + whereOf(where);
    const QHash<QString, Decimal> zsl = lineQuantities(ctx, k, from, params);
    QSqlQuery q = ctx.db.openSelect(u"select h.gl_djh as djh, h.sc_rq as rq, h.sc_sfje as zje, h.de_sn as partner_sn, "
                                    "d.de_name as partner_name, h.a_name, h.sc_note as note, h.sc_checker as checker, "
                                    "h.sc_chkrq as chkrq"_s
                                        + from + u" order by h.sc_rq desc, h.gl_djh desc"_s,
                                    params);
    const QString kindNote = k.lineFlag < 0 ? u"退库单"_s : u"入库单"_s;
    while (q.next())
        t.rows << rowFrom(t.columns, q,
                          {{u"zsl"_s, zsl.value(q.value(u"djh"_s).toString()).toVariant()}, {u"scnote"_s, kindNote}});
    return t;
}

// The department windows' pending list: documents with lines, oldest first,
// their cost as stored (a return's negative) and a return's quantity.
ViewTable requisitionPending(Context &ctx, const DocumentKind &k, const ViewFilter &f)
{
    const bool back = k.lineFlag < 0;
    ViewTable t;
    t.title = DocumentViews::pendingTitle(k);
    t.columns = {text(u"djh"_s, u"单据号"_s),
                 text(u"rq"_s, u"开单日期"_s),
                 {u"zsl"_s, u"领用数量"_s, ViewValue::Quantity, back},
                 money(u"zje"_s, u"总金额"_s),
                 text(u"partner_sn"_s, u"编号"_s, false),
                 text(u"partner_name"_s, u"部门名称"_s),
                 text(u"a_name"_s, u"操作员"_s),
                 text(u"note"_s, u"备注"_s)};
    QStringList where{u"h.ly_status = 0"_s, u"substr(h.gl_djh, 1, 2) = ?"_s,
                      u"exists (select 1 from jxc_bmlysp l where l.gl_djh = h.gl_djh)"_s};
    SqlParams params{k.code};
    addContains({u"h.de_sn"_s, u"d.de_name"_s}, f.partner, where, params);
    addContains({u"h.gl_djh"_s, u"h.ly_note"_s}, f.keyword, where, params);
    const QString from = u" from jxc_bmlyd h left join jxc_dept d on d.de_sn = h.de_sn"_s + whereOf(where);
    const QHash<QString, Decimal> zsl = lineQuantities(ctx, k, from, params);
    QSqlQuery q = ctx.db.openSelect(u"select h.gl_djh as djh, h.ly_rq as rq, h.ly_zje as zje, h.de_sn as partner_sn, "
                                    "d.de_name as partner_name, h.a_name, h.ly_note as note"_s
                                        + from + u" order by h.id"_s,
                                    params);
    while (q.next())
        t.rows << rowFrom(t.columns, q, {{u"zsl"_s, zsl.value(q.value(u"djh"_s).toString()).toVariant()}});
    return t;
}

// The per-goods-and-department summary of requisitions and production.
ViewTable departmentByGoods(Context &ctx, const DocumentKind &k, const ViewFilter &f)
{
    const bool production = familyOf(k) == ViewFamily::Production;
    const bool back = k.lineFlag < 0;
    ViewTable t;
    t.title = kindTitle(k, DocumentView::ByGoods);
    const QString dept = production ? u"生产部门"_s : back ? u"退回单位"_s : u"领用单位"_s;
    t.columns = {text(u"partner_sn"_s, u"编号"_s, false), text(u"partner_name"_s, dept),
                 text(u"g_sn"_s, u"商品编号"_s),           text(u"g_name"_s, u"商品名称"_s),
                 text(u"dw_name"_s, u"单位"_s),            text(u"gg_name"_s, u"规格型号"_s),
                 text(u"color_name"_s, u"颜色"_s),
                 qty(u"zsl"_s, production ? u"生产数量"_s : u"总数量"_s),
                 money(u"zje"_s, u"总成本"_s)};
    const QString status = k.statusColumn;
    QStringList where{u"h.%1 = 1"_s.arg(status), u"substr(h.gl_djh, 1, 2) = ?"_s};
    SqlParams params{k.code};
    addRange(u"h."_s + k.dateColumn, f, where, params);
    addPartnerOrNumber({u"h.de_sn"_s, u"d.de_name"_s}, u"h.gl_djh"_s, f, where, params);
    addContains({u"g.g_sn"_s, u"g.g_name"_s, u"g.g_jm"_s}, f.keyword, where, params);
    QSqlQuery q = ctx.db.openSelect(
        u"select h.de_sn as partner_sn, d.de_name as partner_name, g.g_sn, g.g_name, g.dw_name, g.gg_name, "
        "g.color_name, l.%1 as zsl, l.%2 as zje, %3 as line_flag from %4 l join %5 h on h.gl_djh = l.gl_djh "
        "left join jxc_dept d on d.de_sn = h.de_sn join jxc_goods g on g.g_sn = l.g_sn"_s
            .arg(k.quantityColumn, k.amountColumn, production ? u"l.sc_flag"_s : u"1"_s, k.lineTable, k.headerTable)
            + whereOf(where) + u" order by h.de_sn, g.g_sn, l.id"_s,
        params);
    // Production lines count with their flag: a rework return takes away.
    summarise(t, q, {u"partner_sn"_s, u"g_sn"_s}, {u"zsl"_s, u"zje"_s}, [](const QSqlQuery &row, const QString &field) {
        const Decimal v = dec(row, field);
        return row.value(u"line_flag"_s).toInt() < 0 ? -v : v;
    });
    return t;
}

// The summary's detail of requisitions and production: the lines of one goods
// in one department's documents in the range, whatever their state.
ViewTable departmentGoodsLines(Context &ctx, const DocumentKind &k, const QString &dept, const QString &goods,
                               const ViewFilter &f)
{
    const bool production = familyOf(k) == ViewFamily::Production;
    const bool back = k.lineFlag < 0;
    ViewTable t;
    const QString qtyCaption = production ? u"生产数量"_s : back ? u"退回数量"_s : u"领用数量"_s;
    t.columns = {text(u"djh"_s, u"单据号"_s), text(u"rq"_s, dateCaption(k))};
    if (!production)
        t.columns << text(u"partner_name"_s, back ? u"退回部门"_s : u"领用部门"_s);
    if (back && !production)
        t.columns << qty(u"sl"_s, qtyCaption) << money(u"dj"_s, u"单价"_s);
    else
        t.columns << money(u"dj"_s, u"单价"_s) << qty(u"sl"_s, qtyCaption);
    t.columns << money(u"zje"_s, production ? u"生产成本"_s : u"总成本"_s);
    if (production)
        t.columns << text(u"partner_name"_s, u"部门名称"_s);
    t.columns << text(u"a_name"_s, u"操作员"_s) << text(u"note"_s, u"备注"_s) << text(u"checker"_s, u"审核人"_s)
              << text(u"chkrq"_s, u"审核日期"_s);
    QStringList where{u"l.g_sn = ?"_s, u"h.de_sn = ?"_s, u"substr(h.gl_djh, 1, 2) = ?"_s};
    SqlParams params{goods, dept, k.code};
    addRange(u"h."_s + k.dateColumn, f, where, params);
    QSqlQuery q = ctx.db.openSelect(
        u"select l.gl_djh as djh, h.%1 as rq, d.de_name as partner_name, l.%2 as dj, l.%3 as sl, l.%4 as zje, "
        "%5 as line_flag, h.a_name, h.%6 as note, h.%7 as checker, h.%8 as chkrq from %9 l "
        "join %10 h on h.gl_djh = l.gl_djh left join jxc_dept d on d.de_sn = h.de_sn"_s
            .arg(k.dateColumn, k.priceColumn, k.quantityColumn, k.amountColumn,
                 production ? u"l.sc_flag"_s : u"1"_s, k.noteColumn, k.checkerColumn, k.checkDateColumn, k.lineTable)
            .arg(k.headerTable)
            + whereOf(where) + u" order by l.id"_s,
        params);
    while (q.next())
        t.rows << rowFrom(t.columns, q, signedLine(q, q.value(u"line_flag"_s).toInt() < 0));
    return t;
}

// The department windows' ledger view: the rows of the window's flag as
// stored (a return's quantity and cost negative), found by goods, newest first.
ViewTable requisitionLedger(Context &ctx, const DocumentKind &k, const ViewFilter &f)
{
    const bool production = familyOf(k) == ViewFamily::Production;
    const bool back = k.lineFlag < 0;
    const QString partner = production ? u"生产部门"_s : back ? u"退回部门"_s : u"领用部门"_s;
    ViewTable t;
    t.title = kindTitle(k, DocumentView::Lines);
    t.columns = {text(u"djh"_s, u"单据号"_s),        text(u"rq"_s, production ? u"开单日期"_s : dateCaption(k)),
                 text(u"g_sn"_s, u"商品编号"_s),     text(u"g_name"_s, u"商品名称"_s),
                 text(u"dw_name"_s, u"单位"_s),      text(u"gg_name"_s, u"规格型号"_s),
                 text(u"color_name"_s, u"颜色"_s),   money(u"dj"_s, u"单价"_s),
                 qty(u"sl"_s, u"数量"_s),            money(u"zje"_s, u"总成本"_s),
                 text(u"partner"_s, partner),
                 text(u"a_name"_s, u"操作员"_s),     text(u"checker"_s, u"审核人"_s),
                 text(u"chkrq"_s, u"审核日期"_s)};
    QStringList where{u"gl.gl_flag = ?"_s};
    SqlParams params{k.ledgerFlag};
    addRange(u"gl.gl_kdrq"_s, f, where, params);
    addPartnerOrNumber({u"gl.ghs_sn"_s, u"gl.ghs_name"_s}, u"gl.gl_djh"_s, f, where, params);
    addContains({u"gl.g_sn"_s, u"gl.g_name"_s, u"gl.g_jm"_s}, f.keyword, where, params);
    QSqlQuery q = ctx.db.openSelect(u"select "_s + kLedgerFields + u" from jxc_goodslist gl"_s + whereOf(where)
                                        + u" order by gl.id desc"_s,
                                    params);
    while (q.next())
        t.rows << rowFrom(t.columns, q);
    return t;
}

QList<ViewColumn> requisitionLineColumns(const DocumentKind &k)
{
    return {text(u"id"_s, u"id"_s, false),        text(u"djh"_s, u"单据号"_s),
            text(u"g_sn"_s, u"商品编号"_s),       text(u"g_name"_s, u"商品名称"_s),
            text(u"gg_name"_s, u"规格型号"_s),    text(u"color_name"_s, u"颜色"_s),
            text(u"dw_name"_s, u"单位"_s),        money(u"dj"_s, u"单价"_s),
            qty(u"sl"_s, k.lineFlag < 0 ? u"退回数量"_s : u"领用数量"_s),
            money(u"zje"_s, u"总成本"_s)};
}

// ---- Stock counts ------------------------------------------------------

ViewTable countDocuments(Context &ctx, const DocumentKind &k, const ViewFilter &f)
{
    ViewTable t;
    t.title = kindTitle(k, DocumentView::Documents);
    t.columns = {text(u"djh"_s, u"单据号"_s),      text(u"rq"_s, u"盘点日期"_s),    qty(u"pd_sl"_s, u"盘点数量"_s),
                 qty(u"kc_sl"_s, u"库存数量"_s),   qty(u"cysl"_s, u"差异数量"_s),   text(u"a_name"_s, u"操作员"_s),
                 text(u"checker"_s, u"审核人"_s),  text(u"chkrq"_s, u"审核日期"_s), text(u"note"_s, u"备注"_s)};
    QStringList where{u"h.pd_status = 1"_s};
    SqlParams params;
    addRange(u"h.pd_rq"_s, f, where, params);
    addPartnerOrNumber({}, u"h.gl_djh"_s, f, where, params);
    addContains({u"h.gl_djh"_s}, f.keyword, where, params);
    QSqlQuery q = ctx.db.openSelect(u"select h.gl_djh as djh, h.pd_rq as rq, h.pd_sl, h.kc_sl, h.a_name, "
                                    "h.pd_checker as checker, h.pd_chkrq as chkrq, h.pd_note as note from jxc_kcpd h"_s
                                        + whereOf(where) + u" order by h.pd_rq desc, h.gl_djh desc"_s,
                                    params);
    while (q.next())
        t.rows << rowFrom(t.columns, q, {{u"cysl"_s, countDifference(q)}});
    return t;
}

ViewTable countLines(Context &ctx, const DocumentKind &k, const ViewFilter &f)
{
    ViewTable t;
    t.title = kindTitle(k, DocumentView::Lines);
    t.columns = {text(u"djh"_s, u"单据号"_s),         text(u"rq"_s, u"盘点日期"_s),      text(u"g_sn"_s, u"商品编号"_s),
                 text(u"g_name"_s, u"商品名称"_s),    text(u"dw_name"_s, u"单位"_s),     text(u"gg_name"_s, u"规格型号"_s),
                 text(u"color_name"_s, u"颜色"_s),    qty(u"pd_sl"_s, u"盘点数量"_s),    qty(u"kc_sl"_s, u"库存数量"_s),
                 qty(u"cysl"_s, u"差异数量"_s),       text(u"a_name"_s, u"操作员"_s),    text(u"checker"_s, u"审核人"_s),
                 text(u"chkrq"_s, u"审核日期"_s)};
    QStringList where{u"h.pd_status = 1"_s};
    SqlParams params;
    addRange(u"h.pd_rq"_s, f, where, params);
    addPartnerOrNumber({}, u"h.gl_djh"_s, f, where, params);
    addContains({u"l.g_sn"_s, u"g.g_jm"_s, u"g.g_name"_s}, f.keyword, where, params);
    QSqlQuery q = ctx.db.openSelect(
        u"select h.gl_djh as djh, h.pd_rq as rq, l.g_sn, g.g_name, g.dw_name, g.gg_name, g.color_name, l.pd_sl, "
        "l.kc_sl, l.a_name, h.pd_checker as checker, h.pd_chkrq as chkrq from jxc_kcpdsp l "
        "join jxc_kcpd h on h.gl_djh = l.gl_djh left join jxc_goods g on g.g_sn = l.g_sn"_s
            + whereOf(where) + u" order by h.gl_djh desc, l.id"_s,
        params);
    while (q.next())
        t.rows << rowFrom(t.columns, q, {{u"cysl"_s, countDifference(q)}});
    return t;
}

QList<ViewColumn> countLineColumns()
{
    return {text(u"id"_s, u"id"_s, false),     text(u"djh"_s, u"单据号"_s),      text(u"g_sn"_s, u"商品编号"_s),
            text(u"g_name"_s, u"商品名称"_s),  text(u"gg_name"_s, u"规格型号"_s), text(u"color_name"_s, u"颜色"_s),
            text(u"dw_name"_s, u"单位"_s),     qty(u"sl"_s, u"盘点数量"_s),       qty(u"dj"_s, u"库存数量"_s),
            qty(u"cysl"_s, u"差异数量"_s)};
}

ViewTable countPending(Context &ctx, const DocumentKind &k, const ViewFilter &f)
{
    ViewTable t;
    t.title = DocumentViews::pendingTitle(k);
    t.columns = {text(u"djh"_s, u"单据号"_s),    text(u"rq"_s, u"盘点日期"_s),  qty(u"pd_sl"_s, u"盘点数量"_s),
                 qty(u"kc_sl"_s, u"库存数量"_s), qty(u"cysl"_s, u"差异数量"_s), text(u"a_name"_s, u"操作员"_s),
                 text(u"note"_s, u"备注"_s)};
    QStringList where{u"h.pd_status = 0"_s};
    SqlParams params;
    addContains({u"h.gl_djh"_s}, f.keyword, where, params);
    QSqlQuery q = ctx.db.openSelect(u"select h.gl_djh as djh, h.pd_rq as rq, h.pd_sl, h.kc_sl, h.a_name, "
                                    "h.pd_note as note from jxc_kcpd h"_s
                                        + whereOf(where) + u" order by h.id desc"_s,
                                    params);
    while (q.next())
        t.rows << rowFrom(t.columns, q, {{u"cysl"_s, countDifference(q)}});
    return t;
}

} // namespace

int ViewTable::column(const QString &field) const
{
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].field == field)
            return i;
    return -1;
}

QVariant ViewTable::value(int row, const QString &field) const
{
    const int c = column(field);
    if (c < 0 || row < 0 || row >= rows.size())
        return QVariant();
    return rows[row].value(c);
}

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

QStringList ViewTable::shownCaptions() const
{
    QStringList out;
    for (const ViewColumn &c : columns)
        if (c.shown)
            out << c.caption;
    return out;
}

QList<QVariantList> ViewTable::shownRows() const
{
    QList<QVariantList> out;
    for (const QVariantList &r : rows) {
        QVariantList v;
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

ViewTable view(Context &ctx, const DocumentKind &kind, DocumentView which, const ViewFilter &filter)
{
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
        case ViewFamily::Count: throw Refusal(u"库存盘点没有汇总表！"_s);
        default: return byGoodsView(ctx, kind, filter);
        }
    }
    return {};
}

ViewTable documentDetail(Context &ctx, const DocumentKind &kind, const QString &number)
{
    requireWindow(ctx, kind);
    switch (familyOf(kind)) {
    case ViewFamily::Sale: return saleDocumentDetail(ctx, number);
    case ViewFamily::SaleReturn:
        return lineRows(ctx, kind, number,
                        {text(u"djh"_s, u"单据号"_s), text(u"g_sn"_s, u"商品编号"_s), text(u"g_name"_s, u"商品名称"_s),
                         text(u"dw_name"_s, u"单位"_s), money(u"dj"_s, u"单价"_s), qty(u"sl"_s, u"数量"_s),
                         money(u"zje"_s, u"总金额"_s), text(u"gg_name"_s, u"规格型号"_s),
                         text(u"color_name"_s, u"颜色"_s)},
                        false);
    case ViewFamily::Department: return lineRows(ctx, kind, number, requisitionLineColumns(kind), false);
    case ViewFamily::Production:
        return lineRows(ctx, kind, number,
                        {text(u"djh"_s, u"单据号"_s, false), text(u"g_sn"_s, u"商品编号"_s),
                         text(u"g_name"_s, u"商品名称"_s), text(u"gg_name"_s, u"规格型号"_s),
                         text(u"dw_name"_s, u"单位"_s), money(u"dj"_s, u"单价"_s), qty(u"sl"_s, u"生产数量"_s),
                         money(u"zje"_s, u"生产成本"_s)},
                        false);
    case ViewFamily::Count: return lineRows(ctx, kind, number, countLineColumns(), true);
    default: break;
    }
    ViewTable t;
    t.title = number;
    t.columns = ledgerColumns(kind);
    QSqlQuery q = ctx.db.openSelect(kLedgerSelect + u" where gl.gl_djh = ? order by gl.id"_s, {number});
    while (q.next())
        t.rows << ledgerValues(kind, q, true);
    return t;
}

ViewTable goodsDetail(Context &ctx, const DocumentKind &kind, const QString &goods, const ViewFilter &filter)
{
    requireWindow(ctx, kind);
    if (familyOf(kind) == ViewFamily::Sale || familyOf(kind) == ViewFamily::SaleReturn)
        return saleGoodsDetail(ctx, kind, goods, filter);
    ViewTable t;
    t.title = goods;
    t.columns = ledgerColumns(kind);
    QStringList flags{kind.ledgerFlag};
    // The receipts' summary shows the goods' purchase returns beside them.
    if (kind.family == DocFamily::Purchase && !kind.isReturn)
        flags << u"ct"_s;
    QStringList where{u"gl.g_sn = ?"_s, u"gl.gl_flag in (%1)"_s.arg(QStringList(flags.size(), u"?"_s).join(u',')),
                      u"gl.gl_djh <> ''"_s};
    SqlParams params{goods};
    for (const QString &fl : flags)
        params << fl;
    addRange(u"gl.gl_kdrq"_s, filter, where, params);
    addContains(partnerExprs(kind, u"gl.ghs_sn"_s, u"gl.ghs_name"_s, QString()), filter.partner, where, params);
    QSqlQuery q = ctx.db.openSelect(kLedgerSelect + u" where "_s + where.join(u" and "_s) + u" order by gl.id"_s,
                                    params);
    while (q.next())
        t.rows << ledgerValues(kind, q, false);
    return t;
}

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
    QStringList where{u"h.%1 = 0"_s.arg(k.statusColumn), u"substr(h.gl_djh, 1, 2) = ?"_s};
    SqlParams params{k.code};
    addContains(pm.exprs, f.partner, where, params);
    addContains({u"h.gl_djh"_s, u"h."_s + k.noteColumn}, f.keyword, where, params);
    if (k.pendingNeedsLines)
        where << u"exists (select 1 from %1 l where l.gl_djh = h.gl_djh)"_s.arg(k.lineTable);
    auto col = [](const QString &c) { return c.isEmpty() ? u"0"_s : u"h."_s + c; };
    const QString sql = u"select h.gl_djh, h.%1 as rq, %2 as yfje, %3 as sfje, %4 as partner_sn, %5 as partner_name, "
                        "h.a_name, h.%6 as note from %7 h%8 where %9 order by h.id%10"_s
                            .arg(k.dateColumn, col(k.payableColumn), col(k.paidColumn),
                                 k.partnerColumn.isEmpty() ? u"''"_s : u"h."_s + k.partnerColumn, pm.nameColumn,
                                 k.noteColumn, k.headerTable, pm.join, where.join(u" and "_s))
                            .arg(k.pendingOldestFirst ? QString() : u" desc"_s);
    const bool paid = k.hasAccount();
    const ViewFamily family = familyOf(k);
    const bool sale = family == ViewFamily::Sale;
    const QString partnerColumn = sale || family == ViewFamily::SaleReturn ? u"客户名称"_s
                                  : family == ViewFamily::Department    ? u"部门名称"_s
                                                                         : partnerCaption(k);
    const bool production = family == ViewFamily::Production;
    const QString dateColumn = production ? (k.lineFlag < 0 ? u"返工日期"_s : u"生产日期"_s) : u"开单日期"_s;
    // A sales return's and a rework return's pending amounts read as stored,
    // negative: the clerk corrects them there against what posting will book.
    const bool asStored = production || family == ViewFamily::SaleReturn;
    t.columns << text(u"djh"_s, u"单据号"_s) << text(u"rq"_s, dateColumn)
              << money(u"yfje"_s, sale ? u"应收金额"_s : amountCaption(k));
    if (paid)
        t.columns << money(u"sfje"_s, sale ? u"实收金额"_s : u"实付金额"_s) << money(u"wfje"_s, u"未付金额"_s);
    t.columns << text(u"partner_sn"_s, u"编号"_s, false) << text(u"partner_name"_s, partnerColumn)
              << text(u"a_name"_s, u"操作员"_s) << text(u"note"_s, u"备注"_s);
    QSqlQuery q = ctx.db.openSelect(sql, params);
    while (q.next()) {
        const Decimal yf = asStored ? dec(q, u"yfje"_s) : shownAmount(k, q.value(u"yfje"_s));
        const Decimal sf = asStored ? dec(q, u"sfje"_s) : shownAmount(k, q.value(u"sfje"_s));
        QVariantList r{q.value(u"gl_djh"_s).toString(), q.value(u"rq"_s).toString(), yf.toVariant()};
        if (paid)
            r << sf.toVariant() << (yf - sf).toVariant();
        r << q.value(u"partner_sn"_s).toString() << q.value(u"partner_name"_s).toString()
          << q.value(u"a_name"_s).toString() << q.value(u"note"_s).toString();
        t.rows << r;
    }
    return t;
}

ViewTable documentLines(Context &ctx, const DocumentKind &k, const QString &number)
{
    requireWindow(ctx, k);
    // A count's lines: counted beside book quantity, the latest first.
    if (familyOf(k) == ViewFamily::Count)
        return lineRows(ctx, k, number, countLineColumns(), true);
    ViewTable t;
    t.title = number;
    t.columns = {text(u"id"_s, u"id"_s, false),        text(u"djh"_s, u"单据号"_s),
                 text(u"g_sn"_s, u"商品编号"_s),       text(u"g_name"_s, u"商品名称"_s),
                 text(u"gg_name"_s, u"规格型号"_s),    text(u"color_name"_s, u"颜色"_s),
                 text(u"dw_name"_s, u"单位"_s),        money(u"dj"_s, u"单价"_s),
                 qty(u"sl"_s, u"数量"_s),              money(u"zje"_s, u"总金额"_s)};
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
                               Decimal::fromVariant(q.value(u"dj"_s)).toVariant(),
                               Decimal::fromVariant(q.value(u"sl"_s)).toVariant(),
                               Decimal::fromVariant(q.value(u"zje"_s)).toVariant()};
    return t;
}

ViewTable partnerChoices(Context &ctx, const DocumentKind &kind)
{
    ViewTable t;
    QString sql;
    switch (kind.partner) {
    case DocPartner::None:
        return t;
    case DocPartner::Department:
        t.columns = {text(u"code"_s, u"编号"_s), text(u"name"_s, u"部门名称"_s)};
        sql = u"select de_sn, de_name from jxc_dept order by id"_s;
        break;
    case DocPartner::Supplier:
    case DocPartner::Customer: {
        const QString p = kind.partner == DocPartner::Supplier ? u"ghs"_s : u"kh"_s;
        const QString caption = partnerCaption(kind);
        t.columns = {text(u"code"_s, u"编号"_s),       text(u"name"_s, caption + u"名称"_s),
                     text(u"initials"_s, u"简码"_s, false), text(u"contact"_s, u"联系人"_s),
                     text(u"tele"_s, u"联系电话"_s),   text(u"address"_s, u"联系地址"_s),
                     text(u"type"_s, caption + u"类型"_s)};
        const QString type = kind.partner == DocPartner::Supplier ? u"gt_name"_s : u"''"_s;
        sql = u"select %1_sn, %1_name, %1_jm, %1_lxr, %1_tele, %1_address, %2 from %3 "
              "where coalesce(%1_forbid, 0) = 0 order by id"_s.arg(p, type, kind.partnerTable());
        break;
    }
    }
    QSqlQuery q = ctx.db.openSelect(sql);
    while (q.next()) {
        QVariantList r;
        for (int i = 0; i < t.columns.size(); ++i)
            r << q.value(i).toString();
        t.rows << r;
    }
    return t;
}

GoodsInfo goodsInfo(Context &ctx, const QString &goods)
{
    GoodsInfo g;
    QSqlQuery q = ctx.db.openSelect(u"select g_sn, g_name, gg_name, dw_name, color_name, g_bz, g_sccs, g_kc, g_scjj "
                                    "from jxc_goods where g_sn = ? order by id limit 1"_s,
                                    {goods});
    if (!q.next())
        return g;
    g.exists = true;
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
    t.columns = {text(u"rq"_s, dateCaption), text(u"djh"_s, u"单据号"_s), money(u"dj"_s, priceCaption),
                 qty(u"sl"_s, u"数量"_s), money(u"zje"_s, u"总金额"_s)};
    QSqlQuery q = ctx.db.openSelect(sql, {goods});
    while (q.next())
        t.rows << QVariantList{q.value(0).toString(), q.value(1).toString(),
                               Decimal::fromVariant(q.value(2)).toVariant(),
                               Decimal::fromVariant(q.value(3)).toVariant(),
                               Decimal::fromVariant(q.value(4)).toVariant()};
    return t;
}

} // namespace

ViewTable purchaseHistory(Context &ctx, const QString &goods)
{
    return goodsHistory(ctx, u"供货日期"_s, u"采购单价"_s,
                        u"select h.j_jhrq, l.gl_djh, l.jh_dj, l.jh_sl, l.jh_zje from jxc_jhsp l "
                        "left join jxc_jhd h on h.gl_djh = l.gl_djh where l.g_sn = ? "
                        "order by l.id desc limit 10"_s,
                        goods);
}

QList<DocumentView> viewsOf(const DocumentKind &kind)
{
    if (kind.countTotals)
        return {DocumentView::Documents, DocumentView::Lines};
    return {DocumentView::Documents, DocumentView::Lines, DocumentView::ByGoods};
}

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

bool keyIsPartnerOrNumber(const DocumentKind &kind)
{
    return familyOf(kind) == ViewFamily::SaleReturn || (kind.family == DocFamily::Purchase && kind.isReturn);
}

ViewTable summaryDetail(Context &ctx, const DocumentKind &kind, const ViewTable &summary, int row,
                        const ViewFilter &filter)
{
    const ViewFamily family = familyOf(kind);
    if (family == ViewFamily::Department || family == ViewFamily::Production) {
        requireWindow(ctx, kind);
        ViewTable t = departmentGoodsLines(ctx, kind, summary.text(row, u"partner_sn"_s),
                                           summary.text(row, u"g_sn"_s), filter);
        t.title = summary.text(row, u"partner_name"_s) + u"--"_s + summary.text(row, u"g_name"_s);
        return t;
    }
    ViewTable t = goodsDetail(ctx, kind, summary.text(row, u"g_sn"_s), filter);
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
