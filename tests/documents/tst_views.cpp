// The lists of the document windows: pending list, the three views of posted
// documents and their details, for every kind of document.

#include "DocumentFixture.h"
#include "RefusalOf.h"
#include "documents/DocumentViews.h"

#include <tuple>

using namespace docs;

// Qt Test runs the private slots one after another; a slot with a twin ending in _data runs once
// for each row the twin adds. The tests open a TestHome of their own where they need data, so no
// documents carry over between slots or rows. The usual path is to add goods and partners, enter
// documents, post some of them with DocumentPosting, then read tables from DocumentViews and
// compare cells by field name.
class TestViews : public QObject
{
    Q_OBJECT
private slots:
    void documentsView_data();
    void documentsView();
    void returnsShowWhatWasEntered();
    void byGoodsSumsExactly();
    void ledgerViewAndDetails();
    void pendingListFilters_data();
    void pendingListFilters();
    void productionViews();
    void productionLedgerByGoods_data();
    void productionLedgerByGoods();
    void returnsPendingAsStored_data();
    void returnsPendingAsStored();
    void rights();
    void names();
    void saleSettlement_data();
    void saleSettlement();
    void saleProfitAndDiscount();
    void salesReturnShownPositive();
    void partnerOrNumber_data();
    void partnerOrNumber();
    void salesHistoryOfGoods();
    void requisitionsByDepartment();
    void productionSummaryByDepartment();
    void countGainAndLoss();
};

namespace {

// The two codes sort in this order, which several expectations rely on. The goods' names expected
// further down are these codes behind "商品", as in "商品10000001".
const QString g1 = QStringLiteral("10000001");
const QString g2 = QStringLiteral("10000002");

// Writes the supplier straight into its table, with no balance and not as the default, so receipts
// entered without a partner code still go to the default supplier. The signature has to stay equal
// to that of addCustomer, because partnerOrNumber picks one of the two through a single variable.
void addSupplier(Context &ctx, const QString &code, const QString &name, const QString &initials)
{
    ctx.db.runSql(QStringLiteral("insert into jxc_ghsxx (ghs_sn, ghs_name, ghs_jm, ghs_lwje, ghs_default, ghs_forbid) "
                                 "values (?, ?, ?, 0, 0, 0)"),
                  {code, name, initials});
}

// Returns one field of all rows in the order of the table. Comparing this list checks which rows
// are there, their order and any repeats in one step; an empty table gives an empty list.
QStringList column(const ViewTable &t, const QString &field)
{
    QStringList out;
    for (int i = 0; i < t.rows.size(); ++i)
        out << t.value(i, field).toString();
    return out;
}

// Two receipts of the default supplier and one of "远方商行", all posted.
struct Posted
{
    QString a, b, c;
};

// Adds the goods and the second supplier itself, so a caller needs nothing but a new home. The
// order of entry and posting is a, b, c, and the dates lie on both sides of a month's end so that
// period bounds can be tested. Posted numbers are returned because they are known only after the
// documents are entered.
Posted postReceipts(Context &ctx)
{
    addGoods(ctx, g1);
    addGoods(ctx, g2);
    addSupplier(ctx, QStringLiteral("100002"), QStringLiteral("远方商行"), QStringLiteral("YFSH"));
    const DocumentKind &cj = kind("CJ");
    Posted p;
    // Receipt a comes to 2 × 10 + 1 × 80 = 100 with 80 paid, b to 5 paid in full, c to 3 × 1 = 3
    // with nothing paid. Only c names a supplier; a and b fall to the default one.
    p.a = newDocument(ctx, cj, {{g1, 2, 10.0}, {g2, 1, 80.0}}, QStringLiteral("2024-03-01"), 80.0, 1);
    p.b = newDocument(ctx, cj, {{g1, 1, 5.0}}, QStringLiteral("2024-03-31"), 5.0, 1);
    p.c = newDocument(ctx, cj, {{g2, 3, 1.0}}, QStringLiteral("2024-04-01"), 0.0, 1, QStringLiteral("100002"));
    // One posting object serves all three receipts. Tests that need a pending document enter it
    // themselves afterwards.
    DocumentPosting posting(ctx, cj);
    for (const QString &n : {p.a, p.b, p.c})
        posting.checkDj(n);
    return p;
}

// Customer twin of addSupplier, with the same parameters in the same order; the two differ in
// table and column prefix.
void addCustomer(Context &ctx, const QString &code, const QString &name, const QString &initials)
{
    ctx.db.runSql(QStringLiteral("insert into jxc_khxx (kh_sn, kh_name, kh_jm, kh_lwje, kh_default, kh_forbid) "
                                 "values (?, ?, ?, 0, 0, 0)"),
                  {code, name, initials});
}

// Reads a cell as a Decimal, so amounts are compared by their exact value and not by the text or
// number type the cell happens to hold.
Decimal valueAt(const ViewTable &t, int row, const char *field)
{
    return Decimal::fromVariant(t.value(row, QLatin1String(field)));
}

// Builds a Decimal from text, which lets data rows carry amounts such as "-80" without passing
// through a double.
Decimal d(const char *text)
{
    return Decimal::of(text);
}

} // namespace

// An empty bound or partner sets no limit, as the first row shows. The expected documents are
// given by letter because their numbers do not exist until the test has entered them;
// documentsView translates the letters.
void TestViews::documentsView_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("partner");
    QTest::addColumn<QStringList>("numbers"); // by index into a, b, c

    QTest::newRow("all, newest first") << "" << "" << "" << QStringList{"c", "b", "a"};
    // The upper bound takes the whole last day.
    QTest::newRow("march") << "2024-03-01" << "2024-03-31" << "" << QStringList{"b", "a"};
    // With both bounds on the same day the receipt of that day is still found, so the lower bound
    // is inclusive as well.
    QTest::newRow("one day") << "2024-04-01" << "2024-04-01" << "" << QStringList{"c"};
    QTest::newRow("by name") << "" << "" << "远方" << QStringList{"c"};
    QTest::newRow("by initials") << "" << "" << "YFSH" << QStringList{"c"};
    // The code of the default supplier, to whom a and b went because they were entered without a
    // partner code.
    QTest::newRow("by code") << "" << "" << "100001" << QStringList{"b", "a"};
    // Spaces around the text must be dropped before matching; left in, they would find nothing.
    QTest::newRow("padded text") << "" << "" << "  远方 " << QStringList{"c"};
    // A partner that matches nobody gives an empty list and does not fall back to showing
    // everything.
    QTest::newRow("nobody") << "" << "" << "无此供货商" << QStringList{};
}

// Enters the three receipts anew for each data row, then reads the documents view with the row's
// filter. The numbers are compared as an ordered list, so a wrong sort fails as well as a wrong
// selection.
void TestViews::documentsView()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, partner);
    QFETCH(QStringList, numbers);

    TestHome home;
    Context &ctx = home.ctx();
    const Posted p = postReceipts(ctx);
    // Maps the letters of the data rows to the numbers given out in this run.
    const QMap<QString, QString> byName{{"a", p.a}, {"b", p.b}, {"c", p.c}};
    QStringList expected;
    for (const QString &n : numbers)
        expected << byName.value(n);

    ViewFilter f;
    f.from = from;
    f.to = to;
    f.partner = partner;
    const ViewTable t = DocumentViews::view(ctx, kind("CJ"), DocumentView::Documents, f);
    QCOMPARE(column(t, QStringLiteral("djh")), expected);
}

