// A clerk's day in the document windows: entering through the picker,
// saving, correcting and posting on the pending tab, the query views with
// their print and export, unposting, and the kinds that differ (returns,
// production, a role that may only enter).

#include "../ui/WindowTesting.h"
#include "../documents/DocumentFixture.h"
#include "../ui/WindowTest.h"
#include "core/MoneyCapitals.h"
#include "reports/ReportRenderer.h"
#include "ui/common/DateRangeBar.h"
#include "ui/common/NumberEdit.h"
#include "ui/docwin/DocumentWindow.h"
#include "ui/docwin/GoodsPickerDialog.h"
#include "ui/docwin/DocLineDialog.h"
#include "ui/docwin/PostingDialog.h"
#include "ui/docwin/DocViewGrid.h"
#include "ui/docwin/DocumentWindows.h"
#include "ui/common/WindowRegistry.h"
#include "ui/imports/DocumentImportWindow.h"
#include "ui/partners/DictionaryWindows.h"
#include "masterdata/Dictionary.h"
#include "spreadsheet/WorkbookWriter.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <functional>

using namespace Qt::StringLiterals;
using namespace docs;

namespace {

const QString g1 = u"10000001"_s;
const QString g2 = u"10000002"_s;


struct PickedLine
{
    QString goods;
    double quantity;
    std::optional<double> price = std::nullopt;
};

// "老商品添加(F2)", each goods through "加入所选商品" and the line dialog, then "确定(F5)".
bool pickLines(DocumentWindow &w, const QList<PickedLine> &lines, std::function<void(DocLineDialog *)> check = {})
{
    return onModal<GoodsPickerDialog>([&] { w.addOldGoods(); }, [&](GoodsPickerDialog *picker) {
        for (const PickedLine &l : lines) {
            DocViewGrid *goods = picker->goodsGrid();
            int row = -1;
            for (int r = 0; r < goods->table().rows.size(); ++r)
                if (goods->table().text(r, u"g_sn"_s) == l.goods)
                    row = r;
            QVERIFY2(row >= 0, qPrintable(l.goods));
            goods->setCurrentRow(row);
            const bool opened = onModal<DocLineDialog>([&] { picker->addFocused(); }, [&](DocLineDialog *d) {
                if (check)
                    check(d);
                d->quantityEdit()->setDecimalValue(dec(l.quantity));
                if (l.price)
                    d->priceEdit()->setDecimalValue(dec(*l.price));
                d->confirm();
            });
            QVERIFY(opened);
        }
        QCOMPARE(picker->chosenGrid()->table().rows.size(), lines.size());
        picker->confirm();
    });
}

QString header(Context &ctx, const QString &column, const QString &number, const QString &table = u"jxc_jhd"_s)
{
    return text(ctx, u"select %1 from %2 where gl_djh = ?"_s.arg(column, table), {number});
}

} // namespace

class TestDocumentWindow : public WindowTest
{
    Q_OBJECT

private slots:
    void clerksDay_data();
    void clerksDay();
    void unsavedSurvivesCancel();
    void entryOnlyRoleSeesNoPosting();
    void purchaseReturnBeyondStock();
    void productionAtAverageCost();
    void batchPostingStopsBetweenDocuments();
    void dateChangeMovesTheLines();
    void importAddsEntryLines();
    void newDepartmentIsSelected();
};

void TestDocumentWindow::clerksDay_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<double>("payable");  // j_yfje after posting
    QTest::addColumn<double>("discount"); // j_yhje
    QTest::addColumn<double>("balance");  // the supplier's balance
    // 110 payable after the correction, 90 paid.
    QTest::newRow("settled by what was paid") << 0 << 90.0 << 20.0 << 0.0;
    QTest::newRow("remainder owed") << 1 << 110.0 << 0.0 << 20.0;
}

