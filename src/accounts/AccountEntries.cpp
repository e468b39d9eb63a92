/*
 * Adds, changes, deletes and lists the hand-entered rows of the ledger table jxc_ysyfk. A traits
 * record per kind supplies prefix, partner table, column names, right and refusal texts, so the
 * same SQL templates serve customers and suppliers. Each write changes a single row inside a
 * transaction and then replays that partner's balances before it commits; a Refusal thrown on the
 * way leaves before the commit is reached. The type, prefix and kind text that add stores are what
 * the lookups filter on later, so the two must stay in step. Queries and the row reader share one
 * fixed column order.
 */
#include "accounts/AccountEntries.h"

#include "core/AccountLedger.h"
#include "core/CleanText.h"
#include "core/ClosedYears.h"
#include "core/Context.h"
#include "core/Database.h"
#include "core/DateRange.h"
#include "core/Errors.h"
#include "core/Numbering.h"
#include "core/ValueText.h"
#include "users/FieldLength.h"
#include "users/Rights.h"

#include <QDate>
#include <QSqlQuery>

namespace {

const QString ledgerTable = QStringLiteral("jxc_ysyfk");

// The customer flag picks ledger type, partner table and column names together, so a kind cannot
// mix the two sides: false gives "ghs", jxc_ghsxx and ghs_sn. The braces fill EntryKindTraits by
// position, and since most of its fields are QString, two swapped values would still compile.
EntryKindTraits makeTraits(EntryKind kind, const char16_t *prefix, bool customer, const char16_t *payMark,
                           const char16_t *kindText, const char16_t *label, const char16_t *caption,
                           const char16_t *zeroText, const char16_t *rightText, int position, bool settlement)
{
    EntryKindTraits t{kind,
                      QString::fromUtf16(prefix),
                      customer ? QStringLiteral("kh") : QStringLiteral("ghs"),
                      customer ? QStringLiteral("jxc_khxx") : QStringLiteral("jxc_ghsxx"),
                      customer ? QStringLiteral("kh_sn") : QStringLiteral("ghs_sn"),
                      customer ? QStringLiteral("kh_name") : QStringLiteral("ghs_name"),
                      customer ? QStringLiteral("kh_forbid") : QStringLiteral("ghs_forbid"),
                      QString::fromUtf16(payMark),
                      QString::fromUtf16(kindText),
                      QString::fromUtf16(label),
                      QString::fromUtf16(caption),
                      QString::fromUtf16(zeroText),
                      QString::fromUtf16(rightText),
                      position,
                      settlement};
    return t;
}

QString today()
{
    return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
}

// Formatting the parsed date back and comparing it lets only the exact yyyy-MM-dd form through.
// The callers need that form because they compare dates as text, where it sorts in date order.
// 2024-02-30 does not parse and is refused.
QString checkedDate(const QString &text)
{
    const QString date = text.trimmed().isEmpty() ? today() : text.trimmed();
    const QDate parsed = QDate::fromString(date, QStringLiteral("yyyy-MM-dd"));
    if (!parsed.isValid() || parsed.toString(QStringLiteral("yyyy-MM-dd")) != date)
        throw Refusal(QStringLiteral("日期") + date + QStringLiteral("不正确！"), RefusalField::Date);
    return date;
}

// The dialog's amount field: zero is the window's own refusal; a negative
// amount would turn an entry into its opposite, which has its own window.
void checkAmount(const EntryKindTraits &t, Decimal amount)
{
    if (amount.isZero())
        throw Refusal(t.zeroText, RefusalField::Amount);
    if (amount < Decimal(0))
        throw Refusal(t.label + QStringLiteral("不能为负数！"), RefusalField::Amount);
}

// Trims first, so the control character and length checks see the same text that the callers
// store.
QString checkedNote(const QString &text)
{
    const QString note = text.trimmed();
    refuseControlCharacters(note, QStringLiteral("备注"), true, RefusalField::Note);
    requireFits(ledgerTable, QStringLiteral("k_note"), note, QStringLiteral("备注"), RefusalField::Note);
    return note;
}

// The partner panel offers only known partners that are not disabled; any
// other code counts as no partner chosen.
void requireUsablePartner(Database &db, const EntryKindTraits &t, const QString &code)
{
    if (code.trimmed().isEmpty())
        throw Refusal(QStringLiteral("请选择客户！"));
    // A null flag counts as not disabled. If a code occurs twice in the partner table, the row
    // with the lowest id decides. Only names from the traits are pasted into the SQL; the code
    // itself is bound.
    QSqlQuery q = db.openSelect(QStringLiteral("select coalesce(%1, 0) from %2 where %3 = ? order by id limit 1")
                                    .arg(t.forbidColumn, t.partnerTable, t.codeColumn),
                                {code});
    if (!q.next())
        throw Refusal(QStringLiteral("请选择客户！"));
    // The flag may arrive as a number or as the word True. toInt gives 0 for the word, so it needs
    // its own test.
    const QString forbidden = q.value(0).toString();
    if (forbidden.toInt() != 0 || forbidden.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        throw Refusal(QStringLiteral("请选择客户！"));
}

// rowOf reads these columns by position, so a column added or moved here must be moved there too.
// The %1 is the partner's name column, which differs between customers and suppliers.
const QString rowColumns = QStringLiteral(
    "y.id, y.gl_djh, y.k_rq, y.k_ghskh, p.%1, y.k_yfje, y.k_sfje, y.k_fkfs, y.a_name, y.k_note, y.k_ljje, y.k_djlx");

EntryRow rowOf(const QSqlQuery &q, EntryKind kind)
{
    const EntryKindTraits &t = entryKindTraits(kind);
    EntryRow r;
    r.id = q.value(0).toLongLong();
    r.kind = kind;
    r.number = q.value(1).toString();
    r.date = q.value(2).toString();
    r.partnerCode = q.value(3).toString();
    r.partnerName = q.value(4).toString();
    // Column 6 is k_sfje and column 5 is k_yfje: the amount is read from the column in which add
    // stores it for this kind.
    r.amount = Decimal::fromVariant(q.value(t.settlement ? 6 : 5));
    r.payMark = q.value(7).toString();
    r.operatorName = q.value(8).toString();
    r.note = q.value(9).toString();
    r.balance = Decimal::fromVariant(q.value(10));
    return r;
}

// Only rows these windows wrote: opening rows and year-end rows share the
// prefixes but belong to the partner windows and the closing.
std::optional<EntryRow> findWhere(Database &db, const QString &where, const QVariant &key)
{
    // The partner table to join depends on the kind, so each kind gets its own query and the first
    // match ends the search.
    for (EntryKind kind : allEntryKinds()) {
        const EntryKindTraits &t = entryKindTraits(kind);
        // The condition in where is pasted in as SQL and must hold exactly one placeholder,
        // because key is bound first, ahead of the three values from the traits. The left join
        // still finds an entry whose partner record is gone; its partner name is then empty.
        QSqlQuery q = db.openSelect(
            QStringLiteral("select ") + rowColumns.arg(t.nameColumn)
                + QStringLiteral(" from jxc_ysyfk y left join %1 p on p.%2 = y.k_ghskh"
                                 " where %3 and y.k_djlx = ? and y.k_type = ? and y.k_djtxt = ?"
                                 " order by y.id limit 1")
                      .arg(t.partnerTable, t.codeColumn, where),
            {key, t.prefix, t.ledgerType, t.kindText});
        if (q.next())
            return rowOf(q, kind);
    }
    return std::nullopt;
}

std::optional<EntryRow> findIn(Database &db, qint64 id)
{
    return findWhere(db, QStringLiteral("y.id = ?"), id);
}

// The list shows opening rows beside the entries (they share the prefixes);
// saying that such a row is gone would send the user looking for it.
std::optional<EntryRow> requireEntry(Database &db, qint64 id)
{
    // Either returns a filled row or throws, which is why the callers dereference the result
    // without testing it.
    std::optional<EntryRow> row = findIn(db, id);
    if (row)
        return row;
    // The id matched no entry kind. If the table still has a row with it, that row was not written
    // by these windows, and the user is told so instead of being told that it is gone.
    if (db.queryValue(QStringLiteral("select count(*) from jxc_ysyfk where id = ?"), {id}).toInt() > 0)
        throw Refusal(QStringLiteral("期初金额和单据生成的款项不能在此修改或删除！"));
    throw Refusal(QStringLiteral("该记录已不存在！"));
}

} // namespace

// The enum value is the array index, so the rows must stay in the order of EntryKind: Payment is 3
// and picks the fourth. The array is static, so callers may keep the reference.
const EntryKindTraits &entryKindTraits(EntryKind kind)
{
    static const EntryKindTraits traits[] = {
        makeTraits(EntryKind::Receivable, u"YS", true, u"应收款", u"增加应收款", u"应收款", u"应收款登记",
                   u"应收款不能为0！", u"应收登记！", 1, false),
        makeTraits(EntryKind::Collection, u"SK", true, u"", u"收款", u"收款", u"收款登记", u"收款不能为0！",
                   u"收款登记！", 2, true),
        makeTraits(EntryKind::Payable, u"YF", false, u"应付款", u"增加应付款", u"应付款", u"应付款登记",
                   u"应付款不能为0！", u"应付登记！", 4, false),
        makeTraits(EntryKind::Payment, u"FK", false, u"", u"付款", u"付款", u"付款登记", u"付款不能为0！",
                   u"付款登记！", 5, true),
    };
    return traits[int(kind)];
}

const QList<EntryKind> &allEntryKinds()
{
    static const QList<EntryKind> kinds = {EntryKind::Receivable, EntryKind::Collection, EntryKind::Payable,
                                           EntryKind::Payment};
    return kinds;
}

// Compares the whole text without trimming, so "sk" gives Collection while " sk" gives nothing.
std::optional<EntryKind> entryKindOf(const QString &text)
{
    for (EntryKind kind : allEntryKinds())
        if (text.compare(entryKindTraits(kind).prefix, Qt::CaseInsensitive) == 0)
            return kind;
    return std::nullopt;
}

void requireEntryRight(Context &ctx, EntryKind kind)
{
    const EntryKindTraits &t = entryKindTraits(kind);
    requireRight(ctx, QStringLiteral("wlzk"), {t.rightPosition}, t.rightText);
}

// Turns only a Refusal into false; any other exception passes through to the caller.
bool mayOpenEntries(Context &ctx, EntryKind kind)
{
    try {
        requireEntryRight(ctx, kind);
    } catch (const Refusal &) {
        return false;
    }
    return true;
}

namespace AccountEntries {

QString add(Context &ctx, EntryKind kind, const EntryInput &input)
{
    const EntryKindTraits &t = entryKindTraits(kind);
    requireEntryRight(ctx, kind);
    Database &db = ctx.db;
    const QString code = input.partnerCode.trimmed();
    const QString date = checkedDate(input.date);
    const QString note = checkedNote(input.note);
    checkAmount(t, input.amount);

    // The checks from here on read tables, so they run in the same transaction as the insert that
    // depends on them.
    Transaction tx(db);
    refuseClosedYear(db, date);
    requireUsablePartner(db, t, code);
    // The balance is taken as of the entry's date, not the newest one, because an entry may be
    // dated back. From a balance of 100, an amount of 30 gives 70 for a settlement and 130 for an
    // extra amount owed.
    const Decimal before = lastAccountBalance(db, code, t.ledgerType, date);
    const Decimal provisional = t.settlement ? before - input.amount : before + input.amount;
    const QString number = newDocNumber(db, ledgerTable, QStringLiteral("gl_djh"), t.prefix);
    const Decimal zero;
    // Of k_yfje and k_sfje one gets the amount and the other zero, and k_flag is -1 for
    // settlements and 1 otherwise. k_type, k_djlx and k_djtxt must hold the traits' values, or
    // findWhere would no longer recognise the row as an entry and modify and remove would refuse
    // it.
    db.runSql(QStringLiteral("insert into jxc_ysyfk (gl_djh, k_ghskh, a_name, u_sn, k_fkfs, k_yfje, k_sfje,"
                             " k_yhje, k_qcje, k_ljje, k_type, k_djlx, k_djtxt, k_note, k_flag, k_rq)"
                             " values (?, ?, ?, '', ?, ?, ?, 0, 0, ?, ?, ?, ?, ?, ?, ?)"),
              {number, code, ctx.session.operatorName, t.payMark,
               (t.settlement ? zero : input.amount).toVariant(), (t.settlement ? input.amount : zero).toVariant(),
               provisional.toVariant(), t.ledgerType, t.prefix, t.kindText, note, t.settlement ? -1 : 1, date});
    // Rows of this partner dated after the new entry carry balances that do not include it yet, so
    // the ledger is replayed from the entry's date.
    replayAccountLedger(db, code, t.ledgerType, date);
    tx.commit();
    return number;
}

void modify(Context &ctx, qint64 id, const EntryInput &input)
{
    Database &db = ctx.db;
    Transaction tx(db);
    // The kind is known only from the stored row, so the right is checked after the lookup. The
    // copy also keeps the old date, which the update overwrites and the replay still needs.
    const std::optional<EntryRow> row = requireEntry(db, id);
    const EntryKindTraits &t = entryKindTraits(row->kind);
    requireEntryRight(ctx, row->kind);
    // An empty date means today here too, not the row's old date; a caller that wants to keep the
    // date must pass it.
    const QString date = checkedDate(input.date);
    const QString note = checkedNote(input.note);
    checkAmount(t, input.amount);
    // Neither out of a closed year nor into one.
    refuseClosedYear(db, row->date);
    refuseClosedYear(db, date);

    const QString amountColumn = t.settlement ? QStringLiteral("k_sfje") : QStringLiteral("k_yfje");
    // Only the amount column of the row's kind is written. Settlements also get k_fkfs cleared,
    // while the other kinds keep their mark. a_name becomes the operator who made the change.
    db.runSql(QStringLiteral("update jxc_ysyfk set a_name = ?, u_sn = '', %1 = ?, k_note = ?, k_rq = ?%2 where id = ?")
                  .arg(amountColumn, t.settlement ? QStringLiteral(", k_fkfs = ''") : QString()),
              {ctx.session.operatorName, input.amount.toVariant(), note, date, id});
    // Moving a row later leaves the rows between its old and new date with
    // its amount still in their balances; replaying from the earlier of the
    // two dates takes it out of them as well.
    const QString from = qMin(row->date, date);
    // qMin compares text, which for yyyy-MM-dd is date order: an entry moved from 2024-03-10 to
    // 2024-03-05 is replayed from 2024-03-05.
    replayAccountLedger(db, row->partnerCode, t.ledgerType, from);
    tx.commit();
}

void remove(Context &ctx, qint64 id)
{
    Database &db = ctx.db;
    Transaction tx(db);
    const std::optional<EntryRow> row = requireEntry(db, id);
    const EntryKindTraits &t = entryKindTraits(row->kind);
    requireEntryRight(ctx, row->kind);
    refuseClosedYear(db, row->date);
    db.runSql(QStringLiteral("delete from jxc_ysyfk where id = ?"), {id});
    // Partner and date come from the copy read before the delete, since the table no longer has
    // them.
    replayAccountLedger(db, row->partnerCode, t.ledgerType, row->date);
    tx.commit();
}

// Checks in the same order as modify and remove, so the user sees the same refusal first. They
// repeat the checks themselves, because the row can change while a dialog is open.
void checkChangeable(Context &ctx, qint64 id)
{
    const std::optional<EntryRow> row = requireEntry(ctx.db, id);
    requireEntryRight(ctx, row->kind);
    refuseClosedYear(ctx.db, row->date);
}

std::optional<EntryRow> findByNumber(Context &ctx, const QString &number)
{
    return findWhere(ctx.db, QStringLiteral("y.gl_djh = ?"), number);
}

std::optional<EntryRow> find(Context &ctx, qint64 id)
{
    return findIn(ctx.db, id);
}

QList<EntryRow> list(Context &ctx, EntryKind kind, const ListFilter &filter)
{
    const EntryKindTraits &t = entryKindTraits(kind);
    requireEntryRight(ctx, kind);
    // Unlike findWhere this is an inner join, so rows whose partner record is missing are not
    // listed.
    QString sql = QStringLiteral("select ") + rowColumns.arg(t.nameColumn)
        + QStringLiteral(" from jxc_ysyfk y join %1 p on p.%2 = y.k_ghskh where y.k_djlx = ? and y.k_type = ?")
              .arg(t.partnerTable, t.codeColumn);
    // Values are bound by position, so each condition appended to the SQL must append its value at
    // the same point.
    SqlParams params{t.prefix, t.ledgerType};
    if (!filter.from.isEmpty()) {
        sql += QStringLiteral(" and y.k_rq >= ?");
        params << filter.from;
    }
    if (!filter.to.isEmpty()) {
        sql += QStringLiteral(" and y.k_rq <= ?");
        params << DateRange::endOfDay(filter.to);
    }
    if (!filter.partnerCode.isEmpty()) {
        sql += QStringLiteral(" and y.k_ghskh = ?");
        params << filter.partnerCode;
    }
    if (filter.handEntriesOnly) {
        // Opening rows share prefix and ledger type with the entries; only the kind text tells
        // them apart.
        sql += QStringLiteral(" and y.k_djtxt = ?");
        params << t.kindText;
    }
    sql += QStringLiteral(" order by y.id desc");
    QSqlQuery q = ctx.db.openSelect(sql, params);
    QList<EntryRow> rows;
    while (q.next())
        rows << rowOf(q, kind);
    return rows;
}

// Goes by id and not by date, so a back-dated entry that was added last supplies the figure. add
// does not use it and asks for the balance at the entry's date.
Decimal latestBalance(Context &ctx, EntryKind kind, const QString &partnerCode)
{
    const EntryKindTraits &t = entryKindTraits(kind);
    return Decimal::fromVariant(ctx.db.queryValue(
        QStringLiteral("select k_ljje from jxc_ysyfk where k_type = ? and k_ghskh = ? order by id desc limit 1"),
        {t.ledgerType, partnerCode}));
}

QString nextNumber(Context &ctx, EntryKind kind)
{
    return newDocNumber(ctx.db, ledgerTable, QStringLiteral("gl_djh"), entryKindTraits(kind).prefix);
}

QList<PanelPartner> panelPartners(Context &ctx, PartnerKind kind)
{
    const PartnerTraits &p = partnerTraits(kind);
    QSqlQuery q = ctx.db.openSelect(
        QStringLiteral("select %1, %2, %3, %4, %5, %6, %7 from %8 order by id")
            .arg(p.column("sn"), p.column("name"), p.column("jm"), p.column("lxr"), p.column("tele"),
                 p.column("address"), p.column("forbid"), p.table),
        {});
    QList<PanelPartner> out;
    while (q.next()) {
        // Column 6 is the disabled flag. It is tested here and not in the SQL, and it is not
        // copied into the result.
        if (isOn(bitText(q.value(6))))
            continue;
        out << PanelPartner{q.value(0).toString().trimmed(), q.value(1).toString(), q.value(2).toString(),
                            q.value(3).toString(), q.value(4).toString(), q.value(5).toString()};
    }
    return out;
}

} // namespace AccountEntries
