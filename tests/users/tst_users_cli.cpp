#include "TestHome.h"

#include "users/Login.h"
#include "users/Passwords.h"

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
        CliResult r = home.cli({u"role"_s, u"add"_s, u"仓管"_s, u"--rights"_s, u"kcgl=0011,qtcz=1"_s});
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.out.trimmed(), u"100002"_s);
        QCOMPARE(home.db().queryValue(u"select kcgl || '/' || qtcz from jxc_role where r_sn = '100002'"_s),
                 u"0011/1000000000000"_s);

        r = home.cli({u"operator"_s, u"add"_s, u"bob"_s, u"--role"_s, u"100002"_s},
                     {{u"PELORA_NEW_PASSWORD"_s, u"p.w"_s}});
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.out.trimmed(), u"100002"_s);
        const QString stored = home.db().queryValue(u"select a_pwd from jxc_admin where a_name = 'bob'"_s);
        QVERIFY(Passwords::isHashed(stored));
        QVERIFY(Passwords::matches(u"p.w"_s, stored));

        // A second operator of that name is refused with the dialog's text.
        r = home.cli({u"operator"_s, u"add"_s, u"bob"_s, u"--role"_s, u"100002"_s});
        QCOMPARE(r.exitCode, 1);
        QVERIFY(r.err.contains(u"用户名称不能重复！"_s));

        // bob may add units (goods window) but not operators.
        const QMap<QString, QString> asBob{{u"PELORA_PASSWORD"_s, u"p.w"_s}};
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

    void dictionaryCommands()
    {
        TestHome home;
        CliResult r = home.cli({u"shelf"_s, u"add"_s, u"二号架"_s, u"--place"_s, u"东区"_s});
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(home.db().queryValue(u"select hj_wz from jxc_hjxx where hj_sn = ?"_s, {r.out.trimmed()}), u"东区"_s);
        r = home.cli({u"dept"_s, u"add"_s, QString(17, u'部')});
        QCOMPARE(r.exitCode, 1);
        QVERIFY(r.err.contains(u"部门名称不能超过16个字符！"_s));
        r = home.cli({u"role"_s, u"add"_s, u"x"_s, u"--rights"_s, u"abc=1"_s});
        QCOMPARE(r.exitCode, 2);
    }
};

QTEST_GUILESS_MAIN(TestUsersCli)
#include "tst_users_cli.moc"
