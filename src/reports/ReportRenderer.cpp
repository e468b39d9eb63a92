/*
 * Lays a report out in millimetres and paints it to a printer or a PDF file. layout must run
 * before paintPage: it measures stretching bands with the device's fonts and fills m_pages with
 * placed bands, whose pointers lead into the report's band list, so that list must not change
 * until painting is done. paintBand converts millimetres to device pixels, expands the expressions
 * and collects the painted characters. paintReport and renderToPdf drive these steps and, once the
 * PDF is complete, pass those characters and the fonts to fixPdfTextMapping.
 */
#include "reports/ReportRenderer.h"

#include "core/Errors.h"
#include "reports/BarcodeLabels.h"
#include "reports/PdfTextFix.h"
#include "reports/ReportPicture.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

#include <algorithm>

namespace {

constexpr double kTextPadding = 0.6;   // mm between a frame and its text
constexpr double kMmPerInch = 25.4;

} // namespace

// Text flows of the document forms are set in a CJK family. Its Latin digits
// come out as contextual alternates that PDF text extraction cannot map back,
// so Latin text takes a matching Latin family first and CJK falls through.
QStringList reportFontFamilies(const QString &family)
{
    if (family.startsWith(QLatin1String("Noto Sans CJK")))
        return {QStringLiteral("DejaVu Sans"), family};
    if (family.startsWith(QLatin1String("Noto Serif CJK")))
        return {QStringLiteral("DejaVu Serif"), family};
    // Another family gets the default CJK font behind it, for characters it has no glyph for.
    return {family, Report::defaultFontFamily()};
}

ReportRenderer::ReportRenderer(const Report &report, const ReportData &data,
                               const ReportVariables &variables)
    : m_report(report), m_data(data), m_variables(variables)
{
}

QFont ReportRenderer::fontFor(const ReportItem &item) const
{
    const QString family = item.fontFamily.isEmpty() ? m_report.fontFamily : item.fontFamily;
    QFont font;
    font.setFamilies(reportFontFamilies(family));
    font.setPointSizeF(item.fontSize > 0 ? item.fontSize : 10);
    font.setBold(item.bold);
    return font;
}

QStringList ReportRenderer::fontFamiliesUsed() const
{
    // These are the names as the report gives them, without the Latin families that
    // reportFontFamilies puts in front.
    QStringList families{m_report.fontFamily};
    for (const ReportBand &band : m_report.bands) {
        for (const ReportItem &item : band.items) {
            if (!item.fontFamily.isEmpty() && !families.contains(item.fontFamily))
                families << item.fontFamily;
        }
    }
    return families;
}

ExpressionScope ReportRenderer::scopeFor(const Placed &placed, int pageIndex) const
{
    ExpressionScope scope;
    scope.data = &m_data;
    scope.variables = &m_variables;
    scope.page = pageIndex + 1;
    scope.totalPages = std::max(1, pageCount());
    // A band without a row of its own reads the first row, or none (-1) when the data set is
    // empty.
    scope.row = placed.row >= 0 ? placed.row : (m_data.rowCount() > 0 ? 0 : -1);
    if (placed.band && placed.band->kind == BandKind::PageFooter && pageIndex < m_pages.size()) {
        scope.sumFirstRow = m_pages.at(pageIndex).firstRow;
        scope.sumLastRow = m_pages.at(pageIndex).lastRow;
        // A page that holds no rows has a negative firstRow; the range 0 to -1 makes its footer
        // sums zero.
        if (scope.sumFirstRow < 0)
            scope.sumFirstRow = 0, scope.sumLastRow = -1;
    } else {
        scope.sumFirstRow = 0;
        scope.sumLastRow = m_data.rowCount() - 1;
    }
    return scope;
}

