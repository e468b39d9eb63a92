// Entering, saving and correcting documents, and the kind-specific rules:
// sales prices and warnings, kits, the zero-stock rule, returns, stock counts.

#include "DocumentFixture.h"

#include "core/Errors.h"
#include "sales/KitIssue.h"
#include "RefusalOf.h"

#include <QtTest>

using namespace docs;

// Runs documents through entry, saving, correction and posting against a test database and checks
// the stored rows, the messages and the ledger. Each test builds its own TestHome, so goods,
// settings and numbers start afresh, and the settings it needs go into the context before the
// engine is made. Lines are written under a reserved number first, saving adds the header, and
// posting then writes the ledger and the balances. Qt Test runs the private slots, and calls a
// slot once for every row of the function that has its name plus _data.
class TestEntry : public QObject
{
    Q_OBJECT

private slots:
    void saleRateAndProfit();
    void lastSalePriceDefault();
    void saleWarningsWaitForConfirmation();
    void kitIssue();
    void zeroStockRule_data();
    void zeroStockRule();
    void returnsWithNothingRefunded_data();
    void returnsWithNothingRefunded();
    void stockCountGainAndLoss_data();
    void stockCountGainAndLoss();
    void stockCountDateRules();
    void saveRefusals_data();
    void saveRefusals();
    void pendingCorrections_data();
    void pendingCorrections();
    void modifyingAfterPriceChange_data();
    void modifyingAfterPriceChange();
    void deletingLines();
    void renumberingMovesLines();
    void entryAmountsLeaveOutDiscountGoods();
    void countEntryLinesByOperator_data();
    void countEntryLinesByOperator();
    void refusesWhatNoWindowProduces_data();
    void refusesWhatNoWindowProduces();
    void quantityRoundedBeforeTheZeroTest_data();
    void quantityRoundedBeforeTheZeroTest();
    void notesRefuseControlCharacters();
    void emptyTextsAreStoredEmpty();
    void postingDialogNoteForms_data();
    void postingDialogNoteForms();
    void kitIssueNeedsTheEntryRight();
};

// Follows one discounted sale from the entry line through the header to the ledger. The price and
// the rate are kept apart, and only the amount has the rate in it: 3 × 50 × 0.8 = 120.
void TestEntry::saleRateAndProfit()
{
    TestHome home;
    Context &ctx = home.ctx();
    const QString g = QStringLiteral("10000001");
    addGoods(ctx, g, 10, 30, 0, 60);
    const DocumentKind &xs = kind("XS");
    const QString n = newDocument(ctx, xs, {{g, 3, 50.0, 0.8}});
    QCOMPARE(num(ctx, QStringLiteral("select ls_dj from jxc_lsxssp")), 50.0);
    QCOMPARE(num(ctx, QStringLiteral("select ls_dzl from jxc_lsxssp")), 0.8);
    QCOMPARE(num(ctx, QStringLiteral("select ls_zje from jxc_lsxssp")), 120.0);
    QCOMPARE(num(ctx, QStringLiteral("select ls_yfje from jxc_lsxsd")), 120.0);
    // The goods ledger is read only after this call, because posting is what writes the rows
    // looked up by the document number.
    DocumentPosting(ctx, xs).checkDj(n);
    QCOMPARE(num(ctx, QStringLiteral("select gl_dj from jxc_goodslist where gl_djh = ?"), {n}), 50.0);
    QCOMPARE(num(ctx, QStringLiteral("select gl_zje from jxc_goodslist where gl_djh = ?"), {n}), 120.0);
    // Profit is the discounted amount less the cost at posting: 120 − 3 × 30 = 30. Taking the full
    // price of 50 instead would give 60.
    QCOMPARE(num(ctx, QStringLiteral("select gl_lr from jxc_goodslist where gl_djh = ?"), {n}), 30.0);
    // The value is 1 after a sale of three pieces, so this column does not add up quantities.
    QCOMPARE(num(ctx, QStringLiteral("select g_xspl from jxc_goods where g_sn = ?"), {g}), 1.0);
    QCOMPARE(customerBalance(ctx), 0.0);
}

// Checks where a sales line gets its price when none is typed. With cs_xsdj at 1 the goods' latest
// sale wins, and goods without a sale fall back to the price on their own record.
void TestEntry::lastSalePriceDefault()
{
    TestHome home;
    Context &ctx = home.ctx();
    ctx.settings.params.insert(QStringLiteral("cs_xsdj"), QStringLiteral("1"));
    addGoods(ctx, QStringLiteral("10000001"), 100, 1, 0, 20);
    addGoods(ctx, QStringLiteral("10000002"), 100, 1, 0, 25);
    const DocumentKind &xs = kind("XS");
    // One Engine holds the entry, picker, header and posting parts for a single kind, and they all
    // work on the same context. Another kind needs an engine of its own.
    Engine e(ctx, xs);
    // An unsaved line of another document counts as the latest sale.
    e.entry.addLine(QStringLiteral("XS240101010001"), in(QStringLiteral("10000001"), 1, 12.0), true);

    // An empty price asks for the default, which a typed price would bypass. The first goods get
    // 12 from the line just entered and not their listed 20. The second have no sale yet and get
    // their listed 25.
    e.picker.addScratchLine(in(QStringLiteral("10000001"), 2, std::nullopt, std::nullopt), true);
    e.picker.addScratchLine(in(QStringLiteral("10000002"), 2, std::nullopt, std::nullopt), true);
    QCOMPARE(num(ctx, QStringLiteral("select ts_dj from jxc_tempspxf where g_sn = '10000001'")), 12.0);
    QCOMPARE(num(ctx, QStringLiteral("select ts_dj from jxc_tempspxf where g_sn = '10000002'")), 25.0);

    // Modifying a line keeps its own price.
    const QString n = e.entry.reserveNumber(QStringLiteral("2024-03-10"));
    e.picker.copyScratchToDocument(n);
    // The line is looked up by document number and goods, since the same goods are about to get a
    // line under another number as well.
    const qint64 id = num(ctx, QStringLiteral("select id from jxc_lsxssp where gl_djh = ? and g_sn = '10000002'"), {n});
    e.entry.addLine(QStringLiteral("XS240101010001"), in(QStringLiteral("10000002"), 1, 7.0), true);
    // The sale at 7 is now the latest one for these goods, so applying the default again would
    // give 3 × 7 = 21. The expected 3 × 25 = 75 shows that an empty price in a correction means
    // the line's own price.
    e.entry.modifyLine(id, in(QStringLiteral("10000002"), 3, std::nullopt, std::nullopt), true);
    QCOMPARE(num(ctx, QStringLiteral("select ls_dj from jxc_lsxssp where id = ?"), {id}), 25.0);
    QCOMPARE(num(ctx, QStringLiteral("select ls_zje from jxc_lsxssp where id = ?"), {id}), 75.0);
}

