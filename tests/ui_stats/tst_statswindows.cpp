// The statistics window over the two-month fixture: the grid and its chart
// follow the query and the filter menu, the partner picker, viewing a
// row's document, the printed list and the chart's picture.

#include "../statistics/StatisticsFixture.h"
#include "../ui/WindowTest.h"

#include "reports/DocumentForms.h"
#include "ui/common/DataGrid.h"
#include "ui/common/DateRangeBar.h"
#include "ui/stats/StatisticsChart.h"
#include "ui/stats/StatisticsPageModel.h"
#include "spreadsheet/WorkbookReader.h"
#include "ui/stats/StatisticsPrint.h"
#include "ui/stats/StatisticsWindow.h"
#include "ui/common/WindowRegistry.h"
#include "ui/stats/StatisticsWindows.h"

#include <QApplication>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QFrame>
#include <QImage>
#include <QLineEdit>
#include <QLineSeries>
#include <QTabWidget>
#include <QTableView>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace statsfixture;

// Runs the statistics window on a fresh fixture database in nearly every test and compares what it
// shows with rows, totals and groups worked out from the same database. A test builds the fixture,
// constructs a window for one view and passes it to the opening helper, which activates it, sets
// the dates and runs the query. After that, filter, grouping, scrolling, printing or export is
// exercised against that result. A few checks call the report, document and registry functions
// directly, without a window.
Q_DECLARE_METATYPE(StatisticsView)

namespace {

// Flattens each group to "label|amount|profit", so one list comparison checks labels, figures and
// order together. A February of -6 without profit reads "2024-02|-6|0".
QStringList groupTexts(const StatisticsChart *chart)
{
    QStringList out;
    for (const StatisticsGroup &g : chart->groups())
        out << g.label + u'|' + g.amount.toString() + u'|' + g.profit.toString();
    return out;
}

// The bar heights the chart holds, in order.
QList<double> barValues(const StatisticsChart *chart)
{
    // Walks series, then sets, then positions. Series of other kinds, such as the margin view's
    // profit line, fail the cast and are left out.
    QList<double> values;
    for (QAbstractSeries *s : chart->chart()->series())
        if (auto *bars = qobject_cast<QBarSeries *>(s))
            for (QBarSet *set : bars->barSets())
                for (int i = 0; i < set->count(); ++i)
                    values << set->at(i);
    return values;
}

// Shown and active, so that the window's keys reach it, on the fixture's two months.
void openOn(StatisticsWindow &w)
{
    w.show();
    // Key clicks and focus changes in the tests depend on the window being active, so activation
    // is requested and waited for before anything else happens.
    QApplication::setActiveWindow(&w);
    QVERIFY(QTest::qWaitForWindowActive(&w));
    // The range has to be in place before the query, which reads it. 2024 is a leap year, so 29
    // February is a valid date and the last day of the second month.
    w.range()->setRange(QDate(2024, 1, 1), QDate(2024, 2, 29));
    w.runQuery();
}

} // namespace

// Qt Test runs each private slot as a test and feeds it the rows of the slot with the same name
// plus "_data", so the two names must stay in step. Tests that need data create their own
// TestHome, which keeps one test's database changes out of the next.
class TestStatsWindows : public WindowTest
{
    Q_OBJECT

private slots:
    void chartFollowsQueryAndFilter();
    void gridReadsPagesAsItScrolls_data();
    void gridReadsPagesAsItScrolls();
    void marginChartDrawsProfitLine();
    void pickerChoosesAndClears();
    void escClosesWithPickerOpen();
    void viewDocumentOpensTheViewsForms_data();
    void viewDocumentOpensTheViewsForms();
    void printedListUsesQueryRowsAndCaption();
    void chartSavesPicture();
    void everyViewIsRegistered();

};

