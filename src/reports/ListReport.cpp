/*
 * Builds report layouts in millimetres: a general list with its data set, and a sheet of price
 * tags. buildListReport picks the orientation, scales the columns to the page width, and then adds
 * the bands from title to page footer. Cells hold no values, only expressions on frxDBDataset1
 * that name the columns c0, c1 and so on, so the names in the data set and in the expressions must
 * agree. The caller gets a job with no variables and adds those its own texts refer to.
 */
#include "reports/ListReport.h"

#include <algorithm>
#include <numeric>

namespace {

constexpr Qt::Alignment kLeft = Qt::AlignLeft | Qt::AlignVCenter;
constexpr Qt::Alignment kCenter = Qt::AlignHCenter | Qt::AlignVCenter;
constexpr Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;

// Appends the decimals as a suffix, so 2 gives frxDBDataset1."c3":2; a negative count adds nothing
// and the value prints as given. The result still needs its square brackets.
QString withDecimals(const QString &expression, int decimals)
{
    return decimals >= 0 ? expression + QLatin1Char(':') + QString::number(decimals) : expression;
}

} // namespace

PrintJob buildListReport(const ListReport &list)
{
    PrintJob job;
    Report &report = job.report;
    report.name = list.title;

    const double wanted = std::accumulate(list.columns.begin(), list.columns.end(), 0.0,
                                          [](double s, const ListColumn &c) { return s + c.width; });
    // The width is measured on the fresh portrait page first and read again below, after the
    // orientation is set. The 0.01 mm absorbs rounding in the sum, so columns that exactly fill
    // the page stay in portrait.
    report.page.landscape = wanted > report.page.printableWidth() + 0.01;
    const double width = report.page.printableWidth();
    // Narrow lists are stretched as well as wide ones shrunk: on a 190 mm page, columns totalling
    // 100 mm get the factor 1.9, and one of 25 mm becomes 47.5 mm. A total of 0 keeps the factor
    // at 1 and avoids the division.
    const double scale = wanted > 0 ? width / wanted : 1;

    QStringList names;
    // Names come from the position, so captions that are empty, repeated or contain quotes cannot
    // disturb the expressions.
    for (int i = 0; i < list.columns.size(); ++i)
        names << QStringLiteral("c%1").arg(i);
    job.data = ReportData(names);
    for (const QVariantList &row : list.rows)
        job.data.addRow(row);

    ReportBand &title = report.addBand(BandKind::ReportTitle, 10 + 5.5 * list.headerLines.size() + 1);
    title.items << ReportItem::textItem(0, 0, width, 9, list.title, kCenter, FrameNone, 14, true);
    for (int i = 0; i < list.headerLines.size(); ++i)
        title.items << ReportItem::textItem(0, 10 + 5.5 * i, width, 5.5, list.headerLines[i], kLeft,
                                            FrameNone, 9);

    // Heading and data cells are filled in the same loop, so both get the same x and width and
    // their frames line up.
    ReportBand header{BandKind::PageHeader, 6.5};
    ReportBand rows{BandKind::MasterData, 5.5};
    rows.stretch = true;
    // Left edges of the columns plus, after the loop, the right edge of the last one. The totals
    // row needs that extra entry to work out the last width as xs[i + 1] - xs[i].
    QList<double> xs;
    double x = 0;
    for (int i = 0; i < list.columns.size(); ++i) {
        const ListColumn &c = list.columns[i];
        const double w = c.width * scale;
        xs << x;
        header.items << ReportItem::textItem(x, 0, w, 6.5, c.caption, kCenter, FrameAll, 9, true);
        ReportItem cell = ReportItem::textItem(
            x, 0, w, 5.5,
            QLatin1Char('[') + withDecimals(QStringLiteral("frxDBDataset1.\"%1\"").arg(names[i]), c.decimals)
                + QLatin1Char(']'),
            c.align, FrameAll, 9);
        // Right-aligned columns are the numeric ones; without wrapping, a long amount is not split
        // over two lines.
        cell.wordWrap = !(c.align & Qt::AlignRight);
        rows.items << cell;
        x += w;
    }
    xs << x;
    report.bands << header << rows;

    ReportBand summary{BandKind::ReportSummary, 0};
    double y = 0;
    const auto firstSummed = std::find_if(list.columns.begin(), list.columns.end(),
                                          [](const ListColumn &c) { return c.summed; });
    // A totals row needs both a caption and at least one summed column.
    if (!list.totalsCaption.isEmpty() && firstSummed != list.columns.end()) {
        const int first = int(firstSummed - list.columns.begin());
        // The caption spans all columns before the first summed one. If that is column 0 there is
        // no room and the caption is left out.
        if (first > 0)
            summary.items << ReportItem::textItem(0, 0, xs[first], 5.5, list.totalsCaption, kCenter,
                                                  FrameAll, 9, true);
        for (int i = first; i < list.columns.size(); ++i) {
            const ListColumn &c = list.columns[i];
            // Columns after the first sum that are not summed get an empty framed cell, which
            // keeps the grid closed to the right edge.
            const QString sum = c.summed
                ? QLatin1Char('[') + withDecimals(QStringLiteral("SUM(frxDBDataset1.\"%1\")").arg(names[i]), c.decimals)
                    + QLatin1Char(']')
                : QString();
            summary.items << ReportItem::textItem(xs[i], 0, xs[i + 1] - xs[i], 5.5, sum, kRight,
                                                  FrameAll, 9, true);
        }
        y += 5.5;
    }
    QStringList after = list.footerLines;
    // Prepended, so the count stands before the caller's own footer lines.
    if (list.showCount)
        after.prepend(QStringLiteral("记录数：[COUNT#]"));
    for (const QString &line : after) {
        summary.items << ReportItem::textItem(0, y + 0.5, width, 5.5, line, kLeft, FrameNone, 9);
        y += 6;
    }
    // The height is known only now. A totals row and two lines give 5.5 + 2 × 6 + 0.5 = 18 mm;
    // with neither totals nor lines the band stays at 0.
    summary.height = y + (y > 0 ? 0.5 : 0);
    report.bands << summary;

    if (list.pageNumbers) {
        ReportBand &footer = report.addBand(BandKind::PageFooter, 6);
        footer.items << ReportItem::textItem(0, 0, width, 6,
                                             QStringLiteral("第 [PAGE#] 页  共 [TOTALPAGES#] 页"),
                                             kCenter, FrameNone, 9);
    }
    return job;
}

