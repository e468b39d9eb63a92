#include "core/Database.h"
#include "core/RowWalk.h"
#include "core/StockLedger.h"
#include "core/Decimal.h"
#include "core/ValueText.h"
#include "TestHome.h"

#include <QDate>
#include <QRandomGenerator>
#include <QtTest>

// Running values of one ledger row or of a goods: stock, average cost, value.
struct Running
{
    double kc, pjjj, kczje;
};

class TstStockLedger : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestHome> home;
    Database *db = nullptr;
    const QString goods = QStringLiteral("10010001");

    void addGoods(const QString &code)
    {
        db->runSql(QStringLiteral("insert into jxc_goods (g_sn, g_name, g_kc, g_pjjj) values (?, ?, 0, 0)"),
                   {code, QStringLiteral("商品") + code});
    }

    // The opening row as goods creation writes it: its running values are its own.
    qint64 opening(const QString &code, double qty, double price)
    {
        QSqlQuery q = db->prepare(QStringLiteral(
            "insert into jxc_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, gl_dj, gl_sl, gl_zje, gl_lr, "
            "gl_kc, gl_pjjj, gl_kczje, gl_note) values ('qc', '', '', ?, ?, ?, ?, 0, ?, ?, ?, '期初数')"));
        Database::exec(q, {code, price, qty, price * qty, qty, price, price * qty});
        db->runSql(QStringLiteral("update jxc_goods set g_kc = ?, g_pjjj = ? where g_sn = ?"), {qty, price, code});
        return q.lastInsertId().toLongLong();
    }

    // A posted document line before its replay: running values 0.
    qint64 addRow(const QString &flag, const QString &doc, const QString &date, const QString &code,
                  double price, double qty)
    {
        QSqlQuery q = db->prepare(QStringLiteral(
            "insert into jxc_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, gl_dj, gl_sl, gl_zje, gl_lr, "
            "gl_kc, gl_pjjj, gl_kczje) values (?, ?, ?, ?, ?, ?, ?, 0, 0, 0, 0)"));
        Database::exec(q, {flag, doc, date, code, price, qty, price * qty});
        return q.lastInsertId().toLongLong();
    }

    // Writes the rows and replays, as a posting does.
    qint64 post(const QString &flag, const QString &doc, const QString &date, double price, double qty)
    {
        const qint64 id = addRow(flag, doc, date, goods, price, qty);
        replayStockLedger(*db, doc, goods, false);
        return id;
    }

    // Replays with the document left out, then deletes its rows, as an unposting does.
    void unpost(const QString &doc)
    {
        replayStockLedger(*db, doc, goods, true);
        db->runSql(QStringLiteral("delete from jxc_goodslist where gl_djh = ?"), {doc});
    }

    // Every ledger row's running values and every goods' stock and average.
    QStringList snapshot()
    {
        QStringList rows;
        QSqlQuery q = db->openSelect(QStringLiteral("select id, gl_kc, gl_pjjj, gl_kczje from jxc_goodslist order by id"));
        while (q.next())
            rows << QStringLiteral("%1 %2 %3 %4").arg(q.value(0).toString(), q.value(1).toString(),
                                                     q.value(2).toString(), q.value(3).toString());
        QSqlQuery g = db->openSelect(QStringLiteral("select g_sn, g_kc, g_pjjj from jxc_goods order by g_sn"));
        while (g.next())
            rows << QStringLiteral("%1 %2 %3").arg(g.value(0).toString(), g.value(1).toString(), g.value(2).toString());
        return rows;
    }

    Running row(qint64 id)
    {
        QSqlQuery q = db->openSelect(
            QStringLiteral("select gl_kc, gl_pjjj, gl_kczje from jxc_goodslist where id = ?"), {id});
        q.next();
        return {q.value(0).toDouble(), q.value(1).toDouble(), q.value(2).toDouble()};
    }

    Running goodsRow(const QString &code)
    {
        QSqlQuery q = db->openSelect(QStringLiteral("select g_kc, g_pjjj from jxc_goods where g_sn = ?"), {code});
        q.next();
        return {q.value(0).toDouble(), q.value(1).toDouble(), 0};
    }

    static bool same(const Running &a, const Running &b)
    {
        return qFuzzyCompare(1 + a.kc, 1 + b.kc) && qFuzzyCompare(1 + a.pjjj, 1 + b.pjjj)
               && qFuzzyCompare(1 + a.kczje, 1 + b.kczje);
    }

    static QByteArray text(const Running &r)
    {
        return QStringLiteral("(%1, %2, %3)").arg(r.kc).arg(r.pjjj).arg(r.kczje).toUtf8();
    }

