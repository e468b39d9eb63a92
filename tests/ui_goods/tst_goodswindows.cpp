/*
 * Drives the goods windows as a clerk would and checks the result in up to three places: what the
 * window shows, what the prompter recorded and what the tables hold. addClass and addGoods put
 * master data in through the logic, fillGoods and key clicks work the widgets, and value reads the
 * outcome back with SQL. Modal dialogs take two functions, one that opens the dialog and one that
 * works in it while the opening call is still running. Print jobs are rendered to PDF and read
 * back with pdftotext, pdftoppm and zbarimg, so the print tests need these programs on the path.
 */
#include "../ui/WindowTesting.h"
#include "TestHome.h"
#include "../ui/WindowTest.h"

#include "core/Errors.h"
#include "masterdata/GoodsClassTree.h"
#include "masterdata/GoodsEditor.h"
#include "masterdata/GoodsKit.h"
#include "reports/ReportRenderer.h"
#include "ui/common/DataGrid.h"
#include "ui/common/NumberEdit.h"
#include "ui/goods/GoodsClassView.h"
#include "ui/goods/GoodsEditDialog.h"
#include "ui/goods/GoodsPick.h"
#include "ui/goods/TF_Spxxgl.h"
#include "ui/goods/TF_Spxxgl_Pic.h"
#include "ui/goods/TF_Spxxgl_Sele.h"
#include "ui/goods/TF_Spxxgl_Tmbq.h"
#include "ui/partners/DictionaryWindows.h"
#include "masterdata/Dictionary.h"
#include "masterdata/GoodsPhoto.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QImageReader>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QSpinBox>
#include <QProcess>
#include <QRegularExpression>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

// The text of a PDF with all white space removed, so that the cells of a row run together and can
// be searched as one string, whatever the column spacing. A failure gives a marker text instead of
// an empty one; the caller's search then misses, and a message that prints the text shows why.
QString pdfText(const QString &path)
{
    QProcess p;
    p.start(u"pdftotext"_s, {u"-layout"_s, path, u"-"_s});
    // waitForFinished is false both when the program could not be started and when it runs longer
    // than 30 seconds.
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return u"<pdftotext failed>"_s;
    return QString::fromUtf8(p.readAllStandardOutput()).remove(QRegularExpression(u"\\s+"_s));
}

// A class under the root, made through the logic.
int addClass(Context &ctx, const QString &name)
{
    // create takes no name, so the class is named in a second step, as in the tree of the window.
    const int cid = GoodsClassTree::create(ctx, GoodsClassTree::rootCid);
    GoodsClassTree::rename(ctx, cid, name);
    return cid;
}

// Only class, code, name and unit are given; the other fields keep the defaults of GoodsInput.
// Tests that need a barcode or stock for such a goods set them with SQL afterwards. The fixed unit
// turns up again in the text expected of the printed list.
QString addGoods(Context &ctx, int cid, const QString &code, const QString &name)
{
    GoodsInput in;
    in.classCid = cid;
    in.code = code;
    in.name = name;
    in.unit = u"台"_s;
    return GoodsEditor::create(ctx, in);
}

// The entry window's fields as a clerk fills them.
void fillGoods(GoodsEditDialog *d, int cid, const QString &code, const QString &name, const QString &opening)
{
    // The class is not typed but chosen in the panel, and confirmClass must close it again. A
    // check that fails in this helper marks the test as failed but returns only from the helper;
    // the calling test runs on.
    d->showClassPanel();
    QVERIFY(d->classPanel()->isVisible());
    QVERIFY(d->classView()->selectCid(cid));
    d->confirmClass();
    QVERIFY(!d->classPanel()->isVisible());
    child<QLineEdit>(d, u"g_sn"_s)->setText(code);
    child<QLineEdit>(d, u"g_name"_s)->setText(name);
    auto *unit = child<QComboBox>(d, u"ComDw"_s);
    // findText gives -1 for a unit that is not in the list, and the box would then be left without
    // a selection.
    unit->setCurrentIndex(unit->findText(u"台"_s));
    // The result of parse is dereferenced at once, so the opening stock has to be a readable
    // number such as "100".
    child<NumberEdit>(d, u"g_kc"_s)->setDecimalValue(*Decimal::parse(opening));
}

QString value(TestHome &home, const QString &sql, const SqlParams &params = {})
{
    return home.db().queryValue(sql, params);
}

} // namespace