// A sale that is merely unwise comes back as questions, and the caller repeats the call with the
// last argument true to write it. Input that is plainly invalid raises a Refusal instead, and
// confirming does not get past that.
void TestEntry::saleWarningsWaitForConfirmation()
{
    TestHome home;
    Context &ctx = home.ctx();
    addGoods(ctx, QStringLiteral("10000001"), 2, 30, 0, 50);
    Engine e(ctx, kind("XS"));
    const QString n = e.entry.reserveNumber();
    // Discounted to the cost exactly, and more than the stock.
    const LineInput line = in(QStringLiteral("10000001"), 3, 50.0, 0.6);
    // Both questions come from one call, in this order. The discounted price is 50 × 0.6 = 30,
    // equal to the cost of 30, so the price question is asked at equality too, although its text
    // speaks of a lower price. The quantity of 3 is above the stock of 2.
    const QStringList questions = e.entry.addLine(n, line, false);
    QCOMPARE(questions, (QStringList{QStringLiteral("打折后售价小于进价，继续销售吗?"),
                                     QStringLiteral("库存数量小于销售数量，销售后将产生负库存，继续销售吗?")}));
    // An unconfirmed call leaves nothing behind, so the caller can drop the line or send the same
    // input again.
    QCOMPARE(e.entry.entryAmounts(n).lineCount, 0);
    QVERIFY(e.entry.addLine(n, line, true).isEmpty());
    QCOMPARE(e.entry.entryAmounts(n).amount, Decimal(90));

    // A rate of zero and a negative quantity are refused even with the confirmation set. The one
    // line confirmed before must still be the only one afterwards.
    QVERIFY_THROWS_EXCEPTION(Refusal, e.entry.addLine(n, in(QStringLiteral("10000001"), 1, 50.0, 0.0), true));
    QVERIFY_THROWS_EXCEPTION(Refusal, e.entry.addLine(n, in(QStringLiteral("10000001"), -1, 50.0, 1.0), true));
    QCOMPARE(e.entry.entryAmounts(n).lineCount, 1);
}

// Issues a kit by writing its components as document lines in place of the lines entered so far.
// The kit itself gets no line.
void TestEntry::kitIssue()
{
    TestHome home;
    Context &ctx = home.ctx();
    addGoods(ctx, QStringLiteral("10000001"), 100, 1, 0, 4);   // A
    addGoods(ctx, QStringLiteral("10000002"), 100, 1, 0, 10);  // B
    addGoods(ctx, QStringLiteral("10000003"), 0, 0, 0, 0);     // an unrelated line
    addGoods(ctx, QStringLiteral("10000009"), 5, 0, 0, 99, true);
    // One kit takes 3 of A and 0.5 of B. The fraction matters: two kits need exactly 1 of B, so a
    // quantity per kit cut to a whole number would lose that component.
    ctx.db.runSql(QStringLiteral("insert into jxc_plxx (g_sn, pl_gsn, pl_sl) values "
                                 "('10000009','10000001',3), ('10000009','10000002',0.5)"));
    const DocumentKind &xs = kind("XS");
    Engine e(ctx, xs);
    const QString n = e.entry.reserveNumber();
    // This line is here to be replaced. The check further down that no third row follows the two
    // components proves that it is gone.
    e.entry.addLine(n, in(QStringLiteral("10000003"), 1, 1.0), true);

    const KitIssueResult r = issueKit(ctx, xs, n, QStringLiteral("10000009"), 2, false);
    QVERIFY(r.questions.isEmpty());
    QCOMPARE(r.note, QStringLiteral("商品10000009：【数量：2】 配料出库。"));
    // Ordering by id gives the lines as they were written, with the components in the order of the
    // kit's list. For two kits that is 2 × 3 = 6 of A at 4, so 24, then 2 × 0.5 = 1 of B at 10, so
    // 10, each at the goods' listed price and a rate of 1.
    QSqlQuery q = ctx.db.openSelect(QStringLiteral("select g_sn, ls_sl, ls_dj, ls_dzl, ls_zje from jxc_lsxssp "
                                                   "where gl_djh = ? order by id"), {n});
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("10000001"));
    QCOMPARE(q.value(1).toDouble(), 6.0);
    QCOMPARE(q.value(2).toDouble(), 4.0);
    QCOMPARE(q.value(3).toDouble(), 1.0);
    QCOMPARE(q.value(4).toDouble(), 24.0);
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("10000002"));
    QCOMPARE(q.value(1).toDouble(), 1.0);
    QCOMPARE(q.value(4).toDouble(), 10.0);
    QVERIFY(!q.next());

    // A component that would go below zero asks first and writes nothing until confirmed.
    const KitIssueResult big = issueKit(ctx, xs, n, QStringLiteral("10000009"), 40, false);
    QCOMPARE(big.questions, QStringList{QStringLiteral("配料库存数量小于出库数量，出库后将产生负库存，继续出库吗?")});
    // Forty kits need 120 of A with 100 in stock, while the 20 of B are covered. The total of 7 is
    // the 6 + 1 from the first issue, so asking the question has not cleared the earlier lines
    // either.
    QCOMPARE(num(ctx, QStringLiteral("select sum(ls_sl) from jxc_lsxssp where gl_djh = ?"), {n}), 7.0);
    QVERIFY_THROWS_EXCEPTION(Refusal, issueKit(ctx, xs, n, QStringLiteral("10000009"), 0, true));

    // The requisition's kit issue writes requisition lines with its own note.
    const QString ly = EntryLines(ctx, kind("LY")).reserveNumber();
    const KitIssueResult lr = issueKit(ctx, kind("LY"), ly, QStringLiteral("10000009"), 2, true);
    // The requisition's text has two blanks after the bracket where the sale's has one. The
    // comparison is exact, so the two texts cannot be merged into one without changing what is
    // stored.
    QCOMPARE(lr.note, QStringLiteral("商品10000009：【数量：2】  配料领用出库。"));
    // The requisition lines come to the same total as the sale: 6 × 4 + 1 × 10 = 34.
    QCOMPARE(num(ctx, QStringLiteral("select sum(ly_zje) from jxc_bmlysp where gl_djh = ?"), {ly}), 34.0);
    QCOMPARE(num(ctx, QStringLiteral("select min(ly_flag) from jxc_bmlysp where gl_djh = ?"), {ly}), 1.0);
}