// Follows the sign of a purchase return through the views: its own documents, lines and summary
// show it positive, while the goods detail of the receipts shows the same line negative.
void TestViews::returnsShowWhatWasEntered()
{
    TestHome home;
    Context &ctx = home.ctx();
    const Posted p = postReceipts(ctx);
    // Payable 100, paid 80 owed on: the unpaid 20 shows beside it.
    const ViewTable cj = DocumentViews::view(ctx, kind("CJ"), DocumentView::Documents, {});
    // Finds the row by its number, since the list runs newest first and a is not at the top.
    const int a = column(cj, QStringLiteral("djh")).indexOf(p.a);
    QCOMPARE(Decimal::fromVariant(cj.value(a, QStringLiteral("yfje"))), Decimal(100));
    QCOMPARE(Decimal::fromVariant(cj.value(a, QStringLiteral("sfje"))), Decimal(80));
    QCOMPARE(Decimal::fromVariant(cj.value(a, QStringLiteral("wfje"))), Decimal(20));
    QCOMPARE(cj.value(a, QStringLiteral("partner_name")).toString(), QStringLiteral("普通供货商"));

    // A return of 2 × 10 with a refund of 15, stored negative, shows as entered.
    const DocumentKind &ct = kind("CT");
    // Receipts a and b brought in 2 + 1 = 3 of g1, so 2 can go back. The amounts follow as 2 × 10
    // = 20, less 15 refunded, leaving 5 open.
    const QString r = newDocument(ctx, ct, {{g1, 2, 10.0}}, QStringLiteral("2024-04-02"), 15.0);
    DocumentPosting(ctx, ct).checkDj(r);
    const ViewTable docs = DocumentViews::view(ctx, ct, DocumentView::Documents, {});
    QCOMPARE(docs.rows.size(), 1);
    QCOMPARE(Decimal::fromVariant(docs.value(0, QStringLiteral("yfje"))), Decimal(20));
    QCOMPARE(Decimal::fromVariant(docs.value(0, QStringLiteral("sfje"))), Decimal(15));
    QCOMPARE(Decimal::fromVariant(docs.value(0, QStringLiteral("wfje"))), Decimal(5));
    const ViewTable lines = DocumentViews::view(ctx, ct, DocumentView::Lines, {});
    QCOMPARE(lines.rows.size(), 1);
    QCOMPARE(Decimal::fromVariant(lines.value(0, QStringLiteral("sl"))), Decimal(2));
    QCOMPARE(Decimal::fromVariant(lines.value(0, QStringLiteral("zje"))), Decimal(20));
    const ViewTable goods = DocumentViews::view(ctx, ct, DocumentView::ByGoods, {});
    QCOMPARE(column(goods, QStringLiteral("g_sn")), QStringList{g1});
    QCOMPARE(Decimal::fromVariant(goods.value(0, QStringLiteral("sl"))), Decimal(2));

    // The receipts' goods detail lists the return beside the receipts, taken out.
    const ViewTable detail = DocumentViews::goodsDetail(ctx, kind("CJ"), g1, {});
    // The goods detail runs oldest first, the reverse of the documents view. Receipt c is missing
    // because it holds g2 alone. The return stands in the third row with −2, though the return's
    // own window shows the same line as 2.
    QCOMPARE(column(detail, QStringLiteral("djh")), (QStringList{p.a, p.b, r}));
    QCOMPARE(Decimal::fromVariant(detail.value(2, QStringLiteral("sl"))), Decimal(-2));
}

// Checks that the summary adds amounts as decimals, leaves pending documents out and gives one row
// for each goods however many receipts it came in.
void TestViews::byGoodsSumsExactly()
{
    TestHome home;
    Context &ctx = home.ctx();
    addGoods(ctx, g1);
    addGoods(ctx, g2);
    const DocumentKind &cj = kind("CJ");
    DocumentPosting posting(ctx, cj);
    // Ten lines of 0.1 × 1: a floating-point sum would miss 1.0 by a hair.
    for (int i = 0; i < 10; ++i)
        posting.checkDj(newDocument(ctx, cj, {{g2, 1, 0.1}}, QStringLiteral("2024-03-02")));
    // 2.5 × 4 = 10 also covers a quantity that is not whole.
    posting.checkDj(newDocument(ctx, cj, {{g1, 2.5, 4.0}}, QStringLiteral("2024-03-02")));
    // A pending receipt does not count.
    newDocument(ctx, cj, {{g1, 100, 1.0}}, QStringLiteral("2024-03-02"));

    const ViewTable t = DocumentViews::view(ctx, cj, DocumentView::ByGoods, {});
    QCOMPARE(column(t, QStringLiteral("g_sn")), (QStringList{g1, g2}));
    QCOMPARE(Decimal::fromVariant(t.value(0, QStringLiteral("sl"))), Decimal::parse(u"2.5").value());
    QCOMPARE(Decimal::fromVariant(t.value(0, QStringLiteral("zje"))), Decimal(10));
    QCOMPARE(Decimal::fromVariant(t.value(1, QStringLiteral("zje"))), Decimal(1));
    QCOMPARE(t.value(1, QStringLiteral("zje")).toDouble(), 1.0);
    // The table's own total adds the rows of both goods: 10 + 1 = 11.
    QCOMPARE(t.sum(QStringLiteral("zje")), Decimal(11));
    // The stock column agrees with the received quantity, because the one posted receipt of g1 is
    // all that moved its stock.
    QCOMPARE(Decimal::fromVariant(t.value(0, QStringLiteral("g_kc"))), Decimal::parse(u"2.5").value());
}

// Sets the ledger view and two ways of reading one document side by side: documentDetail shows
// what was posted, documentLines shows the lines as entered and therefore works for a pending
// document too.
void TestViews::ledgerViewAndDetails()
{
    TestHome home;
    Context &ctx = home.ctx();
    const Posted p = postReceipts(ctx);
    ViewFilter f;
    // The initials are enough to select the supplier, and the ledger then names it in full. The
    // field is called "partner" here, while the documents view has "partner_name".
    f.partner = QStringLiteral("YFSH");
    const ViewTable lines = DocumentViews::view(ctx, kind("CJ"), DocumentView::Lines, f);
    QCOMPARE(column(lines, QStringLiteral("djh")), QStringList{p.c});
    QCOMPARE(lines.value(0, QStringLiteral("partner")).toString(), QStringLiteral("远方商行"));

    const ViewTable detail = DocumentViews::documentDetail(ctx, kind("CJ"), p.a);
    // The lines of one document come in the order of entry: g1 first, then g2 with 1 × 80 = 80.
    QCOMPARE(column(detail, QStringLiteral("g_sn")), (QStringList{g1, g2}));
    QCOMPARE(Decimal::fromVariant(detail.value(1, QStringLiteral("zje"))), Decimal(80));
    // A pending document has no ledger rows.
    const QString pending = newDocument(ctx, kind("CJ"), {{g1, 1, 1.0}});
    QVERIFY(DocumentViews::documentDetail(ctx, kind("CJ"), pending).rows.isEmpty());
    // The same pending document that has no detail yet does have its entered line, and that line
    // carries the id of its stored row.
    const ViewTable own = DocumentViews::documentLines(ctx, kind("CJ"), pending);
    QCOMPARE(column(own, QStringLiteral("g_sn")), QStringList{g1});
    QVERIFY(own.value(0, QStringLiteral("id")).toLongLong() > 0);
}

// Document x goes to the default supplier with the note "急件"; y goes to "远方商行" without a note.
// Each filter can thus pick out one of them.
void TestViews::pendingListFilters_data()
{
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<QString>("partner");
    QTest::addColumn<QStringList>("numbers");

    QTest::newRow("all, newest first") << "" << "" << QStringList{"y", "x"};
    QTest::newRow("keyword in note") << "急件" << "" << QStringList{"x"};
    // These digits end the second number reserved on that day, which belongs to y as long as x is
    // saved first.
    QTest::newRow("keyword in number") << "010002" << "" << QStringList{"y"};
    QTest::newRow("partner") << "" << "远方" << QStringList{"y"};
    // Keyword and partner must both match: x has the note but another supplier, and y has the
    // supplier but no note.
    QTest::newRow("both, none match") << "急件" << "远方" << QStringList{};
}

