// Posting and unposting through the document engine: what the goods, the
// stock ledger, the account ledger and the log hold afterwards.

#include "DocumentFixture.h"

#include "core/Errors.h"

#include <QtTest>

using namespace docs;

// Posts documents with checkDj, takes them back with unCheck, and compares the database before and
// after. A test enters goods and a pending document through the fixture, posts it, and then reads
// stock, average cost, running ledger values and partner balance. ledgerSnapshot serves as the
// yardstick for undoing: unposting, or a failure halfway, must give back the same snapshot.
// Posting one number throws on refusal, while posting a list returns a PostResult per document.
// The tests with several dates depend on the ledgers being kept in date order, not in posting
// order.
class TestPosting : public QObject
{
    Q_OBJECT

private slots:
    void settlement_data();
    void settlement();
    void eachKindPostsAndUnposts_data();
    void eachKindPostsAndUnposts();
    void receivingIntoNegativeStock();
    void backDatedPostingReplaysLaterRows();
    void batchOrderDoesNotMatter();
    void unpostingRestoresEveryLaterRow();
    void failedPostingLeavesNothingBehind();
    void batchReportsFailuresAndKeepsTheRest();
    void postingTwiceIsRefused();
    void duplicateGoodsLinesUnpostCleanly();
    void postingDialogValues();
    void postingNeedsThePendingRight();
};

// Payable 100 (two lines), settled by each mode; paid below and above payable.
void TestPosting::settlement_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("mode");
    QTest::addColumn<double>("paid");
    QTest::addColumn<double>("payableAfter");
    QTest::addColumn<double>("discount");
    QTest::addColumn<double>("ledgerOwed");
    QTest::addColumn<double>("balance");

    for (const char *k : {"CJ", "XS"}) {
        // Mode 0 closes the account with what was paid: payable falls from 100 to 80, the missing
        // 20 is booked as discount, and the balance is 0.
        QTest::addRow("%s mode 0 paid 80", k) << k << 0 << 80.0 << 80.0 << 20.0 << 80.0 << 0.0;
        // Mode 1 keeps the payable at 100 and carries the difference: 100 − 80 leaves 20 owed,
        // with no discount.
        QTest::addRow("%s mode 1 paid 80", k) << k << 1 << 80.0 << 100.0 << 0.0 << 100.0 << 20.0;
        // Paying too much in mode 1 turns the balance negative, 100 − 120 = −20, a credit for the
        // next document.
        QTest::addRow("%s mode 1 paid 120", k) << k << 1 << 120.0 << 100.0 << 0.0 << 100.0 << -20.0;
        // Paying too much in mode 0 raises the payable to 120, so the discount becomes −20 and the
        // balance still ends at 0.
        QTest::addRow("%s mode 0 paid 120", k) << k << 0 << 120.0 << 120.0 << -20.0 << 120.0 << 0.0;
    }
}

void TestPosting::settlement()
{
    QFETCH(QString, kind);
    QFETCH(int, mode);
    QFETCH(double, paid);
    QFETCH(double, payableAfter);
    QFETCH(double, discount);
    QFETCH(double, ledgerOwed);
    QFETCH(double, balance);

    TestHome home;
    Context &ctx = home.ctx();
    const DocumentKind &k = *findDocumentKind(kind);
    // The 50 in stock let the sale of 10 through; the receipt does not need them.
    addGoods(ctx, QStringLiteral("10000001"), 50, 1, 0, 0);
    // 4 × 10 + 6 × 10 makes the payable of 100, so the header total must add up both lines,
    // although they name the same goods.
    const QString n = newDocument(ctx, k, {{QStringLiteral("10000001"), 4, 10.0}, {QStringLiteral("10000001"), 6, 10.0}},
                                  QStringLiteral("2024-03-10"), paid, mode);
    DocumentPosting(ctx, k).checkDj(n);

    const QString h = k.headerTable;
    QCOMPARE(num(ctx, QStringLiteral("select %1 from %2").arg(k.payableColumn, h)), payableAfter);
    QCOMPARE(num(ctx, QStringLiteral("select %1 from %2").arg(k.paidColumn, h)), paid);
    QCOMPARE(num(ctx, QStringLiteral("select %1 from %2").arg(k.discountColumn, h)), discount);
    // The account ledger takes the payable as settled, not the original 100. Its running balance
    // is then owed minus paid, as this is the partner's first row.
    QCOMPARE(num(ctx, QStringLiteral("select k_yfje from jxc_ysyfk where gl_djh = ?"), {n}), ledgerOwed);
    QCOMPARE(num(ctx, QStringLiteral("select k_sfje from jxc_ysyfk where gl_djh = ?"), {n}), paid);
    QCOMPARE(num(ctx, QStringLiteral("select k_ljje from jxc_ysyfk where gl_djh = ?"), {n}), balance);
    // The partner's own balance must equal the last running balance of the ledger. The account
    // type decides whether the supplier or the customer holds it.
    QCOMPARE(k.accountType == QLatin1String("ghs") ? supplierBalance(ctx) : customerBalance(ctx), balance);
}

