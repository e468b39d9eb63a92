/*
 * Drives the dialogs and their list windows with clicks and key presses, then compares what the
 * user would see with what the database holds. Each test builds its own TestHome first and the
 * windows on its context afterwards, so the windows are destroyed before the database they use. A
 * window is shown with open(); a modal dialog is worked inside the second function given to
 * expectModal, while the first one triggers it. Messages and questions are read back from
 * m_prompter, and an answer to a question has to be queued before the click that asks it.
 */
#include "WindowTest.h"
#include "WindowTesting.h"
#include "TestHome.h"

#include "core/SystemParameters.h"
#include "imports/ImportSheet.h"
#include "maintenance/TipsStore.h"
#include "ui/common/DataGrid.h"
#include "ui/common/Prompter.h"
#include "ui/settings/TF_Xtcs.h"
#include "ui/shell/TF_MainForm.h"
#include "ui/shell/TF_Mryt.h"
#include "ui/users/TF_Admin.h"
#include "ui/users/TF_Admin_Edit.h"
#include "ui/users/TF_PwdModi.h"
#include "ui/users/TF_Role.h"
#include "ui/users/TF_Role_Edit.h"
#include "ui/users/TF_Xtsd.h"
#include "users/Operators.h"
#include "users/Passwords.h"
#include "users/Roles.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

// The column name is spliced into the statement because a placeholder can bind a value but not an
// identifier; the role name is bound. Pass only fixed column names. A QString comparison treats
// null and empty as equal, so callers can't tell a NULL column from an empty one.
QString roleString(TestHome &home, const QString &name, const QString &column)
{
    return home.db().queryValue(u"select %1 from jxc_role where r_name = ?"_s.arg(column), {name});
}

// The check states of the tree, group by group, as "1"/"0" strings.
QStringList treeChecks(QTreeWidget *tree)
{
    QStringList out;
    for (int g = 0; g < tree->topLevelItemCount(); ++g) {
        QString s;
        const QTreeWidgetItem *top = tree->topLevelItem(g);
        // Only a full Qt::Checked gives "1"; a partly checked item would read "0". The group
        // item's own state is not read, so a group of four with every child checked gives "1111".
        for (int i = 0; i < top->childCount(); ++i)
            s += top->child(i)->checkState(0) == Qt::Checked ? u'1' : u'0';
        out << s;
    }
    return out;
}

// State and day are stored as given, without any check. The order of the calls matters to the tip
// tests, which number their texts "tip 1", "tip 2" and so on in the order of insertion.
void addTip(TestHome &home, const QString &text, const QString &state, const QString &day)
{
    home.db().runSql(u"insert into jxc_mryt (mr_ts, mr_state, mr_rq) values (?, ?, ?)"_s, {text, state, day});
}

} // namespace

// QtTest runs the private slots as tests. A slot whose name ends in _data only fills the table for
// the slot of the same name, which then runs once per row and reads the columns with QFETCH;
// column names and types have to match on both sides.
class TestDialogs : public WindowTest
{
    Q_OBJECT

private slots:
    // ---- TF_Role: the check tree survives a save and a reopening ----------
    void roleTreeRoundTrip_data()
    {
        QTest::addColumn<bool>("all");
        QTest::addColumn<QStringList>("expected");
        // One string per tree group, one digit per child, in tree order. The first string has "1"
        // at positions 1 and 10, counted from 0, which are the two children the test checks in
        // group 0. Both rows have the same lengths: 11, 11, 4, 7, 7 and 13.
        QTest::newRow("some items and one whole group")
            << false
            << QStringList{u"01000000001"_s, u"00000000000"_s, u"1111"_s, u"0000000"_s, u"0000000"_s, u"0000000000001"_s};
        // Here the test touches nothing but the "chk_All" box, so every digit comes from that box
        // passing its state on to the tree.
        QTest::newRow("全选")
            << true
            << QStringList{u"11111111111"_s, u"11111111111"_s, u"1111"_s, u"1111111"_s, u"1111111"_s, u"1111111111111"_s};
    }
    void roleTreeRoundTrip()
    {
        QFETCH(bool, all);
        QFETCH(QStringList, expected);
        TestHome home;
        TF_Role window(home.ctx());
        open(window);

        expectModal<TF_Role_Add>([&] { click(&window, u"btn_Add"_s); }, [&](TF_Role_Add *d) {
            child<QLineEdit>(d, u"edt_Name"_s)->setText(u"仓管员"_s);
            QTreeWidget *tree = d->tree();
            // A new role starts with no rights: the group strings are joined into one and must not
            // contain a single "1". Without this, items checked from the start could hide a check
            // that was not taken over.
            QCOMPARE(treeChecks(tree).join(QString()).count(u'1'), 0);
            if (all) {
                child<QCheckBox>(d, u"chk_All"_s)->setChecked(true);
            } else {
                tree->topLevelItem(0)->child(1)->setCheckState(0, Qt::Checked);  // 采购入库审核
                tree->topLevelItem(0)->child(10)->setCheckState(0, Qt::Checked); // 商品库存查询
                // Only the group item is set. The expected "1111" for group 2 therefore also
                // proves that checking a group reaches its four children.
                tree->topLevelItem(2)->setCheckState(0, Qt::Checked);            // 库存管理, the whole group
                tree->topLevelItem(5)->child(12)->setCheckState(0, Qt::Checked); // 显示商品成本价
            }
            click(d, u"btn_Ok"_s);
            QVERIFY(!d->isVisible());
        });
        QVERIFY(m_prompter->shown.isEmpty());
        // The columns stand in the order of the tree's groups, since columns[i] is compared with
        // expected[i]. Swapping two names here would compare one group's rights with another's.
        const QStringList columns{u"cggl"_s, u"xsgl"_s, u"kcgl"_s, u"tjgl"_s, u"wlzk"_s, u"qtcz"_s};
        for (int i = 0; i < columns.size(); ++i)
            QCOMPARE(roleString(home, u"仓管员"_s, columns[i]), expected[i]);
        // This column belongs to none of the six groups in the tree, and saving must leave it
        // empty.
        QCOMPARE(roleString(home, u"仓管员"_s, u"rcgl"_s), QString());

        // The new role is the current row; reopening it shows the same checks.
        QCOMPARE(window.grid()->value(window.grid()->currentRow(), u"角色名称"_s).toString(), u"仓管员"_s);
        // The edit button works on the current row, so the check above that the new role is
        // current also makes sure that the right role is reopened.
        expectModal<TF_Role_Modi>([&] { click(&window, u"btn_Modi"_s); }, [&](TF_Role_Modi *d) {
            QCOMPARE(child<QLineEdit>(d, u"edt_Name"_s)->text(), u"仓管员"_s);
            QCOMPARE(treeChecks(d->tree()), expected);
        });
    }

