// Imports of goods and document lines from spreadsheets: the rows that go
// in, the rows that are refused and why, and that a refused import leaves
// the account set as it was.

#include "RefusalOf.h"
#include "TestHome.h"

#include "core/Comm.h"
#include "core/Errors.h"
#include "documents/DocumentEngine.h"
#include "imports/CsvReader.h"
#include "imports/DocumentImport.h"
#include "imports/GoodsImport.h"
#include "masterdata/Dictionary.h"
#include "masterdata/GoodsClassTree.h"
#include "masterdata/GoodsEditor.h"
#include "spreadsheet/WorkbookReader.h"
#include "spreadsheet/WorkbookWriter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

using Rows = QList<QStringList>;

// Writes small sheets to a temporary directory, imports them into a fresh account set and checks
// the summary, the stored rows and the refusals. The goods tests go through GoodsImport; the
// document tests read a sheet, let DocumentImport judge its rows and then add the good ones under
// a document number. Fixture supplies the account set with one class and one goods, and snapshot
// counts table rows before and after an import that must leave nothing. The command line tests
// drive the same imports through TestHome::cli. The heading lists here give the column order that
// the test rows and the column numbers in expected messages rely on.
const QStringList kGoodsHeadings = {"商品编号", "商品名称", "单位", "规格型号", "颜色",
                                    "预设进价", "预设售价", "最低库存", "生产厂商", "备注"};
// Price is column 6 and quantity column 7; a refusal below names the missing price by that number.
const QStringList kPurchaseHeadings = {"商品编号", "商品名称", "单位", "规格型号", "颜色", "单价", "数量"};
// The discount sits between price and quantity, so a sale row has one cell more than a purchase
// row.
const QStringList kSaleHeadings = {"商品编号", "商品名称", "单位", "规格型号", "颜色", "单价", "折扣", "数量"};
// A count sheet starts with the quantity, so its rows read {"5", "A1", ""}.
const QStringList kCountHeadings = {"盘点数量", "商品编号", "商品名称"};

// A kind other than the three named gets the count headings, which is how "pd" is served.
QStringList headingsOf(const QString &kind)
{
    if (kind == "goods")
        return kGoodsHeadings;
    if (kind == "cj")
        return kPurchaseHeadings;
    if (kind == "xs")
        return kSaleHeadings;
    return kCountHeadings;
}

// A workbook (or csv) of texts; the writer follows the extension. Cells that
// look like numbers are written as numbers, as a spreadsheet program keeps them.
QString writeSheet(const QString &dir, const QString &fileName, const QStringList &headings, const Rows &rows)
{
    SheetData sheet;
    // "goods.xlsx" gives a sheet named "goods". The shipped goods template is opened further down
    // with SheetChoice::NamedAfterFile.
    sheet.name = QFileInfo(fileName).completeBaseName();
    sheet.headings = headings;
    for (const QStringList &r : rows) {
        QList<QVariant> cells;
        for (const QString &t : r) {
            bool isNumber = false;
            const double d = t.toDouble(&isNumber);
            // An empty text becomes a null cell, "12.5" the number 12.5, and "五元" stays text. A
            // code made of digits alone would therefore be written as a number too.
            cells << (t.isEmpty() ? QVariant() : isNumber ? QVariant(d) : QVariant(t));
        }
        sheet.rows << cells;
    }
    const QString path = QDir(dir).filePath(fileName);
    writeWorkbook(path, sheet);
    return path;
}

// Puts the bytes on disk unchanged, for files that writeWorkbook would not produce. An empty array
// still creates the file, with length zero.
QString writeBytes(const QString &dir, const QString &fileName, const QByteArray &bytes)
{
    const QString path = QDir(dir).filePath(fileName);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return path;
}

// Reads a finished workbook into memory so that a test can cut it short.
QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// Takes the first value of the result as an int, so the query should return a single number.
int count(Context &ctx, const QString &sql, const SqlParams &params = {})
{
    return ctx.db.queryValue(sql, params).toInt();
}

// What an import may touch, counted.
QList<int> snapshot(Context &ctx)
{
    // The fixed table order lets two snapshots be compared as lists. Only row counts are taken, so
    // a changed value inside an existing row does not show.
    QList<int> out;
    for (const char *t : {"jxc_goods", "jxc_goodslist", "jxc_dw", "jxc_color", "jxc_jhsp", "jxc_jhd", "jxc_lsxssp",
                          "jxc_lsxsd", "jxc_kcpdsp", "jxc_kcpd", "jxc_tempspxf", "jxc_importchk", "jxc_importdata"})
        out << count(ctx, QStringLiteral("select count(*) from ") + QString::fromLatin1(t));
    return out;
}

// The name must be a known kind. The assert checks this in debug builds only, and the pointer is
// dereferenced right after.
const DocumentKind &kindOf(const QString &name)
{
    const DocumentKind *k = findDocumentKind(name);
    Q_ASSERT(k);
    return *k;
}

// A leaf class under the root and the goods "A1" 螺丝 (stock 7, sale price 3).
struct Fixture
{
    TestHome home;
    QTemporaryDir dir;
    int classCid = 0;

    // The class and the unit are created before the goods that refer to them. A test that builds a
    // Fixture starts from this same state, with nothing carried over from an earlier test row.
    Fixture()
    {
        Context &ctx = home.ctx();
        classCid = GoodsClassTree::create(ctx, GoodsClassTree::rootCid, QStringLiteral("五金"));
        addDictionaryEntry(ctx, DictionaryKind::Unit, QStringLiteral("个"));
        GoodsInput in;
        in.classCid = classCid;
        in.code = QStringLiteral("A1");
        in.name = QStringLiteral("螺丝");
        in.unit = QStringLiteral("个");
        in.priceOut = 3;
        // This becomes the goods' stock; countLines() expects to find 7 beside the counted
        // quantity.
        in.opening = 7;
        in.shelf = QStringLiteral("默认货架"); // where imported goods go
        GoodsEditor::create(ctx, in);
    }
    Context &ctx() { return home.ctx(); }
    QString path() const { return dir.path(); }

