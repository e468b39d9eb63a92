/*
 * Drives the supplier, customer and dictionary windows through their buttons and keys, then
 * compares what the window shows, what the prompter recorded and what the tables hold. Each test
 * starts from its own TestHome. Dialogs go through expectModal, which takes one callable that
 * opens the dialog and one that works in it, and such calls are nested where one dialog opens
 * another. Answers are put into m_prompter before the click that asks, and its lists of shown and
 * asked texts keep growing until a test clears them.
 */
#include "../ui/WindowTesting.h"
#include "TestHome.h"

#include "core/Decimal.h"
#include "ui/common/DataGrid.h"
#include "ui/common/NumberEdit.h"
#include "masterdata/PartnerDictionary.h"
#include "ui/common/Prompter.h"
#include "ui/partners/DictionaryWindows.h"
#include "ui/partners/PartnerDialogs.h"
#include "ui/partners/PartnerDictionaryWindows.h"
#include "ui/partners/PartnerListWindow.h"
#include "ui/partners/PartnerPick.h"
#include "../ui/WindowTest.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <memory>
#include <tuple>

using namespace Qt::StringLiterals;

// Makes the enum known to Qt's metatype system, through which addColumn and QFETCH carry it in
// dictionaryHandsBack.
Q_DECLARE_METATYPE(DictionaryKind)

namespace {

// Fills the supplier dialog's fields and confirms with F5.
void fillPartner(PartnerDialog *d, const QString &name, const char *amount, bool isDefault)
{
    child<QLineEdit>(d, u"edt_Name"_s)->setText(name);
    child<QLineEdit>(d, u"edt_Lxr"_s)->setText(u"王经理"_s);
    auto *opening = child<NumberEdit>(d, u"edt_Qcje"_s);
    // The amount is passed as text so that a value such as 1234.5 reaches Decimal without a detour
    // through a binary fraction.
    opening->setDecimalValue(Decimal::of(amount));
    child<QCheckBox>(d, u"chk_Default"_s)->setChecked(isDefault);
    // F5 may be refused and leave the dialog open, so callers check for themselves whether it is
    // still visible.
    press(d, Qt::Key_F5);
}

// Makes the row with this code current before reading it, and leaves it current. Callers that go
// on to use the current row must select theirs again.
QString cell(PartnerListWindow &w, const QString &code, const QString &column)
{
    w.selectCode(code);
    return w.grid()->value(w.grid()->currentRow(), column).toString();
}

} // namespace

