/*
 * Exports the goods, supplier and customer lists and reads the results back, comparing captions,
 * rows and the types of values. A list name is the starting point of two paths: listSheet to
 * writeWorkbook and back through readFirstSheet, or listPrint through buildListReport to
 * renderToPdf. The last test goes through the command line instead, where it also covers plain
 * text and CSV output and checks that refused exports leave no file.
 */
#include "PrintFixture.h"

#include "masterdata/GoodsList.h"
#include "reports/ListExports.h"
#include "reports/ReportRenderer.h"
#include "spreadsheet/WorkbookReader.h"
#include "spreadsheet/WorkbookWriter.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace printfixture;

namespace {

// Takes any range whose elements have a caption, so the expected headings are drawn from the
// list's own column definition.
QStringList captions(const auto &columns)
{
    QStringList out;
    for (const auto &c : columns)
        out << c.caption;
    return out;
}

// The row whose column `heading` reads `text`, or -1.
int rowWith(const SheetTable &table, const QString &heading, const QString &text)
{
    // The first match wins, and the cell must equal the text as a whole.
    for (int r = 0; r < table.rowCount(); ++r) {
        if (table.text(r, heading) == text)
            return r;
    }
    return -1;
}

} // namespace

class TstExports : public QObject
{
    Q_OBJECT

private slots:
    void registryNamesTheLists()
    {
        QStringList names;
        for (const NamedList &l : namedLists())
            names << l.name;
        // The comparison includes the order of the names, so moving a list in the registry fails
        // here.
        QCOMPARE(names, (QStringList{QStringLiteral("goods"), QStringLiteral("suppliers"), QStringLiteral("customers")}));
        QVERIFY(isNamedList(QStringLiteral("goods")));
        // List names are case-sensitive.
        QVERIFY(!isNamedList(QStringLiteral("Goods")));
        TestHome home;
        // In code an unknown name throws; on the command line the same mistake ends with exit code
        // 2, as the last test shows.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, listSheet(home.ctx(), QStringLiteral("nope")));
    }

    void goodsWorkbookReadsBack_data()
    {
        QTest::addColumn<QString>("extension");
        QTest::newRow("xls") << "xls";
        QTest::newRow("xlsx") << "xlsx";
    }

    // The goods window's grid: its visible columns and captions, every row
    // (the discount goods and disabled goods left out), numbers as numbers.
    void goodsWorkbookReadsBack()
    {
        QFETCH(QString, extension);
        TestHome home;
        Context &ctx = home.ctx();
        const Business b = setUpBusiness(ctx);
        // g_jy = 1 disables the bolt. It is set before the export, so the screw is the one row
        // left.
        ctx.db.runSql(QStringLiteral("update jxc_goods set g_jy = 1 where g_sn = ?"), {b.bolt});
        const QString disabledName = QStringLiteral("六角螺栓");

        QTemporaryDir out;
        // The extension is all that tells writeWorkbook which format to write. The Chinese base
        // name also takes a non-ASCII path through writer and reader.
        const QString path = out.filePath(QStringLiteral("商品.") + extension);
        writeWorkbook(path, listSheet(ctx, QStringLiteral("goods")));
        const SheetTable table = readFirstSheet(path);

        // This alone would accept a caption that changed on both sides, so the literals after it
        // pin two of them.
        QCOMPARE(table.headings, captions(GoodsList::columns(ctx)));
        QCOMPARE(table.headings.first(), QStringLiteral("商品编号"));
        QVERIFY(table.headings.contains(QStringLiteral("预设售价")));
        QCOMPARE(table.rowCount(), 1);
        // A count of one does not say which goods were kept; these two lookups name the ones that
        // must be gone.
        QCOMPARE(rowWith(table, QStringLiteral("商品名称"), disabledName), -1);
        QCOMPARE(rowWith(table, QStringLiteral("商品编号"), QStringLiteral("00000000")), -1);
        const int row = rowWith(table, QStringLiteral("商品编号"), b.screw);
        QVERIFY(row >= 0);
        // value() takes a column index, while text() takes a heading, hence the lookup of both
        // columns here.
        const int price = table.columnOf(QStringLiteral("预设售价"));
        const int stock = table.columnOf(QStringLiteral("当前库存"));
        QCOMPARE(table.text(row, QStringLiteral("商品名称")), QStringLiteral("不锈钢螺丝"));
        QCOMPARE(table.text(row, QStringLiteral("商品类别")), QStringLiteral("紧固件"));
        QCOMPARE(table.text(row, QStringLiteral("产品规格")), QStringLiteral("M3×10"));
        QCOMPARE(table.text(row, QStringLiteral("颜色")), QStringLiteral("银灰"));
        QCOMPARE(table.text(row, QStringLiteral("产品产地")), QStringLiteral("宁波"));
        // Flags arrive in the workbook as the words True and False.
        QCOMPARE(table.text(row, QStringLiteral("禁用")), QStringLiteral("False"));
        QCOMPARE(table.value(row, price).typeId(), QMetaType::Double);
        QCOMPARE(table.value(row, price).toDouble(), 3.5);
        QCOMPARE(table.value(row, stock).toDouble(), 100.0);
    }

