// The statistics views, statements and sales margins over two months of
// posted documents of every kind (StatisticsFixture.h), with every total
// worked out by hand.

#include "StatisticsFixture.h"
#include "RefusalOf.h"

#include "statistics/StatisticsViews.h"
#include "users/Rights.h"

#include <QFile>
#include <QtTest>

using namespace statsfixture;

// StatisticsView travels through QVariant in the test tables, so addColumn and QFETCH need it
// known to Qt's meta-type system.
Q_DECLARE_METATYPE(StatisticsView)

namespace {

// The range spans the whole fixture, including the unposted receipt of 2024-02-20. When that
// receipt is absent from a result, its missing posting is the reason, not its date. 2024 is a leap
// year, so February ends on the 29th.
const QString Jan1 = QStringLiteral("2024-01-01");
const QString Feb29 = QStringLiteral("2024-02-29");

// The _data functions run before a fixture exists, so their rows carry labels such as "S2" that
// are turned into real codes here after build(). Departments get a leading "d" because bare codes
// overlap: S1 and C1 are both 100001, and a seeded department has that code too.
QString partnerOf(const Fixture &f, const QString &which)
{
    const QHash<QString, QString> codes{{QStringLiteral("S1"), f.s1}, {QStringLiteral("S2"), f.s2},
                                        {QStringLiteral("C1"), f.c1}, {QStringLiteral("C2"), f.c2},
                                        {QStringLiteral("D1"), QStringLiteral("d") + f.d1},
                                        {QStringLiteral("D2"), QStringLiteral("d") + f.d2}};
    // An empty label gives an empty partner, which the filter takes as everyone. A label that is
    // not in the table is passed on unchanged.
    return which.isEmpty() ? QString() : codes.value(which, which);
}

// "number-kind|goods|quantity|amount" per row, the number shortened to its
// kind so that the expectations read like the fixture's table.
QStringList shape(const QList<StatisticsRow> &rows, const Fixture &f)
{
    // The pending receipt is in the table as well, so if it ever leaked into a view the failure
    // would read "pending" instead of a bare document number.
    const QHash<QString, QString> names{{f.cj1, "cj1"}, {f.cj2, "cj2"}, {f.sc, "sc"},  {f.xs1, "xs1"},
                                        {f.ct, "ct"},   {f.ly, "ly"},   {f.xs2, "xs2"}, {f.xt, "xt"},
                                        {f.st, "st"},   {f.lt, "lt"},   {f.cj3, "cj3"}, {f.pending, "pending"}};
    QStringList out;
    for (const StatisticsRow &r : rows)
        out << QStringList{names.value(r.number, r.number), r.code == A ? QStringLiteral("A")
                                                            : r.code == B ? QStringLiteral("B")
                                                                          : r.code,
                           r.quantity.toString(), r.amount.toString()}
                   .join(QLatin1Char('|'));
    return out;
}

QString totalsText(const StatisticsTotals &t)
{
    return QStringLiteral("%1|%2|%3").arg(t.count).arg(t.quantity.toString(), t.amount.toString());
}

// Rewrites one rights column of the session's role, so each call replaces what an earlier call
// left in that column. Positions count from 1 and must lie within 1 to 20. The tests expect the
// change to apply to the open context at once, without a new login.
void grantAllBut(Context &ctx, const QString &column, QList<int> positions)
{
    // Starts with every position granted; position p then lives at index p - 1, so {6} clears the
    // sixth character.
    QString rights(20, QLatin1Char('1'));
    for (int p : positions)
        rights[p - 1] = QLatin1Char('0');
    // A column name cannot be a bound parameter, so it is put into the statement text; callers
    // pass fixed names such as "tjgl". The rights string and the role code are bound.
    ctx.db.runSql(QStringLiteral("update jxc_role set %1 = ? where r_sn = ?").arg(column), {rights, ctx.session.roleCode});
}

} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the table for the
// slot of the same name. Every test makes its own TestHome, so the direct table updates in one
// test do not disturb the figures another expects.
class TestStatistics : public QObject
{
    Q_OBJECT

private slots:
    void viewRows_data();
    void viewRows();
    void marginsPerLine();
    void marginTotals();
    void filterMenuKeepsFlag_data();
    void filterMenuKeepsFlag();
    void eachViewNeedsItsRight_data();
    void eachViewNeedsItsRight();
    void partnerLists();
    void chartGroupsFollowTheRows();
    void pagesAndSumsMatchTheFullRead_data();
    void pagesAndSumsMatchTheFullRead();
    void summedCostRoundsAsTheRows();
    void cliRoundTrip();
    void cliRefusesAndRejects();
};