    // Imports into the fixture's class. With autoCode the codes are generated, and with
    // uniqueNames a name already taken refuses its row.
    ImportSummary importGoods(const QString &file, bool autoCode = false, bool uniqueNames = false)
    {
        return GoodsImport::importFile(ctx(), file, classCid, autoCode, uniqueNames);
    }
    // The rows as lines of a new entry document of the kind.
    ImportSummary importLines(const QString &kind, const QString &file, QString *number = nullptr)
    {
        const DocumentKind &k = kindOf(kind);
        DocumentImport imp(ctx(), k);
        // Reading and judging come before a number is reserved, so a sheet refused at this stage
        // has not touched the document tables. badInput() compares the table counts to check this.
        const DocumentImportRows rows = imp.judge(readImportSheet(file, SheetChoice::First));
        const QString n = EntryLines(ctx(), k).reserveNumber();
        // Handed out before the lines are added, so the caller can query the document's rows by
        // it.
        if (number)
            *number = n;
        return imp.addLines(rows, n);
    }
};

} // namespace

// Qt Test calls a slot's _data function first and then the slot once for each row it added. The
// tests build their own Fixture, so they do not depend on the order in which they run.
class TestImports : public QObject
{
    Q_OBJECT

private slots:
    void goodsImport_data();
    void goodsImport();
    void openingStockGivenLater();
    void goodsRowFailures_data();
    void goodsRowFailures();
    void goodsAutoCodesSkipFailedRows();
    void badInput_data();
    void badInput();
    void badCellRefusesItsRow_data();
    void badCellRefusesItsRow();
    void writeFailureLeavesNothing_data();
    void writeFailureLeavesNothing();
    void documentVerdicts_data();
    void documentVerdicts();
    void documentLines();
    void countLines();
    void newPendingDocument();
    void shippedTemplates();
    void rights();
    void cliExportReadsBack_data();
    void cliExportReadsBack();
    void cliDocumentImport();
    void csvReader_data();
    void csvReader();
};

// The three names differ in extension, which selects the format written; the expectations are the
// same for all of them.
void TestImports::goodsImport_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::newRow("xls") << "商品信息模板.xls";
    QTest::newRow("xlsx") << "goods.xlsx";
    QTest::newRow("csv") << "goods.csv";
}

void TestImports::goodsImport()
{
    QFETCH(QString, fileName);
    Fixture f;
    Context &ctx = f.ctx();
    // Headings in another order, one the catalogue does not know, and a unit
    // and a colour that are not in their lists yet.
    const QString file = writeSheet(f.path(), fileName,
                                    {"备注", "商品名称", "商品编号", "单位", "颜色", "规格型号", "预设进价", "预设售价",
                                     "最低库存", "生产厂商", "产地说明"},
                                    {{"新品", "扳手", "B1", "把", "红", "10寸", "12.5", "20", "3", "上海厂", "x"},
                                     {"", "钳子", "B2", "个", "", "", "", "", "", "", ""}});
    const ImportSummary s = f.importGoods(file);
    // The heading line is not counted among the rows.
    QCOMPARE(s.rows, 2);
    QCOMPARE(s.imported, 2);
    QCOMPARE(s.failed, 0);
    // The codes are reported in sheet order.
    QCOMPARE(s.codes, QStringList({"B1", "B2"}));

    const GoodsRecord b1 = GoodsEditor::load(ctx, QStringLiteral("B1"));
    QCOMPARE(b1.input.name, QStringLiteral("扳手"));
    QCOMPARE(b1.input.unit, QStringLiteral("把"));
    QCOMPARE(b1.input.color, QStringLiteral("红"));
    QCOMPARE(b1.input.spec, QStringLiteral("10寸"));
    // The cell was written as a double but must arrive as the exact decimal 12.5.
    QCOMPARE(b1.input.priceIn, Decimal::of("12.5"));
    QCOMPARE(b1.input.priceOut, Decimal(20));
    QCOMPARE(b1.input.minStock, Decimal(3));
    QCOMPARE(b1.input.maker, QStringLiteral("上海厂"));
    QCOMPARE(b1.input.note, QStringLiteral("新品"));
    QCOMPARE(b1.input.classCid, f.classCid);
    // The initials are not in the sheet; they are derived from the name, 扳手 (ban shou) giving BS.
    QCOMPARE(b1.initials, QStringLiteral("BS"));
    QCOMPARE(b1.stock, Decimal());
    // The new unit and colour joined their lists once each.
    QCOMPARE(count(ctx, "select count(*) from jxc_dw where dw_name = '把'"), 1);
    QCOMPARE(count(ctx, "select count(*) from jxc_color where color_name = '红'"), 1);
    // Goods without opening stock need no opening row.
    QCOMPARE(count(ctx, "select count(*) from jxc_goodslist where g_sn in ('B1','B2')"), 0);
    // The wizard's lists keep the mapping and the rows with their state.
    QCOMPARE(count(ctx, "select count(*) from jxc_importchk"), 11);
    // Of the eleven headings, 产地说明 matches no catalogue field, so it is kept in the list
    // unselected and with an empty field id.
    QCOMPARE(count(ctx, "select count(*) from jxc_importchk where i_sele = 0 and i_fieldid = ''"), 1);
    // Three columns are joined so that one comparison covers the listed text, the state and the
    // image of the first row.
    QCOMPARE(ctx.db.queryValue("select id_exceldata || '/' || id_status || '/' || id_image from jxc_importdata "
                               "order by id limit 1"),
             QStringLiteral("[B1]扳手/导入成功/2"));
}

// An imported goods has no opening row; given opening stock afterwards, it
// gets one, so that the ledger explains its stock.
void TestImports::openingStockGivenLater()
{
    Fixture f;
    Context &ctx = f.ctx();
    // The purchase price 12 matters later: it values the opening stock.
    const QString file = writeSheet(f.path(), "g.xlsx", kGoodsHeadings, {{"B1", "扳手", "个", "", "", "12", "", "", "", ""}});
    QCOMPARE(f.importGoods(file).imported, 1);
    // The stored input is loaded, changed in one field and passed back whole, so the other fields
    // keep their imported values.
    GoodsRecord b1 = GoodsEditor::load(ctx, QStringLiteral("B1"));
    b1.input.opening = 4;
    GoodsEditor::modify(ctx, QStringLiteral("B1"), b1.input);
    // The opening row holds quantity 4, resulting stock 4 and value 4 × 12 = 48.
    QCOMPARE(ctx.db.queryValue("select gl_sl || '/' || gl_kc || '/' || gl_kczje from jxc_goodslist "
                               "where gl_flag = 'qc' and g_sn = 'B1'"),
             QStringLiteral("4.0/4.0/48.0"));
    QCOMPARE(GoodsEditor::load(ctx, QStringLiteral("B1")).stock, Decimal(4));
}

