/*
 * Runs the main window from login to exit and checks permissions, startup windows, timers,
 * backups, help and button sizes. Most tests go through Fixture, which replaces the window
 * registry, the modal runner and the URL opener, so that a click ends in a recorded name instead
 * of a blocking dialog or a real browser. Rights and settings are written to the database of the
 * test home, and settings are then reloaded into the context before the form is used. Questions
 * get their answers from a list filled in advance. The backup name and copy functions and the
 * loading window are tested directly, without the form.
 */
#include "WindowTest.h"
#include "TestHome.h"
#include "core/Comm.h"
#include "core/Errors.h"
#include "core/SystemParameters.h"
#include "maintenance/Backup.h"
#include "ui/common/Prompter.h"
#include "ui/help/HelpWindows.h"
#include "ui/help/TF_Rjbz.h"
#include "ui/shell/Skins.h"
#include "maintenance/SkinStore.h"
#include "ui/shell/TF_Loading.h"
#include "ui/shell/TF_Login.h"
#include "ui/shell/TF_MainForm.h"

#include <QAbstractButton>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QApplication>
#include <QFile>
#include <QTabWidget>
#include <QTextBrowser>
#include <QToolButton>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// The permission columns of jxc_role that setRights rewrites. A column left out here would keep
// its stored rights during a test.
const QStringList kRightColumns{u"cggl"_s, u"xsgl"_s, u"kcgl"_s, u"wlzk"_s, u"tjgl"_s, u"rcgl"_s, u"qtcz"_s};

// A permission string with "1" at the given 1-based positions.
QString rights(const QList<int> &positions)
{
    // Position p is written at index p - 1, so rights({2}) gives "0100..." with 32 characters.
    // Positions must lie between 1 and 32.
    QString s(32, u'0');
    for (int p : positions)
        s[p - 1] = u'1';
    return s;
}

// The main window on a test home with fake windows that record their opening.
struct Fixture
{
    // Declared before form because members are built in this order and destroyed in reverse: the
    // form needs the context for its whole life.
    TestHome home;
    TF_MainForm form{home.ctx()};
    QStringList opened;       // window names, in order
    QStringList captions;     // their captions when opened
    // Read at each call of the opener, so a test may change it after the fixture is built.
    bool browser = true;      // whether the fake browser opens what it is given

    // Clearing the registry removes the real windows, so a name not passed in counts as unbuilt.
    // The factory runs long after the loop and therefore captures its name by value.
    explicit Fixture(const QStringList &registered = {})
    {
        form.registry().clear();
        for (const QString &name : registered) {
            form.registry().add(name, [name](Context &, QWidget *parent) {
                auto *d = new QDialog(parent);
                d->setObjectName(name);
                return d;
            });
        }
        // Nothing is executed modally, so the click returns at once. The title is read at this
        // moment, which means the form must have set it before running the dialog.
        form.setModalRunner([this](QDialog *d) {
            opened << d->objectName();
            captions << d->windowTitle();
        });
        // A false return stands for a machine without a browser; the address is then not recorded
        // as opened.
        form.setUrlOpener([this](const QUrl &url) {
            if (browser)
                opened << url.toString();
            return browser;
        });
    }
    Context &ctx() { return home.ctx(); }

    // Writes all the listed columns, with zeros for those not in the map, so a test holds exactly
    // the rights it names. A column name cannot be bound as an SQL parameter, so it goes in
    // through arg while the value is bound. The form exists already at this point and has to
    // notice the new rights later.
    void setRights(const QMap<QString, QString> &granted)
    {
        for (const QString &column : kRightColumns)
            home.db().runSql(u"update jxc_role set %1 = ? where r_sn = '100001'"_s.arg(column),
                             {granted.value(column, rights({}))});
    }
    // QVERIFY2 returns from this helper only. A missing button marks the test as failed and names
    // the button, but the calling test runs on.
    void click(const QString &button)
    {
        auto *b = form.findChild<QAbstractButton *>(button);
        QVERIFY2(b, qPrintable(button));
        b->click();
    }
    int logRows(const QString &note)
    {
        return home.db().queryValue(u"select count(*) from jxc_log where log_note = ?"_s, {note}).toInt();
    }
    // Deleting first keeps a single settings row. The reload at the end is needed because the
    // database change alone does not update the parameters held in the context.
    void setBackup(const QString &path, bool autoOn, int hours, bool onExit)
    {
        home.db().runSql(u"delete from jxc_backup"_s);
        home.db().runSql(u"insert into jxc_backup (back_auto, back_sj, back_path, back_exit) values (?, ?, ?, ?)"_s,
                         {autoOn ? 1 : 0, hours, path, onExit ? 1 : 0});
        loadSystemParameters(ctx());
    }
};
} // namespace