void TestStatsWindows::chartFollowsQueryAndFilter()
{
    TestHome home;
    Context &ctx = home.ctx();
    build(ctx);
    StatisticsWindow w(ctx, StatisticsView::DeliveryStatement);
    openOn(w);

    // No grouping has been chosen yet, so the chart shows its initial one, by month. Its two bars
    // must add up to the grid's sum: 32 - 6 = 26.
    QCOMPARE(w.grid()->rowCount(), 6);
    QCOMPARE(w.grid()->sum(u"总金额"_s), Decimal(26));
    QCOMPARE(groupTexts(w.chart()), (QStringList{u"2024-01|32|0"_s, u"2024-02|-6|0"_s}));
    QCOMPARE(barValues(w.chart()), (QList<double>{32, -6}));

    // "顾客退货单(&X)": the grid and the chart keep only the return.
    w.applyFilterEntry(2);
    QCOMPARE(w.grid()->rowCount(), 1);
    QCOMPARE(w.grid()->sum(u"总金额"_s), Decimal(-10));
    QCOMPARE(groupTexts(w.chart()), QStringList{u"2024-02|-10|0"_s});
    // Changing the grouping must regroup the filtered rows, not the whole query: only the return's
    // partner appears, still with -10.
    w.chart()->setGrouping(StatisticsGrouping::Partner);
    QCOMPARE(groupTexts(w.chart()), QStringList{u"甲客户|-10|0"_s});

    // A new query clears the filter; the chart follows it as well.
    w.range()->setRange(QDate(2024, 2, 1), QDate(2024, 2, 29));
    w.runQuery();
    // The grouping by partner chosen above survives the new query, while the filter does not. The
    // three rows give -10 + 9 - 5 = -6, the February bar of the first check.
    QCOMPARE(w.grid()->rowCount(), 3);
    QCOMPARE(groupTexts(w.chart()), (QStringList{u"甲客户|-10|0"_s, u"乙客户|9|0"_s, u"二车间|-5|0"_s}));
}

void TestStatsWindows::gridReadsPagesAsItScrolls_data()
{
    QTest::addColumn<StatisticsView>("view");
    QTest::addColumn<int>("filterEntry");  // -1: no "数据过滤" entry
    // The amount stands under a different heading in the margin view, so the heading travels with
    // the row.
    QTest::addColumn<QString>("amountColumn");
    QTest::newRow("delivery statement") << StatisticsView::DeliveryStatement << -1 << u"总金额"_s;
    QTest::newRow("delivery statement, sales only") << StatisticsView::DeliveryStatement << 1 << u"总金额"_s;
    QTest::newRow("receipt statement") << StatisticsView::ReceiptStatement << -1 << u"总金额"_s;
    QTest::newRow("margins") << StatisticsView::SalesMargin << -1 << u"销售额"_s;
}

