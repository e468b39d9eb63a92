/*
 * Builds small stock and account ledgers in a test home, spoils chosen values by SQL and checks
 * that checkLedgers reports exactly those and, when asked, puts the right ones back. Rows go in
 * through stockRow and accountRow, and replayStockLedger and replayAccountLedger give them their
 * running values, so the check is measured against the replays. init rebuilds the ledgers before
 * each case and keeps the ids of three rows, to which damage and the expected lines refer. check
 * turns what checkLedgers reports into sorted text lines, which the cases compare as whole lists.
 */
#include "core/AccountLedger.h"
#include "core/Database.h"
#include "core/LedgerCheck.h"
#include "core/RowWalk.h"
#include "core/StockLedger.h"
#include "core/ValueText.h"
#include "TestHome.h"

#include <QFileInfo>
#include <QSqlRecord>
#include <QtTest>
#include <limits>
#include <tuple>

// A case may leave ledger rows, added goods and suppliers and changed partner balances behind,
// since init clears them before the next one. Settings that live outside the database, such as the
// repair batch, are not touched by init.
class TstLedgerCheck : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestHome> home;
    // Borrowed from home, so it is valid only between initTestCase and cleanupTestCase.
    Database *db = nullptr;
    // Ids of the rows that damage spoils, set anew by each buildLedgers. They are read back from
    // the inserts and never assumed, because a row id need not start from 1 again after a delete.
    qint64 saleRow = 0, purchaseRow = 0, supplierRow = 0;

    // The id comes from the same query object that ran the insert and is fetched before any replay
    // runs its own statements.
    qint64 insert(const QString &sql, const SqlParams &params)
    {
        QSqlQuery q = db->prepare(sql);
        Database::exec(q, params);
        return q.lastInsertId().toLongLong();
    }

    // An opening row ("qc") must arrive complete: 10 at 5 gets the average 5 and the value 50
    // here, and the caller passes the running stock 10. Other rows start with zeros in these
    // columns and need a replay before the check can find them right. gl_zje is always price times
    // quantity, so a row with another total has to be inserted by hand.
    qint64 stockRow(const QString &flag, const QString &doc, const QString &date, const QString &goods,
                    double price, double qty, double runningKc = 0)
    {
        return insert(QStringLiteral("insert into jxc_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, gl_dj, gl_sl, "
                                     "gl_zje, gl_kc, gl_pjjj, gl_kczje) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                      {flag, doc, date, goods, price, qty, price * qty, runningKc, flag == "qc" ? price : 0.0,
                       flag == "qc" ? price * qty : 0.0});
    }

    // Writes to partner 100001 only; the type chooses between the supplier ledger ("ghs") and the
    // customer ledger ("kh"). The row goes in with a balance of 0, and the replay from its date
    // then sets it and the balances of the rows after it.
    qint64 accountRow(const QString &type, const QString &date, double yfje, double sfje)
    {
        const qint64 id = insert(QStringLiteral("insert into jxc_ysyfk (k_rq, k_yfje, k_sfje, k_qcje, k_ljje, "
                                                "k_type, k_ghskh) values (?, ?, ?, 0, 0, ?, '100001')"),
                                 {date, yfje, sfje, type});
        replayAccountLedger(*db, QStringLiteral("100001"), type, date);
        return id;
    }

    // Two goods and both seeded partners, every running value right.
    void buildLedgers()
    {
        // Goods 10010001 opens with 10 at 5, worth 50. The purchase of 10 at 7 makes it 20 worth
        // 120, average 6, and the sale of 4 leaves 16 worth 96, still at 6. Goods 10010002 ends
        // with 2 worth 6, average 3. The expected values in the cases below come from these sums.
        for (const char *code : {"10010001", "10010002"})
            db->runSql(QStringLiteral("insert into jxc_goods (g_sn, g_kc, g_pjjj) values (?, 0, 0)"),
                       {QString::fromLatin1(code)});
        stockRow("qc", "", "", "10010001", 5, 10, 10);
        purchaseRow = stockRow("cj", "CJ240301010001", "2024-03-01", "10010001", 7, 10);
        replayStockLedger(*db, "CJ240301010001", "10010001", false);
        saleRow = stockRow("xs", "XS240302010001", "2024-03-02", "10010001", 9, 4);
        replayStockLedger(*db, "XS240302010001", "10010001", false);
        stockRow("cj", "CJ240301010001", "2024-03-01", "10010002", 3, 2);
        replayStockLedger(*db, "CJ240301010001", "10010002", false);

        // The supplier's balance runs 500 - 200 = 300, then 300 - 100 = 200 on supplierRow. The
        // customer owes 90. Both partners have the code 100001, so only the type keeps their rows
        // apart.
        accountRow("ghs", "2024-03-01", 500, 200);
        supplierRow = accountRow("ghs", "2024-03-05", 0, 100);
        accountRow("kh", "2024-03-02", 90, 0);
    }

    // Each difference as one comparable line.
    static QStringList lines(const QList<LedgerDifference> &found)
    {
        QStringList out;
        for (const LedgerDifference &d : found)
            out << QStringLiteral("%1 %2 %3 %4 %5 %6")
                       .arg(d.ledger, d.code)
                       .arg(d.rowId)
                       .arg(d.column, valueText(d.stored), d.repairable ? d.replayed.toString() : QStringLiteral("?"));
        // Sorting frees the cases from the order in which the goods, suppliers and customers are
        // walked.
        out.sort();
        return out;
    }

    // With repair set, the list still holds what was wrong before the repair, so a case needs a
    // second call to see whether anything is left.
    QStringList check(bool repair, LedgerCheckSummary *summary = nullptr)
    {
        QList<LedgerDifference> found;
        const LedgerCheckSummary s = checkLedgers(*db, repair, [&](const LedgerDifference &d) { found << d; });
        if (summary)
            *summary = s;
        return lines(found);
    }

    // Spoils one running value in each place that stores them: a stock row's average, a stock
    // row's value (as NULL), a goods' stock, an account row's balance and a partner's balance.
    // Each is a separate fault, and the rows around it stay right, so the check must name these
    // five and no neighbour.
    void damage()
    {
        db->runSql(QStringLiteral("update jxc_goodslist set gl_pjjj = 99 where id = ?"), {saleRow});
        db->runSql(QStringLiteral("update jxc_goodslist set gl_kczje = null where id = ?"), {purchaseRow});
        db->runSql(QStringLiteral("update jxc_goods set g_kc = 3 where g_sn = '10010002'"));
        db->runSql(QStringLiteral("update jxc_ysyfk set k_ljje = 250 where id = ?"), {supplierRow});
        db->runSql(QStringLiteral("update jxc_khxx set kh_lwje = 1 where kh_sn = '100001'"));
        // Off by less than the stored precision: not a difference.
        db->runSql(QStringLiteral("update jxc_goods set g_pjjj = 6.00003 where g_sn = '10010001'"));
    }

    QStringList expectedDifferences() const
    {
        // Row id 0 means that the value stands on the goods or partner record itself and not on a
        // ledger row. The list is not in sorted order, so a caller sorts it before comparing it
        // with check.
        return QStringList{
                   QStringLiteral("goods 10010001 %1 gl_pjjj 99 6").arg(saleRow),
                   QStringLiteral("goods 10010001 %1 gl_kczje  120").arg(purchaseRow),
                   QStringLiteral("goods 10010002 0 g_kc 3 2"),
                   QStringLiteral("supplier 100001 %1 k_ljje 250 200").arg(supplierRow),
                   QStringLiteral("customer 100001 0 kh_lwje 1 90"),
               };
    }

