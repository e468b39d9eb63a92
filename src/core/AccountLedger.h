#pragma once

#include "Decimal.h"

#include <QString>

class Database;

// The running balance of one partner's account ledger (jxc_ysyfk): what the
// business owes a supplier ("ghs") or what a customer ("kh") owes it.
struct AccountState
{
    Decimal balance;
    void apply(Decimal qcje, Decimal yfje, Decimal sfje) { balance += qcje + yfje - sfje; }
};

// The partner's running balance after its last row dated on or before the
// date (the greatest k_rq, then the greatest id); 0 without one.
Decimal lastAccountBalance(Database &db, const QString &code, const QString &type, const QString &date);

// A subquery giving the id of a partner's last row dated before a date in
// ledger order (date, then id), where the replay starts from. The partner
// code is the SQL expression `codeExpression` (a column of an outer query or
// "?"); the subquery takes the type and then the date as parameters around it.
QString lastRowBeforeSql(const QString &codeExpression);

// Recomputes k_ljje of the partner's rows from the date onward and writes the
// final balance into ghs_lwje (type "ghs") or kh_lwje (type "kh"). An empty
// date replays the whole history from zero. Runs inside the caller's
// transaction; returns the final balance.
Decimal replayAccountLedger(Database &db, const QString &code, const QString &type, const QString &date);

// The partner table and balance column of an account-ledger type; false for
// any other type.
bool partnerBalanceColumn(const QString &type, QString *table, QString *codeColumn, QString *balanceColumn);