// Crosses the two settings with the stock, for sales and for purchase returns. With nothing in
// stock a line passes only when cs_kc is on and cs_cbjs is 2. The two kinds follow the same rule
// and differ only in the message.
void TestEntry::zeroStockRule_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<double>("stock");
    QTest::addColumn<QString>("csKc");
    QTest::addColumn<QString>("csCbjs");
    QTest::addColumn<QString>("refusal");

    const QString sale = QStringLiteral("库存为零不能销售！");
    const QString ret = QStringLiteral("库存为零不能退货！");
    for (const char *k : {"XS", "CT"}) {
        const QString no = QLatin1String(k) == QLatin1String("XS") ? sale : ret;
        QTest::addRow("%s in stock", k) << k << 3.0 << "False" << "1" << QString();
        QTest::addRow("%s zero, cs_kc off", k) << k << 0.0 << "False" << "2" << no;
        QTest::addRow("%s zero, cs_kc on", k) << k << 0.0 << "True" << "2" << QString();
        QTest::addRow("%s zero, cs_kc on, decimals 1", k) << k << 0.0 << "True" << "1" << no;
        // A stock of 0.6 is refused like zero, so the test drops the fraction, as rounding would
        // make it 1. The row also writes the switched-off setting as 0 where the others write
        // False.
        QTest::addRow("%s fraction counts as none", k) << k << 0.6 << "0" << "2" << no;
    }
}

void TestEntry::zeroStockRule()
{
    QFETCH(QString, kind);
    QFETCH(double, stock);
    QFETCH(QString, csKc);
    QFETCH(QString, csCbjs);
    QFETCH(QString, refusal);

    TestHome home;
    Context &ctx = home.ctx();
    ctx.settings.params.insert(QStringLiteral("cs_kc"), csKc);
    ctx.settings.params.insert(QStringLiteral("cs_cbjs"), csCbjs);
    addGoods(ctx, QStringLiteral("10000001"), stock, 1, 1, 2);
    // A return needs goods that were delivered and sold before. Without this history a CT row
    // could be refused for another reason than the stock.
    pickerHistory(ctx, QStringLiteral("10000001"));
    // The fetched string named kind hides the function of that name inside this test, so the kind
    // is looked up through findDocumentKind. The result is used without a check, so the data rows
    // may hold only codes that it finds.
    Engine e(ctx, *findDocumentKind(kind));
    QString got;
    try {
        e.picker.addScratchLine(in(QStringLiteral("10000001"), 1, std::nullopt, std::nullopt), true);
    } catch (const Refusal &r) {
        got = r.text();
    }
    QCOMPARE(got, refusal);
    // A refused line must not reach the scratch table, and an accepted one gives exactly one row.
    QCOMPARE(num(ctx, QStringLiteral("select count(*) from jxc_tempspxf")), refusal.isEmpty() ? 1.0 : 0.0);
}

// Returns store their amounts negative; what was not refunded lowers the balance.
void TestEntry::returnsWithNothingRefunded_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<double>("refund");
    QTest::addColumn<double>("balance");

    // The balance is the amount of the return less what was paid back: −50 + 20 = −30 for a refund
    // of 20. A full refund of 50 leaves nothing open.
    QTest::newRow("CT nothing refunded") << "CT" << 0.0 << -50.0;
    QTest::newRow("CT refund 20") << "CT" << 20.0 << -30.0;
    QTest::newRow("XT nothing refunded") << "XT" << 0.0 << -50.0;
    QTest::newRow("XT all refunded") << "XT" << 50.0 << 0.0;
}

void TestEntry::returnsWithNothingRefunded()
{
    QFETCH(QString, kind);
    QFETCH(double, refund);
    QFETCH(double, balance);

    TestHome home;
    Context &ctx = home.ctx();
    ctx.settings.params.insert(QStringLiteral("cs_xgdj"), QStringLiteral("1"));
    addGoods(ctx, QStringLiteral("10000001"), 10, 3);
    pickerHistory(ctx, QStringLiteral("10000001"));
    const DocumentKind &k = *findDocumentKind(kind);
    const QString n = newDocument(ctx, k, {{QStringLiteral("10000001"), 2, 25.0}}, QStringLiteral("2024-03-10"), refund);
    // The test types positive figures, 2 × 25 with a positive refund, and the save turns the
    // amounts negative. The quantity keeps its sign. Both return kinds use the same column names,
    // so only the table name is put into the query.
    QCOMPARE(num(ctx, QStringLiteral("select th_yfje from %1").arg(k.headerTable)), -50.0);
    QCOMPARE(num(ctx, QStringLiteral("select th_sfje from %1").arg(k.headerTable)), -refund);
    QCOMPARE(text(ctx, QStringLiteral("select th_jsfs from %1").arg(k.headerTable)), QStringLiteral("1"));
    QCOMPARE(num(ctx, QStringLiteral("select th_sl from %1").arg(k.lineTable)), 2.0);

    DocumentPosting(ctx, k).checkDj(n);
    QCOMPARE(num(ctx, QStringLiteral("select k_yfje from jxc_ysyfk")), -50.0);
    QCOMPARE(num(ctx, QStringLiteral("select k_sfje from jxc_ysyfk")), -refund);
    // The kind's account type tells whose balance moves: the supplier's for a purchase return and
    // the customer's for a sales return.
    QCOMPARE(k.accountType == QLatin1String("ghs") ? supplierBalance(ctx) : customerBalance(ctx), balance);
    QCOMPARE(num(ctx, QStringLiteral("select gl_zje from jxc_goodslist where gl_djh = ?"), {n}), -50.0);
    QCOMPARE(num(ctx, QStringLiteral("select gl_sysl from jxc_goodslist where gl_djh = ?"), {n}), 2.0);
    // Two pieces at 25 with a cost of 3 had earned 50 − 2 × 3 = 44, and the return takes that back
    // as −44.
    if (kind == QLatin1String("XT")) // the profit given back, at the cost of the moment
        QCOMPARE(num(ctx, QStringLiteral("select gl_lr from jxc_goodslist where gl_djh = ?"), {n}), -44.0);
}

