/*
 * Tests the report engine without a database: expressions, band layout, PDF output, pictures,
 * template files, preview, list reports and price tags. The helpers build a Report, its ReportData
 * and its ReportVariables in memory, and renderToPdf turns the three into a file. The command-line
 * tools pdftotext, pdfimages and pdfinfo read that file back, so they must be installed where the
 * tests run. Template tests write JSON below a temporary home and load it through
 * loadDocumentTemplate, which falls back to the built-in layout. The folder `dir` is shared by the
 * slots, so their output files there need different names.
 */
#include "core/Errors.h"
#include "reports/DocumentForms.h"
#include "reports/ListReport.h"
#include "reports/Report.h"
#include "reports/ReportExpression.h"
#include "reports/ReportPicture.h"
#include "reports/ReportRenderer.h"
#include "reports/ReportTemplate.h"
#include "ui/reports/ReportPreview.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QFile>
#include <QPdfWriter>
#include <QPrintPreviewWidget>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Returns the standard output, or a marker such as "<pdftotext failed: ...>" in its place. Nothing
// is thrown, so a missing tool shows up as a failed text check in the caller.
QString runTool(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    // waitForFinished is false both for a program that could not start and for one that runs
    // longer than 30 seconds.
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return QStringLiteral("<%1 failed: %2>").arg(program, QString::fromUtf8(p.readAllStandardError()));
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The text of a PDF as a reader would copy it, pages separated by form feeds.
QString pdfText(const QString &path)
{
    // -layout keeps the cells of a table row on one line, which the row patterns below depend on.
    // The final "-" sends the text to standard output.
    return runTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
}

// pdftotext turns gaps into any number of spaces: compare without them.
bool has(const QString &text, const QString &expected)
{
    // \s also matches line breaks and form feeds, so a match may run across cells and lines. Tests
    // that care about columns or order use patterns on the raw text instead.
    static const QRegularExpression space(QStringLiteral("\\s+"));
    // remove() changes a string in place, so it works on copies here.
    return QString(text).remove(space).contains(QString(expected).remove(space));
}

// Every band kind and every expression kind, with a page sum in the footer.
Report fullReport()
{
    // The layout shared by most tests here. Several of them rely on its band heights and on the
    // order in which the bands are added, so a change here can shift their page counts and
    // indexes.
    Report r;
    r.name = QStringLiteral("采购入库单");
    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
    // Each band is filled before the next one is added, so no reference is used after r.bands has
    // grown.
    ReportBand &title = r.addBand(BandKind::ReportTitle, 20);
    // COMTELE in capitals has to find comTele in documentVariables, because names ignore case.
    title.items << ReportItem::textItem(0, 0, 190, 10, QStringLiteral("采购入库单 [comName]"),
                                        Qt::AlignCenter, FrameNone, 16, true)
                << ReportItem::textItem(0, 11, 190, 6, QStringLiteral("单号：[frxDBDataset1.\"gl_djh\"]  联系电话：[COMTELE]"))
                << ReportItem::line(0, 19, 190, 19, 0.4);
    ReportBand &header = r.addBand(BandKind::PageHeader, 7);
    header.items << ReportItem::textItem(0, 0, 20, 7, QStringLiteral("序号"), Qt::AlignCenter, FrameAll)
                 << ReportItem::textItem(20, 0, 100, 7, QStringLiteral("商品名称"), Qt::AlignCenter, FrameAll)
                 << ReportItem::textItem(120, 0, 30, 7, QStringLiteral("数量"), Qt::AlignCenter, FrameAll)
                 << ReportItem::textItem(150, 0, 40, 7, QStringLiteral("总金额"), Qt::AlignCenter, FrameAll);
    // Repeats once for each row of the data set; the other bands here frame these rows.
    ReportBand &rows = r.addBand(BandKind::MasterData, 6);
    // The ":2" on the amount fixes two decimals, so a stored 1.5 prints as 1.50; the quantity has
    // no format and prints as stored.
    rows.items << ReportItem::textItem(0, 0, 20, 6, QStringLiteral("[LINE#]"), Qt::AlignCenter, FrameAll)
               << ReportItem::textItem(20, 0, 100, 6, QStringLiteral("[frxDBDataset1.\"g_name\"]"), left, FrameAll)
               << ReportItem::textItem(120, 0, 30, 6, QStringLiteral("[frxDBDataset1.\"jh_sl\"]"),
                                       Qt::AlignRight | Qt::AlignVCenter, FrameAll)
               << ReportItem::textItem(150, 0, 40, 6, QStringLiteral("[frxDBDataset1.\"jh_zje\":2]"),
                                       Qt::AlignRight | Qt::AlignVCenter, FrameAll);
    // In the summary SUM covers the whole data set. The angle brackets around the column are a
    // second spelling that has to give the same result as the plain one in the footer.
    ReportBand &summary = r.addBand(BandKind::ReportSummary, 14);
    summary.items << ReportItem::textItem(0, 0, 190, 6,
                                          QStringLiteral("合计金额：[SUM(<frxDBDataset1.\"jh_zje\">):2] 记录数：[COUNT#]"))
                  << ReportItem::rectangle(0, 7, 190, 6)
                  << ReportItem::textItem(0, 7, 190, 6, QStringLiteral("应付金额：[yf]"));
    // In a page footer the same SUM covers just the rows of that page. TOTALPAGES# needs the whole
    // layout, as the first footer already prints the final number of pages.
    ReportBand &footer = r.addBand(BandKind::PageFooter, 6);
    footer.items << ReportItem::textItem(0, 0, 95, 6, QStringLiteral("本页数量：[SUM(frxDBDataset1.\"jh_sl\")]"))
                 << ReportItem::textItem(95, 0, 95, 6, QStringLiteral("页码 [PAGE#]/[TOTALPAGES#]"),
                                         Qt::AlignRight | Qt::AlignVCenter);
    return r;
}

// Row i has quantity 1 and amount i × 1.5, so results can be worked out by hand: three rows make
// 1.5 + 3 + 4.5 = 9. A count of 0 gives the columns without any rows.
ReportData goodsLines(int count)
{
    ReportData data({QStringLiteral("gl_djh"), QStringLiteral("g_name"), QStringLiteral("jh_sl"),
                     QStringLiteral("jh_zje"), QStringLiteral("a_name")});
    for (int i = 1; i <= count; ++i)
        data.addRow({QStringLiteral("CJ240501010001"), QStringLiteral("商品%1号").arg(i), 1, i * 1.5,
                     QStringLiteral("张三")});
    return data;
}

// One set serves all the forms, and a form prints the variables that it names. printedAt has a
// time of day, which the date format tests need.
ReportVariables documentVariables()
{
    return {{QStringLiteral("comName"), QStringLiteral("金源贸易公司")},
            {QStringLiteral("comTele"), QStringLiteral("0571-88886666")},
            {QStringLiteral("comAddress"), QStringLiteral("杭州市人民路1号")},
            {QStringLiteral("ghsName"), QStringLiteral("东方五金厂")},
            {QStringLiteral("jhDate"), QStringLiteral("2024-05-01")},
            {QStringLiteral("Note"), QStringLiteral("货到付款")},
            {QStringLiteral("deName"), QStringLiteral("一车间")},
            {QStringLiteral("yf"), QStringLiteral("壹佰伍拾元整")},
            {QStringLiteral("sf"), QStringLiteral("壹佰元整")},
            {QStringLiteral("printedAt"), QStringLiteral("2024-05-01 08:30:00")}};
}

// A plain image of the given size and colour, as PNG bytes or written to `path`.
QByteArray pngOf(QSize size, QColor colour, const QString &path = {})
{
    // Tests recognise a picture in the PDF by its pixel size, so pictures used together should
    // differ in size.
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    if (!path.isEmpty()) {
        // QFile does not create folders, so the path is made first.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        if (f.open(QIODevice::WriteOnly))
            f.write(bytes);
    }
    return bytes;
}

// "WxH" of every image in a PDF, in page order.
QStringList pdfImageSizes(const QString &path)
{
    QStringList sizes;
    const QStringList lines = runTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), path})
                                  .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString &line : lines.mid(2)) {   // two heading lines
        const QStringList cells = line.simplified().split(QLatin1Char(' '));
        // The columns are page, number, type, width and height. Rows of another type, such as
        // masks, are left out, and the length check keeps short lines from being indexed past
        // their end.
        if (cells.size() > 4 && cells[2] == QLatin1String("image"))
            sizes << cells[3] + QLatin1Char('x') + cells[4];
    }
    return sizes;
}

} // namespace

