/*
 * Turns goods requests into label records, and label records into pages. labelsFor reads the goods
 * from the database and repeats each label by its count; labelData turns the result into report
 * rows, which a ReportRenderer places by the given layout. The counting, painting and image
 * functions share no state: each builds its own data and renderer, and layout runs before a page
 * is painted. paintBarcode stands apart from that path and draws one libzint symbol into a box on
 * the caller's painter.
 */
#include "BarcodeLabels.h"

#include "core/Context.h"
#include "core/Database.h"
#include "core/Decimal.h"
#include "core/Errors.h"
#include "masterdata/GoodsBarcode.h"
#include "masterdata/MasterText.h"
#include "reports/ReportRenderer.h"
#include "reports/ReportTemplate.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QSqlQuery>

#include <zint.h>

#include <memory>

namespace BarcodeLabels {

namespace {

constexpr double kMmPerInch = 25.4;
// Three columns of 70 mm fill the 210 mm width of A4. Eight rows of 36 mm plus the 4.5 mm top
// margin take 292.5 of its 297 mm, so a ninth row cannot fit.
constexpr int kColumns = 3;   // 8 rows of labels fill the page
constexpr double kLabelW = 70;   // mm
constexpr double kLabelH = 36;
constexpr double kLeft = 0;
constexpr double kTop = 4.5;

// libzint allocates the symbol and must free it together with its vector data. The deleter does
// this on every return path of paintBarcode.
struct SymbolDeleter
{
    void operator()(zint_symbol *s) const { ZBarcode_Delete(s); }
};

} // namespace

bool paintBarcode(QPainter &painter, const QRectF &box, const QString &barcode, QString *error)
{
    std::unique_ptr<zint_symbol, SymbolDeleter> symbol(ZBarcode_Create());
    if (!symbol) {
        if (error)
            *error = QStringLiteral("libzint: out of memory");
        return false;
    }
    switch (GoodsBarcode::symbologyOf(barcode)) {
    case GoodsBarcode::Symbology::Ean13:
    case GoodsBarcode::Symbology::Ean8:
        // The barcode carries its check digit: with it, 8 digits are an
        // EAN-8 (without, libzint would pad them into an EAN-13).
        symbol->symbology = BARCODE_EANX_CHK;
        break;
    case GoodsBarcode::Symbology::Code128:
        symbol->symbology = BARCODE_CODE128;
        break;
    case GoodsBarcode::Symbology::None:
        if (error)
            *error = QStringLiteral("no barcode");
        return false;
    }
    // The bytes are encoded as they stand, with no character set conversion by libzint.
    symbol->input_mode = DATA_MODE;
    symbol->output_options |= BARCODE_QUIET_ZONES;
    symbol->show_hrt = 1;
    const QByteArray data = barcode.toLatin1();
    const int rc = ZBarcode_Encode_and_Buffer_Vector(
        symbol.get(), reinterpret_cast<const unsigned char *>(data.constData()), int(data.size()), 0);
    // Codes below ZINT_ERROR are warnings and still give a usable symbol, so they do not stop the
    // painting.
    if (rc >= ZINT_ERROR || !symbol->vector) {
        if (error)
            *error = QString::fromLatin1(symbol->errtxt);
        return false;
    }
    // The vector belongs to the symbol, so v and the lists below are valid only while symbol
    // lives.
    const zint_vector *v = symbol->vector;
    if (v->width <= 0 || v->height <= 0)
        return false;
    // The smaller ratio keeps the whole symbol inside the box. A 200 × 100 symbol in a 300 × 120
    // box gets min(1.5, 1.2) = 1.2, is drawn 240 × 120 and starts 30 units from the left edge.
    const double scale = std::min(box.width() / v->width, box.height() / v->height);
    const QPointF origin(box.center().x() - v->width * scale / 2, box.center().y() - v->height * scale / 2);

    // The failure returns all come before this point, so a false result leaves the painter and its
    // state untouched.
    painter.save();
    painter.translate(origin);
    // A pen would outline each rectangle and make the bars wider than encoded.
    painter.setPen(Qt::NoPen);
    // The quiet zones are part of the symbol: white whatever the paper shows.
    painter.setBrush(Qt::white);
    painter.drawRect(QRectF(0, 0, v->width * scale, v->height * scale));
    painter.setBrush(Qt::black);
    for (const zint_vector_rect *r = v->rectangles; r; r = r->next) {
        if (r->colour == -1 || r->colour == 7)
            painter.drawRect(QRectF(r->x * scale, r->y * scale, r->width * scale, r->height * scale));
    }
    painter.setPen(Qt::black);
    for (const zint_vector_string *s = v->strings; s; s = s->next) {
        QFont font(QStringLiteral("DejaVu Sans Mono"));
        // The cast cuts off the fraction and QFont does not accept a pixel size of 0. A size of 10
        // at scale 0.05 gives 0.5, which becomes 0 and is raised to 1.
        font.setPixelSize(std::max(1, int(s->fsize * scale)));
        painter.setFont(font);
        const QString text = QString::fromUtf8(reinterpret_cast<const char *>(s->text), s->length);
        const QFontMetricsF metrics(font);
        const double w = metrics.horizontalAdvance(text);
        double x = s->x * scale;
        // 0 centres the text on x and 2 ends it there; other values start it at x.
        if (s->halign == 0)
            x -= w / 2;
        else if (s->halign == 2)
            x -= w;
        // The string's y is its baseline.
        painter.drawText(QPointF(x, s->y * scale), text);
    }
    painter.restore();
    return true;
}

// Works through the requests in order. A Refusal for one of them abandons the whole list, so the
// caller never gets part of a batch.
QList<Label> labelsFor(Context &ctx, const QList<Request> &requests)
{
    QList<Label> out;
    for (const Request &r : requests) {
        const QString code = MasterText::storedSpelling(ctx, QStringLiteral("jxc_goods"), QStringLiteral("g_sn"),
                                                        r.goods.trimmed());
        if (code.isNull())
            throw Refusal(QStringLiteral("商品“%1”不存在！").arg(r.goods.trimmed()));
        // Uses the stored spelling, not the typed one. If several rows carry the code, the one
        // with the lowest id supplies the label.
        QSqlQuery q = ctx.db.openSelect(
            QStringLiteral("select g_name, g_sj, g_sptm, g_kc from jxc_goods where g_sn = ? order by id"), {code});
        if (!q.next())
            throw Refusal(QStringLiteral("商品“%1”不存在！").arg(code));
        Label label;
        label.code = code;
        label.name = q.value(0).toString();
        label.price = Decimal::fromVariant(q.value(1)).rounded(ctx.settings.moneyDecimals).toString();
        label.barcode = q.value(2).toString().trimmed();
        // Checked before the count, so a goods without a barcode is refused even when no labels of
        // it would be made.
        if (label.barcode.isEmpty())
            throw Refusal(QStringLiteral("商品“%1”没有条形码！").arg(code));
        int count = 0;
        if (r.count) {
            count = *r.count;
        } else {
            // units() counts in steps of 1/Scale, so the integer division drops part units: a
            // stock of 7.9 gives 7 labels. Zero or negative stock gives none.
            const qint64 units = Decimal::fromVariant(q.value(3)).units();
            count = units > 0 ? int(units / Decimal::Scale) : 0;
        }
        // An explicit count of zero or less adds nothing and is not an error.
        for (int i = 0; i < count; ++i)
            out << label;
    }
    return out;
}

QString formName()
{
    return QStringLiteral("barcode");
}

Report builtinReport()
{
    Report report;
    report.name = QStringLiteral("条码标签");
    report.page.margins = QMarginsF(kLeft, kTop, 0, 0);
    ReportBand &band = report.addBand(BandKind::MasterData, kLabelH);
    band.columns = kColumns;
    band.columnWidth = kLabelW;
    // Within the 36 mm band the name takes 2 to 8 mm, the price 8 to 14 and the barcode 14.5 to
    // 34.5, with 3 mm free on either side. The quoted names must match columns of labelData.
    band.items << ReportItem::textItem(3, 2, kLabelW - 6, 6, QStringLiteral("[frxDBDataset1.\"g_name\"]"),
                                       Qt::AlignLeft | Qt::AlignVCenter, FrameNone, 11)
               << ReportItem::textItem(3, 8, kLabelW - 6, 6, QStringLiteral("￥[frxDBDataset1.\"g_sj\"]"),
                                       Qt::AlignLeft | Qt::AlignVCenter, FrameNone, 11, true)
               << ReportItem::barcode(3, 14.5, kLabelW - 6, 20, QStringLiteral("[frxDBDataset1.\"g_sptm\"]"));
    return report;
}

Report labelTemplate(const QString &homeDir)
{
    return loadDocumentTemplate(homeDir, formName());
}

ReportData labelData(const QList<Label> &labels)
{
    // The order of the names must match the order of the values in addRow.
    ReportData data({QStringLiteral("g_sn"), QStringLiteral("g_name"), QStringLiteral("g_sj"),
                     QStringLiteral("g_sptm")});
    for (const Label &l : labels)
        data.addRow({l.code, l.name, l.price, l.barcode});
    return data;
}

namespace {

// A page of white paper at `dpi`, the size of the layout's page.
QImage blankPage(const Report &layout, int dpi)
{
    // The resolution is stored in dots per metre, rounded to nearest: 300 dpi gives 11811. Without
    // it the image would report a default resolution instead of dpi.
    const int dotsPerMeter = int(dpi / kMmPerInch * 1000 + 0.5);
    const QSizeF mm = layout.page.size();
    QImage image(int(mm.width() / kMmPerInch * dpi), int(mm.height() / kMmPerInch * dpi), QImage::Format_RGB32);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    // A new QImage holds uninitialised pixels, so it must be filled before anything is painted.
    image.fill(Qt::white);
    return image;
}

} // namespace

int pageCount(const QList<Label> &labels, const Report &layout)
{
    if (labels.isEmpty())
        return 0;
    const ReportData data = labelData(labels);
    const ReportVariables variables;
    ReportRenderer renderer(layout, data, variables);
    // Layout needs a paint device but draws nothing here, so a tiny 10 dpi image, 82 × 116 pixels
    // for A4, is enough.
    QImage probe = blankPage(layout, 10);
    return renderer.layout(&probe);
}

void paintPage(QPainter &painter, const QList<Label> &labels, int page, const Report &layout)
{
    const ReportData data = labelData(labels);
    const ReportVariables variables;
    ReportRenderer renderer(layout, data, variables);
    // Laid out on the painter's own device, so that measurements match the resolution painted at.
    renderer.layout(painter.device());
    renderer.paintPage(painter, page);
}

QImage renderPage(const QList<Label> &labels, int page, int dpi, const Report &layout)
{
    QImage image = blankPage(layout, dpi);
    QPainter painter(&image);
    paintPage(painter, labels, page, layout);
    return image;
}

// The leading :: selects the global renderToPdf, which takes the layout, rows, variables and path.
void renderToPdf(const QList<Label> &labels, const QString &path, const Report &layout)
{
    ::renderToPdf(layout, labelData(labels), ReportVariables(), path);
}

} // namespace BarcodeLabels