class TestMainForm : public WindowTest
{
    Q_OBJECT

private slots:
    void permissions_data();
    void permissions();
    void statementCaptionsAndShortcuts();
    void unbuiltWindowIsNotOpened();
    void groupsSwitch();
    void builtWindowsOpenFromTheirButtons();

    void exitQuestionNo();
    void exitQuestionYesLogsAndBacksUp();
    void keys();
    void helpWithoutBrowser_data();
    void helpWithoutBrowser();
    void supportWithoutBrowser();
    void minimumSizeKeepsButtonsWhole_data();
    void minimumSizeKeepsButtonsWhole();
    void enterPressesFocusedButton();

    void loginFillsStatusAndStartsTimer();
    void startupTimerOpensTipThenAlarm_data();
    void startupTimerOpensTipThenAlarm();
    void activationLoadsSettingsAndKeepsBackupCount();

    void backupNames_data();
    void backupNames();
    void backupCopiesOpenAccountSet();
    void loadingWindowSteps();
};

// Each row fills either opens or refusal and leaves the other empty; permissions() decides by
// opens which branch to check. The column and positions are granted on top of a role that
// otherwise has no rights.
void TestMainForm::permissions_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QList<int>>("granted");
    QTest::addColumn<bool>("stockQueryRight"); // kcgl 3
    QTest::addColumn<QString>("opens");        // "" when refused
    QTest::addColumn<QString>("refusal");

    // Grants the neighbours 3 and 4, "0011...", but not 2. Together with the next row this pins
    // the check to position 2 and would expose an index that is off by one.
    QTest::newRow("purchase refused") << u"btn_Menu1_Btn1"_s << u"cggl"_s << QList<int>{3, 4} << false << QString()
                                      << u"您没有权限进行采购入库！"_s;
    QTest::newRow("purchase by position 2") << u"btn_Menu1_Btn1"_s << u"cggl"_s << QList<int>{2} << false
                                            << u"TF_Cgjh"_s << QString();
    QTest::newRow("rework by position 8") << u"btn_Menu1_Btn4"_s << u"cggl"_s << QList<int>{8} << false
                                          << u"TF_Sctk"_s << QString();
    QTest::newRow("sales return refused") << u"btn_Menu2_Btn4"_s << u"xsgl"_s << QList<int>{1, 2} << false
                                          << QString() << u"您没有权限进行顾客退货！"_s;
    QTest::newRow("stock count refused") << u"btn_Menu3_Btn4"_s << u"kcgl"_s << QList<int>{3} << true << QString()
                                         << u"您没有权限进行库存盘点录入！"_s;
    QTest::newRow("receivables table") << u"btn_Menu8_Btn3"_s << u"wlzk"_s << QList<int>{1, 2} << false << QString()
                                       << u"您没有权限进行应收帐表！"_s;
    QTest::newRow("backup refused") << u"btn_Menu6_BtnA"_s << u"qtcz"_s << QList<int>{9, 11} << false << QString()
                                    << u"您没有权限进行备份/恢复数据库！"_s;
    QTest::newRow("year end") << u"btn_Menu6_BtnC"_s << u"qtcz"_s << QList<int>{12} << false << u"TF_Nzjs"_s
                              << QString();
    // An empty list gives a string of zeros, so this window must open with no right at all.
    QTest::newRow("skin needs nothing") << u"btn_Menu6_Right5"_s << u"qtcz"_s << QList<int>{} << false
                                        << u"TF_Skin"_s << QString();

    // The stock query of another group needs its own position and kcgl 3.
    QTest::newRow("stock query from group 1, both") << u"img_Menu1_Cangku"_s << u"cggl"_s << QList<int>{11} << true
                                                    << u"TF_Kccx"_s << QString();
    QTest::newRow("stock query from group 1, no kcgl 3") << u"img_Menu1_Cangku"_s << u"cggl"_s << QList<int>{11}
                                                         << false << QString() << u"您没有权限进行商品库存查询！"_s;
    QTest::newRow("stock query from group 1, no cggl 11") << u"img_Menu1_Cangku"_s << u"cggl"_s << QList<int>{10}
                                                          << true << QString() << u"您没有权限进行商品库存查询！"_s;
    QTest::newRow("stock query from group 2, no kcgl 3") << u"img_Menu2_Cangku"_s << u"xsgl"_s << QList<int>{11}
                                                         << false << QString() << u"您没有权限进行商品库存查询！"_s;
    QTest::newRow("stock query from group 4, both") << u"img_Menu4_Cangku"_s << u"tjgl"_s << QList<int>{7} << true
                                                    << u"TF_Kccx"_s << QString();
    QTest::newRow("stock query from group 5, no kcgl 3") << u"img_Menu8_Cangku"_s << u"wlzk"_s << QList<int>{7}
                                                         << false << QString() << u"您没有权限进行商品库存查询！"_s;
    // No positions are listed and only kcgl 3 is added, so inside its own group the stock query
    // needs that single right.
    QTest::newRow("stock query of group 3") << u"img_Menu3_Cangku"_s << u"kcgl"_s << QList<int>{} << true
                                            << u"TF_Kccx"_s << QString();
}

