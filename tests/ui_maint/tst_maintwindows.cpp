// The maintenance windows: a backup whose bar follows the copy, the cleanup
// window's questions, the setup guide's five steps, the closing window's year.

#include "../ui/WindowTesting.h"
#include "../ui/WindowTest.h"
#include "TestHome.h"
#include "maintenance/Backup.h"
#include "ui/maint/TF_Backup.h"
#include "ui/maint/TF_Guide.h"
#include "ui/maint/TF_Nzjs.h"
#include "ui/maint/TF_Sjql.h"
#include "ui/maint/TF_Ztgl.h"
#include "ui/maint/TF_Ztgl_Edit.h"
#include "core/ServerAddress.h"
#include "maintenance/AccountSets.h"
#include "users/Login.h"
#include "ui/common/DataGrid.h"

#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The value arrives as text and is converted here; text that is not a number, an empty result
// included, counts as 0.
qint64 count(Context &ctx, const QString &sql)
{
    return ctx.db.queryValue(sql).toLongLong();
}

// Writes the goods row and its 'qc' row in jxc_goodslist directly, keeping the two in step: same
// code, same stock and a price of 2 in both. A stock of 5 gives 10 for gl_zje and gl_kczje. Change
// both statements together, or the list no longer agrees with the goods.
void addGoods(Context &ctx, const QString &code, double stock)
{
    ctx.db.runSql(u"insert into jxc_goods (g_sn, g_name, g_kc, g_pjjj, g_jy) values (?, ?, ?, 2, 0)"_s,
                  {code, u"商品"_s + code, stock});
    ctx.db.runSql(u"insert into jxc_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, gl_dj, gl_sl, gl_zje, gl_kc, gl_pjjj, "
                  "gl_kczje) values ('qc', '', '', ?, 2, ?, ?, ?, 2, ?)"_s,
                  {code, stock, stock * 2, stock, stock * 2});
}

} // namespace

// Every test sets m_prompter->answers before the step that asks and compares the texts afterwards.
// The shown and asked lists grow until a test clears them, so a whole-list comparison also proves
// that nothing else was said.
class TestMaintWindows : public WindowTest
{
    Q_OBJECT
private slots:
    void backupBarFollowsTheCopy();
    // QtTest calls a slot ending in _data first and then runs the slot of the same name once for
    // each row it made.
    void cleanupWindowQuestions_data();
    void cleanupWindowQuestions();
    void guideWalksFiveSteps();
    void closingWindowYear();
    void accountSetWindow();
    void accountSetRefusalFocus_data();
    void accountSetRefusalFocus();
    void accountSetOnServer();

};