// Which rows each view lists, newest first, and its footer (count|quantity|amount).
void TestStatistics::viewRows_data()
{
    // The values streamed into each row below must follow this column order. An empty partner
    // means everyone and an empty key means no search.
    QTest::addColumn<StatisticsView>("view");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("partner");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("totals");

    using V = StatisticsView;
    // Quantities 2 + 2 + 5 + 10 = 19 and amounts 8 + 12 + 20 + 70 = 110. The pending receipt of
    // 100 pieces would head this list if saved documents counted.
    QTest::newRow("inbound: receipts and production, never the pending one")
        << V::Inbound << Jan1 << Feb29 << "" << ""
        << QStringList{"cj3|B|2|8", "sc|A|2|12", "cj2|B|5|20", "cj1|A|10|70"} << "4|19|110";
    QTest::newRow("inbound of a supplier: its receipts only")
        << V::Inbound << Jan1 << Feb29 << "S2" << "" << QStringList{"cj3|B|2|8", "cj2|B|5|20"} << "2|7|28";
    QTest::newRow("inbound of a department: its production only")
        << V::Inbound << Jan1 << Feb29 << "D1" << "" << QStringList{"sc|A|2|12"} << "1|2|12";
    QTest::newRow("inbound of a department without production")
        << V::Inbound << Jan1 << Feb29 << "D2" << "" << QStringList{} << "0|0|0";
    // The pending receipt is dated in February too, so this range would also reveal it.
    QTest::newRow("inbound, February only") << V::Inbound << "2024-02-01" << Feb29 << "" << ""
                                            << QStringList{"cj3|B|2|8"} << "1|2|8";
    // The blanks around the key must be trimmed before the search, or "BS" would not be found in
    // A's initials.
    QTest::newRow("inbound, key in the initials") << V::Inbound << Jan1 << Feb29 << "" << " BS "
                                                  << QStringList{"sc|A|2|12", "cj1|A|10|70"} << "2|12|82";
    QTest::newRow("inbound, key in the name") << V::Inbound << Jan1 << Feb29 << "" << "螺丝"
                                              << QStringList{"cj3|B|2|8", "cj2|B|5|20"} << "2|7|28";
    // The key matches anywhere in the code: 10000001 contains "0001" while 10000002 does not.
    QTest::newRow("inbound, key in the code") << V::Inbound << Jan1 << Feb29 << "" << "0001"
                                              << QStringList{"sc|A|2|12", "cj1|A|10|70"} << "2|12|82";
    // If the quote could end the string inside the SQL text, "or 1=1" would match every row; as
    // plain search text it matches none.
    QTest::newRow("inbound, a quoted key stays a key")
        << V::Inbound << Jan1 << Feb29 << "" << "' or 1=1 --" << QStringList{} << "0|0|0";
    // The fixture enters both returns with a quantity of 1, and the rows come back as -1. The
    // footer therefore adds signed figures: -6 - 7 = -13.
    QTest::newRow("returns: negative as stored")
        << V::InboundReturns << Jan1 << Feb29 << "" << "" << QStringList{"st|A|-1|-6", "ct|A|-1|-7"} << "2|-2|-13";
    // The requisition was entered at 6 but counts at the preset price: 3 × 5 = 15. The discount
    // line counts as a piece with a negative amount, so the footer is 3 + 3 + 1 + 2 = 9 pieces and
    // 9 + 15 - 3 + 20 = 41. Within one document the later line comes first.
    QTest::newRow("outbound: sales with the discount goods, requisitions")
        << V::Outbound << Jan1 << Feb29 << "" << ""
        << QStringList{"xs2|B|3|9", "ly|A|3|15", "xs1|00000000|1|-3", "xs1|A|2|20"} << "4|9|41";
    // The sale falls on the first day and the requisition on the last, so an exclusive bound at
    // either end would lose rows.
    QTest::newRow("outbound, both ends of the range included")
        << V::Outbound << "2024-01-15" << "2024-01-25" << "" << ""
        << QStringList{"ly|A|3|15", "xs1|00000000|1|-3", "xs1|A|2|20"} << "3|6|32";
    QTest::newRow("outbound of a customer") << V::Outbound << Jan1 << Feb29 << "C2" << ""
                                            << QStringList{"xs2|B|3|9"} << "1|3|9";
    QTest::newRow("stock returns: negative as stored")
        << V::OutboundReturns << Jan1 << Feb29 << "" << "" << QStringList{"lt|A|-1|-5", "xt|A|-1|-10"} << "2|-2|-15";
    QTest::newRow("stock returns of a department")
        << V::OutboundReturns << Jan1 << Feb29 << "D2" << "" << QStringList{"lt|A|-1|-5"} << "1|-1|-5";
    // The statement is the inbound view and its returns together: 19 - 2 = 17 pieces and 110 - 13
    // = 97.
    QTest::newRow("receipt statement, everyone")
        << V::ReceiptStatement << Jan1 << Feb29 << "" << ""
        << QStringList{"cj3|B|2|8", "st|A|-1|-6", "ct|A|-1|-7", "sc|A|2|12", "cj2|B|5|20", "cj1|A|10|70"}
        << "6|17|97";
    // The supplier's opening payable and the goods' opening row (which
    // carries the supplier's code) are not business of the period.
    QTest::newRow("receipt statement of a supplier: net received")
        << V::ReceiptStatement << Jan1 << Feb29 << "S1" << "" << QStringList{"ct|A|-1|-7", "cj1|A|10|70"} << "2|9|63";
    QTest::newRow("receipt statement of a supplier with an opening payable")
        << V::ReceiptStatement << Jan1 << Feb29 << "S2" << "" << QStringList{"cj3|B|2|8", "cj2|B|5|20"} << "2|7|28";
    // Production of 2 at 6 less the rework of 1 at 6 leaves one piece worth 6.
    QTest::newRow("receipt statement of a department: production net of rework")
        << V::ReceiptStatement << Jan1 << Feb29 << "D1" << "" << QStringList{"st|A|-1|-6", "sc|A|2|12"} << "2|1|6";
    // A range from the first possible day is where an undated row could slip in. With the opening
    // stock of 10 at 5.00 the footer would be 20 pieces and 120 instead of 10 and 70.
    QTest::newRow("receipt statement from the earliest day holds no opening row")
        << V::ReceiptStatement << "0001-01-01" << "2024-01-07" << "S1" << "" << QStringList{"cj1|A|10|70"} << "1|10|70";
    // The outbound view and its returns together: 9 - 2 = 7 pieces and 41 - 15 = 26.
    QTest::newRow("delivery statement, everyone")
        << V::DeliveryStatement << Jan1 << Feb29 << "" << ""
        << QStringList{"lt|A|-1|-5", "xt|A|-1|-10", "xs2|B|3|9", "ly|A|3|15", "xs1|00000000|1|-3", "xs1|A|2|20"}
        << "6|7|26";
    QTest::newRow("delivery statement of a customer: sales net of returns")
        << V::DeliveryStatement << Jan1 << Feb29 << "C1" << ""
        << QStringList{"xt|A|-1|-10", "xs1|00000000|1|-3", "xs1|A|2|20"} << "3|2|7";
    QTest::newRow("delivery statement of a customer with an opening receivable")
        << V::DeliveryStatement << Jan1 << Feb29 << "C2" << "" << QStringList{"xs2|B|3|9"} << "1|3|9";
    QTest::newRow("delivery statement of a department")
        << V::DeliveryStatement << Jan1 << Feb29 << "D2" << "" << QStringList{"lt|A|-1|-5", "ly|A|3|15"} << "2|2|10";
    // The delivery statement without the departments' rows: 26 - 15 + 5 = 16 in amount and 7 - 3 +
    // 1 = 5 pieces.
    QTest::newRow("margins: sales and customer returns only")
        << V::SalesMargin << Jan1 << Feb29 << "" << ""
        << QStringList{"xt|A|-1|-10", "xs2|B|3|9", "xs1|00000000|1|-3", "xs1|A|2|20"} << "4|5|16";
    QTest::newRow("margins of a customer") << V::SalesMargin << Jan1 << Feb29 << "C2" << ""
                                           << QStringList{"xs2|B|3|9"} << "1|3|9";
    // D2 does have a requisition and a return in this range, so the empty result comes from the
    // view and not from a lack of documents.
    QTest::newRow("margins know no departments")
        << V::SalesMargin << Jan1 << Feb29 << "D2" << "" << QStringList{} << "0|0|0";
}