// With a page smaller than the query, the grid starts with one page, the
// footer and the chart already cover every row, scrolling to the end brings
// the rest in order, and the export writes every row, loaded or not.
void TestStatsWindows::gridReadsPagesAsItScrolls()
{
    QFETCH(StatisticsView, view);
    QFETCH(int, filterEntry);
    QFETCH(QString, amountColumn);
    TestHome home;
    Context &ctx = home.ctx();
    build(ctx);
    const StatisticsFilter filter{u"2024-01-01"_s, u"2024-02-29"_s, {}, {}};
    // With -1 the flag stays empty and the window is left unfiltered too, so both sides cover the
    // whole query. Otherwise the flag comes from the same menu entry that the window applies
    // below.
    const QString flag = filterEntry < 0 ? QString() : statisticsView(view).filterMenu.at(filterEntry).flag;
    // The expected rows are read in one go, without the window's paging, and serve as the
    // reference for the totals, groups, scrolled rows and export.
    const QList<StatisticsRow> all = rowsOfFilter(statisticsRows(ctx, view, filter), flag);
    // With two rows or fewer, the first page would already hold everything and the paging checks
    // would prove nothing.
    QVERIFY(all.size() > 2);
    const StatisticsTotals full = statisticsTotals(all);

    StatisticsWindow w(ctx, view);
    // The page size must be set before the window is opened, because opening runs the query that
    // loads the first page.
    w.setPageSize(2);
    w.resize(900, 260);
    openOn(w);
    if (filterEntry >= 0)
        w.applyFilterEntry(filterEntry);
    QCOMPARE(w.pageModel()->rowCount(), 2);

    QCOMPARE(w.grid()->footerText(u"单据号"_s), u"记录数：%1"_s.arg(all.size()));
    // Both footers are kept while only two rows are loaded, to be compared later with the sums
    // over the fully loaded grid.
    const QString amountFooter = w.grid()->footerText(amountColumn);
    const QString qtyFooter = w.grid()->footerText(u"数量"_s);
    QCOMPARE(w.totals().amount, full.amount);
    QCOMPARE(w.totals().quantity, full.quantity);
    QCOMPARE(w.totals().profit, full.profit);
    // For each grouping the chart must equal the groups of the full row list, although the grid
    // still holds one page.
    for (StatisticsGrouping g : {StatisticsGrouping::Month, StatisticsGrouping::Partner, StatisticsGrouping::Goods}) {
        w.chart()->setGrouping(g);
        QStringList fromRows;
        for (const StatisticsGroup &group : groupStatistics(all, g))
            fromRows << group.label + u'|' + group.amount.toString() + u'|' + group.profit.toString();
        QCOMPARE(groupTexts(w.chart()), fromRows);
    }

    // Scrolling to the end makes the view ask its model for more, and the event loop lets that
    // happen. Six rows in pages of two need two further pages, 2 to 4 to 6. The limit of 20 ends
    // the loop if pages stop arriving, and the comparison below then fails instead of the test
    // hanging.
    for (int i = 0; i < 20 && w.pageModel()->rowCount() < all.size(); ++i) {
        w.grid()->view()->scrollToBottom();
        QApplication::processEvents();
    }
    QStringList loaded, expected;
    for (const StatisticsRow &r : w.pageModel()->rows())
        loaded << r.number + u'|' + r.amount.toString();
    for (const StatisticsRow &r : all)
        expected << r.number + u'|' + r.amount.toString();
    // Comparing number and amount in sequence catches a page that is skipped, repeated or out of
    // order, which a row count alone could miss.
    QCOMPARE(loaded, expected);
    QVERIFY(!w.pageModel()->canFetchMore({}));
    QCOMPARE(w.grid()->footerText(u"单据号"_s), u"记录数：%1"_s.arg(all.size()));
    // Summed over the loaded rows now that all are in, the footer reads the same.
    w.grid()->clearFooterTotals();
    QCOMPARE(w.grid()->footerText(amountColumn), amountFooter);
    QCOMPARE(w.grid()->footerText(u"数量"_s), qtyFooter);
    QCOMPARE(w.grid()->sum(amountColumn), full.amount);

    // A fresh query starts from one page again; the export still holds every row.
    w.runQuery();
    // A query drops the filter, so it has to be applied again for the export to match the filtered
    // reference rows.
    if (filterEntry >= 0)
        w.applyFilterEntry(filterEntry);
    // Checked just before exporting, so the complete file below cannot be explained by rows left
    // over from the scrolling.
    QCOMPARE(w.pageModel()->rowCount(), 2);
    const QString file = home.path() + u"/rows.xls"_s;
    w.exportTo(file);
    const SheetTable sheet = readFirstSheet(file);
    QCOMPARE(sheet.headings, StatisticsPageModel::headings(statisticsView(view)));
    QCOMPARE(sheet.rowCount(), int(all.size()));
    double amount = 0;
    for (int r = 0; r < sheet.rowCount(); ++r) {
        // Row by row, the sheet must keep the order of the query, while the amounts are added up
        // for one comparison at the end.
        QCOMPARE(sheet.text(r, u"单据号"_s), all.at(r).number);
        amount += sheet.text(r, amountColumn).toDouble();
    }
    // Comparing doubles with QCOMPARE allows a tiny relative difference, which absorbs rounding
    // from adding the parsed cell texts.
    QCOMPARE(amount, full.amount.toDouble());
    // The grid's "导出" writes the same file through the window, not its loaded page.
    const QString viaGrid = home.path() + u"/grid.xls"_s;
    w.grid()->writeExport(viaGrid);
    const SheetTable fromGrid = readFirstSheet(viaGrid);
    QCOMPARE(fromGrid.headings, sheet.headings);
    QCOMPARE(fromGrid.rowCount(), sheet.rowCount());
    // The last row lies beyond the first page, so finding it shows that this route also writes
    // unloaded rows.
    QCOMPARE(fromGrid.text(sheet.rowCount() - 1, u"单据号"_s), all.last().number);
}