void TestMaintWindows::backupBarFollowsTheCopy()
{
    TestHome home;
    Context &ctx = home.ctx();
    {
        // One transaction around the loop spares a separate commit for each of the 4000 rows.
        Transaction tx(ctx.db);
        // The rows are ballast: 4000 notes of 150 characters come to 600,000 characters, enough
        // for the copy to report progress between start and end. With a tiny database the bar
        // could jump straight to 100 and the check on values between would fail.
        for (int i = 0; i < 4000; ++i)
            ctx.db.runSql(u"insert into jxc_log (log_time, a_name, log_note) values ('t', 'x', ?)"_s,
                          {QString(150, QChar(u'a' + i % 26))});
        tx.commit();
    }
    QTemporaryDir out;
    TF_Backup w(ctx);
    open(w);
    // The interval can be edited only while the automatic backup is ticked; it is checked here
    // before the tick and again after it.
    QVERIFY(!w.hoursBox()->isEnabled());

    // Empty folder: the refusal, nothing written.
    w.confirm();
    QCOMPARE(m_prompter->shown, QStringList{u"备份路径必须填写！"_s});
    // A refused backup must not leave an entry in jxc_backup either.
    QCOMPARE(count(ctx, u"select count(*) from jxc_backup"_s), 0);

    // Without this the earlier refusal would still stand in the list and the comparison after the
    // copy would fail.
    m_prompter->shown.clear();
    w.folderEdit()->setText(out.path());
    w.autoBox()->setChecked(true);
    QVERIFY(w.hoursBox()->isEnabled());
    w.hoursBox()->setValue(3);
    w.exitBox()->setChecked(true);
    QList<int> values;
    // Connected before confirm(), since the copy has finished by the time that call returns and
    // the values in between would be lost.
    connect(w.backupBar(), &QProgressBar::valueChanged, this, [&](int v) { values << v; });
    w.confirm();
    QCOMPARE(m_prompter->shown, QStringList{u"备份完成！"_s});
    QCOMPARE(values.last(), 100);
    QVERIFY2(std::any_of(values.begin(), values.end(), [](int v) { return v > 0 && v < 100; }),
             "the bar moves while the copy runs");
    // Exactly one copy: the refused attempt above had no folder and must not have left a file
    // here.
    QCOMPARE(QDir(out.path()).entryList({u"*.DAT"_s}, QDir::Files).size(), 1);
    QCOMPARE(ctx.settings.backupAuto, u"1"_s);
    QCOMPARE(ctx.settings.backupHours, 3);

    // Opened again, it shows what was saved; the restore tab starts empty.
    w.hide();
    // Hiding and showing the same window object runs its opening code again, so the values below
    // come from loading and not from a fresh constructor.
    w.show();
    QCOMPARE(w.folderEdit()->text(), out.path());
    QVERIFY(w.autoBox()->isChecked());
    QCOMPARE(w.hoursBox()->value(), 3);
    QVERIFY(w.hoursBox()->isEnabled());
    QCOMPARE(w.backupBar()->value(), 0);
    w.tabs()->setCurrentIndex(2);
    // The list has to be empty beforehand, or the check that the third tab says nothing would
    // prove nothing.
    m_prompter->shown.clear();
    w.confirm(); // the third tab does nothing
    QVERIFY(m_prompter->shown.isEmpty());

    // Esc closes the explanation before the window.
    QTest::mouseClick(w.findChild<QWidget *>(u"img_Note"_s), Qt::LeftButton);
    QVERIFY(w.notePanel()->isVisible());
    // The first Esc is used up by the note panel; it takes a second one to close the window.
    QTest::keyClick(&w, Qt::Key_Escape);
    QVERIFY(!w.notePanel()->isVisible());
    QVERIFY(w.isVisible());
    QTest::keyClick(&w, Qt::Key_Escape);
    QVERIFY(!w.isVisible());
}

void TestMaintWindows::cleanupWindowQuestions_data()
{
    QTest::addColumn<bool>("backUp");
    QTest::addColumn<bool>("confirmDelete");
    QTest::addColumn<bool>("deleteAll");
    // In the order of the columns: the answer to the backup question, the answer to the delete
    // question, and whether the basic data go too. The middle row takes a copy and then refuses
    // the deletion, to show that a backup alone removes nothing.
    QTest::newRow("no copy, keep basics") << false << true << false;
    QTest::newRow("copy, then No") << true << false << false;
    QTest::newRow("copy, delete all") << true << true << true;
}