class TstReports : public QObject
{
    Q_OBJECT

private:
    // Removed together with the test object, unless initTestCase turns that off.
    QTemporaryDir dir;

private slots:
    void initTestCase()
    {
        // PELORA_KEEP_REPORTS=1 keeps the PDFs for a look with a viewer.
        if (qEnvironmentVariableIsSet("PELORA_KEEP_REPORTS")) {
            dir.setAutoRemove(false);
            qInfo("PDFs in %s", qPrintable(dir.path()));
        }
    }

    // All rows are evaluated on goodsLines(3), on page 2 of 5. `row` counts from 0, so row 1 is
    // 商品2号 and prints 2 for LINE#.
    void expressions_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("expected");
        QTest::newRow("variable") << "名称：[comName]" << 0 << "名称：金源贸易公司";
        QTest::newRow("variable ignores case") << "[COMNAME]" << 0 << "金源贸易公司";
        // A name that is not in the variables expands to nothing, so a misspelt one disappears
        // from the print.
        QTest::newRow("missing variable prints nothing") << "a[nothing]b" << 0 << "ab";
        QTest::newRow("column") << "[frxDBDataset1.\"g_name\"]" << 1 << "商品2号";
        QTest::newRow("column ignores case") << "[frxDBDataset1.\"G_NAME\"]" << 2 << "商品3号";
        QTest::newRow("number as stored") << "[frxDBDataset1.\"jh_zje\"]" << 2 << "4.5";
        QTest::newRow("fixed decimals") << "[frxDBDataset1.\"jh_zje\":2]" << 0 << "1.50";
        // Row 2 holds 3 × 1.5 = 4.5, which must become 5; rounding half to even would give 4.
        QTest::newRow("rounding half up") << "[frxDBDataset1.\"jh_zje\":0]" << 2 << "5";
        QTest::newRow("sum") << "[SUM(frxDBDataset1.\"jh_zje\")]" << 0 << "9";
        QTest::newRow("sum angle form") << "[SUM(<frxDBDataset1.\"jh_zje\">):2]" << 0 << "9.00";
        QTest::newRow("line and count") << "[LINE#]/[COUNT#]" << 1 << "2/3";
        QTest::newRow("pages") << "[PAGE#]/[TOTALPAGES#]" << 0 << "2/5";
        // Brackets around something that is no expression, and a bracket that is never closed,
        // stay in the text as typed.
        QTest::newRow("not an expression") << "[a b] [ok" << 0 << "[a b] [ok";
        QTest::newRow("unknown column") << "<[frxDBDataset1.\"none\"]>" << 0 << "<>";
        QTest::newRow("date in words") << "[jhDate:\"yyyy年MM月dd日\"]" << 0 << "2024年05月01日";
        QTest::newRow("date without zeros") << "[jhDate:\"yyyy/M/d\"]" << 0 << "2024/5/1";
        // 1 May 2024 was a Wednesday, and ddd prints the short Chinese name of the weekday.
        QTest::newRow("date with weekday") << "[jhDate:\"M月d日 ddd\"]" << 0 << "5月1日 周三";
        QTest::newRow("date and time") << "[printedAt:\"yy-MM-dd HH:mm\"]" << 0 << "24-05-01 08:30";
        QTest::newRow("time dropped") << "[printedAt:\"yyyy-MM-dd\"]" << 0 << "2024-05-01";
        QTest::newRow("spaces around the format") << "[ jhDate : \"dd.MM.yyyy\" ]" << 0 << "01.05.2024";
        // A value that cannot be read as a date ignores the date format and prints unchanged.
        QTest::newRow("no date prints as it stands") << "[ghsName:\"yyyy-MM-dd\"]" << 0 << "东方五金厂";
        // Row 1 holds 2 × 1.5 = 3. A number must not be turned into a year because a date format
        // follows it.
        QTest::newRow("number column is no date") << "[frxDBDataset1.\"jh_zje\":\"yyyy\"]" << 1 << "3";
        QTest::newRow("missing date prints nothing") << "a[nothing:\"yyyy\"]b" << 0 << "ab";
        QTest::newRow("two formats in one text")
            << "[jhDate:\"yyyy年M月\"] [frxDBDataset1.\"jh_zje\":2]" << 2 << "2024年5月 4.50";
    }
    void expressions()
    {
        QFETCH(QString, text);
        QFETCH(int, row);
        QFETCH(QString, expected);
        const ReportData data = goodsLines(3);
        const ReportVariables vars = documentVariables();
        // The scope points at data and vars, so both have to outlive it. Page numbers and the
        // range for sums are set by hand here instead of coming from a layout.
        ExpressionScope scope;
        scope.data = &data;
        scope.variables = &vars;
        scope.row = row;
        scope.page = 2;
        scope.totalPages = 5;
        scope.sumFirstRow = 0;
        // The last row is included: three rows give the range 0 to 2, so SUM comes to 9.
        scope.sumLastRow = data.rowCount() - 1;
        QCOMPARE(expandExpressions(text, scope), expected);
    }

    // Many rows over three pages: variables, CJK, rows, sums, page numbers.
    void pdfShowsEveryKindOfContent()
    {
        const QString path = dir.filePath(QStringLiteral("full.pdf"));
        renderToPdf(fullReport(), goodsLines(100), documentVariables(), path);
        const QString text = pdfText(path);
        // pdftotext ends every page with a form feed, which would leave an empty part after the
        // last one.
        const QStringList pages = text.split(QLatin1Char('\f'), Qt::SkipEmptyParts);
        QCOMPARE(pages.size(), 3);

        QVERIFY2(has(pages[0], QStringLiteral("采购入库单 金源贸易公司")), qPrintable(pages[0].left(400)));
        QVERIFY(has(pages[0], QStringLiteral("单号：CJ240501010001  联系电话：0571-88886666")));
        QVERIFY(!has(pages[1], QStringLiteral("采购入库单")));    // the title prints once
        for (int i = 0; i < 3; ++i) {
            QVERIFY(has(pages[i], QStringLiteral("商品名称")));   // header on every page
            QVERIFY2(has(pages[i], QStringLiteral("页码 %1/3").arg(i + 1)), qPrintable(pages[i].right(300)));
        }
        // 1.5 × (1 + 2 + … + 100) = 1.5 × 5050 = 7575.
        QVERIFY(has(pages[2], QStringLiteral("合计金额：7575.00 记录数：100")));
        QVERIFY(has(pages[2], QStringLiteral("应付金额：壹佰伍拾元整")));

        // Every row once, in order; each page footer sums the rows of its page.
        static const QRegularExpression rowRe(QStringLiteral(R"re((\d+)\s+商品(\d+)号\s+1\s+([\d.]+))re"));
        // Runs on across the pages, so a row lost, repeated or moved at a page break fails at the
        // next comparison.
        int expected = 1;
        for (const QString &page : pages) {
            // Each row has quantity 1, so the number of rows found on a page must equal the sum in
            // its footer.
            int onPage = 0;
            for (auto it = rowRe.globalMatch(page); it.hasNext();) {
                const QRegularExpressionMatch m = it.next();
                QCOMPARE(m.captured(1).toInt(), expected);
                QCOMPARE(m.captured(2).toInt(), expected);
                QCOMPARE(m.captured(3), QString::number(expected * 1.5, 'f', 2));
                ++expected;
                ++onPage;
            }
            // Without this a page whose rows the pattern does not match would pass the loop
            // unchecked.
            QVERIFY(onPage > 0);
            QVERIFY2(page.contains(QStringLiteral("本页数量：%1").arg(onPage)), qPrintable(page.right(300)));
        }
        // One past the last row, which shows that all 100 were met.
        QCOMPARE(expected, 101);
    }

    // A font may use one glyph both for an ideograph and for the matching Kangxi radical, such as
    // 入 (U+5165) and ⼊ (U+2F0A). A PDF that maps the glyph back to the radical looks right on
    // paper but cannot be searched or copied properly.
    void pdfMapsSharedGlyphsToIdeographs()
    {
        // These share their glyph with a radical in the CJK fonts.
        const QString path = dir.filePath(QStringLiteral("radicals.pdf"));
        Report r;
        r.addBand(BandKind::ReportTitle, 10).items
            << ReportItem::textItem(0, 0, 190, 10, QStringLiteral("入库 金额 第1页 人 工 日 月 门 长 车"));
        renderToPdf(r, {}, {}, path);
        // Compares the whole text instead of looking for a part, so one character mapped to a
        // radical is enough to fail.
        QCOMPARE(pdfText(path).remove(QRegularExpression(QStringLiteral("\\s"))),
                 QStringLiteral("入库金额第1页人工日月门长车"));
    }

    // Paper of 241 × 140 mm is 683.1 × 396.9 points (millimetres × 72 / 25.4), which is what the
    // pattern accepts. The size must reach the PDF as given and not be replaced by a standard
    // sheet.
    void continuousFormKeepsItsSize()
    {
        Report r = builtinDocumentReport(QStringLiteral("cgjh"));
        r.page.paperSize = QSizeF(241, 140);
        r.page.margins = QMarginsF(5, 5, 5, 5);
        const QString path = dir.filePath(QStringLiteral("form.pdf"));
        renderToPdf(r, goodsLines(40), documentVariables(), path);
        const QString info = runTool(QStringLiteral("pdfinfo"), {path});
        QVERIFY2(info.contains(QRegularExpression(QStringLiteral(R"(Page size:\s+683(\.\d+)? x 396\.\d+|Page size:\s+683(\.\d+)? x 397)"))),
                 qPrintable(info));
        // Each page ends in one form feed, so counting them counts the pages.
        QVERIFY(pdfText(path).count(QLatin1Char('\f')) >= 3);   // 40 lines need several short pages
    }

    // The same 40 rows are laid out twice. At a fixed height of 6 they take 240 and fit on one
    // page; once the band may grow, the wrapped text in a cell 40 wide pushes them onto three
    // pages or more.
    void stretchingBandsTakeMoreRoom()
    {
        Report r;
        ReportBand &rows = r.addBand(BandKind::MasterData, 6);
        ReportItem cell = ReportItem::textItem(0, 0, 40, 6, QStringLiteral("[frxDBDataset1.\"g_name\"]"),
                                               Qt::AlignLeft | Qt::AlignTop, FrameAll);
        cell.wordWrap = true;
        rows.items << cell;
        ReportData data({QStringLiteral("g_name")});
        for (int i = 0; i < 40; ++i)
            data.addRow({QStringLiteral("很长的商品名称需要换行显示才能完整地打印出来 %1").arg(i)});
        // The layout needs a paint device to measure against. layout() returns the number of
        // pages, so no PDF has to be read back.
        QPdfWriter device(dir.filePath(QStringLiteral("probe.pdf")));
        device.setResolution(600);
        ReportRenderer fixed(r, data, {});
        QCOMPARE(fixed.layout(&device), 1);
        // `rows` still refers to the band inside r, as no other band was added since. The flag is
        // set before the second renderer is made, so that one lays out the changed report.
        rows.stretch = true;
        ReportRenderer grown(r, data, {});
        QVERIFY(grown.layout(&device) >= 3);
    }

    // With no rows at all the sum must print as 0.00 and not as a blank, and there must still be
    // one page with its footer.
    void emptyDataSetStillPrintsTitleAndSummary()
    {
        const QString path = dir.filePath(QStringLiteral("empty.pdf"));
        renderToPdf(fullReport(), goodsLines(0), documentVariables(), path);
        const QString text = pdfText(path);
        QVERIFY(has(text, QStringLiteral("合计金额：0.00 记录数：0")));
        QVERIFY(has(text, QStringLiteral("页码 1/1")));
    }

    // The captions of a column header open the rows on every page that has
    // rows: after the page header, before the page's first row, and not on a
    // page that holds only the summary.
    void columnHeaderOpensTheRowsOfEveryPage_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("pages");
        QTest::newRow("three pages of rows") << 100 << 3;
        // 39 rows of height 6 take 234, after which the summary of height 14 no longer fits on the
        // first page. The number hangs on the band heights in fullReport and on the 7 of the
        // column header, so it has to be worked out again if they change.
        QTest::newRow("summary alone on the last page") << 39 << 2;
        QTest::newRow("no rows") << 0 << 1;
    }
    void columnHeaderOpensTheRowsOfEveryPage()
    {
        QFETCH(int, rows);
        QFETCH(int, pages);
        Report r = fullReport();
        // Added after all the other bands, yet expected above the rows: the kind of a band decides
        // where it prints, not its position in the report.
        r.addBand(BandKind::ColumnHeader, 7).items
            << ReportItem::textItem(0, 0, 190, 7, QStringLiteral("栏目：品名与数量"), Qt::AlignCenter, FrameAll);
        const QString path = dir.filePath(QStringLiteral("columns%1.pdf").arg(rows));
        renderToPdf(r, goodsLines(rows), documentVariables(), path);
        const QStringList text = pdfText(path).split(QLatin1Char('\f'), Qt::SkipEmptyParts);
        QCOMPARE(text.size(), pages);
        static const QRegularExpression row(QStringLiteral("商品\\d+号"));
        for (int p = 0; p < text.size(); ++p) {
            const QString page = text[p];
            const qsizetype caption = page.indexOf(QStringLiteral("栏目：品名与数量"));
            const qsizetype firstRow = page.indexOf(row);
            // The first page of an empty report counts as a page with rows, because the captions
            // are expected there too.
            const bool rowsHere = firstRow >= 0 || (rows == 0 && p == 0);
            // Comparing the two flags checks both directions: captions where there are rows, and
            // none where there are no rows.
            QVERIFY2(rowsHere == (caption >= 0), qPrintable(QStringLiteral("page %1:\n%2").arg(p + 1).arg(page)));
            if (caption < 0)
                continue;
            QCOMPARE(page.count(QStringLiteral("栏目：品名与数量")), 1);
            QVERIFY(caption > page.indexOf(QStringLiteral("序号")));    // below the page header
            // firstRow is -1 in the report without rows, where there is nothing to compare the
            // caption with.
            QVERIFY(firstRow < 0 || caption < firstRow);
        }
        // Confirms that 39 rows really leave the summary alone on the last page; otherwise this
        // row of the table would no longer test its case.
        if (rows == 39)
            QVERIFY(!text.last().contains(row) && has(text.last(), QStringLiteral("合计金额")));
    }

    // Pictures of the program folder and kept in the template print; one
    // that cannot be had leaves an empty frame and the print goes on.
    void picturesPrintAndMissingOnesDoNotStopThePrint()
    {
        QTemporaryDir home, elsewhere;
        pngOf(QSize(40, 20), Qt::red, home.filePath(QStringLiteral("picture/logo.png")));
        pngOf(QSize(30, 30), Qt::green, elsewhere.filePath(QStringLiteral("secret.png")));
        // The path picture/link.png looks local. That its target lies outside home.path() shows
        // only when the link is resolved.
        QVERIFY(QFile::link(elsewhere.filePath(QStringLiteral("secret.png")),
                            home.filePath(QStringLiteral("picture/link.png"))));
        // A JPEG, so that reading from the folder is tried with a second format beside PNG.
        QImage photo(24, 18, QImage::Format_RGB32);
        photo.fill(Qt::gray);
        QVERIFY(photo.save(home.filePath(QStringLiteral("picture/photo.jpg")), "JPEG"));
        Report r;
        r.pictureFolder = home.path();
        r.addBand(BandKind::ReportTitle, 40).items
            << ReportItem::picture(0, 0, 40, 20, QStringLiteral("picture/logo.png"))
            << ReportItem::picture(50, 0, 30, 20, QString(), pngOf(QSize(16, 12), Qt::blue))
            << ReportItem::picture(90, 0, 30, 20, QStringLiteral("picture/none.png"))
            << ReportItem::picture(130, 0, 30, 20, QStringLiteral("picture/link.png"))   // leads out
            << ReportItem::picture(165, 0, 25, 20, QStringLiteral("picture/photo.jpg"))
            << ReportItem::textItem(0, 25, 190, 8, QStringLiteral("图片之后 [comName]"));
        const QString path = dir.filePath(QStringLiteral("pictures.pdf"));
        renderToPdf(r, {}, documentVariables(), path);
        QVERIFY(has(pdfText(path), QStringLiteral("图片之后 金源贸易公司")));
        // Of the five pictures the logo, the embedded one and the photo can be had. The missing
        // file and the link are absent from the list, while the text below them still prints.
        QCOMPARE(pdfImageSizes(path),
                 QStringList({QStringLiteral("40x20"), QStringLiteral("16x12"), QStringLiteral("24x18")}));

        r.pictureFolder.clear();   // no folder given: no file is read
        renderToPdf(r, {}, documentVariables(), path);
        // The embedded picture stays because its bytes are part of the report and need no folder.
        QCOMPARE(pdfImageSizes(path), QStringList({QStringLiteral("16x12")}));
    }

    void picturePathsStayInsideTheProgramFolder_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("safe");
        QTest::newRow("in a folder") << "picture/logo.png" << true;
        QTest::newRow("beside the data") << "logo.png" << true;
        // A backslash counts as a separator, so paths written on Windows are accepted; for the
        // same reason climbing out with backslashes has to be recognised.
        QTest::newRow("backslashes") << "picture\\logo.png" << true;
        // Only a part that is ".." as a whole climbs a folder; a name that merely begins with dots
        // is an ordinary name.
        QTest::newRow("dots in a name") << "picture/..logo/a.png" << true;
        QTest::newRow("climbs out") << "../logo.png" << false;
        QTest::newRow("climbs out later") << "picture/../../etc/passwd" << false;
        QTest::newRow("climbs out with backslashes") << "picture\\..\\..\\x.png" << false;
        // Blanks around the dots must not make the part pass as an ordinary name.
        QTest::newRow("spaced dots") << "picture/ .. /x.png" << false;
        QTest::newRow("absolute") << "/etc/hostname" << false;
        QTest::newRow("root of a drive") << "\\x.png" << false;
        QTest::newRow("drive letter") << "C:\\x.png" << false;
        // A leading ":/" addresses Qt's compiled-in resources and not a file in the folder.
        QTest::newRow("resource") << ":/icons/x.png" << false;
        QTest::newRow("scheme") << "file:logo.png" << false;
        QTest::newRow("control character") << "logo\n.png" << false;
        QTest::newRow("empty") << "" << false;
    }
    void picturePathsStayInsideTheProgramFolder()
    {
        QFETCH(QString, path);
        QFETCH(bool, safe);
        // The path is checked directly and then once more through a template, so a loader that
        // skipped the check would be noticed.
        QCOMPARE(isSafePicturePath(path), safe);
        // A template naming it: refused on load, the built-in layout stands in.
        QJsonObject picture{{QStringLiteral("type"), QStringLiteral("picture")}, {QStringLiteral("w"), 10},
                            {QStringLiteral("h"), 10}, {QStringLiteral("file"), path}};
        // The smallest template that serves here: format, version and one band with the picture in
        // it.
        QJsonObject band{{QStringLiteral("band"), QStringLiteral("reportTitle")}, {QStringLiteral("height"), 20},
                         {QStringLiteral("items"), QJsonArray{picture}}};
        QJsonObject root{{QStringLiteral("format"), QStringLiteral("pelora-report")}, {QStringLiteral("version"), 1},
                         {QStringLiteral("bands"), QJsonArray{band}}};
        QTemporaryDir home;
        QDir(home.path()).mkpath(QStringLiteral("report"));
        QFile f(templatePath(home.path(), QStringLiteral("cgjh")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QJsonDocument(root).toJson());
        // Closed before loading, so that the buffered content is on disk when the loader reads it.
        f.close();
        QString problem;
        const Report r = loadDocumentTemplate(home.path(), QStringLiteral("cgjh"), &problem);
        // No picture file exists in this home, so the accepted paths also show that a missing
        // picture does not make the template unreadable. The loader judges just the path.
        QCOMPARE(r.fallbackNote.isEmpty(), safe);
        // The problem text has to point at the offending field, which is `file` here.
        if (!safe)
            QVERIFY2(problem.contains(QStringLiteral(".file")), qPrintable(problem));
    }

    // The folder does not exist, so the PDF cannot be opened for writing. The caller must get a
    // DbError instead of a print that silently went nowhere.
    void unwritablePdfPathThrows()
    {
        QVERIFY_THROWS_EXCEPTION(DbError, renderToPdf(fullReport(), goodsLines(1), {},
                                                      QStringLiteral("/nonexistent-dir/x/out.pdf")));
    }

    // Fills as many settings as possible with unusual values, saves, loads and compares. A new
    // field of Report, ReportBand or ReportItem should get a value here, or its loss on saving
    // goes unnoticed.
    void templateRoundTrip()
    {
        Report r = fullReport();
        r.page.paperSize = QSizeF(241, 140);
        r.page.landscape = true;
        r.page.margins = QMarginsF(3, 4, 5, 6);
        r.fontFamily = QStringLiteral("Noto Serif CJK SC");
        // Index 2 is the master data band, the third one added in fullReport. Two columns of 95
        // fill its width of 190.
        r.bands[2].stretch = true;
        r.bands[2].columns = 2;
        r.bands[2].columnWidth = 95;
        // Fractions, a line break inside the text and combined alignment and frame flags are
        // easily lost or rounded on the way through JSON.
        ReportItem special = ReportItem::textItem(1.5, 2.25, 30, 8, QStringLiteral("备注\n[Note]"),
                                                  Qt::AlignRight | Qt::AlignBottom, FrameLeft | FrameBottom, 7.5);
        special.wordWrap = true;
        special.fontFamily = QStringLiteral("DejaVu Sans");
        special.lineWidth = 0.5;
        r.bands[0].items << special << ReportItem::textItem(0, 0, 10, 5, QStringLiteral("x"), Qt::AlignHCenter | Qt::AlignTop)
                         << ReportItem::picture(150, 0, 40, 15, QStringLiteral("picture/logo.png"))
                         << ReportItem::picture(150, 15, 10, 5, QString(), pngOf(QSize(3, 2), Qt::red));
        r.addBand(BandKind::ColumnHeader, 7).items
            << ReportItem::textItem(0, 0, 190, 7, QStringLiteral("[jhDate:\"yyyy年MM月dd日\"]"));
        // No earlier test makes a report folder inside dir, so saveReport has to create it.
        const QString path = dir.filePath(QStringLiteral("report/round.report.json"));
        QString error;
        QVERIFY2(saveReport(r, path, &error), qPrintable(error));
        const std::optional<Report> back = loadReport(path, &error);
        QVERIFY2(back.has_value(), qPrintable(error));
        QVERIFY(*back == r);
    }

    // Expects one note for a missing file and another for a file that is there but cannot be used.
    // Each broken row differs from a valid template in one respect, so it is clear which check
    // refused it.
    void fallbackWhenTemplateIsMissingOrBroken_data()
    {
        QTest::addColumn<QByteArray>("content");   // empty: no file
        QTest::addColumn<QString>("note");
        QTest::newRow("missing") << QByteArray() << missingTemplateNote();
        QTest::newRow("not json") << QByteArray("{ \"format\": \"pelora-report\", \"bands\": [") << unreadableTemplateNote();
        QTest::newRow("other json") << QByteArray("[1, 2]") << unreadableTemplateNote();
        QTest::newRow("unknown band")
            << QByteArray(R"({"format":"pelora-report","version":1,"bands":[{"band":"groupHeader","height":5}]})")
            << unreadableTemplateNote();
        QTest::newRow("bad item")
            << QByteArray(R"({"format":"pelora-report","version":1,"bands":[{"band":"masterData","height":5,"items":[{"type":"text","w":-3}]}]})")
            << unreadableTemplateNote();
        QTest::newRow("newer version")
            << QByteArray(R"({"format":"pelora-report","version":9,"bands":[]})") << unreadableTemplateNote();
        // This row and the next three are well-formed JSON with a number far out of range. They
        // have to be refused on loading, before a font size, a column count or a page length is
        // taken from them.
        QTest::newRow("huge font")
            << QByteArray(R"({"format":"pelora-report","version":1,"bands":[{"band":"masterData","height":5,"items":[{"type":"text","w":3,"h":3,"size":1e9}]}]})")
            << unreadableTemplateNote();
        QTest::newRow("columns beyond int")
            << QByteArray(R"({"format":"pelora-report","version":1,"bands":[{"band":"masterData","height":5,"columns":1e12}]})")
            << unreadableTemplateNote();
        // 1e6 mm is one kilometre.
        QTest::newRow("kilometre page")
            << QByteArray(R"({"format":"pelora-report","version":1,"page":{"height":1e6},"bands":[]})")
            << unreadableTemplateNote();
        QTest::newRow("endless band")
            << QByteArray(R"({"format":"pelora-report","version":1,"bands":[{"band":"masterData","height":1e300}]})")
            << unreadableTemplateNote();
        // A single blank stands for the empty file, because empty content already means that no
        // file is written.
        QTest::newRow("empty file") << QByteArray(" ") << unreadableTemplateNote();
        QTest::newRow("picture outside the folder")
            << QByteArray(R"({"format":"pelora-report","version":1,"bands":[{"band":"reportTitle","height":20,"items":[{"type":"picture","w":9,"h":9,"file":"../../etc/hostname"}]}]})")
            << unreadableTemplateNote();
        // The text passes as base64 and fails as a picture, whereas the next row already fails at
        // the decoding.
        QTest::newRow("embedded picture that is no PNG")
            << QByteArray(R"({"format":"pelora-report","version":1,"bands":[{"band":"reportTitle","height":20,"items":[{"type":"picture","w":9,"h":9,"png":"aGVsbG8="}]}]})")
            << unreadableTemplateNote();
        QTest::newRow("embedded picture not base64")
            << QByteArray(R"({"format":"pelora-report","version":1,"bands":[{"band":"reportTitle","height":20,"items":[{"type":"picture","w":9,"h":9,"png":"@@@"}]}]})")
            << unreadableTemplateNote();
        // Each band is valid by itself; the template is refused because a report may have just one
        // column header.
        QTest::newRow("two column headers")
            << QByteArray(R"({"format":"pelora-report","version":1,"bands":[{"band":"columnHeader","height":5},{"band":"columnHeader","height":5}]})")
            << unreadableTemplateNote();
    }
    void fallbackWhenTemplateIsMissingOrBroken()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, note);
        QTemporaryDir home;
        // In the row for the missing file not even the report folder exists.
        if (!content.isEmpty()) {
            QDir(home.path()).mkpath(QStringLiteral("report"));
            QFile f(templatePath(home.path(), QStringLiteral("spxs")));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        QString problem;
        const Report r = loadDocumentTemplate(home.path(), QStringLiteral("spxs"), &problem);
        QVERIFY(!problem.isEmpty());
        QCOMPARE(r.fallbackNote, note);
        // The title joins the report's name and the note, so the user can see in the window that
        // the template was not used.
        QCOMPARE(reportWindowTitle(r), QStringLiteral("商品销售单") + note);
        // Equality holds although r has a note, and a restored template without a note equals its
        // built-in layout too, so the comparison does not depend on fallbackNote.
        QVERIFY(r == builtinDocumentReport(QStringLiteral("spxs")));
    }

    void previewShowsPagesAndFallbackNote()
    {
        QTemporaryDir home;   // no template file: the built-in layout with its note
        const Report form = loadDocumentTemplate(home.path(), QStringLiteral("cgjh"));
        ReportPreview preview(form, goodsLines(90), documentVariables());
        QCOMPARE(preview.windowTitle(), QStringLiteral("采购入库单（模板文件缺失，使用内置格式）"));
        auto *pages = preview.findChild<QPrintPreviewWidget *>();
        QVERIFY(pages);
        // The window is never shown, so the pages are requested explicitly; updatePreview makes
        // the widget ask for its content before pageCount is read.
        pages->updatePreview();
        QCOMPARE(pages->pageCount(), 3);
    }

    void templateFileReplacesBuiltInLayout()
    {
        QTemporaryDir home;
        // A layout quite unlike the built-in sales form, under a name of its own, so the title
        // alone shows which of the two was loaded.
        Report mine = fullReport();
        mine.name = QStringLiteral("我的销售单");
        QVERIFY(saveReport(mine, templatePath(home.path(), QStringLiteral("spxs"))));
        // Starts with old text, because a successful load has to clear the string and not just
        // leave it alone.
        QString problem = QStringLiteral("stale");
        const Report r = loadDocumentTemplate(home.path(), QStringLiteral("spxs"), &problem);
        QVERIFY(problem.isEmpty());
        QVERIFY(r.fallbackNote.isEmpty());
        QCOMPARE(reportWindowTitle(r), QStringLiteral("我的销售单"));
    }

    // The three states a restore can meet: a valid template that differs from the built-in one, a
    // file that does not parse, and no file at all.
    void restoreReplacesAnEditedOrBrokenTemplate_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("edited") << reportToJson(fullReport());
        QTest::newRow("broken") << QByteArray("{ not json");
        QTest::newRow("none") << QByteArray();
    }
    void restoreReplacesAnEditedOrBrokenTemplate()
    {
        QFETCH(QByteArray, content);
        QTemporaryDir home;
        const QString path = templatePath(home.path(), QStringLiteral("xsth"));
        if (!content.isEmpty()) {
            QDir(home.path()).mkpath(QStringLiteral("report"));
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        // In the last case the report folder does not exist either, so restoring has to create it.
        // Loading afterwards shows that the file is really there and readable, since the fallback
        // would leave a problem and a note.
        restoreDocumentTemplate(home.path(), QStringLiteral("xsth"));
        QString problem;
        const Report r = loadDocumentTemplate(home.path(), QStringLiteral("xsth"), &problem);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        QVERIFY(r.fallbackNote.isEmpty());
        QVERIFY(r == builtinDocumentReport(QStringLiteral("xsth")));
    }

    void savingATemplateRefusesUnknownFormsAndUnwritablePlaces()
    {
        // "../x" is not the name of a form. Used as a path it would leave the report folder and
        // end up as x.report.json in dir, which is where the next line looks.
        QVERIFY_THROWS_EXCEPTION(Refusal, saveDocumentTemplate(dir.path(), QStringLiteral("../x"), fullReport()));
        QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("x.report.json"))));
        QTemporaryDir home;
        QFile blocker(home.filePath(QStringLiteral("report")));   // a file where the folder should be
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        // The form name is valid this time, so the failure comes from the disk: the folder cannot
        // be made where a file of that name stands. That is a DbError and not a Refusal.
        QVERIFY_THROWS_EXCEPTION(DbError, saveDocumentTemplate(home.path(), QStringLiteral("spxs"), fullReport()));
    }

    // The shipped files are the built-in layouts; set PELORA_WRITE_TEMPLATES=1
    // to rewrite them after changing a layout in code.
    void shippedTemplatesLoadAndRender_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("title");
        const QStringList titles = {QStringLiteral("采购入库单"), QStringLiteral("采购退货单"),
                                    QStringLiteral("商品销售单"), QStringLiteral("顾客退货单"),
                                    QStringLiteral("生产入库明细单"), QStringLiteral("次品返工明细单"),
                                    QStringLiteral("部门领用明细单"), QStringLiteral("部门退回明细单"),
                                    QStringLiteral("库存盘点单")};
        const QStringList bases = documentFormNames();
        // Names and titles are paired by position, so the titles must follow the order of
        // documentFormNames(). The size check keeps the loop inside both lists, but a swapped pair
        // shows only when the form is printed.
        QCOMPARE(bases.size(), titles.size());
        for (int i = 0; i < bases.size(); ++i)
            QTest::newRow(qPrintable(bases[i])) << bases[i] << titles[i];
    }
    void shippedTemplatesLoadAndRender()
    {
        QFETCH(QString, base);
        QFETCH(QString, title);
        const QString resources = QStringLiteral(PELORA_RESOURCE_DIR);
        const QString path = templatePath(resources, base);
        // Writing comes before loading, so in this mode the comparison below looks at the file
        // just written and not at the one shipped before.
        if (qEnvironmentVariableIsSet("PELORA_WRITE_TEMPLATES"))
            QVERIFY(saveReport(builtinDocumentReport(base), path));
        QString error;
        const std::optional<Report> shipped = loadReport(path, &error);
        QVERIFY2(shipped.has_value(), qPrintable(error));
        QVERIFY2(*shipped == builtinDocumentReport(base), "shipped template differs from the built-in layout");

        // One data set has the quantity and amount columns of all the forms, and each form takes
        // the ones it names. A form that uses a further column needs it added here and in the rows
        // below, in the same position.
        ReportData data({QStringLiteral("gl_djh"), QStringLiteral("g_sn"), QStringLiteral("g_name"),
                         QStringLiteral("dw_name"), QStringLiteral("a_name"), QStringLiteral("jh_sl"),
                         QStringLiteral("jh_zje"), QStringLiteral("ls_sl"), QStringLiteral("ls_zje"),
                         QStringLiteral("th_sl"), QStringLiteral("th_zje"), QStringLiteral("sc_sl"),
                         QStringLiteral("sc_zje"), QStringLiteral("ly_sl"), QStringLiteral("ly_zje"),
                         QStringLiteral("pd_sl"), QStringLiteral("kc_sl")});
        for (int i = 0; i < 3; ++i)
            data.addRow({QStringLiteral("XS240501010002"), QStringLiteral("1000100%1").arg(i),
                         QStringLiteral("螺丝刀"), QStringLiteral("把"), QStringLiteral("李四"),
                         2, 25, 2, 25, 2, 25, 2, 25, 2, 25, 2, 3});
        const QString pdf = dir.filePath(base + QStringLiteral(".pdf"));
        renderToPdf(*shipped, data, documentVariables(), pdf);
        const QString text = pdfText(pdf);
        QVERIFY2(text.contains(title), qPrintable(text));
        QVERIFY(has(text, QStringLiteral("开单日期：2024-05-01")));
        QVERIFY(has(text, QStringLiteral("单号：XS240501010002")));
        QVERIFY(has(text, QStringLiteral("螺丝刀")));
        QVERIFY(has(text, QStringLiteral("规格型号颜色")));   // the column captions
        QVERIFY(has(text, QStringLiteral("操作员：李四")));
        QVERIFY(has(text, QStringLiteral("货到付款")));
        QVERIFY(has(text, QStringLiteral("第 1 页  共 1 页")));
        // Three rows of quantity 2 and amount 25 total 6 and 75.00. The stock count has no amount;
        // it totals kc_sl to 3 × 3 = 9 and pd_sl to 3 × 2 = 6.
        QVERIFY2(text.contains(QRegularExpression(QStringLiteral(R"(合计\s+6\s+75\.00)")))
                     || text.contains(QRegularExpression(QStringLiteral(R"(合计\s+9\s+6\b)"))),
                 qPrintable(text));
        // Company name and amounts in capitals are checked on the purchase receipt and the sale,
        // and the partner's name on the receipt and the requisition.
        if (base == QLatin1String("cgjh") || base == QLatin1String("spxs")) {
            QVERIFY(has(text, QStringLiteral("金源贸易公司")));
            QVERIFY(has(text, QStringLiteral("应付金额：壹佰伍拾元整")));
            QVERIFY(has(text, QStringLiteral("实付金额：壹佰元整")));
        }
        if (base == QLatin1String("cgjh"))
            QVERIFY(has(text, QStringLiteral("东方五金厂")));
        if (base == QLatin1String("bmlyd"))
            QVERIFY(has(text, QStringLiteral("领用部门：一车间")));
    }

    void listReportPrintsRowsTotalsAndCount()
    {
        ListReport list;
        list.title = QStringLiteral("采购审核单据清单");
        list.headerLines << QStringLiteral("打印时间：2024-05-01 10:00:00");
        // Caption and width are enough for a text column. The amounts add right alignment, a flag
        // that puts the column into the totals line, and two decimals.
        list.columns = {{QStringLiteral("单据号"), 40},
                        {QStringLiteral("供货商"), 60},
                        {QStringLiteral("应付金额"), 30, Qt::AlignRight | Qt::AlignVCenter, true, 2},
                        {QStringLiteral("实付金额"), 30, Qt::AlignRight | Qt::AlignVCenter, true, 2}};
        // Amounts are given as numbers, not as text, so that they can be added up and formatted:
        // 20 prints as 20.00 and 0 as 0.00.
        list.rows = {{QStringLiteral("CJ240501010001"), QStringLiteral("东方五金厂"), 100.5, 100},
                     {QStringLiteral("CJ240501010002"), QStringLiteral("南方电器"), 20, 0}};
        list.totalsCaption = QStringLiteral("合计");
        list.showCount = true;
        list.footerLines << QStringLiteral("欠款合计金额：20.50");
        const PrintJob job = buildListReport(list);
        // The widths add up to 40 + 60 + 30 + 30 = 160, which fits upright paper. With the second
        // column at 250, further down, they make 350 and the page has to turn.
        QVERIFY(!job.report.page.landscape);
        const QString path = dir.filePath(QStringLiteral("list.pdf"));
        renderToPdf(job.report, job.data, job.variables, path);
        const QString text = pdfText(path);
        QVERIFY(has(text, QStringLiteral("采购审核单据清单")));
        QVERIFY(has(text, QStringLiteral("打印时间：2024-05-01 10:00:00")));
        QVERIFY(has(text, QStringLiteral("单据号 供货商 应付金额 实付金额")));
        QVERIFY(text.contains(QRegularExpression(QStringLiteral(R"(CJ240501010002\s+南方电器\s+20\.00\s+0\.00)"))));
        // 100.5 + 20 = 120.50 and 100 + 0 = 100.00. The caption stands in the same line as the
        // sums.
        QVERIFY2(text.contains(QRegularExpression(QStringLiteral(R"(合计\s+120\.50\s+100\.00)"))), qPrintable(text));
        QVERIFY(has(text, QStringLiteral("记录数：2")));
        QVERIFY(has(text, QStringLiteral("欠款合计金额：20.50")));

        list.columns[1].width = 250;   // too wide for portrait
        QVERIFY(buildListReport(list).report.page.landscape);
    }

    void priceTagsFillTwoColumns()
    {
        ReportData goods({QStringLiteral("g_name"), QStringLiteral("g_sn"), QStringLiteral("gg_name"),
                          QStringLiteral("dw_name"), QStringLiteral("g_sj"), QStringLiteral("company")});
        // The code is padded to two digits, so tag 1 gets 10010001 and tag 11 gets 10010011.
        // Eleven tags are one more than a page holds.
        for (int i = 1; i <= 11; ++i)
            goods.addRow({QStringLiteral("台灯%1").arg(i), QStringLiteral("100100%1").arg(i, 2, 10, QLatin1Char('0')),
                          QStringLiteral("LED"), QStringLiteral("台"), 35.5, QStringLiteral("金源")});
        const QString path = dir.filePath(QStringLiteral("tags.pdf"));
        renderToPdf(priceTagReport(), goods, {}, path);
        const QString text = pdfText(path);
        const QStringList pages = text.split(QLatin1Char('\f'), Qt::SkipEmptyParts);
        QCOMPARE(pages.size(), 2);   // five rows of two tags fit on A4
        QVERIFY(pages[0].contains(QRegularExpression(QStringLiteral(R"(标价签\s+标价签)"))));
        // Tags run across before they run down, so the second tag stands beside the first and not
        // below it.
        QVERIFY(pages[0].contains(QRegularExpression(QStringLiteral(R"(品名：台灯1\s+品名：台灯2)"))));
        QVERIFY(has(pages[0], QStringLiteral("单价：35.50")));
        // The data set has no column for the grade, and the caption must print all the same.
        QVERIFY(has(pages[0], QStringLiteral("等级：")));
        // The eleventh tag stands alone on the second page, and the page count in the footer has
        // to include that page.
        QVERIFY(has(pages[1], QStringLiteral("品名：台灯11")));
        QVERIFY(has(pages[1], QStringLiteral("第 2 页  共  2  页")));
    }
};

QTEST_MAIN(TstReports)
#include "tst_reports.moc"