void TestStatsWindows::marginChartDrawsProfitLine()
{
    TestHome home;
    Context &ctx = home.ctx();
    build(ctx);
    StatisticsWindow w(ctx, StatisticsView::SalesMargin);
    openOn(w);
    // The two sums tie in with the bars checked below: sales of 17 - 1 = 16, less a cost of 15,
    // leave a profit of 1.
    QCOMPARE(w.grid()->sum(u"毛利"_s), Decimal(1));
    QCOMPARE(w.grid()->sum(u"成本额"_s), Decimal(15));

    // Stays empty if the chart has no line series, in which case the comparison fails.
    QList<QPointF> points;
    for (QAbstractSeries *s : w.chart()->chart()->series())
        if (auto *line = qobject_cast<QLineSeries *>(s))
            points = line->points();
    // January: 8 + 0, February: -4 - 3.
    QCOMPARE(points, (QList<QPointF>{QPointF(0, 8), QPointF(1, -7)}));
    QCOMPARE(barValues(w.chart()), (QList<double>{17, -1}));
}

void TestStatsWindows::pickerChoosesAndClears()
{
    TestHome home;
    Context &ctx = home.ctx();
    const Fixture f = build(ctx);
    StatisticsWindow w(ctx, StatisticsView::ReceiptStatement);
    openOn(w);
    QCOMPARE(w.grid()->rowCount(), 6);

    // Typing filters the picker; F5 takes the focused partner and queries.
    // (The test's key events are ASCII: the Chinese text is put in first.)
    w.partnerEdit()->setFocus();
    w.partnerEdit()->setText(u"车间"_s);
    // A real key press follows the text set by code, so that the field sees typing. It leaves a
    // space after the text, and the two matching partners must still be found.
    QTest::keyClick(w.partnerEdit(), Qt::Key_Space);
    QVERIFY(w.picker()->isVisible());
    QCOMPARE(w.pickerGrid()->rowCount(), 2);
    // The prefix "d" is part of the partner's key, and the chosen partner is later reported in the
    // same form. F5 takes this first row.
    QCOMPARE(w.pickerGrid()->value(0, u"编号"_s).toString(), u"d"_s + f.d1);
    QTest::keyClick(&w, Qt::Key_F5);
    QVERIFY(!w.picker()->isVisible());
    QCOMPARE(w.chosenPartner(), u"d"_s + f.d1);
    QCOMPARE(w.partnerEdit()->text(), u"一车间"_s);
    QCOMPARE(w.grid()->rowCount(), 2);
    QCOMPARE(w.grid()->sum(u"总金额"_s), Decimal(6));

    // The button shows every partner.
    w.showPicker(false);
    // The field still holds the chosen partner's name, yet all eight partners are listed: opened
    // this way, the picker does not filter by the text.
    QCOMPARE(w.pickerGrid()->rowCount(), 8);

    // An emptied field lists everyone again.
    w.partnerEdit()->clear();
    w.runQuery();
    QVERIFY(!w.picker()->isVisible());
    // Emptying the field must also drop the partner chosen before. If the old key stayed, the
    // query would give 2 rows again instead of 6.
    QCOMPARE(w.chosenPartner(), QString());
    QCOMPARE(w.grid()->rowCount(), 6);
}

void TestStatsWindows::escClosesWithPickerOpen()
{
    TestHome home;
    Context &ctx = home.ctx();
    build(ctx);
    StatisticsWindow w(ctx, StatisticsView::Inbound);
    openOn(w);
    w.showPicker(false);
    QVERIFY(w.picker()->isVisible());
    // The key goes to the table inside the picker, where the focus could be, and a single press
    // must still close the whole window, not just the picker.
    QTest::keyClick(w.pickerGrid()->view(), Qt::Key_Escape);
    QVERIFY(!w.isVisible());
}

