/*
 * Drives password checking, login, the account-set catalogue and password changes, mostly against
 * a database that a test creates for itself in a local TestHome. The static helpers go straight to
 * the tables with SQL, so a test can plant a plain or hashed password, call logIn or verifyLogin,
 * and then see what became of the row. Two paths run through the cases: logIn checks the password,
 * fills the session and writes a log row, while verifyLogin only checks it. Both replace a plain
 * stored password with its hash when the database can be written.
 */
#include "RefusalOf.h"
#include "TestHome.h"

#include "core/Errors.h"
#include "core/InstallSettings.h"
#include "core/Schema.h"
#include "users/Login.h"
#include "users/PasswordChange.h"
#include "users/Passwords.h"

#include <QtTest>

using namespace Qt::StringLiterals;

class TestLogin : public QObject
{
    Q_OBJECT

    static QString storedPassword(TestHome &home, const QString &name = u"admin"_s)
    {
        // Reads the column as it stands, so a test can tell a plain value from a hash.
        return home.db().queryValue(u"select a_pwd from jxc_admin where a_name = ?"_s, {name});
    }
    static void setStoredPassword(TestHome &home, const QString &stored, const QString &name = u"admin"_s)
    {
        // Stores the value unchanged, neither normalised nor hashed. A plain value must therefore
        // be given in its normalised form, such as "p。w" for a typed "p.w", or no login will match
        // it.
        home.db().runSql(u"update jxc_admin set a_pwd = ? where a_name = ?"_s, {stored, name});
    }
    static int logRows(TestHome &home, const QString &name)
    {
        // Counts by the name as the log holds it, so a login typed "ADMIN" is expected under
        // "admin".
        return home.db()
            .queryValue(u"select count(*) from jxc_log where a_name = ? and log_note = ?"_s, {name, u"登录系统"_s})
            .toInt();
    }
    static AccountSet builtInSet(TestHome &home) { return findAccountSet(home.db(), u"100001"_s); }

private slots:
    // QtTest runs this once before the first test function, so every hash made below uses the
    // cheap setting.
    void initTestCase() { Passwords::useMinimalCostForTests(); }

    void normalisationMatchesTheStoredForm_data()
    {
        QTest::addColumn<QString>("setAs");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("full stop") << u"a.b"_s << u"a.b"_s << true;
        // Both spellings of the full stop reduce to one form, which is why the two match.
        QTest::newRow("full stop typed full-width") << u"a.b"_s << u"a。b"_s << true;
        QTest::newRow("surrounding blanks") << u"pw"_s << u"  pw "_s << true;
        // Unlike the full stop, full-width brackets are not folded to ASCII ones, so this pair
        // must differ.
        QTest::newRow("brackets kept by the short form") << u"(x)"_s << u"（x）"_s << false;
        QTest::newRow("case matters") << u"Secret"_s << u"secret"_s << false;
        QTest::newRow("empty") << u""_s << u""_s << true;
    }
    void normalisationMatchesTheStoredForm()
    {
        QFETCH(QString, setAs);
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        // Both stored forms: the hash, and a plain value written before hashing.
        const QString hashed = Passwords::hash(setAs);
        QVERIFY(Passwords::isHashed(hashed));
        QCOMPARE(Passwords::matches(typed, hashed), accepted);
        // The typed text is normalised inside matches but the stored one is not, so the plain
        // value has to be normalised here first.
        QCOMPARE(Passwords::matches(typed, Passwords::normalise(setAs)), accepted);
    }

    void freshAdminLogsInWithEmptyPasswordAndIsUpgraded()
    {
        TestHome home;
        QCOMPARE(storedPassword(home), QString());
        // Empties the session so that the values checked below can only come from this login.
        home.ctx().session = Session{};
        const Session s = logIn(home.ctx(), builtInSet(home), u"admin"_s, QString());
        QCOMPARE(s.operatorName, u"admin"_s);
        QCOMPARE(s.roleCode, u"100001"_s);
        QCOMPARE(s.accountSetNumber, u"100001"_s);
        QCOMPARE(s.dbFileName, u"jxc.db"_s);
        QVERIFY(!s.accountSetName.isEmpty());
        QCOMPARE(home.ctx().session.operatorName, u"admin"_s);
        // Even an empty password is stored as a hash after the first login; the column no longer
        // holds an empty string.
        QVERIFY(Passwords::isHashed(storedPassword(home)));
        QCOMPARE(logRows(home, u"admin"_s), 1);
        // The hash now serves the next login, and still refuses a wrong one.
        logIn(home.ctx(), builtInSet(home), u"admin"_s, u" "_s);
        QCOMPARE(logRows(home, u"admin"_s), 2);
        // An empty password accepts blanks, which are trimmed away, but not any other text.
        QVERIFY_THROWS_EXCEPTION(Refusal, logIn(home.ctx(), builtInSet(home), u"admin"_s, u"x"_s));
    }