// An empty reason marks a row that must be accepted. The column is the heading under which the
// problem is reported.
void TestImports::goodsRowFailures_data()
{
    QTest::addColumn<bool>("uniqueNames");
    QTest::addColumn<QStringList>("badRow");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("reason");
    // Each table row puts one bad row between two good ones (rows 2 and 4).
    QTest::newRow("no unit") << false << QStringList{"C9", "锤子", "", "", "", "", "", "", "", ""} << "单位"
                             << "导入失败,单位不能为空!";
    // The fixture's goods is "A1"; the lower-case "a1" is refused as well, so codes are compared
    // without regard to case.
    QTest::newRow("code exists") << false << QStringList{"a1", "锤子", "个", "", "", "", "", "", "", ""}
                                 << "商品编号" << "导入失败,商品编号已经存在!";
    // C1 is the code of the good row above it, and the message points to that row by its sheet
    // number, 2.
    QTest::newRow("code twice in the file") << false << QStringList{"C1", "锤子", "个", "", "", "", "", "", "", ""}
                                            << "商品编号" << "导入失败,商品编号与第2行重复!";
    // C9 is free but 螺丝 is the name of the fixture's goods, so the name check alone is what
    // refuses the row.
    QTest::newRow("name exists") << true << QStringList{"C9", "螺丝", "个", "", "", "", "", "", "", ""}
                                 << "商品名称" << "导入失败,商品名称已经存在!";
    QTest::newRow("name twice in the file") << true << QStringList{"C9", "锉刀", "个", "", "", "", "", "", "", ""}
                                            << "商品名称" << "导入失败,商品名称与第2行重复!";
    // The same cells as the row before, with the name check off: a repeated name then goes in.
    QTest::newRow("same name allowed") << false << QStringList{"C9", "锉刀", "个", "", "", "", "", "", "", ""}
                                       << "" << "";
    // The cell is a valid number, so it passes the reading of the sheet and is refused later, for
    // its row alone.
    QTest::newRow("minimum stock not whole") << false
                                             << QStringList{"C9", "锤子", "个", "", "", "", "", "2.5", "", ""}
                                             << "最低库存" << "导入失败,库存下限必须是0到999999之间的整数！";
}

void TestImports::goodsRowFailures()
{
    QFETCH(bool, uniqueNames);
    QFETCH(QStringList, badRow);
    QFETCH(QString, column);
    QFETCH(QString, reason);
    Fixture f;
    Context &ctx = f.ctx();
    // With the bad row in the middle, C3 shows that the import carries on after a refusal.
    const QString file = writeSheet(f.path(), "goods.xlsx", kGoodsHeadings,
                                    {{"C1", "锉刀", "个", "", "", "", "", "", "", ""}, badRow,
                                     {"C3", "刨子", "个", "", "", "", "", "", "", ""}});
    // Counted before the import, to compare with the number of units afterwards.
    const int units = count(ctx, "select count(*) from jxc_dw");
    const ImportSummary s = f.importGoods(file, false, uniqueNames);
    QCOMPARE(s.rows, 3);
    QCOMPARE(s.imported, reason.isEmpty() ? 3 : 2);
    QCOMPARE(s.failed, reason.isEmpty() ? 0 : 1);
    QVERIFY(!GoodsEditor::load(ctx, "C1").input.name.isEmpty());
    QVERIFY(!GoodsEditor::load(ctx, "C3").input.name.isEmpty());
    // An accepted row has no problem to look at, and the checks that follow need one.
    if (reason.isEmpty())
        return;
    QCOMPARE(s.problems.size(), 1);
    // The heading is row 1 and C1 row 2, which makes the bad row 3.
    QCOMPARE(s.problems.first().row, 3);
    QCOMPARE(s.problems.first().column, column);
    QCOMPARE(s.problems.first().reason, reason);
    // Offset 1 is the second listed row. Its stored state must be the very text reported in the
    // summary.
    QCOMPARE(ctx.db.queryValue("select id_status from jxc_importdata order by id limit 1 offset 1"), reason);
    // The refused row left nothing behind: no goods, no unit of its own.
    QCOMPARE(count(ctx, "select count(*) from jxc_goods where g_name = '锤子'"), 0);
    QCOMPARE(count(ctx, "select count(*) from jxc_dw"), units);
}

void TestImports::goodsAutoCodesSkipFailedRows()
{
    Fixture f;
    Context &ctx = f.ctx();
    // Rows without a name are not listed; the refused middle row takes no code.
    const QString file = writeSheet(f.path(), "goods.xls", kGoodsHeadings,
                                    {{"", "锉刀", "个", "", "", "", "", "", "", ""},
                                     {"", "", "个", "", "", "", "", "", "", ""},
                                     {"", "锤子", "", "", "", "", "", "", "", ""},
                                     {"X", "刨子", "个", "", "", "", "", "", "", ""}});
    // Asked for before the import, since the import uses this code up and the next call would give
    // a later one.
    const QString first = nextGoodsCode(ctx.db, f.classCid);
    const ImportSummary s = f.importGoods(file, true);
    // Four rows are in the sheet: the one without a name is not listed, and of the other three the
    // one without a unit is refused.
    QCOMPARE(s.rows, 3);
    QCOMPARE(s.imported, 2);
    // The codes are consecutive although a refused row lies between the two goods. If the refused
    // row used a number, 刨子 would get first + 2.
    const QString second = QString::number(first.toLongLong() + 1);
    // The last row brings its own code "X", which is replaced by a generated one while automatic
    // codes are on.
    QCOMPARE(s.codes, QStringList({first, second}));
    QCOMPARE(GoodsEditor::load(ctx, second).input.name, QStringLiteral("刨子"));
}