// Saves two receipts without posting them and reads the pending list under the row's filter. The
// unpaid amount is checked as well whenever x is among the results.
void TestViews::pendingListFilters()
{
    QFETCH(QString, keyword);
    QFETCH(QString, partner);
    QFETCH(QStringList, numbers);

    TestHome home;
    Context &ctx = home.ctx();
    addGoods(ctx, g1);
    addSupplier(ctx, QStringLiteral("100002"), QStringLiteral("远方商行"), QStringLiteral("YFSH"));
    const DocumentKind &cj = kind("CJ");
    Engine e(ctx, cj);
    // Goes through the engine step by step because the note has to be set on the header. The
    // number is reserved first, since both the line and the header are saved under it. The line
    // comes to 2 × 30 = 60.
    auto save = [&](const QString &partnerCode, const QString &note, double paid) {
        const QString n = e.entry.reserveNumber(QStringLiteral("2024-03-05"));
        e.entry.addLine(n, in(g1, 2, 30.0), true);
        SaveInput s;
        s.number = n;
        s.date = QStringLiteral("2024-03-05");
        s.partnerCode = partnerCode;
        s.note = note;
        s.paid = dec(paid);
        e.headers.save(s);
        return n;
    };
    // A braced list is evaluated from left to right, so x is saved before y and takes the earlier
    // number. The row "keyword in number" depends on this order.
    const QMap<QString, QString> byName{{"x", save(e.headers.defaultPartner(), QStringLiteral("急件"), 50)},
                                        {"y", save(QStringLiteral("100002"), QString(), 60)}};
    QStringList expected;
    for (const QString &n : numbers)
        expected << byName.value(n);
    ViewFilter f;
    f.keyword = keyword;
    f.partner = partner;
    const ViewTable t = DocumentViews::pendingList(ctx, cj, f);
    QCOMPARE(column(t, QStringLiteral("djh")), expected);
    // Some rows leave x out, so its position is looked up only when it is expected. It had 50 of
    // 60 paid, which leaves 10; y was paid in full.
    if (expected.contains(byName.value("x"))) {
        const int x = expected.indexOf(byName.value("x"));
        QCOMPARE(Decimal::fromVariant(t.value(x, QStringLiteral("wfje"))), Decimal(10));
    }
}

// A receipt of 5 by "设备部" and a rework return of 2 by "生产部", both at a
// cost of 12: the return's list and ledger rows keep the minus sign it was
// booked with.
void TestViews::productionViews()
{
    TestHome home;
    Context &ctx = home.ctx();
    // Ten in stock at a cost of 12. No price is given for the production documents, so their
    // amounts follow from the cost: 5 × 12 = 60 and 2 × 12 = 24.
    addGoods(ctx, g1, 10, 12);
    const DocumentKind &sc = kind("SC");
    const DocumentKind &st = kind("ST");
    // The code "100002" is "设备部". The return below names no department and goes to "生产部", so the
    // two documents can be told apart by department.
    const QString in1 = newDocument(ctx, sc, {{g1, 5}}, QStringLiteral("2024-03-01"), std::nullopt, 0,
                                    QStringLiteral("100002"));
    const QString back = newDocument(ctx, st, {{g1, 2}}, QStringLiteral("2024-03-02"));
    DocumentPosting(ctx, sc).checkDj(in1);
    DocumentPosting(ctx, st).checkDj(back);

    // Receipts and returns share one table: each window lists only its own.
    const ViewTable docs = DocumentViews::view(ctx, sc, DocumentView::Documents, {});
    QCOMPARE(column(docs, QStringLiteral("djh")), QStringList{in1});
    QCOMPARE(docs.value(0, QStringLiteral("partner_name")).toString(), QStringLiteral("设备部"));
    QCOMPARE(valueAt(docs, 0, "zsl"), Decimal(5));
    QCOMPARE(valueAt(docs, 0, "zje"), Decimal(60));
    // The captions in the order the window shows them. The same list is compared with the
    // receipts' and the returns' windows, so a column changed for one of them alone is noticed.
    const QStringList docCaptions{QStringLiteral("单据号"), QStringLiteral("生产日期"), QStringLiteral("生产数量"),
                                  QStringLiteral("生产成本"), QStringLiteral("生产部门"), QStringLiteral("操作员"),
                                  QStringLiteral("备注"), QStringLiteral("审核人"), QStringLiteral("审核日期")};
    QCOMPARE(docs.shownCaptions(), docCaptions);

    const ViewTable ret = DocumentViews::view(ctx, st, DocumentView::Documents, {});
    QCOMPARE(column(ret, QStringLiteral("djh")), QStringList{back});
    QCOMPARE(valueAt(ret, 0, "zsl"), Decimal(-2));
    QCOMPARE(valueAt(ret, 0, "zje"), Decimal(-24));
    QCOMPARE(ret.shownCaptions(), docCaptions);
    const ViewTable retLines = DocumentViews::view(ctx, st, DocumentView::Lines, {});
    QCOMPARE(column(retLines, QStringLiteral("djh")), QStringList{back});
    QCOMPARE(valueAt(retLines, 0, "sl"), Decimal(-2));
    QCOMPARE(valueAt(retLines, 0, "zje"), Decimal(-24));
    QCOMPARE(retLines.text(0, QStringLiteral("partner")), QStringLiteral("生产部"));
    QCOMPARE(retLines.shownCaptions(),
             (QStringList{QStringLiteral("单据号"), QStringLiteral("开单日期"), QStringLiteral("商品编号"),
                          QStringLiteral("商品名称"), QStringLiteral("单位"), QStringLiteral("规格型号"),
                          QStringLiteral("颜色"), QStringLiteral("单价"), QStringLiteral("数量"),
                          QStringLiteral("总成本"), QStringLiteral("生产部门"), QStringLiteral("操作员"),
                          QStringLiteral("审核人"), QStringLiteral("审核日期")}));

    // The department "生产部" has the return and no receipt. The filter must therefore empty the
    // receipts' views while it keeps the return, and it has to act on the documents, the ledger
    // and the summary alike.
    ViewFilter byDept;
    byDept.partner = QStringLiteral("生产部");
    QCOMPARE(DocumentViews::view(ctx, sc, DocumentView::Documents, byDept).rows.size(), 0);
    QCOMPARE(DocumentViews::view(ctx, sc, DocumentView::Lines, byDept).rows.size(), 0);
    QCOMPARE(DocumentViews::view(ctx, st, DocumentView::Documents, byDept).rows.size(), 1);
    QCOMPARE(DocumentViews::view(ctx, st, DocumentView::ByGoods, byDept).rows.size(), 1);
}

// In the test, first is a receipt of g1 by department 100002, and second one of g2 by department
// 100001. Each filter text fits one of them, or none where the two filters contradict each other.
void TestViews::productionLedgerByGoods_data()
{
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<QString>("department");
    QTest::addColumn<QStringList>("numbers"); // first, second, in the order shown

    // Here newest means entered and posted last, not dated last: second bears the date 2024-03-01,
    // first the later 2024-03-05, and second still comes first.
    QTest::newRow("all, newest first") << "" << "" << QStringList{"second", "first"};
    QTest::newRow("goods code") << "10000002" << "" << QStringList{"second"};
    QTest::newRow("goods name") << "商品10000001" << "" << QStringList{"first"};
    // The initials are set on g1 alone by the test, so this text cannot find g2.
    QTest::newRow("goods initials") << "JQ" << "" << QStringList{"first"};
    QTest::newRow("padded keyword") << " 10000002 " << "" << QStringList{"second"};
    // The keyword is no longer matched against the document number.
    QTest::newRow("document number") << "number" << "" << QStringList{};
    // The department is given by its code here, while productionViews filters by its name; both
    // are accepted.
    QTest::newRow("department") << "" << "100001" << QStringList{"second"};
    // Goods g1 belongs to the other department's receipt, so no row meets both conditions.
    QTest::newRow("goods of another department") << "10000001" << "100001" << QStringList{};
}

// The production ledger view finds rows by goods and department, not by
// number, newest first.
void TestViews::productionLedgerByGoods()
{
    QFETCH(QString, keyword);
    QFETCH(QString, department);
    QFETCH(QStringList, numbers);

    TestHome home;
    Context &ctx = home.ctx();
    addGoods(ctx, g1, 0, 12);
    addGoods(ctx, g2, 0, 5);
    // Sets initials of a known value, which the row "goods initials" then looks for.
    ctx.db.runSql(QStringLiteral("update jxc_goods set g_jm = 'JQ' where g_sn = ?"), {g1});
    const DocumentKind &sc = kind("SC");
    // The later date goes to the receipt that is entered first, so that sorting by date and
    // sorting by posting would give different lists.
    const QString first = newDocument(ctx, sc, {{g1, 5}}, QStringLiteral("2024-03-05"), std::nullopt, 0,
                                      QStringLiteral("100002"));
    const QString second = newDocument(ctx, sc, {{g2, 1}}, QStringLiteral("2024-03-01"), std::nullopt, 0,
                                       QStringLiteral("100001"));
    DocumentPosting(ctx, sc).checkDj(first);
    DocumentPosting(ctx, sc).checkDj(second);
    const QMap<QString, QString> byName{{"first", first}, {"second", second}};
    QStringList expected;
    for (const QString &n : numbers)
        expected << byName.value(n);

    ViewFilter f;
    // The word "number" in the data row stands for the end of first's real number, which is
    // unknown until the document exists. An ending such as 010001 is not part of 10000001 or
    // 10000002, so it cannot match by way of the goods code.
    f.keyword = keyword == QStringLiteral("number") ? first.right(6) : keyword;
    f.partner = department;
    QCOMPARE(column(DocumentViews::view(ctx, sc, DocumentView::Lines, f), QStringLiteral("djh")), expected);
}