void TestMaintWindows::cleanupWindowQuestions()
{
    QFETCH(bool, backUp);
    QFETCH(bool, confirmDelete);
    QFETCH(bool, deleteAll);
    TestHome home;
    Context &ctx = home.ctx();
    // Two probes: the goods row stands for basic data and the log row for what every confirmed
    // cleanup removes.
    addGoods(ctx, u"10000001"_s, 5);
    ctx.db.runSql(u"insert into jxc_log (log_time, a_name, log_note) values ('t', 'x', 'y')"_s);
    TF_Sjql w(ctx);
    open(w);
    // The window opens on the way by guide, so the test has to switch to the way by hand before it
    // can reach the second panel.
    QVERIFY(w.byGuide()->isChecked());
    w.byHand()->setChecked(true);
    w.confirmWay();
    QCOMPARE(w.panels()->currentIndex(), 1);
    QVERIFY(w.keepBasics()->isChecked());
    if (deleteAll)
        w.deleteAll()->setChecked(true);

    // The answers are used in the order of the questions, the backup first and the deletion
    // second. Both are asked in every row, also after No to the backup.
    m_prompter->answers = {backUp ? Prompter::Yes : Prompter::No, confirmDelete ? Prompter::Yes : Prompter::No};
    QTest::keyClick(&w, Qt::Key_F6);
    QCOMPARE(m_prompter->asked, (QStringList{u"系统初始化之前建议先备份数据库，现在是否备份数据库？"_s,
                                             u"是否要删除所有营业数据？"_s}));
    const QStringList copies = QDir(home.path()).entryList({u"系统数据库*.Dat"_s}, QDir::Files);
    QCOMPARE(copies.size(), backUp ? 1 : 0);
    QStringList expected;
    // Taking the first copy is valid because the size check above has already ended the test if
    // none was found.
    if (backUp)
        expected << u"备份成功！备份文件保存在"_s + QDir::toNativeSeparators(QDir(home.path()).filePath(copies.first()));
    if (confirmDelete)
        expected << u"删除完成！"_s;
    QCOMPARE(m_prompter->shown, expected);
    // The window closes after No as well as after a finished cleanup.
    QVERIFY(!w.isVisible());
    // With "keep basics" the log goes and the goods stay, 0 and 1. With "delete all" both counts
    // are 0, and after No both are 1.
    QCOMPARE(count(ctx, u"select count(*) from jxc_log"_s), confirmDelete ? 0 : 1);
    QCOMPARE(count(ctx, u"select count(*) from jxc_goods where g_sn = '10000001'"_s), deleteAll ? 0 : 1);
}

void TestMaintWindows::guideWalksFiveSteps()
{
    TestHome home;
    Context &ctx = home.ctx();
    addGoods(ctx, u"10000001"_s, 5);
    const QString companyBefore = ctx.db.queryValue(u"select c_name from jxc_company"_s);
    QStringList opened;
    TF_Guide g(ctx);
    // The opener is replaced by one that just notes the name, so the buttons of step 4 can be
    // pressed without real windows coming up.
    g.setWindowOpener([&](const QString &name) { opened << name; });
    g.show();
    QCOMPARE(g.step(), 1);
    // The caption follows the choice: with the first one the guide would end here, with the second
    // there is a next step.
    QCOMPARE(g.firstButton()->text(), u"确定"_s);
    g.useChoice(1)->setChecked(true);
    QCOMPARE(g.firstButton()->text(), u"下一步"_s);
    g.next();
    QCOMPARE(g.step(), 2);
    QCOMPARE(g.companyField(0)->text(), companyBefore);

    // An empty company name writes nothing and moves on.
    g.companyField(0)->clear();
    // The second field is filled on purpose: with the company name empty, this text must not be
    // stored either.
    g.companyField(1)->setText(u"不写"_s);
    g.next();
    QCOMPARE(g.step(), 3);
    QCOMPARE(ctx.db.queryValue(u"select c_name from jxc_company"_s), companyBefore);
    g.back();
    g.companyField(0)->setText(u"新公司"_s);
    g.next();
    // The text typed in the second field before going back is still there, so this pass stores
    // both fields together.
    QCOMPARE(ctx.db.queryValue(u"select c_name || '|' || c_jc from jxc_company"_s), u"新公司|不写"_s);

    // Step 3: No stays, the fourth choice changes nothing.
    QVERIFY(g.cleanChoice(0)->isChecked());
    // Step 3 asks one question for each next(), so one answer is supplied every time.
    m_prompter->answers = {Prompter::No};
    g.next();
    QCOMPARE(g.step(), 3);
    QCOMPARE(m_prompter->asked.last(), u"您确定要进行数据清理操做吗？"_s);
    QCOMPARE(count(ctx, u"select count(*) from jxc_goods where g_sn = '10000001'"_s), 1);
    // The choices count from 0, so this is the fourth. Its question has a different text, and Yes
    // to it leads on without touching the data.
    g.cleanChoice(3)->setChecked(true);
    m_prompter->answers = {Prompter::Yes};
    g.next();
    QCOMPARE(m_prompter->asked.last(), u"您确定不清除任何数据，准备进行下一步吗？"_s);
    QCOMPARE(g.step(), 4);
    QCOMPARE(count(ctx, u"select count(*) from jxc_goods where g_sn = '10000001'"_s), 1);

    // The second choice keeps the goods without their stock.
    g.back();
    g.cleanChoice(1)->setChecked(true);
    m_prompter->answers = {Prompter::Yes};
    g.next();
    QCOMPARE(g.step(), 4);
    QCOMPARE(ctx.db.queryValue(u"select g_kc from jxc_goods where g_sn = '10000001'"_s).toDouble(), 0.0);
    // Only the cleanup that ran left its copy behind.
    QCOMPARE(QDir(home.path()).entryList({u"系统数据库*.Dat"_s}, QDir::Files).size(), 1);

    // The loop index fixes the order of the opened names: button 0 is TF_Admin and button 4 is
    // TF_Xtcs.
    for (int i = 0; i < 5; ++i)
        g.basicButton(i)->click();
    QCOMPARE(opened, (QStringList{u"TF_Admin"_s, u"TF_Ghsgl"_s, u"TF_Khgl"_s, u"TF_Spxxgl"_s, u"TF_Xtcs"_s}));
    g.next();
    QCOMPARE(g.step(), 5);
    // On step 5 the same button ends the guide, with Accepted as the result.
    g.next();
    QVERIFY(!g.isVisible());
    QCOMPARE(g.result(), int(QDialog::Accepted));

    // Every opening starts again at step 1 with the first choices.
    g.show();
    QCOMPARE(g.step(), 1);
    QVERIFY(g.useChoice(0)->isChecked());
    QVERIFY(g.cleanChoice(0)->isChecked());
}

