// Barcode labels: the symbols libzint encodes, painted by us, must read back
// as the same barcode with an independent decoder (zbarimg), on an image of
// the page and on the PDF the command line writes.

#include "RefusalOf.h"
#include "TestHome.h"

#include "reports/BarcodeLabels.h"
#include "reports/ReportTemplate.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// zbarimg's readings of an image file, sorted; "SYMBOLOGY:DATA" each. An
// EAN-8 must read as EAN-8 (an EAN-13 "0000…" would scan as another code).
// The first page of `pdf` as a 300 dpi picture at `stem`.png.
bool rasterised(const QString &pdf, const QString &stem)
{
    QProcess raster;
    raster.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-png"),
                                              QStringLiteral("-singlefile"), pdf, stem});
    return raster.waitForFinished(60000) && raster.exitStatus() == QProcess::NormalExit && raster.exitCode() == 0;
}

QStringList decoded(const QString &file)
{
    QProcess p;
    p.start(u"zbarimg"_s, {u"-q"_s, file});
    if (!p.waitForFinished(60000))
        return {u"zbarimg did not finish"_s};
    QStringList out = QString::fromUtf8(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    out.sort();
    return out;
}

void addGoods(Context &ctx, const QString &code, const QString &barcode, int stock)
{
    ctx.db.runSql(u"insert into jxc_goods (g_sn, g_name, g_jm, g_kc, g_sj, g_jy, g_tssp, dw_name, g_sptm) "
                  "values (?, ?, '', ?, 12.5, 0, 0, '台', ?)"_s,
                  {code, u"商品"_s + code, stock, barcode});
}

// Every label of the sheet, as zbarimg reads it at 300 dpi, sorted. zbar
// gives one reading for equal symbols on one image, so each label's cell
// (the layout's band, column by column) is read as an image of its own;
// a blank cell is no label.
QStringList decodedSheet(const QList<BarcodeLabels::Label> &labels, const Report &layout, const QString &dir)
{
    constexpr double dotsPerMm = 300 / 25.4;
    const ReportBand &band = *layout.band(BandKind::MasterData);
    QStringList cells;
    for (int page = 0; page < BarcodeLabels::pageCount(labels, layout); ++page) {
        const QImage image = BarcodeLabels::renderPage(labels, page, 300, layout);
        for (int row = 0;; ++row) {
            const double top = layout.page.margins.top() + row * band.height;
            if (top + band.height > layout.page.size().height())
                break;
            for (int column = 0; column < band.columns; ++column) {
                const double left = layout.page.margins.left() + column * band.columnWidth;
                const QImage cell = image.copy(QRectF(left * dotsPerMm, top * dotsPerMm, band.columnWidth * dotsPerMm,
                                                      band.height * dotsPerMm).toRect() & image.rect());
                bool blank = true;
                for (int y = 0; blank && y < cell.height(); y += 2)
                    for (int x = 0; blank && x < cell.width(); x += 2)
                        blank = qGray(cell.pixel(x, y)) > 200;
                if (blank)
                    continue;
                const QString file = dir + u"/p%1r%2c%3.png"_s.arg(page).arg(row).arg(column);
                if (!cell.save(file))
                    return {u"cannot write "_s + file};
                cells << file;
            }
        }
    }
    QStringList out;
    for (const QString &file : cells) {
        const QStringList readings = decoded(file);
        out << (readings.size() == 1 ? readings.first() : u"%1 readings in %2"_s.arg(readings.size()).arg(file));
    }
    out.sort();
    return out;
}

} // namespace

