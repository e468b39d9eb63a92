// The stock query, the movements of one goods, the stock alarm and the two
// inventory reports over a small ledger posted through the document engine,
// with every figure worked out by hand.

#include "core/SqlDialect.h"
#include "../documents/DocumentFixture.h"
#include "RefusalOf.h"

#include "stock/InventoryReports.h"
#include "core/RowWalk.h"
#include "stock/StockQueries.h"
#include "users/Rights.h"

#include <QFile>
#include <QtTest>
#include <functional>

using namespace docs;

namespace {

const QString A = QStringLiteral("10000001");  // class 1000, every kind of row
const QString B = QStringLiteral("10000002");  // sub-class 1000001, one receipt
const QString C = QStringLiteral("10000003");  // class 1000, opening stock only
const QString Parent = QStringLiteral("1000");
const QString Child = QStringLiteral("1000001");

Decimal d(const char *text)
{
    return Decimal::of(text);
}

QString post(Context &ctx, const char *k, const QList<Line> &lines, const QString &date)
{
    const QString n = newDocument(ctx, kind(k), lines, date);
    DocumentPosting(ctx, kind(k)).checkDj(n);
    return n;
}

// A: opening 10 at 5.00, then in March 2024 a purchase of 10 at 7 (stock 20,
// average 6), a purchase return of 5, a sale of 4, a customer return of 1, a
// count that lowered the stock by 3, a production receipt of 2, a rework
// return of 1, a requisition of 3 and a department return of 1: stock 8,
// value 48; requisitions and department returns take the preset price 5.
// B: a purchase of 2 at 3 and nothing before. C: opening 7 at 2.
void buildLedger(Context &ctx)
{
    ctx.db.runSql(QStringLiteral("insert into jxc_goodsclass (gc_sn, gc_name, gc_pid, gc_cid) values (?, '五金', 1, 2)"),
                  {Parent});
    ctx.db.runSql(QStringLiteral("insert into jxc_goodsclass (gc_sn, gc_name, gc_pid, gc_cid) values (?, '螺丝', 2, 3)"),
                  {Child});
    addGoods(ctx, A, 10, 5, 5, 10);
    addGoods(ctx, B, 0, 0, 3, 4);
    addGoods(ctx, C, 7, 2, 2, 3);
    ctx.db.runSql(QStringLiteral("update jxc_goods set gc_sn = ? where g_sn in (?, ?)"), {Parent, A, C});
    ctx.db.runSql(QStringLiteral("update jxc_goods set gc_sn = ?, gg_name = 'M6' where g_sn = ?"), {Child, B});
    pickerHistory(ctx, A);
    post(ctx, "CJ", {{A, 10, 7.0}}, QStringLiteral("2024-03-01"));
    post(ctx, "CJ", {{B, 2, 3.0}}, QStringLiteral("2024-03-02"));
    post(ctx, "CT", {{A, 5, 7.0}}, QStringLiteral("2024-03-05"));
    post(ctx, "XS", {{A, 4, 10.0}}, QStringLiteral("2024-03-10"));
    post(ctx, "XT", {{A, 1, 10.0}}, QStringLiteral("2024-03-12"));
    post(ctx, "PD", {{A, 9}}, QStringLiteral("2024-03-15"));
    post(ctx, "SC", {{A, 2, 6.0}}, QStringLiteral("2024-03-20"));
    post(ctx, "ST", {{A, 1, 6.0}}, QStringLiteral("2024-03-22"));
    post(ctx, "LY", {{A, 3, 6.0}}, QStringLiteral("2024-03-25"));
    post(ctx, "LT", {{A, 1, 6.0}}, QStringLiteral("2024-03-28"));
}

InventoryFilter range(const QString &from, const QString &to, const QString &cls = QString(),
                      const QString &key = QString())
{
    return {from, to, cls, key};
}

QStringList codes(const QList<InventorySummaryRow> &rows)
{
    QStringList list;
    for (const InventorySummaryRow &r : rows)
        list << r.code;
    return list;
}

} // namespace

class TestStockReports : public QObject
{
    Q_OBJECT

private slots:
    void summaryTotals_data();
    void summaryTotals();
    void summaryAndMovementsAddUp_data();
    void summaryAndMovementsAddUp();
    void summaryLeavesOutGoodsWithoutRowsInPeriod();
    void summarySumsExactly();
    void summaryFollowsTheDatesNotTheEntryOrder();
    void summaryKeepsManyGoodsApart();
    void summaryFilters_data();
    void summaryFilters();
    void detailSidesAndSigns();
    void detailFiltersAndOpeningRows();
    void detailShowsOnlyRowsOfListedGoods();
    void detailReadsThePeriodByDate();
    void stockQueryClassIncludesSubClasses();
    void stockQueryPagesGiveTheWholeList_data();
    void stockQueryPagesGiveTheWholeList();
    void movementsListCountRowsNewestFirst();
    void alarmIsStrict();
    void eachReportNeedsItsRight_data();
    void eachReportNeedsItsRight();
    void cliRoundTrip();
    void cliRefusesAndRejects();
};

