/*
 * Maintains suppliers and customers with one set of functions; the PartnerTraits of the kind
 * supply table, column prefix, texts and ledger type. create and modify clean the input, check it
 * and write the partner row together with its opening row in the account ledger jxc_ysyfk, all in
 * one transaction. Once the ledger holds any other row for the partner, hasBusiness is true: the
 * opening amount is then fixed and remove refuses. Suppliers carry their balance twice, in
 * ghs_lwje and in the display copy ghs_lwje2.
 */
#include "PartnerBook.h"

#include "MasterText.h"
#include "PendingUse.h"
#include "users/FieldLength.h"

#include "core/AccountLedger.h"
#include "core/Comm.h"
#include "core/Context.h"
#include "core/Errors.h"
#include "core/ValueText.h"

#include <QDate>

namespace PartnerBook {

namespace {

using MasterText::stored;

// Marks the opening row in k_djtxt. changeOpeningRow finds the row by this text and hasBusiness
// leaves it out by the same text, so with another wording the rows already stored would count as
// business.
const QString kOpeningText = QStringLiteral("期初金额");

// The values as they are stored: cleaned like every partner text, the
// supplier's note cut to its first 64 characters, and nothing else cut.
struct Cleaned
{
    // The initials are derived from the cleaned name, so the name must be done first. Type and
    // zone are only trimmed, since checkFields replaces them with the spelling of their lists.
    Cleaned(const PartnerTraits &t, const PartnerInput &in, bool cleanAddress)
    {
        name = cleanSqlText(in.name.trimmed(), CleanForm::Short);
        initials = cleanSqlText(pinyinInitials(name), CleanForm::Short);
        contact = cleanSqlText(in.contact, CleanForm::Short);
        tele = cleanSqlText(in.tele, CleanForm::Short);
        address = in.address.trimmed();
        if (cleanAddress)
            address = cleanSqlText(address, CleanForm::Short);
        // The cut comes before the cleaning, so the 64 characters are counted in the text as
        // typed.
        note = cleanSqlText(t.noteCut ? in.note.left(64) : in.note, CleanForm::Short);
        type = in.type.trimmed();
        zone = in.zone.trimmed();
    }
    QString name, initials, contact, tele, address, note, type, zone;
};

// Not only a check: it replaces type and zone in c with their stored spelling, so it must run
// before c is written. The first failing field throws, with control characters tested before
// lengths and the lists last.
void checkFields(Context &ctx, const PartnerTraits &t, Cleaned &c)
{
    refuseControlCharacters(c.name, t.nameLabel, false, RefusalField::Name);
    refuseControlCharacters(c.contact, QStringLiteral("联系人"), false, RefusalField::Contact);
    refuseControlCharacters(c.tele, QStringLiteral("联系电话"), false, RefusalField::Tele);
    refuseControlCharacters(c.address, QStringLiteral("联系地址"), false, RefusalField::Address);
    refuseControlCharacters(c.note, QStringLiteral("备注"), true, RefusalField::Note);
    refuseControlCharacters(c.type, t.typeLabel, false, RefusalField::PartnerType);
    refuseControlCharacters(c.zone, QStringLiteral("所属地区"), false, RefusalField::Zone);
    requireFits(t.table, t.column("name"), c.name, t.nameLabel, RefusalField::Name);
    requireFits(t.table, t.column("lxr"), c.contact, QStringLiteral("联系人"), RefusalField::Contact);
    requireFits(t.table, t.column("tele"), c.tele, QStringLiteral("联系电话"), RefusalField::Tele);
    requireFits(t.table, t.column("address"), c.address, QStringLiteral("联系地址"), RefusalField::Address);
    requireFits(t.table, t.column("note"), c.note, QStringLiteral("备注"), RefusalField::Note);
    // listedName refuses without naming a field. The refusal is thrown again with the same text
    // and the field it belongs to, here and for the zone.
    try {
        c.type = MasterText::listedName(ctx, t.typeTable, t.typeColumn, c.type, t.typeLabel);
    } catch (const Refusal &e) {
        throw Refusal(e.text(), RefusalField::PartnerType);
    }
    try {
        c.zone = MasterText::listedName(ctx, QStringLiteral("jxc_zone"), QStringLiteral("z_name"), c.zone,
                                        QStringLiteral("所属地区"));
    } catch (const Refusal &e) {
        throw Refusal(e.text(), RefusalField::Zone);
    }
}

// Clears the mark on all partners of the kind. The caller does this before it writes its own row
// with the mark set, so that row ends up as the only default.
void clearDefaultFlags(Context &ctx, const PartnerTraits &t)
{
    ctx.db.runSql(QStringLiteral("update %1 set %2 = 0").arg(t.table, t.column("default")));
}

QString today()
{
    return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
}

// The opening row of the account ledger, appended and replayed as every
// ledger writer does.
void writeOpeningRow(Context &ctx, const PartnerTraits &t, const QString &code, Decimal amount)
{
    const QString date = today();
    // Read before the insert, so that the new row is not part of its own starting balance. With 0
    // before and an opening amount of 500 the row gets k_qcje 500 and k_ljje 500; with 200 before,
    // k_ljje would be 700.
    const Decimal before = lastAccountBalance(ctx.db, code, t.ledgerType, date);
    // The amount stands in k_qcje alone; k_yfje, k_sfje and k_yhje stay 0 because no document is
    // behind this row.
    ctx.db.runSql(
        QStringLiteral("insert into jxc_ysyfk (gl_djh, k_rq, k_fkfs, k_yfje, k_sfje, k_qcje, k_yhje, k_ljje, k_flag, "
                       "k_type, k_djlx, k_djtxt, k_note, u_sn, a_name, k_ghskh) "
                       "values (?, ?, '', 0, 0, ?, 0, ?, 1, ?, ?, ?, ?, '', ?, ?)"),
        {newDocNumber(ctx.db, QStringLiteral("jxc_ysyfk"), QStringLiteral("gl_djh"), t.openingPrefix), date,
         amount.toVariant(), (before + amount).toVariant(), t.ledgerType, t.openingPrefix, kOpeningText,
         QStringLiteral("期初应付金额"), stored(ctx.session.operatorName), code});
    // Runs after the insert, so that the replay from this date includes the new row.
    replayAccountLedger(ctx.db, code, t.ledgerType, date);
}

// Called by modify only while the partner has no business, when opening rows are all its ledger
// can hold.
void changeOpeningRow(Context &ctx, const PartnerTraits &t, const QString &code, Decimal amount)
{
    QSqlQuery q = ctx.db.openSelect(
        QStringLiteral("select k_rq from jxc_ysyfk where k_type = ? and k_djtxt = ? and k_ghskh = ? order by id"),
        {t.ledgerType, kOpeningText, code});
    if (!q.next()) {
        // A partner that lost its opening row gets a new one, so the ledger
        // again explains its balance.
        writeOpeningRow(ctx, t, code, amount);
        return;
    }
    // The row keeps its original date, and the replay starts from there rather than from today.
    const QString date = q.value(0).toString();
    // With nothing before the opening row its running balance is the amount itself, so k_qcje and
    // k_ljje get the same value. Type and code are both needed, as codes of suppliers and
    // customers overlap.
    ctx.db.runSql(QStringLiteral("update jxc_ysyfk set a_name = ?, k_qcje = ?, k_ljje = ? "
                                 "where k_type = ? and k_djtxt = ? and k_ghskh = ?"),
                  {stored(ctx.session.operatorName), amount.toVariant(), amount.toVariant(), t.ledgerType, kOpeningText,
                   code});
    replayAccountLedger(ctx.db, code, t.ledgerType, date);
}

QString storedName(Context &ctx, const PartnerTraits &t, const QString &code)
{
    return ctx.db.queryValue(QStringLiteral("select %1 from %2 where %3 = ?").arg(t.column("name"), t.table, t.column("sn")),
                             {code});
}

bool partnerExists(Context &ctx, const PartnerTraits &t, const QString &code)
{
    return ctx.db.queryValue(QStringLiteral("select count(*) from %1 where %2 = ?").arg(t.table, t.column("sn")), {code})
               .toInt() > 0;
}

} // namespace

// Every field must be a column of the partner table, because listRows reads it by name from the
// rows of open. The order here is the order of the cells.
QList<PartnerListColumn> columns(PartnerKind kind)
{
    if (kind == PartnerKind::Supplier)
        return {
            {QStringLiteral("ghs_name"), QStringLiteral("供货商名称")},
            {QStringLiteral("ghs_lxr"), QStringLiteral("联系人")},
            {QStringLiteral("ghs_tele"), QStringLiteral("联系电话")},
            {QStringLiteral("gt_name"), QStringLiteral("供货商类型")},
            {QStringLiteral("z_name"), QStringLiteral("所属地区")},
            {QStringLiteral("ghs_lwje2"), QStringLiteral("我方应付金额"), ViewValue::Money, true, false},
            {QStringLiteral("ghs_address"), QStringLiteral("联系地址")},
            {QStringLiteral("ghs_default"), QStringLiteral("默认供货商")},
            {QStringLiteral("ghs_forbid"), QStringLiteral("禁用")},
            {QStringLiteral("ghs_note"), QStringLiteral("备注")},
        };
    return {
        {QStringLiteral("kh_name"), QStringLiteral("客户名称")},
        {QStringLiteral("kh_lxr"), QStringLiteral("联系人")},
        {QStringLiteral("kh_tele"), QStringLiteral("联系电话")},
        {QStringLiteral("kt_name"), QStringLiteral("客户类型")},
        {QStringLiteral("z_name"), QStringLiteral("所属地区")},
        {QStringLiteral("kh_lwje"), QStringLiteral("我方应收金额"), ViewValue::Money, true, false},
        {QStringLiteral("kh_address"), QStringLiteral("联系地址")},
        {QStringLiteral("kh_default"), QStringLiteral("默认客户")},
        {QStringLiteral("kh_forbid"), QStringLiteral("禁用")},
        {QStringLiteral("kh_note"), QStringLiteral("备注")},
    };
}

// For suppliers this also writes: it brings the display copy of every supplier's balance up to
// date before reading. The copy is committed first, so the rows returned already show it.
QSqlQuery open(Context &ctx, PartnerKind kind)
{
    const PartnerTraits &t = partnerTraits(kind);
    // The list shows ghs_lwje2; a read-only account set is shown as it is.
    if (kind == PartnerKind::Supplier && !ctx.db.isReadOnly()) {
        Transaction tx(ctx.db);
        ctx.db.runSql(QStringLiteral("update jxc_ghsxx set ghs_lwje2 = ghs_lwje"));
        tx.commit();
    }
    return ctx.db.openSelect(QStringLiteral("select * from %1 order by id").arg(t.table));
}

QString create(Context &ctx, PartnerKind kind, const PartnerInput &input)
{
    const PartnerTraits &t = partnerTraits(kind);
    requirePartnerRight(ctx, kind);
    Cleaned c(t, input, false);
    // Tested after cleaning, so a name of which nothing is left counts as missing.
    if (c.name.isEmpty())
        throw Refusal(t.nameRequired, RefusalField::Name);
    // From the uniqueness check to the insert one write: another program may
    // be adding the same name.
    Transaction tx(ctx.db);
    // Letter case does not make a name new: with "ABC" stored, "abc" is refused. This comes before
    // checkFields, so a taken name is reported ahead of a problem in another field.
    if (!MasterText::storedSpelling(ctx, t.table, t.column("name"), c.name).isNull())
        throw Refusal(t.nameExists, RefusalField::Name);
    checkFields(ctx, t, c);

    const Decimal amount = input.opening;
    if (input.isDefault)
        clearDefaultFlags(ctx, t);
    // Drawn inside the same transaction as the insert that uses it up.
    const QString code = newSerialNo(ctx.db, t.table, t.column("sn"));
    // A supplier's amount goes into both balance columns, so the statement has 13 places for a
    // supplier and 12 for a customer. Columns, places and the extra parameter below have to change
    // together.
    const QString balanceColumns = kind == PartnerKind::Supplier ? QStringLiteral("ghs_lwje, ghs_lwje2")
                                                                 : QStringLiteral("kh_lwje");
    const QString balancePlaces = kind == PartnerKind::Supplier ? QStringLiteral("?, ?") : QStringLiteral("?");
    SqlParams params{code,          c.name,         stored(c.initials), stored(c.contact), stored(c.tele),
                     stored(c.address), stored(c.note), input.isDefault ? 1 : 0, input.forbidden ? 1 : 0,
                     stored(c.type), stored(c.zone), amount.toVariant()};
    if (kind == PartnerKind::Supplier)
        params << amount.toVariant();
    // The prefix completes the column names: %2sn becomes ghs_sn for a supplier. The order of the
    // parameters above must follow this column list.
    ctx.db.runSql(QStringLiteral("insert into %1 (%2sn, %2name, %2jm, %2lxr, %2tele, %2address, %2note, %2default, "
                                 "%2forbid, %3, z_name, %2pl, %4) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, %5)")
                      .arg(t.table, t.prefix, t.typeColumn, balanceColumns, balancePlaces),
                  params);
    // Written for an amount of 0 too, so each new partner starts with an opening row.
    writeOpeningRow(ctx, t, code, amount);
    tx.commit();
    return code;
}

// An unknown code gives a default record, recognisable by its empty code.
PartnerRecord load(Context &ctx, PartnerKind kind, const QString &code)
{
    const PartnerTraits &t = partnerTraits(kind);
    const QString amountColumn = kind == PartnerKind::Supplier ? QStringLiteral("ghs_lwje2") : QStringLiteral("kh_lwje");
    QSqlQuery q = ctx.db.openSelect(
        QStringLiteral("select %2sn, %2name, %2lxr, %2tele, %2address, %2note, %3, z_name, %4, %2default, %2forbid "
                       "from %1 where %2sn = ? order by id")
            .arg(t.table, t.prefix, t.typeColumn, amountColumn),
        {code});
    PartnerRecord r;
    if (!q.next())
        return r;
    r.code = valueText(q.value(0));
    r.input.name = valueText(q.value(1));
    r.input.contact = valueText(q.value(2));
    r.input.tele = valueText(q.value(3));
    r.input.address = valueText(q.value(4));
    r.input.note = valueText(q.value(5));
    r.input.type = valueText(q.value(6));
    r.input.zone = valueText(q.value(7));
    // This is the current balance, put where the window edits the opening amount. Without business
    // the two are the same figure; with business modify ignores what comes back here.
    r.input.opening = Decimal::fromVariant(q.value(8));
    r.input.isDefault = isOn(bitText(q.value(9)));
    r.input.forbidden = isOn(bitText(q.value(10)));
    return r;
}

bool hasBusiness(Context &ctx, PartnerKind kind, const QString &code)
{
    const PartnerTraits &t = partnerTraits(kind);
    // A row without text counts as business. It needs its own condition, because in SQL null <>
    // 'x' is not true and the row would be missed.
    return ctx.db
               .queryValue(QStringLiteral("select count(*) from jxc_ysyfk where k_type = ? and k_ghskh = ? "
                                          "and (k_djtxt is null or k_djtxt <> ?)"),
                           {t.ledgerType, code, kOpeningText})
               .toInt() > 0;
}

void modify(Context &ctx, PartnerKind kind, const QString &code, const PartnerInput &input)
{
    const PartnerTraits &t = partnerTraits(kind);
    requirePartnerRight(ctx, kind);
    Cleaned c(t, input, true);
    if (c.name.isEmpty())
        throw Refusal(t.nameRequired, RefusalField::Name);
    Transaction tx(ctx.db);
    checkFields(ctx, t, c);
    // An update of an unknown code would match no row, and changeOpeningRow would then write a
    // ledger row for a partner that does not exist.
    if (!partnerExists(ctx, t, code))
        throw Refusal(QStringLiteral("%1“%2”不存在！").arg(kind == PartnerKind::Supplier ? QStringLiteral("供货商")
                                                                                         : QStringLiteral("客户"),
                                                          code));

    // Decided inside the transaction that acts on it. With business, input.opening is dropped
    // without a refusal and the other fields are still saved.
    const bool amountEditable = !hasBusiness(ctx, kind, code);
    const Decimal amount = input.opening;
    // Has to be read before the update below overwrites it.
    const QString oldName = storedName(ctx, t, code);
    if (input.isDefault)
        clearDefaultFlags(ctx, t);
    ctx.db.runSql(QStringLiteral("update %1 set %2name = ?, %2jm = ?, %2lxr = ?, %2tele = ?, %2address = ?, %2note = ?, "
                                 "%2default = ?, %2forbid = ?, %3 = ?, z_name = ? where %2sn = ?")
                      .arg(t.table, t.prefix, t.typeColumn),
                  {c.name, stored(c.initials), stored(c.contact), stored(c.tele), stored(c.address), stored(c.note),
                   input.isDefault ? 1 : 0, input.forbidden ? 1 : 0, stored(c.type), stored(c.zone), code});
    if (c.name != oldName) {
        // Only this partner's own rows: a supplier, a customer and a
        // department may share a name, and their codes overlap.
        const QString flags = kind == PartnerKind::Supplier ? QStringLiteral("'qc', 'cj', 'ct'")
                                                            : QStringLiteral("'xs', 'xt'");
        // Goods rows hold a copy of the partner's name, which has to follow a rename. A row is
        // changed only if old name, code and flag all fit; one that carries some other name for
        // this code keeps it.
        ctx.db.runSql(QStringLiteral("update jxc_goodslist set ghs_name = ? where ghs_name = ? and ghs_sn = ? "
                                     "and gl_flag in (%1)")
                          .arg(flags),
                      {c.name, oldName, code});
    }
    // Balance and opening row change together; changing one alone would leave a balance that the
    // ledger does not explain.
    if (amountEditable) {
        const QString balance = kind == PartnerKind::Supplier ? QStringLiteral("ghs_lwje = ?, ghs_lwje2 = ?")
                                                              : QStringLiteral("kh_lwje = ?");
        SqlParams params{amount.toVariant()};
        if (kind == PartnerKind::Supplier)
            params << amount.toVariant();
        params << code;
        ctx.db.runSql(QStringLiteral("update %1 set %2 where %3 = ?").arg(t.table, balance, t.column("sn")), params);
        changeOpeningRow(ctx, t, code, amount);
    } else if (kind == PartnerKind::Supplier) {
        // With business the balance is the ledger's; the display copy follows it.
        ctx.db.runSql(QStringLiteral("update jxc_ghsxx set ghs_lwje2 = ghs_lwje where ghs_sn = ?"), {code});
    }
    tx.commit();
}

void remove(Context &ctx, PartnerKind kind, const QString &code)
{
    const PartnerTraits &t = partnerTraits(kind);
    requirePartnerRight(ctx, kind);
    Transaction tx(ctx.db);
    // Asked inside the delete's own transaction. Besides posted ledger rows, use that PendingUse
    // reports also blocks the delete.
    if (hasBusiness(ctx, kind, code) || PendingUse::partnerInUse(ctx, kind, code))
        throw Refusal(t.hasBusiness);
    // Comes after the business check, so a built-in partner with business gets the business
    // message.
    if (code == builtInCode)
        throw Refusal(t.builtIn);
    ctx.db.runSql(QStringLiteral("delete from %1 where %2 = ?").arg(t.table, t.column("sn")), {code});
    // Only opening rows can be left at this point, as the check above refused anything else.
    // Without k_type the delete would also reach a partner of the other kind with the same code.
    ctx.db.runSql(QStringLiteral("delete from jxc_ysyfk where k_type = ? and k_ghskh = ?"), {t.ledgerType, code});
    tx.commit();
}

void setForbidden(Context &ctx, PartnerKind kind, const QString &code, bool forbidden)
{
    const PartnerTraits &t = partnerTraits(kind);
    requirePartnerRight(ctx, kind);
    Transaction tx(ctx.db);
    // Touches the forbidden mark and nothing else: a default partner that is forbidden keeps its
    // default mark.
    ctx.db.runSql(QStringLiteral("update %1 set %2 = ? where %3 = ?").arg(t.table, t.column("forbid"), t.column("sn")),
                  {forbidden ? 1 : 0, code});
    tx.commit();
}

// Turns the rows of open into grid cells. As open does, it refreshes the suppliers' display
// balances on the way unless the account set is read-only.
QList<PartnerListRow> listRows(Context &ctx, PartnerKind kind)
{
    const PartnerTraits &t = partnerTraits(kind);
    QSqlQuery q = open(ctx, kind);
    const QList<PartnerListColumn> shown = columns(kind);
    QList<PartnerListRow> rows;
    while (q.next()) {
        PartnerListRow row;
        row.code = valueText(q.value(t.column("sn")));
        row.forbidden = isOn(bitText(q.value(t.column("forbid"))));
        // Two cells come before the shown columns, the code and the initials, so the column at
        // index 0 of columns() is found in cells[2].
        row.cells << row.code << valueText(q.value(t.column("jm")));
        for (const PartnerListColumn &c : shown) {
            const QVariant v = q.value(c.field);
            // Money cells carry the Decimal's variant instead of text. The two marks show "是" when
            // set and stay empty when not.
            if (c.type == ViewValue::Money)
                row.cells << Decimal::fromVariant(v).variant();
            else if (c.field == t.column("default") || c.field == t.column("forbid"))
                row.cells << (isOn(bitText(v)) ? QStringLiteral("是") : QString());
            else
                row.cells << valueText(v);
        }
        rows.append(row);
    }
    return rows;
}

} // namespace PartnerBook