void TestStatistics::viewRows()
{
    QFETCH(StatisticsView, view);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, partner);
    QFETCH(QString, key);
    QFETCH(QStringList, rows);
    QFETCH(QString, totals);
    TestHome home;
    Context &ctx = home.ctx();
    const Fixture f = build(ctx);

    // The label is resolved only now, since codes such as S2's are assigned while the fixture is
    // built.
    const QList<StatisticsRow> got = statisticsRows(ctx, view, {from, to, partnerOf(f, partner), key});
    QCOMPARE(shape(got, f), rows);
    // This overload adds up the rows it is handed. The one that takes a context and a filter is
    // compared with it in compareWithFullRead.
    QCOMPARE(totalsText(statisticsTotals(got)), totals);
}

// Cost from the row's own average, not today's; returns and sales below
// cost come out negative.
void TestStatistics::marginsPerLine()
{
    TestHome home;
    Context &ctx = home.ctx();
    const Fixture f = build(ctx);
    // Today's average of A differs from the one on the rows.
    ctx.db.runSql(QStringLiteral("update jxc_goods set g_pjjj = 99 where g_sn = ?"), {A});

    const QList<StatisticsRow> rows = statisticsRows(ctx, StatisticsView::SalesMargin, {Jan1, Feb29, {}, {}});
    QStringList got;
    for (const StatisticsRow &r : rows)
        got << QStringList{r.price.toString(), r.quantity.toString(), r.amount.toString(), r.cost.toString(),
                           r.costAmount.toString(), r.profit.toString(), r.date, r.partner}
                   .join(QLatin1Char('|'));
    // Columns are price, quantity, amount, cost, cost amount, profit, date and partner. Profit is
    // amount less cost amount with signs kept, so the return gives -10 - (-6) = -4. A cost read
    // from the goods table would show 99 for A.
    QCOMPARE(got, (QStringList{
                      "10|-1|-10|6|-6|-4|2024-02-06|甲客户",   // a return of one piece
                      "3|3|9|4|12|-3|2024-02-03|乙客户",        // sold below cost
                      "-3|1|-3|-3|-3|0|2024-01-15|甲客户",     // the discount line's average is its price
                      "10|2|20|6|12|8|2024-01-15|甲客户",       // 2 at 10 over a cost of 6
                  }));
    // The list is newest first, so the last row is the first line of the January sale, which sells
    // A.
    QCOMPARE(rows.last().name, QStringLiteral("扳手"));
    QCOMPARE(rows.last().spec, QStringLiteral("大号"));
    QCOMPARE(rows.last().color, QStringLiteral("红"));
    QCOMPARE(rows.last().flag, QStringLiteral("xs"));
}

