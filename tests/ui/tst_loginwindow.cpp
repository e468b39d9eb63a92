/*
 * Drives the login window through its buttons and keys and checks what it leaves behind: the
 * session in the Context, the signals loggedIn and endProgramRequested, the open database file and
 * the login rows in jxc_log. Each test function builds its own TestHome, prepares operators or
 * account sets in it, and only then constructs TF_Login. Tests of a first login empty the session
 * beforehand; tests of a change of operator keep it and set an opener tag. Messages are read from
 * the scripted prompter, and widgets are found by object name, so those names are part of what the
 * tests depend on.
 */
#include "WindowTest.h"
#include "TestHome.h"
#include "core/Database.h"
#include "ui/common/Prompter.h"
#include "ui/shell/TF_Login.h"
#include "users/Operators.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

// The tests compare the prompter's whole list without clearing it first, so they rely on
// WindowTest to give each test function and data row a fresh one.
class TestLogin : public WindowTest
{
    Q_OBJECT

private slots:
    void successLogsInAndWritesLog();
    // Qt Test pairs this slot with wrongPasswordStays through the _data suffix and runs that test
    // once per row.
    void wrongPasswordStays_data();
    void wrongPasswordStays();
    void keysConfirmAndCancel();
    void enterOnCancelCancels();
    void buttonsApart();
    void cancelFirstLoginEndsProgram();
    void cancelChangeOfOperatorKeepsState();
    void otherAccountSetReloadsOperators();

private:
    ScriptedPrompter *prompter() { return m_prompter; }
    // Takes a Database rather than a Context and counts in whichever file it has open at that
    // moment, which matters after the account set changes.
    int logRows(Database &db, const QString &name)
    {
        return db.queryValue(u"select count(*) from jxc_log where a_name = ? and log_note = ?"_s,
                             {name, u"登录系统"_s}).toInt();
    }
    // The leading :: reaches the free function; without it the name would find this member, which
    // takes other arguments, and the call would not compile.
    void addOperator(Context &ctx, const QString &name, const QString &password)
    {
        ::addOperator(ctx, {name, u"100001"_s, password, password, 0});
    }
};

void TestLogin::successLogsInAndWritesLog()
{
    TestHome home;
    Context &ctx = home.ctx();
    // Starting from an empty session means the values checked below can only come from this login.
    ctx.session = Session{};
    TF_Login login(ctx);
    // A spy records only what is emitted after its construction, so both must exist before the
    // click.
    QSignalSpy loggedIn(&login, &TF_Login::loggedIn);
    QSignalSpy endProgram(&login, &TF_Login::endProgramRequested);
    login.show();
    auto *zt = login.findChild<QComboBox *>(u"comZt"_s);
    auto *admin = login.findChild<QComboBox *>(u"comAdmin"_s);
    QCOMPARE(zt->count(), 1);
    QCOMPARE(admin->currentText(), u"admin"_s);

    // The seeded admin has an empty password until it is set.
    login.findChild<QPushButton *>(u"btnOk"_s)->click();
    QVERIFY(prompter()->shown.isEmpty());
    QCOMPARE(loggedIn.size(), 1);
    QCOMPARE(endProgram.size(), 0);
    QCOMPARE(login.result(), int(QDialog::Accepted));
    QVERIFY(!login.isVisible());
    QVERIFY(login.loginDone());
    QCOMPARE(ctx.session.operatorName, u"admin"_s);
    QCOMPARE(ctx.session.roleCode, u"100001"_s);
    QCOMPARE(ctx.session.accountSetName, zt->itemText(0));
    QCOMPARE(ctx.session.dbFileName, u"jxc.db"_s);
    QCOMPARE(logRows(ctx.db, u"admin"_s), 1);
    // The plain initial password was replaced by its hash.
    QVERIFY(ctx.db.queryValue(u"select a_pwd from jxc_admin where a_name = 'admin'"_s).startsWith(u"$argon2"_s));
}

// The operator's password is s3cret. "  s3cret " becomes s3cret after trimming and is accepted,
// while S3CRET has the right letters in the wrong case and is refused.
void TestLogin::wrongPasswordStays_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("right") << u"s3cret"_s << true;
    QTest::newRow("spaces around are trimmed") << u"  s3cret "_s << true;
    QTest::newRow("wrong") << u"secret"_s << false;
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("case matters") << u"S3CRET"_s << false;
}