void TestImports::badInput_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("bytes"); // the file as it is, when not empty
    QTest::addColumn<Rows>("rows");        // else a sheet with these rows
    QTest::addColumn<QStringList>("expected");

    // A good workbook of the purchase layout, cut short or spoiled.
    QTemporaryDir d;
    // The bytes are copied out here because the temporary directory is deleted when this function
    // returns.
    const QByteArray xls = bytesOf(writeSheet(d.path(), "p.xls", kPurchaseHeadings, {{"A1", "螺丝", "", "", "", "1", "2"}}));
    const QByteArray xlsx = bytesOf(writeSheet(d.path(), "p.xlsx", kPurchaseHeadings, {{"A1", "螺丝", "", "", "", "1", "2"}}));
    // The general refusal text is taken from the reader itself, so rewording it there does not
    // break these rows.
    const QString unreadable = notAWorkbookText();

    QTest::newRow("text file named .xls") << "cj" << "a.xls" << QByteArray("code,name\nA1,x\n") << Rows{}
                                          << QStringList{unreadable, "不是Excel工作簿"};
    QTest::newRow("empty file") << "goods" << "商品信息模板.xls" << QByteArray() << Rows{}
                                << QStringList{unreadable};
    // The two halves of this test differ in format: an xls is cut in the middle, the xlsx below
    // near its end.
    QTest::newRow("truncated xls") << "xs" << "a.xls" << xls.left(xls.size() / 2) << Rows{} << QStringList{unreadable};
    // An xlsx is a zip archive with its directory at the end of the file, so losing the last 40
    // bytes is enough to make it unreadable.
    QTest::newRow("truncated xlsx") << "pd" << "a.xlsx" << xlsx.left(xlsx.size() - 40) << Rows{}
                                    << QStringList{unreadable};
    QTest::newRow("csv quote left open") << "cj" << "a.csv" << QByteArray("商品编号,商品名称\n\"A1,螺丝\n") << Rows{}
                                         << QStringList{unreadable, "第2行的引号没有结束"};
    QTest::newRow("goods without unit column") << "goods" << "g.xlsx" << QByteArray() << Rows{{"Z1", "锉刀"}}
                                               << QStringList{"“单位”"};
    // In a goods sheet a text in a number column stops the whole import: the good row Z1 must not
    // go in either. In document sheets such a cell refuses its own row only, as
    // badCellRefusesItsRow() shows.
    QTest::newRow("goods text in price") << "goods" << "g.xls" << QByteArray()
                                         << Rows{{"Z1", "锉刀", "个", "", "", "1", "", "", "", ""},
                                                 {"Z2", "锤子", "个", "", "", "五元", "", "", "", ""}}
                                         << QStringList{"第3行第6列（预设进价）", "五元", "不是有效的数字"};
    // 1e30 is written as a number and is refused for its size. 最低库存 is the eighth goods heading.
    QTest::newRow("goods absurd minimum") << "goods" << "g.csv" << QByteArray()
                                          << Rows{{"Z1", "锉刀", "个", "", "", "", "", "1e30", "", ""}}
                                          << QStringList{"第2行第8列（最低库存）"};
    // The headings are cut to five for this row, so the sheet ends before the price column.
    QTest::newRow("purchase sheet too narrow") << "cj" << "p.xls" << QByteArray() << Rows{{"A1", "螺丝", "", "", "1"}}
                                               << QStringList{"缺少第6列（单价）"};
    // The sheet has headings and nothing below them, which is refused instead of counting as an
    // import of zero rows.
    QTest::newRow("no rows") << "xs" << "s.xlsx" << QByteArray() << Rows{}
                             << QStringList{"模板中没有数据，不能进行导入操作！"};
    QTest::newRow("goods no rows") << "goods" << "g.xlsx" << QByteArray() << Rows{}
                                   << QStringList{"模板中没有数据，不能进行导入操作！"};
}

void TestImports::badInput()
{
    QFETCH(QString, kind);
    QFETCH(QString, fileName);
    QFETCH(QByteArray, bytes);
    QFETCH(Rows, rows);
    QFETCH(QStringList, expected);
    Fixture f;
    Context &ctx = f.ctx();
    QStringList headings = headingsOf(kind);
    // Two rows need fewer headings than their kind normally has. They are recognised by their
    // tags, so renaming a tag means changing it here too.
    if (QString(QTest::currentDataTag()) == "goods without unit column")
        headings = {"商品编号", "商品名称"};
    if (QString(QTest::currentDataTag()) == "purchase sheet too narrow")
        headings = headings.mid(0, 5);
    // Empty bytes normally mean that the sheet is built from rows. The empty file is the exception
    // and can be told apart only by its tag.
    const bool raw = !bytes.isEmpty() || QString(QTest::currentDataTag()) == "empty file";
    const QString file = raw ? writeBytes(f.path(), fileName, bytes) : writeSheet(f.path(), fileName, headings, rows);
    // Taken after the fixture and the file are ready, so a difference can come only from the
    // import.
    const QList<int> before = snapshot(ctx);
    // refusalOf gives the text of the refusal, or an empty string when nothing was refused.
    const QString refusal = refusalOf([&] {
        if (kind == "goods")
            f.importGoods(file);
        else
            f.importLines(kind, file);
    });
    // The pieces are looked for separately, so position, cell content and reason can be checked
    // without fixing the words between them.
    for (const QString &e : expected)
        QVERIFY2(refusal.contains(e), qPrintable(refusal));
    QCOMPARE(snapshot(ctx), before);
}

// These cells are refused with their row while the good row before them still becomes a line.
void TestImports::badCellRefusesItsRow_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<Rows>("rows"); // a good row, then the bad one
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("reason");

    QTest::newRow("purchase text in price") << "cj" << "p.xlsx"
                                            << Rows{{"A1", "螺丝", "", "", "", "1", "2"},
                                                    {"A1", "螺丝", "", "", "", "abc", "2"}}
                                            << "单价" << "“abc”不是有效的数字";
    QTest::newRow("purchase text in quantity") << "cj" << "p.xls"
                                               << Rows{{"A1", "螺丝", "", "", "", "1", "2"},
                                                       {"A1", "螺丝", "", "", "", "1", "两个"}}
                                               << "数量" << "“两个”不是有效的数字";
    // The empty seventh cell is the discount, which leaves the quantity in the eighth.
    QTest::newRow("sale absurd quantity") << "xs" << "s.xls"
                                          << Rows{{"A1", "螺丝", "", "", "", "1", "", "2"},
                                                  {"A1", "螺丝", "", "", "", "1", "", "1000000000"}}
                                          << "数量" << "超出可导入的范围";
    // The product of 99999999 and 99999999 is about 10^16; the refusal is for the amount and is
    // reported under the quantity column.
    QTest::newRow("purchase amount beyond the columns") << "cj" << "p.csv"
                                                        << Rows{{"A1", "螺丝", "", "", "", "1", "2"},
                                                                {"A1", "螺丝", "", "", "", "99999999", "99999999"}}
                                                        << "数量" << "金额超出范围";
    QTest::newRow("count text in quantity") << "pd" << "c.csv" << Rows{{"5", "A1", "螺丝"}, {"七", "A1", "螺丝"}}
                                            << "盘点数量" << "“七”不是有效的数字";
}