// Four-decimal costs multiply exactly to the column's precision and sum
// without drift.
void TestStatistics::marginTotals()
{
    TestHome home;
    Context &ctx = home.ctx();
    const Fixture f = build(ctx);
    StatisticsTotals t = statisticsTotals(statisticsRows(ctx, StatisticsView::SalesMargin, {Jan1, Feb29, {}, {}}));
    // By row the cost is -6 + 12 - 3 + 12 = 15 and the profit -4 - 3 + 0 + 8 = 1, which agrees
    // with the amount of 16 less 15.
    QCOMPARE(t.costAmount, Decimal::of("15"));
    QCOMPARE(t.profit, Decimal::of("1"));

    // Three receipts at 1, 1 and 2 are worth 4 for 3 pieces. Each sale of
    // 0.1 takes 0.1333 out of the value, so the average on the rows creeps
    // from 1.3333 to 1.3335 (4 − 1.333 over 2); the margin's cost is each
    // row's own average, 1.3333 together.
    addGoods(ctx, QStringLiteral("10000003"));
    post(ctx, "CJ", {{QStringLiteral("10000003"), 2, 1.0}}, QStringLiteral("2024-03-01"), f.s1);
    post(ctx, "CJ", {{QStringLiteral("10000003"), 1, 2.0}}, QStringLiteral("2024-03-02"), f.s1);
    // 10 + i gives the days 10 to 19: two digits without padding, after both receipts and inside
    // the March range read below.
    for (int i = 0; i < 10; ++i)
        post(ctx, "XS", {{QStringLiteral("10000003"), 0.1, 0.3}}, QStringLiteral("2024-03-%1").arg(10 + i), f.c1);
    const QList<StatisticsRow> march =
        statisticsRows(ctx, StatisticsView::SalesMargin, {QStringLiteral("2024-03-01"), QStringLiteral("2024-03-31"), {}, {}});
    QCOMPARE(march.size(), 10);
    // Newest first again, so first() is the tenth sale and last() the earliest one.
    QCOMPARE(march.first().cost, Decimal::of("1.3335"));
    // 1.3335 × 0.1 = 0.13335 rounds up to 0.1334 at four decimals, whereas 1.3333 × 0.1 rounds
    // down to 0.1333.
    QCOMPARE(march.first().costAmount, Decimal::of("0.1334"));
    QCOMPARE(march.last().cost, Decimal::of("1.3333"));
    t = statisticsTotals(march);
    QCOMPARE(t.quantity, Decimal::of("1"));
    QCOMPARE(t.amount, Decimal::of("0.3"));
    // Ten rows at 0.1333 would make 1.3330. The extra 0.0003 comes from the rows whose cost amount
    // rounds to 0.1334, so the total is the sum of rounded rows and not one average times the
    // quantity.
    QCOMPARE(t.costAmount, Decimal::of("1.3333"));
    // Sales of 0.3 less the cost of 1.3333.
    QCOMPARE(t.profit, Decimal::of("-1.0333"));
}

void TestStatistics::filterMenuKeepsFlag_data()
{
    QTest::addColumn<StatisticsView>("view");
    // An index into the view's filter menu, so reordering or inserting menu entries means changing
    // these numbers as well.
    QTest::addColumn<int>("entry");
    QTest::addColumn<QString>("totals");

    using V = StatisticsView;
    // Entry 0 keeps every row: the same footer as the unfiltered inbound view.
    QTest::newRow("inbound: all") << V::Inbound << 0 << "4|19|110";
    QTest::newRow("inbound: production") << V::Inbound << 2 << "1|2|12";
    QTest::newRow("receipt statement: purchase returns") << V::ReceiptStatement << 2 << "1|-1|-7";
    QTest::newRow("receipt statement: rework") << V::ReceiptStatement << 4 << "1|-1|-6";
    QTest::newRow("delivery statement: customer returns") << V::DeliveryStatement << 2 << "1|-1|-10";
    QTest::newRow("delivery statement: requisitions") << V::DeliveryStatement << 3 << "1|3|15";
    // Leaving out the customer return raises the margin view's footer from 5 pieces and 16 to 6
    // pieces and 26.
    QTest::newRow("margins: sales") << V::SalesMargin << 1 << "3|6|26";
}

void TestStatistics::filterMenuKeepsFlag()
{
    QFETCH(StatisticsView, view);
    QFETCH(int, entry);
    QFETCH(QString, totals);
    TestHome home;
    Context &ctx = home.ctx();
    build(ctx);
    const QList<StatisticsRow> rows = statisticsRows(ctx, view, {Jan1, Feb29, {}, {}});
    const StatisticsFilterEntry &e = statisticsView(view).filterMenu.at(entry);
    // The rows are read once without a flag and narrowed in memory, which is the reference the
    // database's own filtering is checked against further down.
    QCOMPARE(totalsText(statisticsTotals(rowsOfFilter(rows, e.flag))), totals);
}