double ReportRenderer::stretchedHeight(const ReportBand &band, int row) const
{
    if (!band.stretch || !m_device)
        return band.height;
    // The probe stands for a band that is not placed yet. Its expressions are expanded as on page
    // 1, since the final page is still unknown.
    Placed probe;
    probe.band = &band;
    probe.row = row;
    const ExpressionScope scope = scopeFor(probe, 0);
    const double pxPerMmX = m_device->logicalDpiX() / kMmPerInch;
    const double pxPerMmY = m_device->logicalDpiY() / kMmPerInch;
    double height = band.height;
    for (const ReportItem &item : band.items) {
        if (item.kind != ItemKind::Text || !item.wordWrap)
            continue;
        const QFontMetricsF metrics(fontFor(item), m_device);
        // The padding is taken off both sides, as paintBand does, so that the text wraps here
        // where it will wrap in print. At least 1 pixel is left for a very narrow item.
        const double widthPx = std::max(1.0, (item.rect.width() - 2 * kTextPadding) * pxPerMmX);
        const QRectF needed = metrics.boundingRect(QRectF(0, 0, widthPx, 1e6),
                                                   int(item.align) | Qt::TextWordWrap,
                                                   expandExpressions(item.text, scope));
        // At 254 dpi a millimetre is 10 pixels: a text 100 pixels high in an item at top 0 needs
        // 10 + 0.6 = 10.6 mm, so a 6 mm band grows to 10.6. The band's own height is the lower
        // limit.
        height = std::max(height, item.rect.top() + needed.height() / pxPerMmY + kTextPadding);
    }
    return height;
}

int ReportRenderer::layout(QPaintDevice *device)
{
    m_device = device;
    m_pages.clear();

    const ReportPage &page = m_report.page;
    const double top = page.margins.top();
    const double left = page.margins.left();
    const ReportBand *title = m_report.band(BandKind::ReportTitle);
    const ReportBand *header = m_report.band(BandKind::PageHeader);
    const ReportBand *columnHeader = m_report.band(BandKind::ColumnHeader);
    const ReportBand *master = m_report.band(BandKind::MasterData);
    const ReportBand *summary = m_report.band(BandKind::ReportSummary);
    const ReportBand *footer = m_report.band(BandKind::PageFooter);
    // The rows must end above the footer: on A4 with 10 mm margins and a 15 mm footer, this is 297
    // - 10 - 15 = 272 mm.
    const double bottom = page.size().height() - page.margins.bottom() - (footer ? footer->height : 0);

    double y = top;
    bool fresh = true;   // nothing but title and header on the current page yet
    // Places a band at the current y but does not move y; the caller adds the height where bands
    // follow one below the other.
    auto place = [&](const ReportBand *band, double x, double height, int row) {
        m_pages.last().bands.append(Placed{band, QPointF(x, y), height, row});
    };
    auto newPage = [&] {
        m_pages.append(Page{});
        y = top;
        if (m_pages.size() == 1 && title) {
            place(title, left, title->height, -1);
            y += title->height;
        }
        if (header) {
            place(header, left, header->height, -1);
            y += header->height;
        }
        fresh = true;
    };
    newPage();

    // The captions of the rows open the detail run on every page it reaches.
    auto placeColumnHeader = [&] {
        const double height = stretchedHeight(*columnHeader, -1);
        place(columnHeader, left, height, -1);
        y += height;
    };

    if (master && m_data.rowCount() > 0) {
        const int columns = std::max(1, master->columns);
        const double columnWidth = master->columnWidth > 0 ? master->columnWidth
                                                           : page.printableWidth() / columns;
        // Each pass places one line of side-by-side rows. With 3 columns and 7 rows, the lines
        // hold rows 0 to 2, 3 to 5 and 6 alone.
        for (int first = 0; first < m_data.rowCount(); first += columns) {
            const int last = std::min(m_data.rowCount(), first + columns) - 1;
            QList<double> heights;
            for (int row = first; row <= last; ++row)
                heights << stretchedHeight(*master, row);
            // The whole line takes the height of its tallest row, so the frames end level and the
            // next line starts below all of them.
            const double lineHeight = *std::max_element(heights.begin(), heights.end());
            // The small tolerance keeps rounding from pushing out a line that just fits. A line
            // too tall for a whole page is still placed on a fresh one, which avoids an endless
            // run of new pages.
            if (y + lineHeight > bottom + 1e-6 && !fresh) {
                newPage();
                if (columnHeader)
                    placeColumnHeader();
            } else if (fresh && columnHeader) {
                placeColumnHeader();
            }
            // With a left margin of 10 mm and columns 60 mm wide, the rows start at 10, 70 and 130
            // mm.
            for (int row = first; row <= last; ++row)
                place(master, left + (row - first) * columnWidth, lineHeight, row);
            Page &current = m_pages.last();
            // firstRow is set by the first line on the page and lastRow moves on with each line;
            // scopeFor takes the footer's sums from this range.
            if (current.firstRow < 0)
                current.firstRow = first;
            current.lastRow = last;
            y += lineHeight;
            fresh = false;
        }
    } else if (columnHeader) {
        placeColumnHeader();   // an empty form still shows what its rows would hold
    }

    if (summary) {
        const double height = stretchedHeight(*summary, -1);
        // After an empty form fresh is still true, so the summary stays on that page below the
        // captions.
        if (y + height > bottom + 1e-6 && !fresh)
            newPage();
        place(summary, left, height, -1);
        y += height;
    }

    if (footer) {
        // Footers are added after the last page exists and sit at the fixed bottom position,
        // however far the rows reach.
        for (Page &p : m_pages)
            p.bands.append(Placed{footer, QPointF(left, bottom), footer->height, -1});
    }
    return int(m_pages.size());
}