// Balances before and after, and absolute movements on each side, for A;
// the count that lowered the stock by 3 (at the average 6) is outbound.
void TestStockReports::summaryTotals_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QStringList>("expected"); // opening q/a, in q/a, out q/a, closing q/a

    QTest::newRow("whole month: opening row is the balance before")
        << "2024-03-01" << "2024-03-31" << QStringList{"10", "50", "14", "97", "16", "114", "8", "48"};
    QTest::newRow("from the sale: the return is the balance before")
        << "2024-03-06" << "2024-03-31" << QStringList{"15", "90", "4", "27", "11", "79", "8", "48"};
    QTest::newRow("last day only") << "2024-03-28" << "2024-03-31" << QStringList{"7", "42", "1", "5", "0", "0", "8", "48"};
    // Rows before, inside and after the period: the closing balance is the
    // one after the period's last row, not the goods' latest.
    QTest::newRow("rows after the period") << "2024-03-06" << "2024-03-20" << QStringList{"15", "90", "3", "22", "7", "58", "11", "66"};
}

void TestStockReports::summaryTotals()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QStringList, expected);
    TestHome home;
    Context &ctx = home.ctx();
    buildLedger(ctx);

    const QList<InventorySummaryRow> rows = inventorySummary(ctx, range(from, to, Parent));
    QCOMPARE(codes(rows), QStringList{A});
    const InventorySummaryRow &r = rows.first();
    const QStringList got{r.openingQuantity.toString(), r.openingAmount.toString(), r.inQuantity.toString(),
                          r.inAmount.toString(),        r.outQuantity.toString(),   r.outAmount.toString(),
                          r.closingQuantity.toString(), r.closingAmount.toString()};
    QCOMPARE(got, expected);
    QCOMPARE(r.className, QStringLiteral("五金"));
}

void TestStockReports::summaryAndMovementsAddUp_data()
{
    QTest::addColumn<QStringList>("documents"); // "kind date quantity price"; a count's quantity is the counted one
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("inQuantity");
    QTest::addColumn<QString>("outQuantity");

    const QStringList lowers{"CJ 2024-03-01 10 7", "PD 2024-03-05 7 0", "XS 2024-03-08 2 9"};
    const QStringList raises{"CJ 2024-03-01 10 7", "PD 2024-03-05 13 0", "XS 2024-03-08 2 9"};
    QTest::newRow("a count that lowers the stock is outbound") << lowers << "2024-03-01" << "10" << "5";
    QTest::newRow("a count that raises it is inbound") << raises << "2024-03-01" << "13" << "2";
    QTest::newRow("lowering count after an opening balance") << lowers << "2024-03-02" << "0" << "5";
    QTest::newRow("raising count after an opening balance") << raises << "2024-03-02" << "3" << "2";
    QTest::newRow("a sale of 5 and a customer return of 1")
        << QStringList{"CJ 2024-03-01 20 7", "XS 2024-03-02 5 9", "XT 2024-03-03 1 9"} << "2024-03-01" << "21" << "5";
    QTest::newRow("every kind") << QStringList{"CJ 2024-03-01 10 7", "CT 2024-03-02 2 7",  "XS 2024-03-03 4 9",
                                               "XT 2024-03-04 1 9",  "PD 2024-03-05 4 0",  "SC 2024-03-06 3 6",
                                               "ST 2024-03-07 1 6",  "LY 2024-03-08 2 6",  "LT 2024-03-09 1 6",
                                               "PD 2024-03-10 6 0"}
                                << "2024-03-01" << "16" << "10";
}

