/*
 * Gives out document numbers and writes, changes and reads the lines filed under them. Lines may
 * stand under a number before a header row does, and the missing header is what marks an entry as
 * unsaved; after a line change only a document with a header has updateCheckShdjYfje run. The
 * methods that change lines open a transaction first and commit last, so a check and the write it
 * allows form one step. Table and column names come from m_kind, which lets the same code serve
 * kinds without a rate or amount column.
 */
#include "EntryLines.h"

#include "core/Context.h"
#include "core/Database.h"
#include "core/Errors.h"
#include "core/Numbering.h"
#include "GoodsLabels.h"

#include <QDate>
#include <QSqlQuery>

// Accepts only real dates in this form: an empty text or 2023-02-30 fails.
static bool validDate(const QString &date)
{
    return QDate::fromString(date, QStringLiteral("yyyy-MM-dd")).isValid();
}

QString EntryLines::nextFreeNumber(const QString &date, const QString &adopter) const
{
    const QString own = m_ctx.session.id;
    // Tells newDocNumberForDate which numbers to pass over. It captures by reference, so it may be
    // called only while this method runs.
    const NumberTaken taken = [&](const QString &number) {
        if (Holds::numberHeldByOther(m_db, number, own))
            return true;
        // Lines without a header are an unsaved entry: never another's document.
        QString sql = QStringLiteral("select 1 from %1 where gl_djh = ?").arg(m_kind.lineTable);
        SqlParams params{number};
        // The coalesce matters for a line whose a_name is null: in SQL null <> ? is not true, so
        // the line would be overlooked and its number given away. Read as '' it counts as another
        // operator's.
        if (!adopter.isEmpty()) {
            sql += QStringLiteral(" and coalesce(a_name, '') <> ?");
            params << adopter;
        }
        return !m_db.queryValue(sql + QStringLiteral(" limit 1"), params).isEmpty();
    };
    const QString column = QStringLiteral("gl_djh");
    if (date.isEmpty())
        return newDocNumberForDate(m_db, m_kind.headerTable, column, m_kind.code, QDate::currentDate(), taken);
    return newDocNumberForDate(m_db, m_kind.headerTable, column, m_kind.code, date, taken);
}

QString EntryLines::reserveNumber(const QString &date) const
{
    // Without an adopter any unsaved line blocks a number, even one of the same operator, so the
    // new document cannot pick up lines that were left lying.
    return nextFreeNumber(date, QString());
}

QString EntryLines::holdNumber(const QString &previous)
{
    // Choosing and holding are one step: another program choosing meanwhile
    // waits, then sees the hold.
    Transaction tx(m_db);
    const QString number = nextFreeNumber(QString(), m_ctx.session.operatorName);
    Holds::holdNumber(m_ctx, number, previous);
    tx.commit();
    return number;
}

// The number is replaced when it is empty, when a header exists under it or when another session
// holds it. holdNumber opens its own transaction inside this one, so Transaction has to allow
// nesting.
QString EntryLines::keepNumber(const QString &number)
{
    Transaction tx(m_db);
    // Held by another or saved meanwhile: this session was taken for ended
    // (not seen for too long) while the entry had no lines yet.
    const QString kept = number.isEmpty() || readHeader(number).exists
                                 || Holds::numberHeldByOther(m_db, number, m_ctx.session.id)
                             ? holdNumber(number)
                             : number;
    // A newly chosen number was already held by holdNumber; an unchanged one still needs its hold
    // renewed.
    if (kept == number)
        Holds::holdNumber(m_ctx, number);
    tx.commit();
    return kept;
}

void EntryLines::releaseNumber(const QString &number)
{
    Holds::releaseNumber(m_ctx, number);
}

QString EntryLines::renumberForDate(const QString &number, const QString &date)
{
    // A date that gives no number leaves number and lines as they are.
    if (!validDate(date))
        return number;
    Transaction tx(m_db);
    // Only an unsaved document moves; a saved one keeps its number.
    if (readHeader(number).exists)
        return number;
    QString next;
    // A day that yields no number is no error for the caller: the Refusal ends here and the old
    // number stays, with no line moved yet.
    try {
        next = nextFreeNumber(date, m_ctx.session.operatorName);
    } catch (const Refusal &) {
        return number;
    }
    // The operator's own lines do not make a number taken, so the search can come back to the very
    // number they stand under; then there is nothing to move.
    if (next == number)
        return number;
    m_db.runSql(QStringLiteral("update %1 set gl_djh = ? where gl_djh = ?").arg(m_kind.lineTable), {next, number});
    Holds::holdNumber(m_ctx, next, number);
    tx.commit();
    return next;
}