void ReportRenderer::paintPage(QPainter &painter, int index)
{
    // Also covers a call before layout, when there are no pages yet.
    if (index < 0 || index >= m_pages.size())
        return;
    for (const Placed &placed : m_pages.at(index).bands)
        paintBand(painter, placed, index);
}

void ReportRenderer::paintBand(QPainter &painter, const Placed &placed, int pageIndex)
{
    QPaintDevice *device = painter.device();
    const double sx = device->logicalDpiX() / kMmPerInch;
    const double sy = device->logicalDpiY() / kMmPerInch;
    auto toDevice = [&](const QPointF &mm) {
        return QPointF((placed.pos.x() + mm.x()) * sx, (placed.pos.y() + mm.y()) * sy);
    };
    auto penFor = [&](double widthMm) {
        // A pen is at least 1 pixel wide, so thin lines do not vanish at a low resolution. At 600
        // dpi, 0.2 mm is about 4.7 pixels.
        QPen pen(Qt::black, std::max(1.0, widthMm * sx));
        pen.setCapStyle(Qt::SquareCap);
        pen.setJoinStyle(Qt::MiterJoin);
        return pen;
    };

    const ExpressionScope scope = scopeFor(placed, pageIndex);
    const double grow = placed.height - placed.band->height;

    for (const ReportItem &item : placed.band->items) {
        QRectF mm = item.rect;
        // In a 6 mm band stretched to 10.6 mm, an item ending at 6 mm is extended by 4.6 mm, while
        // one ending at 4 mm keeps its size. The 0.01 mm allows for rounding in the template.
        // Lines are not extended.
        if (grow > 0 && item.kind != ItemKind::Line && mm.bottom() >= placed.band->height - 0.01)
            mm.setBottom(mm.bottom() + grow);
        const QRectF box(toDevice(mm.topLeft()), toDevice(mm.bottomRight()));

        switch (item.kind) {
        case ItemKind::Line:
            painter.setPen(penFor(item.lineWidth));
            painter.drawLine(box.topLeft(), box.bottomRight());
            break;
        case ItemKind::Rect:
            painter.setPen(penFor(item.lineWidth));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(box);
            break;
        case ItemKind::Picture: {
            const QImage image = pictureFor(item);
            if (image.isNull()) {
                // Missing or unreadable: the place stays visible, the print goes on.
                painter.setPen(penFor(item.lineWidth));
                painter.setBrush(Qt::NoBrush);
                painter.drawRect(box);
                break;
            }
            // An image of 200 × 100 pixels in a square box of 50 becomes 50 × 25 and is centred in
            // it.
            const QSizeF fitted = QSizeF(image.size()).scaled(box.size(), Qt::KeepAspectRatio);
            QRectF target(QPointF(), fitted);
            target.moveCenter(box.center());
            painter.save();
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.drawImage(target, image);
            painter.restore();
            break;
        }
        case ItemKind::Barcode: {
            // A value that cannot be encoded (none, characters outside Code 128)
            // leaves its place empty, as an empty text does.
            const QString value = expandExpressions(item.text, scope).trimmed();
            if (!value.isEmpty())
                BarcodeLabels::paintBarcode(painter, box, value);
            break;
        }
        case ItemKind::Text: {
            const QString text = expandExpressions(item.text, scope);
            if (!text.isEmpty()) {
                // Goes by whole code points, so a character stored as a surrogate pair is recorded
                // once and not as two halves.
                for (char32_t c : text.toUcs4())
                    m_painted.insert(c);
                const QRectF inner = box.adjusted(kTextPadding * sx, 0, -kTextPadding * sx, 0);
                painter.save();
                // Text that is too long is cut at the box instead of running into its neighbours.
                // The restore below lifts the clip before the frame is drawn, so the frame lines
                // keep their full width.
                painter.setClipRect(box);
                painter.setFont(fontFor(item));
                painter.setPen(Qt::black);
                painter.drawText(inner, int(item.align) | (item.wordWrap ? Qt::TextWordWrap : 0), text);
                painter.restore();
            }
            // The frame does not depend on the text, so an empty cell still shows its borders.
            // Each side is a bit: a frame of 5 draws left (1) and right (4).
            if (item.frame != FrameNone) {
                painter.setPen(penFor(item.lineWidth));
                if (item.frame & FrameLeft)
                    painter.drawLine(box.topLeft(), box.bottomLeft());
                if (item.frame & FrameTop)
                    painter.drawLine(box.topLeft(), box.topRight());
                if (item.frame & FrameRight)
                    painter.drawLine(box.topRight(), box.bottomRight());
                if (item.frame & FrameBottom)
                    painter.drawLine(box.bottomLeft(), box.bottomRight());
            }
            break;
        }
        }
    }
}