// Each test makes its own TestHome, so no data passes from one to another. It is declared before
// the windows, which C++ therefore destroys first, while the context they refer to still exists.
class TestGoodsWindows : public WindowTest
{
    Q_OBJECT

private slots:
    // The clerk's first goods: a new class named in place in the tree, a goods
    // with opening stock entered under it, then found by its pinyin initials.
    void classAndGoodsWithOpeningStockFoundByInitials()
    {
        TestHome home;
        Context &ctx = home.ctx();
        TF_Spxxgl w(ctx);
        open(w);
        QVERIFY(w.classView()->isRootSelected());
        w.classView()->createClass();
        // An item view makes its in-place editor a child of the viewport, so it is looked for
        // there and not in the view itself.
        auto *editor = w.classView()->viewport()->findChild<QLineEdit *>();
        QVERIFY2(editor && editor->isVisible(), "the new class is not being named in place");
        QCOMPARE(editor->text(), u"新类别"_s);
        editor->setText(u"五金配件"_s);
        QTest::keyClick(editor, Qt::Key_Return);
        // Qt's item delegates commit on Enter through a queued call, so the new name is waited for
        // instead of being compared at once.
        QTRY_COMPARE(w.classView()->currentName(), u"五金配件"_s);
        const int cid = w.classView()->currentCid();
        const GoodsClass made = GoodsClassTree::byCid(ctx, cid);
        QCOMPARE(made.name, u"五金配件"_s);
        QCOMPARE(made.code, u"1000"_s);
        // The initials are the first letters of the pinyin: wu jin pei jian gives WJPJ.
        QCOMPARE(made.initials, u"WJPJ"_s);

        // A second goods in the same class that the search must leave out: its initials are LJLS,
        // while those of S1 are BXGLS and begin with the typed "bxg".
        addGoods(ctx, cid, u"B1"_s, u"六角螺栓"_s);
        QVERIFY(onModal<TF_Spxxgl_Add>([&] { w.addGoods(); }, [&](TF_Spxxgl_Add *d) {
            fillGoods(d, cid, u"S1"_s, u"不锈钢螺丝"_s, u"100"_s);
            QVERIFY(d->save());
            QVERIFY(m_prompter->shown.isEmpty());
            // The window stays for the next goods, its fields cleared.
            QVERIFY(d->isVisible());
            QVERIFY(child<QLineEdit>(d, u"g_name"_s)->text().isEmpty());
        }));
        // Opening stock is kept twice, as the current stock of the goods and as a row with the
        // flag 'qc' in jxc_goodslist; both must say 100.
        QCOMPARE(value(home, u"select g_kc from jxc_goods where g_sn = 'S1'"_s).toDouble(), 100.0);
        QCOMPARE(value(home, u"select gl_sl from jxc_goodslist where g_sn = 'S1' and gl_flag = 'qc'"_s).toDouble(),
                 100.0);

        QTest::keyClicks(w.keyEdit(), u"bxg"_s);
        QCOMPARE(w.shownCodes(), QStringList{u"S1"_s});
        QCOMPARE(w.grid()->footerText(u"当前库存"_s).remove(u","_s).toDouble(), 100.0);
    }

    void duplicateCodeIsRefusedWithNothingWritten()
    {
        TestHome home;
        Context &ctx = home.ctx();
        const int cid = addClass(ctx, u"五金"_s);
        addGoods(ctx, cid, u"A1"_s, u"扳手"_s);
        // Compared with a count taken beforehand and not with a fixed number, since the table can
        // hold goods that the test did not add.
        const QString before = value(home, u"select count(*) from jxc_goods"_s);
        TF_Spxxgl_Add d(ctx);
        open(d);
        // The code differs from the stored "A1" only in case, and that must not make it a new one.
        fillGoods(&d, cid, u"a1"_s, u"钳子"_s, u"5"_s);
        QVERIFY(!d.save());
        QCOMPARE(m_prompter->shown, QStringList{u"商品编号已经存在，请重新输入！"_s});
        QCOMPARE(value(home, u"select count(*) from jxc_goods"_s), before);
        // The input stays for correcting.
        QCOMPARE(child<QLineEdit>(&d, u"g_name"_s)->text(), u"钳子"_s);
    }