void TestDocumentWindow::clerksDay()
{
    QFETCH(int, mode);
    QFETCH(double, payable);
    QFETCH(double, discount);
    QFETCH(double, balance);

    TestHome home;
    Context &ctx = home.ctx();
    addGoods(ctx, g1);
    addGoods(ctx, g2);
    DocumentWindow w(ctx, kind("CJ"));
    open(w);
    const QString number = w.reservedNumber();
    QVERIFY(number.startsWith(u"CJ"_s));

    // Two lines through the picker; the payable follows them and the paid amount takes it.
    QVERIFY(pickLines(w, {{g1, 2, 10.0}, {g2, 1, 80.0}}));
    QCOMPARE(w.entryGrid()->table().rows.size(), 2);
    QCOMPARE(w.findChild<QLabel *>(u"yfje"_s)->text(), u"100"_s);
    QCOMPARE(w.paidEdit()->decimalValue(), Decimal(100));
    w.noteEdit()->setText(u"第一单"_s);

    // The entry tab prints what is entered, before it is saved.
    QList<PrintJob> entryJobs;
    w.setPreviewHandler([&](const PrintJob &job, QWidget *) { entryJobs << job; });
    w.printEntry();
    QCOMPARE(entryJobs.size(), 1);
    QCOMPARE(entryJobs[0].data.rowCount(), 2);
    QCOMPARE(entryJobs[0].variables.value(u"yf"_s), moneyToCapitals(u"100"_s));
    QCOMPARE(entryJobs[0].variables.value(u"Note"_s), u"第一单"_s);

    QVERIFY(w.saveEntry());
    QCOMPARE(m_prompter->asked.value(0).left(10), u"单据保存后处于“未审"_s);
    QCOMPARE(header(ctx, u"j_yfje"_s, number).toDouble(), 100.0);
    QCOMPARE(header(ctx, u"j_note"_s, number), u"第一单"_s);
    // A new entry document under the next number.
    QVERIFY(w.reservedNumber() != number);
    QVERIFY(!w.entryGrid()->hasRows());

    // Correct the first line on the pending tab: 3 × 10; the payable follows, the paid stays.
    w.tabs()->setCurrentIndex(1);
    QCOMPARE(w.pendingGrid()->table().rows.size(), 1);
    w.pendingLinesGrid()->setCurrentRow(0);
    QVERIFY(onModal<DocLineDialog>([&] { w.pendingModifyLine(); }, [&](DocLineDialog *d) {
        QCOMPARE(d->quantityEdit()->decimalValue(), Decimal(2));
        d->quantityEdit()->setDecimalValue(Decimal(3));
        d->confirm();
    }));
    QCOMPARE(header(ctx, u"j_yfje"_s, number).toDouble(), 110.0);
    QCOMPARE(Decimal::fromVariant(w.pendingGrid()->current(u"wfje"_s)), Decimal(10));

    // Post it through the dialog with 90 paid.
    QVERIFY(onModal<PostingDialog>([&] { w.postFocusedPending(); }, [&](PostingDialog *d) {
        QCOMPARE(d->paidEdit()->decimalValue(), Decimal(100));
        d->paidEdit()->setDecimalValue(Decimal(90));
        d->modeBox()->setCurrentIndex(mode);
        d->post();
    }));
    QCOMPARE(header(ctx, u"j_status"_s, number), u"1"_s);
    QCOMPARE(header(ctx, u"j_yfje"_s, number).toDouble(), payable);
    QCOMPARE(header(ctx, u"j_yhje"_s, number).toDouble(), discount);
    QCOMPARE(supplierBalance(ctx), balance);
    QVERIFY(!w.pendingGrid()->hasRows());

    // The three views of the query tab (the month to today holds today's document).
    w.tabs()->setCurrentIndex(2);
    QCOMPARE(w.queryGrid(DocumentView::Documents)->table().rows.size(), 1);
    QCOMPARE(w.documentDetailGrid()->table().rows.size(), 2);
    w.setView(DocumentView::Lines);
    QCOMPARE(w.queryGrid(DocumentView::Lines)->table().rows.size(), 2);
    w.setView(DocumentView::ByGoods);
    QCOMPARE(w.queryGrid(DocumentView::ByGoods)->table().rows.size(), 2);
    QCOMPARE(Decimal::fromVariant(w.queryGrid(DocumentView::ByGoods)->table().value(0, u"sl"_s)), Decimal(3));

    // Viewing a document and printing a list go to the preview; both render.
    QList<PrintJob> jobs;
    w.setPreviewHandler([&](const PrintJob &job, QWidget *) { jobs << job; });
    w.goodsDetailGrid()->setCurrentRow(0);
    w.viewQueryDocument();
    w.printQuery();
    QCOMPARE(jobs.size(), 2);
    QCOMPARE(jobs[0].variables.value(u"ghsName"_s), u"普通供货商"_s);
    QCOMPARE(jobs[0].data.rowCount(), 2);
    QTemporaryDir dir;
    for (int i = 0; i < jobs.size(); ++i) {
        const QString pdf = dir.filePath(u"job%1.pdf"_s.arg(i));
        renderToPdf(jobs[i].report, jobs[i].data, jobs[i].variables, pdf);
        QVERIFY(QFile(pdf).size() > 1000);
    }

    // Export writes the rows of the active view.
    w.setView(DocumentView::Documents);
    const QString csv = dir.filePath(u"docs.csv"_s);
    w.queryGrid(DocumentView::Documents)->setExportHandler([&](DataGrid &g, QWidget *) { g.exportTo(csv); });
    w.exportQuery();
    QFile file(csv);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString exported = QString::fromUtf8(file.readAll());
    QVERIFY(exported.contains(number));
    QVERIFY(exported.contains(u"普通供货商"_s));

    // Unposting from the context menu returns it to pending.
    w.unpostFocused();
    QCOMPARE(header(ctx, u"j_status"_s, number), u"0"_s);
    QVERIFY(!w.queryGrid(DocumentView::Documents)->hasRows());
    QCOMPARE(supplierBalance(ctx), 0.0);
    QCOMPARE(stock(ctx, g1), 0.0);
}

