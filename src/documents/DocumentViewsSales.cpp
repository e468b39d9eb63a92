/*
 * Builds the tables shown for sales and sales returns: header lists, ledger lines, per-goods sums
 * and the rows of one document. A builder sets title and columns first, since the rows are built
 * against them. The filtered ones then grow `where` and `params` side by side; placeholders are
 * bound by position, so a condition and its value must be added in the same order. Figures the
 * query does not deliver under a column's key are worked out here and handed to rowFrom in a hash.
 */
#include "DocumentViewParts.h"

#include "core/Context.h"
#include "core/Database.h"
#include "core/Errors.h"
#include "core/SqlDialect.h"
#include "documents/DocumentKind.h"

#include <QHash>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace DocumentViewParts {

// ---- Sales --------------------------------------------------------------

ViewTable saleDocuments(Context &ctx, const DocumentKind &k, const ViewFilter &f)
{
    ViewTable t;
    // A partner of blanks alone counts as none, so the title names all customers. The trimming
    // serves the title only; the condition below gets f as it came.
    const QString who = f.partner.trimmed();
    t.title = (who.isEmpty() ? u"所有客户"_s : who) + kindTitle(k, DocumentView::Documents);
    t.columns = {text(u"partner_sn"_s, u"编号"_s, false), text(u"partner_name"_s, u"客户名称"_s),
                 text(u"rq"_s, u"日期"_s),              text(u"djh"_s, u"单据号"_s),
                 money(u"yfje"_s, u"应收金额"_s),       money(u"sfje"_s, u"实收金额"_s),
                 money(u"yhje"_s, u"优惠金额"_s),       money(u"wfje"_s, u"欠款金额"_s),
                 text(u"a_name"_s, u"操作员"_s),        text(u"note"_s, u"备注"_s),
                 text(u"checker"_s, u"审核人"_s),       text(u"chkrq"_s, u"审核日期"_s)};
    addTypeColumn(k, t.columns);
    // The status test has no placeholder, so the kind's code is the first bound value. It is
    // compared with the first two characters of the number, which keeps out documents of other
    // kinds.
    QStringList where{u"h.ls_status = 1"_s, u"substr(h.gl_djh, 1, 2) = ?"_s};
    SqlParams params{k.code};
    addRange(u"h.ls_xsrq"_s, f, where, params);
    addPartnerOrNumber({u"h.kh_sn"_s, u"p.kh_jm"_s, u"p.kh_name"_s}, u"h.gl_djh"_s, f, where, params);
    addContains({u"h.gl_djh"_s}, f.keyword, where, params);
    // The inner join drops a header whose customer has no row in jxc_khxx. The amounts keep their
    // stored names because the columns show figures worked out from them under other keys.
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
        // With ls_yfje 90, ls_sfje 60 and ls_yhje 10 the row shows 100 receivable, 60 received, 10
        // discount and 90 - 60 = 30 owed. The shown receivable thus equals the sum of the other
        // three.
        values.insert({{u"yfje"_s, (yf + yh).variant()},
                       {u"sfje"_s, sf.variant()},
                       {u"yhje"_s, yh.variant()},
                       {u"wfje"_s, (yf - sf).variant()}});
        t.rows << rowFrom(t.columns, q, values);
    }
    return t;
}

