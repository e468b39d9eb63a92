// Every view that takes a typed key finds what it holds whatever the case of
// the key: a clerk types "ls" for the goods "LS01" or the supplier "LS五金".

#include "../documents/DocumentFixture.h"

#include "documents/DocumentViews.h"
#include "documents/GoodsPicker.h"
#include "statistics/StatisticsViews.h"
#include "stock/InventoryReports.h"
#include "stock/StockQueries.h"

#include <QtTest>

using namespace docs;

namespace {

// The code itself contains "LS", so a goods view can match the key on the code as well as on the
// initials.
const QString G = QStringLiteral("LS01");
const QString From = QStringLiteral("2024-03-01");
const QString To = QStringLiteral("2024-03-31");

// The goods LS01 (initials "LSLS", below its minimum stock) received from
// the supplier "LS五金", sold, taken by a department and counted in March;
// a pending sale whose note reads "LS批次".
void buildBook(Context &ctx)
{
    addGoods(ctx, G, 10, 5, 5, 10);
    // The stock is 12 once every document below is posted, so a minimum of 100 keeps the goods in
    // the alarm, which lists only stock strictly below the minimum.
    ctx.db.runSql(QStringLiteral("update jxc_goods set g_jm = 'LSLS', g_zdkc = 100 where g_sn = ?"), {G});
    ctx.db.runSql(QStringLiteral("update jxc_ghsxx set ghs_name = 'LS五金', ghs_jm = 'LSWJ' where ghs_sn = '100001'"));
    pickerHistory(ctx, G);
    for (const auto &[k, date] : {std::pair{"CJ", "2024-03-01"}, std::pair{"XS", "2024-03-05"},
                                  std::pair{"LY", "2024-03-08"}, std::pair{"PD", "2024-03-12"}}) {
        // A count takes the quantity counted, not a change: 10 + 2 - 2 - 2 leaves 8 before it, so
        // counting 12 raises the stock by 4. The string_view makes the test compare text; k is a
        // plain char pointer.
        const QString n = newDocument(ctx, kind(k), {{G, std::string_view(k) == "PD" ? 12.0 : 2.0, 6.0}},
                                      QString::fromLatin1(date));
        DocumentPosting(ctx, kind(k)).checkDj(n);
    }
    // Created but never passed to checkDj, so it stays pending and leaves the stock alone.
    const QString pending = newDocument(ctx, kind("XS"), {{G, 1, 9.0}}, QStringLiteral("2024-03-20"));
    ctx.db.runSql(QStringLiteral("update jxc_lsxsd set ls_note = 'LS批次' where gl_djh = ?"), {pending});
}

// Every document of the book is dated from 1 to 20 March, so a view that finds nothing has failed
// on the key, not on the period.
ViewFilter range()
{
    ViewFilter f;
    f.from = From;
    f.to = To;
    return f;
}

// The rows the named view lists for the key.
qsizetype rowsFound(Context &ctx, const QString &view, const QString &key)
{
    // The empty third field sets no class, leaving the key as the only restriction besides the
    // dates.
    const InventoryFilter inventory{From, To, QString(), key};
    const StatisticsFilter statistics{From, To, QString(), key};
    ViewFilter goods = range(), partner = range(), pending = range();
    goods.keyword = key;
    // The supplier is searched through its own field; the goods and note views use keyword.
    partner.partner = key;
    pending.keyword = key;
    if (view == u"stock query")
        return stockQuery(ctx, QString(), key).size();
    // This list holds just the goods found, without their rows, so its size is the number of
    // matches.
    if (view == u"stock query list")
        return stockQueryList(ctx, QString(), key).goods.size();
    if (view == u"stock alarm")
        return stockAlarm(ctx, key).size();
    if (view == u"inventory summary")
        return inventorySummary(ctx, inventory).size();
    if (view == u"inventory detail")
        return inventoryDetail(ctx, inventory).size();
    if (view == u"inbound statistics")
        return statisticsRows(ctx, StatisticsView::Inbound, statistics).size();
    if (view == u"outbound statistics")
        return statisticsRows(ctx, StatisticsView::Outbound, statistics).size();
    if (view == u"requisitions by goods")
        return DocumentViews::view(ctx, kind("LY"), DocumentView::ByGoods, goods).rows.size();
    if (view == u"requisition lines")
        return DocumentViews::view(ctx, kind("LY"), DocumentView::Lines, goods).rows.size();
    if (view == u"count lines")
        return DocumentViews::view(ctx, kind("PD"), DocumentView::Lines, goods).rows.size();
    if (view == u"purchases of a supplier")
        return DocumentViews::view(ctx, kind("CJ"), DocumentView::Documents, partner).rows.size();
    if (view == u"pending sales by note")
        return DocumentViews::pendingList(ctx, kind("XS"), pending).rows.size();
    if (view == u"goods picker")
        return GoodsPicker(ctx, kind("XS")).pickerGoods(QString(), key).size();
    if (view == u"kit picker")
        return GoodsPicker(ctx, kind("XS")).kitGoods(key).size();
    // Stops the whole run, so a view name misspelt in the data table cannot pass for a view
    // without rows.
    qFatal("unknown view");
}

} // namespace

class TestKeySearch : public QObject
{
    Q_OBJECT

private slots:
    void keyFindsWhateverItsCase_data();
    void keyFindsWhateverItsCase();
};

void TestKeySearch::keyFindsWhateverItsCase_data()
{
    QTest::addColumn<QString>("view");
    QTest::addColumn<QString>("key");
    // Each name must equal one tested in rowsFound. The 14 views with 3 keys give 42 data rows,
    // named like "stock alarm, lS".
    const char *views[] = {"stock query",         "stock query list",     "stock alarm",
                           "inventory summary",   "inventory detail",     "inbound statistics",
                           "outbound statistics", "requisitions by goods", "requisition lines",
                           "count lines",         "purchases of a supplier", "pending sales by note",
                           "goods picker",        "kit picker"};
    for (const char *v : views)
        for (const char *key : {"LS", "ls", "lS"})
            QTest::addRow("%s, %s", v, key) << QString::fromLatin1(v) << QString::fromLatin1(key);
}

// What the upper-case key finds, the others find too; and a key the goods
// does not hold finds nothing.
void TestKeySearch::keyFindsWhateverItsCase()
{
    QFETCH(QString, view);
    QFETCH(QString, key);
    // Built anew for each data row, so the kit mark set below does not reach the other views.
    TestHome home;
    Context &ctx = home.ctx();
    buildBook(ctx);
    // The kit picker lists kits only.
    if (view == u"kit picker")
        ctx.db.runSql(QStringLiteral("update jxc_goods set g_tssp = 1 where g_sn = ?"), {G});

    const qsizetype stored = rowsFound(ctx, view, QStringLiteral("LS"));
    // Without this, a view that finds nothing for any key would pass the comparison below as 0 =
    // 0.
    QVERIFY(stored > 0);
    QCOMPARE(rowsFound(ctx, view, key), stored);
    // Guards against a view that ignores the key and lists everything, which would satisfy both
    // checks above.
    QCOMPARE(rowsFound(ctx, view, QStringLiteral("lsx")), 0);
}

// The test needs no window system. The moc file is included because the Q_OBJECT class is defined
// in this source file.
QTEST_GUILESS_MAIN(TestKeySearch)
#include "tst_keysearch.moc"
