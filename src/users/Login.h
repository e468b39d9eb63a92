#pragma once

#include "core/Session.h"

#include <QList>
#include <QString>
#include <QStringList>

class Database;
struct Context;

// One row of the account-set catalogue as the login window lists it.
struct AccountSet
{
    QString number;     // zt_sn
    QString name;       // zt_name, shown in the list and the status bar
    QString dbFileName; // zt_dbname, under <home>/data
};

// The login window's account-set list: the catalogue by zt_sn.
QList<AccountSet> accountSets(Database &db);
// The account set with that number; the first one when `number` is empty.
// Refuses an unknown number.
AccountSet findAccountSet(Database &db, const QString &number = QString());

// The login window's operator list of the open account set: a_name by id.
QStringList operatorNames(Database &db);

// The text shown for a wrong password or an unknown operator.
QString wrongLoginText();

// Checks the password of `operatorName` in the open account set (the
// connection must already be on `set`'s file) and makes that operator the
// logged-in one: fills ctx.session, upgrades a plain stored password to its
// hash and writes the "登录系统" log row, all in one transaction. A wrong
// password throws Refusal(wrongLoginText()) and changes nothing, neither the
// data nor ctx.session.
Session logIn(Context &ctx, const AccountSet &set, const QString &operatorName, const QString &password);

// For callers that start from a home folder rather than a window: opens the
// chosen account set (the first one when `setNumber` is empty) on ctx.db and
// logs in as logIn does.
Session logInToAccountSet(Context &ctx, const QString &setNumber, const QString &operatorName,
                          const QString &password);