void TestImports::badCellRefusesItsRow()
{
    QFETCH(QString, kind);
    QFETCH(QString, fileName);
    QFETCH(Rows, rows);
    QFETCH(QString, column);
    QFETCH(QString, reason);
    Fixture f;
    Context &ctx = f.ctx();
    const QString file = writeSheet(f.path(), fileName, headingsOf(kind), rows);
    QString number;
    // The number comes back through the pointer and is needed for the query at the end.
    const ImportSummary s = f.importLines(kind, file, &number);
    QCOMPARE(s.rows, 2);
    QCOMPARE(s.imported, 1);
    QCOMPARE(s.failed, 1);
    QCOMPARE(s.problems.size(), 1);
    QCOMPARE(s.problems.first().row, 3);
    QCOMPARE(s.problems.first().column, column);
    QVERIFY2(s.problems.first().reason.contains(reason), qPrintable(s.problems.first().reason));
    const DocumentKind &k = kindOf(kind);
    // The table name depends on the kind and has to be put into the statement as text; the number
    // is bound as a parameter. One line means that only the good row was stored.
    QCOMPARE(count(ctx, QStringLiteral("select count(*) from %1 where gl_djh = ?").arg(k.lineTable), {number}), 1);
}

void TestImports::writeFailureLeavesNothing_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("goods") << "goods";
    QTest::newRow("purchase lines") << "cj";
}

void TestImports::writeFailureLeavesNothing()
{
    QFETCH(QString, kind);
    Fixture f;
    Context &ctx = f.ctx();
    // A second goods is needed for the purchase rows: the last line must name goods that exist, or
    // it would be refused before it reached the database.
    GoodsInput in;
    in.classCid = f.classCid;
    in.code = QStringLiteral("A2");
    in.name = QStringLiteral("螺母");
    in.unit = QStringLiteral("个");
    GoodsEditor::create(ctx, in);
    // The database fails on the last row, after the others were written.
    QString file;
    if (kind == "goods") {
        // The trigger fires for the name 最后 only, so Z1 and its new unit are written before the
        // failure. Undoing them is what the test is about.
        ctx.db.runSql("create trigger fail_last before insert on jxc_goods when new.g_name = '最后' "
                      "begin select raise(abort, 'disk full'); end");
        file = writeSheet(f.path(), "g.xlsx", kGoodsHeadings,
                          {{"Z1", "锉刀", "新单位", "", "", "", "", "", "", ""},
                           {"Z2", "最后", "个", "", "", "", "", "", "", ""}});
    } else {
        // Line A1 is inserted normally and A2 raises the error, so one line has to be taken back.
        ctx.db.runSql("create trigger fail_last before insert on jxc_jhsp when new.g_sn = 'A2' "
                      "begin select raise(abort, 'disk full'); end");
        file = writeSheet(f.path(), "p.xlsx", kPurchaseHeadings,
                          {{"A1", "螺丝", "", "", "", "1", "2"}, {"A2", "螺母", "", "", "", "1", "2"}});
    }
    // The trigger and the second goods are already in place, so they do not count as a change.
    const QList<int> before = snapshot(ctx);
    bool failed = false;
    // The failure must arrive as a DbError and not as a refused row in the summary; another
    // exception type would escape and fail the test.
    try {
        if (kind == "goods")
            f.importGoods(file);
        else
            f.importLines(kind, file);
    } catch (const DbError &e) {
        // Looking for the trigger's own words rules out a database error from some other cause.
        failed = e.message().contains("disk full");
    }
    QVERIFY(failed);
    QCOMPARE(snapshot(ctx), before);
    // The failed import must also have closed its transaction. One left open would swallow the
    // writes that follow it.
    QCOMPARE(ctx.db.transactionDepth(), 0);
}

// Status 0 is a good row, 1 a name that does not fit the code, and 2 the other refusals. Several
// rows have two faults at once, to fix which one is reported.
void TestImports::documentVerdicts_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("column");

    QTest::newRow("cj good") << "cj" << QStringList{"A1", "螺丝", "", "", "", "10", "2"} << 0 << "可顺利导入" << "";
    // A purchase line may leave its price empty, whereas a sale line without one is refused
    // further down.
    QTest::newRow("cj empty price is good") << "cj" << QStringList{"A1", "螺丝", "", "", "", "", "2"} << 0
                                            << "可顺利导入" << "";
    QTest::newRow("cj name differs") << "cj" << QStringList{"A1", "螺钉", "", "", "", "10", "2"} << 1
                                     << "商品名称和编号不一致" << "商品名称";
    QTest::newRow("cj unknown code") << "cj" << QStringList{"Q9", "螺丝", "", "", "", "10", "2"} << 2 << "商品不存在"
                                     << "商品编号";
    // Both the code and the quantity are wrong here, and the quantity is what gets reported: it is
    // checked before the goods are looked up.
    QTest::newRow("cj unknown code, quantity 0") << "cj" << QStringList{"Q9", "x", "", "", "", "10", "0"} << 2
                                                 << "数量不能为零或负数" << "数量";
    QTest::newRow("cj no quantity") << "cj" << QStringList{"A1", "螺丝", "", "", "", "10", ""} << 2 << "数量不能为空"
                                    << "数量";
    QTest::newRow("xs good") << "xs" << QStringList{"A1", "螺丝", "", "", "", "12.5", "", "4"} << 0 << "可顺利导入"
                             << "";
    // A sale reports an unknown code with a name as a mismatch, status 1; a purchase with the same
    // fault reports missing goods, status 2.
    QTest::newRow("xs unknown code with a name") << "xs" << QStringList{"Q9", "螺丝", "", "", "", "1", "", "1"} << 1
                                                 << "商品名称和编号不一致" << "商品名称";
    QTest::newRow("xs negative quantity") << "xs" << QStringList{"A1", "螺丝", "", "", "", "1", "", "-1"} << 2
                                          << "数量不能为零或负数" << "数量";
    // With both cells empty the price is reported, so for sales it is checked before the quantity.
    QTest::newRow("xs no price, no quantity") << "xs" << QStringList{"A1", "螺丝", "", "", "", "", "", ""} << 2
                                              << "单价不能为空" << "单价";
    QTest::newRow("xs price 0") << "xs" << QStringList{"A1", "螺丝", "", "", "", "0", "", "1"} << 2
                                << "单价不能为零或负数" << "单价";
    // Zero is a valid result of a count, though not a valid quantity on a purchase or sale line.
    // The empty name is accepted as well.
    QTest::newRow("pd good, 0 counted") << "pd" << QStringList{"0", "A1", ""} << 0 << "可顺利导入" << "";
    QTest::newRow("pd negative") << "pd" << QStringList{"-2", "A1", ""} << 2 << "数量不能为负数" << "盘点数量";
    QTest::newRow("pd no quantity") << "pd" << QStringList{"", "A1", ""} << 2 << "数量不能为空" << "盘点数量";
    // The order is the reverse of a purchase: the unknown code is reported although the quantity
    // is negative too.
    QTest::newRow("pd unknown code") << "pd" << QStringList{"-2", "Q9", ""} << 2 << "商品编号不正确" << "商品编号";
}

