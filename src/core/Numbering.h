#pragma once

#include <QDate>
#include <QString>
#include <QVariantList>

#include <functional>

class Database;
struct Context;

// True for a non-empty text of ASCII digits only (a code the numbering counts).
bool isAllDigits(QStringView text);

// Master-data codes: six digits counted from "100001". Only six-digit numeric
// codes count, so a hand-typed code of another form never makes the next
// code repeat or fail. Throws Refusal when the next code would pass "999999".
// `table` and `column` are identifiers from the caller's code, never input.
QString newSerialNo(Database &db, const QString &table, const QString &column);
// The same on the account-set catalogue (jxc_xtzt).
QString newSerialNoZT(Database &db, const QString &table, const QString &column);

// Document numbers: two-letter prefix + "yyMMdd" + six-digit daily sequence
// counted from "010001", 14 characters. Each prefix has its own sequence even
// where two prefixes share a table; "CJ" and "XS" also see the numbers kept
// in jxc_shdj, "XS" those parked in jxc_lsxssptemp. Numbers that do not have
// this form (hand-typed, imported) are ignored, so they never cause a repeat.
// A number an open window holds (Holds below) is skipped, as is every number
// `taken` says is taken when given. Throws Refusal when the day's sequence
// would pass 099999.
using NumberTaken = std::function<bool(const QString &number)>;
QString newDocNumber(Database &db, const QString &table, const QString &column, const QString &prefix);
QString newDocNumberForDate(Database &db, const QString &table, const QString &column,
                            const QString &prefix, const QDate &date, const NumberTaken &taken = {});
// `date` as the document-date text "yyyy-MM-dd"; throws Refusal when it is no date.
QString newDocNumberForDate(Database &db, const QString &table, const QString &column,
                            const QString &prefix, const QString &date, const NumberTaken &taken = {});

// What the open windows of every program on the account set hold (jxc_djbl):
// the document number a window shows until it saves or closes, and the
// scratch rows (jxc_tempspxf) its goods picker or import collects. Each hold
// names its session (Session::id); the session refreshes its holds while it
// lives (touch), and one not seen for staleSeconds has ended without letting
// go (a crash): its holds count no more. Holds are only ever written by the
// session they belong to.
namespace Holds {
inline constexpr int staleSeconds = 600;
inline constexpr int touchSeconds = 60;

// True while a live session other than `ownSession` holds `number`.
bool numberHeldByOther(Database &db, const QString &number, const QString &ownSession);
// The session takes `number` and lets go of `previous` (none when empty),
// in one transaction (the caller's, when it holds one).
void holdNumber(Context &ctx, const QString &number, const QString &previous = QString());
// Lets go of `number`, in a short transaction of its own.
void releaseNumber(Context &ctx, const QString &number);
// The session's sign of life: refreshes every hold it has.
void touch(Context &ctx);

// The scratch rows above `afterId` that the operator just wrote become the
// session's (the caller's transaction keeps other writers out meanwhile).
void claimScratchRows(Context &ctx, qint64 afterId);
// The largest scratch row id now (0 when there is none).
qint64 lastScratchId(Database &db);
// The condition that keeps the session's own scratch rows (of the operator,
// claimed by this session) for a query on jxc_tempspxf `alias` (may be
// empty); its values are appended to `params`.
QString ownScratchCondition(Context &ctx, const QString &alias, QVariantList &params);
// Deletes the session's scratch rows and the operator's rows that no live
// session holds (left by a crash), with their holds.
void clearScratch(Context &ctx);
} // namespace Holds
