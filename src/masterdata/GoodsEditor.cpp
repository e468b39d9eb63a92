#include "GoodsEditor.h"

#include "GoodsAccess.h"
#include "GoodsClassTree.h"
#include "GoodsKit.h"
#include "users/FieldLength.h"

#include "core/Comm.h"
#include "core/Context.h"
#include "core/Errors.h"
#include "core/ValueText.h"

namespace GoodsEditor {

namespace {

const QString kGoods = QStringLiteral("jxc_goods");

struct Trimmed
{
    explicit Trimmed(const GoodsInput &in)
        : code(in.code.trimmed()), name(in.name.trimmed()), spec(in.spec.trimmed()), unit(in.unit.trimmed()),
          color(in.color.trimmed()), shelf(in.shelf.trimmed()), maker(in.maker.trimmed()), note(in.note.trimmed())
    {
    }
    QString code, name, spec, unit, color, shelf, maker, note;
};

// The class the input names; refused when none (or the root) is chosen.
GoodsClass chosenClass(Context &ctx, const GoodsInput &in)
{
    const GoodsClass c = GoodsClassTree::byCid(ctx, in.classCid);
    if (c.cid == 0 || c.pid == 0)
        throw Refusal(QStringLiteral("类别名称必须填写！"));
    return c;
}

void requireListed(Context &ctx, const QString &table, const QString &column, const QString &value,
                   const QString &label)
{
    if (value.isEmpty())
        return;
    const QString sql = QStringLiteral("select count(*) from %1 where %2 = ?").arg(table, column);
    if (ctx.db.queryValue(sql, {value}).toInt() == 0)
        throw Refusal(QStringLiteral("%1“%2”不存在！").arg(label, value));
}

// Length and list checks that follow the window's own checks.
void checkFields(Context &ctx, const Trimmed &t)
{
    requireFits(kGoods, QStringLiteral("g_sn"), t.code, QStringLiteral("商品编号"));
    requireFits(kGoods, QStringLiteral("g_name"), t.name, QStringLiteral("商品名称"));
    requireFits(kGoods, QStringLiteral("gg_name"), t.spec, QStringLiteral("规格型号"));
    requireFits(kGoods, QStringLiteral("g_sccs"), t.maker, QStringLiteral("产品产地"));
    requireFits(kGoods, QStringLiteral("g_bz"), t.note, QStringLiteral("备注"));
    requireListed(ctx, QStringLiteral("jxc_dw"), QStringLiteral("dw_name"), t.unit, QStringLiteral("单位"));
    requireListed(ctx, QStringLiteral("jxc_color"), QStringLiteral("color_name"), t.color, QStringLiteral("颜色"));
    requireListed(ctx, QStringLiteral("jxc_hjxx"), QStringLiteral("hj_name"), t.shelf, QStringLiteral("货架"));
}

void requireNameAndUnit(const Trimmed &t)
{
    if (t.name.isEmpty())
        throw Refusal(QStringLiteral("商品名称必须填写！"));
    if (t.unit.isEmpty())
        throw Refusal(QStringLiteral("商品单位必须填写！"));
}

bool exists(Context &ctx, const QString &code)
{
    return ctx.db.queryValue(QStringLiteral("select count(*) from jxc_goods where g_sn = ?"), {code}).toInt() > 0;
}

// The opening row "qc" carries the goods's supplier; without a supplier row
// to name there is none, as the row is built from the two joined.
void writeOpeningRow(Context &ctx, const QString &code)
{
    QSqlQuery q = ctx.db.openSelect(
        QStringLiteral("select a.g_name, a.g_jm, a.dw_name, a.gg_name, a.color_name, a.g_jj, a.g_kc, b.ghs_sn, b.ghs_name "
                       "from jxc_goods a, jxc_ghsxx b where a.ghs_sn = b.ghs_sn and a.g_sn = ? order by b.id"),
        {code});
    if (!q.next())
        return;
    const double price = q.value(5).toDouble();
    const double quantity = q.value(6).toDouble();
    const double amount = round4(price * quantity);
    ctx.db.runSql(
        QStringLiteral("insert into jxc_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, g_name, g_jm, dw_name, gg_name, "
                       "color_name, gl_dj, gl_sl, gl_zje, gl_lr, u_name, a_name, ck_sn, ck_name, ghs_sn, ghs_name, "
                       "gl_sysl, gl_fdmc, gl_dqkc, g_xlh, gl_note, gl_kc, gl_pjjj, gl_kczje, gl_checker, gl_chkrq) "
                       "values ('qc', '', '', ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, '', ?, '', '', ?, ?, ?, '', 0, '', ?, ?, ?, ?, '', '')"),
        {code, q.value(0), q.value(1), q.value(2), q.value(3), q.value(4), price, quantity, amount,
         ctx.session.operatorName, q.value(7), q.value(8), quantity, QStringLiteral("期初数"), quantity, price, amount});
}

} // namespace

QString suggestCode(Context &ctx, int classCid)
{
    if (!ctx.settings.paramOn(QStringLiteral("cs_spbh")))
        return QString();
    return nextGoodsCode(ctx.db, classCid);
}

QString create(Context &ctx, const GoodsInput &input)
{
    requireGoodsEntry(ctx);
    const Trimmed t(input);
    const GoodsClass cls = chosenClass(ctx, input);
    if (t.code.isEmpty())
        throw Refusal(QStringLiteral("商品编号必须填写！"));
    requireNameAndUnit(t);
    if (exists(ctx, t.code))
        throw Refusal(QStringLiteral("商品编号已经存在，请重新输入！"));
    checkFields(ctx, t);

    const double priceIn = round4(input.priceIn);
    const double opening = round4(input.opening);
    Transaction tx(ctx.db);
    ctx.db.runSql(
        QStringLiteral("insert into jxc_goods (g_sn, g_name, g_jm, g_jj, g_sj, g_zdkc, g_sccs, g_bz, g_kc, g_scjj, "
                       "g_cbj, g_pjjj, gc_sn, gc_cid, dw_name, gg_name, color_name, hj_name, g_tssp, ghs_sn, "
                       "g_tjsp, g_cgpl, g_xspl, g_jgpl, g_plpl, g_jy, g_clxs, g_dzll, g_tjqx, g_dxdz, g_tj, g_hyj) "
                       "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                       "0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0)"),
        {t.code, t.name, pinyinInitials(t.name), priceIn, round4(input.priceOut), input.minStock, t.maker, t.note,
         opening, priceIn, priceIn, priceIn, cls.code, cls.cid, t.unit, t.spec, t.color, t.shelf, input.kit ? 1 : 0,
         defaultSupplierCode(ctx.db)});
    if (input.kit)
        GoodsKit::adoptPending(ctx, t.code);
    else
        GoodsKit::discardPending(ctx);
    writeOpeningRow(ctx, t.code);
    tx.commit();
    return t.code;
}

GoodsRecord load(Context &ctx, const QString &code)
{
    GoodsRecord r;
    QSqlQuery q = ctx.db.openSelect(
        QStringLiteral("select a.id, a.gc_cid, a.gc_sn, b.gc_name, a.g_sn, a.g_name, a.gg_name, a.dw_name, "
                       "a.color_name, a.hj_name, a.g_zdkc, a.g_jj, a.g_sj, a.g_kc, a.g_sccs, a.g_bz, a.g_tssp, "
                       "a.g_jm, a.g_jy from jxc_goods a left join jxc_goodsclass b on a.gc_sn = b.gc_sn "
                       "where a.g_sn = ? order by a.id, b.id"),
        {code});
    if (!q.next())
        return r;
    r.id = q.value(0).toInt();
    r.input.classCid = q.value(1).toInt();
    r.classCode = q.value(2).toString();
    r.className = q.value(3).toString();
    r.input.code = q.value(4).toString();
    r.input.name = q.value(5).toString();
    r.input.spec = q.value(6).toString();
    r.input.unit = q.value(7).toString();
    r.input.color = q.value(8).toString();
    r.input.shelf = q.value(9).toString();
    r.input.minStock = q.value(10).toInt();
    r.input.priceIn = q.value(11).toDouble();
    r.input.priceOut = q.value(12).toDouble();
    r.stock = q.value(13).toDouble();
    r.input.opening = r.stock;
    r.input.maker = q.value(14).toString();
    r.input.note = q.value(15).toString();
    r.input.kit = isOn(bitText(q.value(16)));
    r.initials = q.value(17).toString();
    r.disabled = isOn(bitText(q.value(18)));
    return r;
}

bool openingEditable(Context &ctx, const QString &code)
{
    return ctx.db
        .queryValue(QStringLiteral("select count(*) from jxc_goodslist where g_sn = ? and gl_djh <> ''"), {code})
        .toInt() == 0;
}

void modify(Context &ctx, const QString &code, const GoodsInput &input)
{
    requireGoodsManagement(ctx);
    const Trimmed t(input);
    const GoodsClass cls = chosenClass(ctx, input);
    requireNameAndUnit(t);
    Trimmed checked = t;
    checked.code.clear();   // the code is not edited here
    checkFields(ctx, checked);
    if (!exists(ctx, code))
        throw Refusal(QStringLiteral("商品“%1”不存在！").arg(code));

    const double priceIn = round4(input.priceIn);
    const bool editable = openingEditable(ctx, code);
    Transaction tx(ctx.db);
    ctx.db.runSql(
        QStringLiteral("update jxc_goods set gc_cid = ?, gc_sn = ?, g_name = ?, g_jm = ?, gg_name = ?, dw_name = ?, "
                       "color_name = ?, g_zdkc = ?, g_jj = ?, g_scjj = ?, g_sj = ?, g_sccs = ?, g_bz = ?, "
                       "hj_name = ?, g_tssp = ? where g_sn = ?"),
        {cls.cid, cls.code, t.name, pinyinInitials(t.name), t.spec, t.unit, t.color, input.minStock, priceIn, priceIn,
         round4(input.priceOut), t.maker, t.note, t.shelf, input.kit ? 1 : 0, code});
    if (!input.kit)
        GoodsKit::removeAll(ctx, code);
    if (editable) {
        // Stock and average cost belong to the ledger once the goods has
        // business; before that they are the opening values.
        const double opening = round4(input.opening);
        const double amount = round4(opening * priceIn);
        ctx.db.runSql(QStringLiteral("update jxc_goods set g_kc = ?, g_pjjj = ? where g_sn = ?"),
                      {opening, priceIn, code});
        ctx.db.runSql(QStringLiteral("update jxc_goodslist set gl_sl = ?, gl_sysl = ?, gl_kc = ?, gl_dj = ?, "
                                     "gl_pjjj = ?, gl_zje = ?, gl_kczje = ? where gl_flag = 'qc' and g_sn = ?"),
                      {opening, opening, opening, priceIn, priceIn, amount, amount, code});
    }
    tx.commit();
}

void remove(Context &ctx, const QString &code)
{
    requireGoodsManagement(ctx);
    if (!openingEditable(ctx, code))
        throw Refusal(QStringLiteral("该商品已发生过业务，不能删除！"));
    Transaction tx(ctx.db);
    GoodsKit::removeAll(ctx, code);
    ctx.db.runSql(QStringLiteral("delete from jxc_goodslist where g_sn = ?"), {code});
    ctx.db.runSql(QStringLiteral("delete from jxc_goods where g_sn = ?"), {code});
    tx.commit();
}

void setDisabled(Context &ctx, const QString &code, bool disabled)
{
    requireGoodsManagement(ctx);
    Transaction tx(ctx.db);
    ctx.db.runSql(QStringLiteral("update jxc_goods set g_jy = ? where g_sn = ?"), {disabled ? 1 : 0, code});
    tx.commit();
}

void setInitials(Context &ctx, const QString &code, const QString &initials)
{
    requireGoodsManagement(ctx);
    const QString text = cleanSqlText(initials.trimmed().toUpper(), CleanForm::Short);
    requireFits(kGoods, QStringLiteral("g_jm"), text, QStringLiteral("简码"));
    Transaction tx(ctx.db);
    ctx.db.runSql(QStringLiteral("update jxc_goods set g_jm = ? where g_sn = ?"), {text, code});
    tx.commit();
}

} // namespace GoodsEditor