void TestStatistics::eachViewNeedsItsRight_data()
{
    QTest::addColumn<StatisticsView>("view");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QList<int>>("positions");  // every position that opens the view
    // The function name as it appears in the refusal, exclamation mark included, since
    // noRightText() receives it unchanged.
    QTest::addColumn<QString>("function");

    using V = StatisticsView;
    QTest::newRow("inbound") << V::Inbound << "cggl" << QList<int>{9} << "入库统计！";
    QTest::newRow("returns") << V::InboundReturns << "cggl" << QList<int>{10} << "退货统计！";
    QTest::newRow("outbound") << V::Outbound << "xsgl" << QList<int>{9} << "出库统计！";
    QTest::newRow("stock returns") << V::OutboundReturns << "xsgl" << QList<int>{10} << "退库统计！";
    QTest::newRow("receipt statement") << V::ReceiptStatement << "tjgl" << QList<int>{3} << "收货对帐单！";
    // Two positions open the same statement, so it must be refused only when both are withdrawn.
    QTest::newRow("delivery statement, either tile") << V::DeliveryStatement << "tjgl" << QList<int>{4, 5}
                                                     << "发货对帐单！";
    QTest::newRow("margins") << V::SalesMargin << "tjgl" << QList<int>{6} << "销售毛利统计！";
}

void TestStatistics::eachViewNeedsItsRight()
{
    QFETCH(StatisticsView, view);
    QFETCH(QString, column);
    QFETCH(QList<int>, positions);
    QFETCH(QString, function);
    TestHome home;
    Context &ctx = home.ctx();
    const StatisticsFilter filter{Jan1, Feb29, {}, {}};

    // One of the positions is enough.
    for (int p : positions) {
        QList<int> others = positions;
        // Withdraws the view's other positions so that p alone has to open it. With a single
        // position nothing is withdrawn, and the call checks the fully granted case.
        others.removeAll(p);
        grantAllBut(ctx, column, others);
        // An empty text from refusalOf() means the call was not refused. No documents are needed,
        // as only the right is tested.
        QCOMPARE(refusalOf([&] { statisticsRows(ctx, view, filter); }), QString());
    }
    // With all its positions gone, the view must refuse both its rows and its partner list, with
    // the same text.
    grantAllBut(ctx, column, positions);
    QCOMPARE(refusalOf([&] { statisticsRows(ctx, view, filter); }), noRightText(function));
    QCOMPARE(refusalOf([&] { statisticsPartners(ctx, view); }), noRightText(function));
}

// Suppliers or customers that are not forbidden, then the departments as
// "d" + code; the margins list customers only.
void TestStatistics::partnerLists()
{
    TestHome home;
    Context &ctx = home.ctx();
    const Fixture f = build(ctx);
    PartnerInput s3;
    s3.name = QStringLiteral("丙供货商");
    // Created and then forbidden, this supplier must be missing from the lists below, while S1 and
    // S2 stay.
    const QString forbidden = PartnerBook::create(ctx, PartnerKind::Supplier, s3);
    PartnerBook::setForbidden(ctx, PartnerKind::Supplier, forbidden, true);

    auto codes = [](const QList<StatisticsPartner> &list) {
        QStringList out;
        for (const StatisticsPartner &p : list)
            out << p.code;
        return out;
    };
    // The four seeded departments come before the fixture's two.
    const QStringList departments{"d100001", "d100002", "d100003", "d100004", QStringLiteral("d") + f.d1,
                                  QStringLiteral("d") + f.d2};
    const QList<StatisticsPartner> suppliers = statisticsPartners(ctx, StatisticsView::ReceiptStatement);
    QCOMPARE(codes(suppliers), (QStringList{f.s1, f.s2} + departments));
    // Two suppliers and four seeded departments come first, so index 6 is D1. Departments have no
    // contact.
    QCOMPARE(suppliers.at(6).name, QStringLiteral("一车间"));
    QCOMPARE(suppliers.at(6).contact, QString());
    QCOMPARE(codes(statisticsPartners(ctx, StatisticsView::Outbound)), (QStringList{f.c1, f.c2} + departments));
    // Without departments here, the picker agrees with viewRows, where a department finds no
    // margin rows.
    QCOMPARE(codes(statisticsPartners(ctx, StatisticsView::SalesMargin)), (QStringList{f.c1, f.c2}));

    // The picker's filter: name, initials or code, trimmed.
    QCOMPARE(codes(filterPartners(suppliers, QStringLiteral(" 乙 "))), QStringList{f.s2});
    // The stored initials are JGHS, so the match ignores case.
    QCOMPARE(codes(filterPartners(suppliers, QStringLiteral("jghs"))), QStringList{f.s1});
    // The "d" belongs to the searchable code, so a department can be found by the code the list
    // shows.
    QCOMPARE(codes(filterPartners(suppliers, QStringLiteral("d") + f.d2)), QStringList{QStringLiteral("d") + f.d2});
    // An empty key keeps everything: 2 suppliers and 6 departments.
    QCOMPARE(filterPartners(suppliers, QString()).size(), 8);
}