void TestLogin::wrongPasswordStays()
{
    QFETCH(QString, typed);
    QFETCH(bool, accepted);
    TestHome home;
    Context &ctx = home.ctx();
    // The operator is added while the session is still filled. It is emptied afterwards so that a
    // refused row can show that operatorName stayed empty.
    addOperator(ctx, u"张三"_s, u"s3cret"_s);
    ctx.session = Session{};

    TF_Login login(ctx);
    QSignalSpy loggedIn(&login, &TF_Login::loggedIn);
    login.show();
    auto *admin = login.findChild<QComboBox *>(u"comAdmin"_s);
    // findText gives -1 for an unknown name, which would clear the selection, so the operator has
    // to exist before the window fills its list.
    admin->setCurrentIndex(admin->findText(u"张三"_s));
    auto *pwd = login.findChild<QLineEdit *>(u"tpwd"_s);
    pwd->setText(typed);
    login.findChild<QPushButton *>(u"btnOk"_s)->click();

    if (accepted) {
        QVERIFY(prompter()->shown.isEmpty());
        QCOMPARE(ctx.session.operatorName, u"张三"_s);
        QCOMPARE(logRows(ctx.db, u"张三"_s), 1);
    } else {
        QCOMPARE(prompter()->shown, QStringList{u"用户密码不正确，请重新输入！"_s});
        QCOMPARE(loggedIn.size(), 0);
        QVERIFY(login.isVisible());
        QVERIFY(pwd->text().isEmpty());
        QVERIFY(ctx.session.operatorName.isEmpty());
        QCOMPARE(logRows(ctx.db, u"张三"_s), 0);
    }
}

void TestLogin::keysConfirmAndCancel()
{
    TestHome home;
    Context &ctx = home.ctx();
    ctx.session = Session{};
    {
        // The login in this block stays in the session, so the later windows open with admin
        // already there. Escape in the last one still ends the program, because no opener tag is
        // set.
        TF_Login login(ctx);
        QSignalSpy loggedIn(&login, &TF_Login::loggedIn);
        login.show();
        QTest::keyClick(login.findChild<QLineEdit *>(u"tpwd"_s), Qt::Key_Return);
        QCOMPARE(loggedIn.size(), 1);
    }
    {
        TF_Login login(ctx);
        QSignalSpy loggedIn(&login, &TF_Login::loggedIn);
        login.show();
        // The key goes to the operator list, so F5 has to confirm from outside the password field
        // too.
        QTest::keyClick(login.findChild<QComboBox *>(u"comAdmin"_s), Qt::Key_F5);
        QCOMPARE(loggedIn.size(), 1);
    }
    {
        TF_Login login(ctx);
        QSignalSpy endProgram(&login, &TF_Login::endProgramRequested);
        login.show();
        QTest::keyClick(login.findChild<QLineEdit *>(u"tpwd"_s), Qt::Key_Escape);
        QVERIFY(!login.isVisible());
        QCOMPARE(endProgram.size(), 1);
    }
}

// Enter confirms from the fields, but Enter on a focused "取消(Esc)" cancels.
void TestLogin::enterOnCancelCancels()
{
    TestHome home;
    Context &ctx = home.ctx();
    ctx.session = Session{};
    TF_Login login(ctx);
    QSignalSpy loggedIn(&login, &TF_Login::loggedIn);
    QSignalSpy endProgram(&login, &TF_Login::endProgramRequested);
    login.show();
    // A widget gets the keyboard focus only in an active window, so setFocus has to wait for the
    // activation.
    QApplication::setActiveWindow(&login);
    QVERIFY(QTest::qWaitForWindowActive(&login));
    auto *cancel = login.findChild<QPushButton *>(u"btnCancel"_s);
    cancel->setFocus();
    QTest::keyClick(cancel, Qt::Key_Return);
    // Admin's password is still empty here, so an Enter that reached the confirm button would log
    // in at once and be counted.
    QCOMPARE(loggedIn.size(), 0);
    QCOMPARE(endProgram.size(), 1);
    QVERIFY(!login.isVisible());
}

// The two buttons of the login window stand apart.
void TestLogin::buttonsApart()
{
    TestHome home;
    TF_Login login(home.ctx());
    login.show();
    const QRect ok = login.findChild<QPushButton *>(u"btnOk"_s)->geometry();
    const QRect cancel = login.findChild<QPushButton *>(u"btnCancel"_s)->geometry();
    // QRect::right() is left + width - 1, hence the extra 1. A left button at 10 with width 80
    // ends at 89; the other at 98 leaves 98 - 89 - 1 = 8 and just passes.
    QVERIFY2(cancel.left() - ok.right() - 1 >= 8,
             qPrintable(u"gap %1"_s.arg(cancel.left() - ok.right() - 1)));
}

