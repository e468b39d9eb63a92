// What posting leaves in the stock ledger when the numbers are awkward, the
// documents are long or back-dated, and counts meet later business.

#include "DocumentFixture.h"
#include "RefusalOf.h"

#include "core/LedgerCheck.h"

#include <QtTest>
#include <random>

using namespace docs;

class TestLedgers : public QObject
{
    Q_OBJECT

private slots:
    void tenthsCancelExactly();
    void countEndsAtCountedQuantity_data();
    void countEndsAtCountedQuantity();
    void countRefusesSecondLineOfAGoods();
    void manyLinesOfOneGoodsPostAsSeparateDocuments_data();
    void manyLinesOfOneGoodsPostAsSeparateDocuments();
    void randomBackDatedHistoryStaysConsistent();
    void valueIsWhatWasPaidLessWhatWasIssued();
};

static QString post(Context &ctx, const char *k, const QList<Line> &lines, const QString &date)
{
    const QString n = newDocument(ctx, kind(k), lines, date);
    DocumentPosting(ctx, kind(k)).checkDj(n);
    return n;
}

// Receipts of 0.1 and 0.2 and a return of 0.3 leave nothing, not a speck
// of stock that would count as "above zero" and skew the next average.
void TestLedgers::tenthsCancelExactly()
{
    TestHome home;
    Context &ctx = home.ctx();
    const QString g = QStringLiteral("10000001");
    addGoods(ctx, g);
    post(ctx, "CJ", {{g, 0.1, 10.0}}, QStringLiteral("2024-03-01"));
    post(ctx, "CJ", {{g, 0.2, 10.0}}, QStringLiteral("2024-03-02"));
    post(ctx, "CT", {{g, 0.3, 10.0}}, QStringLiteral("2024-03-03"));
    QCOMPARE(text(ctx, QStringLiteral("select g_kc from jxc_goods where g_sn = ?"), {g}), QStringLiteral("0"));
    QCOMPARE(text(ctx, QStringLiteral("select gl_kc from jxc_goodslist where g_sn = ? order by id desc limit 1"), {g}),
             QStringLiteral("0"));
    // Into empty stock, the next receipt's price is the average.
    post(ctx, "CJ", {{g, 4, 7.5}}, QStringLiteral("2024-03-04"));
    QCOMPARE(stock(ctx, g), 4.0);
    QCOMPARE(cost(ctx, g), 7.5);
    QCOMPARE(checkLedgers(ctx.db, false).differences, 0);
}

// Book 20, counted 23. A receipt of 10 dated before the count and posted
// after the count was entered is part of the book quantity at posting.
void TestLedgers::countEndsAtCountedQuantity_data()
{
    QTest::addColumn<double>("lateReceipt"); // 0: none
    QTest::addColumn<double>("counted");
    QTest::addColumn<double>("book");

    QTest::newRow("no later business") << 0.0 << 23.0 << 20.0;
    QTest::newRow("back-dated receipt after entry") << 10.0 << 23.0 << 30.0;
    QTest::newRow("count below book") << 10.0 << 5.0 << 30.0;
    QTest::newRow("fractional count") << 0.0 << 0.33 << 20.0;
}

void TestLedgers::countEndsAtCountedQuantity()
{
    QFETCH(double, lateReceipt);
    QFETCH(double, counted);
    QFETCH(double, book);

    TestHome home;
    Context &ctx = home.ctx();
    const QString g = QStringLiteral("10000001");
    addGoods(ctx, g, 20, 3);
    const QString count = newDocument(ctx, kind("PD"), {{g, counted}}, QStringLiteral("2024-03-10"));
    if (lateReceipt > 0)
        post(ctx, "CJ", {{g, lateReceipt, 3.0}}, QStringLiteral("2024-03-05"));
    DocumentPosting(ctx, kind("PD")).checkDj(count);

    QCOMPARE(stock(ctx, g), counted);
    QCOMPARE(num(ctx, QStringLiteral("select kc_sl from jxc_kcpdsp where gl_djh = ?"), {count}), book);
    QCOMPARE(num(ctx, QStringLiteral("select kc_sl from jxc_kcpd where gl_djh = ?"), {count}), book);
    // The difference is stored as the exact value, never with binary noise.
    QCOMPARE(text(ctx, QStringLiteral("select gl_sl from jxc_goodslist where gl_djh = ?"), {count}),
             Decimal::fromDouble(counted - book)->toString());
    QCOMPARE(num(ctx, QStringLiteral("select gl_zje from jxc_goodslist where gl_djh = ?"), {count}),
             (*Decimal::fromDouble(counted - book) * Decimal(3)).toDouble());
    QCOMPARE(checkLedgers(ctx.db, false).differences, 0);
}

