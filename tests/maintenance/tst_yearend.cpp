// Year-end closing on two years of business: the record, what goes, what
// each goods and partner carries into the next year, and a closing that
// fails half-way.

#include "../documents/DocumentFixture.h"
#include "RefusalOf.h"
#include "accounts/AccountEntries.h"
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

// One side's account rows from the date on, in ledger order, without their ids.
QStringList accountRowsFrom(Context &ctx, const QString &type, const QString &date)
{
    QStringList rows;
    QSqlQuery q = ctx.db.openSelect(u"select gl_djh, k_rq, k_yfje, k_sfje, k_ljje from jxc_ysyfk "
                                    "where k_type = ? and k_rq >= ? order by k_rq, id"_s,
                                    {type, date});
    while (q.next())
        rows << QStringList{q.value(0).toString(), q.value(1).toString(), Decimal::fromVariant(q.value(2)).toString(),
                            Decimal::fromVariant(q.value(3)).toString(), Decimal::fromVariant(q.value(4)).toString()}
                    .join(u'|');
    return rows;
}

// Every header of the kinds the closed-year tests write, with its status.
QStringList headers(Context &ctx)
{
    QStringList rows;
    for (const char *k : {"CJ", "XS"}) {
        const DocumentKind &d = kind(k);
        QSqlQuery q = ctx.db.openSelect(
            u"select gl_djh, %1 from %2 order by id"_s.arg(d.statusColumn, d.headerTable));
        while (q.next())
            rows << q.value(0).toString() + u'|' + q.value(1).toString();
    }
    return rows;
}

} // namespace

class TestYearEnd : public QObject
{
    Q_OBJECT
private slots:
    void closingTwoYears();
    void refusals();
    void failureHalfWayChangesNothing();
    void laterYearKeepsItsAccountRows_data();
    void laterYearKeepsItsAccountRows();
    void closedYearTakesNoBusiness_data();
    void closedYearTakesNoBusiness();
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

    // One opening row per partner with a balance at the end of 2023 (the
    // supplier was paid in full), and the rows of 2024 run on from it.
    QCOMPARE(text(ctx, u"select group_concat(k_type || '|' || k_ghskh || '|' || k_djlx || '|' || k_djtxt || '|' || "
                       "k_yfje || '|' || k_ljje || '|' || k_rq || '|' || gl_djh, ';') from "
                       "(select * from jxc_ysyfk where k_rq < '2024' order by id)"_s),
             u"kh|100001|YS|期初金额|72.0|72.0|2013-01-01|YS250630010001"_s);
    QCOMPARE(text(ctx, u"select group_concat(gl_djh || '|' || k_ljje, ';') from "
                       "(select * from jxc_ysyfk where k_rq >= '2024' order by k_rq, id)"_s),
             u"CJ240115010001|90.0;XS240201010001|72.0"_s);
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

// Closing a year Y in Y+1 collapses only the rows up to Y: the rows of Y+1
// keep their running balances, and a return of Y+1 unposted and posted again
// leaves and re-enters the balance once. The opening row goes before every
// row that stays, for a year before its usual date too.
void TestYearEnd::laterYearKeepsItsAccountRows_data()
{
    QTest::addColumn<QString>("sale");
    QTest::addColumn<QString>("giveBack");
    QTest::addColumn<QString>("type");
    QTest::addColumn<int>("year");
    QTest::addColumn<QString>("openingDate");
    QTest::newRow("supplier") << u"CJ"_s << u"CT"_s << u"ghs"_s << 2025 << u"2013-01-01"_s;
    QTest::newRow("customer") << u"XS"_s << u"XT"_s << u"kh"_s << 2025 << u"2013-01-01"_s;
    QTest::newRow("customer, 2010") << u"XS"_s << u"XT"_s << u"kh"_s << 2010 << u"2010-12-31"_s;
}

void TestYearEnd::laterYearKeepsItsAccountRows()
{
    QFETCH(QString, sale);
    QFETCH(QString, giveBack);
    QFETCH(QString, type);
    QFETCH(int, year);
    QFETCH(QString, openingDate);
    TestHome home;
    Context &ctx = home.ctx();
    const QByteArray s = sale.toLatin1(), r = giveBack.toLatin1();
    const QString y = QString::number(year), next = QString::number(year + 1);
    auto balance = [&] { return type == u"ghs"_s ? supplierBalance(ctx) : customerBalance(ctx); };
    addGoods(ctx, kGoods, 100, 5, 5, 12);
    // All on account: 80 owed in Y; 40 more in Y+1, less a return of 16
    // with nothing refunded.
    post(ctx, s.constData(), {{kGoods, 10, 8.0}}, y + u"-03-01"_s, 0.0, 1);
    post(ctx, s.constData(), {{kGoods, 5, 8.0}}, next + u"-01-10"_s, 0.0, 1);
    const QString back = post(ctx, r.constData(), {{kGoods, 2, 8.0}}, next + u"-02-01"_s, 0.0, 1);
    QCOMPARE(balance(), 104.0);
    const QStringList later = accountRowsFrom(ctx, type, next);
    QCOMPARE(later.size(), 2);

    runYearEnd(ctx, year, QDate(year + 1, 6, 30));
    QCOMPARE(accountRowsFrom(ctx, type, next), later);
    QCOMPARE(text(ctx, u"select group_concat(k_rq || '|' || k_djtxt || '|' || k_yfje || '|' || k_ljje) "
                       "from jxc_ysyfk where k_type = ? and k_rq < ?"_s,
                  {type, next}),
             openingDate + u"|期初金额|80.0|80.0"_s);
    QCOMPARE(balance(), 104.0);
    QCOMPARE(checkLedgers(ctx.db, false).differences, 0);

    DocumentPosting(ctx, kind(r.constData())).unCheck(back);
    QCOMPARE(balance(), 120.0);
    QCOMPARE(accountRowsFrom(ctx, type, next), later.mid(0, 1));
    DocumentPosting(ctx, kind(r.constData())).checkDj(back);
    QCOMPARE(balance(), 104.0);
    QCOMPARE(accountRowsFrom(ctx, type, next), later);
    QCOMPARE(checkLedgers(ctx.db, false).differences, 0);

    // And the closed year itself takes nothing more.
    QVERIFY(refusalOf([&] { newDocument(ctx, kind(s.constData()), {{kGoods, 1, 8.0}}, y + u"-12-20"_s); })
                .startsWith(y + u"年及之前已经年终结算"_s));
}

// Once 2025 is closed nothing dated in or before it is saved, posted,
// unposted, entered, changed or deleted, whoever asks; 2026 goes on.
void TestYearEnd::closedYearTakesNoBusiness_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("date");
    QTest::newRow("save a receipt") << u"save"_s << u"2025-12-20"_s;
    QTest::newRow("save a receipt of an earlier year") << u"save"_s << u"2019-05-01"_s;
    QTest::newRow("post a receipt") << u"post"_s << u"2025-12-20"_s;
    QTest::newRow("unpost a sale") << u"unpost"_s << u"2025-11-01"_s;
    QTest::newRow("add a payment") << u"add"_s << u"2025-12-31"_s;
    QTest::newRow("change an entry") << u"change"_s << u"2025-12-31"_s;
    QTest::newRow("move an entry into the year") << u"move in"_s << u"2025-12-31"_s;
    QTest::newRow("move an entry out of the year") << u"move out"_s << u"2025-12-31"_s;
    QTest::newRow("delete an entry") << u"delete"_s << u"2025-12-31"_s;
    QTest::newRow("save in the next year") << u"save"_s << u"2026-01-01"_s;
    QTest::newRow("add in the next year") << u"add"_s << u"2026-01-01"_s;
}