// The chart draws the sums of what the grid holds: per month in date order,
// per partner or goods by size.
void TestStatistics::chartGroupsFollowTheRows()
{
    TestHome home;
    Context &ctx = home.ctx();
    build(ctx);
    const QList<StatisticsRow> rows = statisticsRows(ctx, StatisticsView::DeliveryStatement, {Jan1, Feb29, {}, {}});

    auto text = [](const QList<StatisticsGroup> &groups) {
        QStringList out;
        for (const StatisticsGroup &g : groups)
            out << QStringList{g.label, g.quantity.toString(), g.amount.toString(), g.profit.toString()}.join(
                QLatin1Char('|'));
        return out;
    };
    // January is 15 - 3 + 20 = 32 over 6 pieces, February -5 - 10 + 9 = -6 over 1. Profit is 0
    // throughout because this statement carries none.
    QCOMPARE(text(groupStatistics(rows, StatisticsGrouping::Month)),
             (QStringList{"2024-01|6|32|0", "2024-02|1|-6|0"}));
    // The order follows the amount: 10, 9, 7. By quantity C2 with 3 pieces would come first.
    QCOMPARE(text(groupStatistics(rows, StatisticsGrouping::Partner)),
             (QStringList{"二车间|2|10|0", "乙客户|3|9|0", "甲客户|2|7|0"}));
    // Only the rows handed in: the customer-return entry of the filter menu.
    QCOMPARE(text(groupStatistics(rowsOfFilter(rows, QStringLiteral("xt")), StatisticsGrouping::Goods)),
             QStringList{"扳手|-1|-10|0"});

    const QList<StatisticsRow> margins = statisticsRows(ctx, StatisticsView::SalesMargin, {Jan1, Feb29, {}, {}});
    // A nets one sale against one return: 2 - 1 pieces, 20 - 10 in amount and 8 - 4 in profit.
    QCOMPARE(text(groupStatistics(margins, StatisticsGrouping::Goods)),
             (QStringList{"扳手|1|10|4", "螺丝|3|9|-3", "优惠商品|1|-3|0"}));
}

namespace {

QStringList groupsText(const QList<StatisticsGroup> &groups)
{
    QStringList out;
    for (const StatisticsGroup &g : groups)
        out << QStringList{g.label, g.quantity.toString(), g.amount.toString(), g.profit.toString()}.join(
            QLatin1Char('|'));
    return out;
}

// Adds cost amount and profit to what totalsText() shows, so that the database's sums are checked
// in every column.
QString allTotalsText(const StatisticsTotals &t)
{
    return QStringLiteral("%1|%2|%3|%4|%5")
        .arg(t.count)
        .arg(t.quantity.toString(), t.amount.toString(), t.costAmount.toString(), t.profit.toString());
}

// The row id is part of the text because two lines of one document share its number. Comparing the
// lists in order reveals a row that was skipped, repeated or misplaced between pages.
QStringList idsOf(const QList<StatisticsRow> &rows)
{
    QStringList out;
    for (const StatisticsRow &r : rows)
        out << QStringLiteral("%1|%2|%3|%4").arg(r.id).arg(r.number, r.quantity.toString(), r.profit.toString());
    return out;
}

// What the window asks the database for (pages, footer sums, chart groups)
// must be what the full read of the rows gives, under every entry of the
// filter menu, for everyone and for one partner.
void compareWithFullRead(Context &ctx, StatisticsView view, const StatisticsFilter &filter, int pageSize)
{
    // A failing QCOMPARE or QVERIFY in a helper returns from the helper only; the calling test is
    // marked as failed but carries on with its next call. The page size must be at least 1, or the
    // paging loop would ask an empty page for its last row.
    const QList<StatisticsRow> all = statisticsRows(ctx, view, filter);
    for (const StatisticsFilterEntry &e : statisticsView(view).filterMenu) {
        const QList<StatisticsRow> rows = rowsOfFilter(all, e.flag);
        const StatisticsTotals totals = statisticsTotals(ctx, view, filter, e.flag);
        QList<StatisticsRow> paged;
        // 0 asks for the first page. After that the id of the last row received marks where the
        // next page starts.
        qint64 last = 0;
        // Bounds the loop so that a page position that never advances ends in a failed comparison
        // instead of a hang. The fixture needs far fewer pages: six rows at one per page take
        // seven reads.
        for (int guard = 0; guard < 100; ++guard) {
            const QList<StatisticsRow> page = statisticsPage(ctx, view, filter, e.flag, totals, last, pageSize);
            QVERIFY(page.size() <= pageSize);
            paged += page;
            // Only a short page ends the list. When the row count is a multiple of the page size,
            // an empty page follows: four rows by twos are read as 2, 2 and 0.
            if (page.size() < pageSize)
                break;
            last = page.last().id;
        }
        QCOMPARE(idsOf(paged), idsOf(rows));
        QList<StatisticsRow> streamed;
        // The row-by-row read is a third way to the same rows and must keep the same order.
        forEachStatisticsRow(ctx, view, filter, e.flag, [&](const StatisticsRow &r) { streamed << r; });
        QCOMPARE(idsOf(streamed), idsOf(rows));
        // The left side was summed from the filter and flag, the right side from the rows in
        // memory.
        QCOMPARE(allTotalsText(totals), allTotalsText(statisticsTotals(rows)));
        for (StatisticsGrouping g : {StatisticsGrouping::Month, StatisticsGrouping::Partner, StatisticsGrouping::Goods})
            QCOMPARE(groupsText(groupStatistics(ctx, view, filter, e.flag, g)), groupsText(groupStatistics(rows, g)));
    }
}

} // namespace