ViewTable saleLines(Context &ctx, const DocumentKind &k, const ViewFilter &f)
{
    ViewTable t;
    t.title = kindTitle(k, DocumentView::Lines);
    t.columns = {text(u"rq"_s, u"开单日期"_s),   text(u"djh"_s, u"单据号"_s),      text(u"g_sn"_s, u"商品编号"_s),
                 text(u"g_name"_s, u"商品名称"_s), price(u"dj"_s, u"单价"_s),         qty(u"sl"_s, u"数量"_s),
                 money(u"zje"_s, u"总金额"_s),     text(u"dw_name"_s, u"单位"_s),    text(u"gg_name"_s, u"规格型号"_s),
                 text(u"color_name"_s, u"颜色"_s), text(u"partner"_s, u"客户名称"_s), text(u"checker"_s, u"审核人"_s),
                 text(u"chkrq"_s, u"审核日期"_s),  {u"lr"_s, u"利润"_s, ViewValue::Money, false},
                 {u"lrl"_s, u"利润率"_s, ViewValue::Money, false}};
    QStringList where{u"gl.gl_flag = ?"_s};
    SqlParams params{k.ledgerFlag};
    addRange(u"gl.gl_kdrq"_s, f, where, params);
    addPartnerOrNumber({u"p.kh_name"_s, u"p.kh_jm"_s, u"p.kh_sn"_s}, u"gl.gl_djh"_s, f, where, params);
    addContains({u"gl.gl_djh"_s}, f.keyword, where, params);
    // Both joins are inner, so a ledger row appears only with an existing goods and customer
    // record. kLedgerFields is also used in queries that read jxc_goodslist alone, so it can name
    // columns of gl only.
    QSqlQuery q = ctx.db.openSelect(u"select "_s + kLedgerFields
                                        + u" from jxc_goodslist gl join jxc_goods g on g.g_sn = gl.g_sn "
                                          "join jxc_khxx p on p.kh_sn = gl.ghs_sn"_s
                                        + whereOf(where) + u" order by gl.id"_s,
                                    params);
    while (q.next()) {
        const Decimal lr = dec(q, u"lr"_s), zje = dec(q, u"zje"_s);
        // Profit as a percentage of the amount: lr 25 on zje 200 gives 25 * 100 / 200 = 12.5. A
        // zero amount cannot be divided by and gets the default Decimal instead.
        const Decimal rate = zje.isZero() ? Decimal() : Decimal::quotient(lr * Decimal(100), zje);
        t.rows << rowFrom(t.columns, q, {{u"lrl"_s, rate.variant()}});
    }
    return t;
}

// The per-goods summary of sales and sales returns: lines of posted documents,
// by the goods' id.
ViewTable saleByGoods(Context &ctx, const DocumentKind &k, const ViewFilter &f)
{
    // A family other than Sale is handled as a return. The prefix turns ls_status, ls_xsrq and
    // ls_sl into th_status, th_xsrq and th_sl, so one query text serves both.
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
    // The two windows use the filter differently: for a sale the partner text is tried on customer
    // and number, for a return on the customer alone, with addReturnKey adding the number and name
    // search.
    if (sale) {
        addPartnerOrNumber(customer, u"h.gl_djh"_s, f, where, params);
        addContains({u"h.gl_djh"_s}, f.keyword, where, params);
    } else {
        addContains(customer, f.partner, where, params);
        addReturnKey({u"h.gl_djh"_s, u"p.kh_name"_s, u"p.kh_jm"_s}, f, where, params);
    }
    // The single arg call fills each %1, and the conditions are appended after it, so nothing in
    // them can be taken for a place marker. Sorting by g.id puts the lines of one goods next to
    // each other.
    QSqlQuery q = ctx.db.openSelect(
        u"select g.g_sn, g.g_name, g.dw_name, l.%1_sl as sl, l.%1_zje as zje, g.g_kc, g.gg_name, g.color_name, "
        "g.g_sccs, g.g_bz from %2 l join %3 h on h.gl_djh = l.gl_djh join jxc_khxx p on p.kh_sn = h.kh_sn "
        "join jxc_goods g on g.g_sn = l.g_sn"_s.arg(px, k.lineTable, k.headerTable)
            + whereOf(where) + u" order by g.id, l.id"_s,
        params);
    // Only sl and zje are added up per g_sn. g_kc is the stock of the goods, repeated on each of
    // its lines, and must stay out of the sums: lines of 3 and 5 with stock 20 give quantity 8 and
    // stock 20, not 40.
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
    t.columns << price(u"dj"_s, u"单价"_s) << qty(u"sl"_s, u"数量"_s) << money(u"zje"_s, u"总金额"_s)
              << text(u"dw_name"_s, u"单位"_s) << text(u"gg_name"_s, u"规格型号"_s) << text(u"color_name"_s, u"颜色"_s)
              << text(u"checker"_s, u"审核人"_s) << text(u"chkrq"_s, u"审核日期"_s);
    QStringList where{u"gl.g_sn = ?"_s, u"gl.gl_flag = ?"_s};
    SqlParams params{goods, k.ledgerFlag};
    // Stays empty for a return. The customer condition names p, so the join and that condition
    // must be added or left out together.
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
    // The rows are picked by number alone, with no condition on the ledger flag, which is why the
    // flag is looked at row by row below. A number without ledger rows gives a table with title
    // and columns only.
    ViewTable t;
    t.title = number;
    t.columns = {text(u"djh"_s, u"单据号"_s, false), text(u"g_sn"_s, u"商品编号"_s),
                 text(u"g_name"_s, u"商品名称"_s),   text(u"dw_name"_s, u"单位"_s),
                 price(u"dj"_s, u"单价"_s),          qty(u"sl"_s, u"数量"_s),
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
        // Both amounts are turned before the subtraction, so the debt comes out positive too:
        // stored -100 and -60 show as 100 and 60, with 40 still owed.
        values.insert({{u"yfje"_s, yf.variant()}, {u"sfje"_s, sf.variant()}, {u"wfje"_s, (yf - sf).variant()}});
        t.rows << rowFrom(t.columns, q, values);
    }
    return t;
}