// Each deletion test checks the shown and the asked texts together: a refusal has to come instead
// of the question, not after it.
class TestPartnerWindows : public WindowTest
{
    Q_OBJECT

private slots:
    // ---- a supplier with an opening amount and the default switch -----------
    void supplierWithOpeningAmountAndDefault()
    {
        TestHome home;
        TF_Ghsgl window(home.ctx());
        open(window);

        QString first;
        expectModal<TF_Ghsgl_Add>([&] { click(&window, u"btn_Add"_s); }, [&](TF_Ghsgl_Add *d) {
            fillPartner(d, u"华东电子"_s, "1234.5", true);
            QVERIFY(!d->isVisible());
        });
        // The row just added is the current one after the dialog closes, which is how the test
        // learns the code that was assigned.
        first = window.currentCode();
        QVERIFY(m_prompter->shown.isEmpty());
        QCOMPARE(cell(window, first, u"供货商名称"_s), u"华东电子"_s);
        QCOMPARE(cell(window, first, u"默认供货商"_s), u"是"_s);
        // The balance column shows the amount as money; the ledger has its opening row.
        const int balance = window.grid()->columnOf(u"我方应付金额"_s);
        window.selectCode(first);
        // The row and column belong to the grid's source model, while the view works on the filter
        // model, so the index is mapped before the view's delegate is looked up by column.
        const QModelIndex at = window.grid()->filterModel()->mapFromSource(
            window.grid()->model()->index(window.grid()->currentRow(), balance));
        auto *delegate = qobject_cast<QStyledItemDelegate *>(window.grid()->view()->itemDelegateForColumn(at.column()));
        QVERIFY(delegate);
        // The model holds the plain number and the delegate turns 1234.5 into money with two
        // decimals. Reading the cell alone would miss the format.
        QCOMPARE(delegate->displayText(at.data(), QLocale()),
                 u"￥1,234.50"_s);
        // Three columns are joined into one string so that a single comparison covers the amount,
        // the type and the text of the opening row.
        QCOMPARE(home.db().queryValue(u"select k_qcje || '/' || k_djlx || '/' || k_djtxt from jxc_ysyfk "
                                      "where k_type = 'ghs' and k_ghskh = ?"_s,
                                      {first}),
                 u"1234.5/YF/期初金额"_s);

        // The second default supplier takes the mark from the first.
        expectModal<TF_Ghsgl_Add>([&] { click(&window, u"btn_Add"_s); }, [&](TF_Ghsgl_Add *d) {
            // The add window opens empty again.
            QCOMPARE(child<QLineEdit>(d, u"edt_Name"_s)->text(), QString());
            QVERIFY(!child<QCheckBox>(d, u"chk_Default"_s)->isChecked());
            // A default Decimal is zero: the 1234.5 entered for the first supplier must not come
            // back.
            QCOMPARE(child<NumberEdit>(d, u"edt_Qcje"_s)->decimalValue(), Decimal());
            fillPartner(d, u"北方机械"_s, "0", true);
        });
        const QString second = window.currentCode();
        QVERIFY(second != first);
        QCOMPARE(cell(window, second, u"默认供货商"_s), u"是"_s);
        QCOMPARE(cell(window, first, u"默认供货商"_s), QString());
        // Counting in the table catches a second mark that the grid might fail to show.
        QCOMPARE(home.db().queryValue(u"select count(*) from jxc_ghsxx where ghs_default = 1"_s), u"1"_s);

        // A duplicate name is refused with the system's text; the dialog stays.
        expectModal<TF_Ghsgl_Add>([&] { click(&window, u"btn_Add"_s); }, [&](TF_Ghsgl_Add *d) {
            fillPartner(d, u"华东电子"_s, "5", false);
            // The user can correct the name, as a refused entry keeps its dialog open.
            QVERIFY(d->isVisible());
        });
        QCOMPARE(m_prompter->shown, QStringList{u"供货商已经存在！"_s});

        // The amount is changed in the modification window while there is no business.
        window.selectCode(first);
        expectModal<TF_Ghsgl_Modi>([&] { click(&window, u"btn_Modi"_s); }, [&](TF_Ghsgl_Modi *d) {
            auto *opening = child<NumberEdit>(d, u"edt_Qcje"_s);
            QVERIFY(opening->isEnabled());
            QCOMPARE(opening->decimalValue(), Decimal::of("1234.5"));
            // The mark went to the second supplier, so the first one's own dialog must show it as
            // unticked too.
            QVERIFY(child<QCheckBox>(d, u"chk_Default"_s)->isChecked() == false);
            opening->setDecimalValue(Decimal::of("800"));
            press(d, Qt::Key_F5);
        });
        // The new amount has to reach two places: the opening row in jxc_ysyfk and the balance
        // ghs_lwje in the supplier's row. Both go from 1234.5 to 800.
        QCOMPARE(home.db().queryValue(u"select k_qcje from jxc_ysyfk where k_type = 'ghs' and k_ghskh = ?"_s, {first}),
                 u"800"_s);
        QCOMPARE(home.db().queryValue(u"select ghs_lwje from jxc_ghsxx where ghs_sn = ?"_s, {first}), u"800"_s);

        // After business the amount is fixed, and the supplier cannot be deleted.
        home.db().runSql(u"insert into jxc_ysyfk (gl_djh, k_rq, k_type, k_djlx, k_djtxt, k_ghskh, k_yfje, k_flag) "
                         "values ('FK261215000001', '2026-12-15', 'ghs', 'FK', '付款', ?, 100, 1)"_s,
                         {first});
        window.selectCode(first);
        expectModal<TF_Ghsgl_Modi>([&] { click(&window, u"btn_Modi"_s); }, [&](TF_Ghsgl_Modi *d) {
            QVERIFY(!child<NumberEdit>(d, u"edt_Qcje"_s)->isEnabled());
        });
        // Removes the message about the duplicate name, which would otherwise come first in the
        // comparison below.
        m_prompter->shown.clear();
        window.selectCode(first);
        click(&window, u"btn_Del"_s);
        QCOMPARE(m_prompter->shown, QStringList{u"该供货商已发生过业务，不能删除！"_s});
        // The refusal comes before any question, so no answer had to be supplied.
        QVERIFY(m_prompter->asked.isEmpty());
    }