// Opening + in − out is the closing stock of the summary, and the signed
// movements of the goods over the period add up to the same change.
void TestStockReports::summaryAndMovementsAddUp()
{
    QFETCH(QStringList, documents);
    QFETCH(QString, from);
    QFETCH(QString, inQuantity);
    QFETCH(QString, outQuantity);
    TestHome home;
    Context &ctx = home.ctx();
    addGoods(ctx, A, 0, 0, 5, 9);
    pickerHistory(ctx, A);
    for (const QString &doc : documents) {
        const QStringList p = doc.split(QLatin1Char(' '));
        const QByteArray k = p[0].toLatin1();
        post(ctx, k.constData(), {{A, p[2].toDouble(), p[3].toDouble()}}, p[1]);
    }
    const QString to = QStringLiteral("2024-03-31");

    const QList<InventorySummaryRow> rows = inventorySummary(ctx, range(from, to));
    QCOMPARE(codes(rows), QStringList{A});
    const InventorySummaryRow &r = rows.first();
    QCOMPARE(r.inQuantity.toString(), inQuantity);
    QCOMPARE(r.outQuantity.toString(), outQuantity);
    QCOMPARE(r.openingQuantity + r.inQuantity - r.outQuantity, r.closingQuantity);
    QCOMPARE(r.closingQuantity, Decimal::fromVariant(stock(ctx, A)));

    Decimal moved;
    for (const StockMovementRow &m : stockMovements(ctx, A, from, to))
        moved += m.quantity;
    QCOMPARE(moved, r.closingQuantity - r.openingQuantity);
}

// No rows in the period: absent even with stock; a period holding the only
// movement starts from 0.
void TestStockReports::summaryLeavesOutGoodsWithoutRowsInPeriod()
{
    TestHome home;
    Context &ctx = home.ctx();
    buildLedger(ctx);

    QVERIFY(inventorySummary(ctx, range(QStringLiteral("2024-04-01"), QStringLiteral("2024-12-31"))).isEmpty());
    const QList<InventorySummaryRow> march =
        inventorySummary(ctx, range(QStringLiteral("2024-03-01"), QStringLiteral("2024-03-31")));
    QCOMPARE(codes(march), (QStringList{A, B}));
    QCOMPARE(march.at(1).openingQuantity, Decimal());
    QCOMPARE(march.at(1).openingAmount, Decimal());
    QCOMPARE(march.at(1).closingQuantity, d("2"));
    QCOMPARE(march.at(1).closingAmount, d("6"));

    const InventorySummaryTotals t = inventorySummaryTotals(march);
    QCOMPARE(t.inQuantity, d("16"));
    QCOMPARE(t.closingAmount, d("54"));
}

// Ten receipts of 0.1 at 0.3 add up to exactly 1 and 0.3, the way a floating
// sum does not.
void TestStockReports::summarySumsExactly()
{
    TestHome home;
    Context &ctx = home.ctx();
    addGoods(ctx, A);
    for (int i = 0; i < 10; ++i)
        post(ctx, "CJ", {{A, 0.1, 0.3}}, QStringLiteral("2024-05-%1").arg(i + 1, 2, 10, QLatin1Char('0')));
    const QList<InventorySummaryRow> rows =
        inventorySummary(ctx, range(QStringLiteral("2024-05-01"), QStringLiteral("2024-05-31")));
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.first().inQuantity, d("1"));
    QCOMPARE(rows.first().inAmount, d("0.3"));
    QCOMPARE(rows.first().closingQuantity, d("1"));
}

// A receipt entered last but dated inside the period, and a sale entered
// after the month's last row on that same day: the closing balance is that
// of the latest date, and on one date of the latest row entered.
void TestStockReports::summaryFollowsTheDatesNotTheEntryOrder()
{
    TestHome home;
    Context &ctx = home.ctx();
    buildLedger(ctx);
    post(ctx, "XS", {{A, 1, 10.0}}, QStringLiteral("2024-03-28"));
    post(ctx, "CJ", {{A, 2, 7.0}}, QStringLiteral("2024-03-08"));

    struct Case
    {
        const char *from, *to;
        QStringList expected; // opening q, in q, out q, closing q
    };
    const Case cases[] = {
        {"2024-03-01", "2024-03-31", {"10", "16", "17", "9"}},
        {"2024-03-06", "2024-03-20", {"15", "5", "7", "13"}},
        {"2024-03-09", "2024-03-31", {"17", "4", "12", "9"}},
    };
    for (const bool driverOnly : {false, true}) {
        RowWalk::setDriverOnly(driverOnly);
        for (const Case &c : cases) {
            const QList<InventorySummaryRow> rows =
                inventorySummary(ctx, range(QString::fromLatin1(c.from), QString::fromLatin1(c.to), Parent));
            QCOMPARE(codes(rows), QStringList{A});
            const InventorySummaryRow &r = rows.first();
            QCOMPARE((QStringList{r.openingQuantity.toString(), r.inQuantity.toString(), r.outQuantity.toString(),
                                  r.closingQuantity.toString()}),
                     c.expected);
        }
    }
    RowWalk::setDriverOnly(false);
}

