// Year-end closing on two years of business: the record, what goes, what
// each goods and partner carries into the next year, and a closing that
// fails half-way.

#include "../documents/DocumentFixture.h"
#include "RefusalOf.h"
#include "core/LedgerCheck.h"
#include "documents/DocumentPosting.h"
#include "maintenance/YearEnd.h"

#include <QDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace docs;

namespace {

const QString kGoods = u"10000001"_s;
const QDate kToday(2025, 6, 30);

QString post(Context &ctx, const char *k, const QList<Line> &lines, const QString &date,
             std::optional<double> paid = std::nullopt, int mode = 0)
{
    const QString n = newDocument(ctx, kind(k), lines, date, paid, mode);
    DocumentPosting(ctx, kind(k)).checkDj(n);
    return n;
}

// Opening stock 10 at 5. 2023: receipt 20 at 8 (paid), a pending receipt of
// 5 at 8, a return of 2 at 8, a sale of 6 at 12 on account, production of 4
// at the average cost 7, a requisition of 3 at the preset price 5. 2024: a
// receipt of 10 at 9 on account, a sale of 1.
//
// Stock through 2023: 10@5 → +20@8: 30, average (160+50)/30 = 7 → −2: 28
// → −6: 22 → +4: 26 → −3: 23; value 23 × 7 = 161.
void twoYears(Context &ctx)
{
    addGoods(ctx, kGoods, 10, 5, 5, 12);
    post(ctx, "CJ", {{kGoods, 20, 8.0}}, u"2023-02-01"_s);
    newDocument(ctx, kind("CJ"), {{kGoods, 5, 8.0}}, u"2023-03-01"_s);
    post(ctx, "CT", {{kGoods, 2, 8.0}}, u"2023-04-01"_s);
    post(ctx, "XS", {{kGoods, 6, 12.0}}, u"2023-05-01"_s, 0.0, 1);
    post(ctx, "SC", {{kGoods, 4, 7.0}}, u"2023-06-01"_s);
    post(ctx, "LY", {{kGoods, 3, 5.0}}, u"2023-07-01"_s);
    post(ctx, "CJ", {{kGoods, 10, 9.0}}, u"2024-01-15"_s, 0.0, 1);
    post(ctx, "XS", {{kGoods, 1, 12.0}}, u"2024-02-01"_s);
}

qint64 count(Context &ctx, const QString &sql, const SqlParams &params = {})
{
    return ctx.db.queryValue(sql, params).toLongLong();
}

} // namespace

class TestYearEnd : public QObject
{
    Q_OBJECT
private slots:
    void closingTwoYears();
    void refusals();
    void failureHalfWayChangesNothing();
};

void TestYearEnd::closingTwoYears()
{
    TestHome home;
    Context &ctx = home.ctx();
    twoYears(ctx);
    const double stockBefore = stock(ctx, kGoods);
    const double costBefore = cost(ctx, kGoods);
    const double customerBefore = customerBalance(ctx);
    const double supplierBefore = supplierBalance(ctx);
    QCOMPARE(customerBefore, 72.0);
    QCOMPARE(supplierBefore, 90.0);

    const YearEndResult result = runYearEnd(ctx, 2023, kToday);
    const YearEndRecord &r = result.record;
    QCOMPARE(r.closingDate, u"2025-06-30"_s);
    QCOMPARE(r.year, u"2023"_s);
    QCOMPARE(r.purchaseDocs, 2);          // the pending one counts
    QCOMPARE(r.purchaseReturnDocs, 1);
    QCOMPARE(r.purchaseQuantity.toString(), u"18"_s);   // 20 − 2, posted only
    QCOMPARE(r.purchaseAmount.toString(), u"184"_s);    // 160 + 40 − 16
    QCOMPARE(r.salesDocs, 1);
    QCOMPARE(r.salesReturnDocs, 0);
    QCOMPARE(r.salesQuantity.toString(), u"6"_s);
    QCOMPARE(r.salesAmount.toString(), u"72"_s);
    QCOMPARE(r.productionDocs, 1);
    QCOMPARE(r.reworkDocs, 0);
    QCOMPARE(r.productionQuantity.toString(), u"4"_s);
    QCOMPARE(r.productionAmount.toString(), u"28"_s);
    QCOMPARE(r.requisitionDocs, 1);
    QCOMPARE(r.deptReturnDocs, 0);
    QCOMPARE(r.requisitionQuantity.toString(), u"3"_s);
    QCOMPARE(r.requisitionAmount.toString(), u"15"_s);
    // The stored record reads back the same, newest first.
    const QList<YearEndRecord> records = closingRecords(ctx.db);
    QCOMPARE(records.size(), 1);
    QCOMPARE(closingRecordCells(records.first()), closingRecordCells(r));
    QVERIFY(QFileInfo::exists(result.safetyCopy));
    QCOMPARE(QFileInfo(result.safetyCopy).absolutePath(), QFileInfo(home.path()).absoluteFilePath());

    // 2023 and the opening row are gone; 2024 stays.
    for (const char *t : {"jxc_jhd", "jxc_jhsp", "jxc_thd", "jxc_thsp", "jxc_lsxsd", "jxc_scrkd", "jxc_scrksp",
                          "jxc_bmlyd", "jxc_bmlysp"})
        QVERIFY2(count(ctx, u"select count(*) from "_s + QLatin1String(t) + u" where gl_djh like '__23%'"_s) == 0, t);
    QCOMPARE(count(ctx, u"select count(*) from jxc_jhd"_s), 1);
    QCOMPARE(count(ctx, u"select count(*) from jxc_lsxsd"_s), 1);
    QCOMPARE(count(ctx, u"select count(*) from jxc_goodslist where gl_kdrq like '2023%'"_s), 0);
    QCOMPARE(count(ctx, u"select count(*) from jxc_goodslist where gl_kdrq like '2024%'"_s), 2);

    // One opening row carries the state at the end of 2023.
    QCOMPARE(text(ctx, u"select gl_flag || '|' || gl_kc || '|' || gl_pjjj || '|' || gl_kczje from jxc_goodslist "
                       "where coalesce(gl_kdrq, '') = ''"_s),
             u"qc|23.0|7.0|161.0"_s);
    QCOMPARE(stock(ctx, kGoods), stockBefore);
    QCOMPARE(cost(ctx, kGoods), costBefore);

    // One account row per partner with a balance, carrying it.
    QCOMPARE(text(ctx, u"select group_concat(k_type || '|' || k_ghskh || '|' || k_djlx || '|' || k_djtxt || '|' || "
                       "k_yfje || '|' || k_ljje || '|' || k_rq || '|' || gl_djh, ';') from "
                       "(select * from jxc_ysyfk order by id)"_s),
             u"ghs|100001|YF|期初金额|90.0|90.0|2013-01-01|YF250630010001;"
             "kh|100001|YS|期初金额|72.0|72.0|2013-01-01|YS250630010001"_s);
    QCOMPARE(checkLedgers(ctx.db, false).differences, 0);

    // The next business posts on from the carried state, back-dated too:
    // 2024-01-10, before the receipt of 2024: 23@7 +7@10 → 30, (70+161)/30 = 7.7.
    post(ctx, "CJ", {{kGoods, 7, 10.0}}, u"2024-01-10"_s, 0.0, 1);
    QCOMPARE(text(ctx, u"select gl_kc || '|' || gl_pjjj from jxc_goodslist where gl_kdrq = '2024-01-10'"_s),
             u"30.0|7.7"_s);
    QCOMPARE(stock(ctx, kGoods), stockBefore + 7);
    QCOMPARE(supplierBalance(ctx), 160.0);
    post(ctx, "XS", {{kGoods, 2, 12.0}}, u"2025-01-05"_s, 0.0, 1);
    QCOMPARE(stock(ctx, kGoods), stockBefore + 5);
    QCOMPARE(customerBalance(ctx), 96.0);
    QCOMPARE(checkLedgers(ctx.db, false).differences, 0);

    // A later year closes on top; the records list newest first.
    runYearEnd(ctx, 2024, kToday);
    QCOMPARE(closingRecords(ctx.db).first().year, u"2024"_s);
    QCOMPARE(closingRecords(ctx.db).first().purchaseDocs, 2);
    QCOMPARE(count(ctx, u"select count(*) from jxc_goodslist where coalesce(gl_kdrq, '') = ''"_s), 1);
    QCOMPARE(checkLedgers(ctx.db, false).differences, 0);
}