    // ---- deleting a supplier asks first; No keeps everything ----------------
    void deleteSupplier_data()
    {
        QTest::addColumn<bool>("builtIn");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<bool>("deleted");
        // The Yes is there although no question should come: if the window did ask, the deletion
        // would be confirmed and the row would fail.
        QTest::newRow("built-in") << true << int(Prompter::Yes) << u"该供货商为系统内置供货商，不能删除！"_s << false;
        QTest::newRow("No") << false << int(Prompter::No) << QString() << false;
        QTest::newRow("Yes") << false << int(Prompter::Yes) << QString() << true;
    }
    void deleteSupplier()
    {
        QFETCH(bool, builtIn);
        QFETCH(int, answer);
        QFETCH(QString, refusal);
        QFETCH(bool, deleted);
        TestHome home;
        PartnerInput in;
        in.name = u"临时供货商"_s;
        in.opening = Decimal::of("10");
        // The supplier is created in the built-in row as well; only the code chosen below decides
        // which of the two is to be deleted.
        const QString made = PartnerBook::create(home.ctx(), PartnerKind::Supplier, in);
        const QString code = builtIn ? PartnerBook::builtInCode : made;
        TF_Ghsgl window(home.ctx());
        open(window);
        window.selectCode(code);
        // Makes sure that the wanted row really is current before the button is pressed, as the
        // deletion acts on the current row.
        QCOMPARE(window.currentCode(), code);
        m_prompter->answers = {Prompter::Answer(answer)};
        click(&window, u"btn_Del"_s);
        // An empty refusal in the data means that the question is expected instead, so exactly one
        // of the two lists has an entry.
        QCOMPARE(m_prompter->shown, refusal.isEmpty() ? QStringList() : QStringList{refusal});
        QCOMPARE(m_prompter->asked,
                 refusal.isEmpty() ? QStringList{u"您确定要删除当前供货商吗！"_s} : QStringList());
        const QString ledgerRows =
            home.db().queryValue(u"select count(*) from jxc_ysyfk where k_type = 'ghs' and k_ghskh = ?"_s, {code});
        const QString partnerRows =
            home.db().queryValue(u"select count(*) from jxc_ghsxx where ghs_sn = ?"_s, {code});
        QCOMPARE(partnerRows, deleted ? u"0"_s : u"1"_s);
        // The created supplier has an opening row because of its amount of 10, and that row must
        // go or stay with it. The built-in one was given no amount here, so its ledger is not
        // checked.
        if (!builtIn)
            QCOMPARE(ledgerRows, deleted ? u"0"_s : u"1"_s);
        window.selectCode(code);
        // Selecting a code that is gone cannot make it current, so this is true only while the
        // supplier is still in the list.
        QCOMPARE(window.currentCode() == code, !deleted);
    }

