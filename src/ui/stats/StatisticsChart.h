#pragma once

#include "statistics/StatisticsViews.h"

#include <QPointer>
#include <QWidget>
#include <functional>

class QBarCategoryAxis;
class QChart;
class QChartView;
class QComboBox;
class QPushButton;

// The chart tab of a statistics window: the rows the grid shows, summed per
// month, partner or goods, as bars of the amount; the margins add the gross
// profit as a line. It draws only sums of the grid's own columns. Colours
// come from the window's palette, so the chart follows the skin.
class StatisticsChart : public QWidget
{
    Q_OBJECT
public:
    StatisticsChart(bool margins, QWidget *parent = nullptr);

    // Redraws from groups summed elsewhere (by the database, over every row of
    // the grid's query), asked again when the grouping changes; an empty
    // source draws nothing.
    using GroupSource = std::function<QList<StatisticsGroup>(StatisticsGrouping)>;
    void setGroupSource(GroupSource source);
    void setGrouping(StatisticsGrouping grouping);
    StatisticsGrouping grouping() const;

    // What is drawn, for the print and the tests.
    const QList<StatisticsGroup> &groups() const { return m_groups; }
    QChart *chart() const { return m_chart; }
    QChartView *chartView() const { return m_view; }

    // The chart as a picture of the view's size.
    QImage image() const;
    // Writes the PNG; false when the file cannot be written.
    bool savePng(const QString &path) const;
    // "保存图片": asks for a file name and saves.
    void saveWithDialog();
    // "打印图表": the print preview of the chart on one page.
    void printWithPreview();

protected:
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void redraw();
    void fitLabels(int width) const;

    bool m_margins;
    GroupSource m_source;
    QList<StatisticsGroup> m_groups;
    QComboBox *m_grouping;
    QChart *m_chart;
    QChartView *m_view;
    QPointer<QBarCategoryAxis> m_categories;
};