void TestImports::documentVerdicts()
{
    QFETCH(QString, kind);
    QFETCH(QStringList, cells);
    QFETCH(int, status);
    QFETCH(QString, message);
    QFETCH(QString, column);
    Fixture f;
    const QString file = writeSheet(f.path(), "d.xlsx", headingsOf(kind), {cells});
    DocumentImport imp(f.ctx(), kindOf(kind));
    // Judging alone gives the verdicts; no document number is reserved and no line is added here.
    const DocumentImportRows rows = imp.judge(readImportSheet(file, SheetChoice::First));
    QCOMPARE(rows.total(), 1);
    QCOMPARE(int(rows.rows.first().status), status);
    QCOMPARE(rows.rows.first().message, message);
    QCOMPARE(rows.rows.first().column, column);
    // A name mismatch counts as failed just like status 2.
    QCOMPARE(rows.failed, status == 0 ? 0 : 1);
}

void TestImports::documentLines()
{
    Fixture f;
    Context &ctx = f.ctx();
    const DocumentKind &xs = kindOf("xs");
    // The test reserves the number itself, because importLines() would open another document
    // without the line entered by hand.
    const QString number = EntryLines(ctx, xs).reserveNumber();
    // A line entered by hand stays; the imported ones join it.
    EntryLines(ctx, xs).addLine(number, LineInput{QStringLiteral("A1"), 1, Decimal(3), std::nullopt}, true);
    const QString file = writeSheet(f.path(), "s.csv", kSaleHeadings,
                                    {{"A1", "螺丝", "", "", "", "12.50", "", "4"},
                                     {"A1", "螺丝", "", "", "", "12.5", "0.9", "4"},
                                     {"A1", "螺丝", "", "", "", "12.5", "abc", "2"},
                                     {"A1", "螺钉", "", "", "", "12.5", "", "2"}});
    DocumentImport imp(ctx, xs);
    const ImportSummary s = imp.addLines(imp.judge(readImportSheet(file, SheetChoice::First)), number);
    // The discount "abc" does not refuse its row: the line goes in with discount 1. The row that
    // fails is the last one, whose name does not belong to A1.
    QCOMPARE(s.rows, 4);
    QCOMPARE(s.imported, 3);
    QCOMPARE(s.failed, 1);
    QCOMPARE(s.problems.first().row, 5);
    QStringList lines;
    // Ordering by id gives the lines in the order they were added, the one entered by hand first.
    QSqlQuery q = ctx.db.openSelect("select ls_dj, ls_dzl, ls_sl, ls_zje, ls_zhje from jxc_lsxssp where gl_djh = ? "
                                    "order by id", {number});
    while (q.next())
        lines << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                             q.value(3).toString(), q.value(4).toString()}.join('/');
    // The columns are price, discount, quantity and the two amounts. For the third line, 12.5 ×
    // 0.9 × 4 = 45.
    QCOMPARE(lines, QStringList({"3/1/1/3/3", "12.5/1/4/50/50", "12.5/0.9/4/45/45", "12.5/1/2/25/25"}));
    // The document total covers the old line and the imported ones: 3 + 50 + 45 + 25 = 123.
    QCOMPARE(EntryLines(ctx, xs).entryAmounts(number).amount, Decimal(123));
    // The scratch rows served their turn.
    QCOMPARE(count(ctx, "select count(*) from jxc_tempspxf"), 0);
}

void TestImports::countLines()
{
    Fixture f;
    Context &ctx = f.ctx();
    GoodsInput in;
    in.classCid = f.classCid;
    in.code = QStringLiteral("A2");
    in.name = QStringLiteral("螺母");
    in.unit = QStringLiteral("个");
    // A different opening stock from A1's 7, so that the stock stored with a count line shows
    // which goods it belongs to.
    in.opening = 4;
    GoodsEditor::create(ctx, in);
    // A goods counted twice: the second row is kept out, not the whole import.
    const QString file = writeSheet(f.path(), "库存盘点模板.xls", kCountHeadings,
                                    {{"5", "A1", ""}, {"0", "A2", ""}, {"6", "A1", ""}});
    QString number;
    const ImportSummary s = f.importLines("pd", file, &number);
    // The first count of A1 stands and the later one is refused, so the result depends on the
    // order of the rows.
    QCOMPARE(s.imported, 2);
    QCOMPARE(s.problems.size(), 1);
    QCOMPARE(s.problems.first().row, 4);
    QVERIFY(s.problems.first().reason.contains("A1"));
    // The inner select sorts the rows before group_concat joins them. The parts are code, counted
    // quantity and stock: A1 was counted as 5 against 7, and A2 as 0 against 4.
    QCOMPARE(ctx.db.queryValue("select group_concat(g_sn || ':' || pd_sl || ':' || kc_sl, ' ') from "
                               "(select * from jxc_kcpdsp where gl_djh = ? order by id)", {number}),
             QStringLiteral("A1:5.0:7.0 A2:0.0:4.0"));
}