void TestMainForm::permissions()
{
    QFETCH(QString, button);
    QFETCH(QString, column);
    QFETCH(QList<int>, granted);
    QFETCH(bool, stockQueryRight);
    QFETCH(QString, opens);
    QFETCH(QString, refusal);

    // Windows of the refused rows are registered too. A click that slipped past the check would
    // then be recorded as an opening instead of ending in the message for an unbuilt window.
    Fixture f({u"TF_Cgjh"_s, u"TF_Sctk"_s, u"TF_Xsth"_s, u"TF_Kcpd"_s, u"TF_Yskgl"_s, u"TF_Backup"_s, u"TF_Nzjs"_s,
               u"TF_Skin"_s, u"TF_Kccx"_s});
    QMap<QString, QString> r;
    r.insert(column, rights(granted));
    // For kcgl itself this second insert replaces the first, so the granted positions have to be
    // joined with 3. The stock count row gives {3, 3}, which just sets the same character twice.
    if (stockQueryRight)
        r.insert(u"kcgl"_s, rights(column == u"kcgl"_s ? granted + QList<int>{3} : QList<int>{3}));
    f.setRights(r);

    f.click(button);
    if (opens.isEmpty()) {
        QCOMPARE(m_prompter->shown, QStringList{refusal});
        QVERIFY(f.opened.isEmpty());
    } else {
        QVERIFY(m_prompter->shown.isEmpty());
        QCOMPARE(f.opened, QStringList{opens});
    }
}

void TestMainForm::statementCaptionsAndShortcuts()
{
    Fixture f({u"TF_Fhdzd"_s, u"TF_Ghsgl"_s, u"TF_Spxxgl"_s});
    f.setRights({{u"tjgl"_s, rights({4, 5})}, {u"qtcz"_s, rights({2})}});
    // Both buttons open TF_Fhdzd, so the window name cannot tell them apart; the recorded captions
    // can.
    f.click(u"btn_Menu4_Btn4"_s);
    f.click(u"btn_Menu4_Btn5"_s);
    QCOMPARE(f.opened, (QStringList{u"TF_Fhdzd"_s, u"TF_Fhdzd"_s}));
    QCOMPARE(f.captions, (QStringList{u"发货对帐单"_s, u"发货成本统计"_s}));

    // Shortcuts act as the buttons of group 6, with their checks.
    f.opened.clear();
    f.click(u"btn_Menu1_Right2"_s);
    QCOMPARE(f.opened, QStringList{u"TF_Ghsgl"_s});
    // qtcz holds position 2 alone, which was enough for the suppliers' shortcut above but not for
    // this one. The count of openings therefore stays at 1.
    f.click(u"btn_Menu3_Right1"_s);
    QCOMPARE(m_prompter->shown, QStringList{u"您没有权限进行商品信息管理！"_s});
    QCOMPARE(f.opened.size(), 1);
}

void TestMainForm::unbuiltWindowIsNotOpened()
{
    // With no names passed the registry stays empty, and setRights is not called, so the refusal
    // cannot come from a missing permission.
    Fixture f;
    f.click(u"btn_Menu2_Btn1"_s); // full rights, no window registered
    f.click(u"btn_Bqjl"_s);
    QCOMPARE(m_prompter->shown, (QStringList{u"该功能尚未开放"_s, u"该功能尚未开放"_s}));
    QVERIFY(f.opened.isEmpty());
}