// Hundreds of goods whose codes are short, exactly eight bytes, or longer and
// alike in their first eight bytes, entered in the reverse of code order so
// that the ledger's rows run against the goods list: each line carries its
// own goods' balances and movements, read both ways.
void TestStockReports::summaryKeepsManyGoodsApart()
{
    TestHome home;
    Context &ctx = home.ctx();
    const int n = 300;
    const auto code = [](int i) {
        switch (i % 3) {
        case 0: return QStringLiteral("G0000000%1").arg(i, 4, 10, QLatin1Char('0'));
        case 1: return QStringLiteral("2000%1").arg(i, 4, 10, QLatin1Char('0'));
        default: return QStringLiteral("S%1").arg(i);
        }
    };
    const QString row = QStringLiteral("insert into jxc_goodslist (gl_flag, gl_kdrq, g_sn, gl_sl, gl_zje, gl_kc, "
                                       "gl_kczje) values (?, ?, ?, ?, ?, ?, ?)");
    Transaction tx(ctx.db);
    for (int i = n - 1; i >= 0; --i) {
        addGoods(ctx, code(i));
        // i + 1 received before the period at 2 each, then one sold in it;
        // every third goods also receives 0.5 more in it.
        ctx.db.runSql(row, {QStringLiteral("cj"), QStringLiteral("2024-01-05"), code(i), i + 1, 2 * (i + 1), i + 1,
                            2 * (i + 1)});
        ctx.db.runSql(row, {QStringLiteral("xs"), QStringLiteral("2024-02-10"), code(i), 1, 2, i, 2 * i});
        if (i % 3 == 0)
            ctx.db.runSql(row, {QStringLiteral("cj"), QStringLiteral("2024-02-20"), code(i), 0.5, 1, i + 0.5,
                                2 * i + 1});
    }
    tx.commit();
    for (const bool driverOnly : {false, true}) {
        RowWalk::setDriverOnly(driverOnly);
        const auto restore = qScopeGuard([] { RowWalk::setDriverOnly(false); });
        const QList<InventorySummaryRow> rows =
            inventorySummary(ctx, range(QStringLiteral("2024-02-01"), QStringLiteral("2024-02-29")));
        QCOMPARE(rows.size(), n);
        for (const InventorySummaryRow &r : rows) {
            const int i = r.code.startsWith(QLatin1Char('S')) ? r.code.mid(1).toInt() : r.code.right(4).toInt();
            QCOMPARE(r.code, code(i));
            const bool more = i % 3 == 0;
            const auto whole = [](int v) { return Decimal::fromUnits(qint64(v) * 10000); };
            QCOMPARE((QList<Decimal>{r.openingQuantity, r.openingAmount, r.inQuantity, r.inAmount, r.outQuantity,
                                     r.outAmount, r.closingQuantity, r.closingAmount}),
                     (QList<Decimal>{whole(i + 1), whole(2 * (i + 1)), more ? d("0.5") : Decimal(),
                                     more ? d("1") : Decimal(), d("1"), d("2"),
                                     more ? whole(i) + d("0.5") : whole(i), whole(2 * i + (more ? 1 : 0))}));
        }
    }
}

void TestStockReports::summaryFilters_data()
{
    QTest::addColumn<QString>("cls");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("root: every goods with rows") << "" << "" << QStringList{A, B};
    QTest::newRow("parent: only goods filed directly under it") << Parent << "" << QStringList{A};
    QTest::newRow("child class") << Child << "" << QStringList{B};
    QTest::newRow("key in the code") << "" << "0002" << QStringList{B};
    QTest::newRow("key in the size column gg_name") << "" << "M6" << QStringList{B};
    QTest::newRow("key in the name") << "" << "商品10000001" << QStringList{A};
    QTest::newRow("key and class disagree") << Parent << "M6" << QStringList{};
    QTest::newRow("key with a quote stays a key") << "" << "' or 1=1 --" << QStringList{};
}

void TestStockReports::summaryFilters()
{
    QFETCH(QString, cls);
    QFETCH(QString, key);
    QFETCH(QStringList, expected);
    TestHome home;
    Context &ctx = home.ctx();
    buildLedger(ctx);
    QCOMPARE(codes(inventorySummary(ctx, range(QStringLiteral("2024-03-01"), QStringLiteral("2024-03-31"), cls, key))),
             expected);
}