// The stock on the books is 10 in every row, so the cases are 3 more, 3 fewer, no change and all
// gone. A counted zero has to be accepted here, while a purchase line refuses a quantity of zero.
void TestEntry::stockCountGainAndLoss_data()
{
    QTest::addColumn<double>("counted");
    QTest::newRow("gain") << 13.0;
    QTest::newRow("loss") << 7.0;
    QTest::newRow("no difference") << 10.0;
    QTest::newRow("counted nothing") << 0.0;
}

void TestEntry::stockCountGainAndLoss()
{
    QFETCH(double, counted);
    TestHome home;
    Context &ctx = home.ctx();
    const QString g = QStringLiteral("10000001");
    addGoods(ctx, g, 10, 4);
    // Taken before the count exists, so that undoing the posting can be compared with the ledger
    // as it was.
    const QStringList before = ledgerSnapshot(ctx);
    const DocumentKind &pd = kind("PD");
    const QString n = newDocument(ctx, pd, {{g, counted}}, QStringLiteral("2024-03-10"));
    QCOMPARE(num(ctx, QStringLiteral("select pd_sl from jxc_kcpd")), counted);
    // The line keeps the stock on the books beside the counted figure, and the difference to post
    // is the gap between the two.
    QCOMPARE(num(ctx, QStringLiteral("select kc_sl from jxc_kcpd")), 10.0);
    Engine e(ctx, pd);
    e.posting.checkDj(n);
    QCOMPARE(stock(ctx, g), counted);
    // The ledger gets the difference and not the counted figure, valued at the unchanged cost of
    // 4. Counting 7 gives −3 pieces and −12, and counting 13 gives 3 pieces and 12.
    QCOMPARE(num(ctx, QStringLiteral("select gl_sl from jxc_goodslist where gl_djh = ?"), {n}), counted - 10);
    QCOMPARE(num(ctx, QStringLiteral("select gl_zje from jxc_goodslist where gl_djh = ?"), {n}), 4 * (counted - 10));
    // Looking for this text also proves that a ledger row is written when the count matches the
    // stock, where the numbers alone would be zero either way.
    QCOMPARE(text(ctx, QStringLiteral("select ghs_name from jxc_goodslist where gl_djh = ?"), {n}),
             QStringLiteral("库存盘点"));
    QCOMPARE(cost(ctx, g), 4.0);
    e.posting.unCheck(n);
    QCOMPARE(ledgerSnapshot(ctx), before);
}

// A count states the stock on its date, so it may not be slipped in before later counts or later
// business. The rule is tested at saving, at posting and at undoing.
void TestEntry::stockCountDateRules()
{
    TestHome home;
    Context &ctx = home.ctx();
    const QString g = QStringLiteral("10000001");
    addGoods(ctx, g, 10, 4);
    const DocumentKind &pd = kind("PD");
    // The older count must be saved first, since a count dated before an existing one is refused.
    const QString older = newDocument(ctx, pd, {{g, 9}}, QStringLiteral("2024-03-05"));
    const QString newer = newDocument(ctx, pd, {{g, 8}}, QStringLiteral("2024-03-10"));
    // Saving before an existing count is refused.
    QCOMPARE(QString([&] {
                 try {
                     newDocument(ctx, pd, {{g, 7}}, QStringLiteral("2024-03-07"));
                 } catch (const Refusal &r) {
                     return r.text();
                 }
                 return QString();
             }()),
             QStringLiteral("在【2024-03-07】日期之后已有盘点单，不能再次盘点！"));

    // The batch posts the newer first; the older is then overtaken and stays pending.
    Engine e(ctx, pd);
    // The pending list comes newest first, and posting follows the order it is given. The results
    // come back in that order too, so r[0] belongs to the newer count.
    QCOMPARE(e.headers.pendingNumbers(), (QStringList{newer, older}));
    const QList<PostResult> r = e.posting.checkDj(e.headers.pendingNumbers());
    QVERIFY(r[0].done);
    QVERIFY(!r[1].done);
    QCOMPARE(r[1].message, QStringLiteral("在【2024-03-05】日期之后已发生业务，不能盘点，该盘点单 ") + older
                               + QStringLiteral(" 已作废！\r\n\r\n"));
    // Only the newer count took effect, so the stock is its 8 and not the older count's 9.
    QCOMPARE(stock(ctx, g), 8.0);

    // Later business blocks the unposting.
    DocumentPosting(ctx, kind("CJ")).checkDj(newDocument(ctx, kind("CJ"), {{g, 1, 1.0}}, QStringLiteral("2024-03-11")));
    QVERIFY_THROWS_EXCEPTION(Refusal, e.posting.unCheck(newer));
    // The purchase of one piece brought the counted 8 to 9, and the refused undoing leaves it
    // there.
    QCOMPARE(stock(ctx, g), 9.0);
}

// The wording differs between kinds, so each has its own row. An empty partner message marks a
// kind that needs no partner, which is how the stock count skips those checks.
void TestEntry::saveRefusals_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("noLines");
    QTest::addColumn<QString>("noPartner");

    QTest::newRow("CJ") << "CJ" << "单据中没有业务发生，不能保存！" << "请选择供货商！";
    QTest::newRow("CT") << "CT" << "没有可保存的商品！" << "请选择供货商！";
    QTest::newRow("XS") << "XS" << "单据中没有业务发生，不能保存！" << "请选择客户！";
    QTest::newRow("XT") << "XT" << "单据中没有发生业务，不能保存！" << "请选择客户！";
    QTest::newRow("SC") << "SC" << "单据中没有业务发生，不能保存！" << "请选择生产部门！";
    QTest::newRow("LY") << "LY" << "单据中没有业务发生，不能保存！" << "请选择领用部门！";
    QTest::newRow("PD") << "PD" << "单据中没有业务发生，不能保存！" << QString();
}

