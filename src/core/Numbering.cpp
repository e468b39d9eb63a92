/*
 * Gives out codes and document numbers by finding the largest well-formed one stored and counting
 * up from it. Document numbers also step past those that live sessions hold. Working out a number
 * reserves nothing; holdNumber does that by writing a row to jxc_djbl. The same table records
 * which scratch rows belong to which session, and a last-seen time on every row tells live holds
 * from stale ones.
 */
#include "Numbering.h"

#include "Context.h"
#include "Database.h"
#include "Errors.h"
#include "Schema.h"

#include <QDateTime>
#include <QSqlQuery>

namespace {

constexpr int kSerialDigits = 6;
constexpr qint64 kFirstSerial = 100001;
constexpr qint64 kLastSerial = 999999;

constexpr int kDocNumberLength = 14;
constexpr int kFirstDocSequence = 10001; // "010001"
constexpr int kLastDocSequence = 99999;  // "099999"

// Walks a query's first column (in descending text order) to the first value
// that `accept` takes; usually the first row already does.
template<typename Accept>
QString firstAccepted(QSqlQuery query, Accept accept)
{
    // Candidates have equal length, so descending text order is numeric order and the first
    // accepted value is the maximum. A code such as "1A0000" sorts above "199999" and is passed
    // over.
    while (query.next()) {
        const QString v = query.value(0).toString();
        if (accept(v))
            return v;
    }
    return QString();
}

QString nextSerial(QSqlQuery query)
{
    // The query filters by length only; the digit test happens here.
    const QString largest = firstAccepted(std::move(query), [](const QString &v) { return isAllDigits(v); });
    if (largest.isEmpty())
        return QString::number(kFirstSerial);
    // Cannot overflow, since the text has six digits. The padding below matters for codes with
    // leading zeros: "000041" is followed by "000042".
    const qint64 next = largest.toLongLong() + 1;
    if (next > kLastSerial)
        throw Refusal(QStringLiteral("编号已达到最大值999999，不能再生成新的编号！"));
    return QStringLiteral("%1").arg(next, kSerialDigits, 10, QLatin1Char('0'));
}

// The names are pasted in because SQL cannot bind identifiers. The length filter is what makes the
// text ordering usable as a numeric one.
QString serialSql(const QString &table, const QString &column)
{
    return QStringLiteral("select %2 from %1 where length(%2) = %3 order by %2 desc")
        .arg(table, column)
        .arg(kSerialDigits);
}

// Largest well-formed sequence (the last five digits) of `column` in `table`
// among the numbers of the day's stem (prefix + yyMMdd); -1 when there is none.
int largestSequence(Database &db, const QString &table, const QString &column, const QString &stem)
{
    // An absent table counts as one without numbers, so the optional side tables need no check by
    // the caller.
    if (!db.tableExists(table))
        return -1;
    // With a two-letter prefix the stem has 8 characters, so position 9 must be "0" and the last
    // five digits are the sequence: "XS240105010007" yields 10007. The stem is bound; the rest are
    // numbers and identifiers.
    const QString sql = QStringLiteral("select %2 from %1 where substr(%2, 1, %3) = ? and length(%2) = %4 "
                                       "and substr(%2, %5, 1) = '0' order by %2 desc")
                            .arg(table, column)
                            .arg(stem.size())
                            .arg(kDocNumberLength)
                            .arg(stem.size() + 1);
    // Stem and "0" are already matched by the query, so only the last five characters still need
    // the digit test.
    const QString largest = firstAccepted(db.openSelect(sql, {stem}),
                                          [](const QString &v) { return isAllDigits(QStringView(v).right(5)); });
    return largest.isEmpty() ? -1 : largest.right(5).toInt();
}

} // namespace