void TestLedgers::countRefusesSecondLineOfAGoods()
{
    TestHome home;
    Context &ctx = home.ctx();
    const QString g = QStringLiteral("10000001");
    addGoods(ctx, g, 20, 3);
    const DocumentKind &pd = kind("PD");
    const QString duplicate = QStringLiteral("商品“10000001”已在本盘点单中，同一商品不能重复盘点！");

    // Through the picker: both scratch rows are refused together.
    Engine e(ctx, pd);
    const QString n = e.entry.reserveNumber(QStringLiteral("2024-03-10"));
    e.picker.addScratchLine(in(g, 23), true);
    e.picker.addScratchLine(in(g, 25), true);
    QCOMPARE(refusalOf([&] { e.picker.copyScratchToDocument(n); }), duplicate);
    QCOMPARE(e.entry.entryAmounts(n).lineCount, 0);

    // Straight into the document.
    e.entry.addLine(n, in(g, 23), true);
    QCOMPARE(refusalOf([&] { e.entry.addLine(n, in(g, 25), true); }), duplicate);

    // A document that holds two anyway (another program wrote it) does not post.
    SaveInput save;
    save.number = n;
    save.date = QStringLiteral("2024-03-10");
    e.headers.save(save);
    ctx.db.runSql(QStringLiteral("insert into jxc_kcpdsp (gl_djh, g_sn, pd_sl, kc_sl, a_name) values (?,?,25,20,'admin')"),
                  {n, g});
    QCOMPARE(refusalOf([&] { e.posting.checkDj(n); }), duplicate);
    QCOMPARE(stock(ctx, g), 20.0);
}

// One document of many lines of one goods leaves the same ledger values as
// the same lines posted one per document.
void TestLedgers::manyLinesOfOneGoodsPostAsSeparateDocuments_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("lines");
    QTest::newRow("CJ 40 lines") << "CJ" << 40;
    QTest::newRow("XS 40 lines") << "XS" << 40;
    QTest::newRow("LY 5 lines") << "LY" << 5;
}

void TestLedgers::manyLinesOfOneGoodsPostAsSeparateDocuments()
{
    QFETCH(QString, kind);
    QFETCH(int, lines);
    const QString g = QStringLiteral("10000001");
    QList<Line> all;
    for (int i = 0; i < lines; ++i)
        all << Line{g, 1 + i % 7 + 0.25, 3.0 + (i % 5) * 1.13};

    auto runningValues = [&](Context &ctx) {
        QStringList rows;
        QSqlQuery q = ctx.db.openSelect(QStringLiteral(
            "select gl_sl, gl_zje, gl_kc, gl_pjjj, gl_kczje from jxc_goodslist where g_sn = ? order by gl_kdrq, id"),
            {g});
        while (q.next())
            rows << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                                q.value(3).toString(), q.value(4).toString()}
                        .join(QLatin1Char('|'));
        rows << QStringLiteral("goods|%1|%2").arg(stock(ctx, g)).arg(cost(ctx, g));
        return rows;
    };
    const QByteArray k = kind.toLatin1();
    TestHome together, apart;
    for (TestHome *h : {&together, &apart}) {
        addGoods(h->ctx(), g, 500, 2);
        // A later row that each posting must carry forward.
        post(h->ctx(), "CJ", {{g, 10, 4.0}}, QStringLiteral("2024-03-20"));
    }
    const QString n = post(together.ctx(), k.constData(), all, QStringLiteral("2024-03-10"));
    for (const Line &l : all)
        post(apart.ctx(), k.constData(), {l}, QStringLiteral("2024-03-10"));
    QCOMPARE(runningValues(together.ctx()), runningValues(apart.ctx()));
    QCOMPARE(checkLedgers(together.ctx().db, false).differences, 0);

    // Unposting the long document leaves the goods as before it.
    TestHome fresh;
    addGoods(fresh.ctx(), g, 500, 2);
    post(fresh.ctx(), "CJ", {{g, 10, 4.0}}, QStringLiteral("2024-03-20"));
    DocumentPosting(together.ctx(), docs::kind(k.constData())).unCheck(n);
    QCOMPARE(runningValues(together.ctx()), runningValues(fresh.ctx()));
}