    // ---- key search, field search and the forbid toggle ----------------------
    void searchesAndForbid()
    {
        TestHome home;
        // The values overlap on purpose: 张 fits the first two contacts and 010 the last two
        // telephones, so only 北方机械 has both. The tuples are spelt out because the loop needs a
        // list of one type.
        for (const auto &[name, contact, tele] : {std::tuple{u"华东电子"_s, u"张三"_s, u"0571-1"_s},
                                                  std::tuple{u"北方机械"_s, u"张四"_s, u"010-2"_s},
                                                  std::tuple{u"华北贸易"_s, u"李五"_s, u"010-3"_s}}) {
            PartnerInput in;
            in.name = name;
            in.contact = contact;
            in.tele = tele;
            PartnerBook::create(home.ctx(), PartnerKind::Customer, in);
        }
        TF_Khgl window(home.ctx());
        open(window);
        DataGrid *grid = window.grid();
        QCOMPARE(grid->rowCount(), 4); // with the built-in customer
        QCOMPARE(grid->footerText(u"客户名称"_s), u"合计：4"_s);

        // The key finds a row by its pinyin initials, another by telephone.
        auto *key = child<QLineEdit>(&window, u"tkey"_s);
        // HDDZ stands for hua dong dian zi, the initials of 华东电子.
        key->setText(u"HDDZ"_s);
        press(&window, Qt::Key_F2);
        QCOMPARE(grid->rowCount(), 1);
        QCOMPARE(grid->value(grid->currentRow(), u"客户名称"_s).toString(), u"华东电子"_s);
        // Finds 010-2 and 010-3 but not 0571-1. The second search replaces the first; searching
        // within its single row would give none.
        key->setText(u"010"_s);
        window.keySearch();
        QCOMPARE(grid->rowCount(), 2);

        // Field search: every filled field must match.
        window.applyFieldSearch({QString(), u"张"_s, u"010"_s, QString()});
        QCOMPARE(grid->rowCount(), 1);
        QCOMPARE(grid->value(grid->currentRow(), u"客户名称"_s).toString(), u"北方机械"_s);
        // All empty: every row again.
        window.applyFieldSearch({});
        QCOMPARE(grid->rowCount(), 4);
        // Asking for every row also empties the key, so the box does not show a search that is no
        // longer in force.
        QCOMPARE(key->text(), QString());

        // The print takes the shown rows.
        key->setText(u"华"_s);
        window.keySearch();
        const PrintJob job = window.printJob();
        QCOMPARE(job.data.rowCount(), 2);

        // The forbid tick follows the current row and is stored at once.
        window.showAll();
        const QString code = window.currentCode();
        // Sending the signal by hand runs the code that sets the tick without putting the menu on
        // the screen.
        emit window.popupMenu()->aboutToShow();
        QVERIFY(!window.forbidAction()->isChecked());
        window.forbidAction()->trigger();
        QCOMPARE(home.db().queryValue(u"select kh_forbid from jxc_khxx where kh_sn = ?"_s, {code}), u"1"_s);
        // The row is found again by its code, so the check does not depend on where the current
        // row is after the change.
        window.selectCode(code);
        QCOMPARE(grid->value(grid->currentRow(), u"禁用"_s).toString(), u"是"_s);
        // The signal is sent once more because the tick is set from the current row when the menu
        // is about to show.
        emit window.popupMenu()->aboutToShow();
        QVERIFY(window.forbidAction()->isChecked());
        window.forbidAction()->trigger();
        QCOMPARE(home.db().queryValue(u"select kh_forbid from jxc_khxx where kh_sn = ?"_s, {code}), u"0"_s);
    }

    // ---- a dictionary entry handed back to an opener -------------------------
    void dictionaryHandsBack_data()
    {
        QTest::addColumn<DictionaryKind>("kind");
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QString>("button");    // pressed in the list window
        QTest::addColumn<QString>("expected");  // what the opener gets back
        // Units list newest first: "套" is the first row.
        QTest::newRow("unit, 确定") << DictionaryKind::Unit << u"spxxgl_add"_s << u"btn_Ok"_s << u"套"_s;
        QTest::newRow("shelf, 确定") << DictionaryKind::Shelf << u"cgjh_goods_add"_s << u"btn_Ok"_s << u"默认货架"_s;
        QTest::newRow("unit, 退出") << DictionaryKind::Unit << u"spxxgl_modi"_s << u"btn_Exit"_s << QString();
        QTest::newRow("department, 确定") << DictionaryKind::Department << u"scrk"_s << u"btn_Ok"_s << u"生产部"_s;
        // With no tag there is no opener waiting for a value, so 确定 gives back nothing.
        QTest::newRow("department from the main window") << DictionaryKind::Department << QString() << u"btn_Ok"_s
                                                         << QString();
        // The tag has to suit the kind: a goods window takes no department, so the result is empty
        // although a row was confirmed.
        QTest::newRow("department, goods tag") << DictionaryKind::Department << u"spxxgl_add"_s << u"btn_Ok"_s
                                               << QString();
    }
    void dictionaryHandsBack()
    {
        QFETCH(DictionaryKind, kind);
        QFETCH(QString, tag);
        QFETCH(QString, button);
        QFETCH(QString, expected);
        TestHome home;
        QWidget opener;
        // Differs from the empty string that several rows expect, so an empty result proves that
        // the call returned it.
        QString got = u"unset"_s;
        expectModal<DictionaryWindow>([&] { got = pickFromDictionary(home.ctx(), kind, tag, &opener); },
                                  [&](DictionaryWindow *w) {
                                      QVERIFY(w->isVisible());
                                      click(w, button);
                                      QVERIFY(!w->isVisible());
                                  });
        QCOMPARE(got, expected);
    }