void TestImports::newPendingDocument()
{
    Fixture f;
    Context &ctx = f.ctx();
    const DocumentKind &cj = kindOf("cj");
    // Only the first row can become a line; Q9 is not a known code.
    const QString file = writeSheet(f.path(), "p.xls", kPurchaseHeadings,
                                    {{"A1", "螺丝", "", "", "", "2.5", "4"}, {"Q9", "无", "", "", "", "1", "1"}});
    DocumentImport imp(ctx, cj);
    const ImportSummary s = imp.importAsNewDocument(imp.judge(readImportSheet(file, SheetChoice::First)), "", "2026-03-02");
    // The number starts with the kind's letters and the given date as two digits each for year,
    // month and day, so it follows the date passed in and not the current one.
    QVERIFY(s.number.startsWith("CJ260302"));
    QCOMPARE(s.imported, 1);
    const DocHeader h = DocumentHeaders(ctx, cj).readHeader(s.number);
    QVERIFY(h.exists);
    QCOMPARE(h.status, 0);
    QCOMPARE(h.date, QStringLiteral("2026-03-02"));
    // One line of 2.5 × 4 makes 10; the refused row adds nothing.
    QCOMPARE(h.payable, Decimal(10));
    // The partner was passed as an empty text, which selects the default supplier.
    QCOMPARE(h.partner, defaultSupplierCode(ctx.db));

    // No good row: nothing is saved, not even an empty header.
    const QString bad = writeSheet(f.path(), "bad.xls", kPurchaseHeadings, {{"Q9", "无", "", "", "", "1", "1"}});
    // Taken anew, because the document saved above is now part of the state that must not change.
    const QList<int> before = snapshot(ctx);
    QVERIFY(!refusalOf([&] {
                 imp.importAsNewDocument(imp.judge(readImportSheet(bad, SheetChoice::First)), "", "");
             }).isEmpty());
    QCOMPARE(snapshot(ctx), before);
}

void TestImports::shippedTemplates()
{
    Fixture f;
    Context &ctx = f.ctx();
    // PELORA_RESOURCE_DIR is a string literal set by the build, so the templates are read from
    // there and not from the temporary directory.
    const QDir templates(QStringLiteral(PELORA_RESOURCE_DIR "/模板文件"));
    // The goods template maps every column by its heading.
    SheetTable goods = readImportSheet(templates.filePath("商品信息模板.xls"), SheetChoice::NamedAfterFile);
    const QList<ImportColumn> mapping = GoodsImport::mapColumns(ctx, goods);
    // One mapping entry for each field the catalogue offers: a field added there without a column
    // in the template makes this fail.
    QCOMPARE(mapping.size(), GoodsImport::fields(ctx).size());
    for (const ImportColumn &c : mapping)
        QVERIFY2(c.selected && !c.field.isEmpty(), qPrintable(c.heading));
    // Filled in, each template imports.
    goods.values.append({QStringLiteral("T1"), QStringLiteral("模板商品"), QStringLiteral("个"), {}, {}, 1.5, 2, 0,
                         {}, {}});
    // The two flags are off: the code T1 is kept and a repeated name would be allowed.
    GoodsImportSettings settings{f.classCid, false, false, mapping};
    // The list is made first and then handed to importRows together with the same sheet and
    // settings.
    QList<GoodsListRow> list = GoodsImport::listRows(ctx, goods, settings);
    QCOMPARE(GoodsImport::importRows(ctx, goods, settings, list).imported, 1);

    // Each row follows the column order of its own template, with an empty discount in the sale
    // row and the quantity first in the count row.
    const QList<QPair<QString, QList<QVariant>>> docs = {
        {"采购进货单模板.xls", {"A1", "螺丝", {}, {}, {}, 2, 3}},
        {"商品销售单模板.xls", {"A1", "螺丝", {}, {}, {}, 2, {}, 3}},
        {"库存盘点模板.xls", {3, "A1", "螺丝"}},
    };
    // Runs parallel to docs: the same index pairs a template with its kind.
    const QStringList kinds = {"cj", "xs", "pd"};
    for (int i = 0; i < docs.size(); ++i) {
        SheetTable sheet = readImportSheet(templates.filePath(docs[i].first), SheetChoice::First);
        // The templates ship with headings only, so the appended row is the only one judged.
        QCOMPARE(sheet.rowCount(), 0);
        sheet.values.append(docs[i].second);
        const DocumentImportRows rows = DocumentImport(ctx, kindOf(kinds[i])).judge(sheet);
        QVERIFY2(rows.failed == 0, qPrintable(docs[i].first + ": " + rows.rows.first().message));
    }
}

void TestImports::rights()
{
    Fixture f;
    Context &ctx = f.ctx();
    const QString goods = writeSheet(f.path(), "g.xlsx", kGoodsHeadings, {{"Z1", "锉刀", "个", "", "", "", "", "", "", ""}});
    const QString lines = writeSheet(f.path(), "p.xlsx", kPurchaseHeadings, {{"A1", "螺丝", "", "", "", "1", "2"}});
    // A role that may sell, and nothing else.
    ctx.db.runSql("insert into jxc_role (r_sn, r_name, cggl, xsgl, kcgl, wlzk, tjgl, rcgl, qtcz) "
                  "values ('100002', 'seller', '0', '11', '0', '0', '0', '', '0')");
    // The role changes only after the fixture and both files are ready, so just the calls below
    // run with the narrower rights.
    ctx.session.roleCode = QStringLiteral("100002");
    const QList<int> before = snapshot(ctx);
    QVERIFY(refusalOf([&] { f.importGoods(goods); }).startsWith("您没有权限进行"));
    QVERIFY(refusalOf([&] { f.importLines("cj", lines); }).startsWith("您没有权限进行"));
    // The seller may create an import for sales, which shows that the refusals above depend on the
    // kind and not on the role alone.
    QVERIFY(refusalOf([&] { DocumentImport(ctx, kindOf("xs")); }).isEmpty());
    QCOMPARE(snapshot(ctx), before);
}

void TestImports::cliExportReadsBack_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::newRow("xls") << "export.xls";
    QTest::newRow("xlsx") << "export.xlsx";
    QTest::newRow("csv") << "export.csv";
}