void TestMainForm::groupsSwitch()
{
    Fixture f;
    QCOMPARE(f.form.currentGroup(), 1);
    f.click(u"menu5_btn"_s);
    QCOMPARE(f.form.currentGroup(), 5);
    // Checking both buttons shows that choosing a group also releases the one before it.
    QVERIFY(f.form.findChild<QAbstractButton *>(u"menu5_btn"_s)->isChecked());
    QVERIFY(!f.form.findChild<QAbstractButton *>(u"menu1_btn"_s)->isChecked());
}

void TestMainForm::builtWindowsOpenFromTheirButtons()
{
    // Fixture is not used because it would clear the registry; here the windows registered by the
    // form itself are wanted.
    TestHome home;
    TF_MainForm form(home.ctx());
    QStringList opened;
    // The real dialogs are constructed but never run, and their class names come from the meta
    // object, so each class needs Q_OBJECT to be told from its base.
    form.setModalRunner([&](QDialog *d) { opened << QString::fromLatin1(d->metaObject()->className()); });
    for (const char *button : {"btn_Menu6_Btn5", "btn_Menu6_Btn6", "btn_Menu6_Btn7", "btn_Menu6_Right5", "btn_Bqjl",
                               "btn_ModiPwd", "btn_Rjbz"})
        form.findChild<QAbstractButton *>(QLatin1String(button))->click();
    QTest::keyClick(&form, Qt::Key_F2);
    QCOMPARE(opened, (QStringList{u"TF_Xtcs"_s, u"TF_Admin"_s, u"TF_Role"_s, u"TF_Skin"_s, u"TF_Bqjl"_s,
                                  u"TF_PwdModi"_s, u"TF_Rjbz"_s, u"TF_Xtsd"_s}));
    QVERIFY(m_prompter->shown.isEmpty());
}

void TestMainForm::exitQuestionNo()
{
    Fixture f;
    QSignalSpy exited(&f.form, &TF_MainForm::exitConfirmed);
    f.form.show();
    // The answer must be waiting before close() is called, because the question is asked inside
    // that call.
    m_prompter->answers = {Prompter::No};
    // QWidget::close() returns false when the close event is ignored, which is how the answer No
    // keeps the window open.
    QVERIFY(!f.form.close());
    QCOMPARE(m_prompter->asked, QStringList{u"是否要退出系统？"_s});
    QVERIFY(f.form.isVisible());
    QCOMPARE(exited.size(), 0);
    QCOMPARE(f.logRows(u"退出系统"_s), 0);
}

void TestMainForm::exitQuestionYesLogsAndBacksUp()
{
    Fixture f;
    QTemporaryDir backups;
    // Automatic backup is off and backup on exit is on, so the one file found later can only come
    // from leaving the program.
    f.setBackup(backups.path(), false, 1, true);
    QSignalSpy exited(&f.form, &TF_MainForm::exitConfirmed);
    f.form.show();
    m_prompter->answers = {Prompter::Yes};
    f.click(u"btn_Tcxt"_s);
    QVERIFY(!f.form.isVisible());
    QCOMPARE(exited.size(), 1);
    QCOMPARE(f.logRows(u"退出系统"_s), 1);

    const QStringList files = QDir(backups.path()).entryList(QDir::Files);
    QCOMPARE(files.size(), 1);
    const QString name = files.first();
    // The account set name is made safe and then escaped, since it may hold characters with a
    // meaning in a pattern. Six two-digit groups from year to second follow it.
    QVERIFY2(QRegularExpression(u"^%1\\d\\d_\\d\\d_\\d\\d_\\d\\d_\\d\\d_\\d\\d\\.DAT$"_s
                                    .arg(QRegularExpression::escape(safeFileName(f.ctx().session.accountSetName))))
                 .match(name).hasMatch(),
             qPrintable(name));
    // The copy is a complete account set holding the exit row.
    Database copy(f.home.path());
    copy.openFile(backups.filePath(name));
    // The row is found in the copy, so the exit has to be logged before the backup is made.
    QCOMPARE(copy.queryValue(u"select count(*) from jxc_log where log_note = ?"_s, {u"退出系统"_s}), u"1"_s);
}

void TestMainForm::keys()
{
    Fixture f;
    QTest::keyClick(&f.form, Qt::Key_F1);
    QCOMPARE(f.opened, QStringList{QUrl::fromLocalFile(f.home.path() + u"/readme.htm"_s).toString()});
    QTest::keyClick(&f.form, Qt::Key_F2); // the screen lock is not registered here
    QCOMPARE(m_prompter->shown, QStringList{u"该功能尚未开放"_s});
    // Queued before Escape, which asks the same question as closing the window.
    m_prompter->answers = {Prompter::No};
    f.form.show();
    QTest::keyClick(&f.form, Qt::Key_Escape);
    QCOMPARE(m_prompter->asked, QStringList{u"是否要退出系统？"_s});
    QVERIFY(f.form.isVisible());
}

