/*
 * Runs commands through TestHome's cli call and checks the exit code, the output, the error text
 * and the resulting database rows. A role is made first, then an operator who holds it, and
 * commands run as that operator with --user and a password passed in the map beside the arguments.
 * A large table pairs rights strings with commands and the refusal each should meet. The remaining
 * tests cover password hashing at login and the commands for shelves, departments and roles.
 */
#include "TestHome.h"

#include "users/Login.h"
#include "users/Operators.h"
#include "users/Passwords.h"
#include "users/Rights.h"
#include "users/Roles.h"

#include <QTemporaryDir>

#include <QtTest>

using namespace Qt::StringLiterals;

// The command line reaches the same logic as the windows: the same codes, the
// same refusals, the same gates.
class TestUsersCli : public QObject
{
    Q_OBJECT

private slots:
    void operatorAndRoleRoundTrip()
    {
        TestHome home;
        // Rights are given as column=string pairs parted by commas. The short qtcz=1 is stored at
        // full length, as 1 and twelve zeros, which the query below confirms.
        CliResult r = home.cli({u"role"_s, u"add"_s, u"仓管"_s, u"--rights"_s, u"kcgl=0011,qtcz=1"_s});
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.out.trimmed(), u"100002"_s);
        QCOMPARE(home.db().queryValue(u"select kcgl || '/' || qtcz from jxc_role where r_sn = '100002'"_s),
                 u"0011/1000000000000"_s);