void TestStatsWindows::viewDocumentOpensTheViewsForms_data()
{
    QTest::addColumn<StatisticsView>("view");
    QTest::addColumn<QString>("document");   // which document of the fixture
    QTest::addColumn<QString>("form");       // "" when the view opens nothing
    QTest::addColumn<QString>("date");       // the document's date on the form

    using V = StatisticsView;
    // The form depends on the view as well as on the document: "st" opens "sctkd" here and "scrkd"
    // in the next row, and "lt" differs between its two views in the same way.
    QTest::newRow("rework in the returns window") << V::InboundReturns << "st" << "sctkd" << "2024-02-10";
    QTest::newRow("rework in the receipt statement") << V::ReceiptStatement << "st" << "scrkd" << "2024-02-10";
    QTest::newRow("department return in the stock returns") << V::OutboundReturns << "lt" << "bmthd" << "2024-02-12";
    QTest::newRow("department return in the delivery statement") << V::DeliveryStatement << "lt" << "bmlyd" << "2024-02-12";
    QTest::newRow("sale in the margins") << V::SalesMargin << "xs1" << "spxs" << "2024-01-15";
    // In the last two rows the document exists in the fixture but does not belong to the view, so
    // no form may open.
    QTest::newRow("a sale is not the inbound window's") << V::Inbound << "xs1" << "" << "";
    QTest::newRow("a requisition is not the margins'") << V::SalesMargin << "ly" << "" << "";
}

// The row's own document on the form of its kind, with the view's right
// alone (the document windows themselves are closed to this role).
void TestStatsWindows::viewDocumentOpensTheViewsForms()
{
    QFETCH(StatisticsView, view);
    QFETCH(QString, document);
    QFETCH(QString, form);
    QFETCH(QString, date);
    TestHome home;
    Context &ctx = home.ctx();
    const Fixture f = build(ctx);
    // Real document numbers exist only once the fixture is built, so the data rows use short keys
    // that are translated here. A new data row with another document needs an entry here too,
    // since an unknown key yields an empty number.
    const QHash<QString, QString> numbers{{u"st"_s, f.st}, {u"lt"_s, f.lt}, {u"xs1"_s, f.xs1}, {u"ly"_s, f.ly}};
    // A column name cannot be bound as an SQL parameter, so it is put into the text from this
    // fixed list, while the role code is bound. The update has to come before the job is
    // requested.
    for (const char *column : {"cggl", "xsgl", "kcgl"})
        ctx.db.runSql(u"update jxc_role set %1 = '00000000111111111111' where r_sn = ?"_s.arg(QLatin1String(column)),
                      {ctx.session.roleCode});

    const std::optional<PrintJob> job = statisticsDocumentJob(ctx, view, numbers.value(document));
    // For a view that opens nothing, the empty optional is the whole expectation, and returning
    // here avoids reading a job that does not exist.
    if (form.isEmpty()) {
        QVERIFY(!job);
        return;
    }
    QVERIFY(job);
    // The job is recognised by its layout: its bands must equal those of the built-in report for
    // the expected form.
    QCOMPARE(job->report.bands, builtinDocumentReport(form).bands);
    // Must hold before row 0 is read below.
    QVERIFY(job->data.rowCount() > 0);
    QCOMPARE(job->data.value(0, u"g_sn"_s).toString(), A);
    QCOMPARE(job->variables.value(u"jhDate"_s), date);
}