void TestMaintWindows::closingWindowYear()
{
    TestHome home;
    Context &ctx = home.ctx();
    TF_Nzjs w(ctx);
    w.show();
    const int year = QDate::currentDate().year();
    QCOMPARE(w.yearBox()->value(), year);
    // The current year is both the starting value and the upper limit, so a future year cannot be
    // chosen.
    QCOMPARE(w.yearBox()->maximum(), year);
    QCOMPARE(w.yearBox()->minimum(), 2000);
    w.yearBox()->setValue(2021);
    QCOMPARE(w.periodLabel()->text(), u"2021-01-01至2021-12-31"_s);
    // Nothing to close: refused before the question.
    w.runClosing();
    // With no business up to 2021 there is nothing to confirm, so the refusal comes alone and no
    // answer had to be supplied.
    QVERIFY(m_prompter->asked.isEmpty());
    QCOMPARE(m_prompter->shown, QStringList{u"2021年及之前没有营业数据，不需要结算！"_s});

    // A single purchase document dated inside the period shown by the label gives the closing
    // something to do, and makes the 采购单数 column below read 1.
    ctx.db.runSql(u"insert into jxc_jhd (gl_djh, j_jhrq, j_yfje, j_status) values ('CJ210301010001', '2021-03-01', 50, 0)"_s);
    m_prompter->shown.clear();
    m_prompter->answers = {Prompter::Yes};
    w.runClosing();
    QCOMPARE(m_prompter->asked, QStringList{u"您确定要进行年终结算吗！"_s});
    QCOMPARE(m_prompter->shown, QStringList{u"结算完成！"_s});
    QCOMPARE(w.grid()->rowCount(), 1);
    QCOMPARE(w.grid()->value(0, u"结算年度"_s).toString(), u"2021"_s);
    QCOMPARE(w.grid()->value(0, u"采购单数"_s).toInt(), 1);
}