void TestStatistics::pagesAndSumsMatchTheFullRead_data()
{
    QTest::addColumn<StatisticsView>("view");
    QTest::addColumn<QString>("partner");
    using V = StatisticsView;
    QTest::newRow("inbound") << V::Inbound << "";
    QTest::newRow("returns") << V::InboundReturns << "";
    QTest::newRow("outbound") << V::Outbound << "";
    QTest::newRow("stock returns") << V::OutboundReturns << "";
    QTest::newRow("receipt statement") << V::ReceiptStatement << "";
    // The department and customer cases check that the partner condition reaches the pages, sums
    // and groups as well as the full read.
    QTest::newRow("receipt statement of a department") << V::ReceiptStatement << "D1";
    QTest::newRow("delivery statement") << V::DeliveryStatement << "";
    QTest::newRow("delivery statement of a customer") << V::DeliveryStatement << "C1";
    QTest::newRow("margins") << V::SalesMargin << "";
}

void TestStatistics::pagesAndSumsMatchTheFullRead()
{
    QFETCH(StatisticsView, view);
    QFETCH(QString, partner);
    TestHome home;
    Context &ctx = home.ctx();
    const Fixture f = build(ctx);
    const StatisticsFilter filter{Jan1, Feb29, partnerOf(f, partner), {}};
    // Without rows every comparison below would match empty against empty and prove nothing.
    QVERIFY(!statisticsRows(ctx, view, filter).isEmpty());
    // Pages of one and two rows end inside and on the boundary of the list.
    compareWithFullRead(ctx, view, filter, 1);
    compareWithFullRead(ctx, view, filter, 2);
    // Larger than any list here, so everything arrives in one short page.
    compareWithFullRead(ctx, view, filter, 500);
    // The key narrows the sums as it narrows the rows.
    compareWithFullRead(ctx, view, {Jan1, Feb29, partnerOf(f, partner), QStringLiteral("螺丝")}, 2);
    // A range without rows: nothing, zero sums, no groups.
    const StatisticsFilter empty{QStringLiteral("2023-01-01"), QStringLiteral("2023-01-31"), {}, {}};
    const StatisticsTotals none = statisticsTotals(ctx, view, empty);
    QCOMPARE(allTotalsText(none), QStringLiteral("0|0|0|0|0"));
    QVERIFY(statisticsPage(ctx, view, empty, {}, none, 0, 500).isEmpty());
    QVERIFY(groupStatistics(ctx, view, empty, {}, StatisticsGrouping::Month).isEmpty());
}

// A cost times a quantity with five decimals: the summed cost rounds each
// row half away from zero as the row's own cost amount does, for a sale and
// for a return alike.
void TestStatistics::summedCostRoundsAsTheRows()
{
    TestHome home;
    Context &ctx = home.ctx();
    build(ctx);
    // 0.3333 × 1.5 = 0.49995 lies exactly halfway at four decimals. It must become 0.5 for a sale
    // and -0.5 for a return; rounding halves upward would give -0.4999 for the return. Posted rows
    // are changed directly, since only the margin's reading of them is under test.
    ctx.db.runSql(QStringLiteral("update jxc_goodslist set gl_pjjj = 0.3333, gl_sl = 1.5 where gl_flag = 'xs'"));
    ctx.db.runSql(QStringLiteral("update jxc_goodslist set gl_pjjj = 0.3333, gl_sl = -1.5 where gl_flag = 'xt'"));
    const StatisticsFilter filter{Jan1, Feb29, {}, {}};
    const QList<StatisticsRow> rows = statisticsRows(ctx, StatisticsView::SalesMargin, filter);
    int sales = 0, returns = 0;
    for (const StatisticsRow &r : rows) {
        QCOMPARE(r.costAmount.toString(), r.flag == QLatin1String("xs") ? QStringLiteral("0.5") : QStringLiteral("-0.5"));
        (r.flag == QLatin1String("xs") ? sales : returns)++;
    }
    // Both signs must occur, or one direction of the rounding would go unchecked.
    QVERIFY(sales > 0 && returns > 0);
    const StatisticsTotals t = statisticsTotals(ctx, StatisticsView::SalesMargin, filter);
    // Three sales and one return make 0.5 × 2 = 1. Rounding only after summing would give 0.9999.
    QCOMPARE(t.costAmount.toString(), QString::number(0.5 * (sales - returns)));
    QCOMPARE(allTotalsText(t), allTotalsText(statisticsTotals(rows)));
    QCOMPARE(groupsText(groupStatistics(ctx, StatisticsView::SalesMargin, filter, {}, StatisticsGrouping::Goods)),
             groupsText(groupStatistics(rows, StatisticsGrouping::Goods)));
}