#define COMPARE_ROW(actual, ...)                                                                     \
    do {                                                                                             \
        const Running a_ = (actual), e_{__VA_ARGS__};                                                \
        QVERIFY2(same(a_, e_), "got " + text(a_) + ", expected " + text(e_));                         \
    } while (false)
#define COMPARE_GOODS(code, stock, average)                                                          \
    do {                                                                                             \
        const Running g_ = goodsRow(code);                                                           \
        QVERIFY2(qFuzzyCompare(1 + g_.kc, 1.0 + (stock)) && qFuzzyCompare(1 + g_.pjjj, 1.0 + (average)), \
                 "goods " + text(g_));                                                               \
    } while (false)

private slots:
    // One home for all cases; each starts from an empty ledger.
    void initTestCase()
    {
        home = std::make_unique<TestHome>();
        db = &home->db();
    }
    void init()
    {
        db->runSql(QStringLiteral("delete from jxc_goodslist"));
        db->runSql(QStringLiteral("delete from jxc_goods where g_sn <> '00000000'"));
        addGoods(goods);
    }
    void cleanupTestCase()
    {
        db = nullptr;
        home.reset();
    }

    void purchaseAveragesWithOpeningStock_saleAndReturnKeepIt()
    {
        const qint64 qc = opening(goods, 10, 5);
        const qint64 cj = post("cj", "CJ240301010001", "2024-03-01", 7, 10);
        COMPARE_ROW(row(cj), 20, 6, 120);
        COMPARE_GOODS(goods, 20, 6);

        const qint64 xs = post("xs", "XS240302010001", "2024-03-02", 9, 4);
        COMPARE_ROW(row(xs), 16, 6, 96);
        const qint64 ct = post("ct", "CT240303010001", "2024-03-03", 7, -2);
        COMPARE_ROW(row(ct), 14, 6, 84);
        COMPARE_GOODS(goods, 14, 6);
        // The opening row keeps what goods creation wrote.
        COMPARE_ROW(row(qc), 10, 5, 50);
    }

    void eachKindMovesStockItsWay_data()
    {
        QTest::addColumn<QString>("flag");
        QTest::addColumn<double>("qty");
        QTest::addColumn<double>("price");
        QTest::addColumn<double>("stock");
        QTest::addColumn<double>("value");
        // From an opening stock of 10 at 5.00 (value 50). Returns carry
        // negative quantities. A receipt adds what it cost; every other row
        // moves the value at the average.
        QTest::newRow("purchase") << "cj" << 3.0 << 7.0 << 13.0 << 71.0;
        QTest::newRow("purchase return") << "ct" << -2.0 << 7.0 << 8.0 << 40.0;
        QTest::newRow("sale") << "xs" << 3.0 << 9.0 << 7.0 << 35.0;
        QTest::newRow("sales return") << "xt" << -2.0 << 9.0 << 12.0 << 60.0;
        QTest::newRow("production") << "sc" << 4.0 << 8.0 << 14.0 << 70.0;
        QTest::newRow("rework return") << "st" << -1.0 << 8.0 << 9.0 << 45.0;
        QTest::newRow("requisition") << "ly" << 3.0 << 5.0 << 7.0 << 35.0;
        QTest::newRow("department return") << "lt" << -1.0 << 5.0 << 11.0 << 55.0;
        QTest::newRow("count loss") << "pd" << -2.0 << 5.0 << 8.0 << 40.0;
        QTest::newRow("unknown kind") << "zz" << 5.0 << 5.0 << 10.0 << 50.0;
    }
    void eachKindMovesStockItsWay()
    {
        QFETCH(QString, flag);
        QFETCH(double, qty);
        QFETCH(double, price);
        QFETCH(double, stock);
        QFETCH(double, value);
        opening(goods, 10, 5);
        const qint64 id = post(flag, "DJ240301010001", "2024-03-01", price, qty);
        // The stored average is value ÷ stock to four decimals.
        const double average = Decimal::quotient(*Decimal::fromDouble(value), *Decimal::fromDouble(stock)).toDouble();
        COMPARE_ROW(row(id), stock, average, value);
        COMPARE_GOODS(goods, stock, average);
    }

    // The value is what the receipts cost, never stock × a rounded average:
    // 1,000 × 10, 2,000 × 11 and 3,000 × 12 are worth 68,000, not 68,000.4.
    // What leaves takes its quantity at the exact average, rounded once, so
    // selling the whole stock leaves no value behind.
    void valueCarriesWhatWasPaid()
    {
        const struct
        {
            const char *flag;
            double qty, price;
            Running after;
        } steps[] = {
            {"cj", 1000, 10, {1000, 10, 10000}},
            {"cj", 2000, 11, {3000, 10.6667, 32000}},
            {"cj", 3000, 12, {6000, 11.3333, 68000}},
            // 68,000 / 6,000 = 11.33333…: one piece costs 11.3333.
            {"xs", 1, 20, {5999, 11.3333, 67988.6667}},
            {"xs", 2999, 20, {3000, 11.3333, 34000}},
            {"pd", -1000, 0, {2000, 11.3333, 22666.6667}},
            {"xt", -1, 20, {2001, 11.3333, 22678}},
            {"xs", 2001, 20, {0, 11.3333, 0}},
        };
        for (int i = 0; i < int(std::size(steps)); ++i) {
            const qint64 id = post(QString::fromLatin1(steps[i].flag),
                                   QStringLiteral("DJ2403010100%1").arg(i, 2, 10, QLatin1Char('0')),
                                   QDate(2024, 3, 1 + i).toString(Qt::ISODate), steps[i].price, steps[i].qty);
            const Running a = row(id), &e = steps[i].after;
            QVERIFY2(same(a, e), qPrintable(QStringLiteral("step %1: got ").arg(i) + text(a) + " expected " + text(e)));
        }
        COMPARE_GOODS(goods, 0, 11.3333);
        // A replay of the whole history gives the same.
        const QStringList stored = snapshot();
        replayStockLedger(*db, QString(), goods, false);
        QCOMPARE(snapshot(), stored);
    }

    void goodsWithoutCostTakesTheSalePrice()
    {
        const qint64 xs = post("xs", "XS240301010001", "2024-03-01", 9, 3);
        COMPARE_ROW(row(xs), -3, 9, -27);
        COMPARE_GOODS(goods, -3, 9);
    }

    void receiptIntoEmptyOrOversoldStockTakesItsOwnPrice()
    {
        opening(goods, 2, 5);
        post("xs", "XS240301010001", "2024-03-01", 8, 10);
        // Spreading 35 over a stock value of -40 would give a negative average.
        const qint64 below = post("cj", "CJ240302010001", "2024-03-02", 7, 5);
        COMPARE_ROW(row(below), -3, 7, -21);
        const qint64 zero = post("cj", "CJ240303010001", "2024-03-03", 9, 3);
        COMPARE_ROW(row(zero), 0, 9, 0);
        const qint64 above = post("cj", "CJ240304010001", "2024-03-04", 6, 4);
        COMPARE_ROW(row(above), 4, 6, 24);
        const qint64 onTop = post("cj", "CJ240305010001", "2024-03-05", 8, 4);
        COMPARE_ROW(row(onTop), 8, 7, 56);
    }

    void saleFromZeroStockThenReceiptNeverGivesANegativeAverage()
    {
        // The sale price becomes the average of a goods without cost; the
        // receipt into the oversold stock then takes its own price.
        const qint64 sale = post("xs", "XS240301010001", "2024-03-01", 50, 5);
        COMPARE_ROW(row(sale), -5, 50, -250);
        const qint64 receipt = post("cj", "CJ240301010002", "2024-03-01", 10, 10);
        COMPARE_ROW(row(receipt), 5, 10, 50);
        COMPARE_GOODS(goods, 5, 10);
    }

    void tenthsThatDoNotAddUpInBinaryLeaveNoStock()
    {
        // 0.1 + 0.2 - 0.3 is not 0 in binary floating point; the stock is exact.
        post("cj", "CJ240301010001", "2024-03-01", 10, 0.1);
        post("cj", "CJ240301010002", "2024-03-01", 10, 0.2);
        const qint64 back = post("ct", "CT240301010001", "2024-03-01", 10, -0.3);
        const StockState end = replayStockLedger(*db, QString(), goods, false);
        QCOMPARE(end.kc, Decimal());
        QCOMPARE(end.kczje, Decimal());
        QSqlQuery q = db->openSelect(QStringLiteral("select gl_kc, gl_kczje from jxc_goodslist where id = ?"), {back});
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toDouble(), 0.0);
        QCOMPARE(q.value(1).toDouble(), 0.0);
        // The next receipt into the empty stock sets the average by itself.
        const qint64 next = post("cj", "CJ240302010001", "2024-03-02", 4, 1);
        COMPARE_ROW(row(next), 1, 4, 4);
    }

    // Back-dated postings and unpostings in random order, of every kind: each
    // replay from a document's date leaves exactly what a replay of the whole
    // history gives, and no average is ever negative.
    void randomBackDatedSequenceMatchesAFullReplay()
    {
        const char *flags[] = {"cj", "ct", "xs", "xt", "sc", "st", "ly", "lt", "pd"};
        QRandomGenerator random(20261215);
        opening(goods, 3, 2.5);
        QStringList posted;
        // One transaction: the sequence is about the arithmetic, not the disk.
        Transaction tx(*db);
        for (int step = 0; step < 400; ++step) {
            if (!posted.isEmpty() && random.bounded(4) == 0) {
                const QString doc = posted.takeAt(random.bounded(int(posted.size())));
                unpost(doc);
            } else {
                const QString flag = QString::fromLatin1(flags[random.bounded(9)]);
                const QString date = QDate(2024, 1, 1).addDays(random.bounded(120)).toString(Qt::ISODate);
                const QString doc = QStringLiteral("D%1").arg(step, 6, 10, QLatin1Char('0'));
                // Quantities and prices with four decimals, returns negative.
                double qty = random.bounded(1, 200000) / 10000.0;
                const double price = random.bounded(1, 1000000) / 10000.0;
                if (flag == "ct" || flag == "xt" || flag == "st" || flag == "lt" || (flag == "pd" && random.bounded(2)))
                    qty = -qty;
                addRow(flag, doc, date, goods, price, qty);
                if (random.bounded(3) == 0)
                    addRow(flag, doc, date, goods, price, qty); // a second line of the goods
                replayStockLedger(*db, doc, goods, false);
                posted << doc;
            }
            QSqlQuery q = db->openSelect(QStringLiteral("select min(gl_pjjj) from jxc_goodslist"));
            QVERIFY(q.next());
            QVERIFY2(q.value(0).toDouble() >= 0, qPrintable(QStringLiteral("negative average at step %1").arg(step)));
        }
        const QStringList incremental = snapshot();
        replayStockLedger(*db, QString(), goods, false);
        QCOMPARE(snapshot(), incremental);
        tx.commit();
    }

    // A posting replays its goods one after another with the same statements:
    // nothing of one goods or document may leak into the next, whichever way
    // the rows are read.
    void oneReplayServesManyGoodsAndDocuments_data()
    {
        QTest::addColumn<bool>("driverOnly");
        QTest::newRow("direct reader") << false;
        QTest::newRow("driver only") << true;
    }

    void oneReplayServesManyGoodsAndDocuments()
    {
        QFETCH(bool, driverOnly);
        RowWalk::setDriverOnly(driverOnly);
        const auto restore = qScopeGuard([] { RowWalk::setDriverOnly(false); });
        const QStringList codes{QStringLiteral("20010001"), QStringLiteral("20010002"), QStringLiteral("20010003")};
        for (int i = 0; i < codes.size(); ++i) {
            addGoods(codes.at(i));
            if (i < 2) // the third goods has no opening row
                opening(codes.at(i), 5 + i, 2 + i);
        }
        const char *flags[] = {"cj", "xs", "pd", "ct", "lt"};
        QRandomGenerator random(1215);
        Transaction tx(*db);
        StockReplay replay(*db);
        QStringList posted;
        for (int step = 0; step < 60; ++step) {
            if (!posted.isEmpty() && random.bounded(4) == 0) {
                const QString doc = posted.takeAt(random.bounded(int(posted.size())));
                for (const QString &code : codes)
                    replay.run(doc, code, true);
                db->runSql(QStringLiteral("delete from jxc_goodslist where gl_djh = ?"), {doc});
                continue;
            }
            const QString doc = QStringLiteral("M%1").arg(step, 6, 10, QLatin1Char('0'));
            const QString flag = QString::fromLatin1(flags[random.bounded(5)]);
            const QString date = QDate(2024, 1, 1).addDays(random.bounded(60)).toString(Qt::ISODate);
            for (const QString &code : codes)
                if (random.bounded(3) != 0)
                    addRow(flag, doc, date, code, random.bounded(1, 90000) / 10000.0, random.bounded(1, 90000) / 1000.0);
            // Goods the document does not hold are replayed too: the replay
            // then starts from their opening row and must leave them as they are.
            for (const QString &code : codes)
                replay.run(doc, code, false);
            posted << doc;
        }
        const QStringList incremental = snapshot();
        for (const QString &code : codes)
            replayStockLedger(*db, QString(), code, false);
        QCOMPARE(snapshot(), incremental);
        tx.commit();
    }

    void backDatedDocumentRecomputesLaterRows_andUnpostingRestoresThem()
    {
        opening(goods, 10, 5);
        const qint64 mar = post("cj", "CJ240301010001", "2024-03-01", 7, 10);
        const qint64 may = post("xs", "XS240501010001", "2024-05-01", 9, 4);
        const Running marBefore = row(mar), mayBefore = row(may);

        const qint64 feb = post("cj", "CJ240201010001", "2024-02-01", 8, 10);
        COMPARE_ROW(row(feb), 20, 6.5, 130);
        // The value is what the receipts cost (130 + 70), not 30 × 6.6667;
        // the sale takes 4 at 200 / 30.
        COMPARE_ROW(row(mar), 30, 6.6667, 200);
        COMPARE_ROW(row(may), 26, 6.6667, 173.3333);
        COMPARE_GOODS(goods, 26, 6.6667);

        unpost("CJ240201010001");
        COMPARE_ROW(row(mar), marBefore.kc, marBefore.pjjj, marBefore.kczje);
        COMPARE_ROW(row(may), mayBefore.kc, mayBefore.pjjj, mayBefore.kczje);
        COMPARE_GOODS(goods, 16, 6);
    }

    void unpostingTheLastDocumentResetsTheGoods()
    {
        opening(goods, 10, 5);
        post("cj", "CJ240301010001", "2024-03-01", 7, 10);
        unpost("CJ240301010001");
        COMPARE_GOODS(goods, 10, 5);
    }

    void twoRowsOfOneGoodsInOneDocument()
    {
        opening(goods, 10, 5);
        const qint64 later = post("xs", "XS240601010001", "2024-06-01", 9, 4);
        const qint64 first = addRow("cj", "CJ240301010001", "2024-03-01", goods, 6, 5);
        const qint64 second = addRow("cj", "CJ240301010001", "2024-03-01", goods, 8, 5);
        // One replay per document line; both start at the document's first row.
        replayStockLedger(*db, "CJ240301010001", goods, false);
        replayStockLedger(*db, "CJ240301010001", goods, false);
        COMPARE_ROW(row(first), 15, 5.3333, 80);
        COMPARE_ROW(row(second), 20, 6, 120);
        COMPARE_ROW(row(later), 16, 6, 96);

        // Unposting leaves out every row of the document, not only the first:
        // otherwise the second line's stock would stay in the later rows.
        replayStockLedger(*db, "CJ240301010001", goods, true);
        replayStockLedger(*db, "CJ240301010001", goods, true);
        db->runSql(QStringLiteral("delete from jxc_goodslist where gl_djh = ?"), {"CJ240301010001"});
        COMPARE_ROW(row(later), 6, 5, 30);
        COMPARE_GOODS(goods, 6, 5);
    }

    void sameDateRowsReplayInIdOrder()
    {
        // The sale was written first: it goes first, before the purchase of the
        // same day, so the stock is negative when the purchase comes.
        const qint64 sale = addRow("xs", "XS240301010001", "2024-03-01", goods, 10, 5);
        const qint64 purchase = addRow("cj", "CJ240301010001", "2024-03-01", goods, 6, 10);
        replayStockLedger(*db, "CJ240301010001", goods, false);
        COMPARE_ROW(row(sale), -5, 10, -50);
        COMPARE_ROW(row(purchase), 5, 6, 30);
        COMPARE_GOODS(goods, 5, 6);
    }

    void replayWithoutDateStartsFromTheOpeningRow_data()
    {
        QTest::addColumn<QString>("doc");
        QTest::newRow("no document") << QString();
        QTest::newRow("document without a row of this goods") << "CJ240101010099";
    }
    void replayWithoutDateStartsFromTheOpeningRow()
    {
        QFETCH(QString, doc);
        const qint64 qc = opening(goods, 10, 5);
        const qint64 cj = post("cj", "CJ240301010001", "2024-03-01", 7, 10);
        const qint64 xs = post("xs", "XS240302010001", "2024-03-02", 9, 4);
        db->runSql(QStringLiteral("update jxc_goodslist set gl_kc = 1, gl_pjjj = 2, gl_kczje = 3 where gl_kdrq <> ''"));
        db->runSql(QStringLiteral("update jxc_goods set g_kc = 0, g_pjjj = 0"));

        const StockState end = replayStockLedger(*db, doc, goods, false);
        COMPARE_ROW(row(qc), 10, 5, 50);
        COMPARE_ROW(row(cj), 20, 6, 120);
        COMPARE_ROW(row(xs), 16, 6, 96);
        COMPARE_GOODS(goods, 16, 6);
        QCOMPARE(end.kc, Decimal(16));
    }

    void openingRowAloneGivesTheGoodsItsOpeningStock()
    {
        opening(goods, 7, 3);
        db->runSql(QStringLiteral("update jxc_goods set g_kc = 0, g_pjjj = 0"));
        replayStockLedger(*db, QString(), goods, false);
        COMPARE_GOODS(goods, 7, 3);
    }

    void otherGoodsAreUntouched()
    {
        const QString other = QStringLiteral("10010002");
        addGoods(other);
        opening(other, 4, 2);
        const qint64 otherRow = addRow("cj", "CJ240301010001", "2024-03-01", other, 9, 1);
        post("cj", "CJ240301010001", "2024-03-01", 7, 10);
        COMPARE_ROW(row(otherRow), 0, 0, 0);
        COMPARE_GOODS(other, 4, 2);
    }
};

QTEST_GUILESS_MAIN(TstStockLedger)
#include "tst_stockledger.moc"
