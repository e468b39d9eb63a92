/*
 * Runs the operator and role functions against a database that a test creates for itself in a
 * local TestHome, and checks both the refusal text and the rows left behind. refusalOf turns a
 * thrown refusal into its text and gives an empty string when the call succeeds, so one comparison
 * serves allowed and refused cases. Codes are handed out in sequence after the built-in admin,
 * 100001, which is why tests can expect 100002 for the first operator added. The rights applied
 * are those of the role in the context's session, so fixtures are created before a test switches
 * to a limited role.
 */
#include "RefusalOf.h"
#include "TestHome.h"

#include "core/Errors.h"
#include "users/Login.h"
#include "users/Operators.h"
#include "users/Passwords.h"
#include "users/Roles.h"

#include <QSemaphore>
#include <QThread>
#include <QtTest>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

int count(TestHome &home, const QString &table)
{
    // A table name cannot be a bound parameter, so it is put into the statement as text; callers
    // pass fixed names.
    return home.db().queryValue(u"select count(*) from %1"_s.arg(table)).toInt();
}

QString roleWith(Context &ctx, const QString &column, const QString &rights)
{
    // Adds a role whose given column holds these rights, leaving the rest as rightsTree sets them.
    // addRole checks the caller's rights, so this has to run while the session may still manage
    // roles.
    return addRole(ctx, u"限定角色"_s, rightsTree({{column, rights}}));
}

OperatorInput input(const QString &name, const QString &password = u"pw"_s, const QString &role = u"100001"_s)
{
    // The password goes in twice, as entry and confirmation, so input never causes a mismatch. By
    // default the operator gets the administrator role, which has every right these tests need.
    return {name, role, password, password, 0};
}

} // namespace

class TestOperators : public QObject
{
    Q_OBJECT

private slots:
    // Adding an operator hashes a password, so the cheap setting has to be in place before the
    // first test.
    void initTestCase() { Passwords::useMinimalCostForTests(); }

