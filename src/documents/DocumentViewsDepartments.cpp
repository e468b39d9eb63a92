/*
 * Builds the lists of the department kinds, requisitions and production with their returns:
 * documents, pending requisitions, the summary per department and goods with its detail lines, and
 * the stock-ledger view. Document lists run two queries over one shared from-and-where text, first
 * adding up line quantities by number and then reading the headers, so both see the same
 * selection. Signs need care: production lines are turned round by their own flag, while
 * requisition and ledger figures keep the sign they are stored with. Conditions and their bound
 * values have to be added in the same order throughout.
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

// ---- Departments: requisitions and production --------------------------

QString dateCaption(const DocumentKind &k)
{
    // Production is tested first, so a rework return also gets the production date caption; the
    // flag only chooses between a requisition and a department return.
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
    // The constant 1 leaves requisition quantities with their stored sign. Production reads the
    // flag of each line: lines of 3 and 2 with flag -1 add up to -5.
    const QString sign = familyOf(k) == ViewFamily::Production ? u"l.sc_flag"_s : u"1"_s;
    // `from` becomes a subselect, so it needs the header alias `h`, and its placeholders are bound
    // by the same `params` as in the caller's own query. Because `in` only tests membership, a
    // header repeated by a join would not count its lines twice.
    QSqlQuery q = ctx.db.openSelect(u"select l.gl_djh, l.%1, %2 from %3 l where l.gl_djh in (select h.gl_djh%4)"_s
                                        .arg(k.quantityColumn, sign, k.lineTable, from),
                                    params);
    // A document gets an entry with its first line, so one without lines is absent here and the
    // callers' value() falls back to a default Decimal.
    QHash<QString, Decimal> zsl;
    while (q.next()) {
        const Decimal sl = Decimal::fromVariant(q.value(1));
        // Only a flag below zero reverses the quantity; a null flag reads as 0 and counts as
        // positive.
        zsl[q.value(0).toString()] += q.value(2).toInt() < 0 ? -sl : sl;
    }
    return zsl;
}

// Lists posted requisitions or posted department returns, which share one header table. The cost
// is the header's stored total, while the quantity is added up from the lines.
ViewTable requisitionDocuments(Context &ctx, const DocumentKind &k, const ViewFilter &f)
{
    // The total quantity is a shown column only for returns. For requisitions it is still filled
    // but hidden, so code reading the field finds it in both cases.
    const bool back = k.lineFlag < 0;
    ViewTable t;
    t.title = kindTitle(k, DocumentView::Documents);
    t.columns = {text(u"djh"_s, u"单据号"_s), text(u"rq"_s, dateCaption(k)),
                 {u"zsl"_s, u"退回总数量"_s, ViewValue::Quantity, back}, money(u"zje"_s, u"总成本"_s),
                 text(u"partner_sn"_s, u"编号"_s, false), text(u"partner_name"_s, u"生产部门"_s),
                 text(u"a_name"_s, u"操作员"_s), text(u"note"_s, u"备注"_s), text(u"checker"_s, u"审核人"_s),
                 text(u"chkrq"_s, u"审核日期"_s)};
    QStringList where{u"h.ly_status = 1"_s, u"substr(h.gl_djh, 1, 2) = ?"_s};
    // The code is bound first because its placeholder comes first in `where`; the status condition
    // before it has none. The helpers below append further conditions and values in step.
    SqlParams params{k.code};
    addRange(u"h.ly_rq"_s, f, where, params);
    addPartnerOrNumber({u"h.de_sn"_s, u"d.de_name"_s}, u"h.gl_djh"_s, f, where, params);
    addContains({u"h.gl_djh"_s}, f.keyword, where, params);
    // Kept without select list or order so that it can serve both as the subselect in
    // lineQuantities and as the body of the header query. The left join keeps documents whose
    // department has no record.
    const QString from = u" from jxc_bmlyd h left join jxc_dept d on d.de_sn = h.de_sn"_s + whereOf(where);
    const QHash<QString, Decimal> zsl = lineQuantities(ctx, k, from, params);
    QSqlQuery q = ctx.db.openSelect(u"select h.gl_djh as djh, h.ly_rq as rq, h.ly_zje as zje, h.de_sn as partner_sn, "
                                    "d.de_name as partner_name, h.a_name, h.ly_note as note, h.ly_checker as checker, "
                                    "h.ly_chkrq as chkrq"_s
                                        + from + u" order by h.id desc"_s,
                                    params);
    while (q.next())
        t.rows << rowFrom(t.columns, q, {{u"zsl"_s, zsl.value(q.value(u"djh"_s).toString()).variant()}});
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
    // The header's flag separates production receipts from rework returns here, where the
    // requisition lists compare the first two characters of the number.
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
    // The type text is the same for every row, since the query admits a single flag; it fills a
    // hidden column that the select does not deliver.
    const QString kindNote = k.lineFlag < 0 ? u"退库单"_s : u"入库单"_s;
    while (q.next())
        t.rows << rowFrom(t.columns, q,
                          {{u"zsl"_s, zsl.value(q.value(u"djh"_s).toString()).variant()}, {u"scnote"_s, kindNote}});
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
    // The `exists` condition leaves out headers that have no lines yet. It holds no placeholder,
    // so the code remains the first bound value.
    QStringList where{u"h.ly_status = 0"_s, u"substr(h.gl_djh, 1, 2) = ?"_s,
                      u"exists (select 1 from jxc_bmlysp l where l.gl_djh = h.gl_djh)"_s};
    SqlParams params{k.code};
    addContains({u"h.de_sn"_s, u"d.de_name"_s}, f.partner, where, params);
    addContains({u"h.gl_djh"_s, u"h.ly_note"_s}, f.keyword, where, params);
    const QString from = u" from jxc_bmlyd h left join jxc_dept d on d.de_sn = h.de_sn"_s + whereOf(where);
    const QHash<QString, Decimal> zsl = lineQuantities(ctx, k, from, params);
    // Ascending header id puts the oldest document first, the reverse of the posted requisition
    // list.
    QSqlQuery q = ctx.db.openSelect(u"select h.gl_djh as djh, h.ly_rq as rq, h.ly_zje as zje, h.de_sn as partner_sn, "
                                    "d.de_name as partner_name, h.a_name, h.ly_note as note"_s
                                        + from + u" order by h.id"_s,
                                    params);
    while (q.next())
        t.rows << rowFrom(t.columns, q, {{u"zsl"_s, zsl.value(q.value(u"djh"_s).toString()).variant()}});
    return t;
}

// The per-goods-and-department summary of requisitions and production.
ViewTable departmentByGoods(Context &ctx, const DocumentKind &k, const ViewFilter &f)
{
    const bool production = familyOf(k) == ViewFamily::Production;
    const bool back = k.lineFlag < 0;
    ViewTable t;
    t.title = kindTitle(k, DocumentView::ByGoods);
    // Production is decided before the flag, so `back` only matters for the requisition kinds.
    const QString dept = production ? u"生产部门"_s : back ? u"退回单位"_s : u"领用单位"_s;
    t.columns = {text(u"partner_sn"_s, u"编号"_s, false), text(u"partner_name"_s, dept),
                 text(u"g_sn"_s, u"商品编号"_s),           text(u"g_name"_s, u"商品名称"_s),
                 text(u"dw_name"_s, u"单位"_s),            text(u"gg_name"_s, u"规格型号"_s),
                 text(u"color_name"_s, u"颜色"_s),
                 qty(u"zsl"_s, production ? u"生产数量"_s : u"总数量"_s),
                 money(u"zje"_s, u"总成本"_s)};
    // Table and column names come from the kind because requisitions and production keep their
    // headers in different tables. They are put in as text, since a placeholder can bind only a
    // value.
    const QString status = k.statusColumn;
    QStringList where{u"h.%1 = 1"_s.arg(status), u"substr(h.gl_djh, 1, 2) = ?"_s};
    SqlParams params{k.code};
    addRange(u"h."_s + k.dateColumn, f, where, params);
    addPartnerOrNumber({u"h.de_sn"_s, u"d.de_name"_s}, u"h.gl_djh"_s, f, where, params);
    addContains({u"g.g_sn"_s, u"g.g_name"_s, u"g.g_jm"_s}, f.keyword, where, params);
    // The goods join is an inner one, so a line whose goods code has no record is left out of the
    // summary, while a missing department only leaves its name empty. The order brings the lines
    // of one department and goods together.
    QSqlQuery q = ctx.db.openSelect(
        u"select h.de_sn as partner_sn, d.de_name as partner_name, g.g_sn, g.g_name, g.dw_name, g.gg_name, "
        "g.color_name, l.%1 as zsl, l.%2 as zje, %3 as line_flag from %4 l join %5 h on h.gl_djh = l.gl_djh "
        "left join jxc_dept d on d.de_sn = h.de_sn join jxc_goods g on g.g_sn = l.g_sn"_s
            .arg(k.quantityColumn, k.amountColumn, production ? u"l.sc_flag"_s : u"1"_s, k.lineTable, k.headerTable)
            + whereOf(where) + u" order by h.de_sn, g.g_sn, l.id"_s,
        params);
    // Production lines count with their flag: a rework return takes away.
    summarise(t, q, {u"partner_sn"_s, u"g_sn"_s}, {u"zsl"_s, u"zje"_s}, [](const QSqlQuery &row, const QString &field) {
        // Runs for quantity and cost alike, so both change sign together: a line of 3 costing 30
        // with flag -1 adds -3 and -30.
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
    // The title is left unset here. The column order differs by kind: production puts the
    // department after the cost, and department returns show quantity before price.
    const bool production = familyOf(k) == ViewFamily::Production;
    const bool back = k.lineFlag < 0;
    ViewTable t;
    const QString qtyCaption = production ? u"生产数量"_s : back ? u"退回数量"_s : u"领用数量"_s;
    t.columns = {text(u"djh"_s, u"单据号"_s), text(u"rq"_s, dateCaption(k))};
    if (!production)
        t.columns << text(u"partner_name"_s, back ? u"退回部门"_s : u"领用部门"_s);
    if (back && !production)
        t.columns << qty(u"sl"_s, qtyCaption) << price(u"dj"_s, u"单价"_s);
    else
        t.columns << price(u"dj"_s, u"单价"_s) << qty(u"sl"_s, qtyCaption);
    t.columns << money(u"zje"_s, production ? u"生产成本"_s : u"总成本"_s);
    if (production)
        t.columns << text(u"partner_name"_s, u"部门名称"_s);
    t.columns << text(u"a_name"_s, u"操作员"_s) << text(u"note"_s, u"备注"_s) << text(u"checker"_s, u"审核人"_s)
              << text(u"chkrq"_s, u"审核日期"_s);
    // These conditions and the values below pair up by position: goods, department, code. Of the
    // filter, only the date range is applied; keyword and partner texts do not narrow the detail.
    QStringList where{u"l.g_sn = ?"_s, u"h.de_sn = ?"_s, u"substr(h.gl_djh, 1, 2) = ?"_s};
    SqlParams params{goods, dept, k.code};
    addRange(u"h."_s + k.dateColumn, f, where, params);
    // The first arg call fills %1 to %9 in one pass and leaves %10 for the second call. The where
    // text is appended afterwards, so it is never searched for place markers.
    QSqlQuery q = ctx.db.openSelect(
        u"select l.gl_djh as djh, h.%1 as rq, d.de_name as partner_name, l.%2 as dj, l.%3 as sl, l.%4 as zje, "
        "%5 as line_flag, h.a_name, h.%6 as note, h.%7 as checker, h.%8 as chkrq from %9 l "
        "join %10 h on h.gl_djh = l.gl_djh left join jxc_dept d on d.de_sn = h.de_sn"_s
            .arg(k.dateColumn, k.priceColumn, k.quantityColumn, k.amountColumn,
                 production ? u"l.sc_flag"_s : u"1"_s, k.noteColumn, k.checkerColumn, k.checkDateColumn, k.lineTable)
            .arg(k.headerTable)
            + whereOf(where) + u" order by l.id"_s,
        params);
    // `line_flag` is the constant 1 for requisitions, so only production lines with a negative
    // flag ask signedLine for the reversed sign.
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
    // The ledger's partner goes into the field `partner`, not `partner_name` as in the other lists
    // here, so callers have to look it up under that name.
    const QString partner = production ? u"生产部门"_s : back ? u"退回部门"_s : u"领用部门"_s;
    ViewTable t;
    t.title = kindTitle(k, DocumentView::Lines);
    t.columns = {text(u"djh"_s, u"单据号"_s),        text(u"rq"_s, production ? u"开单日期"_s : dateCaption(k)),
                 text(u"g_sn"_s, u"商品编号"_s),     text(u"g_name"_s, u"商品名称"_s),
                 text(u"dw_name"_s, u"单位"_s),      text(u"gg_name"_s, u"规格型号"_s),
                 text(u"color_name"_s, u"颜色"_s),   price(u"dj"_s, u"单价"_s),
                 qty(u"sl"_s, u"数量"_s),            money(u"zje"_s, u"总成本"_s),
                 text(u"partner"_s, partner),
                 text(u"a_name"_s, u"操作员"_s),     text(u"checker"_s, u"审核人"_s),
                 text(u"chkrq"_s, u"审核日期"_s)};
    // The ledger flag alone picks the kind's rows, with no status or number prefix. Department
    // code and name are read from the ledger row itself, without a join to the department table.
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

// Columns for the lines of one requisition or department return; only the quantity caption depends
// on the flag. The hidden `id` lets a window identify the line behind a row.
QList<ViewColumn> requisitionLineColumns(const DocumentKind &k)
{
    return {text(u"id"_s, u"id"_s, false),        text(u"djh"_s, u"单据号"_s),
            text(u"g_sn"_s, u"商品编号"_s),       text(u"g_name"_s, u"商品名称"_s),
            text(u"gg_name"_s, u"规格型号"_s),    text(u"color_name"_s, u"颜色"_s),
            text(u"dw_name"_s, u"单位"_s),        price(u"dj"_s, u"单价"_s),
            qty(u"sl"_s, k.lineFlag < 0 ? u"退回数量"_s : u"领用数量"_s),
            money(u"zje"_s, u"总成本"_s)};
}

} // namespace DocumentViewParts