    void initialPasswordWithPunctuationLogsIn()
    {
        // The installation's initial password is seeded in the form the login
        // compares plain values in, so punctuation in it does not lock admin out.
        TestHome home;
        InstallSettings install;
        install.adminPassword = u" a.b,c "_s;
        createTable(home.db(), u"jxc_admin"_s, install);
        // The seed must still be plain here; otherwise the hash found after the login would not
        // show that the login made it.
        QVERIFY(!Passwords::isHashed(storedPassword(home)));
        logIn(home.ctx(), builtInSet(home), u"admin"_s, u"a.b,c"_s);
        QVERIFY(Passwords::isHashed(storedPassword(home)));
        // Punctuation is folded, not dropped: "abc" must not pass for "a.b,c".
        QVERIFY_THROWS_EXCEPTION(Refusal, logIn(home.ctx(), builtInSet(home), u"admin"_s, u"abc"_s));
    }

    void plainStoredPasswordIsReplacedByItsHash()
    {
        TestHome home;
        setStoredPassword(home, u"p。w"_s); // written by an older program, normalised
        logIn(home.ctx(), builtInSet(home), u"admin"_s, u"p.w"_s);
        const QString stored = storedPassword(home);
        QVERIFY(Passwords::isHashed(stored));
        QVERIFY(Passwords::matches(u"p.w"_s, stored));
        // One extra full stop at the end makes a different password; only surrounding blanks are
        // ignored.
        QVERIFY(!Passwords::matches(u"p.w."_s, stored));
    }

    void loginNameIgnoresLetterCase()
    {
        TestHome home;
        setStoredPassword(home, u"secret"_s);
        const Session session = logIn(home.ctx(), builtInSet(home), u"ADMIN"_s, u"secret"_s);
        // The session and the log carry the name as stored.
        QCOMPARE(session.operatorName, u"admin"_s);
        QCOMPARE(home.ctx().session.operatorName, u"admin"_s);
        QCOMPARE(logRows(home, u"admin"_s), 1);
        // By now the first login has hashed the password, so this covers the name's letter case
        // together with a hashed value.
        QCOMPARE(verifyLogin(home.db(), u"Admin"_s, u"secret"_s).name, u"admin"_s);
    }

    void verifyLoginUpgradesAPlainPasswordWithoutALogRow()
    {
        TestHome home;
        setStoredPassword(home, u"p。w"_s);
        const int logsBefore = home.db().queryValue(u"select count(*) from jxc_log"_s).toInt();
        const StoredLogin login = verifyLogin(home.db(), u"admin"_s, u"p.w"_s);
        QCOMPARE(login.roleCode, u"100001"_s);
        const QString stored = storedPassword(home);
        QVERIFY(Passwords::isHashed(stored));
        QVERIFY(Passwords::matches(u"p.w"_s, stored));
        QCOMPARE(home.db().queryValue(u"select count(*) from jxc_log"_s).toInt(), logsBefore);
        // The upgrade writes in the middle of a check, so it must leave no transaction open for
        // the caller.
        QCOMPARE(home.db().transactionDepth(), 0);
        // A hashed password stays as it is.
        verifyLogin(home.db(), u"admin"_s, u"p.w"_s);
        QCOMPARE(storedPassword(home), stored);
        // A wrong one changes nothing.
        QCOMPARE(refusalOf([&] { verifyLogin(home.db(), u"admin"_s, u"pw"_s); }), wrongLoginText());
        QCOMPARE(storedPassword(home), stored);
    }

