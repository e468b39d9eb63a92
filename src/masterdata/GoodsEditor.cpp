/*
 * Creates, loads, changes and deletes goods together with what hangs on them: the kit, the opening
 * row in the ledger jxc_goodslist, and the photo. Input is trimmed into a Trimmed copy, checked
 * and brought to the spelling of the lists, and then written within one transaction. Batch::State
 * carries prepared statements and remembered lookups from goods to goods; a single create is a
 * batch of one, and modify uses a State of its own for the same checks. Whether the ledger holds a
 * row with a document number decides much: without one the opening values may still be edited,
 * with one the goods cannot be deleted.
 */
#include "GoodsEditor.h"

#include "GoodsAccess.h"
#include "GoodsBarcode.h"
#include "GoodsClassTree.h"
#include "GoodsKit.h"
#include "GoodsPhoto.h"
#include "MasterText.h"
#include "PendingUse.h"
#include "users/FieldLength.h"

#include "core/CleanText.h"
#include "core/Comm.h"
#include "core/Context.h"
#include "core/Errors.h"
#include "core/ValueText.h"

#include <QHash>
#include <optional>

namespace GoodsEditor {

// Statements prepared on first use and reused for every later goods, with
// what a batch may remember between its goods.
struct Batch::State
{
    explicit State(Context &c) : ctx(c) {}
    // The SQL text is the key, so values must be bound and not built into it, or each goods would
    // add another statement. The reference points into the hash and may not outlast the next
    // insert; use it before asking for another statement.
    QSqlQuery &statement(const QString &sql)
    {
        auto it = prepared.find(sql);
        if (it == prepared.end())
            it = prepared.insert(sql, ctx.db.prepare(sql));
        return *it;
    }
    void run(const QString &sql, const SqlParams &params)
    {
        QSqlQuery &q = statement(sql);
        Database::exec(q, params);
        // Ends the use of the statement but keeps it prepared, so the next goods can execute it
        // again.
        q.finish();
    }
    Context &ctx;
    QHash<QString, QSqlQuery> prepared;
    // Classes by node number as first read. An unknown number is remembered too, as a class with
    // cid 0, so a change made to a class during the batch is not noticed.
    QHash<int, GoodsClass> classes;
    // No value means not looked up yet; an empty string means looked up and no supplier found. The
    // distinction keeps a batch without a supplier from asking again for each goods.
    std::optional<QString> supplier;
    std::optional<QString> supplierName;
    // Set once a goods that is no kit has had the pending kit rows discarded, so that the rest of
    // the batch skips that step.
    bool pendingKitDiscarded = false;
};

namespace {

const QString kGoods = QStringLiteral("jxc_goods");
const QString kHasBusiness = QStringLiteral("该商品已发生过业务，不能删除！");

using MasterText::stored;

// A copy that the checks may rewrite while the caller's input stays as it was. The barcode is
// absent because GoodsBarcode::checked trims it itself.
struct Trimmed
{
    explicit Trimmed(const GoodsInput &in)
        : code(in.code.trimmed()), name(in.name.trimmed()), spec(in.spec.trimmed()), unit(in.unit.trimmed()),
          color(in.color.trimmed()), shelf(in.shelf.trimmed()), maker(in.maker.trimmed()), note(in.note.trimmed())
    {
    }
    QString code, name, spec, unit, color, shelf, maker, note;
};

using State = Batch::State;

// The class the input names (remembered for the state's later goods);
// refused when none (or the root) is chosen.
GoodsClass chosenClass(State &st, const GoodsInput &in)
{
    // Number 0 is not looked up; value() below then yields a default class with cid 0, which is
    // refused like an unknown one.
    if (in.classCid != 0 && !st.classes.contains(in.classCid))
        st.classes.insert(in.classCid, GoodsClassTree::byCid(st.ctx, in.classCid));
    const GoodsClass c = st.classes.value(in.classCid);
    if (c.cid == 0 || c.pid == 0)
        throw Refusal(QStringLiteral("类别名称必须填写！"), RefusalField::GoodsClass);
    return c;
}

// Length, character and list checks that follow the window's own checks; the
// unit, colour and shelf take the spelling of their list entry.
void checkFields(State &st, Trimmed &t)
{
    refuseControlCharacters(t.code, QStringLiteral("商品编号"), false, RefusalField::GoodsCode);
    refuseControlCharacters(t.name, QStringLiteral("商品名称"), false, RefusalField::Name);
    refuseControlCharacters(t.spec, QStringLiteral("规格型号"), false, RefusalField::Spec);
    refuseControlCharacters(t.unit, QStringLiteral("单位"), false, RefusalField::Unit);
    refuseControlCharacters(t.color, QStringLiteral("颜色"), false, RefusalField::Colour);
    refuseControlCharacters(t.shelf, QStringLiteral("货架"), false, RefusalField::Shelf);
    refuseControlCharacters(t.maker, QStringLiteral("产品产地"), false, RefusalField::Maker);
    refuseControlCharacters(t.note, QStringLiteral("备注"), false, RefusalField::Note);
    requireFits(kGoods, QStringLiteral("g_sn"), t.code, QStringLiteral("商品编号"), RefusalField::GoodsCode);
    requireFits(kGoods, QStringLiteral("g_name"), t.name, QStringLiteral("商品名称"), RefusalField::Name);
    requireFits(kGoods, QStringLiteral("gg_name"), t.spec, QStringLiteral("规格型号"), RefusalField::Spec);
    requireFits(kGoods, QStringLiteral("g_sccs"), t.maker, QStringLiteral("产品产地"), RefusalField::Maker);
    requireFits(kGoods, QStringLiteral("g_bz"), t.note, QStringLiteral("备注"), RefusalField::Note);
    // Returns the list's own spelling of a value. An empty value passes, which matters for colour
    // and shelf; an empty unit has been refused by requireNameAndUnit before. No length check is
    // made for these three, as what gets stored is the spelling listedName returns.
    auto listed = [&](const char *table, const char *column, const QString &value, const QString &label,
                      const QString &field) {
        if (value.isEmpty())
            return QStringLiteral("");
        try {
            return MasterText::listedName(
                st.statement(MasterText::spellingStatement(st.ctx.db.engine(), QLatin1String(table), QLatin1String(column))), value,
                label);
        } catch (const Refusal &e) {
            // The refusal is thrown anew to add the field key, which listedName is not given.
            throw Refusal(e.text(), field);
        }
    };
    t.unit = listed("jxc_dw", "dw_name", t.unit, QStringLiteral("单位"), RefusalField::Unit);
    t.color = listed("jxc_color", "color_name", t.color, QStringLiteral("颜色"), RefusalField::Colour);
    t.shelf = listed("jxc_hjxx", "hj_name", t.shelf, QStringLiteral("货架"), RefusalField::Shelf);
}

// The number fields: amounts the stored columns hold (Decimal guarantees
// that), and a minimum stock that the whole-number field can show.
int checkedMinStock(const Decimal &minStock)
{
    // units counts the fixed-point steps of Decimal, Scale of them to one whole, so the test stays
    // in whole numbers. 2.5 leaves a remainder and is refused, as is -1; 999999 passes and 1000000
    // does not.
    const qint64 units = minStock.units();
    if (units % Decimal::Scale != 0 || units < 0 || units > 999999 * Decimal::Scale)
        throw Refusal(QStringLiteral("库存下限必须是0到999999之间的整数！"), RefusalField::MinStock);
    return int(units / Decimal::Scale);
}

void requireNameAndUnit(const Trimmed &t)
{
    if (t.name.isEmpty())
        throw Refusal(QStringLiteral("商品名称必须填写！"), RefusalField::Name);
    if (t.unit.isEmpty())
        throw Refusal(QStringLiteral("商品单位必须填写！"), RefusalField::Unit);
}

// The stored spelling of a goods code, letter case aside; null when none.
QString storedCode(Context &ctx, const QString &code)
{
    // A null result means "no such goods", and callers test isNull for it. An empty code is
    // answered without a query.
    if (code.isEmpty())
        return QString();
    return MasterText::storedSpelling(ctx, kGoods, QStringLiteral("g_sn"), code);
}

// The same lookup through the state's prepared statement, for the duplicate check that each goods
// of a batch needs.
QString storedCode(State &st, const QString &code)
{
    if (code.isEmpty())
        return QString();
    return MasterText::storedSpelling(st.statement(MasterText::spellingStatement(st.ctx.db.engine(), kGoods, QStringLiteral("g_sn"))),
                                      code);
}

// For writes that need an existing goods. It returns the stored spelling, which the statements
// then compare exactly with g_sn, so the code as typed must not be used after this.
QString requireGoods(Context &ctx, const QString &code)
{
    const QString found = storedCode(ctx, code);
    if (found.isNull())
        throw Refusal(QStringLiteral("商品“%1”不存在！").arg(code));
    return found;
}

// The opening row "qc". It names the goods's supplier when there is one; a
// goods created while every supplier is forbidden gets a row without one, so
// that the ledger still explains its opening stock.
void writeOpeningRow(State &st, const QString &code, const Trimmed &t, const QString &initials,
                     const QString &supplier, const QString &supplierName, Decimal price, Decimal quantity,
                     Decimal amount)
{
    Context &ctx = st.ctx;
    // The document number gl_djh is written empty, and by that hasDocumentRows tells this row from
    // business. Quantity, price and amount are each bound twice or more, once as the movement and
    // once as the balance after it: 10 pieces at 2.50 give quantity and stock 10, and 25 both as
    // amount and as stock value.
    st.run(
        QStringLiteral("insert into jxc_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, g_name, g_jm, dw_name, gg_name, "
                       "color_name, gl_dj, gl_sl, gl_zje, gl_lr, u_name, a_name, ck_sn, ck_name, ghs_sn, ghs_name, "
                       "gl_sysl, gl_fdmc, gl_dqkc, g_xlh, gl_note, gl_kc, gl_pjjj, gl_kczje, gl_checker, gl_chkrq) "
                       "values ('qc', '', '', ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, '', ?, '', '', ?, ?, ?, '', 0, '', ?, ?, ?, ?, '', '')"),
        {code, stored(t.name), stored(initials), stored(t.unit), stored(t.spec), stored(t.color), price.toVariant(),
         quantity.toVariant(), amount.toVariant(), stored(ctx.session.operatorName), stored(supplier),
         stored(supplierName), quantity.toVariant(), QStringLiteral("期初数"), quantity.toVariant(), price.toVariant(),
         amount.toVariant()});
}

// True once a ledger row carries a document number. A null number counts as empty, and one row is
// enough, hence the limit.
bool hasDocumentRows(Context &ctx, const QString &code)
{
    return !ctx.db
                .queryValue(QStringLiteral("select 1 from jxc_goodslist where g_sn = ? and coalesce(gl_djh, '') <> '' "
                                           "limit 1"),
                            {code})
                .isEmpty();
}

} // namespace

QString suggestCode(Context &ctx, int classCid)
{
    // With cs_spbh off there is no suggestion, and the null string leaves the code to be typed.
    if (!ctx.settings.paramOn(QStringLiteral("cs_spbh")))
        return QString();
    return nextGoodsCode(ctx.db, classCid);
}

QString create(Context &ctx, const GoodsInput &input)
{
    // The permission is checked by the Batch constructor. The state lives for this one goods, so
    // nothing remembered can go stale.
    Batch one(ctx);
    return one.create(input);
}

// The right is checked once here for the whole batch; Batch::create does not ask again.
Batch::Batch(Context &ctx, bool zeroOpeningRow) : d(std::make_unique<State>(ctx)), m_zeroOpeningRow(zeroOpeningRow)
{
    requireGoodsEntry(ctx);
}

// Defined here, where State is a complete type; the unique_ptr needs that to delete it.
Batch::~Batch() = default;

QString Batch::create(const GoodsInput &input)
{
    Context &ctx = d->ctx;
    Trimmed t(input);
    // The uniqueness check must see what the insert will see: another
    // program may be adding the same code.
    Transaction tx(ctx.db);
    // The checks run in a fixed order, which decides the refusal a user sees when several things
    // are wrong: class, code, name, unit, duplicate code, then lengths and lists, minimum stock
    // and barcode. All of them come before the first write.
    const GoodsClass cls = chosenClass(*d, input);
    if (t.code.isEmpty())
        throw Refusal(QStringLiteral("商品编号必须填写！"), RefusalField::GoodsCode);
    requireNameAndUnit(t);
    if (!storedCode(*d, t.code).isNull())
        throw Refusal(QStringLiteral("商品编号已经存在，请重新输入！"), RefusalField::GoodsCode);
    checkFields(*d, t);
    const int minStock = checkedMinStock(input.minStock);
    const QString barcode = GoodsBarcode::checked(input.barcode);
    // The code is known to be new at this point, so excluding it skips no other goods.
    GoodsBarcode::requireUnique(ctx, barcode, t.code);

    const Decimal priceIn = input.priceIn;
    const Decimal opening = input.opening;
    // Computed before the first write: an amount out of range refuses the
    // goods before anything of it is stored.
    const Decimal amount = priceIn * opening;
    const QString initials = pinyinInitials(t.name);
    // Looked up for the first goods and kept for the batch. The name is set together with the
    // code, so that *d->supplierName below can be read whenever the code is there.
    if (!d->supplier) {
        d->supplier = defaultSupplierCode(ctx.db);
        d->supplierName = d->supplier->isEmpty()
                              ? QString()
                              : ctx.db.queryValue(
                                    QStringLiteral("select ghs_name from jxc_ghsxx where ghs_sn = ? order by id"),
                                    {*d->supplier});
    }
    const QString supplier = *d->supplier;
    // The purchase price also starts g_scjj, g_cbj and g_pjjj, and the opening quantity becomes
    // the stock g_kc. The fixed values follow the column order: g_jy is 0, so the goods starts
    // enabled, and g_dzll is 1. The barcode is the last column and the last parameter.
    d->run(
        QStringLiteral("insert into jxc_goods (g_sn, g_name, g_jm, g_jj, g_sj, g_zdkc, g_sccs, g_bz, g_kc, g_scjj, "
                       "g_cbj, g_pjjj, gc_sn, gc_cid, dw_name, gg_name, color_name, hj_name, g_tssp, ghs_sn, "
                       "g_tjsp, g_cgpl, g_xspl, g_jgpl, g_plpl, g_jy, g_clxs, g_dzll, g_tjqx, g_dxdz, g_tj, g_hyj, g_sptm) "
                       "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                       "0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, ?)"),
        {t.code, t.name, stored(initials), priceIn.toVariant(), input.priceOut.toVariant(), minStock, stored(t.maker),
         stored(t.note), opening.toVariant(), priceIn.toVariant(), priceIn.toVariant(), priceIn.toVariant(),
         stored(cls.code), cls.cid, stored(t.unit), stored(t.spec), stored(t.color), stored(t.shelf),
         input.kit ? 1 : 0, stored(supplier), stored(barcode)});
    // A kit takes over the pending rows under its new code, inside this transaction, so goods and
    // kit are committed together. For a goods that is no kit the pending rows are discarded.
    if (input.kit) {
        GoodsKit::adoptPending(ctx, t.code);
    } else if (!d->pendingKitDiscarded) {
        GoodsKit::discardPending(ctx);
        d->pendingKitDiscarded = true;
    }
    // With m_zeroOpeningRow off, a goods without opening stock gets no ledger row; modify adds one
    // when opening stock is entered later.
    if (m_zeroOpeningRow || !opening.isZero())
        writeOpeningRow(*d, t.code, t, initials, supplier, *d->supplierName, priceIn, opening, amount);
    tx.commit();
    return t.code;
}

// Gives a default record when no goods has the code; the code is matched with letter case aside
// and the surrounding spaces removed.
GoodsRecord load(Context &ctx, const QString &code)
{
    GoodsRecord r;
    const QString found = storedCode(ctx, code.trimmed());
    if (found.isNull())
        return r;
    // The class name is joined by class code and not by node number. The left join keeps a goods
    // whose class is missing, with an empty class name, and the order settles which row counts
    // when several classes share a code.
    QSqlQuery q = ctx.db.openSelect(
        QStringLiteral("select a.id, a.gc_cid, a.gc_sn, b.gc_name, a.g_sn, a.g_name, a.gg_name, a.dw_name, "
                       "a.color_name, a.hj_name, a.g_zdkc, a.g_jj, a.g_sj, a.g_kc, a.g_sccs, a.g_bz, a.g_tssp, "
                       "a.g_jm, a.g_jy, a.g_sptm from jxc_goods a left join jxc_goodsclass b "
                       "on coalesce(a.gc_sn, '') = coalesce(b.gc_sn, '') "
                       "where a.g_sn = ? order by a.id, b.id"),
        {found});
    if (!q.next())
        return r;
    r.id = q.value(0).toInt();
    r.input.classCid = q.value(1).toInt();
    r.classCode = valueText(q.value(2));
    r.className = valueText(q.value(3));
    r.input.code = valueText(q.value(4));
    r.input.name = valueText(q.value(5));
    r.input.spec = valueText(q.value(6));
    r.input.unit = valueText(q.value(7));
    r.input.color = valueText(q.value(8));
    r.input.shelf = valueText(q.value(9));
    r.input.minStock = Decimal::fromVariant(q.value(10));
    r.input.priceIn = Decimal::fromVariant(q.value(11));
    r.input.priceOut = Decimal::fromVariant(q.value(12));
    r.stock = Decimal::fromVariant(q.value(13));
    // The opening field shows the present stock. The two are the same thing until the goods has
    // business; after that modify ignores the field.
    r.input.opening = r.stock;
    r.input.maker = valueText(q.value(14));
    r.input.note = valueText(q.value(15));
    r.input.kit = isOn(bitText(q.value(16)));
    r.initials = valueText(q.value(17));
    r.disabled = isOn(bitText(q.value(18)));
    r.input.barcode = valueText(q.value(19));
    return r;
}

bool openingEditable(Context &ctx, const QString &code)
{
    const QString found = storedCode(ctx, code);
    // A code not stored yet is tested as it stands, so a new goods is editable unless the ledger
    // already holds document rows under that code.
    return !hasDocumentRows(ctx, found.isNull() ? code : found);
}

void modify(Context &ctx, const QString &code, const GoodsInput &input)
{
    requireGoodsManagement(ctx);
    Trimmed t(input);
    Transaction tx(ctx.db);
    // Gives chosenClass and checkFields the state they expect; it lives for this call alone, so
    // classes and lists are read afresh.
    State st(ctx);
    const GoodsClass cls = chosenClass(st, input);
    requireNameAndUnit(t);
    t.code.clear();   // the code is not edited here
    checkFields(st, t);
    const int minStock = checkedMinStock(input.minStock);
    const QString barcode = GoodsBarcode::checked(input.barcode);
    const QString goods = requireGoods(ctx, code);
    // The goods's own code is excluded, or saving it with its barcode unchanged would be refused.
    GoodsBarcode::requireUnique(ctx, barcode, goods);

    const Decimal priceIn = input.priceIn;
    // The initials are built anew from the name, so a text given through setInitials is replaced
    // by each save here. Stock g_kc and average cost g_pjjj are left out on purpose of the branch
    // below, which alone may set them.
    ctx.db.runSql(
        QStringLiteral("update jxc_goods set gc_cid = ?, gc_sn = ?, g_name = ?, g_jm = ?, gg_name = ?, dw_name = ?, "
                       "color_name = ?, g_zdkc = ?, g_jj = ?, g_scjj = ?, g_sj = ?, g_sccs = ?, g_bz = ?, "
                       "hj_name = ?, g_tssp = ?, g_sptm = ? where g_sn = ?"),
        {cls.cid, stored(cls.code), t.name, stored(pinyinInitials(t.name)), stored(t.spec), stored(t.unit),
         stored(t.color), minStock, priceIn.toVariant(), priceIn.toVariant(), input.priceOut.toVariant(),
         stored(t.maker), stored(t.note), stored(t.shelf), input.kit ? 1 : 0, stored(barcode), goods});
    // A goods that is no longer a kit must not keep its kit rows.
    if (!input.kit)
        GoodsKit::removeAll(ctx, goods);
    if (!hasDocumentRows(ctx, goods)) {
        // Stock and average cost belong to the ledger once the goods has
        // business; before that they are the opening values.
        const Decimal opening = input.opening;
        const Decimal amount = opening * priceIn;
        // The stock in jxc_goods and the opening row in the ledger must tell the same figures, so
        // both are rewritten in this transaction. 10 pieces at a price changed from 2 to 3 move
        // the row's amount from 20 to 30.
        ctx.db.runSql(QStringLiteral("update jxc_goods set g_kc = ?, g_pjjj = ? where g_sn = ?"),
                      {opening.toVariant(), priceIn.toVariant(), goods});
        const int updated = ctx.db.runSql(
            QStringLiteral("update jxc_goodslist set gl_sl = ?, gl_sysl = ?, gl_kc = ?, gl_dj = ?, "
                           "gl_pjjj = ?, gl_zje = ?, gl_kczje = ? where gl_flag = 'qc' and g_sn = ?"),
            {opening.toVariant(), opening.toVariant(), opening.toVariant(), priceIn.toVariant(),
             priceIn.toVariant(), amount.toVariant(), amount.toVariant(), goods});
        // An imported goods has no opening row until it is given opening stock.
        if (updated == 0 && !opening.isZero()) {
            // The supplier comes from the goods itself, as stored when it was created, and not
            // from the present default.
            const QString supplier =
                ctx.db.queryValue(QStringLiteral("select ghs_sn from jxc_goods where g_sn = ? order by id"), {goods});
            const QString supplierName = ctx.db.queryValue(
                QStringLiteral("select ghs_name from jxc_ghsxx where ghs_sn = ? order by id"), {supplier});
            writeOpeningRow(st, goods, t, pinyinInitials(t.name), supplier, supplierName, priceIn, opening, amount);
        }
    }
    tx.commit();
}

// Blocks on either a document row in the ledger or a use that PendingUse::goodsInUse reports. It
// checks no right and writes nothing, so a window may ask it before its question. An unknown code
// gives no refusal.
QString removeRefusal(Context &ctx, const QString &code)
{
    const QString goods = storedCode(ctx, code);
    if (!goods.isNull() && (hasDocumentRows(ctx, goods) || PendingUse::goodsInUse(ctx, goods)))
        return kHasBusiness;
    return QString();
}

void remove(Context &ctx, const QString &code)
{
    requireGoodsManagement(ctx);
    Transaction tx(ctx.db);
    const QString goods = storedCode(ctx, code);
    if (goods.isNull())
        return;
    // Asked again inside the transaction, because a document may have been saved since the window
    // asked.
    const QString refusal = removeRefusal(ctx, goods);
    if (!refusal.isEmpty())
        throw Refusal(refusal);
    GoodsKit::removeAll(ctx, goods);
    // The refusal above has ruled out rows with a document number, so this takes opening rows and
    // others without a number.
    ctx.db.runSql(QStringLiteral("delete from jxc_goodslist where g_sn = ?"), {goods});
    ctx.db.runSql(QStringLiteral("delete from jxc_goods where g_sn = ?"), {goods});
    tx.commit();
    // After the commit: a failed delete keeps the photo with its goods.
    GoodsPhoto::discard(ctx, goods);
}

// Sets g_jy, which GoodsBarcode::findGoods requires to be 0 when it looks for offered goods.
// Unlike remove, it refuses an unknown code.
void setDisabled(Context &ctx, const QString &code, bool disabled)
{
    requireGoodsManagement(ctx);
    Transaction tx(ctx.db);
    const QString goods = requireGoods(ctx, code);
    ctx.db.runSql(QStringLiteral("update jxc_goods set g_jy = ? where g_sn = ?"), {disabled ? 1 : 0, goods});
    tx.commit();
}

void setInitials(Context &ctx, const QString &code, const QString &initials)
{
    requireGoodsManagement(ctx);
    // Cleaned before the checks, so that the length is measured on the text that gets stored.
    // Upper case is forced here.
    const QString text = cleanSqlText(initials.trimmed().toUpper(), CleanForm::Short);
    refuseControlCharacters(text, QStringLiteral("简码"));
    requireFits(kGoods, QStringLiteral("g_jm"), text, QStringLiteral("简码"));
    Transaction tx(ctx.db);
    const QString goods = requireGoods(ctx, code);
    ctx.db.runSql(QStringLiteral("update jxc_goods set g_jm = ? where g_sn = ?"), {stored(text), goods});
    tx.commit();
}

} // namespace GoodsEditor
