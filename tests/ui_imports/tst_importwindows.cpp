// The import windows on their main paths: the goods wizard from the class to
// the imported rows, and a document import from the file to the lines of
// the entry document.

#include "TestHome.h"
#include "../ui/WindowTest.h"

#include "core/SystemParameters.h"
#include "documents/DocumentEngine.h"
#include "masterdata/Dictionary.h"
#include "masterdata/GoodsClassTree.h"
#include "masterdata/GoodsEditor.h"
#include "spreadsheet/WorkbookWriter.h"
#include "ui/common/DataGrid.h"
#include "ui/common/WindowRegistry.h"
#include "ui/imports/DocumentImportWindow.h"
#include "ui/imports/ImportWindows.h"
#include "ui/imports/TF_Spxxgl_Import.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A failed check leaves this helper only: the test is marked as failed, but the caller goes on
// with its next line.
void click(QWidget *parent, const char *button)
{
    auto *b = parent->findChild<QPushButton *>(QString::fromLatin1(button));
    QVERIFY2(b, button);
    // A disabled button takes no click, so this names the button instead of leaving a later
    // comparison to fail for an unclear reason.
    QVERIFY2(b->isEnabled(), button);
    QTest::mouseClick(b, Qt::LeftButton);
}

// The sheet is named after the file without its last suffix, so sale.xls gets a sheet called sale.
// The path is returned so that a call can write the file and initialise the caller's constant in
// one statement.
QString writeSheet(const QString &path, const QStringList &headings, const QList<QList<QVariant>> &rows)
{
    SheetData sheet{QFileInfo(path).completeBaseName(), headings, rows, {}};
    writeWorkbook(path, sheet);
    return path;
}

} // namespace

// The prompter inherited from WindowTest keeps the shown messages in order. The tests here read
// them by position with value(), which gives an empty string where no message came.
class TestImportWindows : public WindowTest
{
    Q_OBJECT

private slots:
    void goodsWizard();
    void documentImport();
    void unreadableFile();

};

void TestImportWindows::goodsWizard()
{
    TestHome home;
    Context &ctx = home.ctx();
    loadSystemParameters(ctx);
    const int tools = GoodsClassTree::create(ctx, GoodsClassTree::rootCid, QStringLiteral("五金"));
    QTemporaryDir dir;
    // Three headings match goods fields by name and 说明 does not, so both cases of the mapping step
    // are met. The empty QVariant leaves the last cell of H2 blank.
    const QString file = writeSheet(dir.filePath("货品.xlsx"), {"商品编号", "商品名称", "单位", "说明"},
                                    {{"H1", "锤子", "把", "木柄"}, {"H2", "凿子", "把", QVariant()}});

    TF_Spxxgl_Import w(ctx);
    // The spy must be connected before the import, as signals sent earlier would not be counted.
    QSignalSpy imported(&w, &TF_Spxxgl_Import::goodsImported);
    w.show();
    click(&w, "btnStart");
    // The only class without children is chosen at once.
    QCOMPARE(w.findChild<QLabel *>("chosenClass")->text(), QStringLiteral("五金"));
    click(&w, "btnNext1");
    QVERIFY(w.readFile(file));
    QTableWidget *mapping = w.mappingGrid();
    // The mapping grid has a row for each heading of the sheet, not for each goods row: four
    // headings, four rows.
    QCOMPARE(mapping->rowCount(), 4);
    QCOMPARE(mapping->item(2, 0)->checkState(), Qt::Checked);
    // The heading no field bears comes in unticked; the user maps it to the note.
    QCOMPARE(mapping->item(3, 0)->checkState(), Qt::Unchecked);
    mapping->item(3, 0)->setCheckState(Qt::Checked);
    // The field list of a mapping row sits in column 3. It is looked at after the tick, when it
    // has to be enabled for the user to choose.
    auto *combo = qobject_cast<QComboBox *>(mapping->cellWidget(3, 3));
    QVERIFY(combo->isEnabled());
    combo->setCurrentIndex(combo->findData(QStringLiteral("g_bz")));
    // The preview and the later lookups need the codes H1 and H2 from the sheet, so automatic
    // numbering is switched off before step two ends.
    w.autoCode()->setChecked(false);
    click(&w, "btnNext2");

    QCOMPARE(w.rowGrid()->rowCount(), 2);
    QCOMPARE(w.rowGrid()->item(0, 2)->text(), QStringLiteral("[H1]锤子"));
    // The second row is left out by hand.
    w.rowGrid()->item(1, 0)->setCheckState(Qt::Unchecked);
    click(&w, "btnImport");
    // The counts add up to the two rows read: one imported, none failed and one left out. An
    // unticked row counts as cancelled, not as failed.
    QCOMPARE(m_prompter->shown.value(0),
             QStringLiteral("导入完毕\r\n\r\n共2条记录\r\n\r\n成功导入1条\r\n\r\n失败0条\r\n\r\n取消导入1条"));
    QCOMPARE(imported.size(), 1);
    QCOMPARE(w.rowGrid()->item(0, 3)->text(), QStringLiteral("导入成功"));
    QCOMPARE(w.rowGrid()->item(1, 3)->text(), QString());
    const GoodsRecord h1 = GoodsEditor::load(ctx, "H1");
    QCOMPARE(h1.input.note, QStringLiteral("木柄"));
    QCOMPARE(h1.input.classCid, tools);
    // An id of 0 is how load reports a code that has no goods, so the unticked row was not stored.
    QCOMPARE(GoodsEditor::load(ctx, "H2").id, 0);

    // "全选" unticked: nothing to import.
    w.setAllSelected(false);
    QVERIFY(!w.importButton()->isEnabled());
    QCOMPARE(w.rowGrid()->item(0, 0)->checkState(), Qt::Unchecked);
}