    // "条形码" is typed like any field; a wrong EAN check digit is refused
    // naming the right one, with the focus on the field; the modification
    // window shows and changes it.
    void barcodeTypedAndChecked()
    {
        TestHome home;
        Context &ctx = home.ctx();
        const int cid = addClass(ctx, u"五金"_s);
        TF_Spxxgl_Add d(ctx);
        open(d);
        fillGoods(&d, cid, u"B1"_s, u"钳子"_s, u"0"_s);
        auto *barcode = child<QLineEdit>(&d, u"g_sptm"_s);
        barcode->setFocus();
        // The check digit belongs to 690123456789: the digits in odd places add up to 26, those in
        // even places to 34, and 26 + 3 * 34 = 128 needs 2 to reach 130. The typed 1 is therefore
        // wrong.
        QTest::keyClicks(barcode, u"6901234567891"_s);
        QVERIFY(!d.save());
        QCOMPARE(m_prompter->shown, QStringList{u"条形码“6901234567891”的校验位错误，应为2！"_s});
        QCOMPARE(QApplication::focusWidget(), barcode);
        QCOMPARE(value(home, u"select count(*) from jxc_goods where g_sn = 'B1'"_s), u"0"_s);
        // End drops any selection and puts the cursor last, so that Backspace removes the wrong
        // check digit and nothing else.
        QTest::keyClick(barcode, Qt::Key_End);
        QTest::keyClick(barcode, Qt::Key_Backspace);
        QTest::keyClick(barcode, Qt::Key_2);
        QVERIFY(d.save());
        QCOMPARE(value(home, u"select g_sptm from jxc_goods where g_sn = 'B1'"_s), u"6901234567892"_s);

        TF_Spxxgl_Modi m(ctx);
        // The goods is loaded before the window is opened; the fields must already show it then.
        QVERIFY(m.setGoods(u"B1"_s));
        open(m);
        auto *modBarcode = child<QLineEdit>(&m, u"g_sptm"_s);
        QCOMPARE(modBarcode->text(), u"6901234567892"_s);
        modBarcode->selectAll();
        // A barcode that is not an EAN number has no check digit to compare, so this one is stored
        // as typed.
        QTest::keyClicks(modBarcode, u"XY-1"_s);
        QVERIFY(m.save());
        QCOMPARE(value(home, u"select g_sptm from jxc_goods where g_sn = 'B1'"_s), u"XY-1"_s);
    }

    // Components are picked by typing in the kit panel, their quantities
    // checked in the component dialog, and given the kit's code on saving.
    void kitWithTwoComponents()
    {
        TestHome home;
        Context &ctx = home.ctx();
        const int cid = addClass(ctx, u"五金"_s);
        addGoods(ctx, cid, u"C1"_s, u"螺丝"_s);
        addGoods(ctx, cid, u"C2"_s, u"螺母"_s);
        TF_Spxxgl_Add d(ctx);
        open(d);
        fillGoods(&d, cid, u"K1"_s, u"紧固套件"_s, u"0"_s);
        auto *kitBox = child<QCheckBox>(&d, u"chkTssp"_s);
        kitBox->setChecked(true);
        auto *key = child<QLineEdit>(&d, u"tspbh"_s);
        // The field for component codes can be used only once the goods is marked as a kit.
        QVERIFY(key->isEnabled());

        // The second code is typed in lower case and must still find C2.
        const QList<std::pair<QString, QString>> parts = {{u"C1"_s, u"2"_s}, {u"c2"_s, u"3.5"_s}};
        for (const auto &[code, quantity] : parts) {
            key->setFocus();
            key->clear();
            QTest::keyClicks(key, code);
            QVERIFY(d.pickerPanel()->isVisible());
            // Exactly one row has to be left, because confirmPicker is called without choosing a
            // row first.
            QCOMPARE(d.pickerGrid()->rowCount(), 1);
            QVERIFY(onModal<TF_Spxxgl_Sele>([&] { d.confirmPicker(); }, [&](TF_Spxxgl_Sele *s) {
                QCOMPARE(s->windowTitle(), u"添加配料"_s);
                // Decimal() is zero. The refusal must leave the dialog usable, as the same one is
                // then given the right quantity.
                s->quantityEdit()->setDecimalValue(Decimal());
                QVERIFY(!s->confirm());
                // takeLast also removes the message, so the second round cannot pass on the
                // message of the first.
                QCOMPARE(m_prompter->shown.takeLast(), u"配料数量必须大于0，重新输入！"_s);
                s->quantityEdit()->setDecimalValue(*Decimal::parse(quantity));
                QVERIFY(s->confirm());
            }));
        }
        QCOMPARE(d.kitGrid()->rowCount(), 2);
        QVERIFY(d.save());
        const QList<KitComponent> kit = GoodsKit::components(ctx, u"K1"_s);
        QCOMPARE(kit.size(), 2);
        QCOMPARE(kit.at(0).code, u"C1"_s);
        QCOMPARE(kit.at(0).quantity, Decimal::of("2"));
        QCOMPARE(kit.at(1).code, u"C2"_s);
        QCOMPARE(kit.at(1).quantity, Decimal::of("3.5"));
        // Until the kit is saved its components are held under placeholderCode. None may stay
        // there, or they would turn up in the next kit.
        QVERIFY(GoodsKit::components(ctx, GoodsKit::placeholderCode).isEmpty());
        QCOMPARE(value(home, u"select g_tssp from jxc_goods where g_sn = 'K1'"_s).toInt(), 1);
    }