class TestBarcodeLabels : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (QStandardPaths::findExecutable(u"zbarimg"_s).isEmpty())
            QFAIL("zbarimg (zbar-tools) is needed: scripts/install-deps installs it");
    }

    void labelPageDecodesToTheSameBarcodes()
    {
        const QList<BarcodeLabels::Label> labels{
            {u"A"_s, u"螺丝"_s, u"12.50"_s, u"6901234567892"_s},
            {u"B"_s, u"垫片"_s, u"0.30"_s, u"96385074"_s},
            {u"C"_s, u"扳手"_s, u"88"_s, u"AB-12/x.Z"_s},
            {u"D"_s, u"钳子"_s, u"9"_s, u"690123456789"_s},   // 12 digits: Code 128, not EAN
        };
        QTemporaryDir dir;
        const QString png = dir.filePath(u"labels.png"_s);
        QVERIFY(BarcodeLabels::renderPage(labels, 0, 300).save(png));
        QCOMPARE(decoded(png), QStringList({u"CODE-128:690123456789"_s, u"CODE-128:AB-12/x.Z"_s,
                                            u"EAN-13:6901234567892"_s, u"EAN-8:96385074"_s}));
    }

    void symbolsKeepTheirQuietZones()
    {
        // The symbol's box is white, bars included only inside the quiet zones:
        // the leftmost and rightmost tenth of an EAN-13 symbol hold no bar.
        QImage image(600, 300, QImage::Format_RGB32);
        image.fill(Qt::gray);
        {
            QPainter painter(&image);
            QVERIFY(BarcodeLabels::paintBarcode(painter, QRectF(0, 0, 600, 300), u"6901234567892"_s));
        }
        int left = image.width(), right = -1;
        const int y = image.height() / 3;
        for (int x = 0; x < image.width(); ++x) {
            if (qGray(image.pixel(x, y)) < 60) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
        QVERIFY(right > left);
        int symbolLeft = 0;
        while (symbolLeft < image.width() && qGray(image.pixel(symbolLeft, y)) != 255)
            ++symbolLeft;
        QVERIFY(symbolLeft < left);
        // EAN-13 wants at least 11 modules of the 113 before the first bar (the
        // first one being the lead digit's): about a tenth.
        const int symbolRight = [&] {
            int x = image.width() - 1;
            while (x > 0 && qGray(image.pixel(x, y)) != 255)
                --x;
            return x;
        }();
        const double module = (symbolRight - symbolLeft + 1) / 113.0;
        QVERIFY2(left - symbolLeft >= 10 * module, qPrintable(u"%1 %2 %3"_s.arg(left).arg(symbolLeft).arg(module)));
        QVERIFY2(symbolRight - right >= 6 * module, qPrintable(u"%1 %2"_s.arg(right).arg(symbolRight)));
        QString error;
        QPainter painter(&image);
        QVERIFY(!BarcodeLabels::paintBarcode(painter, QRectF(0, 0, 10, 10), QString(), &error));
    }

    void countsFromStockOrTyped()
    {
        TestHome home;
        Context &ctx = home.ctx();
        addGoods(ctx, u"G1"_s, u"6901234567892"_s, 3);
        addGoods(ctx, u"G2"_s, u"AB-1"_s, -2);
        addGoods(ctx, u"G3"_s, u""_s, 5);
        auto codes = [](const QList<BarcodeLabels::Label> &labels) {
            QStringList out;
            for (const auto &l : labels)
                out << l.code + u'|' + l.price;
            return out;
        };
        QCOMPARE(codes(BarcodeLabels::labelsFor(ctx, {{u"g1"_s, std::nullopt}, {u"G2"_s, std::nullopt}})),
                 QStringList({u"G1|12.5"_s, u"G1|12.5"_s, u"G1|12.5"_s}));
        QCOMPARE(codes(BarcodeLabels::labelsFor(ctx, {{u"G2"_s, 2}, {u"G1"_s, 0}})),
                 QStringList({u"G2|12.5"_s, u"G2|12.5"_s}));
        QCOMPARE(refusalOf([&] { BarcodeLabels::labelsFor(ctx, {{u"G3"_s, 1}}); }), u"商品“G3”没有条形码！"_s);
        QCOMPARE(refusalOf([&] { BarcodeLabels::labelsFor(ctx, {{u"NO"_s, 1}}); }), u"商品“NO”不存在！"_s);
        QList<BarcodeLabels::Label> many;
        for (int i = 0; i < 25; ++i)
            many << BarcodeLabels::Label{u"G1"_s, u"n"_s, u"1"_s, u"AB-1"_s};
        QCOMPARE(BarcodeLabels::pageCount(many), 2);
    }

    // The shipped file is the built-in layout; set PELORA_WRITE_TEMPLATES=1
    // to rewrite it after changing the layout in code.
    void shippedTemplateIsTheBuiltInLayout()
    {
        const QString path = templatePath(QStringLiteral(PELORA_RESOURCE_DIR), BarcodeLabels::formName());
        if (qEnvironmentVariableIsSet("PELORA_WRITE_TEMPLATES"))
            QVERIFY(saveReport(BarcodeLabels::builtinReport(), path));
        QString error;
        const std::optional<Report> shipped = loadReport(path, &error);
        QVERIFY2(shipped.has_value(), qPrintable(error));
        QVERIFY2(*shipped == BarcodeLabels::builtinReport(), "shipped template differs from the built-in layout");
        // A new home gets it, and the labels are laid out by the home's copy.
        TestHome home;
        const Report installed = BarcodeLabels::labelTemplate(home.path());
        QCOMPARE(installed.fallbackNote, QString());
        QVERIFY(installed == *shipped);
    }

    // The home's template lays out the labels: each goods as many times as
    // asked (or as its stock holds), 24 to a page, every barcode readable.
    void templateLaysOutLabelsPerGoods_data()
    {
        QTest::addColumn<QStringList>("requests");   // "barcode:count", or "barcode" for the stock (4)
        QTest::addColumn<int>("pages");
        QTest::addColumn<QStringList>("readings");
        auto times = [](int n, const QString &reading) { return QStringList(n, reading); };
        QTest::newRow("ean-13 three times") << QStringList{u"6901234567892:3"_s} << 1
                                            << times(3, u"EAN-13:6901234567892"_s);
        QTest::newRow("ean-8 and code 128")
            << QStringList{u"96385074:1"_s, u"AB-12/x.Z:2"_s} << 1
            << times(2, u"CODE-128:AB-12/x.Z"_s) + times(1, u"EAN-8:96385074"_s);
        QTest::newRow("from stock, none typed") << QStringList{u"4006381333931"_s, u"XY-9:0"_s} << 1
                                                << times(4, u"EAN-13:4006381333931"_s);
        QTest::newRow("over two pages") << QStringList{u"6901234567892:23"_s, u"XY-9:2"_s} << 2
                                        << times(2, u"CODE-128:XY-9"_s) + times(23, u"EAN-13:6901234567892"_s);
    }
    void templateLaysOutLabelsPerGoods()
    {
        QFETCH(QStringList, requests);
        QFETCH(int, pages);
        QFETCH(QStringList, readings);
        TestHome home;
        Context &ctx = home.ctx();
        QList<BarcodeLabels::Request> asked;
        for (int i = 0; i < requests.size(); ++i) {
            const QStringList parts = requests.at(i).split(u':');
            const QString code = u"G%1"_s.arg(i);
            addGoods(ctx, code, parts.at(0), 4);
            asked << BarcodeLabels::Request{code.toLower(), parts.size() > 1 ? std::optional<int>(parts.at(1).toInt())
                                                                             : std::nullopt};
        }
        const QList<BarcodeLabels::Label> labels = BarcodeLabels::labelsFor(ctx, asked);
        QCOMPARE(labels.size(), readings.size());
        const Report layout = BarcodeLabels::labelTemplate(home.path());
        QCOMPARE(BarcodeLabels::pageCount(labels, layout), pages);
        QTemporaryDir dir;
        const QStringList got = decodedSheet(labels, layout, dir.path());
        QCOMPARE(got, readings);
    }

    // A template changed in the home (here: two labels a row, the symbol
    // bound to the goods code) is what the command line prints.
    void commandLineFollowsTheHomeTemplate()
    {
        TestHome home;
        Context &ctx = home.ctx();
        addGoods(ctx, u"K-100"_s, u"6901234567892"_s, 0);
        Report edited = BarcodeLabels::builtinReport();
        ReportBand &labelBand = edited.bands.first();
        labelBand.columns = 2;
        labelBand.columnWidth = 100;
        bool bound = false;
        for (ReportItem &item : labelBand.items) {
            if (item.kind == ItemKind::Barcode) {
                item.text = u"[frxDBDataset1.\"g_sn\"]"_s;
                item.rect.setWidth(90);
                bound = true;
            }
        }
        QVERIFY(bound);
        saveDocumentTemplate(home.path(), BarcodeLabels::formName(), edited);
        QTemporaryDir dir;
        const QString pdf = dir.filePath(u"labels.pdf"_s);
        const CliResult r = home.cli({u"label"_s, u"print"_s, u"K-100:3"_s, pdf});
        QCOMPARE(r.err, QString());
        QCOMPARE(r.exitCode, 0);
        QVERIFY(rasterised(pdf, dir.filePath(u"page"_s)));
        QCOMPARE(decoded(dir.filePath(u"page.png"_s)), QStringList(u"CODE-128:K-100"_s));
        QImage page(dir.filePath(u"page.png"_s));
        // Two labels side by side: the third starts a second row, the right half of it stays blank.
        // Dark pixels across one half of the page, at `mm` from its top.
        auto dark = [&](double mm, bool right) {
            const int y = int(mm / 25.4 * 300);
            int n = 0;
            for (int x = right ? page.width() / 2 + 50 : 0; x < (right ? page.width() : page.width() / 2 - 50); ++x)
                n += qGray(page.pixel(x, y)) < 100;
            return n;
        };
        QVERIFY(dark(4.5 + 25, false) > 0);
        QVERIFY(dark(4.5 + 25, true) > 0);
        QVERIFY(dark(4.5 + 36 + 25, false) > 0);
        QVERIFY(dark(4.5 + 36 + 25, true) == 0);
        QVERIFY(dark(4.5 + 72 + 25, false) == 0);   // no third row
    }

    void commandLinePdfDecodes()
    {
        TestHome home;
        Context &ctx = home.ctx();
        addGoods(ctx, u"G1"_s, u"4006381333931"_s, 1);
        addGoods(ctx, u"G2"_s, u"XY-9"_s, 0);
        QTemporaryDir dir;
        const QString pdf = dir.filePath(u"labels.pdf"_s);
        const CliResult r = home.cli({u"label"_s, u"print"_s, u"G1"_s, u"G2:1"_s, pdf});
        QCOMPARE(r.err, QString());
        QCOMPARE(r.exitCode, 0);
        QVERIFY(rasterised(pdf, dir.filePath(u"page"_s)));
        QCOMPARE(decoded(dir.filePath(u"page.png"_s)),
                 QStringList({u"CODE-128:XY-9"_s, u"EAN-13:4006381333931"_s}));
    }
};

QTEST_MAIN(TestBarcodeLabels)
#include "tst_barcodelabels.moc"
