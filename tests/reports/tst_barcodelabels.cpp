// Barcode labels: the symbols libzint encodes, painted by us, must read back
// as the same barcode with an independent decoder (zbarimg), on an image of
// the page and on the PDF the command line writes.

#include "RefusalOf.h"
#include "TestHome.h"

#include "reports/BarcodeLabels.h"

#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// zbarimg's readings of an image file, sorted; "SYMBOLOGY:DATA" each.
// zbar reports an EAN-8 symbol as the EAN-13 "0000" + its 8 digits + a
// check digit of its own; that reading is given back as the EAN-8 it is.
QStringList decoded(const QString &file)
{
    QProcess p;
    p.start(u"zbarimg"_s, {u"-q"_s, file});
    if (!p.waitForFinished(60000))
        return {u"zbarimg did not finish"_s};
    QStringList out = QString::fromUtf8(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    for (QString &reading : out) {
        if (reading.startsWith(u"EAN-13:0000"_s) && reading.size() == 20)
            reading = u"EAN-8:"_s + reading.mid(11, 8);
    }
    out.sort();
    return out;
}

void addGoods(Context &ctx, const QString &code, const QString &barcode, int stock)
{
    ctx.db.runSql(u"insert into jxc_goods (g_sn, g_name, g_jm, g_kc, g_sj, g_jy, g_tssp, dw_name, g_sptm) "
                  "values (?, ?, '', ?, 12.5, 0, 0, '台', ?)"_s,
                  {code, u"商品"_s + code, stock, barcode});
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
        QProcess raster;
        raster.start(u"pdftoppm"_s, {u"-r"_s, u"300"_s, u"-png"_s, u"-singlefile"_s, pdf, dir.filePath(u"page"_s)});
        QVERIFY(raster.waitForFinished(60000));
        QCOMPARE(raster.exitCode(), 0);
        QCOMPARE(decoded(dir.filePath(u"page.png"_s)),
                 QStringList({u"CODE-128:XY-9"_s, u"EAN-13:4006381333931"_s}));
    }
};

QTEST_MAIN(TestBarcodeLabels)
#include "tst_barcodelabels.moc"