// Amounts are given as text to be compared exactly. A price of 0 and a negative payment are
// markers for kinds valued at cost and without payment; the test does not pass them on.
void TestViews::returnsPendingAsStored_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<double>("price"); // 0: the goods' cost
    QTest::addColumn<double>("paid");  // < 0: the kind has no payment
    QTest::addColumn<QString>("dateCaption");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("unpaid"); // empty: no such column

    // 2 units at 40 with 30 paid back, stored as −80 and −30.
    QTest::newRow("sales return") << "XT" << 40.0 << 30.0 << "开单日期" << "-80" << "-50";
    // 2 units at the cost of 12 sent back for rework.
    QTest::newRow("rework return") << "ST" << 0.0 << -1.0 << "返工日期" << "-24" << "";
    // The counterpart with a plus sign: the same 2 units at a cost of 12 are received, not sent
    // back, so the amount is 24.
    QTest::newRow("production receipt") << "SC" << 0.0 << -1.0 << "生产日期" << "24" << "";
}

// The pending lists of sales and rework returns show the header amounts as
// they are stored, negative; a receipt's stay positive.
void TestViews::returnsPendingAsStored()
{
    QFETCH(QString, code);
    QFETCH(double, price);
    QFETCH(double, paid);
    QFETCH(QString, dateCaption);
    QFETCH(QString, amount);
    QFETCH(QString, unpaid);

    TestHome home;
    // Stock of 10 at a cost of 12, which is what the two production kinds are valued at.
    Context &ctx = home.ctx();
    addGoods(ctx, g1, 10, 12);
    const DocumentKind &k = kind(code.toLatin1().constData());
    // Only goods once sold can come back from a customer.
    if (k.partner == DocPartner::Customer)
        newDocument(ctx, kind("XS"), {{g1, 5, 40.0}}, QStringLiteral("2024-03-01"), std::nullopt, 1);
    // The short form leaves price, payment and mode out, so the markers 0 and −1 of the data row
    // never reach a document.
    const QString number =
        price > 0 ? newDocument(ctx, k, {{g1, 2, price}}, QStringLiteral("2024-03-04"), paid, 1)
                  : newDocument(ctx, k, {{g1, 2}}, QStringLiteral("2024-03-04"));

    const ViewTable t = DocumentViews::pendingList(ctx, k, {});
    QCOMPARE(column(t, QStringLiteral("djh")), QStringList{number});
    // The field "rq" is the same for all three kinds, whereas its caption depends on the kind.
    QCOMPARE(t.columns[t.column(QStringLiteral("rq"))].caption, dateCaption);
    QCOMPARE(valueAt(t, 0, "yfje"), d(amount.toLatin1().constData()));
    if (unpaid.isEmpty()) {
        // A lookup by field name gives −1 when the table has no such column, so this checks that
        // the column is absent and not merely empty.
        QCOMPARE(t.column(QStringLiteral("wfje")), -1);
    } else {
        QCOMPARE(valueAt(t, 0, "sfje"), d("-30"));
        QCOMPARE(valueAt(t, 0, "wfje"), d(unpaid.toLatin1().constData()));
    }
}

void TestViews::rights()
{
    TestHome home;
    Context &ctx = home.ctx();
    // The receipts are entered and posted before the role is switched, so the preparation runs
    // under the rights the home starts with.
    postReceipts(ctx);
    // Receipt entry only: the views, not the pending list.
    ctx.db.runSql(QStringLiteral("insert into jxc_role (r_sn, r_name, cggl, xsgl, kcgl, wlzk, tjgl, rcgl, qtcz) "
                                 "values ('100002', 'clerk', '10', '0', '0', '0', '0', '', '0')"));
    ctx.session.roleCode = QStringLiteral("100002");
    // All three receipts stay visible to the limited role.
    QCOMPARE(DocumentViews::view(ctx, kind("CJ"), DocumentView::Documents, {}).rows.size(), 3);
    const QString denied = QStringLiteral("您没有权限进行采购入库！");
    // The wording of the refusal is compared too, and it names the operation that was denied. The
    // second call shows that a right to the receipts' views does not extend to the views of
    // purchase returns.
    QCOMPARE(refusalOf([&] { DocumentViews::pendingList(ctx, kind("CJ"), {}); }), denied);
    QCOMPARE(refusalOf([&] { DocumentViews::view(ctx, kind("CT"), DocumentView::Lines, {}); }),
             QStringLiteral("您没有权限进行采购退货！"));
}

// Checks the names under which views can be called up. The list below has to be contained in them
// but need not be complete, so a new view can be added without changing this test.
void TestViews::names()
{
    QStringList all;
    for (const DocumentViews::NamedView &v : DocumentViews::namedViews())
        all << v.name;
    for (const char *n : {"purchase-docs", "purchase-lines", "purchase-by-goods", "purchase-return-docs",
                          "production-by-goods", "production-return-lines", "sales-docs", "sales-lines",
                          "sales-by-goods", "sales-return-docs", "sales-return-lines", "sales-return-by-goods",
                          "requisition-docs", "requisition-by-goods", "requisition-return-lines", "count-docs",
                          "count-lines"})
        QVERIFY2(all.contains(QLatin1String(n)), n);
    // A count has no summary, on the command line either.
    QVERIFY(!all.contains(QStringLiteral("count-by-goods")));
    // The call returns how many duplicates it removed, so 0 means each name stands for one view.
    // It changes the list and therefore comes last.
    QCOMPARE(all.removeDuplicates(), 0);
}

// The mode is the one thing that differs between the rows. Receivable and receipt stay the same,
// and the missing 20 moves from the discount to the debt.
void TestViews::saleSettlement_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("discount");
    QTest::addColumn<QString>("debt");

    // Received 80 of 100: mode 0 gives the rest as a discount, mode 1 leaves it owed.
    QTest::newRow("settled by what was received") << 0 << "20" << "0";
    QTest::newRow("remainder owed") << 1 << "0" << "20";
}

void TestViews::saleSettlement()
{
    QFETCH(int, mode);
    QFETCH(QString, discount);
    QFETCH(QString, debt);

    TestHome home;
    Context &ctx = home.ctx();
    addGoods(ctx, g1, 10, 30);
    const DocumentKind &xs = kind("XS");
    // The receivable is 2 × 50 = 100, of which 80 is received.
    const QString n = newDocument(ctx, xs, {{g1, 2, 50.0}}, QStringLiteral("2024-03-05"), 80.0, mode);
    DocumentPosting(ctx, xs).checkDj(n);

    const ViewTable t = DocumentViews::view(ctx, xs, DocumentView::Documents, {});
    QCOMPARE(column(t, QStringLiteral("djh")), QStringList{n});
    // The receivable is shown before the settlement's discount, whichever the mode.
    QCOMPARE(valueAt(t, 0, "yfje"), Decimal(100));
    QCOMPARE(valueAt(t, 0, "sfje"), Decimal(80));
    QCOMPARE(valueAt(t, 0, "yhje"), Decimal::parse(discount).value());
    QCOMPARE(valueAt(t, 0, "wfje"), Decimal::parse(debt).value());
    QCOMPARE(t.value(0, QStringLiteral("partner_name")).toString(), QStringLiteral("普通客户"));
    QCOMPARE(t.title, QStringLiteral("所有客户销售单据"));
    // Without a partner filter the title speaks of all customers. With one, the text appears in
    // the title as it was typed: here the initials, not the customer's name "普通客户".
    ViewFilter who;
    who.partner = QStringLiteral("PTKH");
    QCOMPARE(DocumentViews::view(ctx, xs, DocumentView::Documents, who).title, QStringLiteral("PTKH销售单据"));
}

