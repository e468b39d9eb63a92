#include "Login.h"

#include "Passwords.h"
#include "core/Comm.h"
#include "core/Context.h"
#include "core/Database.h"
#include "core/Errors.h"
#include "core/ValueText.h"

using namespace Qt::StringLiterals;

QList<AccountSet> accountSets(Database &db)
{
    // The window opens the catalogue only while it reads the list.
    const bool wasOpen = db.isCatalogueOpen();
    if (!wasOpen)
        db.openCatalogue();
    QList<AccountSet> sets;
    try {
        QSqlQuery q = db.openSelectZT(u"select zt_sn, zt_name, zt_dbname from jxc_xtzt order by zt_sn"_s);
        while (q.next())
            sets.append({valueText(q.value(0)), valueText(q.value(1)), valueText(q.value(2))});
    } catch (...) {
        if (!wasOpen)
            db.closeCatalogue();
        throw;
    }
    if (!wasOpen)
        db.closeCatalogue();
    return sets;
}

AccountSet findAccountSet(Database &db, const QString &number)
{
    const QList<AccountSet> sets = accountSets(db);
    for (const AccountSet &set : sets)
        if (number.isEmpty() || set.number == number)
            return set;
    throw Refusal(number.isEmpty() ? u"没有可用的帐套！"_s : u"帐套 %1 不存在！"_s.arg(number));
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

Session logIn(Context &ctx, const AccountSet &set, const QString &operatorName, const QString &password)
{
    QSqlQuery q = ctx.db.openSelect(u"select id, r_sn, a_pwd from jxc_admin where a_name = ? order by id"_s,
                                    {operatorName});
    if (!q.next())
        throw Refusal(wrongLoginText());
    const QVariant id = q.value(0);
    const QString roleCode = valueText(q.value(1));
    const QString stored = valueText(q.value(2));
    q.finish();
    if (!Passwords::matches(password, stored))
        throw Refusal(wrongLoginText());

    Session session;
    session.operatorName = operatorName;
    session.roleCode = roleCode;
    session.dbFileName = set.dbFileName;
    session.accountSetNumber = set.number;
    session.accountSetName = set.name;
    session.loginDone = true;
    const Session previous = ctx.session;
    Transaction tx(ctx.db);
    try {
        if (!Passwords::isHashed(stored))
            ctx.db.runSql(u"update jxc_admin set a_pwd = ? where id = ?"_s, {Passwords::hash(password), id});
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
    if (!ctx.db.isOpen() || ctx.db.fileName() != set.dbFileName)
        ctx.db.openDatabase(set.dbFileName);
    return logIn(ctx, set, operatorName, password);
}
