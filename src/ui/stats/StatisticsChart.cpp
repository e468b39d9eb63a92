/*
 * Draws grouped sums as a bar chart, with an optional profit line, and turns the same chart into a
 * picture for saving and printing. Everything on screen comes from redraw, which asks the group
 * source for the chosen grouping, builds a new QChart and swaps it into the view. A new source,
 * another grouping and a palette or style change all lead there. The label angle depends on the
 * width, so fitLabels runs after each drawing, each resize and around each picture.
 */
#include "StatisticsChart.h"

#include "ui/common/Prompter.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QEvent>
#include <QFileDialog>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLegend>
#include <QLineSeries>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QValueAxis>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Partners and goods beyond these many make bars too thin to read; the
// largest ones are drawn.
constexpr int kMostGroups = 20;

} // namespace

StatisticsChart::StatisticsChart(bool margins, QWidget *parent)
    : QWidget(parent), m_margins(margins), m_grouping(new QComboBox), m_chart(new QChart), m_view(new QChartView)
{
    setObjectName(u"statisticsChart"_s);
    m_grouping->setObjectName(u"cmb_Grouping"_s);
    m_grouping->addItem(u"按月份"_s, int(StatisticsGrouping::Month));
    m_grouping->addItem(u"按往来单位"_s, int(StatisticsGrouping::Partner));
    m_grouping->addItem(u"按商品"_s, int(StatisticsGrouping::Goods));
    auto *print = new QPushButton(u"打印图表"_s);
    print->setObjectName(u"btn_PrintChart"_s);
    print->setAutoDefault(false);
    auto *save = new QPushButton(u"保存图片"_s);
    save->setObjectName(u"btn_SaveChart"_s);
    save->setAutoDefault(false);

    auto *bar = new QHBoxLayout;
    bar->addWidget(new QLabel(u"图表分组："_s));
    bar->addWidget(m_grouping);
    bar->addStretch(1);
    bar->addWidget(print);
    bar->addWidget(save);

    m_view->setChart(m_chart);
    m_view->setRenderHint(QPainter::Antialiasing);
    m_view->setObjectName(u"chartView"_s);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(m_view, 1);

    // Connected only after the entries are in: the first addItem already changes the current index
    // and would draw too early.
    connect(m_grouping, &QComboBox::currentIndexChanged, this, [this] { redraw(); });
    connect(print, &QPushButton::clicked, this, &StatisticsChart::printWithPreview);
    connect(save, &QPushButton::clicked, this, &StatisticsChart::saveWithDialog);
    redraw();
}

void StatisticsChart::setGroupSource(GroupSource source)
{
    m_source = std::move(source);
    redraw();
}

void StatisticsChart::setGrouping(StatisticsGrouping grouping)
{
    // The index change triggers the redraw through the combo box's signal, so setting the grouping
    // already in force draws nothing new.
    m_grouping->setCurrentIndex(m_grouping->findData(int(grouping)));
}

StatisticsGrouping StatisticsChart::grouping() const
{
    return StatisticsGrouping(m_grouping->currentData().toInt());
}

void StatisticsChart::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // A new skin brings a new palette.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        redraw();
}

void StatisticsChart::redraw()
{
    // The source is asked on every redraw, a change of skin included, so it must stay callable for
    // as long as it is set.
    m_groups = m_source ? m_source(grouping()) : QList<StatisticsGroup>();
    // Months are never cut, as a gap in time would mislead. The cut keeps the front of the list,
    // so the source has to deliver the largest groups first: of 35 partners the first 20 stay and
    // the title says "前20名", while exactly 20 are drawn without that note. groups() then returns
    // the shortened list too.
    const bool cut = grouping() != StatisticsGrouping::Month && m_groups.size() > kMostGroups;
    if (cut)
        m_groups = m_groups.mid(0, kMostGroups);

    // A fresh chart each time: axes of an earlier drawing never linger.
    QChart *old = m_chart;
    m_chart = new QChart;
    // Without a background of its own the chart shows the window's colour; image() has to fill
    // that in itself.
    m_chart->setBackgroundVisible(false);
    m_chart->setAnimationOptions(QChart::NoAnimation);
    m_chart->legend()->setAlignment(Qt::AlignBottom);

    const QPalette pal = palette();
    const QColor text = pal.color(QPalette::WindowText);
    const QColor barColor = pal.color(QPalette::Highlight);
    // The text colour stands out from the background in every skin.
    const QColor lineColor = text;

    QStringList labels;
    auto *amounts = new QBarSet(m_margins ? u"销售额"_s : u"总金额"_s);
    amounts->setColor(barColor);
    amounts->setBorderColor(barColor.darker(130));
    amounts->setLabelColor(text);
    auto *profit = new QLineSeries;
    profit->setName(u"毛利"_s);
    QPen pen(lineColor);
    pen.setWidth(3);
    profit->setPen(pen);
    profit->setPointsVisible(true);

    // Both limits start at 0, so the value axis includes the zero line the bars stand on, even
    // when all sums are positive or all negative.
    double low = 0, high = 0;
    for (int i = 0; i < m_groups.size(); ++i) {
        const StatisticsGroup &g = m_groups.at(i);
        labels << g.label;
        const double a = g.amount.toDouble();
        *amounts << a;
        low = std::min(low, a);
        high = std::max(high, a);
        if (m_margins) {
            const double p = g.profit.toDouble();
            // Each point stands over the middle of its group's bar.
            profit->append(i, p);
            low = std::min(low, p);
            high = std::max(high, p);
        }
    }
    auto *bars = new QBarSeries;
    bars->append(amounts);
    m_chart->addSeries(bars);

    auto *categories = new QBarCategoryAxis;
    // The axis belongs to its chart and dies with it; the QPointer then becomes null, which
    // fitLabels checks.
    m_categories = categories;
    categories->append(labels);
    categories->setLabelsColor(text);
    categories->setLinePenColor(text);
    categories->setGridLineVisible(false);
    auto *values = new QValueAxis;
    // The range must not be empty. With no groups, or only zeros, low and high are both 0 and the
    // axis runs from 0 to 1; with sums from -50 to 0 it keeps -50 to 0. applyNiceNumbers then
    // rounds the ends outwards.
    values->setRange(low, std::max(high, low + 1));
    values->applyNiceNumbers();
    values->setLabelFormat(u"%.0f"_s);
    values->setLabelsColor(text);
    values->setLinePenColor(text);
    QColor grid = text;
    grid.setAlpha(60);
    values->setGridLineColor(grid);
    m_chart->addAxis(categories, Qt::AlignBottom);
    m_chart->addAxis(values, Qt::AlignLeft);
    bars->attachAxis(categories);
    bars->attachAxis(values);

    if (m_margins) {
        m_chart->addSeries(profit);
        // The line's x runs over the category indexes of the bars.
        auto *positions = new QValueAxis;
        // Category i is centred on x = i and half a step wide on each side, so 12 groups need -0.5
        // to 11.5 to put the points over their bars. With no groups the upper end would equal the
        // lower one, hence the minimum of 0.5.
        positions->setRange(-0.5, std::max<double>(0.5, double(m_groups.size()) - 0.5));
        positions->setVisible(false);
        m_chart->addAxis(positions, Qt::AlignTop);
        profit->attachAxis(positions);
        profit->attachAxis(values);
    } else {
        // Never added to the chart, the series has no owner that would delete it.
        delete profit;
    }

    m_chart->legend()->setLabelColor(text);
    m_chart->setTitleBrush(text);
    QString title = m_grouping->currentText();
    if (cut)
        title = u"%1（前%2名）"_s.arg(title).arg(kMostGroups);
    m_chart->setTitle(title);
    // The view takes over the new chart and releases the previous one to the caller, so the old
    // chart may be deleted only after this call.
    m_view->setChart(m_chart);
    delete old;
    fitLabels(m_view->viewport()->width());
}

