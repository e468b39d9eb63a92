#include "DocumentViews.h"

#include "core/Context.h"
#include "core/Database.h"
#include "documents/DocumentKind.h"
#include "users/Rights.h"

#include <QMap>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace {

// What differs between the kinds' lists beyond the kind table: the command
// line's base name, the printed titles and the partner's caption. A kind
// without an entry gets titles made from its caption and no command-line name.
struct KindViewTexts
{
    const char *code;
    const char *cliBase;
    const char16_t *docsTitle;
    const char16_t *linesTitle;
    const char16_t *goodsTitle;
    const char16_t *pendingTitle;
    const char16_t *partnerCaption;
};

constexpr KindViewTexts kTexts[] = {
    {"CJ", "purchase", u"供货商采购业务单据表", u"商品采购进货明细表", u"商品采购进货汇总表", u"采购审核单据清单",
     u"供货商"},
    {"CT", "purchase-return", u"采购退货单据表", u"商品采购退货明细表", u"商品采购退货汇总表",
     u"采购退货审核单据清单", u"供货商"},
    {"SC", "production", u"生产入库单据表", u"生产入库商品明细表", u"生产入库商品汇总表",
     u"生产入库待审核单据清单", u"生产部门"},
    {"ST", "production-return", u"次品返工单据表", u"返工商品明细表", u"返工商品汇总表",
     u"次品返工待审核单据清单", u"返工部门"},
};