// Returns positive on their side, a lowering count negative on the inbound
// side, and the balance after each row.
void TestStockReports::detailSidesAndSigns()
{
    TestHome home;
    Context &ctx = home.ctx();
    buildLedger(ctx);

    const QList<InventoryDetailRow> rows =
        inventoryDetail(ctx, range(QStringLiteral("2024-03-01"), QStringLiteral("2024-03-31"), Parent));
    QStringList got;
    for (const InventoryDetailRow &r : rows)
        got << QStringList{r.date, r.typeText, r.inPrice.toString(), r.inQuantity.toString(), r.inAmount.toString(),
                           r.outPrice.toString(), r.outQuantity.toString(), r.outAmount.toString(),
                           r.balanceQuantity.toString(), r.balanceAmount.toString()}
                   .join(QLatin1Char('|'));
    const QStringList expected{
        QStringLiteral("2024-03-01|采购入库单|7|10|70|0|0|0|20|120"),
        QStringLiteral("2024-03-05|采购退货单|0|0|0|7|5|35|15|90"),
        QStringLiteral("2024-03-10|商品销售单|0|0|0|10|4|40|11|66"),
        QStringLiteral("2024-03-12|顾客退货单|10|1|10|0|0|0|12|72"),
        QStringLiteral("2024-03-15|库存盘点单|6|-3|-18|0|0|0|9|54"),
        QStringLiteral("2024-03-20|生产入库单|6|2|12|0|0|0|11|66"),
        QStringLiteral("2024-03-22|次品返工单|0|0|0|6|1|6|10|60"),
        QStringLiteral("2024-03-25|部门领用单|0|0|0|5|3|15|7|42"),
        QStringLiteral("2024-03-28|部门退回单|5|1|5|0|0|0|8|48"),
    };
    QCOMPARE(got, expected);
    QCOMPARE(rows.first().className, QStringLiteral("五金"));
    QCOMPARE(rows.first().checker, QStringLiteral("admin"));

    const InventoryDetailTotals t = inventoryDetailTotals(rows);
    QCOMPARE(t.inQuantity, d("11"));
    QCOMPARE(t.outQuantity, d("13"));
    QCOMPARE(t.outAmount, d("96"));
}

void TestStockReports::detailFiltersAndOpeningRows()
{
    TestHome home;
    Context &ctx = home.ctx();
    buildLedger(ctx);

    // The opening rows have no date: not even a range from the earliest day holds them.
    const QList<InventoryDetailRow> all =
        inventoryDetail(ctx, range(QStringLiteral("0001-01-01"), QStringLiteral("9999-12-31")));
    QCOMPARE(all.size(), 10);
    for (const InventoryDetailRow &r : all)
        QVERIFY(r.flag != QLatin1String("qc"));

    const QList<InventoryDetailRow> child =
        inventoryDetail(ctx, range(QStringLiteral("2024-03-01"), QStringLiteral("2024-03-31"), Child));
    QCOMPARE(child.size(), 1);
    QCOMPARE(child.first().code, B);
    // Both ends of the range are included.
    QCOMPARE(inventoryDetail(ctx, range(QStringLiteral("2024-03-05"), QStringLiteral("2024-03-10"), Parent)).size(), 2);
    QVERIFY(inventoryDetail(ctx, range(QStringLiteral("2024-04-01"), QStringLiteral("2024-04-30"))).isEmpty());
}

// Each goods is looked up once and its texts serve all its rows: rows of a
// goods that is not in the goods list, and a row without a goods code (even
// with a goods whose code is empty), show nothing; a goods of the key shows
// every one of its rows, another goods none, in the date order of the rows.
void TestStockReports::detailShowsOnlyRowsOfListedGoods()
{
    TestHome home;
    Context &ctx = home.ctx();
    buildLedger(ctx);
    ctx.db.runSql(QStringLiteral("insert into jxc_goods (g_sn, g_name) values ('', '无编号')"));
    const QString row = QStringLiteral("insert into jxc_goodslist (gl_flag, gl_kdrq, g_sn, gl_sl, gl_zje, gl_kc, "
                                       "gl_kczje) values ('cj', '2024-03-03', ?, 1, 1, 1, 1)");
    ctx.db.runSql(row, {QStringLiteral("99999999")});
    ctx.db.runSql(row, {QVariant()});

    const QList<InventoryDetailRow> march =
        inventoryDetail(ctx, range(QStringLiteral("2024-03-01"), QStringLiteral("2024-03-31")));
    QStringList codes, names;
    for (const InventoryDetailRow &r : march) {
        codes << r.code;
        names << r.name;
    }
    QCOMPARE(codes, (QStringList{A, B, A, A, A, A, A, A, A, A}));
    QCOMPARE(names.count(QStringLiteral("商品") + A), 9);
    QCOMPARE(march.at(1).spec, QStringLiteral("M6"));
    QCOMPARE(march.at(1).className, QStringLiteral("螺丝"));
    QCOMPARE(march.at(2).className, QStringLiteral("五金"));

    const QList<InventoryDetailRow> keyed =
        inventoryDetail(ctx, range(QStringLiteral("2024-03-01"), QStringLiteral("2024-03-31"), QString(), B));
    QCOMPARE(keyed.size(), 1);
    QCOMPARE(keyed.first().code, B);
}