// One short scenario per kind: 10 in stock at cost 6, a line of 4.
void TestPosting::eachKindPostsAndUnposts_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<double>("stockAfter");
    // The sign follows the kind and not the direction of the stock: a sale stores +4 while stock
    // falls to 6, and a customer return stores −4 while stock rises to 14. Code that sums this
    // column has to take the flag into account.
    QTest::addColumn<double>("ledgerQuantity");
    QTest::addColumn<double>("partnerBalance");
    QTest::addColumn<QString>("postLog");
    QTest::addColumn<QString>("unpostLog");

    // Paid defaults to the amount (40 at price 10; returns store it negative).
    QTest::newRow("CJ") << "CJ" << 14.0 << 4.0 << 0.0 << "进货单%1通过审核，共1种商品" << "取消审核采购入库单：%1";
    QTest::newRow("CT") << "CT" << 6.0 << -4.0 << 0.0 << "采购退货单%1通过审核，共1种商品" << "取消审核采购退货单：%1";
    QTest::newRow("XS") << "XS" << 6.0 << 4.0 << 0.0 << "审核销售单%1，共1种商品" << "取消审核商品销售单：%1";
    QTest::newRow("XT") << "XT" << 14.0 << -4.0 << 0.0 << "顾客退货单%1通过审核，共1种商品" << "取消审核顾客退货单：%1";
    QTest::newRow("SC") << "SC" << 14.0 << 4.0 << 0.0 << "生产入库单%1通过审核，共1种商品" << "取消审核生产入库单：%1";
    QTest::newRow("ST") << "ST" << 6.0 << -4.0 << 0.0 << "生产入库单%1通过审核，共1种商品" << "取消审核次品返工单：%1";
    QTest::newRow("LY") << "LY" << 6.0 << 4.0 << 0.0 << "部门领用单%1通过审核，共1种商品" << "取消审核部门领用单：%1";
    QTest::newRow("LT") << "LT" << 14.0 << -4.0 << 0.0 << "部门退回单%1通过审核，共1种商品" << "取消审核部门退回单：%1";
    // A count of 4 against a book of 10.
    QTest::newRow("PD") << "PD" << 4.0 << -6.0 << 0.0 << "库存盘点单通过%1审核，共1个商品" << "取消审核库存盘点单：%1";
}