    // A new colour reaches the opener at once; deleting the shown unit hands
    // back the row that is current afterwards.
    void colourAddAndUnitDeleteHandBack()
    {
        TestHome home;
        QWidget opener;
        // Two ways back are told apart here: handed collects the names passed to the callback
        // while the window is open, and got takes the value returned once it has closed.
        QStringList handed;
        QString got;
        expectModal<DictionaryWindow>(
            [&] {
                got = pickFromDictionary(home.ctx(), DictionaryKind::Colour, u"spxxgl_add"_s, &opener,
                                         [&](const QString &name) { handed << name; });
            },
            [&](DictionaryWindow *w) {
                expectModal<TF_Color_Add>([&] { click(w, u"btn_Add"_s); }, [&](TF_Color_Add *d) {
                    QCOMPARE(d->windowTitle(), u"颜色"_s);
                    // Two blanks count as an empty name: the refusal comes, the dialog stays open,
                    // and the same dialog then takes a proper name.
                    child<QLineEdit>(d, u"edt_Name"_s)->setText(u"  "_s);
                    press(d, Qt::Key_F5);
                    QVERIFY(d->isVisible());
                    child<QLineEdit>(d, u"edt_Name"_s)->setText(u"墨绿"_s);
                    press(d, Qt::Key_F5);
                    QVERIFY(!d->isVisible());
                });
                // Before "确定": already handed back, and the new row is current.
                QCOMPARE(handed, QStringList{u"墨绿"_s});
                QCOMPARE(w->currentName(), u"墨绿"_s);
                // Left by 退出 and not by 确定. The colour is still returned because it had already
                // been handed back when it was added.
                click(w, u"btn_Exit"_s);
            });
        QCOMPARE(m_prompter->shown, QStringList{u"颜色名称必须填写！"_s});
        QCOMPARE(got, u"墨绿"_s);

        // The name from the first half would otherwise stay in the list compared below.
        handed.clear();
        m_prompter->answers = {Prompter::Yes};
        expectModal<DictionaryWindow>(
            [&] {
                got = pickFromDictionary(home.ctx(), DictionaryKind::Unit, u"spxxgl_modi"_s, &opener,
                                         [&](const QString &name) { handed << name; });
            },
            [&](DictionaryWindow *w) {
                // 套 is the first unit, so it is current without a selection and is the row the
                // button deletes.
                QCOMPARE(w->currentName(), u"套"_s);
                click(w, u"btn_Del"_s);
                click(w, u"btn_Exit"_s);
            });
        QCOMPARE(m_prompter->asked, QStringList{u"您确定要删除该单位信息吗！"_s});
        // The next unit moves up to be current after the deletion, and the opener receives that
        // name in place of the one that no longer exists.
        QCOMPARE(handed, QStringList{u"台"_s});
        QCOMPARE(home.db().queryValue(u"select count(*) from jxc_dw where dw_name = '套'"_s), u"0"_s);
    }