void TestMainForm::loginFillsStatusAndStartsTimer()
{
    Fixture f;
    // Emptied after the form is built, so the operator and account set in the status panes must
    // come from the login that follows.
    f.ctx().session = Session{};
    TF_Login *login = f.form.loginWindow();
    login->show();
    login->findChild<QAbstractButton *>(u"btnOk"_s)->click();
    QVERIFY(m_prompter->shown.isEmpty());
    QCOMPARE(f.form.findChild<QLabel *>(u"paneOperator"_s)->text(), u"操作员：admin"_s);
    QCOMPARE(f.form.findChild<QLabel *>(u"paneZt"_s)->text(), u"当前帐套:"_s + f.ctx().session.accountSetName);
    // The test has not gone back to the event loop since the click, so the timer is still waiting
    // and its interval can be checked.
    QVERIFY(f.form.startupTimer()->isActive());
    QCOMPARE(f.form.startupTimer()->interval(), 200);
    QVERIFY(f.form.findChild<QLabel *>(u"paneHelp"_s)->text().startsWith(u"按F1键查看帮助文档  "_s));
    // Only the fixed start and end of the help text are compared; what stands between them is left
    // open.
    QVERIFY(f.form.findChild<QLabel *>(u"paneHelp"_s)->text().endsWith(u"        专注完美 近乎苛求"_s));
}

// The alarm needs both its setting and kcgl 4, while the tip needs only its setting. With both
// windows due, the list also fixes their order: tip first.
void TestMainForm::startupTimerOpensTipThenAlarm_data()
{
    QTest::addColumn<bool>("tip");
    QTest::addColumn<bool>("alarm");
    QTest::addColumn<bool>("alarmRight"); // kcgl 4
    QTest::addColumn<QStringList>("opened");
    QTest::newRow("both") << true << true << true << QStringList{u"TF_Mryt"_s, u"TF_Kcbj"_s};
    QTest::newRow("tip only") << true << false << true << QStringList{u"TF_Mryt"_s};
    QTest::newRow("alarm only") << false << true << true << QStringList{u"TF_Kcbj"_s};
    QTest::newRow("neither") << false << false << true << QStringList{};
    // Without the right the alarm is skipped, silently.
    QTest::newRow("both, no alarm right") << true << true << false << QStringList{u"TF_Mryt"_s};
    QTest::newRow("alarm only, no alarm right") << false << true << false << QStringList{};
}

void TestMainForm::startupTimerOpensTipThenAlarm()
{
    QFETCH(bool, tip);
    QFETCH(bool, alarm);
    QFETCH(bool, alarmRight);
    QFETCH(QStringList, opened);
    Fixture f({u"TF_Mryt"_s, u"TF_Kcbj"_s});
    // Grants the positions around 4, "11101000...", so only the alarm's own right is missing in
    // kcgl.
    if (!alarmRight)
        f.setRights({{u"kcgl"_s, rights({1, 2, 3, 5})}});
    f.home.db().runSql(u"update jxc_xtcs set cs_mryt = ?, cs_tx = ?"_s, {tip ? 1 : 0, alarm ? 1 : 0});
    loadSystemParameters(f.ctx());
    // The timer is started by hand, which leaves the login out of this test.
    f.form.startupTimer()->start(200);
    // Runs the event loop until the timer has stopped, for up to five seconds by default. The list
    // is compared only after that, so a window too many would show as well.
    QTRY_VERIFY(!f.form.startupTimer()->isActive());
    QCOMPARE(f.opened, opened);
    QVERIFY(m_prompter->shown.isEmpty());
}