private slots:
    // One home for all cases; each starts from the same two ledgers.
    void initTestCase()
    {
        home = std::make_unique<TestHome>();
        db = &home->db();
    }
    void init()
    {
        // The goods 00000000, supplier 100001 and the customers are seeded records and stay; only
        // the partners' balances go back to 0. They must, as buildLedgers posts no correction for
        // a balance left by the case before.
        for (const char *sql : {"delete from jxc_goodslist", "delete from jxc_ysyfk",
                                "delete from jxc_goods where g_sn <> '00000000'",
                                "delete from jxc_ghsxx where ghs_sn <> '100001'", "update jxc_ghsxx set ghs_lwje = 0",
                                "update jxc_khxx set kh_lwje = 0"})
            db->runSql(QLatin1String(sql));
        buildLedgers();
    }
    void cleanupTestCase()
    {
        // The pointer is cleared first, since resetting home destroys the database it points to.
        db = nullptr;
        home.reset();
    }

    void consistentLedgersShowNoDifference()
    {
        LedgerCheckSummary summary;
        QCOMPARE(check(false, &summary), QStringList());
        // The goods table also holds 00000000, but that has no stock rows and is not counted. The
        // four stock rows are the opening, two purchases and one sale; the two partners are the
        // supplier and the customer, with two account rows and one.
        QCOMPARE(summary.goods, qint64(2));
        QCOMPARE(summary.stockRows, qint64(4));
        QCOMPARE(summary.partners, qint64(2));
        QCOMPARE(summary.accountRows, qint64(3));
        QCOMPARE(summary.differences, qint64(0));
    }

    void reportsEveryWrongValue_andRepairsThem()
    {
        damage();
        QStringList expected = expectedDifferences();
        expected.sort();
        LedgerCheckSummary summary;
        QCOMPARE(check(false, &summary), expected);
        QCOMPARE(summary.differences, qint64(5));
        QVERIFY(!summary.repaired);
        // Checking alone writes nothing.
        QCOMPARE(check(false), expected);

        // The repairing run must report the same five lines as the plain check, with the stored
        // values as they were before it wrote.
        QCOMPARE(check(true, &summary), expected);
        QVERIFY(summary.repaired);
        QCOMPARE(check(false), QStringList());
        // Reads the values directly, so that the case does not rest on the check's own word alone:
        // the row that held NULL has its 120 again and the customer the balance of 90.
        QCOMPARE(db->queryValue(QStringLiteral("select gl_kczje from jxc_goodslist where id = ?"), {purchaseRow}),
                 QStringLiteral("120"));
        QCOMPARE(db->queryValue(QStringLiteral("select kh_lwje from jxc_khxx where kh_sn = '100001'")),
                 QStringLiteral("90"));
    }

    // A repair holds a batch of fixes in memory and sets full ones aside,
    // sorted; whatever the batch, every lost value comes back.
    void repairsEveryRowWhateverTheBatch_data()
    {
        QTest::addColumn<int>("batch");
        QTest::newRow("all in memory") << 0;
        QTest::newRow("one fix a batch") << 1;
        QTest::newRow("three") << 3;
        QTest::newRow("seven") << 7;
    }

    // Zeroes every running value of a longer ledger and expects the repair to restore each one
    // exactly, for each batch size.
    void repairsEveryRowWhateverTheBatch()
    {
        QFETCH(int, batch);
        // Rows of the goods and of both partner ledgers interleaved in row
        // order, so the walk finds their fixes out of row order.
        for (int day = 3; day <= 12; ++day) {
            const QString date = QStringLiteral("2024-04-%1").arg(day, 2, 10, QLatin1Char('0'));
            // Two goods take turns and the account rows switch between customer (odd days) and
            // supplier (even days). On day 3 goods 10010002 sells 1 + 3 = 4 with only 2 in stock,
            // so its ledger also runs below zero and must still come back the same.
            for (const char *goods : {"10010002", "10010001"})
                stockRow(day % 3 ? "cj" : "xs", QStringLiteral("D%1%2").arg(day).arg(QLatin1String(goods)), date,
                         QString::fromLatin1(goods), 2 + day, 1 + day % 4);
            accountRow(day % 2 ? "kh" : "ghs", date, 10 * day, day);
        }
        // stockRow does no replay, so the new rows hold zeros until here. The empty document
        // number makes the replay cover the goods' whole history. The account rows need nothing,
        // as accountRow has replayed them already.
        for (const char *goods : {"10010001", "10010002"})
            replayStockLedger(*db, QString(), QString::fromLatin1(goods), false);
        QCOMPARE(check(false), QStringList());
        const auto stored = [this] {
            QStringList values;
            // The two zeros pad the account rows to the four columns that the loop below reads.
            for (const char *sql : {"select id, gl_kc, gl_pjjj, gl_kczje from jxc_goodslist order by id",
                                    "select id, k_ljje, 0, 0 from jxc_ysyfk order by id"}) {
                QSqlQuery q = db->openSelect(QLatin1String(sql));
                while (q.next())
                    values << QStringLiteral("%1 %2 %3 %4").arg(q.value(0).toString(), q.value(1).toString(),
                                                             q.value(2).toString(), q.value(3).toString());
            }
            return values;
        };
        const QStringList right = stored();
        // The condition on the date spares the opening row, which keeps its entered stock, average
        // and value.
        db->runSql(QStringLiteral("update jxc_goodslist set gl_kc = 0, gl_pjjj = 0, gl_kczje = 0 where gl_kdrq <> ''"));
        db->runSql(QStringLiteral("update jxc_ysyfk set k_ljje = 0"));

        setLedgerRepairBatch(size_t(batch));
        // A failing QCOMPARE returns from the method at once. The guard puts the batch setting
        // back in that case too, so the other cases do not run with it.
        const auto restore = qScopeGuard([] { setLedgerRepairBatch(0); });
        LedgerCheckSummary summary;
        // Makes sure that there was something to repair; with an empty list the comparisons below
        // would prove nothing.
        QVERIFY(!check(true, &summary).isEmpty());
        QVERIFY(summary.repaired);
        QCOMPARE(stored(), right);
        QCOMPARE(check(false), QStringList());
    }

    void aReplayStartedLaterGivesWhatAFullReplayGives()
    {
        // The second row's replay starts from the first row's stored stock and
        // value (3 for 10) and adds 997 at that exact average, not at the
        // stored 3.3333; a walk over the whole history carries the same stock
        // and value, so both agree and the check has nothing to say.
        const QString code = QStringLiteral("10010003");
        db->runSql(QStringLiteral("insert into jxc_goods (g_sn, g_kc, g_pjjj) values (?, 0, 0)"), {code});
        insert(QStringLiteral("insert into jxc_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, gl_dj, gl_sl, gl_zje) "
                              "values ('cj', 'CJ240301010009', '2024-03-01', ?, 3.3333, 3, 10)"),
               {code});
        replayStockLedger(*db, "CJ240301010009", code, false);
        const qint64 later = stockRow("sc", "SC240305010001", "2024-03-05", code, 3, 997);
        replayStockLedger(*db, "SC240305010001", code, false);
        // At the exact average, 997 pieces add 3323.3333 to the 10, giving 3333.3333. The rounded
        // 3.3333 would add 3323.3001 and end at 3333.3001, and the row's own price of 3 would give
        // 3001.
        QCOMPARE(db->queryValue(QStringLiteral("select gl_kczje from jxc_goodslist where id = ?"), {later}),
                 QStringLiteral("3333.3333"));
        QCOMPARE(check(false), QStringList());

        // The same row must keep its value when the replay covers the whole history instead of
        // starting at the later document.
        replayStockLedger(*db, QString(), code, false);
        QCOMPARE(db->queryValue(QStringLiteral("select gl_kczje from jxc_goodslist where id = ?"), {later}),
                 QStringLiteral("3333.3333"));
        QCOMPARE(check(false), QStringList());
    }

    void walksInTheReplaysOrderNotTheStorageOrder()
    {
        // Rows entered back-dated and goods interleaved: the stored order is
        // neither the code order nor the date order. The average price depends
        // on the order (a purchase at 8 before or after a sale), and the running
        // balance of each account row too.
        const QString late = QStringLiteral("10010009"), early = QStringLiteral("10010005");
        for (const QString &code : {late, early})
            db->runSql(QStringLiteral("insert into jxc_goods (g_sn, g_kc, g_pjjj) values (?, 0, 0)"), {code});
        stockRow("cj", "CJ240310010001", "2024-03-10", late, 8, 10);
        stockRow("cj", "CJ240310010001", "2024-03-10", early, 2, 4);
        stockRow("xs", "XS240302010001", "2024-03-02", late, 9, 4);
        stockRow("cj", "CJ240301010002", "2024-03-01", late, 5, 10);
        stockRow("xs", "XS240302010002", "2024-03-02", late, 9, 1); // same day: after the first by id
        stockRow("cj", "CJ240301010002", "2024-03-01", early, 6, 2);
        // Entered last and so with the highest id, yet it must come first: its empty date sorts
        // before every real one.
        stockRow("qc", "", "", early, 6, 1, 1);
        for (const QString &code : {late, early})
            replayStockLedger(*db, QString(), code, false);

        db->runSql(QStringLiteral("insert into jxc_ghsxx (ghs_sn, ghs_lwje) values ('100002', 0)"));
        // Each replay starts at the new row's date and moves the later balances. The customer's
        // first row here gets 90 + 30 = 120, becomes 125 when the 5 of 2024-04-01 arrives, and the
        // last row, on the same day with a higher id, ends at 127.
        for (const auto &[type, code, date, yfje] :
             {std::tuple{"kh", "100001", "2024-04-09", 30}, std::tuple{"ghs", "100002", "2024-04-09", 7},
              std::tuple{"kh", "100001", "2024-04-01", 5}, std::tuple{"ghs", "100002", "2024-02-28", 11},
              std::tuple{"kh", "100001", "2024-04-09", 2}}) {
            insert(QStringLiteral("insert into jxc_ysyfk (k_rq, k_yfje, k_sfje, k_qcje, k_ljje, k_type, k_ghskh) "
                                  "values (?, ?, 0, 0, 0, ?, ?)"),
                   {QLatin1String(date), yfje, QLatin1String(type), QLatin1String(code)});
            replayAccountLedger(*db, QLatin1String(code), QLatin1String(type), QLatin1String(date));
        }

        // The replays' values, row by row.
        const auto stored = [this] {
            QStringList out;
            // Takes in the goods and partner records besides the ledger rows, because the repair
            // below has to restore the totals there too.
            for (const char *sql : {"select id, gl_kc, gl_pjjj, gl_kczje from jxc_goodslist order by id",
                                    "select id, k_ljje from jxc_ysyfk order by id",
                                    "select g_sn, g_kc, g_pjjj from jxc_goods order by g_sn",
                                    "select ghs_sn, ghs_lwje from jxc_ghsxx order by ghs_sn",
                                    "select kh_sn, kh_lwje from jxc_khxx order by kh_sn"}) {
                QSqlQuery q = db->openSelect(QLatin1String(sql));
                while (q.next()) {
                    QStringList cells;
                    for (int i = 0; i < q.record().count(); ++i)
                        cells << valueText(q.value(i));
                    out << cells.join(QLatin1Char(' '));
                }
            }
            return out;
        };
        const QStringList replayed = stored();
        // By date: 10 at 5, less 5, then 10 at 8 gives 15 at 7; by storage order it would not.
        QCOMPARE(db->queryValue(QStringLiteral("select g_pjjj from jxc_goods where g_sn = ?"), {late}),
                 QStringLiteral("7"));
        LedgerCheckSummary summary;
        QCOMPARE(check(false, &summary), QStringList());
        QCOMPARE(summary.goods, qint64(4));
        // Customer 100001 and suppliers 100001 and 100002: the same code in both partner ledgers
        // counts twice.
        QCOMPARE(summary.partners, qint64(3));

        for (const char *sql : {"update jxc_goodslist set gl_kc = 0, gl_pjjj = 0, gl_kczje = 0 where gl_kdrq <> ''",
                                "update jxc_ysyfk set k_ljje = 0", "update jxc_goods set g_kc = 0, g_pjjj = 0",
                                "update jxc_ghsxx set ghs_lwje = 0", "update jxc_khxx set kh_lwje = 0"})
            db->runSql(QLatin1String(sql));
        check(true, &summary);
        QVERIFY(summary.repaired);
        QCOMPARE(stored(), replayed);
        QCOMPARE(check(false), QStringList());
    }

    void goodsAndPartnersWithoutLedgerRowsHoldNothing()
    {
        // A replay of no rows gives no stock and no balance: what such a goods
        // or partner still holds would be lost by its first posting.
        db->runSql(QStringLiteral("insert into jxc_goods (g_sn, g_kc, g_pjjj) values ('10010003', 5, 4)"));
        db->runSql(QStringLiteral("insert into jxc_goods (g_sn, g_kc, g_pjjj) values ('10010004', 0, 4)"));
        db->runSql(QStringLiteral("insert into jxc_ghsxx (ghs_sn, ghs_lwje) values ('100002', 50)"));
        // Only the stock of 10010003 is a difference; its average of 4 is not, nor is anything on
        // 10010004, whose stock is already 0.
        const QStringList expected{QStringLiteral("goods 10010003 0 g_kc 5 0"),
                                   QStringLiteral("supplier 100002 0 ghs_lwje 50 0")};
        QCOMPARE(check(false), expected);
        LedgerCheckSummary summary;
        QCOMPARE(check(true, &summary), expected);
        QVERIFY(summary.repaired);
        QCOMPARE(check(false), QStringList());
        // The preset average of a goods without rows is not the replay's business.
        QCOMPARE(db->queryValue(QStringLiteral("select g_pjjj from jxc_goods where g_sn = '10010004'")),
                 QStringLiteral("4"));
    }

    void valuesThatAreNoNumbersAreReportedAndNeverClaimedRepaired()
    {
        // What a number option that took "inf" or "nan" once wrote: an
        // infinite stock on the goods row is repairable from the ledger, an
        // infinite quantity on a row is not.
        db->runSql(QStringLiteral("update jxc_goods set g_kc = ?, g_pjjj = null where g_sn = '10010002'"),
                   {std::numeric_limits<double>::infinity()});
        QStringList expected{QStringLiteral("goods 10010002 0 g_kc inf 2"),
                             QStringLiteral("goods 10010002 0 g_pjjj  3")};
        // The text for infinity is taken from valueText, so the case does not depend on how it
        // spells it. The second line has no "inf" and stays as it is; it expects a NULL average to
        // be reported and not passed over.
        for (QString &line : expected)
            line.replace(QLatin1String("inf"), valueText(std::numeric_limits<double>::infinity()));
        QCOMPARE(check(false), expected);
        LedgerCheckSummary summary;
        check(true, &summary);
        QCOMPARE(summary.unrepairable, qint64(0));
        QCOMPARE(check(false), QStringList());

        db->runSql(QStringLiteral("update jxc_goodslist set gl_sl = ? where id = ?"),
                   {std::numeric_limits<double>::infinity(), saleRow});
        const QStringList broken = check(true, &summary);
        // Just one line is allowed, although the stock and value after this sale depend on the
        // quantity: the check names the cause and reports no follow-up values that it cannot work
        // out.
        QVERIFY2(broken.size() == 1 && broken.first().startsWith(QStringLiteral("goods 10010001 %1 gl_sl").arg(saleRow))
                     && broken.first().endsWith(QLatin1String(" ?")),
                 qPrintable(broken.join(QLatin1Char('|'))));
        QCOMPARE(summary.unrepairable, qint64(1));
        // Still there: nothing was claimed fixed.
        QCOMPARE(check(false), broken);
    }

    void readsEachStoredValueAsTheDriverGivesIt()
    {
        // Texts where numbers belong, and an opening row dated NULL: the
        // direct read must find what a read through the driver finds. A text
        // that is no number must never count as 0.
        db->runSql(QStringLiteral("update jxc_goodslist set gl_kdrq = null where gl_flag = 'qc'"));
        // The column has a numeric type, but SQLite keeps a text that does not read as a number.
        // The stored '1x' must therefore show as no number, and not as the 1 that its leading
        // digit suggests.
        db->runSql(QStringLiteral("update jxc_goodslist set gl_kc = '1x' where id = ?"), {purchaseRow});
        db->runSql(QStringLiteral("update jxc_goodslist set gl_dj = 'abc' where id = ?"), {saleRow});
        db->runSql(QStringLiteral("update jxc_ysyfk set k_ljje = 'x' where id = ?"), {supplierRow});
        // SQLite turns the text '2' into the number 2 when it stores it in a REAL column. That is
        // the right stock, so no line is expected for it.
        db->runSql(QStringLiteral("update jxc_goods set g_kc = '2' where g_sn = '10010002'"));
        const QString noNumber = valueText(std::numeric_limits<double>::quiet_NaN());
        // The running values on the purchase and the account row can be replayed, to 20 and 200.
        // The price is an entered value that nothing else in the ledger gives, hence the "?" and
        // the single unrepairable count.
        QStringList expected{QStringLiteral("goods 10010001 %1 gl_kc %2 20").arg(purchaseRow).arg(noNumber),
                             QStringLiteral("goods 10010001 %1 gl_dj %2 ?").arg(saleRow).arg(noNumber),
                             QStringLiteral("supplier 100001 %1 k_ljje %2 200").arg(supplierRow).arg(noNumber)};
        expected.sort();
        // Both ways of reading must give the same list, and both must count all four stock rows,
        // the one with a NULL date included.
        for (const bool driverOnly : {false, true}) {
            RowWalk::setDriverOnly(driverOnly);
            LedgerCheckSummary summary;
            QCOMPARE(check(false, &summary), expected);
            QCOMPARE(summary.unrepairable, qint64(1));
            QCOMPARE(summary.stockRows, qint64(4));
        }
        RowWalk::setDriverOnly(false);
    }

    void commandLineReportsAndRepairs()
    {
        if (!QFileInfo::exists(peloraCliPath()))
            QSKIP("pelora-cli is not built");
        damage();
        const QString damagedRow = QStringLiteral("%1\tgl_pjjj\t99\t6").arg(saleRow);

        // The exit code carries the result: 1 while differences remain, 0 when there are none or
        // all of them were repaired. A script can rely on it without reading the table.
        const CliResult found = home->cli({QStringLiteral("check")});
        QCOMPARE(found.exitCode, 1);
        QVERIFY2(found.out.contains(damagedRow), qPrintable(found.out));
        QCOMPARE(found.out.count(QLatin1Char('\n')), 6); // header + five differences

        const CliResult repaired = home->cli({QStringLiteral("check"), QStringLiteral("--repair")});
        QCOMPARE(repaired.exitCode, 0);
        // A repairing run still prints each difference it found, with the old value 99 next to the
        // new 6.
        QVERIFY(repaired.out.contains(damagedRow));

        // A row whose quantity is no number cannot be repaired: exit 1, and it says so.
        db->runSql(QStringLiteral("update jxc_goodslist set gl_sl = ? where id = ?"),
                   {std::numeric_limits<double>::infinity(), saleRow});
        const CliResult unrepairable = home->cli({QStringLiteral("check"), QStringLiteral("--repair")});
        QCOMPARE(unrepairable.exitCode, 1);
        QVERIFY2(unrepairable.err.contains(QLatin1String("cannot be repaired")), qPrintable(unrepairable.err));
        // Gives back the quantity that buildLedgers entered. That alone makes the ledger
        // consistent again, so the refused repair cannot have changed the values around it.
        db->runSql(QStringLiteral("update jxc_goodslist set gl_sl = 4 where id = ?"), {saleRow});

        const CliResult clean = home->cli({QStringLiteral("check")});
        QCOMPARE(clean.exitCode, 0);
        QVERIFY(!clean.out.contains(QLatin1String("gl_pjjj")));
    }
};

// Runs the cases without a GUI application object. The moc file is included below because the
// Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TstLedgerCheck)
#include "tst_ledgercheck.moc"