// A month's detail reads only that month's rows, through the date index and
// already in the report's order, rather than every goods' ledger and a sort.
void TestStockReports::detailReadsThePeriodByDate()
{
    TestHome home;
    Context &ctx = home.ctx();
    // The plan is read in the embedded engine's words; the server's planner
    // words (and chooses) its own.
    if (ctx.db.engine() != SqlEngine::Sqlite)
        QSKIP("the plan's wording is the embedded engine's");
    buildLedger(ctx);
    for (const QString &cls : {QString(), Parent}) {
        const QString plan =
            inventoryDetailPlan(ctx, range(QStringLiteral("2024-03-01"), QStringLiteral("2024-03-31"), cls, A));
        QVERIFY2(plan.startsWith(QStringLiteral("SEARCH l USING INDEX ix_jxc_goodslist_gl_kdrq ")), qPrintable(plan));
        QVERIFY2(plan.contains(QStringLiteral("goods: SEARCH g USING INDEX ix_jxc_goods_g_sn (g_sn=?)")),
                 qPrintable(plan));
        QVERIFY2(!plan.contains(QStringLiteral("TEMP B-TREE")), qPrintable(plan));
    }
}

void TestStockReports::stockQueryClassIncludesSubClasses()
{
    TestHome home;
    Context &ctx = home.ctx();
    buildLedger(ctx);
    ctx.db.runSql(QStringLiteral("update jxc_goods set g_zdkc = 8, g_jy = 1 where g_sn = ?"), {A});

    const QList<StockQueryRow> parent = stockQuery(ctx, Parent, QString());
    QStringList got;
    for (const StockQueryRow &r : parent)
        got << r.code;
    QCOMPARE(got, (QStringList{A, B, C}));
    // Stock equal to the minimum is not red; a disabled goods is still listed.
    QCOMPARE(parent.at(0).stock, d("8"));
    QVERIFY(!parent.at(0).belowMinimum());
    QVERIFY(parent.at(0).disabled);
    QCOMPARE(parent.at(0).averageCost, d("6"));
    QCOMPARE(stockQueryTotal(parent), d("17"));

    QCOMPARE(stockQuery(ctx, Child, QString()).size(), 1);
    // Root: every goods, the discount goods included.
    QCOMPARE(stockQuery(ctx, QString(), QString()).size(), 4);
    const QList<StockQueryRow> keyed = stockQuery(ctx, QString(), QStringLiteral("  M6 "));
    QCOMPARE(keyed.size(), 1);
    QCOMPARE(keyed.first().code, B);
}

void TestStockReports::stockQueryPagesGiveTheWholeList_data()
{
    QTest::addColumn<QString>("cls");
    QTest::addColumn<QString>("key");
    QTest::newRow("every goods") << "" << "";
    QTest::newRow("class with its sub-class") << Parent << "";
    QTest::newRow("key") << "" << "商品1";
    QTest::newRow("nothing") << Child << "no such goods";
}

// The window's way (the list of goods, then their rows a page at a time)
// gives the rows of the whole query in its order, and the same stock sum.
// Codes entered out of order and more goods than one read binds make the
// order and the pages matter.
void TestStockReports::stockQueryPagesGiveTheWholeList()
{
    QFETCH(QString, cls);
    QFETCH(QString, key);
    TestHome home;
    Context &ctx = home.ctx();
    buildLedger(ctx);
    {
        Transaction tx(ctx.db);
        for (int i = 0; i < 1100; ++i)
            ctx.db.runSql(QStringLiteral("insert into jxc_goods (g_sn, g_name, gc_sn, g_kc) values (?, ?, ?, ?)"),
                          {QStringLiteral("3%1").arg((i * 7919) % 1100, 5, 10, QLatin1Char('0')),
                           QStringLiteral("商品%1").arg(i), i % 2 ? Parent : QString(), 0.0001 * i});
        tx.commit();
    }
    const QList<StockQueryRow> whole = stockQuery(ctx, cls, key);
    const StockQueryList list = stockQueryList(ctx, cls, key);
    QCOMPARE(list.goods.size(), whole.size());
    QCOMPARE(list.stock, stockQueryTotal(whole));

    QList<StockQueryRow> paged;
    for (qsizetype at = 0; at < list.goods.size(); at += 700)
        paged += stockQueryRows(ctx, std::span(list.goods).subspan(size_t(at),
                                                                   size_t(std::min<qsizetype>(700, list.goods.size() - at))));
    QCOMPARE(paged.size(), whole.size());
    for (qsizetype i = 0; i < whole.size(); ++i) {
        QCOMPARE(paged.at(i).code, whole.at(i).code);
        QCOMPARE(paged.at(i).className, whole.at(i).className);
        QCOMPARE(paged.at(i).stock, whole.at(i).stock);
    }

    // A goods deleted after the list was read is left out of its page.
    if (!whole.isEmpty()) {
        ctx.db.runSql(QStringLiteral("delete from jxc_goods where id = ?"), {list.goods.first()});
        QCOMPARE(stockQueryRows(ctx, std::span(list.goods).first(1)).size(), 0);
    }
}