void TestPosting::eachKindPostsAndUnposts()
{
    QFETCH(QString, kind);
    QFETCH(double, stockAfter);
    QFETCH(double, ledgerQuantity);
    QFETCH(double, partnerBalance);
    QFETCH(QString, postLog);
    QFETCH(QString, unpostLog);

    TestHome home;
    Context &ctx = home.ctx();
    ctx.settings.params.insert(QStringLiteral("cs_xgdj"), QStringLiteral("1"));
    const DocumentKind &k = *findDocumentKind(kind);
    const QString g = QStringLiteral("10000001");
    addGoods(ctx, g, 10, 6, 10, 10);
    // The return kinds take back only goods with a matching receipt or sale, so a history must
    // exist before such a line can be entered.
    pickerHistory(ctx, g);
    // Taken after the history but before the document. The comparison at the end therefore shows
    // the ledgers alone, and the document's status needs its own check.
    const QStringList before = ledgerSnapshot(ctx);

    const QString n = newDocument(ctx, k, {{g, 4, 10.0}});
    QCOMPARE(text(ctx, QStringLiteral("select %1 from %2 where gl_djh = ?").arg(k.statusColumn, k.headerTable), {n}),
             QStringLiteral("0"));
    QCOMPARE(stock(ctx, g), 10.0); // pending: no effect

    Engine e(ctx, k);
    e.posting.checkDj(n);
    QCOMPARE(stock(ctx, g), stockAfter);
    // The flag tells the ledger rows of the kinds apart, so a wrong one would change how the row
    // is read later.
    QCOMPARE(text(ctx, QStringLiteral("select gl_flag from jxc_goodslist where gl_djh = ?"), {n}), k.ledgerFlag);
    QCOMPARE(num(ctx, QStringLiteral("select gl_sl from jxc_goodslist where gl_djh = ?"), {n}), ledgerQuantity);
    // The ledger row carries the stock after it. As the latest row, it must agree with the stock
    // kept on the goods.
    QCOMPARE(num(ctx, QStringLiteral("select gl_kc from jxc_goodslist where gl_djh = ?"), {n}), stockAfter);
    QCOMPARE(text(ctx, QStringLiteral("select %1 from %2 where gl_djh = ?").arg(k.checkerColumn, k.headerTable), {n}),
             ctx.session.operatorName);
    // Kinds without an account must leave no row at all, not a row with zero amounts.
    const int accountRows = num(ctx, QStringLiteral("select count(*) from jxc_ysyfk where gl_djh = ?"), {n});
    QCOMPARE(accountRows, k.hasAccount() ? 1 : 0);
    if (k.hasAccount())
        QCOMPARE(k.accountType == QLatin1String("ghs") ? supplierBalance(ctx) : customerBalance(ctx), partnerBalance);
    QCOMPARE(lastLog(ctx), postLog.arg(n));

    e.posting.unCheck(n);
    // Stock, cost and ledger rows must all be back as they were, the average cost included, and
    // not merely the quantity.
    QCOMPARE(ledgerSnapshot(ctx), before);
    // The document itself is not deleted by unposting; it returns to pending and can be posted
    // again.
    QCOMPARE(text(ctx, QStringLiteral("select %1 from %2 where gl_djh = ?").arg(k.statusColumn, k.headerTable), {n}),
             QStringLiteral("0"));
    QCOMPARE(lastLog(ctx), unpostLog.arg(n));
}

void TestPosting::receivingIntoNegativeStock()
{
    TestHome home;
    Context &ctx = home.ctx();
    const QString g = QStringLiteral("10000001");
    addGoods(ctx, g);
    // Sold before anything came in: stock −5, and the sale's price became the cost.
    DocumentPosting(ctx, kind("XS")).checkDj(newDocument(ctx, kind("XS"), {{g, 5, 9.0}}, QStringLiteral("2024-03-01")));
    QCOMPARE(stock(ctx, g), -5.0);
    const QString n = newDocument(ctx, kind("CJ"), {{g, 5, 7.0}}, QStringLiteral("2024-03-02"));
    DocumentPosting(ctx, kind("CJ")).checkDj(n);
    // −5 + 5 gives exactly 0, so a weighted average would have no quantity to divide by. The cost
    // of 9 left by the sale must give way to 7 and not be mixed with it.
    QCOMPARE(stock(ctx, g), 0.0);
    // A receipt into stock that was negative takes its own price as the average.
    QCOMPARE(cost(ctx, g), 7.0);
    QCOMPARE(num(ctx, QStringLiteral("select g_scjj from jxc_goods where g_sn = ?"), {g}), 7.0);
}

