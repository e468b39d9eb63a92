// What posting writes, planned without a database: the ledger rows with
// their running values and profit, the header columns, the account row and
// the goods columns, for each kind of document.
#include "documents/PostingPlan.h"
#include "RegisterAllKinds.h"
#include "core/Errors.h"

#include <QtTest>

namespace {

// Reads the decimal straight from text, so expected values such as 11.3333 never pass through a
// double.
Decimal d(const char *text)
{
    return Decimal::of(text);
}

// The code must belong to a kind that initTestCase has registered; the returned reference points
// at that registered kind, so tests can read its column names and captions.
const DocumentKind &kind(const char *code)
{
    const DocumentKind *k = findDocumentKind(QLatin1String(code));
    Q_ASSERT(k);
    return *k;
}

// "goods quantity price" lines; the amount is quantity × price.
std::vector<PostingLine> lines(const QStringList &texts)
{
    // Each text needs exactly three parts separated by single spaces. Ids count up from 1 in list
    // order, and "A 1000 10" gives an amount of 10000.
    std::vector<PostingLine> out;
    qint64 id = 0;
    for (const QString &t : texts) {
        const QStringList f = t.split(QLatin1Char(' '));
        PostingLine l;
        l.id = ++id;
        l.goods = f[0];
        l.quantity = *Decimal::parse(f[1]);
        l.price = *Decimal::parse(f[2]);
        l.amount = l.quantity * l.price;
        l.operatorName = QStringLiteral("操作员");
        out.push_back(l);
    }
    return out;
}

// The average, the stock state and the ledger state all come from the same s, so the goods starts
// with stock and ledger in agreement.
PostingGoods goodsAt(StockState s)
{
    PostingGoods g;
    g.exists = true;
    g.name = QStringLiteral("商品");
    g.supplier = QStringLiteral("G001");
    g.average = s.pjjj;
    g.stock = s;
    g.ledger = s;
    return g;
}

// Every goods on the lines starts from the same state, and a goods listed twice just overwrites
// its entry with an equal one. The header's payable is a fixed 1000, whatever the lines add up to.
// No dialog values are set, so a test that wants the dialog path fills in.dialog itself.
PostingInput input(const std::vector<PostingLine> &l, StockState at)
{
    PostingInput in;
    in.header.number = QStringLiteral("XX2024030100001");
    in.header.partner = QStringLiteral("P01");
    in.header.date = QStringLiteral("2024-03-01");
    in.header.payable = d("1000");
    in.lines = l;
    for (const PostingLine &line : l)
        in.goods.insert(line.goods, goodsAt(at));
    in.partnerName = QStringLiteral("伙伴");
    in.checker = QStringLiteral("审核人");
    in.checkDate = QStringLiteral("2024-03-02");
    return in;
}

QVariant headerValue(const PostingPlan &p, const QString &column)
{
    // Columns and values are parallel lists matched by index. A column the plan does not write
    // gives an invalid QVariant, which lets a test tell "untouched" from "written as zero".
    const int i = p.headerColumns.indexOf(column);
    return i < 0 ? QVariant() : p.headerValues[i];
}

} // namespace

// QtTest carries data columns in QVariant, so addColumn and QFETCH need StockState to be a known
// metatype.
Q_DECLARE_METATYPE(StockState)

class TstPostingPlan : public QObject
{
    Q_OBJECT

private slots:
    // Runs before the first test and its data function, because every lookup of a kind by its code
    // depends on the registration.
    void initTestCase() { registerAllKinds(); }
    void ledgerRowsCarryRunningValuesAndProfit_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<StockState>("before");
        QTest::addColumn<QStringList>("lines");
        // Each row: "quantity amount profit | kc pjjj kczje" as stored.
        QTest::addColumn<QStringList>("rows");