void TestMainForm::activationLoadsSettingsAndKeepsBackupCount()
{
    Fixture f;
    f.home.db().runSql(u"update jxc_company set c_jc = ?"_s, {u"华新"_s});
    // The table is dropped so that its presence further down proves that activate() creates it
    // again.
    f.home.db().runSql(u"drop table jxc_jxchz"_s);
    QTemporaryDir backups;
    f.setBackup(backups.path(), true, 2, false);
    f.form.activate();
    QCOMPARE(f.form.windowTitle(), u"Pelora通用进销存管理系统 [华新] 2013V1"_s);
    QVERIFY(f.home.db().tableExists(u"jxc_jxchz"_s));
    QVERIFY(f.form.isVisible());
    QVERIFY(f.form.backupTimer()->isActive());
    // The setting is in hours and the timer in milliseconds: 2 * 3600000 = 7200000.
    QCOMPARE(f.form.backupTimer()->interval(), 2 * 3600000);

    // Activating again with the same setting keeps the running count.
    const int id = f.form.backupTimer()->timerId();
    f.form.activate();
    // Starting a QTimer again registers it anew and begins the interval from zero. The unchanged
    // id is the sign that activate() left it alone; otherwise frequent activation could put off
    // the backup for ever.
    QCOMPARE(f.form.backupTimer()->timerId(), id);

    // A new interval restarts it; switching automatic backup off stops it.
    f.setBackup(backups.path(), true, 3, false);
    f.form.activate();
    QCOMPARE(f.form.backupTimer()->interval(), 3 * 3600000);
    f.setBackup(backups.path(), false, 3, false);
    f.form.activate();
    QVERIFY(!f.form.backupTimer()->isActive());

    // A tick copies the account set; no message either way.
    QVERIFY(QMetaObject::invokeMethod(f.form.backupTimer(), "timeout"));
    // The signal is raised directly instead of waiting for hours. Automatic backup is switched off
    // by now and the tick still copies, so the setting governs the timer and not the handler.
    QCOMPARE(QDir(backups.path()).entryList(QDir::Files).size(), 1);
    // On Linux no folder can be created below /proc, so this backup must fail, and backupNow() has
    // to keep that to itself.
    f.setBackup(u"/proc/no-such-folder"_s, true, 1, false);
    f.form.backupNow();
    QVERIFY(m_prompter->shown.isEmpty());
}

void TestMainForm::backupNames_data()
{
    QTest::addColumn<QString>("setName");
    QTest::addColumn<QString>("safe");
    QTest::newRow("plain") << u"主帐套"_s << u"主帐套"_s;
    QTest::newRow("separators") << u"a/b\\c"_s << u"a_b_c"_s;
    // Slashes turn into underscores, giving ".._.._etc_passwd", and the leading dots are dropped.
    // Without this the name could lead out of the backup folder.
    QTest::newRow("climbing out") << u"../../etc/passwd"_s << u"_.._etc_passwd"_s;
    // Dropping the leading dots leaves nothing, so the fallback name is used, as it is for an
    // empty name.
    QTest::newRow("dots only") << u".."_s << u"帐套"_s;
    QTest::newRow("empty") << QString() << u"帐套"_s;
    // Each refused character gives one underscore and runs are not merged: the six characters
    // after c become six underscores.
    QTest::newRow("refused characters") << u"a:b*c?\"<>|\t"_s << u"a_b_c______"_s;
}

void TestMainForm::backupNames()
{
    QFETCH(QString, setName);
    QFETCH(QString, safe);
    QCOMPARE(safeFileName(setName), safe);
    // Single-digit values are chosen to show the padding: 9:05:03 has to appear as 09_05_03.
    const QDateTime time(QDate(2013, 7, 25), QTime(9, 5, 3));
    QCOMPARE(backupFileName(setName, time), safe + u"13_07_25_09_05_03.DAT"_s);
    QTemporaryDir dir;
    // The folder is tried with and without a trailing slash. In both cases the target must lie
    // directly in it, also for the row that tries to climb out.
    for (const QString &folder : {dir.path(), dir.path() + u"/"_s}) {
        const QString target = backupTargetPath(folder, setName, time);
        QCOMPARE(QFileInfo(target).absolutePath(), QFileInfo(dir.path()).absoluteFilePath());
    }
}