    void roleRefusals()
    {
        TestHome home;
        TF_Role window(home.ctx());
        open(window);
        window.grid()->setCurrentRow(0); // 系统管理员
        click(&window, u"btn_Modi"_s);
        // The whole list is compared, so exactly one message may have appeared, and it comes from
        // the list window itself before any edit dialog.
        QCOMPARE(m_prompter->shown, QStringList{u"系统管理员不能修改！"_s});
        expectModal<TF_Role_Add>([&] { click(&window, u"btn_Add"_s); }, [&](TF_Role_Add *d) {
            // A name made of blanks counts as empty. The dialog must stay open after the refusal,
            // so that the user can correct the entry.
            child<QLineEdit>(d, u"edt_Name"_s)->setText(u"  "_s);
            click(d, u"btn_Ok"_s);
            QVERIFY(d->isVisible());
        });
        QCOMPARE(m_prompter->shown.last(), u"角色名称必须填写！"_s);
        // The one role left is the administrator role the database starts with; the refused entry
        // has written nothing.
        QCOMPARE(home.db().queryValue(u"select count(*) from jxc_role"_s), u"1"_s);
    }

    // ---- Deleting from the operator and role windows ----------------------
    // A refused delete shows its refusal and asks nothing; an allowed one asks
    // first and deletes only on Yes.
    void deleteFromWindows_data()
    {
        QTest::addColumn<bool>("roles");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<QString>("question");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("deleted");
        // "100001" is a real code, while "biz" and "new" are markers which the test replaces with
        // the code of a row it creates. Where the question is empty, the answer 0 is a filler and
        // is never queued.
        QTest::newRow("operator admin") << false << u"100001"_s << u"系统管理员不能删除！"_s << QString() << 0
                                        << false;
        QTest::newRow("operator with business") << false << u"biz"_s << u"该操作员已发生过业务，不能删除！"_s
                                                << QString() << 0 << false;
        // This row and the next differ only in the answer, so together they show that the deletion
        // hangs on Yes and not on the question having been asked.
        QTest::newRow("operator, No") << false << u"new"_s << QString() << u"您确定要删除当前操作员吗！"_s
                                      << int(Prompter::No) << false;
        QTest::newRow("operator, Yes") << false << u"new"_s << QString() << u"您确定要删除当前操作员吗！"_s
                                       << int(Prompter::Yes) << true;
        // admin has it, and the role in use is refused first.
        QTest::newRow("administrator role") << true << u"100001"_s << u"该角色已在使用，不能删除！"_s << QString()
                                            << 0 << false;
        QTest::newRow("role in use") << true << u"biz"_s << u"该角色已在使用，不能删除！"_s << QString() << 0
                                     << false;
        QTest::newRow("free role, Yes") << true << u"new"_s << QString() << u"您确定要删除选中的角色吗？"_s
                                        << int(Prompter::Yes) << true;
    }
    void deleteFromWindows()
    {
        QFETCH(bool, roles);
        QFETCH(QString, code);
        QFETCH(QString, refusal);
        QFETCH(QString, question);
        QFETCH(int, answer);
        QFETCH(bool, deleted);
        TestHome home;
        Context &ctx = home.ctx();
        // "biz": an operator who wrote a purchase receipt, or a role an operator has.
        if (roles && code != u"100001"_s) {
            const QString role = addRole(ctx, u"业务员"_s, rightsTree());
            // The marker has to be tested before the next assignment overwrites it with the real
            // role code. Giving the role to an operator is what makes it a role in use.
            if (code == u"biz"_s)
                addOperator(ctx, {u"bob"_s, role, QString(), QString(), 0});
            code = role;
        } else if (!roles && code != u"100001"_s) {
            const QString op = addOperator(ctx, {u"bob"_s, u"100001"_s, QString(), QString(), 0});
            // The receipt names its operator by a_name and not by code, so 'bob' has to match the
            // operator added just above; with another name the operator would have no business and
            // the delete would not be refused.
            if (code == u"biz"_s)
                home.db().runSql(u"insert into jxc_jhd (gl_djh, a_name) values ('CJ250101010001', 'bob')"_s);
            code = op;
        }
        const QString table = roles ? u"jxc_role"_s : u"jxc_admin"_s;
        const QString codeColumn = roles ? u"r_sn"_s : u"a_sn"_s;
        // The lambda captures by reference and so looks for the final code, not the marker. Table
        // and column are one of two fixed names each, and the code itself is bound.
        const auto exists = [&] {
            return home.db().queryValue(u"select count(*) from %1 where %2 = ?"_s.arg(table, codeColumn), {code})
                       .toInt() > 0;
        };
        std::unique_ptr<RecordListWindow> window;
        if (roles)
            window = std::make_unique<TF_Role>(ctx);
        else
            window = std::make_unique<TF_Admin>(ctx);
        DataGrid *grid = window->grid();
        open(*window);
        const QString codeCaption = roles ? u"角色编号"_s : u"编号"_s;
        // Selects the row by its code, because the position depends on the other rows in the list.
        // If no row matched, the current row would stay as it was; the comparison after the loop
        // catches that before the delete button can hit another record.
        for (int r = 0; r < grid->rowCount(); ++r)
            if (grid->value(r, codeCaption).toString() == code)
                grid->setCurrentRow(r);
        QCOMPARE(grid->value(grid->currentRow(), codeCaption).toString(), code);
        // The question is asked and answered during the click, so the answer has to be waiting
        // before it. Rows that expect a refusal queue nothing.
        if (!question.isEmpty())
            m_prompter->answers << Prompter::Answer(answer);

        click(window.get(), u"btn_Del"_s);
        // Both lists are compared whole: a refusal must come without a question, and a question
        // without a message, after Yes as well as after No.
        QCOMPARE(m_prompter->shown, refusal.isEmpty() ? QStringList() : QStringList{refusal});
        QCOMPARE(m_prompter->asked, question.isEmpty() ? QStringList() : QStringList{question});
        QCOMPARE(exists(), !deleted);
    }

