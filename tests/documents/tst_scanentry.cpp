/*
 * Runs scanned texts through ScanEntry::scan against a sale document in a fresh database and reads
 * back the stored lines. A scan finds its goods by barcode or goods code, may carry a quantity
 * before a "*", and adds to the line the goods already has. The first test follows the scanned
 * lines through saving and posting, the others check that a refused or unanswered scan writes
 * nothing. Each needs a reserved document number and a customer before the first scan.
 */
#include "DocumentFixture.h"
#include "RefusalOf.h"

#include "documents/ScanEntry.h"

#include <QtTest>

using namespace docs;
using namespace Qt::StringLiterals;

class TestScanEntry : public QObject
{
    Q_OBJECT

    static void setBarcode(Context &ctx, const QString &goods, const QString &barcode)
    {
        // Writes the barcode straight into the goods row, after addGoods has created it.
        ctx.db.runSql(u"update jxc_goods set g_sptm = ? where g_sn = ?"_s, {barcode, goods});
    }
    // "code|quantity|price|amount" of every line of the number, in entry order.
    static QStringList lines(Context &ctx, const QString &number)
    {
        // Numbers go through Decimal to text, so the comparison is exact and does not depend on
        // how the database returns them. Ordering by id gives entry order, so an incremented line
        // keeps its place.
        QStringList out;
        QSqlQuery q = ctx.db.openSelect(
            u"select g_sn, ls_sl, ls_dj, ls_zje from jxc_lsxssp where gl_djh = ? order by id"_s, {number});
        while (q.next())
            out << QStringList{q.value(0).toString(), Decimal::fromVariant(q.value(1)).toString(),
                               Decimal::fromVariant(q.value(2)).toString(), Decimal::fromVariant(q.value(3)).toString()}
                       .join(u'|');
        return out;
    }

private slots:
    void scansAddAndIncrementSaleLines()
    {
        TestHome home;
        Context &ctx = home.ctx();
        addGoods(ctx, u"10000001"_s, 100, 3, 0, 12.35);
        addGoods(ctx, u"10000002"_s, 100, 2, 0, 0.1);
        setBarcode(ctx, u"10000001"_s, u"6901234567892"_s);
        setBarcode(ctx, u"10000002"_s, u"CODE-128"_s);
        const DocumentKind &xs = kind("XS");
        Engine e(ctx, xs);
        const QString n = e.entry.reserveNumber(u"2024-03-10"_s);
        const QString customer = e.headers.defaultPartner();
        // The last argument answers the stock question with yes in advance, so these scans write
        // at once.
        const auto scan = [&](const QString &text) { return ScanEntry::scan(ctx, xs, n, customer, text, true); };

        scan(u"6901234567892"_s);
        QCOMPARE(lines(ctx, n), QStringList{u"10000001|1|12.35|12.35"_s});
        scan(u"6901234567892"_s);
        // The part before the "*" is the quantity: three units on a new line, at 0.1 each exactly
        // 0.3.
        scan(u"3*CODE-128"_s);
        scan(u"10000001"_s);                 // the goods code scans too
        // Two barcode scans and one scan of the goods code end on the same line: 3 × 12.35 =
        // 37.05.
        QCOMPARE(lines(ctx, n), QStringList({u"10000001|3|12.35|37.05"_s, u"10000002|3|0.1|0.3"_s}));
        // Barcodes are matched exactly, letter case included.
        QCOMPARE(refusalOf([&] { scan(u"7*code-128"_s); }), u"条码“7*code-128”没有对应的商品！"_s);
        // Adds 7 to the 3 already there and recomputes the amount, 10 × 0.1 = 1.
        scan(u"7*CODE-128"_s);
        QCOMPARE(lines(ctx, n), QStringList({u"10000001|3|12.35|37.05"_s, u"10000002|10|0.1|1"_s}));

        // Saved and posted, the amounts are exact sums of the scanned lines.
        SaveInput save;
        save.number = n;
        save.date = u"2024-03-10"_s;
        save.partnerCode = customer;
        // Saving comes before posting and stores the payable total: 37.05 + 1 = 38.05.
        e.headers.save(save);
        QCOMPARE(Decimal::fromVariant(ctx.db.queryValue(u"select ls_yfje from jxc_lsxsd where gl_djh = ?"_s, {n})),
                 Decimal::of("38.05"));
        e.posting.checkDj(n);
        QCOMPARE(Decimal::fromVariant(
                     ctx.db.queryValue(u"select sum(gl_zje) from jxc_goodslist where gl_djh = ?"_s, {n})),
                 Decimal::of("38.05"));
        // Stock moves by the accumulated quantities: 100 − 3 = 97, and 100 − 10 = 90 for the other
        // goods.
        QCOMPARE(stock(ctx, u"10000001"_s), 97.0);
        QCOMPARE(stock(ctx, u"10000002"_s), 90.0);
    }