void TestStatsWindows::printedListUsesQueryRowsAndCaption()
{
    TestHome home;
    Context &ctx = home.ctx();
    build(ctx);
    const QList<StatisticsRow> rows =
        statisticsRows(ctx, StatisticsView::ReceiptStatement, {u"2024-01-01"_s, u"2024-02-29"_s, {}, {}});
    // The print time is passed in as a fixed value, so the header line can be compared exactly.
    const ListReport list = statisticsListReport(StatisticsView::ReceiptStatement, u"收货对帐单"_s, u"2024-01-01"_s,
                                                 u"2024-02-29"_s, rows, QDateTime(QDate(2024, 3, 1), QTime(9, 30)));
    QCOMPARE(list.headerLines, (QStringList{u"打印时间：2024-03-01 09:30:00"_s, u"统计日期：2024-01-01至2024-02-29"_s}));
    QStringList captions;
    for (const ListColumn &c : list.columns)
        captions << c.caption;
    // The receipt statement shows "开单日期" but prints "入库日期".
    QCOMPARE(captions, (QStringList{u"单据号"_s, u"入库日期"_s, u"相关单位"_s, u"商品编号"_s, u"商品名称"_s,
                                    u"单价"_s, u"数量"_s, u"总金额"_s}));
    QCOMPARE(list.rows.size(), 6);
    QCOMPARE(list.totalsCaption, u"合计"_s);

    // The delivery statement prints under the caption it was opened with,
    // and the query's rows, whatever the filter menu keeps in the grid.
    StatisticsWindow w(ctx, StatisticsView::DeliveryStatement);
    // Set before the window is opened, so the check after it also shows that showing and querying
    // leave the caption alone.
    w.setWindowTitle(u"发货成本统计"_s);
    openOn(w);
    QCOMPARE(w.windowTitle(), u"发货成本统计"_s);
    w.applyFilterEntry(2);
    // One row in the grid against six printed below shows that the list is taken from the query
    // and not from the filtered grid.
    QCOMPARE(w.grid()->rowCount(), 1);
    const ListReport printed = w.listReport();
    QCOMPARE(printed.title, u"发货成本统计"_s);
    QCOMPARE(printed.rows.size(), 6);
    QCOMPARE(printed.columns.at(1).caption, u"出库日期"_s);
    // Only the columns are examined here, so the range texts can be arbitrary. The rows are
    // queried separately with the real dates.
    const ListReport margins = statisticsListReport(StatisticsView::SalesMargin, u"销售毛利统计表"_s, u"a"_s, u"b"_s,
                                                    statisticsRows(ctx, StatisticsView::SalesMargin,
                                                                   {u"2024-01-01"_s, u"2024-02-29"_s, {}, {}}),
                                                    QDateTime::currentDateTime());
    QStringList summed;
    for (const ListColumn &c : margins.columns)
        if (c.summed)
            summed << c.caption;
    QCOMPARE(summed, (QStringList{u"数量"_s, u"销售额"_s, u"毛利"_s, u"成本额"_s}));
}

void TestStatsWindows::chartSavesPicture()
{
    TestHome home;
    Context &ctx = home.ctx();
    build(ctx);
    StatisticsWindow w(ctx, StatisticsView::Outbound);
    openOn(w);
    // The chart's tab is brought to the front and pending events are handled first, so the chart
    // is laid out before its picture is taken.
    w.tabs()->setCurrentWidget(w.chart());
    QApplication::processEvents();
    const QString file = home.path() + u"/chart.png"_s;
    QVERIFY(w.chart()->savePng(file));
    // Reading the file back shows that a decodable image was written, which the return value alone
    // would not.
    QImage image(file);
    QVERIFY(!image.isNull());
    QVERIFY(image.width() >= 200);
    // A folder that does not exist must be reported as false, so a failed save can be told from a
    // good one.
    QVERIFY(!w.chart()->savePng(home.path() + u"/no-such-folder/chart.png"_s));
}

void TestStatsWindows::everyViewIsRegistered()
{
    WindowRegistry registry;
    registerStatisticsWindows(registry);
    // Windows are looked up by these exact names, so renaming one in the registration fails here,
    // with the missing name as the message.
    for (const char *name : {"TF_Rktj", "TF_Rkthtj", "TF_Cktj", "TF_Cktktj", "TF_Shdzd", "TF_Fhdzd", "TF_Xsmltj"})
        QVERIFY2(registry.has(QLatin1String(name)), name);
}

// Creates the QApplication that widgets need before running the slots. The generated include after
// it is required because the Q_OBJECT class is defined in a source file rather than a header.
QTEST_MAIN(TestStatsWindows)
#include "tst_statswindows.moc"