void TestYearEnd::closedYearTakesNoBusiness()
{
    QFETCH(QString, action);
    QFETCH(QString, date);
    TestHome home;
    Context &ctx = home.ctx();
    addGoods(ctx, kGoods, 100, 5, 5, 12);
    const QString pending = newDocument(ctx, kind("CJ"), {{kGoods, 5, 8.0}}, u"2025-12-20"_s);
    const QString posted = post(ctx, "XS", {{kGoods, 2, 12.0}}, u"2025-11-01"_s, 0.0, 1);
    auto entry = [&](EntryKind k, const QString &on) {
        return AccountEntries::add(ctx, k, {u"100001"_s, Decimal(30), on, QString()});
    };
    auto idOf = [&](const QString &number) {
        return count(ctx, u"select id from jxc_ysyfk where gl_djh = ?"_s, {number});
    };
    const qint64 inYear = idOf(entry(EntryKind::Payable, u"2025-12-31"_s));
    const qint64 nextYear = idOf(entry(EntryKind::Payment, u"2026-01-05"_s));
    // The record alone marks the year closed, as a closing on another
    // workstation would while these stay open here.
    ctx.db.runSql(u"insert into jxc_nj (nj_jsrq, nj_year) values ('2026-01-02', '2025')"_s);

    const QStringList ledgers = ledgerSnapshot(ctx);
    const QStringList docs = headers(ctx);
    const qint64 logs = count(ctx, u"select count(*) from jxc_log"_s);
    const QString refused = date < u"2026"_s ? u"2025年及之前已经年终结算，不能再办理日期为%1的业务！"_s.arg(date) : QString();
    const QString got = refusalOf([&] {
        if (action == u"save"_s)
            newDocument(ctx, kind("CJ"), {{kGoods, 1, 8.0}}, date);
        else if (action == u"post"_s)
            DocumentPosting(ctx, kind("CJ")).checkDj(pending);
        else if (action == u"unpost"_s)
            DocumentPosting(ctx, kind("XS")).unCheck(posted);
        else if (action == u"add"_s)
            entry(EntryKind::Payment, date);
        else if (action == u"change"_s)
            AccountEntries::modify(ctx, inYear, {QString(), Decimal(31), date, QString()});
        else if (action == u"move in"_s)
            AccountEntries::modify(ctx, nextYear, {QString(), Decimal(30), date, QString()});
        else if (action == u"move out"_s)
            AccountEntries::modify(ctx, inYear, {QString(), Decimal(30), u"2026-01-02"_s, QString()});
        else if (action == u"delete"_s)
            AccountEntries::remove(ctx, inYear);
    });
    QCOMPARE(got, refused);
    if (refused.isEmpty())
        return;
    QCOMPARE(ledgerSnapshot(ctx), ledgers);
    QCOMPARE(headers(ctx), docs);
    QCOMPARE(count(ctx, u"select count(*) from jxc_log"_s), logs);
    // The windows ask before they open the entry dialog or the question.
    if (action == u"change"_s || action == u"delete"_s || action == u"move out"_s)
        QCOMPARE(refusalOf([&] { AccountEntries::checkChangeable(ctx, inYear); }), refused);
}

QTEST_GUILESS_MAIN(TestYearEnd)
#include "tst_yearend.moc"