        // The new operator's password comes in the map, not among the arguments. Roles and
        // operators are numbered separately, so the operator is also given 100002, the code its
        // role already has.
        r = home.cli({u"operator"_s, u"add"_s, u"bob"_s, u"--role"_s, u"100002"_s},
                     {{u"PELORA_NEW_PASSWORD"_s, u"p.w"_s}});
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.out.trimmed(), u"100002"_s);
        const QString stored = home.db().queryValue(u"select a_pwd from jxc_admin where a_name = 'bob'"_s);
        QVERIFY(Passwords::isHashed(stored));
        QVERIFY(Passwords::matches(u"p.w"_s, stored));

        // A second operator of that name is refused with the dialog's text.
        r = home.cli({u"operator"_s, u"add"_s, u"bob"_s, u"--role"_s, u"100002"_s});
        // Exit code 1 goes with a refusal, whose text is on the error output. The last test shows
        // 2 for a rights column that does not exist.
        QCOMPARE(r.exitCode, 1);
        QVERIFY(r.err.contains(u"用户名称不能重复！"_s));

        // bob may add units (goods window) but not operators.
        const QMap<QString, QString> asBob{{u"PELORA_PASSWORD"_s, u"p.w"_s}};
        // The role's first qtcz position is what lets this through. The two commands after it need
        // other rights, and bob's role has only kcgl 3 and 4 besides, so both are refused.
        r = home.cli({u"--user"_s, u"bob"_s, u"unit"_s, u"add"_s, u"箱"_s}, asBob);
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.out.trimmed(), u"100003"_s);
        r = home.cli({u"--user"_s, u"bob"_s, u"operator"_s, u"add"_s, u"amy"_s}, asBob);
        QCOMPARE(r.exitCode, 1);
        QVERIFY(r.err.contains(u"您没有权限进行操作员设置！"_s));
        r = home.cli({u"--user"_s, u"bob"_s, u"dept"_s, u"add"_s, u"研发部"_s}, asBob);
        QCOMPARE(r.exitCode, 1);
        QVERIFY(r.err.contains(u"您没有权限进行部门管理！"_s));
    }

    // Every command needs the right of the window that does the same thing:
    // an operator of the purchase role reads no sales, accounts, reports or
    // lists, and repairs nothing.
    void rightsOfReadingCommands_data()
    {
        QTest::addColumn<QString>("rights");
        QTest::addColumn<QStringList>("args");
        // Holds the function name that noRightText turns into the full refusal, so a row checks
        // which right was missing and not just that the command failed.
        QTest::addColumn<QString>("function"); // empty: allowed
        const QString buyer = u"cggl=11111111111"_s;
        const QString sale = u"XS240101010001"_s;
        QTest::newRow("doc list xs") << buyer << QStringList{u"doc"_s, u"list"_s, u"xs"_s} << u"商品销售！"_s;
        QTest::newRow("doc show of a sale") << buyer << QStringList{u"doc"_s, u"show"_s, sale} << u"商品销售！"_s;
        QTest::newRow("doc print of a sale") << buyer << QStringList{u"doc"_s, u"print"_s, sale, u"OUT/x.pdf"_s}
                                             << u"商品销售！"_s;
        QTest::newRow("account customer") << buyer << QStringList{u"account"_s, u"customer"_s, u"100001"_s}
                                          << u"应收帐表！"_s;
        QTest::newRow("account supplier") << buyer << QStringList{u"account"_s, u"supplier"_s, u"100001"_s}
                                          << u"应付帐表！"_s;
        QTest::newRow("ledger") << buyer << QStringList{u"ledger"_s, u"00000000"_s} << u"进销存明细表！"_s;
        QTest::newRow("goods list") << buyer << QStringList{u"goods"_s, u"list"_s} << u"商品信息管理！"_s;
        QTest::newRow("report goods") << buyer << QStringList{u"report"_s, u"goods"_s} << u"商品信息管理！"_s;
        QTest::newRow("report suppliers") << buyer << QStringList{u"report"_s, u"suppliers"_s} << u"供货商管理！"_s;
        QTest::newRow("export customers") << buyer << QStringList{u"export"_s, u"customers"_s, u"OUT/c.csv"_s}
                                          << u"客户管理！"_s;
        QTest::newRow("check") << buyer << QStringList{u"check"_s} << u"数据清理！"_s;
        QTest::newRow("check --repair") << buyer << QStringList{u"check"_s, u"--repair"_s} << u"数据清理！"_s;
        // The tenth qtcz position alone opens a plain check, as the next row shows, but adding
        // --repair asks for the data cleaning right as well.
        QTest::newRow("check --repair with backup right only")
            << u"qtcz=0000000001"_s << QStringList{u"check"_s, u"--repair"_s} << u"数据清理！"_s;
        QTest::newRow("check with backup right") << u"qtcz=0000000001"_s << QStringList{u"check"_s} << QString();
        // The purchase window's own lists stay open to it.
        QTest::newRow("doc list cj") << buyer << QStringList{u"doc"_s, u"list"_s, u"cj"_s} << QString();
        // Pending documents are the pending tab's, which only posting opens.
        QTest::newRow("entry only: doc list cj --pending")
            << u"cggl=1"_s << QStringList{u"doc"_s, u"list"_s, u"cj"_s, u"--pending"_s} << u"采购入库！"_s;
        QTest::newRow("entry only: doc list cj --posted")
            << u"cggl=1"_s << QStringList{u"doc"_s, u"list"_s, u"cj"_s, u"--posted"_s} << QString();
        QTest::newRow("report goods with goods management")
            << u"qtcz=1"_s << QStringList{u"report"_s, u"goods"_s} << QString();
        // 001 sets only the third wlzk position, and that is enough to read a customer's account.
        QTest::newRow("account customer with the receivable overview")
            << u"wlzk=001"_s << QStringList{u"account"_s, u"customer"_s, u"100001"_s} << QString();
    }
    void rightsOfReadingCommands()
    {
        QFETCH(QString, rights);
        QFETCH(QStringList, args);
        QFETCH(QString, function);
        TestHome home;
        Context &ctx = home.ctx();
        RoleRights strings;
        // Splits "cggl=1,qtcz=1" style text into pairs: section 0 is the column, and everything
        // after the first equals sign is the string. The tree then brings each string to its
        // group's length before the role is saved.
        for (const QString &part : rights.split(u','))
            strings.insert(part.section(u'=', 0, 0), part.section(u'=', 1));
        const QString role = addRole(ctx, u"受限"_s, rightsTree(strings));
        addOperator(ctx, {u"clerk"_s, role, u"pw"_s, u"pw"_s, 0});
        // A posted sale for the commands that read one.
        ctx.db.runSql(u"insert into jxc_lsxsd (gl_djh, kh_sn, ls_xsrq, ls_status, a_name) "
                      "values ('XS240101010001', '100001', '2024-01-01', 1, 'admin')"_s);
        // OUT/ in the rows stands for this directory, which exists only while the test runs, so
        // the arguments are rewritten here and not in the table.
        QTemporaryDir out;
        for (QString &arg : args)
            arg.replace(u"OUT/"_s, out.path() + u'/');

        const CliResult r = home.cli(QStringList{u"--user"_s, u"clerk"_s} + args, {{u"PELORA_PASSWORD"_s, u"pw"_s}});
        // For allowed rows success is the whole check, and the error text is shown if the command
        // fails. The checks below are for refused rows only.
        if (function.isEmpty()) {
            QVERIFY2(r.exitCode == 0, qPrintable(r.err));
            return;
        }
        QCOMPARE(r.exitCode, 1);
        QCOMPARE(r.err.trimmed(), noRightText(function));
        // A refusal must come before any work is done: nothing printed, and no pdf or csv left in
        // the directory.
        QVERIFY(r.out.isEmpty());
        QVERIFY(QDir(out.path()).isEmpty());
    }

    // A command-line login stores a plain password as its hash, as the login
    // window does; a wrong password changes nothing.
    void loginHashesPlainPassword()
    {
        TestHome home;
        // Puts a plain password in place of the stored one. The commands below name no user, so
        // they log in as admin and use this row.
        home.db().runSql(u"update jxc_admin set a_pwd = 'start' where a_name = 'admin'"_s);
        QCOMPARE(home.cli({u"info"_s}, {{u"PELORA_PASSWORD"_s, u"wrong"_s}}).exitCode, 1);
        // The failed login must leave the plain text as it was, since hashing is only due once the
        // password has matched.
        QCOMPARE(home.db().queryValue(u"select a_pwd from jxc_admin where a_name = 'admin'"_s), u"start"_s);

        QCOMPARE(home.cli({u"info"_s}, {{u"PELORA_PASSWORD"_s, u"start"_s}}).exitCode, 0);
        const QString stored = home.db().queryValue(u"select a_pwd from jxc_admin where a_name = 'admin'"_s);
        QVERIFY(Passwords::isHashed(stored));
        QVERIFY(Passwords::matches(u"start"_s, stored));
        // The same password has to work again now that the row holds a hash, which exercises the
        // other way of comparing it.
        QCOMPARE(home.cli({u"info"_s}, {{u"PELORA_PASSWORD"_s, u"start"_s}}).exitCode, 0);
    }

    void dictionaryCommands()
    {
        TestHome home;
        CliResult r = home.cli({u"shelf"_s, u"add"_s, u"二号架"_s, u"--place"_s, u"东区"_s});
        QCOMPARE(r.exitCode, 0);
        // The command prints the new shelf's code, and that output is bound as the query parameter
        // to find the row just added.
        QCOMPARE(home.db().queryValue(u"select hj_wz from jxc_hjxx where hj_sn = ?"_s, {r.out.trimmed()}), u"东区"_s);
        // Seventeen characters is one over the limit of 16, the shortest name that is refused. The
        // character is not ASCII, so the limit counts characters and not UTF-8 bytes.
        r = home.cli({u"dept"_s, u"add"_s, QString(17, u'部')});
        QCOMPARE(r.exitCode, 1);
        QVERIFY(r.err.contains(u"部门名称不能超过16个字符！"_s));
        // abc is not one of the rights columns. This gives 2 instead of 1, which sets a malformed
        // command apart from a refused one.
        r = home.cli({u"role"_s, u"add"_s, u"x"_s, u"--rights"_s, u"abc=1"_s});
        QCOMPARE(r.exitCode, 2);
    }
};

QTEST_GUILESS_MAIN(TestUsersCli)
#include "tst_users_cli.moc"