    // The customer has a balance of 120.5, so a balance column that came out as 0 for everyone
    // would not pass.
    void partnerListsReadBack_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("nameCaption");
        QTest::addColumn<QString>("balanceCaption");
        QTest::addColumn<QString>("created");
        QTest::addColumn<double>("balance");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("defaultCaption");
        QTest::newRow("suppliers") << "suppliers" << "供货商名称" << "我方应付金额" << "华强电子" << 0.0
                                   << "深圳市华强北路8号" << "默认供货商";
        QTest::newRow("customers") << "customers" << "客户名称" << "我方应收金额" << "东方建材" << 120.5
                                   << "佛山市建设路9号" << "默认客户";
    }

    void partnerListsReadBack()
    {
        QFETCH(QString, name);
        QFETCH(QString, nameCaption);
        QFETCH(QString, balanceCaption);
        QFETCH(QString, created);
        QFETCH(double, balance);
        QFETCH(QString, address);
        QFETCH(QString, defaultCaption);
        TestHome home;
        Context &ctx = home.ctx();
        setUpBusiness(ctx);
        QTemporaryDir out;
        const QString path = out.filePath(name + QStringLiteral(".xlsx"));
        writeWorkbook(path, listSheet(ctx, name));
        const SheetTable table = readFirstSheet(path);
        QCOMPARE(table.headings.first(), nameCaption);
        QCOMPARE(table.rowCount(), 2);   // the built-in partner and the new one
        // The new partner is looked up by name, while the built-in one is expected in row 0.
        const int row = rowWith(table, nameCaption, created);
        QVERIFY(row >= 0);
        QCOMPARE(table.value(row, table.columnOf(balanceCaption)).toDouble(), balance);
        QCOMPARE(table.text(row, QStringLiteral("联系地址")), address);
        // Adding a partner must not make it the default; that flag stays with the built-in one.
        QCOMPARE(table.text(row, defaultCaption), QStringLiteral("False"));
        QCOMPARE(table.text(0, defaultCaption), QStringLiteral("True"));   // the built-in partner
    }

    // The window's printed list over the same rows.
    void printedListsShowTheirTitleAndRows()
    {
        TestHome home;
        Context &ctx = home.ctx();
        setUpBusiness(ctx);
        QTemporaryDir out;
        // Each list name goes with the strings its PDF has to show, the title first. No goods are
        // disabled in this test, so the bolt is expected beside the screw.
        const QList<QPair<QString, QStringList>> cases = {
            {QStringLiteral("goods"),
             {QStringLiteral("配件基本信息"), QStringLiteral("打印日期："), QStringLiteral("配件类别"),
              QStringLiteral("不锈钢螺丝"), QStringLiteral("紧固件"), QStringLiteral("六角螺栓")}},
            {QStringLiteral("suppliers"), {QStringLiteral("供货商信息"), QStringLiteral("华强电子"), QStringLiteral("张三")}},
            {QStringLiteral("customers"), {QStringLiteral("客户信息"), QStringLiteral("东方建材"), QStringLiteral("李四")}},
        };
        for (const auto &[name, expected] : cases) {
            // The job holds layout, rows and variables that were built together, so they are
            // handed to renderToPdf as a set.
            const PrintJob job = buildListReport(listPrint(ctx, name));
            const QString pdf = out.filePath(name + QStringLiteral(".pdf"));
            renderToPdf(job.report, job.data, job.variables, pdf);
            const QString text = pdfText(pdf);
            for (const QString &e : expected)
                QVERIFY2(has(text, e), qPrintable(name + QStringLiteral(": ") + e + QStringLiteral(" missing in\n") + text));
        }
    }

    void commandLineExportsAndRefuses()
    {
        TestHome home;
        Context &ctx = home.ctx();
        const Business b = setUpBusiness(ctx);
        QTemporaryDir out;

        CliResult r = home.cli({QStringLiteral("report"), QStringLiteral("list")});
        QCOMPARE(r.exitCode, 0);
        // The newline in front means that a name has to start a line and that some other line
        // comes before the first list; the tab marks the end of the name.
        for (const QString &name : {QStringLiteral("goods"), QStringLiteral("suppliers"), QStringLiteral("customers")})
            QVERIFY2(r.out.contains(QLatin1Char('\n') + name + QLatin1Char('\t')), qPrintable(r.out));

        r = home.cli({QStringLiteral("report"), QStringLiteral("goods")});
        QCOMPARE(r.exitCode, 0);
        // The rows go to standard output as tab-separated text, with the captions as the first
        // line.
        QVERIFY(r.out.startsWith(QStringLiteral("商品编号\t商品名称\t")));
        QVERIFY(r.out.contains(b.screw + QStringLiteral("\t不锈钢螺丝\t")));

        const QString xls = out.filePath(QStringLiteral("goods.xls"));
        r = home.cli({QStringLiteral("export"), QStringLiteral("goods"), xls});
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        // Row 0 is the first line below the captions, so the screw has to lead the list.
        QCOMPARE(readFirstSheet(xls).text(0, QStringLiteral("商品名称")), QStringLiteral("不锈钢螺丝"));

        const QString csv = out.filePath(QStringLiteral("customers.csv"));
        r = home.cli({QStringLiteral("export"), QStringLiteral("customers"), csv});
        QCOMPARE(r.exitCode, 0);
        QFile f(csv);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // Looking for a part of the text leaves the check independent of the separator and of a
        // byte order mark at the start.
        QVERIFY(QString::fromUtf8(f.readAll()).contains(QStringLiteral("东方建材")));

        // A list name that does not exist counts as wrong usage and gives exit code 2.
        const QString unknownName = out.filePath(QStringLiteral("nope.xls"));
        r = home.cli({QStringLiteral("export"), QStringLiteral("nope"), unknownName});
        QCOMPARE(r.exitCode, 2);
        QVERIFY(!QFile::exists(unknownName));

        // Here the list exists but the file type is not supported. That gives exit code 1 with a
        // message, and not even an empty file may remain.
        const QString unknownType = out.filePath(QStringLiteral("goods.ods"));
        r = home.cli({QStringLiteral("export"), QStringLiteral("goods"), unknownType});
        QCOMPARE(r.exitCode, 1);
        QVERIFY(r.err.contains(QStringLiteral("不支持该文件类型")));
        QVERIFY(!QFile::exists(unknownType));
    }
};

QTEST_MAIN(TstExports)
#include "tst_exports.moc"
