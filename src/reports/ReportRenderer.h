#pragma once

#include "reports/Report.h"
#include "reports/ReportData.h"
#include "reports/ReportExpression.h"

#include <QFont>
#include <QHash>
#include <QImage>
#include <QList>
#include <QPageLayout>
#include <QPointF>
#include <QSet>

class QPaintDevice;
class QPainter;
class QPrinter;

// Lays a report out over its data set and paints it with QPainter.
//
// Two passes: layout() places every band instance on its page (so the number
// of pages is known for [TOTALPAGES#]), paintPage() then draws one page.
// Positions are millimetres from the paper's top-left corner; the device's
// resolution turns them into device units.
class ReportRenderer
{
public:
    ReportRenderer(const Report &report, const ReportData &data, const ReportVariables &variables);

    // Places the bands for the given device (text measurement needs its
    // resolution); returns the number of pages (at least 1).
    int layout(QPaintDevice *device);
    int pageCount() const { return int(m_pages.size()); }
    // Draws page `index` (0-based) with a painter open on the laid-out device;
    // the painter's origin is the paper's top-left corner.
    void paintPage(QPainter &painter, int index);

    // Every character painted so far (for the PDF text fix-up).
    const QSet<char32_t> &paintedCharacters() const { return m_painted; }
    QStringList fontFamiliesUsed() const;

private:
    struct Placed
    {
        const ReportBand *band = nullptr;
        QPointF pos;               // mm, top-left of the band on the paper
        double height = 0;         // mm, after stretching
        int row = -1;              // data row for MasterData, -1 otherwise
    };
    struct Page
    {
        QList<Placed> bands;
        int firstRow = -1;
        int lastRow = -1;
    };

    double stretchedHeight(const ReportBand &band, int row) const;
    ExpressionScope scopeFor(const Placed &placed, int pageIndex) const;
    QFont fontFor(const ReportItem &item) const;
    void paintBand(QPainter &painter, const Placed &placed, int pageIndex);
    QImage pictureFor(const ReportItem &item);

    const Report &m_report;
    const ReportData &m_data;
    const ReportVariables &m_variables;
    QPaintDevice *m_device = nullptr;
    QList<Page> m_pages;
    QSet<char32_t> m_painted;
    QHash<const ReportItem *, QImage> m_pictures;
};

// The font families a text of the given family is set in, first to last
// (the designer draws with the same ones, so it shows what prints).
QStringList reportFontFamilies(const QString &family);

// The page layout a printer or PDF writer needs for the report's paper:
// exact size in millimetres, no device margins (the report has its own).
QPageLayout reportPageLayout(const Report &report);

// Prepares a printer for the report (paper, orientation, full page) and
// paints every page on it. Used by the preview and for direct printing.
void setupPrinter(const Report &report, QPrinter *printer);
void paintReport(const Report &report, const ReportData &data, const ReportVariables &variables,
                 QPrinter *printer);

// Writes the report as a PDF file with the fonts embedded. Throws DbError when
// the file cannot be written. Needs a QGuiApplication (fonts).
void renderToPdf(const Report &report, const ReportData &data, const ReportVariables &variables,
                 const QString &path);