QImage ReportRenderer::pictureFor(const ReportItem &item)
{
    // A picture in the detail band would otherwise be read once per row.
    auto it = m_pictures.constFind(&item);
    // The key is the item's address, which must stay the same while the renderer is in use. A null
    // image is kept too, so a missing file is not looked for again on each row.
    if (it == m_pictures.constEnd())
        it = m_pictures.insert(&item, loadReportPicture(item, m_report.pictureFolder));
    return it.value();
}

QPageLayout reportPageLayout(const Report &report)
{
    const QSizeF size = report.page.size();
    // The orientation follows the final size, not the landscape flag. A form of 241 × 140 mm is
    // described as 140 × 241 turned to landscape, because the page size is given upright and the
    // orientation turns it.
    const bool landscape = size.width() > size.height();
    const QSizeF portrait = landscape ? size.transposed() : size;
    const QPageSize pageSize(portrait, QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
    // The margins are zero because layout already adds the report's own margins to every position.
    return QPageLayout(pageSize, landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

void setupPrinter(const Report &report, QPrinter *printer)
{
    // Puts the origin at the corner of the paper, where layout counts from. paintReport does not
    // set the page up itself, so this has to be called before it.
    printer->setFullPage(true);
    printer->setPageLayout(reportPageLayout(report));
    printer->setDocName(report.name);
}

namespace {

// Paints every page of the laid-out renderer; `newPage` starts the next page.
template <typename Device>
void paintAll(ReportRenderer &renderer, QPainter &painter, Device *device)
{
    // The layout uses the device that is painted on, so text is measured at the resolution it is
    // printed in.
    const int pages = renderer.layout(device);
    for (int i = 0; i < pages; ++i) {
        // The device already has its first page when painting begins; asking for one at index 0
        // would leave a blank sheet in front.
        if (i > 0)
            device->newPage();
        renderer.paintPage(painter, i);
    }
}

} // namespace

void paintReport(const Report &report, const ReportData &data, const ReportVariables &variables,
                 QPrinter *printer)
{
    ReportRenderer renderer(report, data, variables);
    QPainter painter;
    if (!painter.begin(printer))
        throw DbError(QStringLiteral("无法开始打印：") + printer->printerName());
    paintAll(renderer, painter, printer);
    // Ending the painter completes the output, which must happen before the file's text maps are
    // rewritten below. Other outputs have no PDF file to rewrite.
    painter.end();
    if (printer->outputFormat() == QPrinter::PdfFormat && !printer->outputFileName().isEmpty())
        fixPdfTextMapping(printer->outputFileName(), renderer.paintedCharacters(),
                          renderer.fontFamiliesUsed());
}

void renderToPdf(const Report &report, const ReportData &data, const ReportVariables &variables,
                 const QString &path)
{
    ReportRenderer renderer(report, data, variables);
    {
        // The inner block destroys the writer, and so finishes the file, before fixPdfTextMapping
        // opens it by its path.
        QPdfWriter writer(path);
        writer.setPageLayout(reportPageLayout(report));
        // Set before the painter begins, because layout and paintBand take their scale from the
        // writer's resolution.
        writer.setResolution(600);
        writer.setTitle(report.name);
        writer.setCreator(QStringLiteral("Pelora"));
        QPainter painter;
        if (!painter.begin(&writer))
            throw DbError(QStringLiteral("无法写入文件：") + path);
        paintAll(renderer, painter, &writer);
        painter.end();
    }
    fixPdfTextMapping(path, renderer.paintedCharacters(), renderer.fontFamiliesUsed());
}