void TestDocumentWindow::unsavedSurvivesCancel()
{
    TestHome home;
    Context &ctx = home.ctx();
    addGoods(ctx, g1);
    DocumentWindow w(ctx, kind("CJ"));
    open(w);
    QVERIFY(pickLines(w, {{g1, 4, 2.5}}));
    const QString number = w.reservedNumber();

    m_prompter->answers = {Prompter::Cancel};
    w.reject();
    QVERIFY(w.isVisible());
    QCOMPARE(m_prompter->asked.last(), u"当前单据还未保存，是否保存？"_s);

    // Opened again the same day: the same number with its line.
    w.hide();
    open(w);
    QCOMPARE(w.reservedNumber(), number);
    QCOMPARE(w.entryGrid()->table().rows.size(), 1);

    // No forgets the lines.
    m_prompter->answers = {Prompter::No};
    w.reject();
    QVERIFY(!w.isVisible());
    QCOMPARE(num(ctx, u"select count(*) from jxc_jhsp where gl_djh = ?"_s, {number}), 0.0);
    QCOMPARE(num(ctx, u"select count(*) from jxc_jhd"_s), 0.0);
}

void TestDocumentWindow::entryOnlyRoleSeesNoPosting()
{
    TestHome home;
    Context &ctx = home.ctx();
    addGoods(ctx, g1);
    ctx.db.runSql(u"insert into jxc_role (r_sn, r_name, cggl, xsgl, kcgl, wlzk, tjgl, rcgl, qtcz) "
                  "values ('100002', 'clerk', '10', '0', '0', '0', '0', '', '0')"_s);
    ctx.session.roleCode = u"100002"_s;
    DocumentWindow w(ctx, kind("CJ"));
    open(w);
    QVERIFY(!w.tabs()->isTabVisible(1));
    QVERIFY(!w.findChild<QPushButton *>(u"btn_UnCheck"_s)->isEnabled());

    // Actions on the empty entry grid do nothing.
    w.deleteEntryLine();
    w.modifyEntryLine();
    QVERIFY(m_prompter->asked.isEmpty());
    // Saving with nothing entered is refused.
    QVERIFY(!w.saveEntry());
    QCOMPARE(m_prompter->shown, QStringList{u"单据中没有业务发生，不能保存！"_s});

    // The clerk still saves.
    QVERIFY(pickLines(w, {{g1, 1, 3.0}}));
    const QString number = w.reservedNumber();
    QVERIFY(w.saveEntry());
    QCOMPARE(header(ctx, u"j_status"_s, number), u"0"_s);
}