// Refusals come before the question; the set in use is sent to the backup
// window for its restore.
void TestMaintWindows::accountSetWindow()
{
    TestHome home;
    Context &ctx = home.ctx();
    // The home starts with the default set alone, so this one becomes the second row and the
    // footer counts 2.
    addAccountSet(ctx, u"分店"_s, u"二号"_s);
    TF_Ztgl w(ctx);
    w.show();
    QCOMPARE(w.grid()->rowCount(), 2);
    QCOMPARE(w.grid()->footerText(u"编号"_s), u"合计:2"_s);

    // Row 0 is the default set and also the one in use, which is why deleting and restoring are
    // both refused on it.
    w.grid()->setCurrentRow(0);
    w.deleteCurrent();
    QVERIFY(m_prompter->asked.isEmpty());
    QCOMPARE(m_prompter->shown, QStringList{u"默认帐套不能删除！"_s});
    w.restoreCurrent();
    QCOMPARE(m_prompter->shown.last(),
             u"该帐套为当前正在使用帐套，请在软件“系统维护”窗口，\r\n\r\n打开“备份恢复数据”窗口进行恢复操作！"_s);

    m_prompter->shown.clear();
    w.grid()->setCurrentRow(1);
    m_prompter->answers = {Prompter::No};
    w.deleteCurrent();
    QCOMPARE(m_prompter->asked,
             QStringList{u"删除帐套后，该帐套所包含的数据也将一起被删除，\r\n\r\n确定要删除所选的帐套信息吗？"_s});
    QCOMPARE(w.grid()->rowCount(), 2);
    m_prompter->answers = {Prompter::Yes};
    w.deleteCurrent();
    QCOMPARE(w.grid()->rowCount(), 1);
    // Deleting a set removes its database file as well as its row in the list.
    QVERIFY(!QFileInfo::exists(QDir(ctx.db.dataDir()).filePath(u"jxc_100002.db"_s)));
    // A successful deletion is silent; the question was the only text the user saw.
    QVERIFY(m_prompter->shown.isEmpty());
}

// A refused new set puts the focus back on the field the refusal names,
// wherever the cursor was when "确定" was pressed; nothing is added.
void TestMaintWindows::accountSetRefusalFocus_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("note");
    QTest::addColumn<QString>("typedLast"); // the field the cursor is in at F5
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<QString>("focused");
    // In every row the field typed in last differs from the one expected to have the focus, so a
    // dialog that left the focus alone would fail.
    QTest::newRow("empty name") << QString() << u"二号"_s << u"edt_Note"_s << u"帐套名称必须填写！"_s
                                << u"edt_Name"_s;
    QTest::newRow("path character in the name") << u"分/店"_s << u"二号"_s << u"edt_Note"_s
                                                << u"帐套名称不能包含 / \\ : * ? \" < > | 等字符！"_s << u"edt_Name"_s;
    QTest::newRow("direction mark in the note") << u"分店"_s << u"二\u200E号"_s << u"edt_Name"_s
                                                << u"帐套备注不能包含文字方向控制符，请重新输入！"_s << u"edt_Note"_s;
}

void TestMaintWindows::accountSetRefusalFocus()
{
    QFETCH(QString, name);
    QFETCH(QString, note);
    QFETCH(QString, typedLast);
    QFETCH(QString, refusal);
    QFETCH(QString, focused);
    TestHome home;
    Context &ctx = home.ctx();
    // Counted before the dialog opens and compared at the end, which keeps the test independent of
    // how many sets a new home has.
    const qsizetype sets = accountSets(ctx.db).size();
    TF_Ztgl_Add d(ctx);
    open(d);
    auto *nameEdit = child<QLineEdit>(&d, u"edt_Name"_s);
    auto *noteEdit = child<QLineEdit>(&d, u"edt_Note"_s);
    // Key by key in any script (keyClicks takes Latin-1 only).
    const auto type = [](QWidget *field, const QString &text) {
        for (const QChar c : text)
            QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(c), Qt::NoModifier);
    };
    type(nameEdit, name);
    // Return moves from the name to the note instead of confirming the dialog.
    QTest::keyClick(nameEdit, Qt::Key_Return);
    QVERIFY(noteEdit->hasFocus());
    type(noteEdit, note);
    // Shows that the field let every character in, the direction mark too, so the refusal comes
    // from the check at F5.
    QCOMPARE(noteEdit->text(), note);
    if (typedLast == nameEdit->objectName())
        nameEdit->setFocus();
    press(&d, Qt::Key_F5);
    QCOMPARE(m_prompter->shown, QStringList{refusal});
    QVERIFY(d.isVisible());
    // The dialog's own focus widget is asked, which holds even if the window is not the active one
    // on the test machine.
    QCOMPARE(d.focusWidget(), child<QLineEdit>(&d, focused));
    QCOMPARE(accountSets(ctx.db).size(), sets);
}