// A seeded random history of back-dated postings and unpostings of every
// kind: the ledgers stay what a replay from the start gives, the average
// never goes below zero, and each count ends at what was counted.
void TestLedgers::randomBackDatedHistoryStaysConsistent()
{
    TestHome home;
    Context &ctx = home.ctx();
    const QStringList goods{QStringLiteral("10000001"), QStringLiteral("10000002"), QStringLiteral("10000003")};
    addGoods(ctx, goods[0], 30, 5);
    addGoods(ctx, goods[1], 0, 0);
    addGoods(ctx, goods[2], 12.5, 2.2);
    std::mt19937 rng(20241215);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    const char *kinds[] = {"CJ", "CT", "XS", "XT", "SC", "ST", "LY", "LT", "PD"};

    QStringList posted;
    QString lastDate = QStringLiteral("2024-01-01");
    int counts = 0, unposts = 0;
    for (int step = 0; step < 120; ++step) {
        const QString where = QStringLiteral("step %1").arg(step);
        if (!posted.isEmpty() && pick(0, 4) == 0) {
            const QString n = posted.takeAt(pick(0, int(posted.size()) - 1));
            try {
                DocumentPosting(ctx, kindOfNumber(n)).unCheck(n);
                ++unposts;
            } catch (const Refusal &) {
                posted << n; // counts with later business stay
            }
        } else {
            const char *k = kinds[pick(0, 8)];
            const bool count = qstrcmp(k, "PD") == 0;
            // Counts go at or after the last business; the rest anywhere in the quarter.
            const QString date = count ? lastDate
                                       : QDate(2024, 1, 1).addDays(pick(0, 90)).toString(QStringLiteral("yyyy-MM-dd"));
            QList<Line> lines;
            QSet<QString> used;
            for (int i = pick(1, 3); i > 0; --i) {
                const QString g = goods[pick(0, 2)];
                if (count && used.contains(g))
                    continue;
                used.insert(g);
                lines << Line{g, pick(1, 400) / 20.0, pick(100, 5000) / 100.0};
            }
            QString n;
            try {
                // Entry and posting as one action: a refusal leaves no lines behind.
                Transaction tx(ctx.db);
                n = newDocument(ctx, kind(k), lines, date);
                DocumentPosting(ctx, kind(k)).checkDj(n);
                tx.commit();
            } catch (const Refusal &) {
                continue; // what the rules refuse (stock, partners, dates) is not business
            }
            posted << n;
            lastDate = std::max(lastDate, date);
            if (count) {
                ++counts;
                for (const Line &l : lines)
                    QVERIFY2(qFuzzyCompare(stock(ctx, l.goods), l.quantity), qPrintable(where + QLatin1Char(' ') + n));
            }
        }
        QStringList found;
        checkLedgers(ctx.db, false, [&](const LedgerDifference &d) {
            found << d.code + QLatin1Char(' ') + d.column + QLatin1Char(' ') + d.stored.toString();
        });
        QVERIFY2(found.isEmpty(), qPrintable(where + QStringLiteral(": ") + found.join(QStringLiteral("; "))));
        QCOMPARE(num(ctx, QStringLiteral("select count(*) from jxc_goodslist where gl_pjjj < 0")), 0.0);
        QCOMPARE(num(ctx, QStringLiteral("select count(*) from jxc_goods where g_pjjj < 0")), 0.0);
    }
    // The sequence exercised what it is meant to.
    QVERIFY(counts > 0);
    QVERIFY(unposts > 0);
    QVERIFY(posted.size() > 20);
}

// Receipts at awkward prices and big quantities with sales in between: the
// stock value stays what the receipts cost less what the sales took out (a
// sale's cost is its amount less the profit posting reckoned), to the last
// ten-thousandth; selling what is left leaves no value behind.
void TestLedgers::valueIsWhatWasPaidLessWhatWasIssued()
{
    TestHome home;
    Context &ctx = home.ctx();
    const QString g = QStringLiteral("10000001");
    addGoods(ctx, g);
    std::mt19937 rng(20261217);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    auto sumOf = [&](const QString &sql, const QString &key) {
        return Decimal::fromVariant(ctx.db.queryValue(sql, {key}));
    };
    auto value = [&] {
        return sumOf(QStringLiteral("select gl_kczje from jxc_goodslist where g_sn = ? "
                                    "order by gl_kdrq desc, id desc limit 1"),
                     g);
    };
    auto cost = [&](const QString &n) {
        return sumOf(QStringLiteral("select sum(gl_zje) - sum(gl_lr) from jxc_goodslist where gl_djh = ?"), n);
    };
    Decimal paid, issued, left;
    for (int step = 0; step < 80; ++step) {
        const QString date = QDate(2024, 1, 1).addDays(step).toString(Qt::ISODate);
        if (left < Decimal(1000) || pick(0, 2) == 0) {
            const double qty = pick(1000, 900000) / 10.0, price = pick(1, 999999) / 10000.0;
            const QString n = post(ctx, "CJ", {{g, qty, price}}, date);
            paid += sumOf(QStringLiteral("select sum(gl_zje) from jxc_goodslist where gl_djh = ?"), n);
            left += dec(qty);
        } else {
            const double qty = pick(1, int(left.toDouble())) * 0.5;
            issued += cost(post(ctx, "XS", {{g, qty, 1.0}}, date));
            left -= dec(qty);
        }
        QCOMPARE(value(), paid - issued);
    }
    issued += cost(post(ctx, "XS", {{g, left.toDouble(), 1.0}}, QStringLiteral("2024-12-31")));
    QCOMPARE(stock(ctx, g), 0.0);
    QCOMPARE(value(), Decimal());
    QCOMPARE(issued, paid);
}

QTEST_GUILESS_MAIN(TestLedgers)
#include "tst_ledgers.moc"
