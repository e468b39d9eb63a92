// The goods import's "条形码" column: the goods logic's barcode checks refuse
// their row, the other rows go in with their barcodes.

#include "TestHome.h"

#include "imports/GoodsImport.h"
#include "masterdata/Dictionary.h"
#include "masterdata/GoodsClassTree.h"
#include "masterdata/GoodsEditor.h"
#include "spreadsheet/WorkbookWriter.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// Runs one six-row goods sheet through GoodsImport as xlsx, xls and csv, with a fresh TestHome for
// each format. A goods that already owns a barcode is created first, then the barcode setting is
// switched on, and the sheet is written with writeWorkbook and read back by importFile. The
// summary, the stored goods and the fields offered for mapping are then compared with fixed
// values.
class TestBarcodeImport : public QObject
{
    Q_OBJECT

private slots:
    void barcodeColumn_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("xlsx") << u"goods.xlsx"_s;
        QTest::newRow("xls") << u"goods.xls"_s;
        QTest::newRow("csv") << u"goods.csv"_s;
    }
    void barcodeColumn()
    {
        QFETCH(QString, file);
        TestHome home;
        Context &ctx = home.ctx();
        const int cid = GoodsClassTree::create(ctx, GoodsClassTree::rootCid, u"五金"_s);
        addDictionaryEntry(ctx, DictionaryKind::Unit, u"个"_s);
        GoodsInput old;
        old.classCid = cid;
        old.code = u"OLD"_s;
        old.name = u"旧货"_s;
        old.unit = u"个"_s;
        old.barcode = u"96385074"_s;
        GoodsEditor::create(ctx, old);
        // Set before the import, because the two refusals for a barcode already in use are
        // expected with this setting on.
        ctx.settings.params.insert(u"cs_barunique"_s, u"True"_s);

        SheetData sheet;
        sheet.name = u"goods"_s;
        sheet.headings = {u"商品编号"_s, u"商品名称"_s, u"单位"_s, u"条形码"_s};
        // A long digit barcode is a number cell, as a spreadsheet program keeps it.
        sheet.rows = {
            {u"B1"_s, u"锉刀"_s, u"个"_s, QVariant(6901234567892.0)},
            {u"B2"_s, u"刨子"_s, u"个"_s, u"6901234567891"_s},
            {u"B3"_s, u"锤子"_s, u"个"_s, u"AB-7"_s},
            {u"B4"_s, u"钳子"_s, u"个"_s, u"96385074"_s},
            {u"B5"_s, u"扳手"_s, u"个"_s, u"AB-7"_s},
            {u"B6"_s, u"螺丝"_s, u"个"_s, QVariant()},
        };
        QTemporaryDir dir;
        const QString path = QDir(dir.path()).filePath(file);
        writeWorkbook(path, sheet);

        const ImportSummary s = GoodsImport::importFile(ctx, path, cid, false, false);
        // B1, B3 and B6 go in; B2 has a wrong check digit, B4 takes the barcode of OLD and B5
        // repeats that of B3.
        QCOMPARE(s.imported, 3);
        QCOMPARE(s.failed, 3);
        QStringList problems;
        for (const ImportProblem &p : s.problems)
            problems << u"%1|%2|%3"_s.arg(p.row).arg(p.column, p.reason);
        // Row numbers count the heading as row 1, so B2 is row 3. Its first twelve digits,
        // weighted 1 and 3 in turn, sum to 128, hence check digit 2.
        QCOMPARE(problems, QStringList({
                               u"3|条形码|导入失败,条形码“6901234567891”的校验位错误，应为2！"_s,
                               u"5|条形码|导入失败,条形码“96385074”已被商品“旧货”（OLD）使用！"_s,
                               u"6|条形码|导入失败,条形码“AB-7”已被商品“锤子”（B3）使用！"_s,
                           }));
        // The number cell must come back as plain digits, with no exponent or decimal point.
        QCOMPARE(GoodsEditor::load(ctx, u"B1"_s).input.barcode, u"6901234567892"_s);
        QCOMPARE(GoodsEditor::load(ctx, u"B3"_s).input.barcode, u"AB-7"_s);
        QCOMPARE(GoodsEditor::load(ctx, u"B6"_s).input.barcode, QString());
        // A refused row leaves no goods, and loading its code gives id 0.
        QCOMPARE(GoodsEditor::load(ctx, u"B2"_s).id, 0);
        // The column is offered for mapping beside the catalogue's fields.
        bool offered = false;
        for (const ImportField &f : GoodsImport::fields(ctx))
            offered = offered || (f.field == u"g_sptm"_s && f.name == u"条形码"_s);
        QVERIFY(offered);
    }
};

QTEST_GUILESS_MAIN(TestBarcodeImport)
#include "tst_barcodeimport.moc"