bool isAllDigits(QStringView text)
{
    if (text.isEmpty())
        return false;
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

QString newSerialNo(Database &db, const QString &table, const QString &column)
{
    return nextSerial(db.openSelect(serialSql(table, column)));
}

QString newSerialNoZT(Database &db, const QString &table, const QString &column)
{
    return nextSerial(db.openSelectZT(serialSql(table, column)));
}

// Uses the local calendar day of this computer.
QString newDocNumber(Database &db, const QString &table, const QString &column, const QString &prefix)
{
    return newDocNumberForDate(db, table, column, prefix, QDate::currentDate());
}

QString newDocNumberForDate(Database &db, const QString &table, const QString &column,
                            const QString &prefix, const QDate &date, const NumberTaken &taken)
{
    const QString stem = prefix + date.toString(QStringLiteral("yyMMdd"));
    // Stays -1 when the day has no number yet, which the std::max calls and the loop's start both
    // allow for.
    int largest = largestSequence(db, table, column, stem);
    // Numbers held outside the document table: the sales print variant's
    // list and the parked sales lines.
    if (prefix == QLatin1String("CJ") || prefix == QLatin1String("XS"))
        largest = std::max(largest, largestSequence(db, QStringLiteral("jxc_shdj"), QStringLiteral("gl_djh"), stem));
    if (prefix == QLatin1String("XS"))
        largest = std::max(largest, largestSequence(db, QStringLiteral("jxc_lsxssptemp"), QStringLiteral("gl_djh"), stem));

    // Past the numbers that open windows show (or that the caller counts as
    // taken): usually none, so the first candidate is the number.
    for (int next = std::max(largest + 1, kFirstDocSequence);; ++next) {
        // The limit is tested before a candidate is built, so a long run of taken numbers ends in
        // a Refusal instead of an endless loop. With 10007 stored and "010008" held, the second
        // pass returns "010009".
        if (next > kLastDocSequence)
            throw Refusal(QStringLiteral("%1 这一天的单据号已达到最大序号099999，不能再生成新的单据号！").arg(stem));
        const QString number = stem + QStringLiteral("%1").arg(next, 6, 10, QLatin1Char('0'));
        // A given `taken` is asked instead of the holds table, not in addition to it. The default
        // check passes no own session, so numbers held by this session's other windows are skipped
        // as well.
        if (!(taken ? taken(number) : Holds::numberHeldByOther(db, number, QString())))
            return number;
    }
}

QString newDocNumberForDate(Database &db, const QString &table, const QString &column,
                            const QString &prefix, const QString &date, const NumberTaken &taken)
{
    // Drops a time part: "2024-01-05 00:00:00" is read as "2024-01-05".
    const QString text = date.trimmed().section(QLatin1Char(' '), 0, 0);
    QDate d = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
    // Second try for months and days without a leading zero, such as "2024-1-5".
    if (!d.isValid())
        d = QDate::fromString(text, QStringLiteral("yyyy-M-d"));
    if (!d.isValid())
        throw Refusal(QStringLiteral("日期格式不正确：%1").arg(date));
    return newDocNumberForDate(db, table, column, prefix, d, taken);
}

namespace Holds {

namespace {

// kNumber and kScratch are bl_type values. They keep the two kinds of hold apart, which share the
// key column bl_key.
const QString kTable = QStringLiteral("jxc_djbl");
const QString kNumber = QStringLiteral("djh");
const QString kScratch = QStringLiteral("ts");

// Seconds since the epoch do not depend on the time zone, so times written by different programs
// compare directly.
qint64 now()
{
    return QDateTime::currentSecsSinceEpoch();
}

// Seen at or after this time: the session still lives.
qint64 liveSince()
{
    // With staleSeconds at 600, a hold last seen at 9400 is still live at 10000 and stale at
    // 10001.
    return now() - staleSeconds;
}

// An account set opened without the upgrade (read-only, or a bare file) has
// no holds; a write makes the table first.
void requireTable(Database &db)
{
    if (!db.tableExists(kTable))
        createTable(db, kTable);
}

} // namespace

// A stale row is ignored even while it is still in the table, so the answer does not depend on a
// cleanup having run.
bool numberHeldByOther(Database &db, const QString &number, const QString &ownSession)
{
    if (!db.tableExists(kTable))
        return false;
    return !db.queryValue(QStringLiteral("select 1 from jxc_djbl where bl_type = ? and bl_key = ? and bl_session <> ? "
                                         "and bl_seen >= ? limit 1"),
                          {kNumber, number, ownSession, liveSince()})
                .isEmpty();
}

// The cleanup has no type filter, so stale scratch holds go too; the rows they covered then count
// as unheld in clearScratch.
void holdNumber(Context &ctx, const QString &number, const QString &previous)
{
    // A read-only account set takes no document, so there is nothing to hold.
    if (ctx.db.isReadOnly())
        return;
    Transaction tx(ctx.db);
    requireTable(ctx.db);
    // What crashed sessions left behind goes whenever a number is taken.
    ctx.db.runSql(QStringLiteral("delete from jxc_djbl where bl_seen < ?"), {liveSince()});
    // Deletes `number` along with `previous`, so taking a number this session already holds renews
    // the row instead of adding a second one.
    ctx.db.runSql(QStringLiteral("delete from jxc_djbl where bl_type = ? and bl_session = ? and bl_key in (?, ?)"),
                  {kNumber, ctx.session.id, previous, number});
    ctx.db.runSql(QStringLiteral("insert into jxc_djbl (bl_type, bl_key, bl_session, a_name, bl_seen) "
                                 "values (?, ?, ?, ?, ?)"),
                  {kNumber, number, ctx.session.id, ctx.session.operatorName, now()});
    tx.commit();
}

// The session is part of the condition, so releasing a number that another session holds changes
// nothing.
void releaseNumber(Context &ctx, const QString &number)
{
    if (number.isEmpty() || ctx.db.isReadOnly() || !ctx.db.tableExists(kTable))
        return;
    Transaction tx(ctx.db);
    ctx.db.runSql(QStringLiteral("delete from jxc_djbl where bl_type = ? and bl_key = ? and bl_session = ?"),
                  {kNumber, number, ctx.session.id});
    tx.commit();
}

// Refreshes number and scratch holds alike. It only updates: a hold already removed as stale is
// not brought back.
void touch(Context &ctx)
{
    if (ctx.db.isReadOnly() || !ctx.db.tableExists(kTable))
        return;
    Transaction tx(ctx.db);
    ctx.db.runSql(QStringLiteral("update jxc_djbl set bl_seen = ? where bl_session = ?"), {now(), ctx.session.id});
    tx.commit();
}

// Call this before writing scratch rows and pass the result to claimScratchRows afterwards, within
// the same transaction. An empty table gives 0, below which no row is missed.
qint64 lastScratchId(Database &db)
{
    return db.queryValue(QStringLiteral("select coalesce(max(id), 0) from jxc_tempspxf")).toLongLong();
}

void claimScratchRows(Context &ctx, qint64 afterId)
{
    Transaction tx(ctx.db);
    requireTable(ctx.db);
    // Writes one hold per new row in a single statement. The id is stored as text because bl_key
    // also holds document numbers; the reads below cast it the same way.
    ctx.db.runSql(QStringLiteral("insert into jxc_djbl (bl_type, bl_key, bl_session, a_name, bl_seen) "
                                 "select ?, cast(id as text), ?, a_name, ? from jxc_tempspxf where id > ? and a_name = ?"),
                  {kScratch, ctx.session.id, now(), afterId, ctx.session.operatorName});
    tx.commit();
}

QString ownScratchCondition(Context &ctx, const QString &alias, QVariantList &params)
{
    const QString t = alias.isEmpty() ? QStringLiteral("jxc_tempspxf") : alias;
    // Values are appended in the order of their placeholders, so the caller must place the
    // condition where its values come next in `params`.
    params << ctx.session.operatorName;
    QString condition = t + QStringLiteral(".a_name = ?");
    // Without the holds table no row can be claimed, so the operator name alone decides.
    if (!ctx.db.tableExists(kTable))
        return condition;
    params << kScratch << ctx.session.id;
    return condition + QStringLiteral(" and exists (select 1 from jxc_djbl o where o.bl_type = ? "
                                      "and o.bl_key = cast(%1.id as text) and o.bl_session = ?)")
                           .arg(t);
}

void clearScratch(Context &ctx)
{
    Transaction tx(ctx.db);
    // No holds table means no other session can have a claim, so all of the operator's rows go.
    if (!ctx.db.tableExists(kTable)) {
        ctx.db.runSql(QStringLiteral("delete from jxc_tempspxf where a_name = ?"), {ctx.session.operatorName});
        tx.commit();
        return;
    }
    // A row another live session holds is that session's, even of this operator.
    ctx.db.runSql(QStringLiteral("delete from jxc_tempspxf where a_name = ? and not exists (select 1 from jxc_djbl b "
                                 "where b.bl_type = ? and b.bl_key = cast(jxc_tempspxf.id as text) "
                                 "and b.bl_session <> ? and b.bl_seen >= ?)"),
                  {ctx.session.operatorName, kScratch, ctx.session.id, liveSince()});
    // Drops this session's scratch holds and the stale ones of any session, whoever the operator;
    // the row delete above is limited to this operator.
    ctx.db.runSql(QStringLiteral("delete from jxc_djbl where bl_type = ? and (bl_session = ? or bl_seen < ?)"),
                  {kScratch, ctx.session.id, liveSince()});
    tx.commit();
}

} // namespace Holds