void TestEntry::saveRefusals()
{
    QFETCH(QString, kind);
    QFETCH(QString, noLines);
    QFETCH(QString, noPartner);

    TestHome home;
    Context &ctx = home.ctx();
    addGoods(ctx, QStringLiteral("10000001"), 10, 1, 1, 1);
    Engine e(ctx, *findDocumentKind(kind));
    const QString n = e.entry.reserveNumber();
    // Tries a save and returns the refusal's text, or an empty string when the save went through.
    // It hides the shared helper of the same name for the rest of this test and takes a partner
    // code where that one takes a call.
    auto refusalOf = [&](const QString &partner) {
        try {
            SaveInput in;
            in.number = n;
            in.partnerCode = partner;
            e.headers.save(in);
        } catch (const Refusal &r) {
            return r.text();
        }
        return QString();
    };
    // Both the lines and the partner are missing here, and the message is about the lines, so that
    // check comes first.
    QCOMPARE(refusalOf(QString()), noLines);
    e.entry.addLine(n, in(QStringLiteral("10000001"), 1, 1.0, std::nullopt), true);
    if (!noPartner.isEmpty())
        QCOMPARE(refusalOf(QStringLiteral("999999")), noPartner);
    // An empty partner field is refused by the save itself, whoever calls it.
    if (!noPartner.isEmpty())
        QCOMPARE(refusalOf(QString()), noPartner);
    // None of the refused saves may leave a log entry. The successful save comes after this check
    // because it writes one.
    QCOMPARE(num(ctx, QStringLiteral("select count(*) from jxc_log")), 0.0);
    QCOMPARE(refusalOf(e.headers.defaultPartner()), QString()); // the partner the window presets
    QVERIFY(lastLog(ctx).endsWith(n + QStringLiteral("，共1种商品")));
}

// A line of a pending document changes from 1 × 10 to 3 × 10; what the header keeps.
void TestEntry::pendingCorrections_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<double>("payable");
    QTest::addColumn<double>("paid");

    // The document is saved with 4 paid. A purchase keeps that 4 when its payable grows to 30,
    // while the other kinds set the paid column to the new total. Returns store both figures
    // negative.
    QTest::newRow("CJ keeps the paid amount") << "CJ" << 30.0 << 4.0;
    QTest::newRow("XS resets the received amount") << "XS" << 30.0 << 30.0;
    QTest::newRow("CT resets the refund") << "CT" << -30.0 << -30.0;
    QTest::newRow("XT resets the refund") << "XT" << -30.0 << -30.0;
    QTest::newRow("SC both follow the cost") << "SC" << 30.0 << 30.0;
}

void TestEntry::pendingCorrections()
{
    QFETCH(QString, kind);
    QFETCH(double, payable);
    QFETCH(double, paid);

    TestHome home;
    Context &ctx = home.ctx();
    ctx.settings.params.insert(QStringLiteral("cs_xgdj"), QStringLiteral("1"));
    addGoods(ctx, QStringLiteral("10000001"), 10, 10, 10, 10);
    const DocumentKind &k = *findDocumentKind(kind);
    if (k.amountSign < 0) // returns: the goods must have been delivered and sold
        pickerHistory(ctx, QStringLiteral("10000001"));
    const QString n = newDocument(ctx, k, {{QStringLiteral("10000001"), 1, 10.0}}, QStringLiteral("2024-03-10"), 4.0);
    // The query has no condition, so it relies on the saved document's line being the only row in
    // this kind's line table.
    const qint64 id = num(ctx, QStringLiteral("select id from %1").arg(k.lineTable));
    // The number already has a saved header, so changing the line also works out the header's
    // amounts again. The empty price keeps the 10 typed at entry, which gives 3 × 10 = 30.
    EntryLines(ctx, k).modifyLine(id, in(QStringLiteral("10000001"), 3, std::nullopt, std::nullopt), true);
    QCOMPARE(num(ctx, QStringLiteral("select %1 from %2").arg(k.payableColumn, k.headerTable)), payable);
    QCOMPARE(num(ctx, QStringLiteral("select %1 from %2").arg(k.paidColumn, k.headerTable)), paid);
}

// The goods' cost and reference price change between entry and correction.
void TestEntry::modifyingAfterPriceChange_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<double>("price");

    // A requisition takes the goods' current price at a correction, so its amount becomes 3 × 20 =
    // 60. The other two keep the 10 on the line and come to 30.
    QTest::newRow("production keeps the line's cost") << "SC" << 10.0;
    QTest::newRow("requisition re-prices at g_jj") << "LY" << 20.0;
    QTest::newRow("purchase keeps the line's price") << "CJ" << 10.0;
}

void TestEntry::modifyingAfterPriceChange()
{
    QFETCH(QString, kind);
    QFETCH(double, price);

    TestHome home;
    Context &ctx = home.ctx();
    addGoods(ctx, QStringLiteral("10000001"), 10, 10, 10, 10);
    const DocumentKind &k = *findDocumentKind(kind);
    const QString n = newDocument(ctx, k, {{QStringLiteral("10000001"), 1, 10.0}});
    // Both prices on the goods record move away from the 10 on the line, so a line that is priced
    // anew from either of them shows up as 20.
    ctx.db.runSql(QStringLiteral("update jxc_goods set g_pjjj = 20, g_jj = 20"));
    const qint64 id = num(ctx, QStringLiteral("select id from %1").arg(k.lineTable));
    EntryLines(ctx, k).modifyLine(id, in(QStringLiteral("10000001"), 3, std::nullopt, std::nullopt), true);
    QCOMPARE(num(ctx, QStringLiteral("select %1 from %2").arg(k.priceColumn, k.lineTable)), price);
    QCOMPARE(num(ctx, QStringLiteral("select %1 from %2").arg(k.amountColumn, k.lineTable)), 3 * price);
    // Only the size of the payable is compared, so the check does not depend on the sign with
    // which a kind stores its amounts.
    QCOMPARE(std::abs(num(ctx, QStringLiteral("select %1 from %2").arg(k.payableColumn, k.headerTable))), 3 * price);
    Q_UNUSED(n);
}