// Traces profit, margin and the discount goods through the ledger, the document's detail, the
// summary and the summary's detail. Two customers buy g1, so the partner filters have something to
// separate.
void TestViews::saleProfitAndDiscount()
{
    TestHome home;
    Context &ctx = home.ctx();
    // Goods ids in the order g2, g1: the summary follows the goods' ids, not their codes.
    addGoods(ctx, g2, 10, 7);
    addGoods(ctx, g1, 10, 30);
    addCustomer(ctx, QStringLiteral("100002"), QStringLiteral("远方商店"), QStringLiteral("YFSD"));
    const DocumentKind &xs = kind("XS");
    // 3 × 50 at 0.8 at a cost of 30; a goods given away; the discount goods takes 3 off.
    Engine e(ctx, xs);
    const QString n = e.entry.reserveNumber(QStringLiteral("2024-03-05"));
    e.entry.addLine(n, in(g1, 3, 50.0, 0.8), true);
    e.entry.addLine(n, in(g2, 1, 0.0), true);
    // The goods "00000000" is not added by this test; the home already has it. Its line of 1 × −3
    // lowers the document from 120 to 117.
    e.entry.addLine(n, in(QStringLiteral("00000000"), 1, -3.0), true);
    SaveInput save;
    save.number = n;
    save.date = QStringLiteral("2024-03-05");
    save.partnerCode = e.headers.defaultPartner();
    save.mode = 1;
    e.headers.save(save);
    const QString other = newDocument(ctx, xs, {{g1, 1, 40.0}}, QStringLiteral("2024-03-06"), std::nullopt, 1,
                                      QStringLiteral("100002"));
    DocumentPosting posting(ctx, xs);
    posting.checkDj(n);
    posting.checkDj(other);

    ViewFilter own;
    // Leaves out the second customer's sale, which would otherwise add another line of g1 to the
    // three expected.
    own.partner = QStringLiteral("普通");
    const ViewTable lines = DocumentViews::view(ctx, xs, DocumentView::Lines, own);
    QCOMPARE(column(lines, QStringLiteral("g_sn")), (QStringList{g1, g2, QStringLiteral("00000000")}));
    // The price shown is the one before the discount of 0.8, while the amount of 120 is after it.
    // The cost is 3 × 30 = 90, so the profit is 30 and the rate 30 / 120 = 25 percent.
    QCOMPARE(valueAt(lines, 0, "dj"), Decimal(50));
    QCOMPARE(valueAt(lines, 0, "zje"), Decimal(120));
    QCOMPARE(valueAt(lines, 0, "lr"), Decimal(30));
    QCOMPARE(valueAt(lines, 0, "lrl"), Decimal(25));
    // Nothing sold for nothing: a loss of the cost, and no rate.
    QCOMPARE(valueAt(lines, 1, "lr"), Decimal(-7));
    // With an amount of zero the rate would be a division by zero, so it is shown as 0.
    QCOMPARE(valueAt(lines, 1, "lrl"), Decimal(0));
    // Profit and rate are there for the window, not in its shown columns.
    QVERIFY(!lines.shownCaptions().contains(QStringLiteral("利润")));
    QVERIFY(!lines.shownCaptions().contains(QStringLiteral("利润率")));

    // The detail keeps the discount's sign: it takes off the document's amount.
    const ViewTable detail = DocumentViews::documentDetail(ctx, xs, n);
    QCOMPARE(detail.rows.size(), 3);
    QCOMPARE(valueAt(detail, 2, "zje"), Decimal(-3));
    QCOMPARE(detail.sum(QStringLiteral("zje")), Decimal(117));

    // The order is that of the goods ids: the discount goods, then g2, then g1, which was added
    // last. The row index 2 used below therefore means g1.
    const ViewTable goods = DocumentViews::view(ctx, xs, DocumentView::ByGoods, {});
    QCOMPARE(column(goods, QStringLiteral("g_sn")), (QStringList{QStringLiteral("00000000"), g2, g1}));
    // Both sales count here: 3 + 1 = 4 pieces and 120 + 40 = 160. The stock went from 10 to 6.
    QCOMPARE(valueAt(goods, 2, "sl"), Decimal(4));
    QCOMPARE(valueAt(goods, 2, "zje"), Decimal(160));
    QCOMPARE(valueAt(goods, 2, "g_kc"), Decimal(6));
    // The summary's detail: the goods' sales of the matching customer in the period.
    ViewFilter far;
    far.partner = QStringLiteral("YFSD");
    // The goods are taken from row 2 of the summary, but customer and period come from the filter
    // passed here. The summary was read for all customers, and its detail is still narrowed to
    // one.
    const ViewTable g1Detail = DocumentViews::summaryDetail(ctx, xs, goods, 2, far);
    QCOMPARE(g1Detail.title, QStringLiteral("商品10000001"));
    QCOMPARE(column(g1Detail, QStringLiteral("djh")), QStringList{other});
    QCOMPARE(g1Detail.value(0, QStringLiteral("partner")).toString(), QStringLiteral("远方商店"));
    ViewFilter before;
    // The period ends the day before the first sale, so nothing is left; for sales the detail does
    // respect the period.
    before.to = QStringLiteral("2024-03-04");
    QVERIFY(DocumentViews::goodsDetail(ctx, xs, g1, before).rows.isEmpty());
}

// Once posted, a sales return appears with positive figures in its documents, lines, ledger and
// summary. The pending list in returnsPendingAsStored shows the same kind of document negative, so
// the sign changes between the two windows.
void TestViews::salesReturnShownPositive()
{
    TestHome home;
    Context &ctx = home.ctx();
    addGoods(ctx, g1, 10, 30);
    addCustomer(ctx, QStringLiteral("100002"), QStringLiteral("远方商店"), QStringLiteral("YFSD"));
    // Five are sold and posted to the same customer first, so that two can be returned.
    DocumentPosting(ctx, kind("XS"))
        .checkDj(newDocument(ctx, kind("XS"), {{g1, 5, 40.0}}, QStringLiteral("2024-03-01"), std::nullopt, 1,
                             QStringLiteral("100002")));
    const DocumentKind &xt = kind("XT");
    // 2 back at 40, 30 paid back: stored as −80 and −30.
    const QString r = newDocument(ctx, xt, {{g1, 2, 40.0}}, QStringLiteral("2024-03-04"), 30.0, 1,
                                  QStringLiteral("100002"));
    DocumentPosting(ctx, xt).checkDj(r);

    const ViewTable docs = DocumentViews::view(ctx, xt, DocumentView::Documents, {});
    QCOMPARE(column(docs, QStringLiteral("djh")), QStringList{r});
    // Stored as −80 and −30, shown as 80 and 30, with 80 − 30 = 50 still to be paid back.
    QCOMPARE(valueAt(docs, 0, "yfje"), Decimal(80));
    QCOMPARE(valueAt(docs, 0, "sfje"), Decimal(30));
    QCOMPARE(valueAt(docs, 0, "wfje"), Decimal(50));
    const ViewTable lines = DocumentViews::documentDetail(ctx, xt, r);
    QCOMPARE(column(lines, QStringLiteral("g_sn")), QStringList{g1});
    QCOMPARE(valueAt(lines, 0, "sl"), Decimal(2));
    QCOMPARE(valueAt(lines, 0, "zje"), Decimal(80));
    const ViewTable ledger = DocumentViews::view(ctx, xt, DocumentView::Lines, {});
    QCOMPARE(valueAt(ledger, 0, "sl"), Decimal(2));
    QCOMPARE(valueAt(ledger, 0, "zje"), Decimal(80));
    const ViewTable goods = DocumentViews::view(ctx, xt, DocumentView::ByGoods, {});
    QCOMPARE(valueAt(goods, 0, "sl"), Decimal(2));
    // The return's summary detail shows every return of the goods, whatever the period.
    ViewFilter later;
    // The period starts long after the return, yet the detail has to list it. The detail of sales
    // in saleProfitAndDiscount behaves differently and keeps to the period.
    later.from = QStringLiteral("2025-01-01");
    const ViewTable detail = DocumentViews::goodsDetail(ctx, xt, g1, later);
    QCOMPARE(column(detail, QStringLiteral("djh")), QStringList{r});
    QCOMPARE(valueAt(detail, 0, "sl"), Decimal(2));

    // One key for the customer and the number.
    for (const QString &key : {QStringLiteral("远方"), QStringLiteral("YFSD"), r.right(6), QStringLiteral("无此客户")}) {
        // The key is tried as part of the name, as initials, as the end of the number and as a
        // text that fits nothing. The summary has to select the same documents as the list, and
        // with a single goods that again makes one row.
        ViewFilter f;
        f.keyword = key;
        const int expected = key == QStringLiteral("无此客户") ? 0 : 1;
        QCOMPARE(DocumentViews::view(ctx, xt, DocumentView::Documents, f).rows.size(), expected);
        QCOMPARE(DocumentViews::view(ctx, xt, DocumentView::ByGoods, f).rows.size(), expected);
    }
}