// An empty result means the line was written; otherwise it holds questions for the user and
// nothing was stored. The caller asks them and calls again with `confirmed` true, and the checks
// run anew on the data of that moment.
QStringList EntryLines::addLine(const QString &number, const LineInput &line, bool confirmed)
{
    Transaction tx(m_db);
    const DocHeader h = requireLinesWritable(number);
    const GoodsRow goods = requireGoods(line.goods);
    const LineValues v = lineValues(goods, line, false);
    const QStringList questions = checkLine(goods, v, line.shownStock);
    if (!questions.isEmpty() && !confirmed)
        return questions;
    writeLine(number, v, m_ctx.session.operatorName);
    if (h.exists)
        updateCheckShdjYfje(number);
    tx.commit();
    return {};
}

QStringList EntryLines::modifyLine(qint64 lineId, const LineInput &line, bool confirmed)
{
    Transaction tx(m_db);
    QSqlQuery q = m_db.openSelect(QStringLiteral("select gl_djh, g_sn, %1 as price, %2 as rate from %3 where id = ?")
                                      .arg(m_kind.priceColumn, orEmptyColumn(m_kind.rateColumn), m_kind.lineTable),
                                  {lineId});
    if (!q.next())
        return {};
    const QString number = q.value(QStringLiteral("gl_djh")).toString();
    const DocHeader h = requireLinesWritable(number);
    // The goods come from the stored row, not from line.goods, so a change cannot swap the goods
    // of a line.
    const GoodsRow goods = requireGoods(q.value(QStringLiteral("g_sn")).toString());
    const Decimal ownPrice = Decimal::fromVariant(q.value(QStringLiteral("price")));
    const Decimal ownRate = m_kind.rateEntered ? Decimal::fromVariant(q.value(QStringLiteral("rate"))) : Decimal(1);
    q.finish();

    LineValues v;
    v.goods = goods.code;
    // Rounded before the amount is computed, so that the stored amount belongs to the stored
    // quantity.
    v.quantity = roundedQuantity(line.quantity);
    v.rate = (m_kind.rateEntered && line.rate) ? *line.rate : ownRate;
    // The reference price wins over anything typed, then a typed price where editing is allowed,
    // then the stored one. With 8 stored and 9 typed under another price rule, the line gets 9 if
    // priceEditable() holds and keeps 8 otherwise.
    if (m_kind.priceRule == PriceRule::ReferencePrice)
        v.price = goods.jj; // re-priced at the current reference price
    else if (line.price && priceEditable())
        v.price = *line.price;
    else
        v.price = ownPrice; // counts keep their book quantity, production lines their cost
    v.amount = amountOf(v.price, v.rate, v.quantity);

    const QStringList questions = checkLine(goods, v, line.shownStock);
    if (!questions.isEmpty() && !confirmed)
        return questions;

    // `sets` and `vals` must grow in step, with the line id last for the where clause. A kind with
    // amount and rate but no emptyLineColumns binds five values: price, quantity, amount, rate,
    // id.
    QStringList sets{m_kind.priceColumn + QStringLiteral(" = ?"), m_kind.quantityColumn + QStringLiteral(" = ?")};
    SqlParams vals{v.price.toVariant(), v.quantity.toVariant()};
    if (!m_kind.amountColumn.isEmpty()) {
        sets << m_kind.amountColumn + QStringLiteral(" = ?");
        vals << v.amount.toVariant();
    }
    if (m_kind.rateEntered) {
        sets << m_kind.rateColumn + QStringLiteral(" = ?");
        vals << v.rate.toVariant();
    }
    for (const QString &c : m_kind.emptyLineColumns) {
        sets << c + QStringLiteral(" = ?");
        vals << emptyText();
    }
    vals << lineId;
    m_db.runSql(QStringLiteral("update %1 set %2 where id = ?").arg(m_kind.lineTable, sets.join(QLatin1Char(','))),
                vals);
    if (h.exists)
        updateCheckShdjYfje(number);
    tx.commit();
    return {};
}

void EntryLines::deleteLine(qint64 lineId)
{
    Transaction tx(m_db);
    QSqlQuery q =
        m_db.openSelect(QStringLiteral("select gl_djh, g_sn from %1 where id = ?").arg(m_kind.lineTable), {lineId});
    if (!q.next())
        return;
    const QString number = q.value(QStringLiteral("gl_djh")).toString();
    const QString goods = q.value(QStringLiteral("g_sn")).toString();
    q.finish();
    const DocHeader h = requireLinesWritable(number);
    m_db.runSql(QStringLiteral("delete from %1 where id = ?").arg(m_kind.lineTable), {lineId});
    // A header goes with its last line. With two lines, the first delete leaves a count of 1 and
    // recomputes; the second leaves 0 and removes the header, so nothing is left to recompute.
    if (h.exists) {
        const QString left = m_db.queryValue(
            QStringLiteral("select count(*) from %1 where gl_djh = ?").arg(m_kind.lineTable), {number});
        if (left.toInt() == 0)
            m_db.runSql(QStringLiteral("delete from %1 where gl_djh = ?").arg(m_kind.headerTable), {number});
        else
            updateCheckShdjYfje(number);
    } else if (m_kind.entryDeleteAllOfGoods) {
        // The chosen line is already gone; this removes the others of the same goods under the
        // number, which is why g_sn was read before the delete.
        m_db.runSql(QStringLiteral("delete from %1 where gl_djh = ? and g_sn = ?").arg(m_kind.lineTable),
                    {number, goods});
    }
    tx.commit();
}