void TestImportWindows::documentImport()
{
    TestHome home;
    Context &ctx = home.ctx();
    loadSystemParameters(ctx);
    const int cid = GoodsClassTree::create(ctx, GoodsClassTree::rootCid, QStringLiteral("五金"));
    addDictionaryEntry(ctx, DictionaryKind::Unit, QStringLiteral("个"));
    GoodsInput in;
    in.classCid = cid;
    in.code = QStringLiteral("A1");
    in.name = QStringLiteral("螺丝");
    in.unit = QStringLiteral("个");
    GoodsEditor::create(ctx, in);
    QTemporaryDir dir;
    // The first row agrees with the article created above. The second has a code that no goods
    // carry, so one sheet yields both verdicts.
    const QString file = writeSheet(dir.filePath("sale.xls"),
                                    {"商品编号", "商品名称", "单位", "规格型号", "颜色", "单价", "折扣", "数量"},
                                    {{"A1", "螺丝", {}, {}, {}, 2.5, 0.8, 10}, {"B9", "扳手", {}, {}, {}, 1, {}, 1}});
    const DocumentKind &xs = *findDocumentKind("XS");
    // The number is reserved before the window opens, because the imported lines are filed under
    // it and read back by it below.
    const QString number = EntryLines(ctx, xs).reserveNumber();

    WindowRegistry registry;
    registerImportWindows(registry);
    // The cast gives null if the registry returns no window or one of another class, which the
    // next check catches.
    auto *w = qobject_cast<DocumentImportWindow *>(registry.window("TF_Spxs_Import", ctx, nullptr));
    QVERIFY(w);
    QCOMPARE(w->windowTitle(), QStringLiteral("销售单数据导入"));
    w->setEntryNumber(number);
    w->show();
    QVERIFY(!w->nextButton()->isEnabled());
    QVERIFY(w->readFile(file));
    click(w, "btnNext3");
    QVERIFY(w->onVerdicts());
    DataGrid *grid = w->grid();
    QCOMPARE(grid->rowCount(), 2);
    QCOMPARE(grid->value(0, "提示信息").toString(), QStringLiteral("可顺利导入"));
    QCOMPARE(grid->value(1, "提示信息").toString(), QStringLiteral("商品名称和编号不一致"));
    click(w, "btnImport");
    QCOMPARE(m_prompter->shown.value(0), QStringLiteral("导入完毕\r\n\r\n共2条记录\r\n\r\n成功导入1条\r\n\r\n失败1条"));
    QCOMPARE(w->result(), int(QDialog::Accepted));
    QCOMPARE(w->importedLines(), 1);
    const QList<EntryLine> lines = EntryLines(ctx, xs).entryLines(number);
    QCOMPARE(lines.size(), 1);
    // Price 2.5 times discount 0.8 times quantity 10 makes 20.
    QCOMPARE(lines.first().amount, Decimal(20));

    // Shown again, it starts over on step one with nothing read.
    w->show();
    QVERIFY(!w->onVerdicts());
    QVERIFY(!w->nextButton()->isEnabled());
}

void TestImportWindows::unreadableFile()
{
    TestHome home;
    Context &ctx = home.ctx();
    loadSystemParameters(ctx);
    QTemporaryDir dir;
    const QString path = dir.filePath("count.xls");
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("not a workbook");
    // Closing writes out the buffered text, so the window reads the full content and not an empty
    // file.
    f.close();
    TF_Kcpd_Import w(ctx);
    w.setEntryNumber(EntryLines(ctx, *findDocumentKind("PD")).reserveNumber());
    w.show();
    QVERIFY(!w.readFile(path));
    // The start of the message is compared and the rest left open; on failure the whole text is
    // printed.
    QVERIFY2(m_prompter->shown.value(0).startsWith(QStringLiteral("您没有安装Excel或导入文件不是Excel，不能进行导入操作！")),
             qPrintable(m_prompter->shown.value(0)));
    QVERIFY(!w.nextButton()->isEnabled());
    // Importing with nothing read says so.
    QVERIFY(!w.importRows());
    QCOMPARE(m_prompter->shown.value(1), QStringLiteral("模板中没有数据，不能进行导入操作！"));
}

QTEST_MAIN(TestImportWindows)
#include "tst_importwindows.moc"