// The rows run for purchase returns and sales returns alike, with the same documents and the same
// expected totals. Quantities are text so that an empty one can mean that the goods has no row.
void TestViews::partnerOrNumber_data()
{
    QTest::addColumn<QString>("kindCode");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QStringList>("numbers"); // of a, b, c, as the documents view lists them
    QTest::addColumn<QString>("g1Quantity"); // the summary's quantity of each goods ("" for no row)
    QTest::addColumn<QString>("g2Quantity");

    // a: 2 × g1 to "远方…"; b: 3 × g1 to the default partner on 03-02; c: 1 × g1
    // and 4 × g2 on 03-10 to "商行0310", initials "SH0302". The purchase
    // return's 明细表 (its ledger rows, by row) finds the name or the number,
    // not the initials.
    QTest::addColumn<QStringList>("ctLines");
    for (const char *k : {"CT", "XT"}) {
        // Without a key all three documents count: g1 comes to 2 + 3 + 1 = 6 and g2 to 4. The
        // ledger lists c twice because it has a line for each goods.
        QTest::addRow("%s nothing typed", k) << k << "" << QStringList{"c", "b", "a"} << "6" << "4"
                                             << QStringList{"a", "b", "c", "c"};
        QTest::addRow("%s partner only", k) << k << "远方" << QStringList{"a"} << "2" << "" << QStringList{"a"};
        // The number contains the date as six digits, so 240302 finds the document of 2 March.
        QTest::addRow("%s number only", k) << k << "240302" << QStringList{"b"} << "3" << "" << QStringList{"b"};
        // Number and partner of one document: it counts once in each view.
        QTest::addRow("%s both in one document", k) << k << "0310" << QStringList{"c"} << "1" << "4"
                                                    << QStringList{"c", "c"};
        // The text finds b by its number and c by its partner's initials, giving 3 + 1 = 4 of g1
        // and 4 of g2. The ledger does not read initials and finds b alone. The spaces around the
        // key have to be dropped.
        QTest::addRow("%s number of one, partner of another", k)
            << k << " 0302 " << QStringList{"c", "b"} << "4" << "4" << QStringList{"b"};
        QTest::addRow("%s neither", k) << k << "无此单" << QStringList{} << "" << "" << QStringList{};
        // The field reads the partner's name and initials, not its code.
        QTest::addRow("%s partner code", k) << k << "100003" << QStringList{} << "" << "" << QStringList{};
    }
}

// The returns' one field: the partner's texts or the number, in one read.
void TestViews::partnerOrNumber()
{
    QFETCH(QString, kindCode);
    QFETCH(QString, key);
    QFETCH(QStringList, numbers);
    QFETCH(QString, g1Quantity);
    QFETCH(QString, g2Quantity);
    TestHome home;
    Context &ctx = home.ctx();
    ctx.settings.params.insert(QStringLiteral("cs_ct"), QStringLiteral("0"));
    addGoods(ctx, g1, 50, 2);
    addGoods(ctx, g2, 50, 2);
    const DocumentKind &k = kind(kindCode.toLatin1().constData());
    // Both functions have the same type, so one variable can hold either, and the calls below
    // serve suppliers and customers alike.
    auto addPartner = k.partner == DocPartner::Supplier ? addSupplier : addCustomer;
    addPartner(ctx, QStringLiteral("100002"), QStringLiteral("远方商行"), QStringLiteral("YFSH"));
    addPartner(ctx, QStringLiteral("100003"), QStringLiteral("商行0310"), QStringLiteral("SH0302"));
    // A customer returns only what was sold to them.
    if (k.partner == DocPartner::Customer)
        for (const QString &who : {QString(), QStringLiteral("100002"), QStringLiteral("100003")})
            DocumentPosting(ctx, kind("XS"))
                .checkDj(newDocument(ctx, kind("XS"), {{g1, 5, 5.0}, {g2, 5, 1.5}}, QStringLiteral("2024-02-01"),
                                     std::nullopt, 0, who));
    // The list is evaluated in the order written, so a, b and c are entered in that order. All
    // three are unpaid, and b names no partner.
    const QMap<QString, QString> byName{
        {"a", newDocument(ctx, k, {{g1, 2, 5.0}}, QStringLiteral("2024-03-01"), 0.0, 1, QStringLiteral("100002"))},
        {"b", newDocument(ctx, k, {{g1, 3, 5.0}}, QStringLiteral("2024-03-02"), 0.0, 1)},
        {"c", newDocument(ctx, k, {{g1, 1, 5.0}, {g2, 4, 1.5}}, QStringLiteral("2024-03-10"), 0.0, 1,
                          QStringLiteral("100003"))}};
    // A map returns its values in the order of its keys, so the documents are posted a, b, c, and
    // the ledger rows follow that order.
    DocumentPosting(ctx, k).checkDj(byName.values());
    QStringList expected;
    for (const QString &n : numbers)
        expected << byName.value(n);

    ViewFilter f;
    f.partnerOrNumber = key;
    QCOMPARE(column(DocumentViews::view(ctx, k, DocumentView::Documents, f), QStringLiteral("djh")), expected);
    const ViewTable summary = DocumentViews::view(ctx, k, DocumentView::ByGoods, f);
    QStringList goods;
    // Each goods is paired with its expected quantity and its fixed unit price. The amount must
    // equal quantity times price, for instance 4 × 1.5 = 6 for g2.
    for (const auto &[code, quantity, price] : {std::tuple{g1, g1Quantity, "5"}, std::tuple{g2, g2Quantity, "1.5"}}) {
        // Goods without an expected quantity are skipped here, but the comparison of the collected
        // codes after the loop fails if the summary lists them anyway.
        if (quantity.isEmpty())
            continue;
        goods << code;
        const int row = column(summary, QStringLiteral("g_sn")).indexOf(code);
        QCOMPARE(valueAt(summary, row, "sl"), Decimal::of(quantity.toLatin1().constData()));
        QCOMPARE(valueAt(summary, row, "zje"), Decimal::of(quantity.toLatin1().constData()) * d(price));
    }
    QCOMPARE(column(summary, QStringLiteral("g_sn")), goods);
    // The ledger expectations apply to purchase returns. The rows for sales returns carry them
    // too, but they are not read.
    if (kindCode == QLatin1String("CT")) {
        QFETCH(QStringList, ctLines);
        QStringList lines;
        for (const QString &n : ctLines)
            lines << byName.value(n);
        QCOMPARE(column(DocumentViews::view(ctx, k, DocumentView::Lines, f), QStringLiteral("djh")), lines);
    }
}

// Fills the two history tables directly, one for headers and one for lines, so that status and
// dates can be set freely. The history is then expected newest first, with pending sales included.
void TestViews::salesHistoryOfGoods()
{
    TestHome home;
    Context &ctx = home.ctx();
    addGoods(ctx, g1);
    addGoods(ctx, g2);
    // Eleven saved sales of g1 (one pending), one of g2, and an unsaved line of g1 last.
    for (int i = 1; i <= 11; ++i) {
        // Day 1 gives XS240301010001. Two digits for the day keep the numbers equally long and in
        // the order of the dates.
        const QString n = QStringLiteral("XS2403") + QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'))
                          + QStringLiteral("010001");
        ctx.db.runSql(QStringLiteral("insert into jxc_lsxsd (gl_djh, kh_sn, ls_xsrq, ls_status) values (?, '100001', ?, ?)"),
                      {n, QStringLiteral("2024-03-%1").arg(i, 2, 10, QLatin1Char('0')), i == 11 ? 0 : 1});
        // The day serves as the price as well, so a row can be recognised by its figures: day 11
        // has a price of 11, a quantity of 2 and an amount of 22. Day 5 sells g2 instead of g1.
        ctx.db.runSql(QStringLiteral("insert into jxc_lsxssp (gl_djh, g_sn, ls_dj, ls_sl, ls_zje) values (?, ?, ?, 2, ?)"),
                      {n, i == 5 ? g2 : g1, i, 2 * i});
    }
    // This line has no header, which is what makes it unsaved. If it were included, it would show
    // up with a price of 99.
    ctx.db.runSql(QStringLiteral("insert into jxc_lsxssp (gl_djh, g_sn, ls_dj, ls_sl, ls_zje) "
                                 "values ('XS240399010001', ?, 99, 1, 99)"),
                  {g1});

    const ViewTable h = DocumentViews::salesHistory(ctx, g1);
    // Of the eleven sales, the one of g2 on day 5 drops out, which leaves ten. The pending sale of
    // day 11 is among them and comes first; day 1 is last.
    QCOMPARE(h.rows.size(), 10);
    QCOMPARE(h.value(0, QStringLiteral("rq")).toString(), QStringLiteral("2024-03-11"));
    QCOMPARE(valueAt(h, 0, "dj"), Decimal(11));
    QCOMPARE(valueAt(h, 0, "zje"), Decimal(22));
    QCOMPARE(h.value(9, QStringLiteral("djh")).toString(), QStringLiteral("XS240301010001"));
    QVERIFY(!column(h, QStringLiteral("rq")).contains(QStringLiteral("2024-03-05")));
    QCOMPARE(h.shownCaptions(), (QStringList{QStringLiteral("销售日期"), QStringLiteral("单据号"),
                                             QStringLiteral("销售单价"), QStringLiteral("数量"),
                                             QStringLiteral("总金额")}));
}