void TestStockReports::movementsListCountRowsNewestFirst()
{
    TestHome home;
    Context &ctx = home.ctx();
    buildLedger(ctx);

    const QList<StockMovementRow> rows =
        stockMovements(ctx, A, QStringLiteral("0001-01-01"), QStringLiteral("2024-03-31"));
    QCOMPARE(rows.size(), 9); // never the undated opening row
    QCOMPARE(rows.first().date, QStringLiteral("2024-03-28"));
    QCOMPARE(rows.last().date, QStringLiteral("2024-03-01"));
    QCOMPARE(rows.at(4).flag, QStringLiteral("pd"));
    QCOMPARE(rows.at(4).quantity, d("-3"));

    const QList<StockMovementRow> receipts =
        stockMovements(ctx, A, QStringLiteral("2024-03-01"), QStringLiteral("2024-03-01"), QStringLiteral("cj"));
    QCOMPARE(receipts.size(), 1);
    QCOMPARE(receipts.first().quantity, d("10"));
    QVERIFY(stockMovements(ctx, A, QStringLiteral("2024-03-02"), QStringLiteral("2024-03-04")).isEmpty());
}

// Strictly below: equal stock is not alarmed, minimum 0 alarms only below 0.
void TestStockReports::alarmIsStrict()
{
    TestHome home;
    Context &ctx = home.ctx();
    buildLedger(ctx);
    addGoods(ctx, QStringLiteral("10000004"));
    ctx.db.runSql(QStringLiteral("update jxc_goods set g_kc = -0.0001 where g_sn = '10000004'"));
    ctx.db.runSql(QStringLiteral("update jxc_goods set g_zdkc = 8 where g_sn = ?"), {A});  // stock 8
    ctx.db.runSql(QStringLiteral("update jxc_goods set g_zdkc = 3 where g_sn = ?"), {B});  // stock 2
    // C: stock 7, minimum 0.

    const QList<StockAlarmRow> rows = stockAlarm(ctx, QString());
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows.at(0).code, QStringLiteral("10000004"));
    QCOMPARE(rows.at(0).stock, d("-0.0001"));
    QCOMPARE(rows.at(1).code, B);
    QCOMPARE(rows.at(1).minStock, d("3"));
    QCOMPARE(stockAlarm(ctx, QStringLiteral("M6")).size(), 1);
    QVERIFY(stockAlarm(ctx, QStringLiteral("nothing")).isEmpty());
}

void TestStockReports::eachReportNeedsItsRight_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("function");
    QTest::addColumn<int>("report");

    QTest::newRow("stock query") << "kcgl" << 3 << "商品库存查询！" << 0;
    QTest::newRow("movements") << "kcgl" << 3 << "商品库存查询！" << 1;
    QTest::newRow("alarm") << "kcgl" << 4 << "库存报警！" << 2;
    QTest::newRow("detail") << "tjgl" << 1 << "进销存明细表！" << 3;
    QTest::newRow("summary") << "tjgl" << 2 << "进销存汇总表！" << 4;
}

void TestStockReports::eachReportNeedsItsRight()
{
    QFETCH(QString, column);
    QFETCH(int, position);
    QFETCH(QString, function);
    QFETCH(int, report);
    TestHome home;
    Context &ctx = home.ctx();
    const InventoryFilter f = range(QStringLiteral("2024-01-01"), QStringLiteral("2024-12-31"));
    const std::function<void()> run[] = {
        [&] { stockQuery(ctx, QString(), QString()); },
        [&] { stockMovements(ctx, A, f.from, f.to); },
        [&] { stockAlarm(ctx, QString()); },
        [&] { inventoryDetail(ctx, f); },
        [&] { inventorySummary(ctx, f); },
    };
    QCOMPARE(refusalOf(run[report]), QString());
    // Every position granted except this one.
    QString rights(20, QLatin1Char('1'));
    rights[position - 1] = QLatin1Char('0');
    ctx.db.runSql(QStringLiteral("update jxc_role set %1 = ? where r_sn = ?").arg(column),
                  {rights, ctx.session.roleCode});
    QCOMPARE(refusalOf(run[report]), noRightText(function));
}

