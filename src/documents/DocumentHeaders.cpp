/*
 * Turns entered lines into a pending document, lists pending documents and deletes them, with
 * tables, columns and texts taken from m_kind. The lines are already in the line table under their
 * number before save runs; save adds the header row that makes them a document, with status 0.
 * That same status is what pendingNumbers selects and what deleteDocument insists on. Both writing
 * methods check the permission first, then do their reads and writes inside one Transaction that
 * is committed as the last step.
 */
#include "DocumentHeaders.h"

#include "core/CleanText.h"
#include "core/ClosedYears.h"
#include "core/Comm.h"
#include "core/Context.h"
#include "core/Database.h"
#include "core/Errors.h"
#include "users/FieldLength.h"

#include <QDate>
#include <QSqlQuery>

QString DocumentHeaders::partnerName(const QString &code) const
{
    // A kind without a partner has empty table and column names, so the query below could not be
    // built for it.
    if (m_kind.partner == DocPartner::None || code.isEmpty())
        return QString();
    return m_db.queryValue(QStringLiteral("select %1 from %2 where %3 = ? order by id limit 1")
                               .arg(m_kind.partnerNameColumn(), m_kind.partnerTable(), m_kind.partnerCodeColumn()),
                           {code});
}

// The partner lists of the windows hold neither unknown nor forbidden
// suppliers and customers; what they cannot offer is refused as not chosen.
void DocumentHeaders::requireUsablePartner(const QString &partner) const
{
    if (m_kind.partner == DocPartner::None)
        return;
    // A partner whose name is blank or only spaces is refused just like an unknown code.
    if (partnerName(partner).trimmed().isEmpty())
        throw Refusal(m_kind.noPartnerText, RefusalField::Partner);
    // Stays empty for departments, which have no forbid column here; for them the name test above
    // is the whole check.
    QString forbid;
    if (m_kind.partner == DocPartner::Supplier)
        forbid = QStringLiteral("ghs_forbid");
    else if (m_kind.partner == DocPartner::Customer)
        forbid = QStringLiteral("kh_forbid");
    if (forbid.isEmpty())
        return;
    const QString forbidden =
        m_db.queryValue(QStringLiteral("select coalesce(%1, 0) from %2 where %3 = ? order by id limit 1")
                            .arg(forbid, m_kind.partnerTable(), m_kind.partnerCodeColumn()),
                        {partner});
    // The flag is compared both as a number and as text: "1" is caught by toInt, while "True"
    // gives 0 there and needs the second test.
    if (forbidden.toInt() != 0 || forbidden.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        throw Refusal(m_kind.noPartnerText, RefusalField::Partner);
}

// Refusals come in a fixed order: permission, lines, existing number, partner, date, closed year,
// the kind's hook, note. All of them precede the insert, so a refused save has written no header.
void DocumentHeaders::save(const SaveInput &input)
{
    requireEntryRight();
    Transaction tx(m_db);
    const EntryAmounts amounts = amountsOf(input.number);
    if (amounts.lineCount == 0)
        throw Refusal(m_kind.noLinesText);
    if (readHeader(input.number).exists)
        throw Refusal(QStringLiteral("单据") + input.number + QStringLiteral("已存在，不能保存！"));

    // A kind with a partner is never saved without one: the window refuses
    // its empty field, and so does every other caller.
    const QString &partner = input.partnerCode;
    requireUsablePartner(partner);
    const QString date = input.date.isEmpty() ? today() : input.date;
    // Rejects wrong formats as well as impossible days such as 2023-02-30, so the closed-year
    // check and the hook receive a real date.
    if (!QDate::fromString(date, QStringLiteral("yyyy-MM-dd")).isValid())
        throw Refusal(QStringLiteral("日期") + date + QStringLiteral("不正确！"), RefusalField::Date);
    refuseClosedYear(m_db, date);
    if (m_kind.hooks.beforeSave)
        m_kind.hooks.beforeSave(m_ctx, m_kind, date);

    QString note = input.note.trimmed();
    refuseControlCharacters(note, QStringLiteral("备注"), true, RefusalField::Note);
    if (m_kind.cleanNote)
        note = cleanSqlText(note);
    // The length is tested after trimming and cleaning because that is the text stored.
    requireFits(m_kind.headerTable, m_kind.noteColumn, note, QStringLiteral("备注"), RefusalField::Note);
    // An amount given by the caller replaces the line total, and paid falls back to that amount.
    // Both are unsigned by kind here; signedValue applies amountSign on storing, so 120 becomes
    // -120 for a return.
    const Decimal amount = input.amount.value_or(amounts.amount);
    const Decimal paid = m_kind.paidFollowsAmount ? amount : input.paid.value_or(amount);
    auto signedValue = [&](Decimal v) { return (m_kind.amountSign < 0 ? -v : v).toVariant(); };

    QStringList cols{QStringLiteral("gl_djh")};
    SqlParams vals{input.number};
    // Adds a column and its value together, because the insert matches them by position.
    auto add = [&](const QString &c, const QVariant &v) {
        cols << c;
        vals << v;
    };
    if (!m_kind.partnerColumn.isEmpty())
        add(m_kind.partnerColumn, partner);
    if (m_kind.hasWarehouseAndHandler) {
        add(QStringLiteral("ck_sn"), emptyText());
        add(QStringLiteral("u_sn"), emptyText());
    }
    add(m_kind.dateColumn, date);
    if (m_kind.countTotals) {
        add(QStringLiteral("pd_sl"), amounts.counted.toVariant());
        add(QStringLiteral("kc_sl"), amounts.book.toVariant());
    }
    if (!m_kind.payableColumn.isEmpty())
        add(m_kind.payableColumn, signedValue(amount));
    if (!m_kind.paidColumn.isEmpty())
        add(m_kind.paidColumn, signedValue(paid));
    // A null QString would be bound as SQL NULL, hence the substitute.
    add(m_kind.noteColumn, note.isNull() ? emptyText() : note);
    add(QStringLiteral("a_name"), m_ctx.session.operatorName);
    add(m_kind.statusColumn, 0);
    add(m_kind.checkerColumn, emptyText());
    add(m_kind.checkDateColumn, emptyText());
    if (!m_kind.discountColumn.isEmpty())
        add(m_kind.discountColumn, 0);
    if (m_kind.settlementChoice)
        add(m_kind.settlementColumn, input.mode);
    // These columns must not repeat one added above, or the insert would name it twice.
    for (const auto &fixed : m_kind.fixedHeaderValues)
        add(fixed.first, fixed.second);
    m_db.runSql(QStringLiteral("insert into %1 (%2) values (%3)")
                    .arg(m_kind.headerTable, cols.join(QLatin1Char(',')), placeholders(cols.size())),
                vals);
    writeLog(m_ctx, m_kind.logSave.arg(input.number).arg(amounts.lineCount));
    tx.commit();
}

// Only a document with status 0 can be deleted; a posted or unknown one is refused before either
// table is touched.
void DocumentHeaders::deleteDocument(const QString &number)
{
    requirePendingRight();
    Transaction tx(m_db);
    requireDocument(readHeader(number), 0);
    m_db.runSql(QStringLiteral("delete from %1 where gl_djh = ?").arg(m_kind.lineTable), {number});
    m_db.runSql(QStringLiteral("delete from %1 where gl_djh = ?").arg(m_kind.headerTable), {number});
    tx.commit();
}

QStringList DocumentHeaders::pendingNumbers() const
{
    // The prefix test keeps out documents of another kind that shares the header table.
    QString sql = QStringLiteral("select gl_djh from %1 h where %2 = 0 and substr(gl_djh, 1, 2) = ?")
                      .arg(m_kind.headerTable, m_kind.statusColumn);
    if (m_kind.pendingNeedsLines)
        sql += QStringLiteral(" and exists (select 1 from %1 l where l.gl_djh = h.gl_djh)").arg(m_kind.lineTable);
    sql += m_kind.pendingOldestFirst ? QStringLiteral(" order by id") : QStringLiteral(" order by id desc");
    QStringList numbers;
    QSqlQuery q = m_db.openSelect(sql, {m_kind.code});
    while (q.next())
        numbers << q.value(0).toString();
    return numbers;
}