// Follows requisitions and their returns through all windows. The signs differ on purpose between
// windows, so each of them is checked separately for the return.
void TestViews::requisitionsByDepartment()
{
    TestHome home;
    Context &ctx = home.ctx();
    // Costs of 10 and 4 give document a 3 × 10 + 2 × 4 = 38, document b 10 and the return 2 × 10 =
    // 20.
    addGoods(ctx, g1, 20, 10, 10);
    addGoods(ctx, g2, 20, 4, 4);
    const DocumentKind &ly = kind("LY");
    const DocumentKind &lt = kind("LT");
    const QString dept1 = QStringLiteral("100001"), dept2 = QStringLiteral("100002"); // 生产部, 设备部
    // The second department's document first: the summary orders by department.
    const QString b = newDocument(ctx, ly, {{g1, 1}}, QStringLiteral("2024-03-02"), std::nullopt, 0, dept2);
    const QString a = newDocument(ctx, ly, {{g1, 3}, {g2, 2}}, QStringLiteral("2024-03-03"), std::nullopt, 0, dept1);
    const QString back = newDocument(ctx, lt, {{g1, 2}}, QStringLiteral("2024-03-04"), std::nullopt, 0, dept1);
    // A pending requisition of the first department, in the summary's detail only.
    const QString pending = newDocument(ctx, ly, {{g1, 4}}, QStringLiteral("2024-03-05"), std::nullopt, 0, dept1);
    DocumentPosting(ctx, ly).checkDj(b);
    DocumentPosting(ctx, ly).checkDj(a);
    DocumentPosting(ctx, lt).checkDj(back);

    const ViewTable docs = DocumentViews::view(ctx, ly, DocumentView::Documents, {});
    QCOMPARE(column(docs, QStringLiteral("djh")), (QStringList{a, b}));
    QCOMPARE(valueAt(docs, 0, "zje"), Decimal(38));
    QCOMPARE(docs.value(0, QStringLiteral("partner_name")).toString(), QStringLiteral("生产部"));
    const ViewTable aLines = DocumentViews::documentDetail(ctx, ly, a);
    QCOMPARE(column(aLines, QStringLiteral("g_sn")), (QStringList{g1, g2}));
    QCOMPARE(valueAt(aLines, 0, "zje"), Decimal(30));

    // The summary has a row for each pair of department and goods, ordered by department and then
    // by goods. Department 1 shows 3 of g1: neither the 4 pending pieces nor the 2 returned ones
    // change that figure.
    const ViewTable sum = DocumentViews::view(ctx, ly, DocumentView::ByGoods, {});
    QCOMPARE(column(sum, QStringLiteral("partner_name")),
             (QStringList{QStringLiteral("生产部"), QStringLiteral("生产部"), QStringLiteral("设备部")}));
    QCOMPARE(column(sum, QStringLiteral("g_sn")), (QStringList{g1, g2, g1}));
    QCOMPARE(valueAt(sum, 0, "zsl"), Decimal(3));
    QCOMPARE(valueAt(sum, 2, "zsl"), Decimal(1));
    QCOMPARE(valueAt(sum, 2, "zje"), Decimal(10));
    // The detail takes department and goods from the chosen row and puts both in its title. It
    // also lists the pending document, so its quantities add up to more than the summary's row.
    const ViewTable detail = DocumentViews::summaryDetail(ctx, ly, sum, 0, {});
    QCOMPARE(detail.title, QStringLiteral("生产部--商品10000001"));
    QCOMPARE(column(detail, QStringLiteral("djh")), (QStringList{a, pending}));
    QCOMPARE(column(DocumentViews::summaryDetail(ctx, ly, sum, 2, {}), QStringLiteral("djh")), QStringList{b});

    // The summary and ledger key names the goods, the documents' key the number.
    ViewFilter byGoods;
    // One keyword is given to three views. The goods code finds rows in the summary and the
    // ledger, but no document, because that view compares it with the number.
    byGoods.keyword = g2;
    QCOMPARE(column(DocumentViews::view(ctx, ly, DocumentView::ByGoods, byGoods), QStringLiteral("g_sn")), QStringList{g2});
    QCOMPARE(column(DocumentViews::view(ctx, ly, DocumentView::Lines, byGoods), QStringLiteral("g_sn")), QStringList{g2});
    QVERIFY(DocumentViews::view(ctx, ly, DocumentView::Documents, byGoods).rows.isEmpty());
    ViewFilter ofDept;
    ofDept.partner = dept2;
    QCOMPARE(column(DocumentViews::view(ctx, ly, DocumentView::Lines, ofDept), QStringLiteral("djh")), QStringList{b});

    // Returns: the document and the ledger keep their sign, the summary counts the lines.
    const ViewTable backDocs = DocumentViews::view(ctx, lt, DocumentView::Documents, {});
    QCOMPARE(column(backDocs, QStringLiteral("djh")), QStringList{back});
    // In the returns' documents the cost is negative while the quantity is positive. The ledger
    // below has both negative, the summary both positive.
    QCOMPARE(valueAt(backDocs, 0, "zje"), Decimal(-20));
    QCOMPARE(valueAt(backDocs, 0, "zsl"), Decimal(2));
    QVERIFY(backDocs.shownCaptions().contains(QStringLiteral("退回总数量")));
    QVERIFY(!docs.shownCaptions().contains(QStringLiteral("退回总数量")));
    const ViewTable backLedger = DocumentViews::view(ctx, lt, DocumentView::Lines, {});
    QCOMPARE(valueAt(backLedger, 0, "sl"), Decimal(-2));
    QCOMPARE(valueAt(backLedger, 0, "zje"), Decimal(-20));
    const ViewTable backSum = DocumentViews::view(ctx, lt, DocumentView::ByGoods, {});
    QCOMPARE(valueAt(backSum, 0, "zsl"), Decimal(2));
    QCOMPARE(valueAt(backSum, 0, "zje"), Decimal(20));

    // Pending lists: each window its own documents, a return's cost as stored with its quantity.
    const QString pendingBack = newDocument(ctx, lt, {{g1, 1}, {g2, 2}}, QStringLiteral("2024-03-06"));
    const ViewTable waiting = DocumentViews::pendingList(ctx, ly, {});
    QCOMPARE(column(waiting, QStringLiteral("djh")), QStringList{pending});
    QCOMPARE(valueAt(waiting, 0, "zje"), Decimal(40));
    // The quantity column is shown in the list of pending returns and not in that of pending
    // requisitions.
    QVERIFY(!waiting.shownCaptions().contains(QStringLiteral("领用数量")));
    const ViewTable waitingBack = DocumentViews::pendingList(ctx, lt, {});
    QCOMPARE(column(waitingBack, QStringLiteral("djh")), QStringList{pendingBack});
    QCOMPARE(valueAt(waitingBack, 0, "zje"), Decimal(-18));
    QCOMPARE(valueAt(waitingBack, 0, "zsl"), Decimal(3));
    QVERIFY(waitingBack.shownCaptions().contains(QStringLiteral("领用数量")));
}

