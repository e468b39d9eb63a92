/*
 * Builds the lists of stock counts: posted counts one row per document, posted counts one row per
 * counted line, and pending counts. Each query function sets up its columns, grows the `where`
 * conditions and `params` side by side, and then turns the query's rows into table rows, with
 * select aliases that match the column fields. The difference quantity is worked out per row
 * instead of being selected, so each of these selects has to deliver both `pd_sl` and `kc_sl`.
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
    // The list of partner columns is empty because a count names no partner, so the
    // partner-or-number text is looked for in the document number alone.
    addPartnerOrNumber({}, u"h.gl_djh"_s, f, where, params);
    addContains({u"h.gl_djh"_s}, f.keyword, where, params);
    QSqlQuery q = ctx.db.openSelect(u"select h.gl_djh as djh, h.pd_rq as rq, h.pd_sl, h.kc_sl, h.a_name, "
                                    "h.pd_checker as checker, h.pd_chkrq as chkrq, h.pd_note as note from jxc_kcpd h"_s
                                        + whereOf(where) + u" order by h.pd_rq desc, h.gl_djh desc"_s,
                                    params);
    // `cysl` is missing from the select; its value is computed from the current row and handed to
    // rowFrom beside the query.
    while (q.next())
        t.rows << rowFrom(t.columns, q, {{u"cysl"_s, countDifference(q)}});
    return t;
}

// Status, date and checker come from the header `h`, while both quantities and the operator are
// the line's own, so one document can show different operators.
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
    // The left join keeps a counted line whose goods code has no goods record: it still appears,
    // with empty goods texts. Within one document the rows follow the line id.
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

// `dj`, a price in the department lists, is a quantity here and carries the stock quantity next to
// the counted `sl`. A query filling these columns has to use those names.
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
    // Status 0 selects the pending counts, where the two posted views ask for 1.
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

} // namespace DocumentViewParts