void StatisticsChart::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    fitLabels(m_view->viewport()->width());
}

// Names wider than their bar's share of the chart stand upright, so that
// each is read whole instead of cut to its first character ("大…").
void StatisticsChart::fitLabels(int width) const
{
    if (!m_categories)
        return;
    if (width < 200)
        width = 800; // not laid out yet: the size of the picture
    const QFontMetrics metrics(m_categories->labelsFont());
    int widest = 0;
    for (const QString &label : m_categories->categories())
        widest = std::max(widest, metrics.horizontalAdvance(label));
    const int count = std::max(1, int(m_categories->count()));
    // The axis gives a label less than its bar's share of the width (the
    // value axis, the margins and the label padding take their part).
    const bool fits = widest + 24 <= width / 2 / count;
    m_categories->setLabelsAngle(fits ? 0 : -90);
}

QImage StatisticsChart::image() const
{
    // A view that has not been laid out, or is very small, would give a useless picture, so 800 by
    // 500 stands in.
    QSize size = m_view->size();
    if (size.width() < 200 || size.height() < 150)
        size = QSize(800, 500);
    QImage image(size, QImage::Format_ARGB32);
    image.fill(palette().color(QPalette::Window));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // The live chart is resized for the picture, with its labels fitted to that width, and put
    // back to the viewport's size below. Leaving out the second half would leave the visible chart
    // at the picture's size.
    fitLabels(size.width());
    m_chart->resize(size);
    m_view->scene()->render(&painter, QRectF(QPointF(0, 0), size), m_chart->geometry());
    painter.end();
    m_chart->resize(m_view->viewport()->size());
    fitLabels(m_view->viewport()->width());
    return image;
}

bool StatisticsChart::savePng(const QString &path) const
{
    return image().save(path, "PNG");
}

void StatisticsChart::saveWithDialog()
{
    QString path = QFileDialog::getSaveFileName(this, u"保存图片"_s, QString(), u"(*.png)"_s);
    if (path.isEmpty())
        return;
    // The picture is written as PNG whatever the name says, so "chart" becomes "chart.png", while
    // "CHART.PNG" stays as typed.
    if (!path.endsWith(u".png"_s, Qt::CaseInsensitive))
        path += u".png"_s;
    if (!savePng(path))
        Prompter::instance().error(this, u"图片无法保存：%1"_s.arg(path));
}

void StatisticsChart::printWithPreview()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(QPageLayout::Landscape);
    QPrintPreviewDialog preview(&printer, this);
    preview.setWindowTitle(u"打印图表"_s);
    // Rendered once before the dialog opens. The preview can ask for painting again after a change
    // of page settings, and the lambda's reference stays valid because exec() does not return
    // before the dialog closes.
    const QImage picture = image();
    connect(&preview, &QPrintPreviewDialog::paintRequested, this, [&picture](QPrinter *p) {
        QPainter painter(p);
        const QRect page = painter.viewport();
        QSize size = picture.size();
        // The picture grows or shrinks to the largest size that fits without distortion: 800 by
        // 500 on a page of 3000 by 2000 becomes 3000 by 1875.
        size.scale(page.size(), Qt::KeepAspectRatio);
        painter.drawImage(QRect(page.topLeft(), size), picture);
    });
    preview.exec();
}