// Deleting reaches further than the line picked, and how far depends on the kind and on whether
// the document is saved.
void TestEntry::deletingLines()
{
    TestHome home;
    Context &ctx = home.ctx();
    addGoods(ctx, QStringLiteral("10000001"), 10, 10, 10, 10);
    addGoods(ctx, QStringLiteral("10000002"), 10, 10, 10, 10);
    // Production entry: deleting a line takes every line of its goods.
    Engine sc(ctx, kind("SC"));
    const QString n = sc.entry.reserveNumber();
    // The first goods are entered twice and stay two separate lines. Deleting the lowest id then
    // removes both, and one line of the three is left.
    for (const char *g : {"10000001", "10000002", "10000001"})
        sc.entry.addLine(n, in(QLatin1String(g), 1, std::nullopt, std::nullopt), true);
    sc.entry.deleteLine(num(ctx, QStringLiteral("select min(id) from jxc_scrksp")));
    QCOMPARE(num(ctx, QStringLiteral("select count(*) from jxc_scrksp")), 1.0);

    // Pending purchase: the last line takes the header with it.
    const QString cj = newDocument(ctx, kind("CJ"), {{QStringLiteral("10000001"), 1, 1.0}, {QStringLiteral("10000002"), 1, 2.0}});
    Engine e(ctx, kind("CJ"));
    e.entry.deleteLine(num(ctx, QStringLiteral("select min(id) from jxc_jhsp")));
    // A purchase loses just the line asked for, and the header is worked out again from what
    // remains: 1 × 2 = 2.
    QCOMPARE(num(ctx, QStringLiteral("select j_yfje from jxc_jhd")), 2.0);
    e.entry.deleteLine(num(ctx, QStringLiteral("select min(id) from jxc_jhsp")));
    QCOMPARE(num(ctx, QStringLiteral("select count(*) from jxc_jhd")), 0.0);

    // A posted document cannot be deleted; a pending one goes with its lines.
    const QString posted = newDocument(ctx, kind("CJ"), {{QStringLiteral("10000001"), 1, 1.0}});
    e.posting.checkDj(posted);
    QVERIFY_THROWS_EXCEPTION(Refusal, e.headers.deleteDocument(posted));
    const QString pending = newDocument(ctx, kind("CJ"), {{QStringLiteral("10000001"), 1, 1.0}});
    e.headers.deleteDocument(pending);
    QCOMPARE(num(ctx, QStringLiteral("select count(*) from jxc_jhsp where gl_djh = ?"), {pending}), 0.0);
    Q_UNUSED(cj);
}

// Checks that moving an entry to another date gives it a new number and takes its lines along, so
// nothing stays behind under the old one.
void TestEntry::renumberingMovesLines()
{
    TestHome home;
    Context &ctx = home.ctx();
    addGoods(ctx, QStringLiteral("10000001"), 10, 10, 10, 10);
    Engine e(ctx, kind("CJ"));
    newDocument(ctx, kind("CJ"), {{QStringLiteral("10000001"), 1, 1.0}}, QStringLiteral("2024-05-02"));
    const QString n = e.entry.reserveNumber(QStringLiteral("2024-05-01"));
    // The digits after the kind are the date as year, month and day, and the last digits count up
    // within that day. The document saved for the next day has taken its first number, so the
    // moved entry gets the second.
    QCOMPARE(n, QStringLiteral("CJ240501010001"));
    e.entry.addLine(n, in(QStringLiteral("10000001"), 2, 1.0, std::nullopt), true);
    const QString moved = e.entry.renumberForDate(n, QStringLiteral("2024-05-02"));
    QCOMPARE(moved, QStringLiteral("CJ240502010002"));
    QCOMPARE(e.entry.entryAmounts(moved).lineCount, 1);
    QCOMPARE(e.entry.entryAmounts(n).lineCount, 0);
    // A date that does not exist leaves the number as it is and raises no refusal.
    QCOMPARE(e.entry.renumberForDate(moved, QStringLiteral("2024-13-45")), moved);
}

void TestEntry::entryAmountsLeaveOutDiscountGoods()
{
    TestHome home;
    Context &ctx = home.ctx();
    addGoods(ctx, QStringLiteral("10000001"), 10, 10, 10, 10);
    Engine e(ctx, kind("CJ"));
    const QString n = e.entry.reserveNumber();
    e.entry.addLine(n, in(QStringLiteral("10000001"), 2, 5.0, std::nullopt), true);
    // This code stands for discount goods and may carry a negative price. Its line of −3 is left
    // out of the entry total, so that stays at 2 × 5 = 10.
    e.entry.addLine(n, in(QStringLiteral("00000000"), 1, -3.0, std::nullopt), true);
    QCOMPARE(e.entry.entryAmounts(n).amount, Decimal(10));
    // This variable hides the helper named in for the rest of the function, which is why the later
    // call has to be written docs::in.
    SaveInput in;
    in.number = n;
    in.partnerCode = e.headers.defaultPartner();
    e.headers.save(in);
    QCOMPARE(num(ctx, QStringLiteral("select j_yfje from jxc_jhd")), 10.0);
    // Any correction counts every line.
    e.entry.modifyLine(num(ctx, QStringLiteral("select min(id) from jxc_jhsp")), docs::in(QStringLiteral("10000001"), 2, 5.0, std::nullopt), true);
    // The line was stored again with the same values, yet the payable went from 10 to 10 − 3 = 7,
    // because a correction adds up the discount line as well.
    QCOMPARE(num(ctx, QStringLiteral("select j_yfje from jxc_jhd")), 7.0);
}

void TestEntry::countEntryLinesByOperator_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("ownLines"); // what the second operator's entry grid shows

    QTest::newRow("PD shows the operator's own") << "PD" << 0;
    QTest::newRow("CJ shows every line") << "CJ" << 1;
}

// Two operators entering under the same reserved number.
void TestEntry::countEntryLinesByOperator()
{
    QFETCH(QString, kind);
    QFETCH(int, ownLines);

    TestHome home;
    Context &ctx = home.ctx();
    addGoods(ctx, QStringLiteral("10000001"), 10, 1, 1, 2);
    const DocumentKind &k = *findDocumentKind(kind);
    Engine e(ctx, k);
    const QString n = e.entry.reserveNumber(QStringLiteral("2024-03-10"));
    e.entry.addLine(n, in(QStringLiteral("10000001"), 4, 1.0, std::nullopt), true);
    const QString first = ctx.session.operatorName;
    QCOMPARE(e.entry.entryLines(n).size(), 1);
    QCOMPARE(e.entry.entryLines(n).first().quantity, Decimal(4));
    QCOMPARE(e.entry.entryLines(n).first().name, QStringLiteral("商品10000001"));

    // Changing the name in the session is enough to act as another operator, as the lines are told
    // apart by it. The number and its line stay the same.
    ctx.session.operatorName = QStringLiteral("second");
    QCOMPARE(e.entry.entryLines(n).size(), ownLines);
    QCOMPARE(e.entry.entryAmounts(n).lineCount, ownLines);
    SaveInput in;
    in.number = n;
    in.date = QStringLiteral("2024-03-10");
    in.partnerCode = e.headers.defaultPartner();
    // A stock count is refused for the second operator, who has no lines under this number, and no
    // header may appear. The first operator is then put back so that the save below can succeed. A
    // purchase goes straight to that save as the second operator.
    if (ownLines == 0) {
        QVERIFY_THROWS_EXCEPTION(Refusal, e.headers.save(in));
        QCOMPARE(num(ctx, QStringLiteral("select count(*) from %1").arg(k.headerTable)), 0.0);
        ctx.session.operatorName = first;
    }
    e.headers.save(in);
    QCOMPARE(num(ctx, QStringLiteral("select count(*) from %1").arg(k.headerTable)), 1.0);
}