void TestMainForm::backupCopiesOpenAccountSet()
{
    TestHome home;
    Context &ctx = home.ctx();
    // No folder: nothing happens.
    QCOMPARE(backupDatabase(ctx), QString());

    QTemporaryDir dir;
    const QString folder = dir.filePath(u"新建 备份"_s); // created on demand
    // The parameters are not reloaded after this insert, so backupDatabase() has to find the
    // folder in the table itself.
    ctx.db.runSql(u"insert into jxc_backup (back_path) values (?)"_s, {folder});
    writeLog(ctx, u"备份前"_s);
    // A fixed time makes the file name predictable and lets the second backup below hit the same
    // name.
    const QDateTime time(QDate(2020, 1, 2), QTime(3, 4, 5));
    const QString path = backupDatabase(ctx, time);
    QCOMPARE(path, backupTargetPath(folder, ctx.session.accountSetName, time));
    QVERIFY(QFileInfo::exists(path));
    // No partial file may be left beside the finished copy.
    QVERIFY(!QFileInfo::exists(path + u".part"_s));

    // A second backup of the same second replaces the first.
    writeLog(ctx, u"备份后"_s);
    QCOMPARE(backupDatabase(ctx, time), path);
    QCOMPARE(QDir(folder).entryList(QDir::Files).size(), 1);
    Database copy(home.path());
    copy.openFile(path);
    // Both rows must be there: the first was logged before the first backup and the second after
    // it, so a count of 1 would mean that the old copy was kept.
    QCOMPARE(copy.queryValue(u"select count(*) from jxc_log where log_note in (?, ?)"_s, {u"备份前"_s, u"备份后"_s}),
             u"2"_s);
    QCOMPARE(copy.queryValue(u"pragma integrity_check"_s), u"ok"_s);

    // Never in the middle of an action: its uncommitted writes would be copied.
    Transaction tx(ctx.db);
    // One second later gives a new file name, so the exception must come from the open transaction
    // and not from the copy that already exists.
    QVERIFY_THROWS_EXCEPTION(DbError, backupDatabase(ctx, time.addSecs(1)));
}

void TestMainForm::loadingWindowSteps()
{
    // The test calls step() itself instead of waiting for a timer. Two steps change the message,
    // and the third closes the window with Accepted.
    TF_Loading loading;
    loading.show();
    QCOMPARE(loading.windowTitle(), u"Pelora通用进销存"_s);
    QCOMPARE(loading.message(), u"正在装载系统......"_s);
    loading.step();
    QCOMPARE(loading.message(), u"正在设置环境参数......"_s);
    loading.step();
    QCOMPARE(loading.message(), u"系统即将启动......"_s);
    QVERIFY(loading.isVisible());
    loading.step();
    QVERIFY(!loading.isVisible());
    QCOMPARE(loading.result(), int(QDialog::Accepted));
}


// F1 opens readme.htm in the browser; without a browser the help window shows
// it; without the page a message names the file. The website links say where
// to go when no browser opens them.
void TestMainForm::helpWithoutBrowser_data()
{
    QTest::addColumn<bool>("browser");
    QTest::addColumn<bool>("page");
    // The word url stands in for the page's address, which depends on the test home and is known
    // only when the test runs.
    QTest::addColumn<QString>("opened");   // "url", "TF_Rjbz" or ""
    QTest::addColumn<bool>("message");
    QTest::newRow("browser") << true << true << u"url"_s << false;
    QTest::newRow("no browser") << false << true << u"TF_Rjbz"_s << false;
    QTest::newRow("no browser, no page") << false << false << QString() << true;
    // Nothing may be opened here although the browser would work, so the page has to be looked for
    // before the browser is called.
    QTest::newRow("browser, no page") << true << false << QString() << true;
}

void TestMainForm::helpWithoutBrowser()
{
    QFETCH(bool, browser);
    QFETCH(bool, page);
    QFETCH(QString, opened);
    QFETCH(bool, message);
    Fixture f({u"TF_Rjbz"_s});
    f.browser = browser;
    const QString readme = f.home.path() + u"/readme.htm"_s;
    // Makes sure that the home comes with the page; otherwise the rows that expect it would fail
    // for the wrong reason.
    QVERIFY(QFile::exists(readme));
    if (!page)
        QVERIFY(QFile::remove(readme));
    QTest::keyClick(&f.form, Qt::Key_F1);
    const QStringList expected = opened.isEmpty() ? QStringList()
                                 : opened == u"url"_s ? QStringList{QUrl::fromLocalFile(readme).toString()}
                                                      : QStringList{opened};
    QCOMPARE(f.opened, expected);
    QCOMPARE(m_prompter->shown, message ? QStringList{missingHelpText(readme)} : QStringList());

    // The help pane: the website, or where to find it.
    m_prompter->shown.clear();
    // Both lists are emptied so that the counts below belong to the click on the pane alone.
    f.opened.clear();
    auto *pane = f.form.findChild<QLabel *>(u"paneHelp"_s);
    QTest::mouseClick(pane, Qt::LeftButton);
    // Only the browser matters from here on: the pane leads to a website, so a missing readme.htm
    // changes nothing.
    if (browser) {
        QCOMPARE(f.opened.size(), 1);
        QVERIFY(m_prompter->shown.isEmpty());
    } else {
        QVERIFY(f.opened.isEmpty());
        QCOMPARE(m_prompter->shown.size(), 1);
        QVERIFY(m_prompter->shown.first().startsWith(noBrowserText(QString())));
    }
}

