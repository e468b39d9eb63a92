/*
 * Builds the items and bands of a report and looks bands up by kind. The static makers fill in
 * just the fields their kind of item uses and leave the others at their defaults, so a caller can
 * still set the word wrap or font on the returned item.
 */
#include "reports/Report.h"

ReportItem ReportItem::textItem(double x, double y, double w, double h, const QString &text,
                                Qt::Alignment align, int frame, double fontSize, bool bold)
{
    ReportItem item;
    item.kind = ItemKind::Text;
    item.rect = QRectF(x, y, w, h);
    item.text = text;
    item.align = align;
    item.frame = frame;
    item.fontSize = fontSize;
    item.bold = bold;
    return item;
}

ReportItem ReportItem::line(double x1, double y1, double x2, double y2, double width)
{
    ReportItem item;
    item.kind = ItemKind::Line;
    // The rect holds the two end points, not a normalized box: a line from (5, 5) to (5, 20) has
    // width 0 and height 15.
    item.rect = QRectF(QPointF(x1, y1), QPointF(x2, y2));
    item.lineWidth = width;
    return item;
}

ReportItem ReportItem::rectangle(double x, double y, double w, double h, double width)
{
    ReportItem item;
    item.kind = ItemKind::Rect;
    item.rect = QRectF(x, y, w, h);
    item.lineWidth = width;
    return item;
}

ReportItem ReportItem::picture(double x, double y, double w, double h, const QString &file,
                               const QByteArray &png)
{
    ReportItem item;
    item.kind = ItemKind::Picture;
    item.rect = QRectF(x, y, w, h);
    item.pictureFile = file;
    item.pictureData = png;
    return item;
}

ReportItem ReportItem::barcode(double x, double y, double w, double h, const QString &expression)
{
    ReportItem item;
    item.kind = ItemKind::Barcode;
    item.rect = QRectF(x, y, w, h);
    item.text = expression;
    return item;
}

const ReportBand *Report::band(BandKind kind) const
{
    // When two bands share a kind, the first one added is returned.
    for (const ReportBand &b : bands) {
        if (b.kind == kind)
            return &b;
    }
    return nullptr;
}

ReportBand &Report::addBand(BandKind kind, double height)
{
    ReportBand b;
    b.kind = kind;
    b.height = height;
    bands.append(b);
    return bands.last();
}

QString reportWindowTitle(const Report &report)
{
    // The note is appended without a separator, so it has to bring its own.
    if (report.fallbackNote.isEmpty())
        return report.name;
    return report.name + report.fallbackNote;
}