void TestDocumentWindow::purchaseReturnBeyondStock()
{
    TestHome home;
    Context &ctx = home.ctx();
    ctx.settings.params.insert(u"cs_ct"_s, u"0"_s);
    ctx.settings.params.insert(u"cs_kc"_s, u"0"_s);
    addGoods(ctx, g1, 2, 10);
    addGoods(ctx, g2, 0, 10);
    DocumentWindow w(ctx, kind("CT"));
    open(w);

    // A goods without stock cannot be taken back: no line dialog opens.
    QVERIFY(onModal<GoodsPickerDialog>([&] { w.addOldGoods(); }, [&](GoodsPickerDialog *picker) {
        DocViewGrid *goods = picker->goodsGrid();
        for (int r = 0; r < goods->table().rows.size(); ++r)
            if (goods->table().text(r, u"g_sn"_s) == g2)
                goods->setCurrentRow(r);
        picker->addFocused();
        QCOMPARE(m_prompter->shown.value(0), u"库存为零不能退货！"_s);
        QVERIFY(!picker->chosenGrid()->hasRows());
    }));

    // Returning more than the stock is taken; the supplier is locked while lines exist.
    QVERIFY(pickLines(w, {{g1, 5, 10.0}}));
    QVERIFY(!w.findChild<QLineEdit *>(u"tghs"_s)->isEnabled());
    QCOMPARE(w.paidEdit()->decimalValue(), Decimal(50));
    w.paidEdit()->setDecimalValue(Decimal(30));
    const QString number = w.reservedNumber();
    QVERIFY(w.saveEntry());
    QCOMPARE(header(ctx, u"th_yfje"_s, number, u"jxc_thd"_s).toDouble(), -50.0);
    QCOMPARE(header(ctx, u"th_sfje"_s, number, u"jxc_thd"_s).toDouble(), -30.0);

    w.tabs()->setCurrentIndex(1);
    w.postFocusedPending();
    QCOMPARE(m_prompter->asked.last(), u"您确定要审核当前选中的单据吗！"_s);
    QCOMPARE(header(ctx, u"th_status"_s, number, u"jxc_thd"_s), u"1"_s);
    QCOMPARE(stock(ctx, g1), -3.0);
    QCOMPARE(supplierBalance(ctx), -20.0);
}

void TestDocumentWindow::productionAtAverageCost()
{
    TestHome home;
    Context &ctx = home.ctx();
    addGoods(ctx, g1, 10, 12);
    DocumentWindow w(ctx, kind("SC"));
    open(w);
    QCOMPARE(w.findChild<QComboBox *>(u"comDept"_s)->currentText(), u"生产部"_s);

    // The cost is the goods' average cost and cannot be typed over.
    QVERIFY(pickLines(w, {{g1, 5}}, [](DocLineDialog *d) {
        QVERIFY(d->priceEdit()->isReadOnly());
        QCOMPARE(d->priceEdit()->decimalValue(), Decimal(12));
        QCOMPARE(d->quantityEdit()->decimalValue(), Decimal(1));
    }));
    const QString number = w.reservedNumber();
    QVERIFY(w.saveEntry());
    QCOMPARE(header(ctx, u"sc_yfje"_s, number, u"jxc_scrkd"_s).toDouble(), 60.0);
    QCOMPARE(header(ctx, u"de_sn"_s, number, u"jxc_scrkd"_s), u"100001"_s);

    w.tabs()->setCurrentIndex(1);
    w.postAllPending();
    QCOMPARE(header(ctx, u"sc_status"_s, number, u"jxc_scrkd"_s), u"1"_s);
    QCOMPARE(stock(ctx, g1), 15.0);
    QCOMPARE(cost(ctx, g1), 12.0);
}

void TestDocumentWindow::batchPostingStopsBetweenDocuments()
{
    TestHome home;
    Context &ctx = home.ctx();
    addGoods(ctx, g1);
    const DocumentKind &cj = kind("CJ");
    QStringList numbers;
    for (int i = 0; i < 3; ++i)
        numbers << newDocument(ctx, cj, {{g1, 1.0 + i, 2.0}}, u"2024-03-10"_s);
    DocumentWindow w(ctx, cj);
    open(w);
    w.tabs()->setCurrentIndex(1);
    QCOMPARE(w.pendingGrid()->table().rows.size(), 3);

    // "停止审核" pressed while the first document is being posted: the run
    // ends after it, and that document is posted whole.
    QTimer::singleShot(0, &w, [&] { w.findChild<QPushButton *>(u"btn_StopPost"_s)->click(); });
    w.postAllPending();
    QCOMPARE(header(ctx, u"j_status"_s, numbers[2]), u"1"_s); // the newest first
    QCOMPARE(header(ctx, u"j_status"_s, numbers[1]), u"0"_s);
    QCOMPARE(header(ctx, u"j_status"_s, numbers[0]), u"0"_s);
    QCOMPARE(stock(ctx, g1), 3.0);
    QCOMPARE(w.pendingGrid()->table().rows.size(), 2);

    // Run again to the end.
    w.postAllPending();
    QCOMPARE(stock(ctx, g1), 6.0);
    QVERIFY(!w.pendingGrid()->hasRows());
}