    // ---- TF_Admin: add through the dialog, copy and paste -----------------
    void operatorAddAndPaste()
    {
        TestHome home;
        TF_Admin window(home.ctx());
        open(window);
        expectModal<TF_Admin_Add>([&] { click(&window, u"btn_Add"_s); }, [&](TF_Admin_Add *d) {
            child<QLineEdit>(d, u"edt_Name"_s)->setText(u"张三"_s);
            child<QLineEdit>(d, u"edt_Password"_s)->setText(u"abc"_s);
            child<QLineEdit>(d, u"edt_Confirm"_s)->setText(u"abd"_s);
            click(d, u"btn_Ok"_s);
            QCOMPARE(m_prompter->shown.value(0), u"两次密码输入不一致！"_s);
            // Only the confirmation is entered again. The second click can succeed only if the
            // refusal left the name and the password in their fields.
            child<QLineEdit>(d, u"edt_Confirm"_s)->setText(u"abc"_s);
            click(d, u"btn_Ok"_s);
            QVERIFY(!d->isVisible());
        });
        QCOMPARE(window.grid()->rowCount(), 2);
        QCOMPARE(window.grid()->value(window.grid()->currentRow(), u"用户名称"_s).toString(), u"张三"_s);
        // The stored value is tested through Passwords::matches and not compared with "abc",
        // because the column holds a hash.
        QVERIFY(Passwords::matches(u"abc"_s, home.db().queryValue(u"select a_pwd from jxc_admin where a_name = '张三'"_s)));

        window.copyCurrent();
        window.paste();
        // The second paste uses the same copy again. Operator names must be unique, so each paste
        // has to find a name of its own, which the comparison of names[0] and names[1] checks.
        window.paste();
        const QStringList names = [&] {
            QStringList n;
            QSqlQuery q = home.db().openSelect(u"select a_name from jxc_admin where a_name like '复制 %' order by id"_s);
            while (q.next())
                n << q.value(0).toString();
            return n;
        }();
        QCOMPARE(names.size(), 2);
        QVERIFY(names[0] != names[1]);
        // Two rows before, the administrator and 张三, plus the two copies make 4.
        QCOMPARE(window.grid()->rowCount(), 4);

        child<QLineEdit>(&window, u"edt_Search"_s)->setText(u"复制"_s);
        open(window); // active again after the modal dialog
        // F2 starts the search with the text in edt_Search. Of the 4 rows only the two whose names
        // begin with "复制" remain.
        QTest::keyClick(&window, Qt::Key_F2);
        QCOMPARE(window.grid()->rowCount(), 2);
    }