void TestYearEnd::refusals()
{
    TestHome home;
    Context &ctx = home.ctx();
    twoYears(ctx);
    runYearEnd(ctx, 2023, kToday);
    const QStringList before = ledgerSnapshot(ctx);
    QCOMPARE(refusalOf([&] { runYearEnd(ctx, 2023, kToday); }), u"2023年已经结算过了，不能重复结算！"_s);
    QCOMPARE(refusalOf([&] { runYearEnd(ctx, 2010, kToday); }), u"2010年及之前没有营业数据，不需要结算！"_s);
    QCOMPARE(refusalOf([&] { runYearEnd(ctx, 2026, kToday); }), u"结算年份必须在2000年到2025年之间！"_s);
    QCOMPARE(refusalOf([&] { runYearEnd(ctx, 1999, kToday); }), u"结算年份必须在2000年到2025年之间！"_s);
    QCOMPARE(ledgerSnapshot(ctx), before);
    QCOMPARE(count(ctx, u"select count(*) from jxc_nj"_s), 1);

    // Without the right nothing runs.
    ctx.db.runSql(u"update jxc_role set qtcz = '11111111111011111' where r_sn = '100001'"_s);
    QVERIFY(refusalOf([&] { runYearEnd(ctx, 2024, kToday); }).contains(u"年终结算！"_s));
    QCOMPARE(ledgerSnapshot(ctx), before);
}

// A statement that fails half-way (after the record and the first deletions)
// leaves every row as it was, the record included.
void TestYearEnd::failureHalfWayChangesNothing()
{
    TestHome home;
    Context &ctx = home.ctx();
    twoYears(ctx);
    ctx.db.runSql(u"create trigger stop_closing before delete on jxc_scrkd begin "
                  "select raise(abort, 'injected failure'); end"_s);
    const QStringList before = ledgerSnapshot(ctx);
    auto headers = [&] {
        QStringList n;
        for (const char *t : {"jxc_jhd", "jxc_jhsp", "jxc_thd", "jxc_lsxsd", "jxc_lsxssp", "jxc_scrkd", "jxc_bmlyd", "jxc_nj"})
            n << QString::number(count(ctx, u"select count(*) from "_s + QLatin1String(t)));
        return n;
    };
    const QStringList headersBefore = headers();

    QVERIFY_THROWS_EXCEPTION(DbError, runYearEnd(ctx, 2023, kToday));
    QCOMPARE(ledgerSnapshot(ctx), before);
    QCOMPARE(headers(), headersBefore);
    QCOMPARE(ctx.db.transactionDepth(), 0);

    // Once the cause is gone the year closes.
    ctx.db.runSql(u"drop trigger stop_closing"_s);
    runYearEnd(ctx, 2023, kToday);
    QCOMPARE(count(ctx, u"select count(*) from jxc_nj where nj_year = '2023'"_s), 1);
}

QTEST_GUILESS_MAIN(TestYearEnd)
#include "tst_yearend.moc"
