#include "BarcodeLabels.h"

#include "core/Context.h"
#include "core/Database.h"
#include "core/Decimal.h"
#include "core/Errors.h"
#include "masterdata/GoodsBarcode.h"
#include "masterdata/MasterText.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QSqlQuery>

#include <zint.h>

#include <memory>

namespace BarcodeLabels {

namespace {

constexpr double kMmPerInch = 25.4;
constexpr int kColumns = 3;
constexpr int kRows = 8;
constexpr double kLabelW = 70;   // mm
constexpr double kLabelH = 36;
constexpr double kLeft = 0;
constexpr double kTop = 4.5;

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
        symbol->symbology = BARCODE_EANX;
        break;
    case GoodsBarcode::Symbology::Code128:
        symbol->symbology = BARCODE_CODE128;
        break;
    case GoodsBarcode::Symbology::None:
        if (error)
            *error = QStringLiteral("no barcode");
        return false;
    }
    symbol->input_mode = DATA_MODE;
    symbol->output_options |= BARCODE_QUIET_ZONES;
    symbol->show_hrt = 1;
    const QByteArray data = barcode.toLatin1();
    const int rc = ZBarcode_Encode_and_Buffer_Vector(
        symbol.get(), reinterpret_cast<const unsigned char *>(data.constData()), int(data.size()), 0);
    if (rc >= ZINT_ERROR || !symbol->vector) {
        if (error)
            *error = QString::fromLatin1(symbol->errtxt);
        return false;
    }
    const zint_vector *v = symbol->vector;
    if (v->width <= 0 || v->height <= 0)
        return false;
    const double scale = std::min(box.width() / v->width, box.height() / v->height);
    const QPointF origin(box.center().x() - v->width * scale / 2, box.center().y() - v->height * scale / 2);

    painter.save();
    painter.translate(origin);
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
        font.setPixelSize(std::max(1, int(s->fsize * scale)));
        painter.setFont(font);
        const QString text = QString::fromUtf8(reinterpret_cast<const char *>(s->text), s->length);
        const QFontMetricsF metrics(font);
        const double w = metrics.horizontalAdvance(text);
        double x = s->x * scale;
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

QList<Label> labelsFor(Context &ctx, const QList<Request> &requests)
{
    QList<Label> out;
    for (const Request &r : requests) {
        const QString code = MasterText::storedSpelling(ctx, QStringLiteral("jxc_goods"), QStringLiteral("g_sn"),
                                                        r.goods.trimmed());
        if (code.isNull())
            throw Refusal(QStringLiteral("商品“%1”不存在！").arg(r.goods.trimmed()));
        QSqlQuery q = ctx.db.openSelect(
            QStringLiteral("select g_name, g_sj, g_sptm, g_kc from jxc_goods where g_sn = ? order by id"), {code});
        if (!q.next())
            throw Refusal(QStringLiteral("商品“%1”不存在！").arg(code));
        Label label;
        label.code = code;
        label.name = q.value(0).toString();
        label.price = Decimal::fromVariant(q.value(1)).rounded(ctx.settings.moneyDecimals).toString();
        label.barcode = q.value(2).toString().trimmed();
        if (label.barcode.isEmpty())
            throw Refusal(QStringLiteral("商品“%1”没有条形码！").arg(code));
        int count = 0;
        if (r.count) {
            count = *r.count;
        } else {
            const qint64 units = Decimal::fromVariant(q.value(3)).units();
            count = units > 0 ? int(units / Decimal::Scale) : 0;
        }
        for (int i = 0; i < count; ++i)
            out << label;
    }
    return out;
}

int pageCount(const QList<Label> &labels)
{
    const int perPage = kColumns * kRows;
    return int((labels.size() + perPage - 1) / perPage);
}

void paintPage(QPainter &painter, const QList<Label> &labels, int page)
{
    QPaintDevice *device = painter.device();
    const double sx = device->logicalDpiX() / kMmPerInch;
    const double sy = device->logicalDpiY() / kMmPerInch;
    const int perPage = kColumns * kRows;
    for (int i = 0; i < perPage; ++i) {
        const qsizetype index = qsizetype(page) * perPage + i;
        if (index >= labels.size())
            break;
        const Label &l = labels.at(index);
        const double x = (kLeft + (i % kColumns) * kLabelW) * sx;
        const double y = (kTop + (i / kColumns) * kLabelH) * sy;
        const QRectF nameBox(x + 3 * sx, y + 2 * sy, (kLabelW - 6) * sx, 6 * sy);
        const QRectF priceBox(x + 3 * sx, y + 8 * sy, (kLabelW - 6) * sx, 6 * sy);
        const QRectF codeBox(x + 3 * sx, y + 14.5 * sy, (kLabelW - 6) * sx, 20 * sy);
        QFont font(QStringLiteral("Noto Sans CJK SC"));
        font.setPixelSize(std::max(1, int(4 * sy)));
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(nameBox, Qt::AlignLeft | Qt::AlignVCenter, l.name);
        font.setBold(true);
        painter.setFont(font);
        painter.drawText(priceBox, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("￥") + l.price);
        paintBarcode(painter, codeBox, l.barcode);
    }
}

QImage renderPage(const QList<Label> &labels, int page, int dpi)
{
    const int dotsPerMeter = int(dpi / kMmPerInch * 1000 + 0.5);
    QImage image(int(210 / kMmPerInch * dpi), int(297 / kMmPerInch * dpi), QImage::Format_RGB32);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    image.fill(Qt::white);
    QPainter painter(&image);
    paintPage(painter, labels, page);
    return image;
}

void renderToPdf(const QList<Label> &labels, const QString &path)
{
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setResolution(1200);
    QPainter painter;
    if (!painter.begin(&writer))
        throw DbError(QStringLiteral("无法写入文件：%1").arg(path));
    const int pages = std::max(1, pageCount(labels));
    for (int p = 0; p < pages; ++p) {
        if (p > 0)
            writer.newPage();
        paintPage(painter, labels, p);
    }
    painter.end();
}

} // namespace BarcodeLabels