    void disablingShowsAllGoodsWithTheMark()
    {
        TestHome home;
        Context &ctx = home.ctx();
        const int cid = addClass(ctx, u"五金"_s);
        addGoods(ctx, cid, u"A1"_s, u"扳手"_s);
        addGoods(ctx, cid, u"A2"_s, u"钳子"_s);
        TF_Spxxgl w(ctx);
        open(w);
        QCOMPARE(w.shownCodes(), (QStringList{u"A1"_s, u"A2"_s}));
        QVERIFY(w.selectCode(u"A2"_s));
        // Disabling also ticks the box that shows disabled goods; without that the goods would
        // vanish from the list at the moment it was marked.
        w.toggleDisabled();
        QCOMPARE(value(home, u"select g_jy from jxc_goods where g_sn = 'A2'"_s).toInt(), 1);
        QVERIFY(w.showDisabledBox()->isChecked());
        QVERIFY(w.shownCodes().contains(u"A2"_s));
        // This goods was not among the rows shown at the start; it appears only together with the
        // disabled ones.
        QVERIFY(w.shownCodes().contains(u"00000000"_s));
        const int markColumn = w.grid()->columnOf(u"禁用"_s);
        QVERIFY(w.selectCode(u"A2"_s));
        const int row = w.grid()->currentRow();
        // The mark is a check box in the cell, so it is read from the check state and not from the
        // text.
        QCOMPARE(w.grid()->model()->index(row, markColumn).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));