    void verifyLoginReadsAReadOnlyAccountSet()
    {
        TestHome home;
        setStoredPassword(home, u"plain"_s);
        // The writing connection is closed first, so the account set is then open through the
        // read-only reader alone.
        home.db().closeDatabase();
        Database reader(home.path());
        reader.openDatabase(u"jxc.db"_s, OpenMode::ReadOnly);
        QCOMPARE(verifyLogin(reader, u"admin"_s, u"plain"_s).name, u"admin"_s);
        // The password is accepted but stays plain, because storing its hash would need a write
        // that this connection cannot make.
        QCOMPARE(reader.queryValue(u"select a_pwd from jxc_admin where a_name = 'admin'"_s), u"plain"_s);
    }

    void wrongPasswordChangesNothing_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("typed");
        QTest::newRow("wrong password") << u"admin"_s << u"guess"_s;
        QTest::newRow("missing password") << u"admin"_s << u""_s;
        // An unknown name must give the same text as a wrong password, so the three rows share one
        // expected message.
        QTest::newRow("unknown operator") << u"nobody"_s << u"secret"_s;
    }
    void wrongPasswordChangesNothing()
    {
        QFETCH(QString, user);
        QFETCH(QString, typed);
        TestHome home;
        setStoredPassword(home, u"secret"_s);
        // A marker name: if a refused login touched the session, the last check would no longer
        // find "previous".
        home.ctx().session.operatorName = u"previous"_s;
        const int logsBefore = home.db().queryValue(u"select count(*) from jxc_log"_s).toInt();
        try {
            logIn(home.ctx(), builtInSet(home), user, typed);
            QFAIL("login accepted");
        } catch (const Refusal &r) {
            QCOMPARE(r.text(), wrongLoginText());
            // Pins the literal wording as well, since the comparison with wrongLoginText() would
            // follow any change made there.
            QCOMPARE(r.text(), u"用户密码不正确，请重新输入！"_s);
        }
        QCOMPARE(storedPassword(home), u"secret"_s);
        QCOMPARE(home.db().queryValue(u"select count(*) from jxc_log"_s).toInt(), logsBefore);
        QCOMPARE(home.ctx().session.operatorName, u"previous"_s);
    }

    // The one reader of the catalogue: the login's order (by number) and the
    // account-set window's (by id), a set by its number, and its file.
    void catalogueReads()
    {
        TestHome home;
        Database &db = home.db();
        {
            // The catalogue is open only for this block. The reads further down open it for
            // themselves and must leave it closed.
            const CatalogueScope catalogue(db);
            // 100003 is inserted before 100002 so that the two orders differ: by number 1, 2, 3
            // and by id 1, 3, 2. Its file name climbs out of the folder on purpose, for the path
            // check at the end.
            db.runSqlZT(u"insert into jxc_xtzt (zt_sn, zt_name, zt_default, zt_forbid, zt_note, zt_dbname, zt_dbpwd) "
                        "values ('100003', '分店丙', 0, 1, '北区', '../../elsewhere/jxc_100003.db', '')"_s);
            db.runSqlZT(u"insert into jxc_xtzt (zt_sn, zt_name, zt_default, zt_forbid, zt_note, zt_dbname, zt_dbpwd) "
                        "values ('100002', '分店乙', 0, 0, '', 'jxc_100002.db', '')"_s);
        }
        auto numbers = [](const QList<AccountSet> &sets) {
            QStringList out;
            for (const AccountSet &s : sets)
                out << s.number;
            return out;
        };
        QCOMPARE(numbers(accountSets(db)), (QStringList{u"100001"_s, u"100002"_s, u"100003"_s}));
        QCOMPARE(numbers(accountSets(db, AccountSetOrder::ById)), (QStringList{u"100001"_s, u"100003"_s, u"100002"_s}));
        QVERIFY(!db.isCatalogueOpen());

        const AccountSet third = findAccountSet(db, u"100003"_s);
        QCOMPARE(third.name, u"分店丙"_s);
        QCOMPARE(third.note, u"北区"_s);
        // A forbidden set is still found by its number; the lookup reports the flag and does not
        // refuse.
        QVERIFY(third.forbidden);
        QVERIFY(!third.isDefault);
        QVERIFY(findAccountSet(db, u"100001"_s, true).isDefault);
        // The login takes the first set when none is named; the maintenance
        // calls name one always, and an empty number is no set.
        QCOMPARE(findAccountSet(db).number, u"100001"_s);
        // The two blanks in the message surround the number, which is empty here.
        QCOMPARE(refusalOf([&] { findAccountSet(db, QString(), true); }), u"帐套  不存在！"_s);
        QCOMPARE(refusalOf([&] { findAccountSet(db, u"100009"_s, true); }), u"帐套 100009 不存在！"_s);
        // A catalogue file name never leads out of the data folder.
        QCOMPARE(accountSetFilePath(db, third), QDir(db.dataDir()).filePath(u"jxc_100003.db"_s));
    }

    void loginWindowListsAndLogInByNumber()
    {
        TestHome home;
        const QList<AccountSet> sets = accountSets(home.db());
        QCOMPARE(sets.size(), 1);
        QCOMPARE(sets.first().number, u"100001"_s);
        QCOMPARE(sets.first().dbFileName, u"jxc.db"_s);
        QVERIFY(!home.db().isCatalogueOpen());
        QCOMPARE(operatorNames(home.db()), QStringList{u"admin"_s});
        QVERIFY_THROWS_EXCEPTION(Refusal, findAccountSet(home.db(), u"100009"_s));

        // Closes the database so that logInToAccountSet has to open the set's file itself, which
        // isOpen() confirms below. The empty number selects the first set.
        home.db().closeDatabase();
        home.ctx().session = Session{};
        const Session s = logInToAccountSet(home.ctx(), QString(), u"admin"_s, QString());
        QCOMPARE(s.accountSetNumber, u"100001"_s);
        QVERIFY(home.db().isOpen());
        QCOMPARE(logRows(home, u"admin"_s), 1);
    }

    void passwordChange_data()
    {
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("newPassword");
        QTest::addColumn<QString>("confirmation");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<QString>("field"); // the field key the refusal names
        QTest::newRow("confirmation differs") << u"old"_s << u"new"_s << u"neu"_s
                                              << u"新密码和验证密码不一致，不能修改密码！"_s
                                              << RefusalField::PasswordConfirm;
        // The new password and its confirmation agree here, so only the wrong current password can
        // cause the refusal.
        QTest::newRow("current wrong") << u"olt"_s << u"new"_s << u"new"_s << u"当前密码错误，不能修改密码！"_s
                                       << RefusalField::CurrentPassword;
        // The confirmation carries a leading blank and is still accepted, so the two are compared
        // after normalising.
        QTest::newRow("changed") << u"old"_s << u"n.w"_s << u" n.w"_s << QString() << QString();
        QTest::newRow("to empty") << u"old"_s << u""_s << u""_s << QString() << QString();
    }
    void passwordChange()
    {
        QFETCH(QString, current);
        QFETCH(QString, newPassword);
        QFETCH(QString, confirmation);
        QFETCH(QString, refusal);
        QFETCH(QString, field);
        TestHome home;
        setStoredPassword(home, Passwords::hash(u"old"_s));
        const QString before = storedPassword(home);
        try {
            changePassword(home.ctx(), current, newPassword, confirmation);
            // Reached only when nothing was thrown, so a row that expects a refusal fails here.
            QVERIFY(refusal.isEmpty());
        } catch (const Refusal &r) {
            QCOMPARE(r.text(), refusal);
            QCOMPARE(r.field(), field);
            QCOMPARE(storedPassword(home), before);
            // A refused change ends here, with the old hash untouched; the checks below are for
            // accepted changes.
            return;
        }
        const QString after = storedPassword(home);
        QVERIFY(Passwords::isHashed(after));
        QVERIFY(!Passwords::matches(u"old"_s, after));
        // The login and the screen lock accept what was set here.
        logIn(home.ctx(), builtInSet(home), u"admin"_s, newPassword);
        unlockScreen(home.ctx(), newPassword);
        QVERIFY_THROWS_EXCEPTION(Refusal, unlockScreen(home.ctx(), u"old"_s));
    }
};

QTEST_GUILESS_MAIN(TestLogin)
#include "tst_login.moc"