    // ---- deleting a department ----------------------------------------------
    void deleteDepartment_data()
    {
        QTest::addColumn<QString>("usedIn");  // a document header naming the department, or ""
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("deleted");
        // Use in either kind of document blocks the deletion. Yes is supplied in both rows, so a
        // question asked by mistake would delete the department and fail the row.
        QTest::newRow("on a production receipt") << u"jxc_scrkd"_s << int(Prompter::Yes) << false;
        QTest::newRow("on a requisition") << u"jxc_bmlyd"_s << int(Prompter::Yes) << false;
        QTest::newRow("unused, No") << QString() << int(Prompter::No) << false;
        QTest::newRow("unused, Yes") << QString() << int(Prompter::Yes) << true;
    }
    void deleteDepartment()
    {
        QFETCH(QString, usedIn);
        QFETCH(int, answer);
        QFETCH(bool, deleted);
        TestHome home;
        const QString code = u"100002"_s; // 设备部
        // The table name is put into the text because a bound parameter can stand for a value but
        // not for a table.
        if (!usedIn.isEmpty())
            home.db().runSql(u"insert into %1 (gl_djh, de_sn) values ('SC261215010001', ?)"_s.arg(usedIn), {code});
        TF_Dept window(home.ctx());
        open(window);
        window.selectCode(code);
        // Confirms that the code belongs to the expected department before it is deleted.
        QCOMPARE(window.currentName(), u"设备部"_s);
        m_prompter->answers = {Prompter::Answer(answer)};
        click(&window, u"btn_Del"_s);
        if (usedIn.isEmpty()) {
            QVERIFY(m_prompter->shown.isEmpty());
            QCOMPARE(m_prompter->asked, QStringList{u"您确定要删除该部门信息吗！"_s});
            QCOMPARE(m_prompter->askedCaptions, QStringList{u"信息提醒"_s});
        } else {
            QCOMPARE(m_prompter->shown, QStringList{u"该部门已经在使用，不能删除！"_s});
            QVERIFY(m_prompter->asked.isEmpty());
        }
        QCOMPARE(home.db().queryValue(u"select count(*) from jxc_dept where de_sn = ?"_s, {code}),
                 deleted ? u"0"_s : u"1"_s);
        // A new home lists four departments, and three remain after a confirmed deletion.
        QCOMPARE(window.grid()->rowCount(), deleted ? 3 : 4);
    }