        w.showDisabledBox()->setChecked(false);
        QCOMPARE(w.shownCodes(), QStringList{u"A1"_s});
        // The disabled goods must be in the list again before it can be selected and enabled.
        w.showDisabledBox()->setChecked(true);
        QVERIFY(w.selectCode(u"A2"_s));
        w.toggleDisabled();   // enabled again
        QCOMPARE(value(home, u"select g_jy from jxc_goods where g_sn = 'A2'"_s).toInt(), 0);
    }

    // A refused delete asks nothing; a goods with only its opening row goes
    // after the question, with that row.
    void deleteRefusesBeforeAsking()
    {
        TestHome home;
        Context &ctx = home.ctx();
        const int cid = addClass(ctx, u"五金"_s);
        addGoods(ctx, cid, u"A1"_s, u"扳手"_s);
        addGoods(ctx, cid, u"A2"_s, u"钳子"_s);
        // A row with the flag 'cj' makes A1 a goods that a document has used. A2 gets no such row
        // and stays deletable.
        home.db().runSql(u"insert into jxc_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, gl_sl) "
                         "values ('cj', 'CJ250101010001', '2025-01-01', 'A1', 5)"_s);
        TF_Spxxgl w(ctx);
        open(w);
        QVERIFY(w.selectCode(u"A1"_s));
        w.deleteCurrent();
        QCOMPARE(m_prompter->shown, QStringList{u"该商品已发生过业务，不能删除！"_s});
        QVERIFY(m_prompter->asked.isEmpty());

        QVERIFY(w.selectCode(u"A2"_s));
        // One answer for one question: No keeps the goods, and the next deletion finds the list
        // used up.
        m_prompter->answers = {Prompter::No};
        w.deleteCurrent();
        QCOMPARE(m_prompter->asked, QStringList{u"您确定要删除该商品信息吗！"_s});
        QVERIFY(w.shownCodes().contains(u"A2"_s));
        w.deleteCurrent();   // Yes
        QCOMPARE(w.shownCodes(), QStringList{u"A1"_s});
        QCOMPARE(value(home, u"select count(*) from jxc_goodslist where g_sn = 'A2'"_s).toInt(), 0);

        // A class holding goods is refused the same way, before its question.
        m_prompter->asked.clear();
        // The questions about A2 were cleared above so that the list can show that none was asked
        // here. The messages were not cleared, hence the look at the last one.
        QVERIFY(w.classView()->selectCid(cid));
        w.classView()->deleteClass();
        QCOMPARE(m_prompter->shown.last(), u"该类别下有商品信息，不能删除！"_s);
        QVERIFY(m_prompter->asked.isEmpty());
    }

    // The printed list is what the grid shows: here one class of two.
    void goodsReportOfTheShownRowsToPdf()
    {
        TestHome home;
        Context &ctx = home.ctx();
        const int tools = addClass(ctx, u"工具"_s);
        const int paint = addClass(ctx, u"油漆"_s);
        addGoods(ctx, tools, u"T1"_s, u"活动扳手"_s);
        addGoods(ctx, tools, u"T2"_s, u"尖嘴钳"_s);
        addGoods(ctx, paint, u"P1"_s, u"防锈漆"_s);
        TF_Spxxgl w(ctx);
        open(w);
        QCOMPARE(w.shownCodes().size(), 3);
        // Choosing a class narrows the grid, and the job made below must follow the grid and not
        // the whole table.
        QVERIFY(w.classView()->selectCid(tools));
        QCOMPARE(w.shownCodes(), (QStringList{u"T1"_s, u"T2"_s}));

        const PrintJob job = w.goodsListJob();
        QTemporaryDir dir;
        const QString pdf = dir.filePath(u"goods.pdf"_s);
        renderToPdf(job.report, job.data, job.variables, pdf);
        const QString text = pdfText(pdf);
        // The last two texts are code, name, class and unit of one row, run together because
        // pdfText drops the spaces.
        for (const QString &expected : {u"配件基本信息"_s, u"配件编号"_s, u"T1活动扳手工具台"_s, u"T2尖嘴钳工具台"_s})
            QVERIFY2(text.contains(expected), qPrintable(expected + u" missing in "_s + text));
        QVERIFY(!text.contains(u"防锈漆"_s));

        // Price tags of the current goods only, with the company's short name.
        QVERIFY(w.selectCode(u"T2"_s));
        const PrintJob tags = w.priceTagJob(false);
        QCOMPARE(tags.data.rowCount(), 1);
        QCOMPARE(tags.data.value(0, u"g_sn"_s).toString(), u"T2"_s);

        // "显示该类别商品(&W)" narrows the list to the current goods's class.
        QVERIFY(w.classView()->selectCid(GoodsClassTree::rootCid));
        QCOMPARE(w.shownCodes().size(), 3);
        QVERIFY(w.selectCode(u"P1"_s));
        w.showClassOfCurrent();
        QCOMPARE(w.shownCodes(), QStringList{u"P1"_s});
    }

    // Barcode labels from the goods list: offered while barcodes are in use;
    // the clerk types the count (or takes the stock) in the label dialog and
    // the labels carry the goods's barcode, readable by a scanner.
    void barcodeLabelsOfTheCurrentGoods_data()
    {
        QTest::addColumn<QString>("keys");    // typed into the dialog; "K" is Alt+K, "\n" Enter, "E" Esc
        QTest::addColumn<int>("labels");      // -1: nothing to print
        QTest::newRow("typed 3") << u"3\n"_s << 3;
        QTest::newRow("typed 12") << u"12\n"_s << 12;
        QTest::newRow("from stock") << u"K\n"_s << 5;
        QTest::newRow("stock, then typed again") << u"K7\n"_s << 7;
        QTest::newRow("cancelled") << u"3E"_s << -1;
    }
    // Each data row is a string of keys sent to the dialog one by one, followed by the number of
    // labels that must come out. The labels are then checked as job data, as PDF text and as a bar
    // code read from the picture of a page.
    void barcodeLabelsOfTheCurrentGoods()
    {
        QFETCH(QString, keys);
        QFETCH(int, labels);
        TestHome home;
        Context &ctx = home.ctx();
        const int cid = addClass(ctx, u"五金"_s);
        addGoods(ctx, cid, u"T1"_s, u"活动扳手"_s);
        addGoods(ctx, cid, u"T2"_s, u"尖嘴钳"_s);
        // The stock of 5 is the count that Alt+K must bring into the dialog.
        home.db().runSql(u"update jxc_goods set g_sptm = ?, g_kc = 5 where g_sn = 'T2'"_s, {u"6901234567892"_s});
        TF_Spxxgl w(ctx);
        open(w);
        QVERIFY(w.selectCode(u"T2"_s));

        // The menu offers the labels only while barcodes are in use.
        auto *menu = w.findChild<QMenu *>();
        QVERIFY(menu);
        // Looks the entry up by its text and tells whether it is visible. aboutToShow is emitted
        // by hand because the menu decides at that moment what it offers; this way it need not be
        // opened. A missing entry counts as not visible.
        auto labelAction = [&] {
            emit menu->aboutToShow();
            for (QAction *a : menu->actions())
                if (a->text() == u"打印被选择商品的条码标签(&B)"_s)
                    return a->isVisible();
            return false;
        };
        QVERIFY(!labelAction());
        // The setting is changed while the window is open, and the menu must follow it the next
        // time it is shown.
        ctx.settings.params.insert(u"cs_barcode"_s, u"True"_s);
        QVERIFY(labelAction());

        // Stays empty when the dialog is cancelled, which tells "nothing to print" from a job.
        std::optional<PrintJob> job;
        expectModal<TF_Spxxgl_Tmbq>([&] { job = w.barcodeLabelJob(false); }, [&](TF_Spxxgl_Tmbq *d) {
            // Qt reports a focus widget only while a window of the application is active, so the
            // test waits for both before sending keys.
            QVERIFY(QTest::qWaitForWindowActive(d));
            QTRY_COMPARE(QApplication::focusWidget(), d->countEdit());
            // The focus is asked for again before each key, since a key may have moved it. In
            // "K7\n" Alt+K brings in the stock of 5, and the 7 must replace it: 7 labels, not 57.
            for (QChar c : keys) {
                QWidget *at = QApplication::focusWidget();
                if (c == u'K')
                    QTest::keyClick(at, Qt::Key_K, Qt::AltModifier);
                else if (c == u'E')
                    QTest::keyClick(at, Qt::Key_Escape);
                else if (c == u'\n')
                    QTest::keyClick(at, Qt::Key_Return);
                else
                    QTest::keyClicks(at, QString(c));
            }
            // The key strings all end with Enter or Esc, so the dialog must be closed by now.
            QVERIFY(!d->isVisible());
        });
        if (labels < 0) {
            QVERIFY(!job);
            return;
        }
        QVERIFY(job.has_value());
        // The job holds one data row for each label, so a count of 12 gives 12 equal rows.
        QCOMPARE(job->data.rowCount(), labels);
        for (int r = 0; r < labels; ++r)
            QCOMPARE(job->data.value(r, u"g_sptm"_s).toString(), u"6901234567892"_s);

        QTemporaryDir dir;
        const QString pdf = dir.filePath(u"labels.pdf"_s);
        renderToPdf(job->report, job->data, job->variables, pdf);
        // The name is counted over all pages, whereas the picture below is of the first page only.
        QCOMPARE(pdfText(pdf).count(u"尖嘴钳"_s), labels);
        QProcess raster;
        // With -singlefile the picture is named page.png, without a page number; the reader below
        // relies on that name. 300 dpi keeps the narrow bars apart.
        raster.start(u"pdftoppm"_s, {u"-r"_s, u"300"_s, u"-png"_s, u"-f"_s, u"1"_s, u"-singlefile"_s, pdf,
                                     dir.filePath(u"page"_s)});
        QVERIFY(raster.waitForFinished(60000));
        QCOMPARE(raster.exitCode(), 0);
        QProcess zbar;
        zbar.start(u"zbarimg"_s, {u"-q"_s, dir.filePath(u"page.png"_s)});
        QVERIFY(zbar.waitForFinished(60000));
        // The whole output must be this one line, for 12 labels as for 3.
        QCOMPARE(QString::fromUtf8(zbar.readAllStandardOutput()).trimmed(), u"EAN-13:6901234567892"_s);
    }

    // A goods without a barcode is refused by name; "all goods" takes those that have one.
    void barcodeLabelsNeedABarcode()
    {
        TestHome home;
        Context &ctx = home.ctx();
        ctx.settings.params.insert(u"cs_barcode"_s, u"True"_s);
        const int cid = addClass(ctx, u"五金"_s);
        addGoods(ctx, cid, u"T1"_s, u"活动扳手"_s);
        addGoods(ctx, cid, u"T2"_s, u"尖嘴钳"_s);
        addGoods(ctx, cid, u"T3"_s, u"螺丝刀"_s);
        // T1 and T3 share a barcode while T2 has none, so T2 alone is the goods to be refused or
        // left out.
        home.db().runSql(u"update jxc_goods set g_sptm = 'AB-7' where g_sn in ('T1', 'T3')"_s);
        TF_Spxxgl w(ctx);
        open(w);
        QVERIFY(w.selectCode(u"T2"_s));
        auto typeTwo = [](TF_Spxxgl_Tmbq *d) {
            QTest::keyClicks(d->countEdit(), u"2"_s);
            QTest::keyClick(d->countEdit(), Qt::Key_Return);
        };
        // The refusal leaves barcodeLabelJob as an exception and passes through expectModal. If
        // none comes, the text stays empty and the comparison below fails.
        QString refusal;
        try {
            expectModal<TF_Spxxgl_Tmbq>([&] { w.barcodeLabelJob(false); }, typeTwo);
        } catch (const Refusal &e) {
            refusal = e.text();
        }
        QCOMPARE(refusal, u"商品“T2”没有条形码！"_s);
        std::optional<PrintJob> job;
        expectModal<TF_Spxxgl_Tmbq>([&] { job = w.barcodeLabelJob(true); }, typeTwo);
        QVERIFY(job.has_value());
        QStringList codes;
        for (int r = 0; r < job->data.rowCount(); ++r)
            codes << job->data.value(r, u"g_sn"_s).toString();
        // Two labels for each of two goods make four rows, kept together by goods. With all goods
        // asked for, T2 is passed over without a refusal.
        QCOMPARE(codes, (QStringList{u"T1"_s, u"T1"_s, u"T3"_s, u"T3"_s}));
    }

    // The document windows' quick entry hands the new code back, or nothing.
    void quickEntryHandsTheCodeBack()
    {
        TestHome home;
        Context &ctx = home.ctx();
        const int cid = addClass(ctx, u"五金"_s);
        QWidget opener;
        QString code;
        QVERIFY(onModal<TF_Cgjh_Goods_Add>([&] { code = addGoodsForDocument(ctx, &opener); },
                                           [&](TF_Cgjh_Goods_Add *d) {
                                               QCOMPARE(d->openerTag(), u"cgjh_goods_add"_s);
                                               fillGoods(d, cid, u"Q1"_s, u"垫片"_s, u"3"_s);
                                               QVERIFY(d->save());
                                               // Unlike the entry window of the goods list, which
                                               // stays open for the next goods, this one closes on
                                               // saving and so ends the call that waits for the
                                               // code.
                                               QVERIFY(!d->isVisible());
                                           }));
        QCOMPARE(code, u"Q1"_s);
        // Nothing is saved this time. The variable still holds "Q1" from the first call, so the
        // comparison proves that an empty code was really handed back.
        QVERIFY(onModal<TF_Cgjh_Goods_Add>([&] { code = addGoodsForDocument(ctx, &opener); },
                                           [&](TF_Cgjh_Goods_Add *) {}));
        QCOMPARE(code, QString());
    }

    // Once a document used the goods its stock belongs to the ledger.
    void modificationLocksTheOpeningStockAfterBusiness()
    {
        TestHome home;
        Context &ctx = home.ctx();
        const int cid = addClass(ctx, u"五金"_s);
        addGoods(ctx, cid, u"A1"_s, u"扳手"_s);
        // The same kind of row that keeps a goods from being deleted also locks its opening stock.
        home.db().runSql(u"insert into jxc_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, gl_sl) "
                         "values ('cj', 'CJ250101010001', '2025-01-01', 'A1', 5)"_s);
        TF_Spxxgl_Modi d(ctx);
        QVERIFY(d.setGoods(u"A1"_s));
        open(d);
        QVERIFY(!d.openingEditable());
        QVERIFY(child<QLineEdit>(&d, u"g_sn"_s)->isReadOnly());
        child<QLineEdit>(&d, u"g_name"_s)->setText(u"活动扳手"_s);
        QVERIFY(d.save());
        QCOMPARE(value(home, u"select g_name from jxc_goods where g_sn = 'A1'"_s), u"活动扳手"_s);
        // Saving a new name must renew the initials as well, or the search would go on finding the
        // goods by its old ones: huo dong ban shou gives HDBS.
        QCOMPARE(value(home, u"select g_jm from jxc_goods where g_sn = 'A1'"_s), u"HDBS"_s);
    }

    // Choosing "增加新单位..." opens the unit list for this window; the unit
    // chosen there comes back selected in a refilled list.
    void unitAddedOnTheFlyComesBackSelected()
    {
        TestHome home;
        Context &ctx = home.ctx();
        addClass(ctx, u"五金"_s);
        TF_Spxxgl_Add d(ctx);
        open(d);
        auto *unit = child<QComboBox>(&d, u"ComDw"_s);
        QCOMPARE(unit->itemText(0), u"增加新单位..."_s);
        // The list is opened by a direct call, the same request that the first item of the box
        // stands for.
        QVERIFY(onModal<DictionaryWindow>([&] { d.addDictionaryEntry(DictionaryKind::Unit); },
                                          [&](DictionaryWindow *w) {
                                              QCOMPARE(w->openerTag(), u"spxxgl_add"_s);
                                              // The entry is made through the logic behind the
                                              // back of the open window, so the window has to
                                              // reload before the new code can be selected and
                                              // confirmed.
                                              const QString code = addDictionaryEntry(ctx, DictionaryKind::Unit, u"箱"_s);
                                              w->reload();
                                              w->selectCode(code);
                                              w->confirm();
                                          }));
        QCOMPARE(unit->currentText(), u"箱"_s);
        // Newest first, after the item that opens the list.
        QCOMPARE(unit->itemText(1), u"箱"_s);
    }

    // A bitmap chosen for a goods is stored as its JPEG photo; clearing deletes it.
    void photoIsStoredAndCleared()
    {
        TestHome home;
        Context &ctx = home.ctx();
        const int cid = addClass(ctx, u"五金"_s);
        addGoods(ctx, cid, u"A1"_s, u"扳手"_s);
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        const QString bmp = home.path() + u"/a1.bmp"_s;
        QVERIFY(image.save(bmp, "BMP"));

        TF_Spxxgl_Pic pic(ctx);
        pic.setGoods(u"A1"_s);
        QVERIFY(!pic.hasImage());
        // Loading only takes the picture into the window; the photo file is checked after save.
        QVERIFY(pic.loadSource(bmp));
        pic.save();
        QVERIFY(GoodsPhoto::exists(ctx, u"A1"_s));
        // The format is that of the stored file, so a bitmap merely copied under the photo's name
        // would fail here.
        QCOMPARE(QImageReader(GoodsPhoto::path(ctx, u"A1"_s)).format(), QByteArray("jpeg"));
        // Setting the goods again makes the window read the stored photo, so hasImage no longer
        // speaks of the picture loaded from the bitmap.
        pic.setGoods(u"A1"_s);
        QVERIFY(pic.hasImage());
        pic.clearPhoto();
        QVERIFY(!GoodsPhoto::exists(ctx, u"A1"_s));
        // Without a code the photo window is not reached.
        TF_Spxxgl_Add d(ctx);
        open(d);
        d.openPhoto();
        // The empty entry window has neither class nor code, and the class is asked for first.
        QCOMPARE(m_prompter->shown, QStringList{u"请选择商品类别！"_s});
    }

    // Typing alone moves the selection in the tree, without Enter. The names have the initials
    // DGDL and YQTL, so "yq" fits only the second.
    void classFoundByTypedInitials()
    {
        TestHome home;
        Context &ctx = home.ctx();
        addClass(ctx, u"电工电料"_s);
        const int paint = addClass(ctx, u"油漆涂料"_s);
        TF_Spxxgl w(ctx);
        open(w);
        auto *find = child<QLineEdit>(&w, u"tname"_s);
        QTest::keyClicks(find, u"yq"_s);
        QCOMPARE(w.classView()->currentCid(), paint);
    }
};

// Supplies main with a QApplication and runs the slots. The moc file is included below because the
// class with Q_OBJECT is defined in a source file and not in a header.
QTEST_MAIN(TestGoodsWindows)
#include "tst_goodswindows.moc"
