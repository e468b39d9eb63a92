#pragma once

// Barcode labels: each goods's name, sale price and barcode, the barcode
// encoded by libzint (EAN-13 or EAN-8 when the barcode is a valid one, else
// Code 128) and painted from its vector output, with its quiet zones and
// human-readable text, so that a PDF or a printer draws sharp bars.

#include "reports/Report.h"
#include "reports/ReportData.h"

#include <QList>
#include <QString>
#include <optional>

struct Context;
class QImage;
class QPainter;
class QRectF;

namespace BarcodeLabels {

// Paints the symbol of `barcode` into `box` (device units, the symbol kept
// in proportion and centred). False, with libzint's reason in *error, when
// the barcode cannot be encoded; nothing is painted then.
bool paintBarcode(QPainter &painter, const QRectF &box, const QString &barcode, QString *error = nullptr);

struct Label
{
    QString code;      // g_sn
    QString name;      // g_name
    QString price;     // g_sj as the grids show it
    QString barcode;   // g_sptm
};

// One request: a goods code, and how many labels (none: as many as its
// stock holds, whole units, none for no stock).
struct Request
{
    QString goods;
    std::optional<int> count;
};

// The labels in request order, each goods repeated by its count. Refused
// with "商品“…”不存在！" for an unknown code and with "商品“…”没有条形码！"
// for a goods without a barcode.
QList<Label> labelsFor(Context &ctx, const QList<Request> &requests);

// The label sheet is a report template like the printed forms, edited in the
// report designer: <home>/report/barcode.report.json. Its data set holds one
// row per label with the columns g_sn, g_name, g_sj (the price as the grids
// show it) and g_sptm; the shipped layout puts 3 × 8 labels of 70 × 36 mm on
// an A4 page, each with the name, the price and the barcode.
QString formName();          // "barcode"
Report builtinReport();
// The home folder's template, or the built-in layout when it is missing or
// unreadable (Report::fallbackNote then says so).
Report labelTemplate(const QString &homeDir);
ReportData labelData(const QList<Label> &labels);

// The sheet laid out by `layout` (the built-in one when none is given).
int pageCount(const QList<Label> &labels, const Report &layout = builtinReport());
void paintPage(QPainter &painter, const QList<Label> &labels, int page, const Report &layout = builtinReport());
// A page as an image at `dpi` (white paper), and every page into a PDF.
QImage renderPage(const QList<Label> &labels, int page, int dpi, const Report &layout = builtinReport());
void renderToPdf(const QList<Label> &labels, const QString &path, const Report &layout = builtinReport());

} // namespace BarcodeLabels