    // ---- After a refusal the focus is on the field at fault ----------------
    // Enter after the last field reaches "确定(F5)", Enter there saves; the
    // refusal then puts the focus on the field to correct, its text selected.
    void refusalFocusesFieldAtFault_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("confirm");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<QString>("field");
        QTest::newRow("empty name") << u" "_s << u"a"_s << u"a"_s << u"用户名称必须填写！"_s << u"edt_Name"_s;
        QTest::newRow("passwords differ") << u"张三"_s << u"abc"_s << u"abd"_s << u"两次密码输入不一致！"_s
                                          << u"edt_Confirm"_s;
        // Both passwords are empty here and the refusal is still about the name, so an empty
        // password is no reason to refuse a new operator.
        QTest::newRow("name taken") << u"admin"_s << u""_s << u""_s << u"用户名称不能重复！"_s << u"edt_Name"_s;
    }
    void refusalFocusesFieldAtFault()
    {
        QFETCH(QString, name);
        QFETCH(QString, password);
        QFETCH(QString, confirm);
        QFETCH(QString, refusal);
        QFETCH(QString, field);
        TestHome home;
        TF_Admin window(home.ctx());
        open(window);
        expectModal<TF_Admin_Add>([&] { click(&window, u"btn_Add"_s); }, [&](TF_Admin_Add *d) {
            // QApplication::focusWidget() is only set while one of the application's windows is
            // active. Without the wait, the checks on the Return key below could see no focus at
            // all.
            QApplication::setActiveWindow(d);
            QVERIFY(QTest::qWaitForWindowActive(d));
            child<QLineEdit>(d, u"edt_Name"_s)->setText(name);
            child<QLineEdit>(d, u"edt_Password"_s)->setText(password);
            auto *last = child<QLineEdit>(d, u"edt_Confirm"_s);
            last->setText(confirm);
            last->setFocus();
            QTest::keyClick(last, Qt::Key_Return);
            QCOMPARE(QApplication::focusWidget(), child<QPushButton>(d, u"btn_Ok"_s));
            // The first Return only moved the focus to the button; this one is sent to the button
            // and triggers the save. A dialog that saved on the first Return would fail the focus
            // check before it.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QCOMPARE(m_prompter->shown, QStringList{refusal});
            QVERIFY(d->isVisible());
            auto *at = child<QLineEdit>(d, field);
            // Asks the dialog for its own focus child, which is kept even when another window was
            // active in between.
            QCOMPARE(d->focusWidget(), at);
            // The selected text must be the whole text, so that typing replaces the wrong entry.
            // For the row with the blank name that is the single blank.
            QCOMPARE(at->selectedText(), at->text());
        });
        QCOMPARE(home.db().queryValue(u"select count(*) from jxc_admin"_s), u"1"_s);
    }

    // The role dialog, taller than the role window, opens below the main
    // window's banner, never over it.
    void roleDialogStaysOffTheBanner()
    {
        TestHome home;
        TF_MainForm form(home.ctx());
        // Replaces the opening of links with a function that does nothing and reports success, so
        // that the form can't start a browser during the test.
        form.setUrlOpener([](const QUrl &) { return true; });
        // Low on the screen, so that a dialog kept on the screen rises towards the banner.
        form.resize(900, 560);
        // The top edge is placed 560 pixels above the bottom of the usable screen, the height the
        // form was just given. With a usable bottom of 1079 the form starts at 519, which leaves
        // little room below the banner.
        form.move(0, form.screen()->availableGeometry().bottom() - 560);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        auto *banner = form.findChild<QWidget *>(u"mainBanner"_s);
        QVERIFY(banner);
        // The point at y = height lies just below the banner's last pixel row. It is mapped to
        // screen coordinates because the dialog's frame is measured in those.
        const int bannerBottom = banner->mapToGlobal(QPoint(0, banner->height())).y();
        TF_Role window(home.ctx(), &form);
        open(window);
        expectModal<TF_Role_Add>([&] { click(&window, u"btn_Add"_s); }, [&](TF_Role_Add *d) {
            // frameGeometry() includes the title bar, which geometry() would leave out, so the
            // title bar may not cover the banner either.
            QVERIFY2(d->frameGeometry().top() > bannerBottom,
                     qPrintable(u"dialog top %1, banner bottom %2"_s.arg(d->frameGeometry().top()).arg(bannerBottom)));
            // Staying below the banner must not be bought by pushing the dialog off the screen:
            // the whole frame has to fit into the usable area.
            const QRect screen = d->screen()->availableGeometry();
            QVERIFY(screen.contains(d->frameGeometry()));
        });
    }

    // ---- TF_PwdModi ---------------------------------------------------------
    void passwordChange_data()
    {
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("fresh");
        QTest::addColumn<QString>("confirm");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("changed");
        QTest::addColumn<QString>("stored"); // the password the new hash answers to
        // The current password is set to empty by the test, so any text entered here is wrong, and
        // an empty field in the other rows is right.
        QTest::newRow("wrong current") << u"nope"_s << u"n1"_s << u"n1"_s << u"当前密码错误，不能修改密码！"_s << false << QString();
        QTest::newRow("entries differ") << u""_s << u"n1"_s << u"n2"_s << u"新密码和验证密码不一致，不能修改密码！"_s
                                        << false << QString();
        QTest::newRow("changed") << u""_s << u"n1"_s << u"n1"_s << u"密码修改成功！"_s << true << u"n1"_s;
        // The new-password edits drop typed punctuation such as the full stop …
        QTest::newRow("typed full stop dropped") << u""_s << u"a.b"_s << u"a.b"_s << u"密码修改成功！"_s << true
                                                 << u"ab"_s;
        // … while an empty new password is allowed.
        QTest::newRow("empty") << u""_s << u""_s << u""_s << u"密码修改成功！"_s << true << u""_s;
    }
    void passwordChange()
    {
        QFETCH(QString, current);
        QFETCH(QString, fresh);
        QFETCH(QString, confirm);
        QFETCH(QString, message);
        QFETCH(bool, changed);
        TestHome home;
        // Gives each row the same known start, an empty stored value, which an empty current
        // password answers to.
        home.db().runSql(u"update jxc_admin set a_pwd = '' where a_name = 'admin'"_s);
        const QString before = home.db().queryValue(u"select a_pwd from jxc_admin where a_name = 'admin'"_s);
        TF_PwdModi window(home.ctx());
        open(window);
        QCOMPARE(child<QLabel>(&window, u"lbl_Operator"_s)->text(), u"admin"_s);
        child<QLineEdit>(&window, u"edt_Current"_s)->setText(current);
        // Typed, so that the new-password edits' input filter applies as for a user.
        QTest::keyClicks(child<QLineEdit>(&window, u"edt_New"_s), fresh);
        QTest::keyClicks(child<QLineEdit>(&window, u"edt_Confirm"_s), confirm);
        QTest::keyClick(&window, Qt::Key_F5);
        QCOMPARE(m_prompter->shown, QStringList{message});
        const QString after = home.db().queryValue(u"select a_pwd from jxc_admin where a_name = 'admin'"_s);
        // The window closes only after a successful change; after a refusal it stays open.
        QCOMPARE(window.isVisible(), !changed);
        if (!changed) {
            QCOMPARE(after, before);
            return;
        }
        QFETCH(QString, stored);
        // In the row with the empty new password this shows that even an empty password is stored
        // as a hash and not as an empty column.
        QVERIFY(Passwords::isHashed(after));
        QVERIFY(Passwords::matches(stored, after));
        // Adding one character must make the check fail; otherwise a comparison that accepted
        // everything would pass the line before.
        QVERIFY(!Passwords::matches(stored + u"x"_s, after));
    }

    // The counterpart to the typed case: typing "a.b" stores "ab", while text set in one go keeps
    // its full stop and is stored as "a.b". The lock window has to accept that full stop, or the
    // user could lock the screen and not get back in.
    void pastedFullStopUnlocks()
    {
        TestHome home;
        TF_PwdModi change(home.ctx());
        open(change);
        child<QLineEdit>(&change, u"edt_Current"_s)->setText(QString());
        child<QLineEdit>(&change, u"edt_New"_s)->setText(u"a.b"_s); // pasted text is not filtered
        child<QLineEdit>(&change, u"edt_Confirm"_s)->setText(u"a.b"_s);
        click(&change, u"btn_Ok"_s);
        QCOMPARE(m_prompter->shown, QStringList{u"密码修改成功！"_s});

        TF_Xtsd lock(home.ctx());
        open(lock);
        child<QLineEdit>(&lock, u"edt_Password"_s)->setText(u"a.b"_s);
        click(&lock, u"btn_Unlock"_s);
        QVERIFY(!lock.isVisible());
        // Still the single message of the password change: unlocking with the right password shows
        // none.
        QCOMPARE(m_prompter->shown.size(), 1);
    }

    // ---- TF_Xtcs -----------------------------------------------------------
    // "公司信息必须填写！" is about the first of the two names that is empty:
    // the focus goes there from wherever the cursor was, and nothing is saved.
    void settingsCompanyRefusalFocus_data()
    {
        QTest::addColumn<QStringList>("emptied");
        QTest::addColumn<QString>("focused");
        QTest::newRow("full name") << QStringList{u"edt_Name"_s} << u"edt_Name"_s;
        // The short name is emptied first and the full name second, yet the focus belongs on
        // edt_Name: the order of the fields decides, not the order in which they were emptied.
        QTest::newRow("both names") << QStringList{u"edt_Jc"_s, u"edt_Name"_s} << u"edt_Name"_s;
    }

    void settingsCompanyRefusalFocus()
    {
        QFETCH(QStringList, emptied);
        QFETCH(QString, focused);
        TestHome home;
        TF_Xtcs window(home.ctx());
        open(window);
        const XtcsValues before = readSystemSettings(home.db());
        for (const QString &name : emptied) {
            auto *edit = child<QLineEdit>(&window, name);
            edit->setFocus();
            // Ctrl+A and Delete empty the field as a user would, and the comparison below makes
            // sure that it really is empty before the save is tried.
            QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(edit, Qt::Key_Delete);
            QCOMPARE(edit->text(), QString());
        }
        // Moves the cursor away from both names, so that finding it there after the refusal proves
        // that the refusal put it there. The digits typed are also a change that must not reach
        // the database.
        auto *tele = child<QLineEdit>(&window, u"edt_Tele"_s);
        tele->setFocus();
        QTest::keyClicks(tele, u"0571"_s);
        press(&window, Qt::Key_F5);
        QCOMPARE(m_prompter->shown, QStringList{u"公司信息必须填写！"_s});
        QVERIFY(window.isVisible());
        QCOMPARE(window.focusWidget(), child<QLineEdit>(&window, focused));
        QCOMPARE(readSystemSettings(home.db()).companyName, before.companyName);
        QCOMPARE(readSystemSettings(home.db()).companyTele, before.companyTele);
    }

    void settingsSaveAndRefusal()
    {
        TestHome home;
        TF_Xtcs window(home.ctx());
        open(window);
        const XtcsValues before = readSystemSettings(home.db());
        QCOMPARE(child<QLineEdit>(&window, u"edt_Name"_s)->text(), before.companyName);

        // Blanks alone count as an empty short name.
        child<QLineEdit>(&window, u"edt_Jc"_s)->setText(u"   "_s);
        child<QLineEdit>(&window, u"edt_Tele"_s)->setText(u"0571-88886666"_s);
        // Saved from the other tab: the refusal brings the empty name to the front.
        auto *tabs = window.findChild<QTabWidget *>();
        tabs->setCurrentIndex(1);
        child<QSpinBox>(&window, u"edt_Xsws"_s)->setFocus();
        QTest::keyClick(&window, Qt::Key_F5);
        QCOMPARE(m_prompter->shown, QStringList{u"公司信息必须填写！"_s});
        QVERIFY(window.isVisible());
        QCOMPARE(tabs->currentIndex(), 0);
        QCOMPARE(window.focusWidget(), child<QLineEdit>(&window, u"edt_Jc"_s));
        QCOMPARE(readSystemSettings(home.db()).companyTele, before.companyTele);

        // The telephone number entered before the refusal is not entered again; it must have
        // stayed in its field to be stored by this second save.
        child<QLineEdit>(&window, u"edt_Name"_s)->setText(u"杭州明达贸易有限公司"_s);
        // The blanks around the name are cut off on saving: " 明达贸易 " is stored as "明达贸易".
        child<QLineEdit>(&window, u"edt_Jc"_s)->setText(u" 明达贸易 "_s);
        child<QSpinBox>(&window, u"edt_Xsws"_s)->setValue(3);
        child<QCheckBox>(&window, u"chk_Mryt"_s)->setChecked(false);
        // Set to the opposite of the stored value, so that the check below sees a change whatever
        // the database starts with.
        child<QCheckBox>(&window, u"chk_Kc"_s)->setChecked(!before.allowZeroStock);
        QTest::keyClick(&window, Qt::Key_F5);
        QVERIFY(!window.isVisible());
        const XtcsValues after = readSystemSettings(home.db());
        QCOMPARE(after.companyName, u"杭州明达贸易有限公司"_s);
        QCOMPARE(after.companyShortName, u"明达贸易"_s);
        QCOMPARE(after.companyTele, u"0571-88886666"_s);
        QCOMPARE(after.moneyDecimals, 3);
        QCOMPARE(after.showDailyTip, false);
        QCOMPARE(after.allowZeroStock, !before.allowZeroStock);
        // Saving must also refresh the settings held in the context, because open windows work
        // with those and not with the table.
        QCOMPARE(home.ctx().settings.companyShortName, u"明达贸易"_s);
        QCOMPARE(home.ctx().settings.moneyDecimals, 3);

        // Reopening shows the first tab and what was stored.
        open(window);
        QCOMPARE(child<QLineEdit>(&window, u"edt_Jc"_s)->text(), u"明达贸易"_s);
        QCOMPARE(child<QSpinBox>(&window, u"edt_Xsws"_s)->value(), 3);
    }

    // The two barcode options: shown as stored, saved with the others, and
    // the command line reads what the window wrote.
    void settingsBarcodeOptions()
    {
        TestHome home;
        // The settings window refuses to save while one of the company names is empty, so both are
        // filled before the barcode options are tried.
        home.db().runSql(u"update jxc_company set c_name = '明达', c_jc = '明达'"_s);
        TF_Xtcs window(home.ctx());
        open(window);
        auto *use = child<QCheckBox>(&window, u"chk_Barcode"_s);
        auto *unique = child<QCheckBox>(&window, u"chk_Barunique"_s);
        QVERIFY(!use->isChecked());
        QVERIFY(!unique->isChecked());
        // Only the first option is turned on; the second has to stay off, which shows that the two
        // are stored independently.
        use->setChecked(true);
        QTest::keyClick(&window, Qt::Key_F5);
        QVERIFY(!window.isVisible());
        QVERIFY(home.ctx().settings.paramOn(u"cs_barcode"_s));
        QVERIFY(!home.ctx().settings.paramOn(u"cs_barunique"_s));
        const CliResult list = home.cli({u"param"_s, u"list"_s});
        QCOMPARE(list.exitCode, 0);
        // The line break before and the tab after the name pin down a whole key at the start of a
        // line. The loop below only tests lines it finds and would pass if both were absent, so
        // their presence is checked here.
        QVERIFY2(list.out.contains(u"\ncs_barcode\t"_s) && list.out.contains(u"\ncs_barunique\t"_s), qPrintable(list.out));
        for (const QString &line : list.out.split(u'\n')) {
            if (line.startsWith(u"cs_barcode\t"_s))
                QVERIFY(line.endsWith(u"\t1"_s));
            if (line.startsWith(u"cs_barunique\t"_s))
                QVERIFY(line.endsWith(u"\t0"_s));
        }

        // Set from the command line, the window shows it.
        QCOMPARE(home.cli({u"param"_s, u"set"_s, u"cs_barunique"_s, u"1"_s}).exitCode, 0);
        // Exit code 2 marks a refused value or name: 2 is no value for this option, and cs_ts
        // can't be set this way even to 1. The numeric cs_xsws does take 4.
        QCOMPARE(home.cli({u"param"_s, u"set"_s, u"cs_barunique"_s, u"2"_s}).exitCode, 2);
        QCOMPARE(home.cli({u"param"_s, u"set"_s, u"cs_ts"_s, u"1"_s}).exitCode, 2);
        QCOMPARE(home.cli({u"param"_s, u"set"_s, u"cs_xsws"_s, u"4"_s}).exitCode, 0);
        // The same window object is shown again, so the pointers to its check boxes are still
        // valid, and opening it must read the settings afresh.
        open(window);
        QVERIFY(use->isChecked());
        QVERIFY(unique->isChecked());
        QCOMPARE(child<QSpinBox>(&window, u"edt_Xsws"_s)->value(), 4);
        window.reject();

        // Without the right of the settings window the command line is refused as the menu refuses it.
        home.db().runSql(u"update jxc_role set qtcz = '111101111111111' where r_sn = ?"_s, {home.ctx().session.roleCode});
        // The role's string now has a "0" at position 4, counted from 0, and "1" elsewhere. Exit
        // code 1 tells a missing right from the code 2 of a bad argument.
        const CliResult refused = home.cli({u"param"_s, u"set"_s, u"cs_barcode"_s, u"0"_s});
        QCOMPARE(refused.exitCode, 1);
        // The value is still the one the window stored at the start of the test; the refused
        // command has not set it to 0.
        QCOMPARE(readSystemSettings(home.db()).useBarcodes, std::optional<bool>(true));
    }

    // ---- TF_Xtsd -----------------------------------------------------------
    void screenLock()
    {
        TestHome home;
        home.db().runSql(u"update jxc_admin set a_pwd = ? where a_name = 'admin'"_s, {Passwords::hash(u"s.1"_s)});
        TF_Xtsd window(home.ctx());
        open(window);
        // Escape and close() would both end an ordinary dialog. The lock window must ignore them,
        // since either would be a way past the password.
        QTest::keyClick(&window, Qt::Key_Escape);
        QVERIFY(window.isVisible());
        window.close();
        QVERIFY(window.isVisible());

        auto *password = child<QLineEdit>(&window, u"edt_Password"_s);
        password->setText(u"wrong"_s);
        QTest::keyClick(&window, Qt::Key_F5);
        QCOMPARE(m_prompter->shown, QStringList{u"用户密码错误，请重新输入！"_s});
        // A wrong password is cleared from the field, so the next attempt starts from empty.
        QVERIFY(password->text().isEmpty());
        QVERIFY(window.isVisible());

        password->setText(u"s.1"_s);
        click(&window, u"btn_Unlock"_s);
        QVERIFY(!window.isVisible());
        QCOMPARE(window.result(), int(QDialog::Accepted));
    }

    // The real boxes sit centred on their window, the frameless lock window
    // too, and are wide enough for their caption beside the title bar's icon
    // and buttons (about four title-bar heights), even for a short text such
    // as an import's result.
    void boxesSitOnTheirWindow()
    {
        TestHome home;
        home.db().runSql(u"update jxc_admin set a_pwd = ? where a_name = 'admin'"_s, {Passwords::hash(u"s.1"_s)});
        // Puts real message boxes in place of the recording prompter, because their size and
        // position are what is tested. From here on the boxes have to be caught with onModal, not
        // read from m_prompter.
        Prompter::install(std::make_unique<MessageBoxPrompter>());
        TF_Xtsd lock(home.ctx());
        lock.move(30, 40);
        open(lock);
        QTest::keyClicks(child<QLineEdit>(&lock, u"edt_Password"_s), u"wrong"_s);
        QRect box;
        // The geometry is copied while the box is open; the box itself must not be used after the
        // callback.
        QVERIFY(onModal<QMessageBox>([&] { press(&lock, Qt::Key_F5); },
                                     [&](QMessageBox *b) { box = b->frameGeometry(); }));
        // Adds the horizontal and vertical distance of the two centres and allows 4 pixels in all
        // for rounding and frames: an offset of (1,-2) counts as 3 and passes.
        const QPoint off = box.center() - lock.frameGeometry().center();
        QVERIFY2(off.manhattanLength() <= 4, qPrintable(u"%1,%2"_s.arg(off.x()).arg(off.y())));

        QWidget window;
        window.resize(700, 500);
        open(window);
        ImportSummary summary;
        summary.rows = summary.imported = 3;
        int width = 0, room = 0;
        QVERIFY(onModal<QMessageBox>([&] { Prompter::instance().info(&window, summaryMessage(summary, true)); },
                                     [&](QMessageBox *b) {
                                         width = b->width();
                                         const QFontMetrics m = b->fontMetrics();
                                         // Takes a title bar as two text lines high, so four of
                                         // them are 4 * 2 * height. With a text height of 15 and a
                                         // caption 60 pixels wide, the box needs 60 + 120 = 180
                                         // pixels.
                                         room = m.horizontalAdvance(b->windowTitle()) + 4 * 2 * m.height();
                                     }));
        QVERIFY2(width >= room, qPrintable(u"%1 < %2"_s.arg(width).arg(room)));
    }

    // ---- daily tips ----------------------------------------------------------
    void tipSelection_data()
    {
        // Each tip: "state|day"; the opening rule looks at the two with the
        // lowest state, then the lowest id.
        QTest::addColumn<QStringList>("tips");
        QTest::addColumn<int>("expected"); // 1-based position of the tip shown
        // The date passed by the test is 2024-05-06. Tip 1 has no day yet, so it is shown as it
        // is.
        QTest::newRow("first without a day") << QStringList{u"0|"_s, u"0|2024-05-01"_s, u"0|2024-05-01"_s} << 1;
        // Tip 1 already carries the day of the test, so opening again on the same day shows the
        // same tip.
        QTest::newRow("first shown today") << QStringList{u"0|2024-05-06"_s, u"0|2024-05-01"_s} << 1;
        // Tip 1 is from another day, so the second of the two candidates is taken. Tip 3 has no
        // day but is not among the first two and doesn't count.
        QTest::newRow("first from another day") << QStringList{u"0|2024-05-01"_s, u"0|2024-05-01"_s, u"0|"_s} << 2;
        // State 1 puts tip 1 behind the others, so the candidates are tips 2 and 3. Tip 2 is from
        // another day, which leaves tip 3.
        QTest::newRow("last shown sorts after the others")
            << QStringList{u"1|2024-05-05"_s, u"0|2024-05-01"_s, u"0|2024-05-01"_s} << 3;
        // The first candidate is from another day, but there is no second one to move on to, so
        // the only tip is shown again.
        QTest::newRow("only one tip") << QStringList{u"0|2024-05-01"_s} << 1;
    }
    void tipSelection()
    {
        QFETCH(QStringList, tips);
        QFETCH(int, expected);
        TestHome home;
        // Removes the tips the database comes with, which would otherwise take part in the choice
        // and shift the expected position.
        home.db().runSql(u"delete from jxc_mryt"_s);
        for (int i = 0; i < tips.size(); ++i) {
            const QStringList parts = tips[i].split(u'|');
            addTip(home, u"tip %1"_s.arg(i + 1), parts[0], parts[1]);
        }
        // The day is passed in and fixed, so the rows don't depend on the date on which the test
        // runs.
        const DailyTip tip = openingTip(home.db(), QDate(2024, 5, 6));
        QCOMPARE(tip.text, u"tip %1"_s.arg(expected));
    }

    void tipWindow()
    {
        TestHome home;
        home.db().runSql(u"delete from jxc_mryt"_s);
        for (int i = 1; i <= 3; ++i)
            addTip(home, u"tip %1"_s.arg(i), u"0"_s, QString());
        // Turns the option on in the context, so that the check box starts out checked and
        // unchecking it below is a real change.
        home.ctx().settings.params.insert(u"cs_mryt"_s, u"True"_s);
        TF_Mryt window(home.ctx());
        open(window);
        const QString today = QDate::currentDate().toString(u"yyyy-MM-dd"_s);
        // Reads the tip on display from the table: showing a tip marks its row with state 1 and
        // today's date.
        auto shown = [&] {
            return home.db().queryValue(u"select mr_ts from jxc_mryt where mr_state = '1' and mr_rq = ?"_s, {today});
        };
        QCOMPARE(shown(), u"tip 1"_s);
        // Exactly one row may carry state 1. Each step has to clear the mark of the tip before it,
        // or the choice at the next opening would go wrong; the count is repeated after the steps
        // below.
        QCOMPARE(home.db().queryValue(u"select count(*) from jxc_mryt where mr_state = '1'"_s), u"1"_s);
        click(&window, u"btn_Previous"_s); // wraps to the last
        QCOMPARE(shown(), u"tip 3"_s);
        click(&window, u"btn_Next"_s); // wraps to the first
        QCOMPARE(shown(), u"tip 1"_s);
        click(&window, u"btn_Next"_s);
        QCOMPARE(shown(), u"tip 2"_s);
        QCOMPARE(home.db().queryValue(u"select count(*) from jxc_mryt where mr_state = '1'"_s), u"1"_s);

        QVERIFY(child<QCheckBox>(&window, u"chk_Show"_s)->isChecked());
        child<QCheckBox>(&window, u"chk_Show"_s)->setChecked(false);
        // Here Escape does close the window, and closing stores the unchecked box both in the
        // database and in the context's settings.
        QTest::keyClick(&window, Qt::Key_Escape);
        QVERIFY(!window.isVisible());
        QCOMPARE(readSystemSettings(home.db()).showDailyTip, false);
        QVERIFY(!home.ctx().settings.paramOn(u"cs_mryt"_s));
    }
};

// Widgets need a QApplication, which this main function creates. The class with Q_OBJECT is
// defined in a .cpp file, so its moc output has to be included after it.
QTEST_MAIN(TestDialogs)
#include "tst_dialogs.moc"