// Values only a script can give: negative quantities where the field takes
// no minus sign, a forbidden partner, a disabled kit.
void TestEntry::refusesWhatNoWindowProduces_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("attempt");
    QTest::addColumn<QString>("refusal");

    QTest::newRow("CJ negative quantity") << "CJ" << "negative" << "数量不能为负数！";
    QTest::newRow("SC negative quantity") << "SC" << "negative" << "数量不能为负数！";
    QTest::newRow("ST negative quantity") << "ST" << "negative" << "数量不能为负数！";
    // A forbidden partner gets the same message as a missing one, so the texts do not tell the two
    // cases apart.
    QTest::newRow("CJ forbidden supplier") << "CJ" << "forbidden" << "请选择供货商！";
    QTest::newRow("XS forbidden customer") << "XS" << "forbidden" << "请选择客户！";
    QTest::newRow("XS disabled kit") << "XS" << "disabled kit" << "商品编号不正确";
    QTest::newRow("LY disabled kit") << "LY" << "disabled kit" << "商品编号不正确";
}

void TestEntry::refusesWhatNoWindowProduces()
{
    QFETCH(QString, kind);
    QFETCH(QString, attempt);
    QFETCH(QString, refusal);

    TestHome home;
    Context &ctx = home.ctx();
    const QString g = QStringLiteral("10000001");
    addGoods(ctx, g, 10, 1, 1, 2);
    addGoods(ctx, QStringLiteral("10000009"), 5, 0, 0, 9, true);
    ctx.db.runSql(QStringLiteral("insert into jxc_plxx (g_sn, pl_gsn, pl_sl) values ('10000009', ?, 1)"), {g});
    // All the obstacles are set up for every row, and the attempt decides which one is met. The
    // flag is set on the kit itself, while its component stays usable and in stock.
    ctx.db.runSql(QStringLiteral("update jxc_goods set g_jy = 1 where g_sn = '10000009'"));
    ctx.db.runSql(QStringLiteral("insert into jxc_ghsxx (ghs_sn, ghs_name, ghs_forbid) values ('100002', '停用供货商', 1)"));
    ctx.db.runSql(QStringLiteral("insert into jxc_khxx (kh_sn, kh_name, kh_forbid) values ('100002', '停用客户', 1)"));
    const DocumentKind &k = *findDocumentKind(kind);
    Engine e(ctx, k);
    const QString n = e.entry.reserveNumber(QStringLiteral("2024-03-10"));
    QString got;
    if (attempt == QLatin1String("negative")) {
        // A negative quantity can come in through the picker's scratch table or straight into the
        // document, so both ways must refuse it. The confirmation is set to show that this is no
        // mere question.
        got = refusalOf([&] { e.picker.addScratchLine(in(g, -2), true); });
        QCOMPARE(refusalOf([&] { e.entry.addLine(n, in(g, -2), true); }), refusal);
    } else if (attempt == QLatin1String("forbidden")) {
        e.entry.addLine(n, in(g, 1, 2.0), true);
        SaveInput save;
        save.number = n;
        save.partnerCode = QStringLiteral("100002");
        got = refusalOf([&] { e.headers.save(save); });
    } else {
        got = refusalOf([&] { issueKit(ctx, k, n, QStringLiteral("10000009"), 1, true); });
    }
    QCOMPARE(got, refusal);
    // Whatever was tried, neither a scratch line nor a header may be left over.
    QCOMPARE(num(ctx, QStringLiteral("select count(*) from jxc_tempspxf")), 0.0);
    QCOMPARE(num(ctx, QStringLiteral("select count(*) from %1").arg(k.headerTable)), 0.0);
}

// The zero test sees the quantity as it is kept, after rounding to the
// quantity decimals (the edits' two unless the setting asks for 3 or 4).
void TestEntry::quantityRoundedBeforeTheZeroTest_data()
{
    QTest::addColumn<int>("setting");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored"); // empty: refused as zero

    QTest::newRow("0.001 at two decimals") << 0 << "0.001" << "";
    QTest::newRow("0.0049 at two decimals") << 0 << "0.0049" << "";
    // Half a unit in the last kept place rounds up, so 0.005 becomes 0.01 and passes the zero
    // test, while 0.0049 becomes 0 and is refused. A setting of 0 stands for two decimals and not
    // for whole numbers.
    QTest::newRow("0.005 at two decimals") << 0 << "0.005" << "0.01";
    QTest::newRow("0.00001 at four decimals") << 4 << "0.00001" << "";
    QTest::newRow("0.001 at four decimals") << 4 << "0.001" << "0.001";
    QTest::newRow("0.0004 at three decimals") << 3 << "0.0004" << "";
    QTest::newRow("1.23456 at three decimals") << 3 << "1.23456" << "1.235";
}

void TestEntry::quantityRoundedBeforeTheZeroTest()
{
    QFETCH(int, setting);
    QFETCH(QString, typed);
    QFETCH(QString, stored);

    TestHome home;
    Context &ctx = home.ctx();
    ctx.settings.quantityDecimals = setting;
    addGoods(ctx, QStringLiteral("10000001"));
    Engine e(ctx, kind("CJ"));
    const QString n = e.entry.reserveNumber();
    // The quantity is parsed from text, so 0.005 arrives exactly. As a double it would be slightly
    // off, and the rounding at the half could not be relied on.
    const LineInput line{QStringLiteral("10000001"), *Decimal::parse(typed), Decimal(3), std::nullopt};
    const QString refusal = refusalOf([&] { e.entry.addLine(n, line, true); });
    QCOMPARE(refusal, stored.isEmpty() ? QStringLiteral("数量不能为0！") : QString());
    // A refused line leaves the table empty, which reads as an empty text and so matches the empty
    // expected value. One comparison serves both outcomes.
    QCOMPARE(text(ctx, QStringLiteral("select jh_sl from jxc_jhsp")), stored);
}