void TestPosting::backDatedPostingReplaysLaterRows()
{
    TestHome home;
    Context &ctx = home.ctx();
    const QString g = QStringLiteral("10000001");
    addGoods(ctx, g);
    const DocumentKind &cj = kind("CJ");
    // Paid 0 in mode 1 leaves the whole 10 × 5 = 50 owed, which the balance checks at the end
    // build on.
    DocumentPosting(ctx, cj).checkDj(newDocument(ctx, cj, {{g, 10, 5.0}}, QStringLiteral("2024-03-10"), 0.0, 1));
    const QString sale = newDocument(ctx, kind("XS"), {{g, 4, 9.0}}, QStringLiteral("2024-03-20"));
    DocumentPosting(ctx, kind("XS")).checkDj(sale);
    // The state before the back-dated receipt: 10 received less 4 sold.
    QCOMPARE(num(ctx, QStringLiteral("select gl_kc from jxc_goodslist where gl_djh = ?"), {sale}), 6.0);

    // A receipt dated before both: every later row moves.
    DocumentPosting(ctx, cj).checkDj(newDocument(ctx, cj, {{g, 10, 8.0}}, QStringLiteral("2024-03-01"), 0.0, 1));
    // The sale's row is rewritten although the sale was not touched: 10 + 10 − 4 = 16.
    QCOMPARE(num(ctx, QStringLiteral("select gl_kc from jxc_goodslist where gl_djh = ?"), {sale}), 16.0);
    // The replay averages both receipts before the sale: (10 × 8 + 10 × 5) / 20 = 6.5. A sale
    // takes goods out at the average, so the cost stays 6.5 after it.
    QCOMPARE(num(ctx, QStringLiteral("select gl_pjjj from jxc_goodslist where gl_djh = ?"), {sale}), 6.5);
    QCOMPARE(stock(ctx, g), 16.0);
    QCOMPARE(cost(ctx, g), 6.5);
    // The supplier's later row carries the earlier debt too.
    QCOMPARE(num(ctx, QStringLiteral("select k_ljje from jxc_ysyfk where k_rq = '2024-03-10'")), 130.0);
    QCOMPARE(supplierBalance(ctx), 130.0);
}

void TestPosting::batchOrderDoesNotMatter()
{
    // One list of results for each order, compared after both runs.
    QStringList finals[2];
    for (int order = 0; order < 2; ++order) {
        // Built inside the loop, so the second order starts from the same empty ledgers as the
        // first.
        TestHome home;
        Context &ctx = home.ctx();
        const DocumentKind &cj = kind("CJ");
        addGoods(ctx, QStringLiteral("10000001"), 5, 4);
        addGoods(ctx, QStringLiteral("10000002"));
        QStringList numbers;
        // The three dates are not in the order of entry. Both the given and the reversed list
        // therefore contain a receipt that is posted after a later dated one.
        numbers << newDocument(ctx, cj, {{QStringLiteral("10000001"), 10, 5.0}}, QStringLiteral("2024-03-05"), 20.0, 1);
        numbers << newDocument(ctx, cj, {{QStringLiteral("10000001"), 3, 9.0}, {QStringLiteral("10000002"), 2, 1.5}},
                               QStringLiteral("2024-03-01"), 0.0, 1);
        // Paid in full in mode 0, so this receipt changes stock and cost but adds nothing to the
        // supplier's balance.
        numbers << newDocument(ctx, cj, {{QStringLiteral("10000002"), 7, 2.0}}, QStringLiteral("2024-03-09"), 14.0, 0);
        if (order == 1)
            std::reverse(numbers.begin(), numbers.end());
        const QList<PostResult> results = DocumentPosting(ctx, cj).checkDj(numbers);
        // A refused document would not throw here but only show in its result, and two runs with
        // the same refusal would still compare equal.
        for (const PostResult &r : results)
            QVERIFY2(r.done, qPrintable(r.message));
        QStringList f;
        // Text with six significant digits hides differences in the last places of the averages,
        // such as 97 / 18 for the first goods, which do not divide evenly.
        for (const char *g : {"10000001", "10000002"})
            f << QString::number(stock(ctx, QLatin1String(g))) << QString::number(cost(ctx, QLatin1String(g)));
        f << QString::number(supplierBalance(ctx));
        finals[order] = f;
    }
    QCOMPARE(finals[0], finals[1]);
    QCOMPARE(finals[0].last(), QStringLiteral("60")); // 50 − 20 + 3×9 + 2×1.5
}