void TestStockReports::cliRoundTrip()
{
    TestHome home;
    Context &ctx = home.ctx();
    buildLedger(ctx);

    const CliResult list = home.cli({QStringLiteral("report"), QStringLiteral("list")});
    QCOMPARE(list.exitCode, 0);
    for (const char *name : {"stock", "stock-movements", "stock-alarm", "inventory-detail", "inventory-summary"})
        QVERIFY2(list.out.contains(QLatin1Char('\n') + QLatin1String(name) + QLatin1Char('\t')), name);

    const CliResult summary = home.cli({QStringLiteral("report"), QStringLiteral("inventory-summary"),
                                        QStringLiteral("--from"), QStringLiteral("2024-03-06"), QStringLiteral("--to"),
                                        QStringLiteral("2024-03-31"), QStringLiteral("--class"), Parent});
    QCOMPARE(summary.exitCode, 0);
    const QStringList lines = summary.out.trimmed().split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines.at(1).split(QLatin1Char('\t')).mid(6),
             (QStringList{"15", "90", "4", "27", "11", "79", "8", "48"}));

    const CliResult detail = home.cli({QStringLiteral("--json"), QStringLiteral("report"),
                                       QStringLiteral("inventory-detail"), QStringLiteral("--from"),
                                       QStringLiteral("2024-03-05"), QStringLiteral("--to"),
                                       QStringLiteral("2024-03-05")});
    QCOMPARE(detail.exitCode, 0);
    QVERIFY2(detail.out.contains(QStringLiteral("\"出库数量\":\"5\"")), qPrintable(detail.out));

    const CliResult moves = home.cli({QStringLiteral("report"), QStringLiteral("stock-movements"),
                                      QStringLiteral("--goods"), B, QStringLiteral("--from"),
                                      QStringLiteral("2024-01-01"), QStringLiteral("--to"), QStringLiteral("2024-12-31")});
    QCOMPARE(moves.exitCode, 0);
    QCOMPARE(moves.out.trimmed().split(QLatin1Char('\n')).size(), 2);

    const QString file = home.path() + QStringLiteral("/summary.csv");
    const CliResult exported = home.cli({QStringLiteral("export"), QStringLiteral("inventory-summary"), file,
                                         QStringLiteral("--from"), QStringLiteral("2024-03-01"),
                                         QStringLiteral("--to"), QStringLiteral("2024-03-31")});
    QCOMPARE(exported.exitCode, 0);
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QString csv = QString::fromUtf8(f.readAll());
    QVERIFY2(csv.contains(A + QStringLiteral(",商品10000001,台,,,五金,10,50,14,97,16,114,8,48")), qPrintable(csv));
    QVERIFY(csv.contains(B + QLatin1Char(',')));
}

void TestStockReports::cliRefusesAndRejects()
{
    TestHome home;
    Context &ctx = home.ctx();
    buildLedger(ctx);

    QCOMPARE(home.cli({QStringLiteral("report"), QStringLiteral("inventory-detail"), QStringLiteral("--from"),
                       QStringLiteral("2024-13-01")})
                 .exitCode,
             2);
    QCOMPARE(home.cli({QStringLiteral("report"), QStringLiteral("stock-movements")}).exitCode, 2);
    QCOMPARE(home.cli({QStringLiteral("report"), QStringLiteral("stock-alarm"), QStringLiteral("--partner"),
                       QStringLiteral("100001")})
                 .exitCode,
             2);

    ctx.db.runSql(QStringLiteral("update jxc_role set tjgl = '1011111' where r_sn = ?"), {ctx.session.roleCode});
    const CliResult refused = home.cli({QStringLiteral("report"), QStringLiteral("inventory-summary")});
    QCOMPARE(refused.exitCode, 1);
    QCOMPARE(refused.err.trimmed(), noRightText(QStringLiteral("进销存汇总表！")));
    const QString file = home.path() + QStringLiteral("/none.csv");
    QCOMPARE(home.cli({QStringLiteral("export"), QStringLiteral("inventory-summary"), file}).exitCode, 1);
    QVERIFY(!QFile::exists(file));
}

QTEST_GUILESS_MAIN(TestStockReports)
#include "tst_stockreports.moc"
