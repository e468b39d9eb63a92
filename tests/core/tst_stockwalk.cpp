// The stock walk without a database: StockState::apply row by row, and
// walkStockRows() choosing which stored rows to rewrite.
#include "core/StockLedger.h"

#include <QtTest>

namespace {

// Takes text, so an expected value such as 10.6667 is never written as a binary double first.
Decimal d(const char *text)
{
    return Decimal::of(text);
}

// "P 1000 10000 10" — effect, quantity, amount, price of one row.
StockLedgerRow row(const QString &text, qint64 id = 0)
{
    // Exactly one space must separate the four fields: the split keeps empty parts, so a doubled
    // space would shift every later field.
    const QStringList f = text.split(QLatin1Char(' '));
    // kc, pjjj and kczje keep their defaults here; a test that needs stored values sets them
    // itself.
    StockLedgerRow r;
    r.id = id;
    // P is a receipt, + adds the signed quantity, - subtracts it, and 0 leaves the state alone.
    r.effect = f[0].at(0).toLatin1();
    r.sl = *Decimal::parse(f[1]);
    r.zje = *Decimal::parse(f[2]);
    r.dj = *Decimal::parse(f[3]);
    return r;
}

StockState state(const char *kc, const char *pjjj, const char *kczje)
{
    return {d(kc), d(pjjj), d(kczje)};
}

} // namespace

// Needed for StockState to be a test data column; it has to stand at global scope, ahead of the
// first addColumn.
Q_DECLARE_METATYPE(StockState)

class TstStockWalk : public QObject
{
    Q_OBJECT

private slots:
    void applyRowByRow_data()
    {
        QTest::addColumn<StockState>("start");
        QTest::addColumn<QStringList>("rows");
        // The state after each row: "kc pjjj kczje".
        QTest::addColumn<QStringList>("after");

        QTest::newRow("three receipts, then a sale of 1")
            << StockState{} << QStringList{"P 1000 10000 10", "P 2000 22000 11", "P 3000 36000 12", "- 1 15 15"}
            << QStringList{"1000 10 10000", "3000 10.6667 32000", "6000 11.3333 68000",
                           "5999 11.3333 67988.6667"};
        // The first sale takes 2 × 10 / 3 = 6.6667 and leaves 3.3333. At the stored average it
        // would take 6.6666 and leave 3.3334.
        QTest::newRow("selling the whole stock leaves no value")
            << state("3", "3.3333", "10") << QStringList{"- 2 10 5", "- 1 5 5"}
            << QStringList{"1 3.3333 3.3333", "0 3.3333 0"};
        // The receipt revalues the whole remainder, 5 × 7 = 35, instead of adding its 70 to -45.
        QTest::newRow("sale from zero stock without cost takes the sale price, receipt its own")
            << StockState{} << QStringList{"- 5 45 9", "P 10 70 7"}
            << QStringList{"-5 9 -45", "5 7 35"};
        QTest::newRow("oversold stock keeps its average, a receipt into it takes its own price")
            << state("10", "6", "60") << QStringList{"- 15 135 9", "P 20 160 8"}
            << QStringList{"-5 6 -30", "15 8 120"};
        // Adding 40 to -30 would leave a value of 10 on no stock, so the value is 0 × 8.
        QTest::newRow("receipt bringing oversold stock exactly to zero")
            << state("-5", "6", "-30") << QStringList{"P 5 40 8"} << QStringList{"0 8 0"};
        // The row's own amount of -1000 is not used: 100 × 68000 / 6000 = 1133.3333 leaves.
        QTest::newRow("purchase return (stored negative, adds) leaves at the exact average")
            << state("6000", "11.3333", "68000") << QStringList{"+ -100 -1000 10"}
            << QStringList{"5900 11.3333 66866.6667"};
        // Subtracting -2 adds 2 pieces, worth 22.6667 at the average, not the 30 they sold for.
        QTest::newRow("sales return (stored negative, subtracts) comes back at the exact average")
            << state("6000", "11.3333", "68000") << QStringList{"- -2 -30 15"}
            << QStringList{"6002 11.3333 68022.6667"};
        QTest::newRow("count moving the stock down and up at the average")
            << state("10", "6", "60") << QStringList{"+ -3 -18 6", "+ 4 24 6"}
            << QStringList{"7 6 42", "11 6 66"};
        QTest::newRow("an opening or other row carries the values on")
            << state("4", "2.5", "10") << QStringList{"0 7 70 10"} << QStringList{"4 2.5 10"};
        // Without stock there is no quotient to take, so the stored average prices the row: 2 ×
        // 7.25 = 14.5.
        QTest::newRow("zero stock keeps the last average")
            << state("0", "7.25", "0") << QStringList{"+ 2 0 0"} << QStringList{"2 7.25 14.5"};
    }