    // ---- deleting a supplier type, customer type or region ------------------
    // Unlike the other deletes, this question comes under the notice caption.
    void deleteTypeOrRegion_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("question");
        // The kinds are carried as int and turned back into the enum in the test, so this enum
        // needs no metatype declaration.
        QTest::newRow("supplier type") << int(PartnerDictionaryKind::SupplierType) << u"您确定要删除当前类型吗！"_s;
        QTest::newRow("customer type") << int(PartnerDictionaryKind::CustomerType) << u"您确定要删除当前类型吗！"_s;
        QTest::newRow("region") << int(PartnerDictionaryKind::Zone) << u"您确定要删除当前地区吗！"_s;
    }
    void deleteTypeOrRegion()
    {
        QFETCH(int, kind);
        QFETCH(QString, question);
        const auto k = PartnerDictionaryKind(kind);
        TestHome home;
        const QString code = PartnerDictionary::add(home.ctx(), k, u"临时分类"_s, false);
        // Counted after the entry was added, so it includes that entry: No must leave this number
        // and Yes must lower it by one.
        const qsizetype before = PartnerDictionary::entries(home.ctx(), k).size();
        // The window is created without a parent that would delete it, so the unique_ptr does so
        // at the end of the test.
        std::unique_ptr<PartnerDictionaryWindow> window(newPartnerDictionaryWindow(home.ctx(), k, nullptr));
        open(*window);
        window->selectCode(code);
        // One answer for each of the two clicks. The first is No, so the entry and the selection
        // have to survive for the second click.
        m_prompter->answers = {Prompter::No, Prompter::Yes};
        click(window.get(), u"btn_Del"_s);
        QCOMPARE(PartnerDictionary::entries(home.ctx(), k).size(), before);
        click(window.get(), u"btn_Del"_s);
        QCOMPARE(PartnerDictionary::entries(home.ctx(), k).size(), before - 1);
        // The list holds the question twice, once for each click, so the second deletion was not
        // carried out without asking.
        QCOMPARE(m_prompter->asked, QStringList(2, question));
        QCOMPARE(m_prompter->askedCaptions, QStringList(2, u"系统提示"_s));
        QVERIFY(m_prompter->shown.isEmpty());
    }

    // Renaming a department through "修改" and its dialog.
    void renameDepartment()
    {
        TestHome home;
        TF_Dept window(home.ctx());
        open(window);
        window.selectCode(u"100003"_s);
        expectModal<TF_Dept_Sele>([&] { click(&window, u"btn_Modi"_s); }, [&](TF_Dept_Sele *d) {
            auto *name = child<QLineEdit>(d, u"edt_Name"_s);
            QCOMPARE(name->text(), u"工程部"_s);
            name->setText(u"工程二部"_s);
            click(d, u"btn_Save"_s);
        });
        // The renamed department is still the current row, and the list shows the new name without
        // being opened again.
        QCOMPARE(window.currentName(), u"工程二部"_s);
        QCOMPARE(home.db().queryValue(u"select de_name from jxc_dept where de_sn = '100003'"_s), u"工程二部"_s);
    }

    // ---- a region added in its window is handed back to the supplier dialog --
    void regionHandedBackToPartnerDialog()
    {
        TestHome home;
        QWidget opener;
        expectModal<TF_Ghsgl_Add>([&] { addPartnerDialog(home.ctx(), PartnerKind::Supplier, &opener); },
                              [&](TF_Ghsgl_Add *d) {
            auto *zone = child<QComboBox>(d, u"cmb_Zone"_s);
            // A new supplier starts without a region, so the name found further down can only have
            // come from the region window.
            QCOMPARE(zone->currentText(), QString());
            expectModal<TF_Zone>([&] { d->openZoneWindow(); }, [&](TF_Zone *z) {
                QCOMPARE(z->windowTitle(), u"基本资料设置"_s);
                click(z, u"btn_Add"_s);
                // The name is entered in a panel inside the window and not in a dialog of its own,
                // so no further expectModal is needed. While the panel is open, 添加 is locked
                // against a second start.
                QVERIFY(z->panelShown());
                QVERIFY(!child<QPushButton>(z, u"btn_Add"_s)->isEnabled());
                child<QLineEdit>(z, u"edt_Name"_s)->setText(u"西南地区"_s);
                click(z, u"btn_PanelOk"_s);
                QVERIFY(!z->panelShown());
                click(z, u"btn_Exit"_s);
            });
            // The supplier dialog took over the region when its window was closed with 退出.
            QCOMPARE(zone->currentText(), u"西南地区"_s);
            // The empty entry stays on top after the list is refilled, so the region can still be
            // left out.
            QCOMPARE(zone->itemText(0), QString());
            // Esc closes without handing the current row back.
            expectModal<TF_Zone>([&] { d->openZoneWindow(); }, [&](TF_Zone *z) {
                // The current row is moved first. If Esc handed it back, the supplier dialog could
                // end up with a different region.
                z->grid()->setCurrentRow(0);
                press(z, Qt::Key_Escape);
                QVERIFY(!z->isVisible());
            });
            QCOMPARE(zone->currentText(), u"西南地区"_s);
            child<QLineEdit>(d, u"edt_Name"_s)->setText(u"西南五金"_s);
            press(d, Qt::Key_F5);
            QVERIFY(!d->isVisible());
        });
        // Looked up by the supplier's name, as the test never learns the code given by the dialog.
        // The supplier's row keeps the name of the region.
        QCOMPARE(home.db().queryValue(u"select z_name from jxc_ghsxx where ghs_name = '西南五金'"_s), u"西南地区"_s);
        // Now in use, the region cannot be deleted.
        TF_Zone zones(home.ctx());
        open(zones);
        // The region's code was assigned inside the window, so it is read from the table by name.
        const QString code = home.db().queryValue(u"select z_sn from jxc_zone where z_name = '西南地区'"_s);
        zones.selectCode(code);
        click(&zones, u"btn_Del"_s);
        QCOMPARE(m_prompter->shown, QStringList{u"该地区供货商在使用，不能删除！"_s});
        // The supplier saved above uses the region, so the window refuses at once and no question
        // is asked.
        QVERIFY(m_prompter->asked.isEmpty());
    }
};

QTEST_MAIN(TestPartnerWindows)
#include "tst_partnerwindows.moc"