void TestLogin::cancelFirstLoginEndsProgram()
{
    TestHome home;
    Context &ctx = home.ctx();
    ctx.session = Session{};
    TF_Login login(ctx);
    QSignalSpy endProgram(&login, &TF_Login::endProgramRequested);
    login.show();
    login.findChild<QPushButton *>(u"btnCancel"_s)->click();
    QCOMPARE(endProgram.size(), 1);
    QVERIFY(!login.loginDone());
    QVERIFY(!ctx.session.loggedIn());

    // Closing it any other way ends the program too.
    login.show();
    login.close();
    // The spy keeps counting, so this is one signal from the button and one from close().
    QCOMPARE(endProgram.size(), 2);
}

void TestLogin::cancelChangeOfOperatorKeepsState()
{
    TestHome home;
    Context &ctx = home.ctx();
    const Session before = ctx.session;
    TF_Login login(ctx);
    login.setOpenerTag(u"hb"_s);
    QSignalSpy endProgram(&login, &TF_Login::endProgramRequested);
    login.show();
    // A failed attempt comes before the cancel, so neither of them may touch the session of the
    // operator at work.
    login.findChild<QLineEdit *>(u"tpwd"_s)->setText(u"wrong"_s);
    login.findChild<QPushButton *>(u"btnOk"_s)->click();
    login.findChild<QPushButton *>(u"btnCancel"_s)->click();
    QCOMPARE(endProgram.size(), 0);
    QVERIFY(login.loginDone());
    QCOMPARE(ctx.session.operatorName, before.operatorName);
    QCOMPARE(ctx.session.roleCode, before.roleCode);
}

void TestLogin::otherAccountSetReloadsOperators()
{
    TestHome home;
    Context &ctx = home.ctx();
    // A second account set: a copy of the built-in one with its own operator.
    const QString data = home.path() + u"/data/"_s;
    {
        // This connection and its context live only in this block. Through them the new operator
        // is written to the copy and not to jxc.db.
        Database second(home.path());
        QVERIFY(QFile::copy(data + u"jxc.db"_s, data + u"jxc_100002.db"_s));
        second.openDatabase(u"jxc_100002.db"_s);
        Context other(second);
        other.session = ctx.session;
        addOperator(other, u"李四"_s, u"pw"_s);
    }
    // The catalogue row makes the copy selectable, so it must be there before the window lists the
    // account sets.
    ctx.db.openCatalogue();
    ctx.db.runSqlZT(u"insert into jxc_xtzt (zt_sn, zt_name, zt_dbname) values (?, ?, ?)"_s,
                    {u"100002"_s, u"分公司"_s, u"jxc_100002.db"_s});
    ctx.db.closeCatalogue();

    TF_Login login(ctx);
    login.setOpenerTag(u"hb"_s);
    login.show();
    auto *zt = login.findChild<QComboBox *>(u"comZt"_s);
    auto *admin = login.findChild<QComboBox *>(u"comAdmin"_s);
    QCOMPARE(zt->count(), 2);
    QCOMPARE(admin->findText(u"李四"_s), -1);
    // Selecting the entry opens the other file at once, before any login, which is why cancelling
    // has to switch back.
    zt->setCurrentIndex(1);
    QCOMPARE(ctx.db.fileName(), u"jxc_100002.db"_s);
    QVERIFY(admin->findText(u"李四"_s) >= 0);

    // A cancelled change of operator returns to the account set in use.
    login.findChild<QPushButton *>(u"btnCancel"_s)->click();
    QCOMPARE(ctx.db.fileName(), u"jxc.db"_s);

    // A login there switches the whole state to the other account set.
    login.show();
    // The account set comes first: changing it reloads the operators, and only then can the name
    // be found.
    zt->setCurrentIndex(1);
    admin->setCurrentIndex(admin->findText(u"李四"_s));
    login.findChild<QLineEdit *>(u"tpwd"_s)->setText(u"pw"_s);
    login.findChild<QPushButton *>(u"btnOk"_s)->click();
    QVERIFY(prompter()->shown.isEmpty());
    QCOMPARE(ctx.session.operatorName, u"李四"_s);
    QCOMPARE(ctx.session.accountSetName, u"分公司"_s);
    QCOMPARE(ctx.session.dbFileName, u"jxc_100002.db"_s);
    QCOMPARE(logRows(ctx.db, u"李四"_s), 1);
}

QTEST_MAIN(TestLogin)
#include "tst_loginwindow.moc"