void TestPosting::unpostingRestoresEveryLaterRow()
{
    TestHome home;
    Context &ctx = home.ctx();
    const QString g = QStringLiteral("10000001");
    addGoods(ctx, g, 2, 3);
    const DocumentKind &cj = kind("CJ");
    // Averages that stay exact: a replay from another starting row may round differently.
    DocumentPosting(ctx, cj).checkDj(newDocument(ctx, cj, {{g, 8, 5.5}}, QStringLiteral("2024-03-10"), 0.0, 1));
    DocumentPosting(ctx, kind("XS")).checkDj(newDocument(ctx, kind("XS"), {{g, 4, 9.0}}, QStringLiteral("2024-03-20"),
                                                        10.0, 1));
    const QStringList before = ledgerSnapshot(ctx);

    const QString early = newDocument(ctx, cj, {{g, 6, 11.0}}, QStringLiteral("2024-03-01"), 0.0, 1);
    DocumentPosting(ctx, cj).checkDj(early);
    // Proves that the early receipt did move the ledgers. Otherwise the comparison after unposting
    // would pass even if neither step did anything.
    QVERIFY(ledgerSnapshot(ctx) != before);
    DocumentPosting(ctx, cj).unCheck(early);
    // The later receipt and sale must lose the effect of the early one in their running stock,
    // average and balance, not just the early rows disappear.
    QCOMPARE(ledgerSnapshot(ctx), before);
}

void TestPosting::failedPostingLeavesNothingBehind()
{
    TestHome home;
    Context &ctx = home.ctx();
    addGoods(ctx, QStringLiteral("10000001"), 1, 1);
    addGoods(ctx, QStringLiteral("10000002"), 1, 1);
    const DocumentKind &cj = kind("CJ");
    // Two different goods are needed, so that the first is already updated when the second one
    // fails.
    const QString n = newDocument(ctx, cj, {{QStringLiteral("10000001"), 2, 3.0}, {QStringLiteral("10000002"), 2, 3.0}},
                                  QStringLiteral("2024-03-10"), 0.0, 1);
    const QStringList before = ledgerSnapshot(ctx);
    const QString logs = text(ctx, QStringLiteral("select count(*) from jxc_log"));
    // The second goods' update fails, after the header, both ledgers and the first goods were written.
    ctx.db.runSql(QStringLiteral("create trigger fail_goods before update on jxc_goods "
                                 "when new.g_sn = '10000002' begin select raise(abort, 'disk full'); end"));

    // A database failure comes out as DbError and not as Refusal. The whole posting has to be one
    // transaction, or the parts written before the failure would stay.
    QVERIFY_THROWS_EXCEPTION(DbError, DocumentPosting(ctx, cj).checkDj(n));
    QCOMPARE(ledgerSnapshot(ctx), before);
    QCOMPARE(text(ctx, QStringLiteral("select j_status from jxc_jhd where gl_djh = ?"), {n}), QStringLiteral("0"));
    // The checker is cleared along with the status; a pending document must not carry the name of
    // someone who tried to post it.
    QCOMPARE(text(ctx, QStringLiteral("select j_checker from jxc_jhd where gl_djh = ?"), {n}), QString());
    QCOMPARE(text(ctx, QStringLiteral("select count(*) from jxc_log")), logs);
    // The first goods was updated before the failure, so a zero here shows that its update was
    // rolled back too.
    QCOMPARE(num(ctx, QStringLiteral("select g_cgpl from jxc_goods where g_sn = '10000001'")), 0.0);

    // Unposting fails the same way and leaves the posted document whole.
    ctx.db.runSql(QStringLiteral("drop trigger fail_goods"));
    // The same document can now be posted, so the failed attempt has left nothing that blocks it.
    DocumentPosting(ctx, cj).checkDj(n);
    const QStringList posted = ledgerSnapshot(ctx);
    // This time the log entry fails. It has to be written inside the same transaction, since an
    // unposting without its log entry must not remain.
    ctx.db.runSql(QStringLiteral("create trigger fail_log before insert on jxc_log "
                                 "begin select raise(abort, 'disk full'); end"));
    QVERIFY_THROWS_EXCEPTION(DbError, DocumentPosting(ctx, cj).unCheck(n));
    QCOMPARE(ledgerSnapshot(ctx), posted);
    QCOMPARE(text(ctx, QStringLiteral("select j_status from jxc_jhd where gl_djh = ?"), {n}), QStringLiteral("1"));
}