    void addRefusals_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("confirmation");
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<QString>("field"); // the field key the refusal names
        // This row breaks two rules, a blank name and unequal passwords, and expects the refusal
        // for the name: the name is checked first.
        QTest::newRow("empty name") << u"  "_s << u"a"_s << u"b"_s << u"100001"_s << u"用户名称必须填写！"_s << RefusalField::Name;
        QTest::newRow("passwords differ") << u"bob"_s << u"a"_s << u"b"_s << u"100001"_s << u"两次密码输入不一致！"_s << RefusalField::PasswordConfirm;
        // "a.b" is cleaned to "a。b", which the test has already added. The passwords "x" and "x "
        // count as equal, so the check gets as far as the name.
        QTest::newRow("name taken after cleaning") << u"a.b"_s << u"x"_s << u"x "_s << u"100001"_s
                                                   << u"用户名称不能重复！"_s << RefusalField::Name;
        // 33 characters, one more than the limit.
        QTest::newRow("name too long") << QString(33, u'名') << u""_s << u""_s << u"100001"_s
                                       << u"用户名称不能超过32个字符！"_s << RefusalField::Name;
        QTest::newRow("unknown role") << u"bob"_s << u""_s << u""_s << u"999999"_s << u"所属角色不存在！"_s << RefusalField::Role;
        QTest::newRow("name differs only in case") << u"ADMIN"_s << u""_s << u""_s << u"100001"_s
                                                   << u"用户名称不能重复！"_s << RefusalField::Name;
        QTest::newRow("mixed case of an added name") << u"A。B"_s << u""_s << u""_s << u"100001"_s
                                                     << u"用户名称不能重复！"_s << RefusalField::Name;
        // The hex escape ends before "[", which is no hex digit, so the name holds the single
        // control character 0x1B followed by plain text.
        QTest::newRow("escape sequence in name") << u"bob\x1b[2J"_s << u""_s << u""_s << u"100001"_s
                                                 << u"用户名称不能包含控制字符（如换行、制表符），请重新输入！"_s << RefusalField::Name;
        QTest::newRow("line break in name") << u"bo\nb"_s << u""_s << u""_s << u"100001"_s
                                            << u"用户名称不能包含控制字符（如换行、制表符），请重新输入！"_s << RefusalField::Name;
        // U+202E reverses the display direction of the text after it. It has a refusal text of its
        // own, apart from the one for control characters.
        QTest::newRow("direction override in name") << u"bob\u202Egnp"_s << u""_s << u""_s << u"100001"_s
                                                    << u"用户名称不能包含文字方向控制符，请重新输入！"_s << RefusalField::Name;
    }
    void addRefusals()
    {
        QFETCH(QString, name);
        QFETCH(QString, password);
        QFETCH(QString, confirmation);
        QFETCH(QString, role);
        QFETCH(QString, refusal);
        QFETCH(QString, field);
        TestHome home;
        // Gives the duplicate rows a name to collide with. The count is taken after this, so it
        // already includes the operator.
        addOperator(home.ctx(), input(u"a。b"_s));
        const int before = count(home, u"jxc_admin"_s);
        const auto [text, key] = refusalAndFieldOf([&] { addOperator(home.ctx(), {name, role, password, confirmation, 0}); });
        QCOMPARE(text, refusal);
        QCOMPARE(key, field);
        QCOMPARE(count(home, u"jxc_admin"_s), before);
    }

    void duplicateCheckSeesAnotherProgramsWrite()
    {
        // Another program adds "bob" and has not committed yet; our add of
        // "BOB" must wait for it and then see it, not check before the lock.
        TestHome home;
        Database other(home.path());
        other.openDatabase(u"jxc.db"_s);
        Transaction otherTx(other);
        // This insert holds the write lock until otherTx commits, and the new row stays invisible
        // to other connections until then.
        other.runSql(u"insert into jxc_admin (a_sn, a_name, r_sn, a_zreoje, a_pwd) values ('100009', 'bob', '100001', 0, '')"_s);

        QString outcome;
        QSemaphore started;
        // The worker opens a Database of its own, since a Qt SQL connection may be used only in
        // the thread that created it.
        QThread *thread = QThread::create([&] {
            Database db(home.path());
            // The wait for the lock must outlast the pause below by a wide margin, or the add
            // would fail as busy and not as a duplicate.
            db.setBusyTimeout(20000);
            db.openDatabase(u"jxc.db"_s);
            Context ctx(db);
            // The new context needs a session whose role may add operators; without it the refusal
            // would be about rights.
            ctx.session = home.ctx().session;
            started.release();
            outcome = refusalOf([&] { addOperator(ctx, input(u"BOB"_s)); });
        });
        thread->start();
        started.acquire();
        // Gives the worker time to run into the lock before the commit. If it is slower than 300
        // ms it simply finds the committed row, so the test still passes but no longer exercises
        // the waiting.
        QTest::qSleep(300);
        otherTx.commit();
        // 30 s is longer than the worker's 20 s busy timeout, so its own wait runs out first.
        // outcome is written by that thread and may be read only after this returns.
        QVERIFY(thread->wait(30000));
        delete thread;
        QCOMPARE(outcome, u"用户名称不能重复！"_s);
        QCOMPARE(home.db().queryValue(u"select count(*) from jxc_admin where lower(a_name) = 'bob'"_s), u"1"_s);
    }

    void modifyToANameDifferingOnlyInCaseIsRefused()
    {
        TestHome home;
        const QString bob = addOperator(home.ctx(), input(u"bob"_s));
        const QString carl = addOperator(home.ctx(), input(u"carl"_s));
        // The empty password means "keep the stored one", so the name is the only thing this call
        // tries to change.
        QCOMPARE(refusalOf([&] { modifyOperator(home.ctx(), carl, input(u"BOB"_s, u""_s)); }),
                 u"用户名称不能重复！"_s);
        QCOMPARE(home.db().queryValue(u"select a_name from jxc_admin where a_sn = ?"_s, {carl}), u"carl"_s);
        // Its own name in another case is no duplicate.
        modifyOperator(home.ctx(), bob, input(u"Bob"_s, u""_s));
        QCOMPARE(home.db().queryValue(u"select a_name from jxc_admin where a_sn = ?"_s, {bob}), u"Bob"_s);
    }

    void roleNamesWithControlCharactersAreRefused_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("tab") << u"采\t购"_s << u"角色名称不能包含控制字符（如换行、制表符），请重新输入！"_s;
        QTest::newRow("bell") << u"采购\a"_s << u"角色名称不能包含控制字符（如换行、制表符），请重新输入！"_s;
        QTest::newRow("direction mark") << u"\u202E采购"_s << u"角色名称不能包含文字方向控制符，请重新输入！"_s;
    }
    void roleNamesWithControlCharactersAreRefused()
    {
        QFETCH(QString, name);
        QFETCH(QString, refusal);
        TestHome home;
        const int before = count(home, u"jxc_role"_s);
        QCOMPARE(refusalOf([&] { addRole(home.ctx(), name, rightsTree()); }), refusal);
        QCOMPARE(count(home, u"jxc_role"_s), before);
        // A valid role is needed to show that modifyRole refuses the same names as addRole and
        // leaves the old name in place.
        const QString code = addRole(home.ctx(), u"采购"_s, rightsTree());
        QCOMPARE(refusalOf([&] { modifyRole(home.ctx(), code, name, rightsTree()); }), refusal);
        QCOMPARE(home.db().queryValue(u"select r_name from jxc_role where r_sn = ?"_s, {code}), u"采购"_s);
    }

    void addStoresCleanedNameAndHash()
    {
        TestHome home;
        // Name and password carry blanks and an ASCII full stop. The name is trimmed and its stop
        // becomes full-width, giving "li。si"; the password and its confirmation differ only by a
        // trailing blank.
        const QString code = addOperator(home.ctx(), {u" li.si "_s, u"100001"_s, u"p.w"_s, u"p.w "_s, *Decimal::parse(u"2.5"_s)});
        QCOMPARE(code, u"100002"_s);
        QSqlQuery q = home.db().openSelect(u"select a_name, r_sn, a_pwd, a_zreoje from jxc_admin where a_sn = ?"_s,
                                           {code});
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), u"li。si"_s);
        QCOMPARE(q.value(1).toString(), u"100001"_s);
        QVERIFY(Passwords::isHashed(q.value(2).toString()));
        QCOMPARE(q.value(3).toDouble(), 2.5);
        // Ends the select before logIn writes to the same database.
        q.finish();
        logIn(home.ctx(), findAccountSet(home.db()), u"li。si"_s, u"p.w"_s);
        QCOMPARE(home.ctx().session.operatorName, u"li。si"_s);
    }

    void modify()
    {
        TestHome home;
        Context &ctx = home.ctx();
        const QString bob = addOperator(ctx, input(u"bob"_s, u"old"_s));
        addOperator(ctx, input(u"amy"_s));
        // The protection goes by the operator's code, not by the role: bob also has role 100001
        // here and can be modified.
        QCOMPARE(refusalOf([&] { modifyOperator(ctx, u"100001"_s, input(u"root"_s)); }), u"系统管理员不能修改！"_s);
        QCOMPARE(refusalOf([&] { checkOperatorModifiable(ctx, u"100001"_s); }), u"系统管理员不能修改！"_s);
        QCOMPARE(refusalOf([&] { modifyOperator(ctx, bob, input(u"amy"_s, u""_s)); }), u"用户名称不能重复！"_s);

        // Keeping one's own name is no duplicate; an empty password keeps the stored one.
        const QString role = roleWith(ctx, u"qtcz"_s, u"00000100"_s);
        // The role's rights string "00000100" has its sixth digit set, the one that allows
        // operator maintenance. That matters further down, when the session itself takes on this
        // role.
        modifyOperator(ctx, bob, input(u"bob"_s, u""_s, role));
        // A lambda, so that each check reads the column again after the latest change.
        const auto stored = [&] { return home.db().queryValue(u"select a_pwd from jxc_admin where a_sn = ?"_s, {bob}); };
        QVERIFY(Passwords::matches(u"old"_s, stored()));
        QCOMPARE(home.db().queryValue(u"select r_sn from jxc_admin where a_sn = ?"_s, {bob}), role);
        modifyOperator(ctx, bob, input(u"bob"_s, u"new"_s, role));
        QVERIFY(Passwords::matches(u"new"_s, stored()));

        // The logged-in operator renamed: later rows carry the new name.
        ctx.session.operatorName = u"bob"_s;
        // From here the rights come from the limited role, and the rename below succeeds only
        // because that role may maintain operators.
        ctx.session.roleCode = role;
        modifyOperator(ctx, bob, input(u"bobby"_s, u""_s, role));
        QCOMPARE(ctx.session.operatorName, u"bobby"_s);
    }

    void deleteRules_data()
    {
        QTest::addColumn<QString>("table"); // a document header the operator wrote, or ""
        QTest::addColumn<bool>("asAdmin");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("purchase receipt") << u"jxc_jhd"_s << false << u"该操作员已发生过业务，不能删除！"_s;
        QTest::newRow("sale") << u"jxc_lsxsd"_s << false << u"该操作员已发生过业务，不能删除！"_s;
        // A purchase return does not count as business, so an operator who wrote nothing else can
        // be deleted.
        QTest::newRow("purchase return only") << u"jxc_thd"_s << false << QString();
        QTest::newRow("no business") << QString() << false << QString();
        QTest::newRow("admin") << QString() << true << u"系统管理员不能删除！"_s;
        // With both reasons present the business refusal is given, so that check comes before the
        // one for the administrator.
        QTest::newRow("admin with business") << u"jxc_jhd"_s << true << u"该操作员已发生过业务，不能删除！"_s;
    }
    void deleteRules()
    {
        QFETCH(QString, table);
        QFETCH(bool, asAdmin);
        QFETCH(QString, refusal);
        TestHome home;
        const QString code = asAdmin ? u"100001"_s : addOperator(home.ctx(), input(u"bob"_s));
        const QString name = asAdmin ? u"admin"_s : u"bob"_s;
        // Documents name their operator by a_name and not by code, so the row is inserted under
        // the name.
        if (!table.isEmpty())
            home.db().runSql(u"insert into %1 (gl_djh, a_name) values ('CJ250101010001', ?)"_s.arg(table), {name});
        const int before = count(home, u"jxc_admin"_s);
        // The check the window makes before its question refuses alike and writes nothing.
        QCOMPARE(refusalOf([&] { checkOperatorDeletable(home.ctx(), code); }), refusal);
        QCOMPARE(count(home, u"jxc_admin"_s), before);
        QCOMPARE(refusalOf([&] { deleteOperator(home.ctx(), code); }), refusal);
        // Only an empty expected refusal allows the count to fall, and then by exactly one.
        QCOMPARE(count(home, u"jxc_admin"_s), refusal.isEmpty() ? before - 1 : before);
    }

    void pasteTwiceGivesDistinctNamesAndTheSamePassword()
    {
        TestHome home;
        Context &ctx = home.ctx();
        const QString bob = addOperator(ctx, {u"bob"_s, u"100001"_s, u"s.c"_s, u"s.c"_s, 3});
        const CopiedOperator copied = copyOperator(ctx, bob);
        // The copy holds the name without a code. Each paste appends the new operator's own code,
        // which keeps repeated pastes of one copy distinct: bob is 100002, so the pastes end in
        // 100003 and 100004.
        QCOMPARE(copied.name, u"复制 bob"_s);
        const QString first = pasteOperator(ctx, copied);
        const QString second = pasteOperator(ctx, copied);
        QCOMPARE(first, u"100003"_s);
        QCOMPARE(home.db().queryValue(u"select a_name from jxc_admin where a_sn = ?"_s, {first}), u"复制 bob100003"_s);
        QCOMPARE(home.db().queryValue(u"select a_name from jxc_admin where a_sn = ?"_s, {second}), u"复制 bob100004"_s);
        QCOMPARE(home.db().queryValue(u"select a_zreoje from jxc_admin where a_sn = ?"_s, {second}), u"3"_s);
        // The original password opens the pasted operator, so the stored hash was carried over and
        // not hashed a second time.
        logIn(ctx, findAccountSet(home.db()), u"复制 bob100004"_s, u"s.c"_s);
    }

    void searchFiltersByNameOrCode()
    {
        TestHome home;
        addOperator(home.ctx(), input(u"张三"_s));
        addOperator(home.ctx(), input(u"Li"_s));
        QCOMPARE(listOperators(home.ctx()).size(), 3);
        // The blanks around the search text are trimmed before matching.
        QCOMPARE(listOperators(home.ctx(), u" 张 "_s).size(), 1);
        QCOMPARE(listOperators(home.ctx(), u"li"_s).size(), 1);
        // 张三 took code 100002, so 100003 belongs to Li; the same search text is matched against
        // name and code.
        QCOMPARE(listOperators(home.ctx(), u"100003"_s).first().name, u"Li"_s);
        QCOMPARE(listOperators(home.ctx()).first().roleName, u"系统管理员"_s);
    }

    void roleWrites()
    {
        TestHome home;
        Context &ctx = home.ctx();
        RightsTree all = rightsTree();
        setAllChecked(all, true);
        QCOMPARE(refusalOf([&] { addRole(ctx, u" "_s, all); }), u"角色名称必须填写！"_s);
        QCOMPARE(refusalOf([&] { addRole(ctx, QString(33, u'角'), all); }), u"角色名称不能超过32个字符！"_s);
        const QString code = addRole(ctx, u"仓管.员"_s, all);
        QCOMPARE(code, u"100002"_s);
        const RoleRow row = listRoles(ctx).last();
        QCOMPARE(row.name, u"仓管。员"_s);
        QCOMPARE(row.rights.value(u"qtcz"_s), u"1111111111111"_s);
        // Even with everything checked this column stays empty, and it must be an empty string,
        // not null. The next check extends that to the roles the installation created.
        QCOMPARE(home.db().queryValue(u"select rcgl from jxc_role where r_sn = ?"_s, {code}), u""_s);
        QVERIFY(home.db().queryValue(u"select count(*) from jxc_role where rcgl is null"_s).toInt() == 0);

        // Only kcgl is given. modifyRole writes the whole tree and does not merge, so qtcz falls
        // from thirteen ones back to thirteen zeros.
        modifyRole(ctx, code, u"仓管"_s, rightsTree({{u"kcgl"_s, u"0010"_s}}));
        const RoleRow changed = listRoles(ctx).last();
        QCOMPARE(changed.name, u"仓管"_s);
        QCOMPARE(changed.rights.value(u"kcgl"_s), u"0010"_s);
        QCOMPARE(changed.rights.value(u"qtcz"_s), u"0000000000000"_s);
    }

    void roleProtections_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<bool>("inUse");
        QTest::addColumn<QString>("deleteRefusal");
        QTest::addColumn<QString>("modifyRefusal");
        QTest::newRow("administrator role") << u"100001"_s << false << u"系统管理员不能删除！"_s
                                            << u"系统管理员不能修改！"_s;
        // When both reasons apply, deletion reports the use and not the protected role;
        // modification gives the administrator refusal either way.
        QTest::newRow("administrator role in use") << u"100001"_s << true << u"该角色已在使用，不能删除！"_s
                                                   << u"系统管理员不能修改！"_s;
        // "new" stands for a role the test adds itself, as its code is not known in the table.
        QTest::newRow("role in use") << u"new"_s << true << u"该角色已在使用，不能删除！"_s << QString();
        QTest::newRow("free role") << u"new"_s << false << QString() << QString();
    }
    void roleProtections()
    {
        QFETCH(QString, role);
        QFETCH(bool, inUse);
        QFETCH(QString, deleteRefusal);
        QFETCH(QString, modifyRefusal);
        TestHome home;
        Context &ctx = home.ctx();
        if (role == u"new"_s)
            role = addRole(ctx, u"业务员"_s, rightsTree());
        // Moves any operators off the role, which is what frees the administrator role that admin
        // holds from the start. For a newly added role the update matches no row. The session
        // keeps its own role code, so the calls below still have their rights.
        if (!inUse)
            home.db().runSql(u"update jxc_admin set r_sn = '000000' where r_sn = ?"_s, {role});
        else if (role != u"100001"_s)
            addOperator(ctx, input(u"bob"_s, u"pw"_s, role));
        const QString nameBefore = home.db().queryValue(u"select r_name from jxc_role where r_sn = ?"_s, {role});
        QCOMPARE(refusalOf([&] { modifyRole(ctx, role, u"改名"_s, rightsTree()); }), modifyRefusal);
        if (!modifyRefusal.isEmpty())
            QCOMPARE(home.db().queryValue(u"select r_name from jxc_role where r_sn = ?"_s, {role}), nameBefore);
        QCOMPARE(refusalOf([&] { checkRoleDeletable(ctx, role); }), deleteRefusal);
        // The check alone must leave the role in place, even when it would allow the deletion.
        QCOMPARE(home.db().queryValue(u"select count(*) from jxc_role where r_sn = ?"_s, {role}), u"1"_s);
        QCOMPARE(refusalOf([&] { deleteRole(ctx, role); }), deleteRefusal);
        QCOMPARE(home.db().queryValue(u"select count(*) from jxc_role where r_sn = ?"_s, {role}).toInt(),
                 deleteRefusal.isEmpty() ? 0 : 1);
    }

    void entryPointsCheckTheCallersRights_data()
    {
        QTest::addColumn<QString>("qtcz");
        QTest::addColumn<bool>("operators");
        QTest::addColumn<bool>("roles");
        // Every digit is set except the sixth to eighth, so other rights in the same column must
        // not open either function.
        QTest::newRow("none") << u"1111100011111"_s << false << false;
        // The sixth digit opens operator maintenance and the seventh, in the next row, role
        // management; neither implies the other.
        QTest::newRow("operators only") << u"0000010"_s << true << false;
        QTest::newRow("roles only") << u"0000001"_s << false << true;
    }
    void entryPointsCheckTheCallersRights()
    {
        QFETCH(QString, qtcz);
        QFETCH(bool, operators);
        QFETCH(bool, roles);
        TestHome home;
        Context &ctx = home.ctx();
        const QString bob = addOperator(ctx, input(u"bob"_s));
        const QString spare = addRole(ctx, u"备用"_s, rightsTree());
        // The limited role is added first, under the full session, and only then assigned. bob and
        // the spare role are created above for the same reason.
        ctx.session.roleCode = roleWith(ctx, u"qtcz"_s, qtcz);
        // An empty string where the right is held, so the comparisons below then expect the call
        // to succeed.
        const QString noOperators = operators ? QString() : u"您没有权限进行操作员设置！"_s;
        const QString noRoles = roles ? QString() : u"您没有权限进行角色管理！"_s;

        // Where the right is held these calls really take effect, so their order counts: bob is
        // modified and copied before he is deleted, and the spare role is changed before it is
        // removed.
        QCOMPARE(refusalOf([&] { listOperators(ctx); }), noOperators);
        QCOMPARE(refusalOf([&] { modifyOperator(ctx, bob, input(u"bob"_s)); }), noOperators);
        // copyOperator runs first, as the argument, so a refusal from either of the two calls
        // satisfies this line.
        QCOMPARE(refusalOf([&] { pasteOperator(ctx, copyOperator(ctx, bob)); }), noOperators);
        QCOMPARE(refusalOf([&] { addOperator(ctx, input(u"carl"_s)); }), noOperators);
        QCOMPARE(refusalOf([&] { checkOperatorDeletable(ctx, bob); }), noOperators);
        QCOMPARE(refusalOf([&] { deleteOperator(ctx, bob); }), noOperators);
        QCOMPARE(refusalOf([&] { modifyRole(ctx, spare, u"x"_s, rightsTree()); }), noRoles);
        QCOMPARE(refusalOf([&] { addRole(ctx, u"y"_s, rightsTree()); }), noRoles);
        QCOMPARE(refusalOf([&] { checkRoleDeletable(ctx, spare); }), noRoles);
        QCOMPARE(refusalOf([&] { deleteRole(ctx, spare); }), noRoles);
    }
};

QTEST_GUILESS_MAIN(TestOperators)
#include "tst_operators.moc"
