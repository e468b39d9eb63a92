// Pictures of the statistics windows, statements and margins, each with its
// grid and its chart tab.

#include "Gallery.h"

#include "core/Context.h"
#include "core/Decimal.h"
#include "documents/DocumentEngine.h"
#include "masterdata/Dictionary.h"
#include "masterdata/GoodsEditor.h"
#include "core/ListRows.h"
#include "core/StockLedger.h"
#include "statistics/StatisticsViews.h"
#include "ui/common/DateRangeBar.h"
#include "ui/stats/StatisticsChart.h"
#include "ui/stats/StatisticsWindow.h"

#include <QDate>
#include <QTabWidget>

using namespace Qt::StringLiterals;

namespace {

// Counts back from today so that the demo never grows old: on 1 March 2024, 55 days ago is 6
// January. showQuarter() looks back 90 days with the same function and so covers every date used
// below.
QDate demoDay(int daysAgo)
{
    return QDate::currentDate().addDays(-daysAgo);
}

// Enters one document and posts it: the lines go to the scratch area, are copied to a reserved
// number, get a header and are then checked. All lines share one price. Returns the number, or an
// empty string for an unknown kind; exceptions pass on to the caller.
QString post(Context &ctx, const char *code, const QList<QPair<QString, Decimal>> &lines, Decimal price, int daysAgo,
             const QString &partner = QString())
{
    const DocumentKind *kind = findDocumentKind(QString::fromLatin1(code));
    if (!kind)
        return QString();
    GoodsPicker picker(ctx, *kind);
    EntryLines entry(ctx, *kind);
    DocumentHeaders headers(ctx, *kind);
    const QString date = demoDay(daysAgo).toString(Qt::ISODate);
    // The number is reserved before anything is stored, because the copied lines, the header and
    // the posting are tied together by it.
    const QString number = entry.reserveNumber(date);
    // Each pair is goods code and quantity. The partner goes to every line here and once more into
    // the header; some calls below pass a department code in its place.
    for (const auto &l : lines)
        picker.addScratchLine({l.first, l.second, price, std::nullopt}, true, partner);
    picker.copyScratchToDocument(number);
    SaveInput save;
    save.number = number;
    save.date = date;
    save.partnerCode = partner;
    headers.save(save);
    DocumentPosting(ctx, *kind).checkDj(number);
    return number;
}

// Two months of business for the statistics, unless the documents' own
// demo has posted enough already.
void fillStatistics(Context &ctx)
{
    // Counts ledger rows, not documents, so a few documents with many lines are enough to skip
    // this fill.
    if (documentLedgerRowCount(ctx.db) >= 12)
        return;
    const QList<ListRow> units = readListRows(ctx.db, u"jxc_dw"_s, u"dw_name"_s);
    const QList<ListRow> classes = readListRows(ctx.db, u"jxc_goodsclass"_s, u"gc_cid"_s);
    // A database without units or classes still gives usable input: an empty unit and class 0.
    const QString unit = units.isEmpty() ? QString() : units.first().text;
    const int cid = classes.isEmpty() ? 0 : classes.first().text.toInt();
    QStringList goods;
    const QList<QPair<QString, const char *>> items{
        {u"不锈钢合页"_s, "12.5"}, {u"铜芯球阀"_s, "36"}, {u"膨胀螺栓"_s, "0.8"}};
    for (const auto &item : items) {
        GoodsInput g;
        g.classCid = cid;
        g.name = item.first;
        g.unit = unit;
        g.priceIn = Decimal::of(item.second);
        // The selling price is twice the buying price, for example 25 for 12.5, added up in
        // Decimal so that no rounding comes in.
        g.priceOut = Decimal::of(item.second) + Decimal::of(item.second);
        // A refused item is passed over here, and the size check after the loop then gives up. The
        // calls below address goods[0] to goods[2] by position, so a gap would shift the names or
        // run past the end.
        try {
            goods << GoodsEditor::create(ctx, g);
        } catch (const std::exception &) {
        }
    }
    if (goods.size() < 3)
        return;
    const QList<ListRow> depts = readListRows(ctx.db, u"jxc_dept"_s, u"de_sn"_s);
    QString dept = depts.isEmpty() ? QString() : depts.first().text;
    if (dept.isEmpty())
        dept = addDictionaryEntry(ctx, DictionaryKind::Department, u"装配车间"_s);
    const Decimal ten = Decimal::of("10"), five = Decimal::of("5"), three = Decimal::of("3");
    // The documents run from the oldest to the newest, 55 days back to 2. goods[0] is posted with
    // 200 under CJ before the XS lines of 40 and 60 name it, so keep the order when adding one. An
    // exception ends the block, and the documents after it are not posted.
    try {
        post(ctx, "CJ", {{goods[0], Decimal::of("200")}, {goods[1], Decimal::of("60")}}, Decimal::of("11"), 55);
        post(ctx, "CJ", {{goods[2], Decimal::of("1000")}}, Decimal::of("0.75"), 50);
        post(ctx, "SC", {{goods[1], ten}}, Decimal::of("30"), 45, dept);
        post(ctx, "XS", {{goods[0], Decimal::of("40")}, {goods[2], Decimal::of("300")}}, Decimal::of("22"), 40);
        post(ctx, "CT", {{goods[0], five}}, Decimal::of("11"), 35);
        post(ctx, "LY", {{goods[2], Decimal::of("120")}}, Decimal::of("0.75"), 30, dept);
        post(ctx, "XS", {{goods[1], Decimal::of("25")}}, Decimal::of("68"), 20);
        post(ctx, "XT", {{goods[1], three}}, Decimal::of("68"), 15);
        post(ctx, "ST", {{goods[1], Decimal::of("2")}}, Decimal::of("30"), 10, dept);
        post(ctx, "LT", {{goods[2], Decimal::of("20")}}, Decimal::of("0.75"), 8);
        post(ctx, "XS", {{goods[0], Decimal::of("60")}}, Decimal::of("10"), 4);
        post(ctx, "CJ", {{goods[0], Decimal::of("100")}}, Decimal::of("12"), 2);
    } catch (const std::exception &) {
        // A refused demo document leaves the others.
    }
}

// The range is set before the query runs, so that the result covers the demo documents. The chart
// tab is found by its widget, not by an index, and thus does not depend on the tab order.
void showQuarter(QWidget *w, bool chart)
{
    auto *window = static_cast<StatisticsWindow *>(w);
    window->range()->setRange(demoDay(90), QDate::currentDate());
    window->runQuery();
    if (chart)
        window->tabs()->setCurrentWidget(window->chart());
}

QList<Shot> statisticsShots()
{
    QList<Shot> shots;
    for (const StatisticsViewInfo &info : statisticsViews()) {
        // Copied out because the factory runs long after the loop and its reference are gone. Both
        // shots of a view share this factory, but each call makes a new window.
        const StatisticsView view = info.view;
        auto make = [view](Context &ctx) -> QWidget * { return new StatisticsWindow(ctx, view); };
        shots << Shot{info.window, make, [](QWidget *w) { showQuarter(w, false); }};
        shots << Shot{info.window + u"_chart"_s, make, [](QWidget *w) { showQuarter(w, true); }};
    }
    // The delivery statement opened from the tile "发货成本统计", grouped by goods.
    shots << Shot{u"TF_Fhdzd_cost"_s,
                  [](Context &ctx) -> QWidget * {
                      auto *w = new StatisticsWindow(ctx, StatisticsView::DeliveryStatement);
                      w->setWindowTitle(u"发货成本统计"_s);
                      return w;
                  },
                  [](QWidget *w) {
                      // The grouping is set after the query has run and the chart tab is open, so
                      // it applies to a chart that already has its data.
                      showQuarter(w, true);
                      static_cast<StatisticsWindow *>(w)->chart()->setGrouping(StatisticsGrouping::Goods);
                  }};
    shots << Shot{u"TF_Rktj_picker"_s,
                  [](Context &ctx) -> QWidget * { return new StatisticsWindow(ctx, StatisticsView::Inbound); },
                  [](QWidget *w) {
                      // The query runs first, so the picker is opened over a filled grid.
                      showQuarter(w, false);
                      static_cast<StatisticsWindow *>(w)->showPicker(false);
                  }};
    return shots;
}

// The demo business before the pictures of every area that reads it.
GalleryRegistration fill({45, &fillStatistics, nullptr});
// Fill and pictures are registered apart so that each has its own place in the order. main() skips
// the part that is null.
GalleryRegistration shots({50, nullptr, &statisticsShots});

} // namespace