const KindViewTexts *textsOf(const DocumentKind &kind)
{
    for (const KindViewTexts &t : kTexts)
        if (kind.code == QLatin1String(t.code))
            return &t;
    return nullptr;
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
ViewColumn money(const QString &field, const QString &caption)
{
    return {field, caption, ViewValue::Money, true};
}
ViewColumn qty(const QString &field, const QString &caption)
{
    return {field, caption, ViewValue::Quantity, true};
}

// The partner join and condition over a header aliased h.
struct PartnerMatch
{
    QString join;
    QString nameColumn = u"''"_s;
};

PartnerMatch partnerJoin(const DocumentKind &k)
{
    PartnerMatch m;
    if (k.partner == DocPartner::None || k.partnerColumn.isEmpty())
        return m;
    m.join = u" left join %1 p on p.%2 = h.%3"_s.arg(k.partnerTable(), k.partnerCodeColumn(), k.partnerColumn);
    m.nameColumn = u"p."_s + k.partnerNameColumn();
    return m;
}

void addPartnerCondition(const DocumentKind &k, const QString &codeExpr, const QString &nameExpr,
                         const QString &initialsExpr, const QString &text, QStringList &where, SqlParams &params)
{
    const QString t = text.trimmed();
    if (t.isEmpty() || k.partner == DocPartner::None)
        return;
    QStringList any{u"instr(coalesce(%1, ''), ?) > 0"_s.arg(codeExpr), u"instr(coalesce(%1, ''), ?) > 0"_s.arg(nameExpr)};
    params << t << t;
    if (!initialsExpr.isEmpty()) {
        any << u"instr(coalesce(%1, ''), ?) > 0"_s.arg(initialsExpr);
        params << t;
    }
    where << u"("_s + any.join(u" or "_s) + u")"_s;
}

void addRange(const QString &column, const ViewFilter &f, QStringList &where, SqlParams &params)
{
    if (!f.from.isEmpty()) {
        where << column + u" >= ?"_s;
        params << f.from;
    }
    if (!f.to.isEmpty()) {
        where << column + u" <= ?"_s;
        params << f.to + u" 23:59:59"_s;
    }
}

QString kindTitle(const DocumentKind &k, DocumentView v)
{
    if (const KindViewTexts *t = textsOf(k)) {
        switch (v) {
        case DocumentView::Documents: return QString::fromUtf16(t->docsTitle);
        case DocumentView::Lines: return QString::fromUtf16(t->linesTitle);
        case DocumentView::ByGoods: return QString::fromUtf16(t->goodsTitle);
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
    if (k.partner == DocPartner::Department && k.code.startsWith(u'S'))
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
    QStringList where{u"h.%1 = 1"_s.arg(k.statusColumn), u"substr(h.gl_djh, 1, 2) = ?"_s};
    SqlParams params{k.code};
    addRange(u"h."_s + k.dateColumn, f, where, params);
    if (!k.partnerColumn.isEmpty())
        addPartnerCondition(k, u"h."_s + k.partnerColumn, pm.nameColumn,
                            partnerInitialsColumn(k).isEmpty() ? QString() : u"p."_s + partnerInitialsColumn(k),
                            f.partner, where, params);
    if (!f.keyword.trimmed().isEmpty()) {
        where << u"instr(h.gl_djh, ?) > 0"_s;
        params << f.keyword.trimmed();
    }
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
    addPartnerCondition(k, u"gl.ghs_sn"_s, u"gl.ghs_name"_s, initials, f.partner, where, params);
    if (!f.keyword.trimmed().isEmpty()) {
        where << u"instr(gl.gl_djh, ?) > 0"_s;
        params << f.keyword.trimmed();
    }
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
    QStringList where{u"h.%1 = 1"_s.arg(k.statusColumn), u"substr(h.gl_djh, 1, 2) = ?"_s};
    SqlParams params{k.code};
    addRange(u"h."_s + k.dateColumn, f, where, params);
    if (!k.partnerColumn.isEmpty())
        addPartnerCondition(k, u"h."_s + k.partnerColumn, pm.nameColumn,
                            partnerInitialsColumn(k).isEmpty() ? QString() : u"p."_s + partnerInitialsColumn(k),
                            f.partner, where, params);
    if (!f.keyword.trimmed().isEmpty()) {
        where << u"instr(h.gl_djh, ?) > 0"_s;
        params << f.keyword.trimmed();
    }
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
    switch (which) {
    case DocumentView::Documents: return documentsView(ctx, kind, filter);
    case DocumentView::Lines: return linesView(ctx, kind, filter);
    case DocumentView::ByGoods: return byGoodsView(ctx, kind, filter);
    }
    return {};
}

ViewTable documentDetail(Context &ctx, const DocumentKind &kind, const QString &number)
{
    requireWindow(ctx, kind);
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
    ViewTable t;
    t.title = goods;
    t.columns = ledgerColumns(kind);
    QStringList flags{kind.ledgerFlag};
    // The receipts' summary shows the goods' purchase returns beside them.
    if (kind.code == u"CJ"_s)
        flags << u"ct"_s;
    QStringList where{u"gl.g_sn = ?"_s, u"gl.gl_flag in (%1)"_s.arg(QStringList(flags.size(), u"?"_s).join(u',')),
                      u"gl.gl_djh <> ''"_s};
    SqlParams params{goods};
    for (const QString &fl : flags)
        params << fl;
    addRange(u"gl.gl_kdrq"_s, filter, where, params);
    addPartnerCondition(kind, u"gl.ghs_sn"_s, u"gl.ghs_name"_s, QString(), filter.partner, where, params);
    QSqlQuery q = ctx.db.openSelect(kLedgerSelect + u" where "_s + where.join(u" and "_s) + u" order by gl.id"_s,
                                    params);
    while (q.next())
        t.rows << ledgerValues(kind, q, false);
    return t;
}

ViewTable pendingList(Context &ctx, const DocumentKind &k, const ViewFilter &f)
{
    requireRight(ctx, k.rightColumn, {k.pendingRight}, k.rightText);
    ViewTable t;
    t.title = pendingTitle(k);
    const PartnerMatch pm = partnerJoin(k);
    QStringList where{u"h.%1 = 0"_s.arg(k.statusColumn), u"substr(h.gl_djh, 1, 2) = ?"_s};
    SqlParams params{k.code};
    if (!k.partnerColumn.isEmpty())
        addPartnerCondition(k, u"h."_s + k.partnerColumn, pm.nameColumn,
                            partnerInitialsColumn(k).isEmpty() ? QString() : u"p."_s + partnerInitialsColumn(k),
                            f.partner, where, params);
    const QString key = f.keyword.trimmed();
    if (!key.isEmpty()) {
        where << u"(instr(h.gl_djh, ?) > 0 or instr(coalesce(h.%1, ''), ?) > 0)"_s.arg(k.noteColumn);
        params << key << key;
    }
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
    t.columns << text(u"djh"_s, u"单据号"_s) << text(u"rq"_s, u"开单日期"_s) << money(u"yfje"_s, amountCaption(k));
    if (paid)
        t.columns << money(u"sfje"_s, u"实付金额"_s) << money(u"wfje"_s, u"未付金额"_s);
    t.columns << text(u"partner_sn"_s, u"编号"_s, false) << text(u"partner_name"_s, partnerCaption(k))
              << text(u"a_name"_s, u"操作员"_s) << text(u"note"_s, u"备注"_s);
    QSqlQuery q = ctx.db.openSelect(sql, params);
    while (q.next()) {
        const Decimal yf = shownAmount(k, q.value(u"yfje"_s));
        const Decimal sf = shownAmount(k, q.value(u"sfje"_s));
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

ViewTable purchaseHistory(Context &ctx, const QString &goods)
{
    ViewTable t;
    t.columns = {text(u"rq"_s, u"供货日期"_s), text(u"djh"_s, u"单据号"_s), money(u"dj"_s, u"采购单价"_s),
                 qty(u"sl"_s, u"数量"_s), money(u"zje"_s, u"总金额"_s)};
    QSqlQuery q = ctx.db.openSelect(u"select h.j_jhrq, l.gl_djh, l.jh_dj, l.jh_sl, l.jh_zje from jxc_jhsp l "
                                    "left join jxc_jhd h on h.gl_djh = l.gl_djh where l.g_sn = ? "
                                    "order by l.id desc limit 10"_s,
                                    {goods});
    while (q.next())
        t.rows << QVariantList{q.value(0).toString(), q.value(1).toString(),
                               Decimal::fromVariant(q.value(2)).toVariant(),
                               Decimal::fromVariant(q.value(3)).toVariant(),
                               Decimal::fromVariant(q.value(4)).toVariant()};
    return t;
}

QList<DocumentView> viewsOf(const DocumentKind &kind)
{
    if (kind.countTotals)
        return {DocumentView::Documents, DocumentView::Lines};
    return {DocumentView::Documents, DocumentView::Lines, DocumentView::ByGoods};
}

QString keywordCaption(const DocumentKind &kind, DocumentView which)
{
    Q_UNUSED(which);
    if (kind.partner == DocPartner::Department || kind.partner == DocPartner::None)
        return u"单据编号信息："_s;
    return QString();
}

ViewTable summaryDetail(Context &ctx, const DocumentKind &kind, const ViewTable &summary, int row,
                        const ViewFilter &filter)
{
    ViewTable t = goodsDetail(ctx, kind, summary.text(row, u"g_sn"_s), filter);
    t.title = summary.text(row, u"g_name"_s);
    return t;
}

ViewTable salesHistory(Context &ctx, const QString &goods)
{
    ViewTable t;
    t.columns = {text(u"rq"_s, u"销售日期"_s), text(u"djh"_s, u"单据号"_s), money(u"dj"_s, u"销售单价"_s),
                 qty(u"sl"_s, u"数量"_s), money(u"zje"_s, u"总金额"_s)};
    // Lines of saved documents only: an entry's lines have no header yet.
    QSqlQuery q = ctx.db.openSelect(u"select h.ls_xsrq, l.gl_djh, l.ls_dj, l.ls_sl, l.ls_zje from jxc_lsxssp l "
                                    "join jxc_lsxsd h on h.gl_djh = l.gl_djh where l.g_sn = ? "
                                    "order by l.id desc limit 10"_s,
                                    {goods});
    while (q.next())
        t.rows << QVariantList{q.value(0).toString(), q.value(1).toString(),
                               Decimal::fromVariant(q.value(2)).toVariant(),
                               Decimal::fromVariant(q.value(3)).toVariant(),
                               Decimal::fromVariant(q.value(4)).toVariant()};
    return t;
}

QString viewName(const DocumentKind &kind, DocumentView which)
{
    const KindViewTexts *t = textsOf(kind);
    if (!t)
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
        for (DocumentView v : {DocumentView::Documents, DocumentView::Lines, DocumentView::ByGoods}) {
            const QString name = viewName(*k, v);
            if (!name.isEmpty())
                out.append({name, kindTitle(*k, v), k, v});
        }
    }
    return out;
}

} // namespace DocumentViews