        // The state the three receipts of the first case end in: 68000 / 6000 = 11.3333. The later
        // cases that start from it follow on from that one.
        const StockState six{d("6000"), d("11.3333"), d("68000")};
        // The average is value over quantity after each receipt: 10000 + 22000 = 32000 over 3000
        // units is 10.6667. Receipts earn no profit.
        QTest::newRow("CJ three receipts") << "CJ" << StockState{}
            << QStringList{"A 1000 10", "A 2000 11", "A 3000 12"}
            << QStringList{"1000 10000 0 | 1000 10 10000", "2000 22000 0 | 3000 10.6667 32000",
                           "3000 36000 0 | 6000 11.3333 68000"};
        // Cost leaves at the average, not at the sale price: profit is 15 − 11.3333 = 3.6667, and
        // the value falls to 68000 − 11.3333 = 67988.6667.
        QTest::newRow("XS one after the receipts") << "XS" << six << QStringList{"A 1 15"}
            << QStringList{"1 15 3.6667 | 5999 11.3333 67988.6667"};
        // With no average to cost from, the whole 45 counts as profit, while the running state
        // takes the sale price 9 as its average and goes to −5 × 9 = −45.
        QTest::newRow("XS oversold from nothing") << "XS" << StockState{} << QStringList{"A 5 9"}
            << QStringList{"5 45 45 | -5 9 -45"};
        // Selling through zero keeps the average of 6: profit is 135 − 15 × 6 = 45 and the value
        // is 60 − 90 = −30.
        QTest::newRow("XS beyond the stock") << "XS" << StockState{d("10"), d("6"), d("60")}
            << QStringList{"A 15 9"} << QStringList{"15 135 45 | -5 6 -30"};
        // Lines are entered positive and the ledger row turns them negative. Two units cost 68000
        // × 2 / 6000 = 22.6667, not twice the rounded average, which would be 22.6666. Hence the
        // profit of −30 + 22.6667 = −7.3333 and the value of 68022.6667.
        QTest::newRow("XT sales return") << "XT" << six << QStringList{"A 2 15"}
            << QStringList{"-2 -30 -7.3333 | 6002 11.3333 68022.6667"};
        // The row's amount uses the line's price of 10, but the stock value falls by the average
        // cost: 68000 × 100 / 6000 = 1133.3333, leaving 66866.6667. The difference is not booked
        // as profit.
        QTest::newRow("CT purchase return") << "CT" << six << QStringList{"A 100 10"}
            << QStringList{"-100 -1000 0 | 5900 11.3333 66866.6667"};
        // The second line continues from the first one's running state, 67988.6667 − 11.3333 =
        // 67977.3334, and both lines earn the same 3.6667.
        QTest::newRow("XS two lines of one goods, profit at the price before the document")
            << "XS" << six << QStringList{"A 1 15", "A 1 15"}
            << QStringList{"1 15 3.6667 | 5999 11.3333 67988.6667", "1 15 3.6667 | 5998 11.3333 67977.3334"};
        // A quantity of zero must not wipe the average: the two units are costed at 7.25, so
        // profit is 20 − 14.5 = 5.5.
        QTest::newRow("XS zero stock keeps its last average") << "XS" << StockState{d("0"), d("7.25"), d("0")}
            << QStringList{"A 2 10"} << QStringList{"2 20 5.5 | -2 7.25 -14.5"};
    }

    void ledgerRowsCarryRunningValuesAndProfit()
    {
        QFETCH(QString, kind);
        QFETCH(StockState, before);
        QFETCH(QStringList, lines);
        QFETCH(QStringList, rows);
        const DocumentKind &k = *findDocumentKind(kind);
        // The global qualifier is needed because the fetched variable named lines hides the helper
        // function.
        const PostingPlan plan = planPosting(k, input(::lines(lines), before));
        // QCOMPARE leaves the function on failure, so the loop below cannot index past the planned
        // rows.
        QCOMPARE(plan.ledger.size(), size_t(rows.size()));
        for (int i = 0; i < rows.size(); ++i) {
            const PlannedLedgerRow &r = plan.ledger[size_t(i)];
            const QStringList e = rows[i].split(QLatin1Char(' '));
            QCOMPARE(r.quantity, *Decimal::parse(e[0]));
            QCOMPARE(r.amount, *Decimal::parse(e[1]));
            QCOMPARE(r.profit, *Decimal::parse(e[2]));
            // Index 3 is the "|" separator, so the running state starts at 4.
            QCOMPARE(r.running.kc, *Decimal::parse(e[4]));
            QCOMPARE(r.running.pjjj, *Decimal::parse(e[5]));
            QCOMPARE(r.running.kczje, *Decimal::parse(e[6]));
            QCOMPARE(r.partnerCode, QStringLiteral("P01"));
            QCOMPARE(r.name.toString(), QStringLiteral("商品"));
        }
    }

    // A count moves counted − book at the average of its date; the same goods twice is refused.
    void countMovesTheDifference()
    {
        const DocumentKind &k = kind("PD");
        // For a count the line's quantity is the number counted. The price is 0 because the
        // movement is valued from countState.
        std::vector<PostingLine> l = lines({"A 7 0", "B 12 0"});
        l[0].book = d("10");
        l[0].countState = {d("10"), d("6"), d("60")};
        l[1].book = d("10");
        l[1].countState = {d("10"), d("6"), d("60")};
        // The header still carries partner P01, so the supplier code expected below can only come
        // from the goods.
        PostingInput in = input(l, StockState{d("10"), d("6"), d("60")});
        const PostingPlan plan = planPosting(k, in);
        // 7 counted against 10 on the books moves −3; at the average of 6 that is −18, and the
        // value goes from 60 to 42.
        QCOMPARE(plan.ledger[0].quantity, d("-3"));
        QCOMPARE(plan.ledger[0].amount, d("-18"));
        QCOMPARE(plan.ledger[0].price, d("6"));
        QCOMPARE(plan.ledger[0].running, (StockState{d("7"), d("6"), d("42")}));
        // B moves the other way, 12 − 10 = 2, and adds 2 × 6 = 12 to its own 60. Each goods has
        // its own running state.
        QCOMPARE(plan.ledger[1].quantity, d("2"));
        QCOMPARE(plan.ledger[1].running, (StockState{d("12"), d("6"), d("72")}));
        // Without a partner the rows name the goods' supplier, the note is the caption.
        QCOMPARE(plan.ledger[0].partnerCode, QStringLiteral("G001"));
        QCOMPARE(plan.ledgerNote, k.caption);
        // A count owes nobody anything, so the plan has no account row.
        QVERIFY(!plan.account);

        in.lines = lines({"A 7 0", "A 8 0"});
        QVERIFY_THROWS_EXCEPTION(Refusal, planPosting(k, in));
        // The rule can also be checked on its own, without planning a posting.
        QVERIFY_THROWS_EXCEPTION(Refusal, refuseGoodsCountedTwice(k, in.lines));
        // The same lines pass for a sale, which may list a goods twice; an exception here would
        // fail the test.
        refuseGoodsCountedTwice(kind("XS"), in.lines);
    }

    // A goods whose row has gone still gets its ledger row, with no names.
    void goneGoodsKeepsItsRow()
    {
        PostingInput in = input(lines({"A 2 10"}), StockState{});
        // Keeps the key but replaces the entry with a default one, which has neither name nor
        // supplier.
        in.goods[QStringLiteral("A")] = PostingGoods{};
        const PostingPlan plan = planPosting(kind("CJ"), in);
        QCOMPARE(plan.ledger.size(), size_t(1));
        // The name has to be null, not merely an empty string.
        QVERIFY(plan.ledger[0].name.isNull());
        QCOMPARE(plan.ledger[0].running, (StockState{d("2"), d("10"), d("20")}));
    }

    void headerAndAccount_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("dialog");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("paid");
        // What the header keeps as payable (empty: untouched), the discount, the
        // account row's recorded and paid amounts and its change of balance.
        QTest::addColumn<QString>("payable");
        QTest::addColumn<QString>("discount");
        QTest::addColumn<QString>("recorded");
        QTest::addColumn<QString>("accountPaid");
        QTest::addColumn<QString>("change");

        // Settling now makes the amount paid the amount due: payable drops from 1000 to 300, the
        // other 700 becomes discount, and the balance does not change.
        QTest::newRow("CJ dialog, settled now") << "CJ" << true << 0 << "300" << "300" << "700" << "300" << "300" << "0";
        // On account the full 1000 stays recorded and 1000 − 300 = 700 is added to the balance.
        // The discount is written as 0, which differs from leaving it untouched.
        QTest::newRow("CJ dialog, on account") << "CJ" << true << 1 << "300" << "" << "0" << "1000" << "300" << "700";
        // Without the dialog, paid and mode come from the stored header. On account, neither
        // payable nor discount is written.
        QTest::newRow("CJ batch, stored values on account") << "CJ" << false << 1 << "200" << "" << "" << "1000"
                                                            << "200" << "800";
        // Settling from stored values follows the same arithmetic as the dialog: 1000 − 200 = 800
        // of discount.
        QTest::newRow("CJ batch, stored values settled") << "CJ" << false << 0 << "200" << "200" << "800" << "200"
                                                         << "200" << "0";
    }

    void headerAndAccount()
    {
        QFETCH(QString, kind);
        QFETCH(bool, dialog);
        QFETCH(int, mode);
        QFETCH(QString, paid);
        QFETCH(QString, payable);
        QFETCH(QString, discount);
        QFETCH(QString, recorded);
        QFETCH(QString, accountPaid);
        QFETCH(QString, change);
        const DocumentKind &k = *findDocumentKind(kind);
        PostingInput in = input(lines({"A 100 10"}), StockState{});
        // Paid and mode reach the plan by one of two routes, the dialog's values or the header's
        // own fields. Each case fills just one of them.
        if (dialog) {
            in.dialog = CheckValues{*Decimal::parse(paid), mode, QStringLiteral("说明")};
        } else {
            in.header.paid = *Decimal::parse(paid);
            in.header.mode = mode;
        }
        const PostingPlan plan = planPosting(k, in);
        QCOMPARE(headerValue(plan, k.statusColumn).toInt(), 1);
        QCOMPARE(headerValue(plan, k.checkerColumn).toString(), QStringLiteral("审核人"));
        QCOMPARE(headerValue(plan, k.checkDateColumn).toString(), QStringLiteral("2024-03-02"));
        QCOMPARE(Decimal::fromVariant(headerValue(plan, k.payableColumn)).toString(),
                 payable.isEmpty() ? Decimal().toString() : Decimal::parse(payable)->toString());
        // The comparison above reads a missing column as zero, so only this check shows whether
        // the column was written at all.
        QCOMPARE(headerValue(plan, k.payableColumn).isValid(), !payable.isEmpty());
        QCOMPARE(headerValue(plan, k.discountColumn).isValid(), !discount.isEmpty());
        if (!discount.isEmpty())
            QCOMPARE(Decimal::fromVariant(headerValue(plan, k.discountColumn)), *Decimal::parse(discount));
        QCOMPARE(headerValue(plan, k.noteColumn).toString(), dialog ? QStringLiteral("说明") : QString());
        // Works on a copy because removeDuplicates changes the list; it returns how many it
        // removed. headerValue finds only the first match, so a repeated column would otherwise go
        // unnoticed.
        QStringList columns = plan.headerColumns;
        QCOMPARE(columns.removeDuplicates(), 0);
        // Must come before the lines below, which dereference the optional account.
        QVERIFY(plan.account);
        QCOMPARE(plan.account->recorded, *Decimal::parse(recorded));
        QCOMPARE(plan.account->paid, *Decimal::parse(accountPaid));
        QCOMPARE(plan.account->change, *Decimal::parse(change));
        QCOMPARE(plan.account->djtxt, dialog ? k.accountDjtxtDialog : k.accountDjtxt);
    }

    // A return's dialog amount is stored negative like its header amounts.
    void returnDialogPaidIsNegative()
    {
        const DocumentKind &k = kind("XT");
        PostingInput in = input(lines({"A 2 15"}), StockState{});
        // A return's header amounts are already negative, while the dialog takes a positive 30.
        // The plan has to flip the sign for the two to cancel: −30 − (−30) = 0.
        in.header.payable = d("-30");
        in.dialog = CheckValues{d("30"), 1, QString()};
        const PostingPlan plan = planPosting(k, in);
        QCOMPARE(Decimal::fromVariant(headerValue(plan, k.paidColumn)), d("-30"));
        QCOMPARE(plan.account->change, Decimal());
    }

    void goodsColumnsEachGoodsOnce()
    {
        const DocumentKind &cj = kind("CJ");
        // A appears on two lines with B between them, so the plan has to merge lines that are not
        // adjacent.
        const std::vector<PostingLine> l = lines({"A 1 10", "B 1 5", "A 2 12"});
        DocHeader h;
        h.partner = QStringLiteral("S01");
        const std::vector<PlannedGoodsUpdate> posting = planGoodsUpdates(cj, h, l, true);
        QCOMPARE(posting.size(), size_t(2));
        QCOMPARE(posting[0].goods, QStringLiteral("A"));
        QCOMPARE(posting[0].columns,
                 (QStringList{QStringLiteral("g_cgpl = coalesce(g_cgpl, 0) + ?"), QStringLiteral("g_scjj = ?"),
                              QStringLiteral("ghs_sn = ?")}));
        // The counter counts lines, not units: A has two lines but three units. The price is that
        // of A's last line, 12. Values follow the order of the placeholders in the columns.
        QCOMPARE(posting[0].values[0].toInt(), 2);
        QCOMPARE(Decimal::fromVariant(posting[0].values[1]), d("12"));
        QCOMPARE(posting[0].values[2].toString(), QStringLiteral("S01"));
        QCOMPARE(posting[1].goods, QStringLiteral("B"));
        QCOMPARE(posting[1].values[0].toInt(), 1);

        // Unposting still returns an entry for each goods. At most the counter is taken back, by
        // −2 for A; the last price and the supplier are not restored.
        const std::vector<PlannedGoodsUpdate> unposting = planGoodsUpdates(cj, h, l, false);
        QCOMPARE(unposting.size(), size_t(2));
        if (cj.counterUndoneOnUnpost) {
            QCOMPARE(unposting[0].columns.size(), 1);
            QCOMPARE(unposting[0].values[0].toInt(), -2);
        } else {
            QVERIFY(unposting[0].columns.isEmpty());
        }
        // A kind without a counter moves no goods column but still replays each goods.
        const std::vector<PlannedGoodsUpdate> count = planGoodsUpdates(kind("PD"), h, l, true);
        QCOMPARE(count.size(), size_t(2));
        QVERIFY(count[0].columns.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TstPostingPlan)
#include "tst_postingplan.moc"