// A new set on a database server, typed key by key: refused while the
// address has no host, then made in the empty database and listed, its
// catalogue row naming the address.
void TestMaintWindows::accountSetOnServer()
{
    if (testServerAddress().isEmpty())
        QSKIP("PELORA_TEST_SERVER is not set: no PostgreSQL server to make the set on");
    const ServerAddress server = ServerAddress::parse(testServerAddress());
    // The process id in the name keeps test runs on one server apart.
    const QString database = u"pelora_w%1"_s.arg(QCoreApplication::applicationPid());
    // Clears away a database of the same name left by an earlier run, as the create below would
    // fail on it. With force, PostgreSQL ends connections still open to it instead of refusing the
    // drop.
    runOnTestServer(u"drop database if exists %1 with (force)"_s.arg(database));
    runOnTestServer(u"create database %1"_s.arg(database));
    TestHome home;
    Context &ctx = home.ctx();
    // Key by key in any script (keyClicks takes Latin-1 only).
    const auto typed = [](const QString &text) {
        for (const QChar c : text)
            QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key_unknown, QString(c), Qt::NoModifier);
    };
    // Keys go to whatever has the focus in the application, so the test breaks if the tab order
    // changes. This hides the shared press() that takes a widget.
    const auto press = [](Qt::Key key) { QTest::keyClick(QApplication::focusWidget(), key); };
    TF_Ztgl_Add d(ctx);
    open(d);
    typed(u"分店"_s);
    press(Qt::Key_Tab);
    typed(u"二楼"_s);
    press(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), child<QRadioButton>(&d, u"rb_File"_s));
    // The radio buttons form one tab stop; the arrow key moves within the group and checks the
    // button it reaches.
    press(Qt::Key_Right);
    QVERIFY(child<QRadioButton>(&d, u"rb_Server"_s)->isChecked());
    press(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), child<QLineEdit>(&d, u"edt_Host"_s));
    press(Qt::Key_F5);
    QCOMPARE(m_prompter->shown, QStringList{u"请输入数据库服务器的主机名或地址！"_s});
    QVERIFY(d.isVisible());
    // The refusal leaves the cursor in the host field, so the test goes on typing there without a
    // Tab.
    QCOMPARE(QApplication::focusWidget(), child<QLineEdit>(&d, u"edt_Host"_s));
    typed(server.host);
    press(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), child<QSpinBox>(&d, u"spn_Port"_s));
    // Port 0 means that the address names none, and the value already in the box is kept.
    if (server.port != 0) {
        // Selects the number in the box so that the typed digits replace it instead of being added
        // to it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        typed(QString::number(server.port));
    }
    press(Qt::Key_Tab);
    typed(database);
    press(Qt::Key_Tab);
    typed(server.user);
    press(Qt::Key_F5);
    // Still the one refusal from before: making the set adds no message.
    QCOMPARE(m_prompter->shown.size(), 1);
    QVERIFY(!d.isVisible());

    const QString address = server.withDatabase(database).toString();
    {
        const CatalogueScope scope(ctx.db);
        // The catalogue row is found by the code the dialog gave the new set, and the stored
        // address has to equal the one rebuilt from the parts typed in.
        QCOMPARE(ctx.db.queryValueZT(u"select zt_dbname from jxc_xtzt where zt_sn = ?"_s, {d.addedCode()}), address);
        QCOMPARE(ctx.db.queryValueZT(u"select zt_note from jxc_xtzt where zt_sn = ?"_s, {d.addedCode()}), u"二楼"_s);
    }
    {
        // A second connection, opened from the address alone, proves that the tables were made on
        // the server. The braces end it before the database is dropped.
        Database books(QDir::tempPath());
        books.openServer(ServerAddress::parse(address));
        QCOMPARE(books.queryValue(u"select count(*) from jxc_goods"_s), u"1"_s);
    }
    runOnTestServer(u"drop database if exists %1 with (force)"_s.arg(database));
}

QTEST_MAIN(TestMaintWindows)
#include "tst_maintwindows.moc"