void TestDocumentWindow::dateChangeMovesTheLines()
{
    TestHome home;
    Context &ctx = home.ctx();
    addGoods(ctx, g1);
    DocumentWindow w(ctx, kind("CJ"));
    open(w);
    QVERIFY(pickLines(w, {{g1, 1, 2.0}}));
    const QString before = w.reservedNumber();
    w.findChild<QDateEdit *>(u"dateCg"_s)->setDate(QDate(2024, 2, 29));
    QCOMPARE(w.reservedNumber(), u"CJ240229010001"_s);
    QCOMPARE(w.entryGrid()->table().rows.size(), 1);
    QCOMPARE(num(ctx, u"select count(*) from jxc_jhsp where gl_djh = ?"_s, {before}), 0.0);
    QVERIFY(w.saveEntry());
    QCOMPARE(header(ctx, u"j_jhrq"_s, u"CJ240229010001"_s), u"2024-02-29"_s);
}

QTEST_MAIN(TestDocumentWindow)
#include "tst_docwin.moc"

// "单据导入" on the purchase receipt: the workbook's good rows join the lines
// already entered, the grid and the payable follow, and a second import runs
// in a fresh dialog.
void TestDocumentWindow::importAddsEntryLines()
{
    TestHome home;
    Context &ctx = home.ctx();
    addGoods(ctx, g1);
    addGoods(ctx, g2);
    QTemporaryDir dir;
    const QString file = dir.filePath(u"进货.xlsx"_s);
    writeWorkbook(file, SheetData{u"进货"_s,
                                  {u"商品编号"_s, u"商品名称"_s, u"单位"_s, u"规格型号"_s, u"颜色"_s, u"单价"_s,
                                   u"数量"_s},
                                  {{g2, u"商品"_s + g2, {}, {}, {}, 7.5, 4}, {u"NOPE"_s, u"无此货"_s, {}, {}, {}, 1, 1}},
                                  {}});
    WindowRegistry registry;
    registerDocumentWindows(registry);

    DocumentWindow w(ctx, kind("CJ"));
    open(w);
    QVERIFY(pickLines(w, {{g1, 2, 10.0}}));
    const QString number = w.reservedNumber();

    const auto runImport = [&] {
        return onModal<DocumentImportWindow>([&] { w.importDocument(); }, [&](DocumentImportWindow *d) {
            QCOMPARE(d->entryNumber(), number);
            QVERIFY(!d->onVerdicts());
            QVERIFY(d->readFile(file));
            d->showVerdicts();
            QVERIFY(d->importRows());
        });
    };
    QVERIFY(runImport());
    QVERIFY(!m_prompter->shown.contains(u"该功能尚未开放"_s));
    QCOMPARE(w.entryGrid()->table().rows.size(), 2);
    QCOMPARE(w.entryGrid()->table().text(1, u"g_sn"_s), g2);
    QCOMPARE(w.findChild<QLabel *>(u"yfje"_s)->text(), u"50"_s);
    QVERIFY(w.findChildren<DocumentImportWindow *>().isEmpty());

    QVERIFY(runImport());
    QCOMPARE(w.findChild<QLabel *>(u"yfje"_s)->text(), u"80"_s);

    // Cancelled: nothing changes.
    QVERIFY(onModal<DocumentImportWindow>([&] { w.importDocument(); }, [](DocumentImportWindow *d) { d->reject(); }));
    QCOMPARE(w.findChild<QLabel *>(u"yfje"_s)->text(), u"80"_s);
}

// "添加新部门..." on a production receipt: the department chosen in the
// department window comes back, joins the list and is selected.
void TestDocumentWindow::newDepartmentIsSelected()
{
    TestHome home;
    Context &ctx = home.ctx();
    DocumentWindow w(ctx, kind("SC"));
    open(w);
    auto *box = w.findChild<QComboBox *>(u"comDept"_s);
    QVERIFY(box);
    const QString before = box->currentText();
    const QString name = u"装配车间"_s;
    QVERIFY(box->findText(name) < 0);

    QString code;
    const bool picked = onModal<DictionaryWindow>([&] { emit box->activated(box->count() - 1); },
                                                  [&](DictionaryWindow *d) {
                                                      // Added while the window is open, as its own "添加" would.
                                                      code = addDictionaryEntry(ctx, DictionaryKind::Department, name);
                                                      d->reload();
                                                      d->selectCode(code);
                                                      QCOMPARE(d->currentName(), name);
                                                      d->confirm();
                                                  });
    QVERIFY(picked);
    QCOMPARE(box->currentText(), name);
    QCOMPARE(box->currentData().toString(), code);
    QVERIFY(box->currentText() != before);
}