// A note keeps its line breaks but no other control character.
void TestEntry::notesRefuseControlCharacters()
{
    TestHome home;
    Context &ctx = home.ctx();
    addGoods(ctx, QStringLiteral("10000001"), 10, 1, 1, 2);
    const DocumentKind &cj = kind("CJ");
    Engine e(ctx, cj);
    const QString n = e.entry.reserveNumber(QStringLiteral("2024-03-10"));
    e.entry.addLine(n, in(QStringLiteral("10000001"), 1, 2.0), true);
    SaveInput save;
    save.number = n;
    save.partnerCode = e.headers.defaultPartner();
    save.note = QStringLiteral("到货\x1b[31m红字");
    const QString refusal = QStringLiteral("备注不能包含控制字符（如换行、制表符），请重新输入！");
    QCOMPARE(refusalOf([&] { e.headers.save(save); }), refusal);
    // This character reverses the direction of the text after it and is invisible itself. The test
    // asks only for some refusal here and does not fix the wording.
    save.note = QStringLiteral("整批\u202E到货");
    QVERIFY(!refusalOf([&] { e.headers.save(save); }).isEmpty());
    // The same number is saved again after two refusals, so a refused save must leave the entry
    // lines in place. The line break has to come back unchanged as carriage return and line feed.
    save.note = QStringLiteral("第一行\r\n第二行");
    e.headers.save(save);
    QCOMPARE(text(ctx, QStringLiteral("select j_note from jxc_jhd")), save.note);

    // The posting dialog brings a note of its own, so it needs the same check. It works on a saved
    // document, and the refusal must come before any posting, so the status stays 0.
    CheckValues dialog;
    dialog.paid = 2;
    dialog.note = QStringLiteral("付款\t现金");
    QCOMPARE(refusalOf([&] { e.posting.saveCheckedValueTab2(n, dialog); }), refusal);
    QCOMPARE(e.headers.readHeader(n).status, 0);
}

// Texts the documents write empty are '' in the file, never NULL.
void TestEntry::emptyTextsAreStoredEmpty()
{
    TestHome home;
    Context &ctx = home.ctx();
    addGoods(ctx, QStringLiteral("10000001"), 10, 1, 1, 2);
    const QString cj = newDocument(ctx, kind("CJ"), {{QStringLiteral("10000001"), 2, 3.0}});
    const QString xs = newDocument(ctx, kind("XS"), {{QStringLiteral("10000001"), 1, 5.0}});
    // The note is a null QString, which Qt would bind as NULL, so the code that stores it has to
    // turn it into an empty text. The 6 paid covers the full 2 × 3.
    DocumentPosting(ctx, kind("CJ")).saveCheckedValueTab2(cj, {Decimal(6), 0, QString()});
    DocumentPosting(ctx, kind("XS")).checkDj(xs);
    // Each query counts the rows that break the rule and must find none. The failing query is
    // printed, as the numbers alone would not tell which table is at fault. Ledger rows without a
    // document number are left out.
    for (const QString &sql :
         {QStringLiteral("select count(*) from jxc_jhd where u_sn is null or ck_sn is null or j_note is null "
                         "or j_checker is null"),
          QStringLiteral("select count(*) from jxc_lsxsd where u_sn is null or ck_sn is null or ls_note is null"),
          QStringLiteral("select count(*) from jxc_ysyfk where k_fkfs is null or u_sn is null or k_note is null"),
          QStringLiteral("select count(*) from jxc_goodslist where gl_djh <> '' and (gl_note is null or ghs_name is null)"),
          QStringLiteral("select count(*) from jxc_lsxssp where t_ph is null")})
        QVERIFY2(num(ctx, sql) == 0, qPrintable(sql));
}

// The sales posting dialog keeps brackets and minus signs (the short form);
// the purchase one turns them full-width like every document note.
void TestEntry::postingDialogNoteForms_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("stored");
    QTest::newRow("XS") << "XS" << "A-1 (B)";
    QTest::newRow("CJ") << "CJ" << "A－1 （B）";
}

void TestEntry::postingDialogNoteForms()
{
    QFETCH(QString, kind);
    QFETCH(QString, stored);
    TestHome home;
    Context &ctx = home.ctx();
    addGoods(ctx, QStringLiteral("10000001"), 10, 1, 1, 2);
    const DocumentKind &k = *findDocumentKind(kind);
    const QString n = newDocument(ctx, k, {{QStringLiteral("10000001"), 1, 2.0}});
    // The blanks around the note are cut off for both kinds. Only the characters inside show the
    // difference between the two forms.
    DocumentPosting(ctx, k).saveCheckedValueTab2(n, {Decimal(2), 0, QStringLiteral(" A-1 (B) ")});
    QCOMPARE(text(ctx, QStringLiteral("select %1 from %2").arg(k.noteColumn, k.headerTable)), stored);
}

// Replacing the entry lines by a kit's components writes lines like any
// other entry: the right is checked and a refusal leaves the lines alone.
void TestEntry::kitIssueNeedsTheEntryRight()
{
    TestHome home;
    Context &ctx = home.ctx();
    addGoods(ctx, QStringLiteral("10000001"), 10, 1, 1, 2);
    addGoods(ctx, QStringLiteral("10000009"), 5, 0, 0, 9, true);
    ctx.db.runSql(QStringLiteral("insert into jxc_plxx (g_sn, pl_gsn, pl_sl) values ('10000009', '10000001', 1)"));
    const DocumentKind &xs = kind("XS");
    // The number and the line are made before the role changes, since entering a sales line needs
    // the very right that is taken away next.
    const QString n = EntryLines(ctx, xs).reserveNumber();
    EntryLines(ctx, xs).addLine(n, in(QStringLiteral("10000001"), 1, 2.0), true);
    // A role with purchase rights only.
    ctx.db.runSql(QStringLiteral("insert into jxc_role (r_sn, r_name, cggl, xsgl, kcgl, wlzk, tjgl, rcgl, qtcz) "
                                 "values ('100002', 'buyer', '11', '0', '0', '0', '0', '', '0')"));
    // The right is looked up through the role code in the session, so switching the code is
    // enough. The confirmation is passed as true to show that it does not stand in for the right.
    ctx.session.roleCode = QStringLiteral("100002");
    QCOMPARE(refusalOf([&] { issueKit(ctx, xs, n, QStringLiteral("10000009"), 1, true); }),
             QStringLiteral("您没有权限进行商品销售！"));
    QCOMPARE(num(ctx, QStringLiteral("select count(*) from jxc_lsxssp where gl_djh = ?"), {n}), 1.0);
}

// Supplies a main function without a graphical application, so the tests run where there is no
// display. The moc include after it is needed because the class with Q_OBJECT is declared in a
// source file and not in a header.
QTEST_GUILESS_MAIN(TestEntry)
#include "tst_entry.moc"
