#pragma once

#include <QDate>
#include <QString>

class Database;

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
// Throws Refusal when the day's sequence would pass 099999.
QString newDocNumber(Database &db, const QString &table, const QString &column, const QString &prefix);
QString newDocNumberForDate(Database &db, const QString &table, const QString &column,
                            const QString &prefix, const QDate &date);
// `date` as the document-date text "yyyy-MM-dd"; throws Refusal when it is no date.
QString newDocNumberForDate(Database &db, const QString &table, const QString &column,
                            const QString &prefix, const QString &date);
