// The statistics chart names its bars readably: a goods or partner name is
// drawn whole, on screen and in the saved picture, however many bars share
// the width.

#include "ui/stats/StatisticsChart.h"

#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// The texts the chart's scene draws.
QStringList drawnTexts(const StatisticsChart &chart)
{
    QStringList texts;
    for (QGraphicsItem *item : chart.chartView()->scene()->items())
        if (auto *t = dynamic_cast<QGraphicsTextItem *>(item); t && t->isVisible())
            texts << t->toPlainText();
    return texts;
}

} // namespace

class TestStatsChart : public QObject
{
    Q_OBJECT

private slots:
    void namesAreDrawnWhole_data()
    {
        QTest::addColumn<int>("bars");
        QTest::addColumn<bool>("picture"); // the saved picture, else the window
        for (int bars : {1, 4, 12})
            for (bool picture : {false, true})
                QTest::addRow("%d bars, %s", bars, picture ? "picture" : "window") << bars << picture;
    }
    void namesAreDrawnWhole()
    {
        QFETCH(int, bars);
        QFETCH(bool, picture);
        QList<StatisticsGroup> groups;
        for (int i = 0; i < bars; ++i)
            groups << StatisticsGroup{u"大号不锈钢活动扳手%1"_s.arg(i + 1), Decimal(1), Decimal(100 - i), Decimal()};
        StatisticsChart chart(false);
        chart.resize(820, 520);
        if (!picture)
            chart.show();
        chart.setGroupSource([&](StatisticsGrouping) { return groups; });
        chart.setGrouping(StatisticsGrouping::Goods);
        if (picture)
            QVERIFY(!chart.image().isNull());
        else
            QApplication::processEvents();
        const QStringList texts = drawnTexts(chart);
        for (const StatisticsGroup &g : groups)
            QVERIFY2(texts.contains(g.label), qPrintable(g.label + u" in "_s + texts.join(u", "_s)));
        for (const QString &t : texts)
            QVERIFY2(!t.contains(u"…"_s) && !t.contains(u"..."_s), qPrintable(t));
    }
};

QTEST_MAIN(TestStatsChart)
#include "tst_statschart.moc"