    void applyRowByRow()
    {
        QFETCH(StockState, start);
        QFETCH(QStringList, rows);
        QFETCH(QStringList, after);
        QCOMPARE(rows.size(), after.size());
        // Carried from row to row, so each expected state builds on the one before.
        StockState s = start;
        for (int i = 0; i < rows.size(); ++i) {
            const StockLedgerRow r = row(rows[i]);
            s.apply(r.effect, r.sl, r.zje, r.dj);
            const QStringList e = after[i].split(QLatin1Char(' '));
            // Expected text also passes through parse and toString, so both sides share one number
            // format.
            QCOMPARE(s.kc.toString(), Decimal::parse(e[0])->toString());
            QCOMPARE(s.pjjj.toString(), Decimal::parse(e[1])->toString());
            QCOMPARE(s.kczje.toString(), Decimal::parse(e[2])->toString());
        }
    }

    void costIsTakenAtTheExactAverage_data()
    {
        QTest::addColumn<StockState>("state");
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<QString>("cost");
        QTest::newRow("1 of 6000 worth 68000") << state("6000", "11.3333", "68000") << "1" << "11.3333";
        // Tells the exact average from the stored one: 3000 × 11.3333 would give 33999.9.
        QTest::newRow("3000 of 6000 worth 68000") << state("6000", "11.3333", "68000") << "3000" << "34000";
        QTest::newRow("negative quantity") << state("3", "3.3333", "10") << "-3" << "-10";
        QTest::newRow("no stock: the stored average") << state("0", "7.25", "0") << "2" << "14.5";
    }

    void costIsTakenAtTheExactAverage()
    {
        QFETCH(StockState, state);
        QFETCH(QString, quantity);
        QFETCH(QString, cost);
        QCOMPARE(state.costOf(*Decimal::parse(quantity)), *Decimal::parse(cost));
    }

    void walkRewritesOnlyRowsThatDiffer()
    {
        std::vector<StockLedgerRow> rows{row(QStringLiteral("P 1000 10000 10"), 1),
                                         row(QStringLiteral("P 2000 22000 11"), 2),
                                         row(QStringLiteral("- 1 15 15"), 3)};
        // Row 1 is stored right, row 2 wrong, row 3 has nothing stored.
        rows[0].kc = d("1000");
        rows[0].pjjj = d("10");
        rows[0].kczje = d("10000");
        rows[1].kc = d("3000");
        rows[1].pjjj = d("10.6667");
        // One wrong field is enough to have the row rewritten; stock and average are right here.
        rows[1].kczje = d("32001");
        const StockWalk walk = walkStockRows(StockState{}, rows);
        QCOMPARE(walk.updates.size(), size_t(2));
        QCOMPARE(walk.updates[0].id, qint64(2));
        QCOMPARE(walk.updates[0].state, state("3000", "10.6667", "32000"));
        QCOMPARE(walk.updates[1].id, qint64(3));
        // Continues from the computed 32000, not the stored 32001: 32000 - 32000 / 3000 =
        // 31989.3333.
        QCOMPARE(walk.updates[1].state, state("2999", "10.6667", "31989.3333"));
        QCOMPARE(walk.final, walk.updates[1].state);
    }

    void walkWithoutRowsKeepsTheStart()
    {
        const StockWalk walk = walkStockRows(state("4", "2.5", "10"), {});
        QVERIFY(walk.updates.empty());
        QCOMPARE(walk.final, state("4", "2.5", "10"));
    }
};

QTEST_GUILESS_MAIN(TstStockWalk)
#include "tst_stockwalk.moc"