void TestStatistics::cliRoundTrip()
{
    TestHome home;
    Context &ctx = home.ctx();
    const Fixture f = build(ctx);

    const CliResult list = home.cli({QStringLiteral("report"), QStringLiteral("list")});
    QCOMPARE(list.exitCode, 0);
    // The newline before and the tab after each name make it match as a whole first column, not as
    // part of another name or a description.
    for (const char *name : {"inbound-stats", "inbound-returns-stats", "outbound-stats", "outbound-returns-stats",
                             "supplier-statement", "customer-statement", "sales-margin"})
        QVERIFY2(list.out.contains(QLatin1Char('\n') + QLatin1String(name) + QLatin1Char('\t')), name);

    const CliResult margin = home.cli({QStringLiteral("report"), QStringLiteral("sales-margin"), QStringLiteral("--from"),
                                       Jan1, QStringLiteral("--to"), Feb29, QStringLiteral("--partner"), f.c2});
    QCOMPARE(margin.exitCode, 0);
    const QStringList lines = margin.out.trimmed().split(QLatin1Char('\n'));
    // The header line and C2's single sale.
    QCOMPARE(lines.size(), 2);
    // Only the first eleven columns are fixed here; columns after them may change without breaking
    // this test.
    QCOMPARE(lines.at(0).split(QLatin1Char('\t')).mid(0, 11),
             (QStringList{"单据号", "客户名称", "商品编号", "商品名称", "数量", "成本价", "成本额", "销售价", "销售额",
                          "毛利", "销售日期"}));
    QCOMPARE(lines.at(1).split(QLatin1Char('\t')).mid(0, 11),
             (QStringList{f.xs2, "乙客户", B, "螺丝", "3", "4", "12", "3", "9", "-3", "2024-02-03"}));

    // A department as the window names it, and the key.
    const CliResult dept = home.cli({QStringLiteral("--json"), QStringLiteral("report"), QStringLiteral("supplier-statement"),
                                     QStringLiteral("--from"), Jan1, QStringLiteral("--to"), Feb29,
                                     QStringLiteral("--partner"), QStringLiteral("d") + f.d1, QStringLiteral("--key"),
                                     QStringLiteral("BS")});
    QCOMPARE(dept.exitCode, 0);
    QVERIFY2(dept.out.contains(QStringLiteral("\"总金额\":\"-6\"")), qPrintable(dept.out));
    QVERIFY2(dept.out.contains(QStringLiteral("\"开单日期\":\"2024-01-10\"")), qPrintable(dept.out));
    // Each JSON row carries the document number key once, so two occurrences mean two rows: D1's
    // production and its rework.
    QCOMPARE(dept.out.count(QStringLiteral("\"单据号\"")), 2);

    const QString file = home.path() + QStringLiteral("/statement.csv");
    const CliResult exported =
        home.cli({QStringLiteral("export"), QStringLiteral("customer-statement"), file, QStringLiteral("--from"), Jan1,
                  QStringLiteral("--to"), Feb29, QStringLiteral("--partner"), f.c1});
    QCOMPARE(exported.exitCode, 0);
    QFile csv(file);
    QVERIFY(csv.open(QIODevice::ReadOnly));
    const QStringList rows = QString::fromUtf8(csv.readAll()).trimmed().split(QLatin1Char('\n'));
    // The header and C1's three rows: the return, the discount line and the sale.
    QCOMPARE(rows.size(), 4);
    QCOMPARE(rows.at(1).trimmed(), f.xt + QStringLiteral(",2024-02-06,甲客户,") + A + QStringLiteral(",扳手,10,-1,-10,台,大号,红"));
}

void TestStatistics::cliRefusesAndRejects()
{
    TestHome home;
    Context &ctx = home.ctx();
    build(ctx);

    // February 2024 has 29 days, so this date does not exist. Exit code 2 marks input the command
    // line rejects, as opposed to 1 for a missing right.
    QCOMPARE(home.cli({QStringLiteral("report"), QStringLiteral("inbound-stats"), QStringLiteral("--to"),
                       QStringLiteral("2024-02-30")})
                 .exitCode,
             2);
    QCOMPARE(home.cli({QStringLiteral("report"), QStringLiteral("sales-margin"), QStringLiteral("--class"),
                       QStringLiteral("1000")})
                 .exitCode,
             2);

    // Position 6 is the margin right from eachViewNeedsItsRight; all other positions of the column
    // stay granted.
    grantAllBut(ctx, QStringLiteral("tjgl"), {6});
    const CliResult refused = home.cli({QStringLiteral("report"), QStringLiteral("sales-margin")});
    QCOMPARE(refused.exitCode, 1);
    // The command line must give the same refusal text as the direct call, on the error stream.
    QCOMPARE(refused.err.trimmed(), noRightText(QStringLiteral("销售毛利统计！")));
    const QString file = home.path() + QStringLiteral("/none.csv");
    QCOMPARE(home.cli({QStringLiteral("export"), QStringLiteral("sales-margin"), file}).exitCode, 1);
    // A refused export must not leave even an empty file behind, so the right has to be checked
    // before the file is created.
    QVERIFY(!QFile::exists(file));
}

// Runs on QCoreApplication, so no display is needed. The moc output has to be included below
// because the Q_OBJECT class is declared in a source file and not in a header.
QTEST_GUILESS_MAIN(TestStatistics)
#include "tst_statistics.moc"