// The production summary groups by department and goods as the requisitions' does, but its returns
// stay negative here, while the returned requisitions are counted positive.
void TestViews::productionSummaryByDepartment()
{
    TestHome home;
    Context &ctx = home.ctx();
    addGoods(ctx, g1, 10, 12);
    addGoods(ctx, g2, 10, 5);
    const DocumentKind &sc = kind("SC");
    const DocumentKind &st = kind("ST");
    const QString dept1 = QStringLiteral("100001"), dept2 = QStringLiteral("100002");
    const QString x = newDocument(ctx, sc, {{g1, 5}}, QStringLiteral("2024-03-01"), std::nullopt, 0, dept2);
    const QString y = newDocument(ctx, sc, {{g1, 2}, {g2, 1}}, QStringLiteral("2024-03-02"), std::nullopt, 0, dept1);
    const QString z = newDocument(ctx, sc, {{g1, 1}}, QStringLiteral("2024-03-03"), std::nullopt, 0, dept2);
    const QString back = newDocument(ctx, st, {{g1, 3}}, QStringLiteral("2024-03-04"), std::nullopt, 0, dept2);
    // The three receipts are posted before the rework return, which takes back part of what they
    // brought in.
    for (const QString &n : {x, y, z})
        DocumentPosting(ctx, sc).checkDj(n);
    DocumentPosting(ctx, st).checkDj(back);

    const ViewTable sum = DocumentViews::view(ctx, sc, DocumentView::ByGoods, {});
    QCOMPARE(column(sum, QStringLiteral("partner_name")),
             (QStringList{QStringLiteral("生产部"), QStringLiteral("生产部"), QStringLiteral("设备部")}));
    QCOMPARE(column(sum, QStringLiteral("g_sn")), (QStringList{g1, g2, g1}));
    QCOMPARE(valueAt(sum, 0, "zsl"), Decimal(2));
    // Department 2 made g1 in two documents, x and z: 5 + 1 = 6 at a cost of 12 makes 72. The 3
    // pieces sent back for rework are not taken off here; they appear in the return's own summary.
    QCOMPARE(valueAt(sum, 2, "zsl"), Decimal(6));
    QCOMPARE(valueAt(sum, 2, "zje"), Decimal(72));
    QCOMPARE(sum.shownCaptions().first(), QStringLiteral("生产部门"));
    const ViewTable detail = DocumentViews::summaryDetail(ctx, sc, sum, 2, {});
    QCOMPARE(detail.title, QStringLiteral("设备部--商品10000001"));
    // The detail lists both receipts behind the row, oldest first, and leaves the rework return
    // out. The goods detail of purchases, by contrast, includes returns.
    QCOMPARE(column(detail, QStringLiteral("djh")), (QStringList{x, z}));

    ViewFilter f;
    f.keyword = QStringLiteral("商品10000002");
    QCOMPARE(column(DocumentViews::view(ctx, sc, DocumentView::ByGoods, f), QStringLiteral("g_sn")), QStringList{g2});
    f = {};
    f.partner = dept2;
    // The two receipts of this department share one goods and so form a single row.
    QCOMPARE(DocumentViews::view(ctx, sc, DocumentView::ByGoods, f).rows.size(), 1);

    // A rework return counts against the department: its lines are taken away.
    const ViewTable backSum = DocumentViews::view(ctx, st, DocumentView::ByGoods, {});
    QCOMPARE(column(backSum, QStringLiteral("partner_name")), QStringList{QStringLiteral("设备部")});
    // The cost carries the minus sign too: −3 × 12 = −36. The detail below shows the same sign.
    QCOMPARE(valueAt(backSum, 0, "zsl"), Decimal(-3));
    QCOMPARE(valueAt(backSum, 0, "zje"), Decimal(-36));
    const ViewTable backDetail = DocumentViews::summaryDetail(ctx, st, backSum, 0, {});
    QCOMPARE(column(backDetail, QStringLiteral("djh")), QStringList{back});
    QCOMPARE(valueAt(backDetail, 0, "sl"), Decimal(-3));

    // A document's detail: its lines as entered.
    const ViewTable lines = DocumentViews::documentDetail(ctx, sc, y);
    QCOMPARE(column(lines, QStringLiteral("g_sn")), (QStringList{g1, g2}));
    // Two pieces at a cost of 12 make 24.
    QCOMPARE(valueAt(lines, 0, "zje"), Decimal(24));
    QCOMPARE(lines.shownCaptions(), (QStringList{QStringLiteral("商品编号"), QStringLiteral("商品名称"),
                                                 QStringLiteral("规格型号"), QStringLiteral("单位"),
                                                 QStringLiteral("单价"), QStringLiteral("生产数量"),
                                                 QStringLiteral("生产成本")}));
}

// A stock count records the quantity found, and the views set it against the booked quantity. The
// difference is found minus booked, so a gain is positive and a loss negative.
void TestViews::countGainAndLoss()
{
    TestHome home;
    Context &ctx = home.ctx();
    addGoods(ctx, g1, 10, 2);
    addGoods(ctx, g2, 5, 2);
    const DocumentKind &pd = kind("PD");
    // 12 found of 10 booked, 3 of 5.
    const QString n = newDocument(ctx, pd, {{g1, 12}, {g2, 3}}, QStringLiteral("2024-03-10"));
    const ViewTable pending = DocumentViews::pendingList(ctx, pd, {});
    QCOMPARE(column(pending, QStringLiteral("djh")), QStringList{n});
    // The header adds up the lines: 12 + 3 = 15 pieces found. The gain of 2 and the loss of 2
    // cancel out, so a difference of 0 in the header does not mean that each line agrees.
    QCOMPARE(valueAt(pending, 0, "pd_sl"), Decimal(15));
    QCOMPARE(valueAt(pending, 0, "cysl"), Decimal(0));
    QCOMPARE(pending.title, QStringLiteral("待审核库存盘点单"));
    const ViewTable own = DocumentViews::documentLines(ctx, pd, n);
    // A count's entered lines are listed with the last one first, whereas the posted lines below
    // run in the order of entry. Row 0 is therefore g2 here, with 3 − 5 = −2.
    QCOMPARE(column(own, QStringLiteral("g_sn")), (QStringList{g2, g1}));
    QCOMPARE(valueAt(own, 0, "cysl"), Decimal(-2));
    DocumentPosting(ctx, pd).checkDj(n);

    const ViewTable docs = DocumentViews::view(ctx, pd, DocumentView::Documents, {});
    QCOMPARE(column(docs, QStringLiteral("djh")), QStringList{n});
    // The booked quantity is the stock before the count: 10 + 5 = 15. Posting must not replace it
    // with the new stock.
    QCOMPARE(valueAt(docs, 0, "kc_sl"), Decimal(15));
    const ViewTable lines = DocumentViews::view(ctx, pd, DocumentView::Lines, {});
    QCOMPARE(column(lines, QStringLiteral("g_sn")), (QStringList{g1, g2}));
    QCOMPARE(valueAt(lines, 0, "cysl"), Decimal(2));
    QCOMPARE(valueAt(lines, 1, "cysl"), Decimal(-2));
    QCOMPARE(valueAt(lines, 1, "pd_sl"), Decimal(3));
    QCOMPARE(valueAt(lines, 1, "kc_sl"), Decimal(5));
    const ViewTable detail = DocumentViews::documentDetail(ctx, pd, n);
    QCOMPARE(detail.sum(QStringLiteral("cysl")), Decimal(0));

    // The lines' key names the goods: code, initials or name.
    for (const QString &key : {g2, QStringLiteral("商品10000002")}) {
        ViewFilter f;
        f.keyword = key;
        QCOMPARE(column(DocumentViews::view(ctx, pd, DocumentView::Lines, f), QStringLiteral("g_sn")), QStringList{g2});
    }
    ViewFilter outside;
    // The period ends the day before the count, so its lines fall outside.
    outside.to = QStringLiteral("2024-03-09");
    QVERIFY(DocumentViews::view(ctx, pd, DocumentView::Lines, outside).rows.isEmpty());

    // A count has no summary.
    QCOMPARE(DocumentViews::viewsOf(pd), (QList<DocumentView>{DocumentView::Documents, DocumentView::Lines}));
    QVERIFY(!refusalOf([&] { DocumentViews::view(ctx, pd, DocumentView::ByGoods, {}); }).isEmpty());
}

// Supplies a main function with an application object that needs no display. The moc file has to
// be included below because the class with Q_OBJECT is declared in a source file and not in a
// header.
QTEST_GUILESS_MAIN(TestViews)
#include "tst_views.moc"
