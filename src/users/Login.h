#pragma once

#include "core/Session.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class Database;
struct Context;

// One row of the account-set catalogue (jxc_xtzt in data/codeinfo.db). The
// login, the account-set window, backup and restore read it through the
// three calls below, and only through them.
struct AccountSet
{
    qint64 id = 0;
    QString number;     // zt_sn
    QString name;       // zt_name, shown in the list and the status bar
    QString note;       // zt_note
    bool isDefault = false; // zt_default
    bool forbidden = false; // zt_forbid
    QString dbFileName; // zt_dbname, under <home>/data
};

// The login window lists the catalogue by zt_sn, the account-set window by id.
enum class AccountSetOrder { ByNumber, ById };

// The catalogue. Reading needs no write access, so a read-only home still
// lists its account sets.
QList<AccountSet> accountSets(Database &db, AccountSetOrder order = AccountSetOrder::ByNumber);
// The account set with that number; the first one by number when `number` is
// empty ("没有可用的帐套！" when there is none). Refuses an unknown number
// ("帐套 %1 不存在！"), and with `exact` an empty one too.
AccountSet findAccountSet(Database &db, const QString &number = QString(), bool exact = false);
// The full path of the set's database file; a file name from the catalogue
// never leaves the data folder.
QString accountSetFilePath(Database &db, const AccountSet &set);

// The login window's operator list of the open account set: a_name by id.
QStringList operatorNames(Database &db);

// The text shown for a wrong password or an unknown operator.
QString wrongLoginText();

// An operator's row as every password check reads it.
struct StoredLogin
{
    qint64 id = 0;
    QString name;     // a_name as stored
    QString roleCode; // r_sn
    QString password; // a_pwd, hashed or (older rows) plain
};

// The operator of that name in the open account set, the first by id; names
// that differ only in letter case are the same name. Nothing when there is none.
std::optional<StoredLogin> findStoredLogin(Database &db, const QString &operatorName);

// The password check of a login without the working session: finds the
// operator, checks the password, and replaces a plain stored password by its
// hash (in its own transaction, no log row; skipped on an account set opened
// read-only). A wrong password or an unknown operator throws
// Refusal(wrongLoginText()) and writes nothing. The command line's login.
StoredLogin verifyLogin(Database &db, const QString &operatorName, const QString &password);

// Checks the password of `operatorName` in the open account set (the
// connection must already be on `set`'s file) and makes that operator the
// logged-in one (under the name as stored): fills ctx.session, upgrades a
// plain stored password to its hash and writes the "登录系统" log row, all in
// one transaction. A wrong
// password throws Refusal(wrongLoginText()) and changes nothing, neither the
// data nor ctx.session.
Session logIn(Context &ctx, const AccountSet &set, const QString &operatorName, const QString &password);

// For callers that start from a home folder rather than a window: opens the
// chosen account set (the first one when `setNumber` is empty) on ctx.db and
// logs in as logIn does.
Session logInToAccountSet(Context &ctx, const QString &setNumber, const QString &operatorName,
                          const QString &password);