void TestImports::cliExportReadsBack()
{
    QFETCH(QString, fileName);
    Fixture f;
    Context &ctx = f.ctx();
    addDictionaryEntry(ctx, DictionaryKind::Colour, QStringLiteral("蓝"));
    GoodsInput in;
    in.classCid = f.classCid;
    // A code of digits alone must come back as the same text from a format that may store it as a
    // number.
    in.code = QStringLiteral("20000007");
    // The comma and the quotes make the csv writer quote this field and the reader undo it.
    in.name = QStringLiteral("六角扳手, \"大号\"");
    in.unit = QStringLiteral("个");
    in.spec = QStringLiteral("8mm");
    in.color = QStringLiteral("蓝");
    in.priceIn = Decimal::of("0.35");
    // Eleven digits with four decimals show a loss if the price is rounded on its way through the
    // file.
    in.priceOut = Decimal::of("1234567.8912");
    in.minStock = 12;
    in.maker = QStringLiteral("苏州");
    in.shelf = QStringLiteral("默认货架");
    in.note = QStringLiteral("第一行");
    GoodsEditor::create(ctx, in);
    const QString file = QDir(f.path()).filePath(fileName);
    CliResult r = f.home.cli({"export", "goods", file});
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));

    // A second, separate account set, which starts without the class, the colour or the goods of
    // the first.
    TestHome other;
    QVERIFY(other.cli({"class", "add", "五金"}).exitCode == 0);
    // 1000 is the id of the class just added, the first one in this set.
    r = other.cli({"import", "goods", file, "--class", "1000"});
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    // Two rows: the fixture's A1 and the goods created above.
    QCOMPARE(r.out, QStringLiteral("rows\t2\nimported\t2\nfailed\t0\n"));
    // The same goods, field by field, as the goods list shows them.
    // Stock is not imported: the goods of the fixture had an opening stock.
    f.ctx().db.runSql("update jxc_goods set g_kc = 0");
    const CliResult mine = f.home.cli({"report", "goods"});
    const CliResult theirs = other.cli({"report", "goods"});
    // Splitting into lines makes a failed comparison point to the first line that differs.
    QCOMPARE(theirs.out.split('\n'), mine.out.split('\n'));

    // Read again into the same set: every code is taken now.
    r = other.cli({"import", "goods", file, "--class", "1000"});
    // Both rows are refused, nothing goes in, and the exit code is 1. In cliDocumentImport() one
    // of two rows goes in and the exit code is 0.
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.out.contains("3\t商品编号\t导入失败,商品编号已经存在!"), qPrintable(r.out));
}

void TestImports::cliDocumentImport()
{
    Fixture f;
    // The second row has no price, which a sale does not accept, so one row goes in and one fails.
    const QString file = writeSheet(f.path(), "s.xlsx", kSaleHeadings,
                                    {{"A1", "螺丝", "", "", "", "2", "", "3"}, {"A1", "螺丝", "", "", "", "", "", "3"}});
    CliResult r = f.home.cli({"import", "doc", "xs", file});
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    const QStringList out = r.out.split('\n');
    // The first line of output is the number of the new document; the summary and the problem
    // table follow.
    const QString number = out.first();
    QVERIFY(number.startsWith("XS"));
    // The last, empty element comes from the line end that closes the output.
    QCOMPARE(out.mid(1), QStringList({"rows\t2", "imported\t1", "failed\t1", "row\tcolumn\treason",
                                      "3\t单价\t单价不能为空", ""}));
    // The one imported line is 2 × 3 = 6.
    QCOMPARE(f.ctx().db.queryValue("select ls_yfje from jxc_lsxsd where gl_djh = ?", {number}).toDouble(), 6.0);

    // Usage errors and refusals keep their exit codes.
    QCOMPARE(f.home.cli({"import", "doc", "ct", file}).exitCode, 2);
    QCOMPARE(f.home.cli({"import", "doc", "pd", file, "--partner", "100001"}).exitCode, 2);
    r = f.home.cli({"import", "doc", "xs", QDir(f.path()).filePath("missing.xls")});
    QCOMPARE(r.exitCode, 1);
    QVERIFY(r.err.contains(notAWorkbookText()));
}

void TestImports::csvReader_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("headings");
    QTest::addColumn<QList<QStringList>>("rows"); // cells as texts
    QTest::addColumn<QString>("refusal");

    // Commas, doubled quotes and a line break inside quotes belong to the field. The byte order
    // mark is a literal of its own, because the "a" after \xBF would otherwise be read as a hex
    // digit.
    QTest::newRow("quotes, commas and line breaks")
        << QByteArray("\xEF\xBB\xBF" "a,b\r\n\"x,1\",\"say \"\"hi\"\"\"\r\n\"two\nlines\",\r\n")
        << QStringList{"a", "b"} << QList<QStringList>{{"x,1", "say \"hi\""}, {"two\nlines", ""}} << "";
    // The record ends with the data and has one field of three; the other two are filled with
    // empty texts.
    QTest::newRow("short row padded, no last line end") << QByteArray("a,b,c\n1") << QStringList{"a", "b", "c"}
                                                       << QList<QStringList>{{"1", "", ""}} << "";
    // An empty heading is replaced by F and its position counted from 1.
    QTest::newRow("empty heading named by position") << QByteArray(",b\n1,2\n") << QStringList{"F1", "b"}
                                                     << QList<QStringList>{{"1", "2"}} << "";
    // A short record is padded but a long one is refused, with its record number counted from the
    // heading as 1.
    QTest::newRow("too many fields") << QByteArray("a,b\n1,2,3\n") << QStringList{} << QList<QStringList>{}
                                     << "第2条记录有3列";
    QTest::newRow("text after a closing quote") << QByteArray("a\n\"x\"y\n") << QStringList{} << QList<QStringList>{}
                                                << "第2行的引号之后还有文字";
    QTest::newRow("quote inside a field") << QByteArray("a\nx\"y\n") << QStringList{} << QList<QStringList>{}
                                          << "第2行的引号位置不正确";
    QTest::newRow("no known encoding") << QByteArray("a\n\xFF\xFF\xC9\n") << QStringList{} << QList<QStringList>{}
                                       << "不是UTF-8";
    // The length 6 is given because the literal contains a NUL, at which the constructor without a
    // length would stop.
    QTest::newRow("NUL byte") << QByteArray("a\nx\0y\n", 6) << QStringList{} << QList<QStringList>{} << "空字符";
}

void TestImports::csvReader()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, headings);
    QFETCH(QList<QStringList>, rows);
    QFETCH(QString, refusal);
    // Declared outside the lambda so that the table is still there after refusalOf returns; when
    // readCsv is refused it stays empty.
    SheetTable t;
    const QString refused = refusalOf([&] { t = readCsv(bytes); });
    if (!refusal.isEmpty()) {
        // Both the common opening and the specific reason are required, so a refusal for another
        // cause does not pass.
        QVERIFY2(refused.startsWith("无法读取该CSV文件") && refused.contains(refusal), qPrintable(refused));
        return;
    }
    // An unexpected refusal shows its text here, before the comparison of an empty table could
    // hide it.
    QCOMPARE(refused, QString());
    QCOMPARE(t.headings, headings);
    QList<QStringList> cells;
    // The table is rebuilt cell by cell through rawText, so padded cells are compared as empty
    // texts like the others.
    for (int r = 0; r < t.rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < t.columnCount(); ++c)
            row << t.rawText(r, c);
        cells << row;
    }
    QCOMPARE(cells, rows);
}

// The guiless main runs the tests on a QCoreApplication, so they need no display.
QTEST_GUILESS_MAIN(TestImports)
#include "tst_imports.moc"
