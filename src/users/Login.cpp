/*
 * Reads the account-set catalogue and checks operators' passwords against the open account set.
 * Both login paths go through checkPassword, which finds the row and compares the password;
 * verifyLogin stops there apart from the hash upgrade, while logIn also fills ctx.session and
 * writes a log row. logInToAccountSet puts the right database file on the connection first, since
 * the password check reads whichever set is open.
 */
#include "Login.h"

#include "Passwords.h"
#include "core/Comm.h"
#include "core/Context.h"
#include "core/Database.h"
#include "core/Errors.h"
#include "core/ValueText.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

// Ends in a space because callers append their where or order clause directly. readSet takes the
// columns by position, so a change to this list must be made there too.
const QString kSelectSets = u"select id, zt_sn, zt_name, zt_note, zt_default, zt_forbid, zt_dbname from jxc_xtzt "_s;

AccountSet readSet(const QSqlQuery &q)
{
    AccountSet s;
    s.id = q.value(0).toLongLong();
    s.number = valueText(q.value(1));
    s.name = valueText(q.value(2));
    s.note = valueText(q.value(3));
    // A null flag converts to 0 and so counts as false.
    s.isDefault = q.value(4).toInt() != 0;
    s.forbidden = q.value(5).toInt() != 0;
    s.dbFileName = valueText(q.value(6));
    return s;
}

} // namespace

QList<AccountSet> accountSets(Database &db, AccountSetOrder order)
{
    // The catalogue is open only while the list is read.
    const CatalogueScope catalogue(db, OpenMode::ReadOnlyIfUnwritable);
    QList<AccountSet> sets;
    QSqlQuery q = db.openSelectZT(kSelectSets
                                  + (order == AccountSetOrder::ById ? u"order by id"_s : u"order by zt_sn"_s));
    while (q.next())
        sets.append(readSet(q));
    return sets;
}

AccountSet findAccountSet(Database &db, const QString &number, bool exact)
{
    // This branch returns before the scope below is opened, because accountSets opens the
    // catalogue itself. An empty number with exact set goes on to the ordinary lookup.
    if (number.isEmpty() && !exact) {
        const QList<AccountSet> sets = accountSets(db);
        if (sets.isEmpty())
            throw Refusal(u"没有可用的帐套！"_s);
        return sets.first();
    }
    const CatalogueScope catalogue(db, OpenMode::ReadOnlyIfUnwritable);
    // Should a number occur twice, the row with the lowest id is used.
    QSqlQuery q = db.openSelectZT(kSelectSets + u"where zt_sn = ? order by id"_s, {number});
    if (!q.next())
        throw Refusal(u"帐套 %1 不存在！"_s.arg(number));
    return readSet(q);
}

QString accountSetFilePath(Database &db, const AccountSet &set)
{
    // Only the last path component is kept: "../other/a.db" becomes "a.db" inside the data folder.
    return QDir(db.dataDir()).filePath(QFileInfo(set.dbFileName).fileName());
}

QStringList operatorNames(Database &db)
{
    QStringList names;
    QSqlQuery q = db.openSelect(u"select a_name from jxc_admin order by id"_s);
    while (q.next())
        names << valueText(q.value(0)).trimmed();
    return names;
}

QString wrongLoginText()
{
    return u"用户密码不正确，请重新输入！"_s;
}

std::optional<StoredLogin> findStoredLogin(Database &db, const QString &operatorName)
{
    QSqlQuery q = db.openSelect(
        u"select id, a_name, r_sn, a_pwd from jxc_admin where lower(a_name) = lower(?) order by id"_s,
        {operatorName});
    if (!q.next())
        return std::nullopt;
    return StoredLogin{q.value(0).toLongLong(), valueText(q.value(1)), valueText(q.value(2)),
                       valueText(q.value(3))};
}

namespace {

StoredLogin checkPassword(Database &db, const QString &operatorName, const QString &password)
{
    // An unknown name and a wrong password give the same refusal, so the message does not tell
    // which of the two was wrong.
    const std::optional<StoredLogin> stored = findStoredLogin(db, operatorName);
    if (!stored || !Passwords::matches(password, stored->password))
        throw Refusal(wrongLoginText());
    return *stored;
}

// Only a row still holding the plain text that matched is replaced, so a
// password changed meanwhile by another program is left alone.
void upgradePlainPassword(Database &db, const StoredLogin &login, const QString &password)
{
    // A hashed password needs no upgrade, so callers may pass any login that was checked.
    if (Passwords::isHashed(login.password))
        return;
    db.runSql(u"update jxc_admin set a_pwd = ? where id = ? and a_pwd = ?"_s,
              {Passwords::hash(password), login.id, login.password});
}

} // namespace

StoredLogin verifyLogin(Database &db, const QString &operatorName, const QString &password)
{
    const StoredLogin login = checkPassword(db, operatorName, password);
    // The hash test is made here as well so that no transaction is started when there is nothing
    // to write. The returned login still carries the password as it was read before the upgrade.
    if (!db.isReadOnly() && !Passwords::isHashed(login.password)) {
        Transaction tx(db);
        upgradePlainPassword(db, login, password);
        tx.commit();
    }
    return login;
}

Session logIn(Context &ctx, const AccountSet &set, const QString &operatorName, const QString &password)
{
    // Comes before the session and the transaction are touched, so a refusal leaves both alone.
    const StoredLogin login = checkPassword(ctx.db, operatorName, password);

    Session session;
    session.operatorName = login.name;
    session.roleCode = login.roleCode;
    session.dbFileName = set.dbFileName;
    session.accountSetNumber = set.number;
    session.accountSetName = set.name;
    session.loginDone = true;
    // The transaction covers the database but not ctx.session. This copy lets the catch block put
    // the old session back when the upgrade, the log row or the commit fails.
    const Session previous = ctx.session;
    Transaction tx(ctx.db);
    try {
        upgradePlainPassword(ctx.db, login, password);
        // The log row carries the new operator's name.
        ctx.session = session;
        writeLog(ctx, u"登录系统"_s);
        tx.commit();
    } catch (...) {
        ctx.session = previous;
        throw;
    }
    return session;
}

Session logInToAccountSet(Context &ctx, const QString &setNumber, const QString &operatorName,
                          const QString &password)
{
    const AccountSet set = findAccountSet(ctx.db, setNumber);
    // An open connection already on the chosen file is kept; otherwise the set's file is opened
    // before the password is checked.
    if (!ctx.db.isOpen() || ctx.db.fileName() != set.dbFileName)
        ctx.db.openDatabase(set.dbFileName);
    return logIn(ctx, set, operatorName, password);
}