// The customer conditions use the number and name kept in the ledger row itself, so no join is
// needed and a row still shows when its customer record is gone.
ViewTable returnLedger(Context &ctx, const DocumentKind &k, const ViewFilter &f)
{
    ViewTable t;
    t.title = kindTitle(k, DocumentView::Lines);
    t.columns = {text(u"rq"_s, u"销售日期"_s),      text(u"djh"_s, u"单据号"_s),       text(u"g_sn"_s, u"商品编号"_s),
                 text(u"g_name"_s, u"商品名称"_s),  text(u"dw_name"_s, u"单位"_s),     price(u"dj"_s, u"单价"_s),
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
    // Names of tables and columns cannot be bound as values, so they come from the kind and only
    // the number is a parameter. For a count, dj carries kc_sl, sl carries pd_sl and zje is 0;
    // both quantities are selected again under their own names.
    const QString values = k.countTotals
                               ? u"l.kc_sl as dj, l.pd_sl as sl, 0 as zje, l.pd_sl, l.kc_sl"_s
                               : u"l.%1 as dj, l.%2 as sl, l.%3 as zje"_s.arg(k.priceColumn, k.quantityColumn,
                                                                             k.amountColumn);
    // The left join keeps a line whose goods record is gone; its name and unit then come back
    // null.
    QSqlQuery q = ctx.db.openSelect(u"select l.id, l.gl_djh as djh, l.g_sn, g.g_name, g.gg_name, g.color_name, "
                                    "g.dw_name, %1 from %2 l left join jxc_goods g on g.g_sn = l.g_sn "
                                    "where l.gl_djh = ? order by l.id%3"_s
                                        .arg(values, k.lineTable, newestFirst ? u" desc"_s : QString()),
                                    {number});
    while (q.next()) {
        QHash<QString, QVariant> computed{{u"id"_s, q.value(u"id"_s).toLongLong()}};
        // For other kinds the query does not select pd_sl and kc_sl, so the difference is worked
        // out for counts only.
        if (k.countTotals)
            computed.insert(u"cysl"_s, countDifference(q));
        t.rows << rowFrom(t.columns, q, computed);
    }
    return t;
}

} // namespace DocumentViewParts