void EntryLines::replaceEntryLines(const QString &number, const QList<LineValues> &lines)
{
    Transaction tx(m_db);
    requireEntryRight();
    // Only an unsaved document's lines are the entry tab's to replace.
    if (readHeader(number).exists)
        throw Refusal(QStringLiteral("单据") + number + QStringLiteral("已存在，不能保存！"));
    // The old lines go first, else they would stand beside the new ones. An empty `lines` leaves
    // the number without any line.
    m_db.runSql(QStringLiteral("delete from %1 where gl_djh = ?").arg(m_kind.lineTable), {number});
    for (const LineValues &line : lines)
        writeLine(number, line, m_ctx.session.operatorName);
    tx.commit();
}

QList<EntryLine> EntryLines::entryLines(const QString &number) const
{
    SqlParams params{number};
    QString where = QStringLiteral("l.gl_djh = ?");
    if (m_kind.entryLinesOfOperator) {
        where += QStringLiteral(" and l.a_name = ?");
        params << m_ctx.session.operatorName;
    }
    // A kind without a rate or amount column gets the constant 1 or 0 under the same alias, so the
    // loop below can read the same fields for every kind. readLine repeats this select; change
    // both together.
    const QString sql =
        QStringLiteral("select l.id, l.g_sn, g.g_name, g.dw_name, g.gg_name, g.color_name, l.a_name, "
                       "l.%1 as price, %2 as rate, l.%3 as quantity, %4 as amount "
                       "from %5 l left join jxc_goods g on g.g_sn = l.g_sn where %6 order by l.id")
            .arg(m_kind.priceColumn,
                 m_kind.rateColumn.isEmpty() ? QStringLiteral("1") : QStringLiteral("l.") + m_kind.rateColumn,
                 m_kind.quantityColumn,
                 m_kind.amountColumn.isEmpty() ? QStringLiteral("0") : QStringLiteral("l.") + m_kind.amountColumn,
                 m_kind.lineTable, where);
    QList<EntryLine> lines;
    QSqlQuery q = m_db.openSelect(sql, params);
    while (q.next()) {
        EntryLine l;
        l.id = q.value(QStringLiteral("id")).toLongLong();
        readGoodsLabel(q, l);
        l.operatorName = q.value(QStringLiteral("a_name")).toString();
        l.price = Decimal::fromVariant(q.value(QStringLiteral("price")));
        l.rate = Decimal::fromVariant(q.value(QStringLiteral("rate")));
        l.quantity = Decimal::fromVariant(q.value(QStringLiteral("quantity")));
        l.amount = Decimal::fromVariant(q.value(QStringLiteral("amount")));
        lines << l;
    }
    return lines;
}

// Looks up by id alone: neither number nor operator narrows it, even for kinds whose grid shows
// only the operator's own lines.
std::optional<EntryLine> EntryLines::readLine(qint64 lineId) const
{
    const QString sql =
        QStringLiteral("select l.id, l.g_sn, g.g_name, g.dw_name, g.gg_name, g.color_name, l.a_name, "
                       "l.%1 as price, %2 as rate, l.%3 as quantity, %4 as amount "
                       "from %5 l left join jxc_goods g on g.g_sn = l.g_sn where l.id = ? limit 1")
            .arg(m_kind.priceColumn,
                 m_kind.rateColumn.isEmpty() ? QStringLiteral("1") : QStringLiteral("l.") + m_kind.rateColumn,
                 m_kind.quantityColumn,
                 m_kind.amountColumn.isEmpty() ? QStringLiteral("0") : QStringLiteral("l.") + m_kind.amountColumn,
                 m_kind.lineTable);
    QSqlQuery q = m_db.openSelect(sql, {lineId});
    if (!q.next())
        return std::nullopt;
    EntryLine l;
    l.id = q.value(QStringLiteral("id")).toLongLong();
    readGoodsLabel(q, l);
    l.operatorName = q.value(QStringLiteral("a_name")).toString();
    l.price = Decimal::fromVariant(q.value(QStringLiteral("price")));
    l.rate = Decimal::fromVariant(q.value(QStringLiteral("rate")));
    l.quantity = Decimal::fromVariant(q.value(QStringLiteral("quantity")));
    l.amount = Decimal::fromVariant(q.value(QStringLiteral("amount")));
    return l;
}

