#pragma once

#include <QByteArray>
#include <QList>
#include <QMarginsF>
#include <QRectF>
#include <QSizeF>
#include <QString>

// The banded report model. Every position and size is in millimetres, so a
// layout fits a pre-printed continuous form (e.g. 241 × 140 mm) as well as A4.
//
// A report is one page description plus bands:
//   ReportTitle    once, at the top of the first page
//   PageHeader     at the top of every page (below the title on page 1)
//   ColumnHeader   the captions of the rows: before the first row of every
//                  page that prints rows (once when there are no rows)
//   MasterData     once per row of the print data set; rows flow over pages
//   ReportSummary  once, after the last row (on a new page when it does not fit)
//   PageFooter     at the bottom of every page
//
// Text items may contain expressions in square brackets:
//   [name]                          a named variable (empty when not given)
//   [frxDBDataset1."column"]        a column of the current row of the data set
//                                   (outside MasterData: the first row)
//   [SUM(frxDBDataset1."column")]   the sum of a column; in the PageFooter the
//                                   rows of that page, elsewhere all rows
//                                   (the form [SUM(<frxDBDataset1."column">)] is
//                                   accepted too)
//   [PAGE#]  [TOTALPAGES#]          page number, number of pages
//   [LINE#]                         running number of the row (1, 2, …)
//   [COUNT#]                        number of rows in the data set
// Any expression may end in ":N" to print a number with N fixed decimals,
// e.g. [SUM(frxDBDataset1."jh_zje"):2] or [frxDBDataset1."jh_dj":2], or in
// ':"format"' to print a date (or date and time) in that form, e.g.
// [jhDate:"yyyy年MM月dd日"]; a value that is no date prints as it stands.
// A bracketed text that is none of these is printed as it stands.

enum class BandKind { ReportTitle, PageHeader, ColumnHeader, MasterData, ReportSummary, PageFooter };

// Picture: an image scaled into its box, keeping its proportions; either a
// file of the program folder (a relative path) or PNG bytes kept in the template.
// Barcode: the symbol of the value its text gives (an expression such as
// [frxDBDataset1."g_sptm"]): EAN-13 or EAN-8 when the value is a valid one,
// else Code 128, drawn as vectors into its box with its quiet zones and
// digits, keeping its proportions; nothing when the value is empty.
enum class ItemKind { Text, Line, Rect, Picture, Barcode };

// Frame sides of a text item (combine with |).
enum FrameSide { FrameNone = 0, FrameLeft = 1, FrameTop = 2, FrameRight = 4, FrameBottom = 8,
                 FrameAll = FrameLeft | FrameTop | FrameRight | FrameBottom };

struct ReportItem
{
    ItemKind kind = ItemKind::Text;
    // Text and Rect: the box, relative to the band's top-left corner.
    // Line: from rect.topLeft() to rect.bottomRight() (may be a zero-width box).
    QRectF rect;
    QString text;                  // Text; Barcode: the barcode's expression
    QString fontFamily;            // empty: the report's font
    double fontSize = 10;          // points
    bool bold = false;
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
    bool wordWrap = false;
    int frame = FrameNone;         // FrameSide bits (text items)
    double lineWidth = 0.2;        // mm, for frames, lines and rectangles
    QString pictureFile;           // Picture: relative to the program folder
    QByteArray pictureData;        // Picture: embedded PNG (wins over the file)

    static ReportItem textItem(double x, double y, double w, double h, const QString &text,
                               Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter,
                               int frame = FrameNone, double fontSize = 10, bool bold = false);
    static ReportItem line(double x1, double y1, double x2, double y2, double width = 0.2);
    static ReportItem rectangle(double x, double y, double w, double h, double width = 0.2);
    static ReportItem picture(double x, double y, double w, double h, const QString &file,
                              const QByteArray &png = {});
    static ReportItem barcode(double x, double y, double w, double h, const QString &expression);

    bool operator==(const ReportItem &) const = default;
};

struct ReportBand
{
    BandKind kind = BandKind::MasterData;
    double height = 6;             // mm
    // The band grows when a word-wrapped text needs more room; items that
    // reach the band's bottom grow with it, so frames of a row stay aligned.
    bool stretch = false;
    // MasterData only: rows placed side by side in this many columns of the
    // given width (price tags), then down.
    int columns = 1;
    double columnWidth = 0;        // mm; 0 = the printable width / columns
    QList<ReportItem> items;

    bool operator==(const ReportBand &) const = default;
};

struct ReportPage
{
    QSizeF paperSize{210, 297};    // width × height in mm, as the paper is named
    bool landscape = false;
    QMarginsF margins{10, 10, 10, 10};

    // The page as printed: the paper turned when landscape.
    QSizeF size() const { return landscape ? paperSize.transposed() : paperSize; }
    double printableWidth() const { return size().width() - margins.left() - margins.right(); }

    bool operator==(const ReportPage &) const = default;
};

struct Report
{
    QString name;                  // shown as the preview's window title
    QString dataSetName = QStringLiteral("frxDBDataset1");
    QString fontFamily = defaultFontFamily();
    ReportPage page;
    QList<ReportBand> bands;

    // Set by the template loader when the file could not be used and the
    // built-in layout stands in; never saved.
    QString fallbackNote;
    // The program folder that picture files are read from; set by the
    // template loader, never saved. Empty: picture files are not read.
    QString pictureFolder;

    const ReportBand *band(BandKind kind) const;
    // Appends a band; the reference is valid until the next band is added.
    ReportBand &addBand(BandKind kind, double height);

    static QString defaultFontFamily() { return QStringLiteral("Noto Sans CJK SC"); }

    bool operator==(const Report &o) const
    {
        return name == o.name && dataSetName == o.dataSetName && fontFamily == o.fontFamily
            && page == o.page && bands == o.bands;
    }
};

// The preview's window title: the report's name, plus a visible note when the
// built-in layout replaced a missing or unreadable template.
QString reportWindowTitle(const Report &report);