    void unknownOrUnofferedScansChangeNothing()
    {
        TestHome home;
        Context &ctx = home.ctx();
        addGoods(ctx, u"10000001"_s, 100, 3, 0, 5);
        addGoods(ctx, u"10000002"_s, 100, 3, 0, 5);
        setBarcode(ctx, u"10000001"_s, u"6901234567892"_s);
        setBarcode(ctx, u"10000002"_s, u"96385074"_s);
        // The second goods exists and has a barcode, but with g_jy set to 1 a scan does not find
        // it, by barcode or by code.
        ctx.db.runSql(u"update jxc_goods set g_jy = 1 where g_sn = '10000002'"_s);
        const DocumentKind &xs = kind("XS");
        Engine e(ctx, xs);
        const QString n = e.entry.reserveNumber(u"2024-03-10"_s);
        const QString customer = e.headers.defaultPartner();
        // One good scan first, so there is a line that a wrong match could change.
        ScanEntry::scan(ctx, xs, n, customer, u"6901234567892"_s, true);
        const QStringList before = lines(ctx, n);
        const QStringList ledgers = ledgerSnapshot(ctx);
        // Besides unknown codes and the goods with g_jy set, the list has a zero quantity before a
        // known barcode and that barcode without its last digit, so partial matches are refused
        // too. The message repeats the whole text as scanned, multiplier included.
        for (const QString &text : {u"1234567890128"_s, u"96385074"_s, u"10000002"_s, u"00000000"_s,
                                    u"0*6901234567892"_s, u"690123456789"_s}) {
            QCOMPARE(refusalOf([&] { ScanEntry::scan(ctx, xs, n, customer, text, true); }),
                     u"条码“%1”没有对应的商品！"_s.arg(text));
        }
        QCOMPARE(lines(ctx, n), before);
        // The ledgers must stay as they were as well, not just the document's lines.
        QCOMPARE(ledgerSnapshot(ctx), ledgers);
    }

    void stockQuestionWaitsForTheAnswer()
    {
        TestHome home;
        Context &ctx = home.ctx();
        // With a stock of 1 the first scan just fits and the second goes beyond it.
        addGoods(ctx, u"10000001"_s, 1, 3, 0, 5);
        setBarcode(ctx, u"10000001"_s, u"6901234567892"_s);
        const DocumentKind &xs = kind("XS");
        Engine e(ctx, xs);
        const QString n = e.entry.reserveNumber(u"2024-03-10"_s);
        const QString customer = e.headers.defaultPartner();
        // An empty list means there was nothing to ask and the line has been written, even though
        // the answer passed is false.
        QVERIFY(ScanEntry::scan(ctx, xs, n, customer, u"6901234567892"_s, false).isEmpty());
        // A second one sells more than the stock: the line dialog's question, nothing written unanswered.
        const QStringList questions = ScanEntry::scan(ctx, xs, n, customer, u"6901234567892"_s, false);
        QVERIFY(!questions.isEmpty());
        QCOMPARE(lines(ctx, n), QStringList{u"10000001|1|5|5"_s});
        // The same scan with the answer given writes the increment: 2 × 5 = 10.
        ScanEntry::scan(ctx, xs, n, customer, u"6901234567892"_s, true);
        QCOMPARE(lines(ctx, n), QStringList{u"10000001|2|5|10"_s});
    }
};

QTEST_GUILESS_MAIN(TestScanEntry)
#include "tst_scanentry.moc"