// Lays out a single tag, which the band repeats for each goods row in two columns of 95 mm, 190 mm
// together. The fields are read by column name, so the data set must use the names written here.
Report priceTagReport(int moneyDecimals)
{
    Report report;
    report.name = QStringLiteral("标价签");

    constexpr double w = 93;   // a 95 mm column less the gap between tags
    ReportBand &tag = report.addBand(BandKind::MasterData, 50);
    tag.columns = 2;
    tag.columnWidth = 95;
    auto field = [](const QString &column) {
        return QStringLiteral("[frxDBDataset1.\"%1\"]").arg(column);
    };
    const double half = w / 2;
    // The frame covers 1 to 48 mm of the 50 mm band, which leaves a gap between tags below each
    // other. Both handwriting boxes end 2 mm short of their half: with half = 46.5, the left one
    // runs from 14 to 44.5 and the right one from 58.5 to 91.
    tag.items << ReportItem::rectangle(0, 1, w, 47, 0.4)
              << ReportItem::textItem(0, 2, w, 8, QStringLiteral("标价签"), kCenter, FrameNone, 14, true)
              << ReportItem::textItem(0, 10, w, 5, field(QStringLiteral("company")), kCenter, FrameNone, 9)
              << ReportItem::line(0, 16, w, 16)
              << ReportItem::textItem(2, 17, w - 4, 7, QStringLiteral("品名：") + field(QStringLiteral("g_name")),
                                      kLeft, FrameNone, 11, true)
              << ReportItem::textItem(2, 24, half - 2, 6, QStringLiteral("货号：") + field(QStringLiteral("g_sn")))
              << ReportItem::textItem(half, 24, half - 2, 6, QStringLiteral("规格：") + field(QStringLiteral("gg_name")))
              << ReportItem::textItem(2, 30, half - 2, 6, QStringLiteral("单位：") + field(QStringLiteral("dw_name")))
              << ReportItem::textItem(half, 30, half - 2, 6,
                                      QStringLiteral("单价：[frxDBDataset1.\"g_sj\":%1]").arg(moneyDecimals),
                                      kLeft, FrameNone, 11, true)
              // Grade and origin are written by hand into the boxes.
              << ReportItem::textItem(2, 38, 12, 7, QStringLiteral("等级："))
              << ReportItem::rectangle(14, 38.5, half - 16, 6)
              << ReportItem::textItem(half, 38, 12, 7, QStringLiteral("产地："))
              << ReportItem::rectangle(half + 12, 38.5, half - 14, 6);

    ReportBand &footer = report.addBand(BandKind::PageFooter, 6);
    footer.items << ReportItem::textItem(0, 0, report.page.printableWidth(), 6,
                                         QStringLiteral("第 [PAGE#] 页  共  [TOTALPAGES#]  页"),
                                         kCenter, FrameNone, 9);
    return report;
}