// "技术支持" without a browser shows the local help page in the help window;
// without the page either, a message says both.
void TestMainForm::supportWithoutBrowser()
{
    TestHome home;
    TF_Rjbz help(home.ctx());
    QStringList asked;
    // Records each request and then refuses it, so the test can tell that the browser was tried
    // before the local page was shown.
    help.setUrlOpener([&](const QUrl &url) {
        asked << url.toString();
        return false;
    });
    help.show();
    // Starts on another tab with an emptied page, so that tab 0 and its text can only be the work
    // of openSupport().
    help.showWebTab(1);
    help.localHelp()->clear();
    help.openSupport();
    QCOMPARE(asked.size(), 1);
    QCOMPARE(help.tabs()->currentIndex(), 0);
    QVERIFY(help.localHelp()->source().toLocalFile().endsWith(u"/readme.htm"_s));
    QVERIFY(help.localHelp()->toPlainText().contains(u"切换操作员"_s));
    QVERIFY(!help.localHelp()->toPlainText().contains(u"重新登录"_s));
    QVERIFY(m_prompter->shown.isEmpty());

    const QString readme = home.path() + u"/readme.htm"_s;
    QVERIFY(QFile::remove(readme));
    // The page was loaded a moment ago, but its file is gone now. The call must notice this and
    // not count on what is still displayed.
    help.openSupport();
    QCOMPARE(m_prompter->shown.size(), 1);
    QVERIFY(m_prompter->shown.first().contains(missingHelpText(readme)));
    QVERIFY(m_prompter->shown.first().startsWith(noBrowserText(QString())));
}

// At its smallest the main window still gives every group and tile button
// the room it asks for, so that no label runs into its icon.
void TestMainForm::minimumSizeKeepsButtonsWhole_data()
{
    // An empty name means that no skin is applied. The others are included because a style sheet
    // can change the size a button asks for.
    QTest::addColumn<QString>("skin");
    QTest::newRow("plain") << QString();
    QTest::newRow("iMaginary") << u"iMaginary"_s;
    QTest::newRow("Office2007Black") << u"Office2007Black"_s;
}

void TestMainForm::minimumSizeKeepsButtonsWhole()
{
    QFETCH(QString, skin);
    Fixture f;
    if (!skin.isEmpty())
        applySkin(f.home.path(), skin);
    f.form.show();
    // Qt does not shrink a window below its minimum size, so this ends at 800 x 560 or at the
    // minimum where that is larger.
    f.form.resize(800, 560);
    QApplication::processEvents();
    QVERIFY(f.form.minimumWidth() > 0 && f.form.minimumHeight() > 0);
    for (int g = 1; g <= 6; ++g) {
        f.form.showGroup(g);
        // Lets the layout of the group just shown take effect; the sizes measured before that
        // would be stale.
        QApplication::processEvents();
        for (QToolButton *b : f.form.findChildren<QToolButton *>()) {
            // Buttons on the pages of other groups are skipped here and measured when their own
            // group is shown.
            if (!b->isVisibleTo(&f.form))
                continue;
            const QSize want = b->sizeHint();
            QVERIFY2(b->height() >= want.height() && b->width() >= want.width(),
                     qPrintable(u"%1 %2x%3 < %4x%5"_s.arg(b->objectName()).arg(b->width()).arg(b->height())
                                    .arg(want.width()).arg(want.height())));
        }
    }
    // The style sheet belongs to the application and outlives the fixture, so it is taken off
    // before the next test.
    qApp->setStyleSheet(QString());
}

// Enter on a focused button of the main window presses it (a group button
// here), as on every dialog.
void TestMainForm::enterPressesFocusedButton()
{
    Fixture f;
    f.form.show();
    // As with any keyboard focus, the button can hold it only once the window is active.
    QApplication::setActiveWindow(&f.form);
    QVERIFY(QTest::qWaitForWindowActive(&f.form));
    auto *group3 = f.form.findChild<QToolButton *>(u"menu3_btn"_s);
    group3->setFocus();
    QTest::keyClick(group3, Qt::Key_Return);
    // The window starts in group 1, so 3 shows that Enter really pressed the button.
    QCOMPARE(f.form.currentGroup(), 3);
}

// Defines main() for this test, so it is built as a program of its own. The moc include below is
// needed because a class with Q_OBJECT is declared in a .cpp file.
QTEST_MAIN(TestMainForm)
#include "tst_mainform.moc"