void TestPosting::batchReportsFailuresAndKeepsTheRest()
{
    TestHome home;
    Context &ctx = home.ctx();
    addGoods(ctx, QStringLiteral("10000001"), 5, 1, 2);
    addGoods(ctx, QStringLiteral("10000002"), 5, 1, 2);
    const DocumentKind &ly = kind("LY");
    const QString a = newDocument(ctx, ly, {{QStringLiteral("10000001"), 2}});
    // Two lines of 3 each pass the line dialog but not the posting's stock test.
    const QString b = newDocument(ctx, ly, {{QStringLiteral("10000002"), 3}, {QStringLiteral("10000002"), 3}});
    const QString c = newDocument(ctx, ly, {{QStringLiteral("10000001"), 1}});

    Engine e(ctx, ly);
    QCOMPARE(e.headers.pendingNumbers(), (QStringList{a, b, c}));
    // The failure in the middle must neither stop the list nor undo its neighbours, so every
    // document needs a transaction of its own.
    const QList<PostResult> results = e.posting.checkDj(e.headers.pendingNumbers());
    QCOMPARE(results.size(), 3);
    QVERIFY(results[0].done);
    QVERIFY(!results[1].done);
    // The message names the goods, as the person posting a batch has to find the line at fault.
    // The line breaks are part of the expected text.
    QCOMPARE(results[1].message, QStringLiteral("商品：10000002--商品10000002\r\n\r\n领用数量大于库存数量，不能领用！"));
    QVERIFY(results[2].done);
    // The refused document stays pending and can be corrected and posted later.
    QCOMPARE(e.headers.pendingNumbers(), QStringList{b});
    // 5 − 2 − 1 = 2, so both documents around the failed one took effect.
    QCOMPARE(stock(ctx, QStringLiteral("10000001")), 2.0);
    // The first line of the refused document would have fitted, yet none of it may be taken from
    // stock.
    QCOMPARE(stock(ctx, QStringLiteral("10000002")), 5.0);
    QCOMPARE(num(ctx, QStringLiteral("select count(*) from jxc_goodslist where gl_djh = ?"), {b}), 0.0);
}

void TestPosting::postingTwiceIsRefused()
{
    TestHome home;
    Context &ctx = home.ctx();
    addGoods(ctx, QStringLiteral("10000001"));
    const DocumentKind &cj = kind("CJ");
    const QString n = newDocument(ctx, cj, {{QStringLiteral("10000001"), 1, 1.0}});
    Engine e(ctx, cj);
    e.posting.checkDj(n);
    // A second posting would book the goods twice, so it is refused, and the count below finds the
    // single ledger row of the first.
    QVERIFY_THROWS_EXCEPTION(Refusal, e.posting.checkDj(n));
    QCOMPARE(num(ctx, QStringLiteral("select count(*) from jxc_goodslist where gl_djh = ?"), {n}), 1.0);
    e.posting.unCheck(n);
    // The same holds in the other direction: a pending document has nothing to take back. A number
    // that does not exist is refused as well.
    QVERIFY_THROWS_EXCEPTION(Refusal, e.posting.unCheck(n));
    QVERIFY_THROWS_EXCEPTION(Refusal, e.posting.checkDj(QStringLiteral("CJ240310099999")));
}

void TestPosting::duplicateGoodsLinesUnpostCleanly()
{
    TestHome home;
    Context &ctx = home.ctx();
    const QString g = QStringLiteral("10000001");
    addGoods(ctx, g, 10, 2);
    const QStringList before = ledgerSnapshot(ctx);
    const DocumentKind &cj = kind("CJ");
    // Two lines of the same goods share document number and goods code, so these two values do not
    // identify a single ledger row.
    const QString n = newDocument(ctx, cj, {{g, 3, 4.0}, {g, 5, 4.0}});
    Engine e(ctx, cj);
    e.posting.checkDj(n);
    // 10 + 3 + 5 = 18; counting just one of the lines would give 13 or 15.
    QCOMPARE(stock(ctx, g), 18.0);
    e.posting.unCheck(n);
    // If unposting took back one line and left the other, stock would end at 13 or 15 and the
    // snapshot would differ.
    QCOMPARE(ledgerSnapshot(ctx), before);
    QCOMPARE(stock(ctx, g), 10.0);
}

void TestPosting::postingDialogValues()
{
    TestHome home;
    Context &ctx = home.ctx();
    addGoods(ctx, QStringLiteral("10000001"));
    const DocumentKind &cj = kind("CJ");
    const QString n = newDocument(ctx, cj, {{QStringLiteral("10000001"), 10, 10.0}}, QStringLiteral("2024-03-10"), 100.0, 0);
    // The dialog's values replace those entered with the document: paid 70 instead of 100, and
    // mode 1 instead of 0.
    DocumentPosting(ctx, cj).saveCheckedValueTab2(n, {Decimal(70), 1, QStringLiteral("  by dialog, 100%  ")});
    QCOMPARE(num(ctx, QStringLiteral("select j_sfje from jxc_jhd")), 70.0);
    // The payable stays at 100 because mode 1 now applies. Under the mode entered first it would
    // have dropped to 70 and left no balance.
    QCOMPARE(num(ctx, QStringLiteral("select j_yfje from jxc_jhd")), 100.0);
    QCOMPARE(text(ctx, QStringLiteral("select j_jsfs from jxc_jhd")), QStringLiteral("1"));
    // Outer blanks are trimmed, and the comma and percent sign are stored as their full-width
    // forms. The goods ledger must hold the same cleaned text as the header.
    QCOMPARE(text(ctx, QStringLiteral("select j_note from jxc_jhd")), QStringLiteral("by dialog， 100％"));
    QCOMPARE(text(ctx, QStringLiteral("select k_djtxt from jxc_ysyfk")), QStringLiteral("采购进货单审核"));
    QCOMPARE(text(ctx, QStringLiteral("select gl_note from jxc_goodslist where gl_djh = ?"), {n}),
             QStringLiteral("by dialog， 100％"));
    // 100 − 70 remains owed to the supplier.
    QCOMPARE(supplierBalance(ctx), 30.0);
}

void TestPosting::postingNeedsThePendingRight()
{
    TestHome home;
    Context &ctx = home.ctx();
    addGoods(ctx, QStringLiteral("10000001"));
    // A role that may enter purchase receipts (cggl 1) but not post them (cggl 2).
    ctx.db.runSql(QStringLiteral("insert into jxc_role (r_sn, r_name, cggl, xsgl, kcgl, wlzk, tjgl, rcgl, qtcz) "
                                 "values ('100002', 'clerk', '10', '0', '0', '0', '0', '', '0')"));
    ctx.session.roleCode = QStringLiteral("100002");
    const DocumentKind &cj = kind("CJ");
    // Entering works under this role, so the refusal that follows comes from the posting right
    // alone.
    const QString n = newDocument(ctx, cj, {{QStringLiteral("10000001"), 1, 1.0}});
    QString refusal;
    try {
        DocumentPosting(ctx, cj).checkDj(n);
    } catch (const Refusal &r) {
        refusal = r.text();
    }
    QCOMPARE(refusal, QStringLiteral("您没有权限进行采购入库！"));
    // The role has no sales right, so a sale is refused already on entry and never reaches
    // posting.
    QVERIFY_THROWS_EXCEPTION(Refusal, newDocument(ctx, kind("XS"), {{QStringLiteral("10000001"), 1, 1.0}}));
}

QTEST_GUILESS_MAIN(TestPosting)
#include "tst_posting.moc"
