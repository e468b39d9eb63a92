/*
 * Checks the running balance in the ledger table jxc_ysyfk and the balance kept on the partner's
 * own row. The tests add rows through write, which ends in a replay, then read both balances back;
 * some also delete or spoil rows and call the replay themselves. One TestHome serves the whole
 * class, so init empties the ledger and zeroes the partner balances before each test. The tests
 * with a type column run for both partner kinds, the last three for one kind only.
 */
#include "core/AccountLedger.h"
#include "core/Database.h"
#include "TestHome.h"

#include <QtTest>

// Both partner kinds follow the same rule; each test runs for a supplier and a customer.
class TstAccountLedger : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestHome> home;
    // Points into home and owns nothing; valid only between initTestCase and cleanupTestCase.
    Database *db = nullptr;
    // The seeded general supplier and general customer share this code.
    const QString code = QStringLiteral("100001");

    // Appends a row as every writer does: provisional balance from
    // lastAccountBalance, then the replay from the row's date.
    qint64 write(const QString &type, const QString &date, double qcje, double yfje, double sfje)
    {
        // Read before the insert, so that the new row is not counted in its own starting balance.
        const double before = lastAccountBalance(*db, code, type, date).toDouble();
        QSqlQuery q = db->prepare(QStringLiteral(
            "insert into jxc_ysyfk (gl_djh, k_rq, k_yfje, k_sfje, k_qcje, k_yhje, k_ljje, k_flag, k_type, "
            "k_ghskh) values ('', ?, ?, ?, ?, 0, ?, 1, ?, ?)"));
        // The values follow the column list, where k_yfje and k_sfje come before k_qcje, although
        // write takes qcje first. The balance is worked in doubles and is only provisional: the
        // replay has to put the exact figure in its place.
        Database::exec(q, {date, yfje, sfje, qcje, before + qcje + yfje - sfje, type, code});
        replayAccountLedger(*db, code, type, date);
        return q.lastInsertId().toLongLong();
    }

    double balanceOf(qint64 id)
    {
        return db->queryValue(QStringLiteral("select k_ljje from jxc_ysyfk where id = ?"), {id}).toDouble();
    }

    // "ghs" reads the supplier table; any other type reads the customer table.
    double partnerBalance(const QString &type)
    {
        return db->queryValue(type == QLatin1String("ghs")
                                  ? QStringLiteral("select ghs_lwje from jxc_ghsxx where ghs_sn = ?")
                                  : QStringLiteral("select kh_lwje from jxc_khxx where kh_sn = ?"),
                              {code})
            .toDouble();
    }

    static QString otherType(const QString &type)
    {
        return type == QLatin1String("ghs") ? QStringLiteral("kh") : QStringLiteral("ghs");
    }

    // Shared by the _data functions, so that each rule is tested with the same two kinds.
    static void partnerKinds()
    {
        QTest::addColumn<QString>("type");
        QTest::newRow("supplier") << "ghs";
        QTest::newRow("customer") << "kh";
    }

private slots:
    // One home for all cases; each starts from an empty ledger.
    void initTestCase()
    {
        home = std::make_unique<TestHome>();
        db = &home->db();
    }
    void init()
    {
        db->runSql(QStringLiteral("delete from jxc_ysyfk"));
        db->runSql(QStringLiteral("update jxc_ghsxx set ghs_lwje = 0"));
        db->runSql(QStringLiteral("update jxc_khxx set kh_lwje = 0"));
    }
    void cleanupTestCase()
    {
        // Cleared first, because the database goes away with home.
        db = nullptr;
        home.reset();
    }

    void lastBalanceTakesTheLatestRowOnOrBeforeTheDate_data() { partnerKinds(); }
    void lastBalanceTakesTheLatestRowOnOrBeforeTheDate()
    {
        QFETCH(QString, type);
        QCOMPARE(lastAccountBalance(*db, code, type, "2024-03-01").toString(), QStringLiteral("0"));
        write(type, "2024-03-01", 100, 0, 0);
        write(type, "2024-03-05", 0, 500, 200);
        write(type, "2024-03-05", 0, 0, 50.25);
        // Rows of the other kind with the same code are another partner.
        write(otherType(type), "2024-03-02", 999, 0, 0);
        QCOMPARE(lastAccountBalance(*db, code, type, "2024-02-28").toString(), QStringLiteral("0"));
        // The 4th lies between the rows, so the balance of the 1st holds. The other kind's 999,
        // dated the 2nd, would show up here if the type were ignored.
        QCOMPARE(lastAccountBalance(*db, code, type, "2024-03-04").toString(), QStringLiteral("100"));
        // Two rows share this date and the one written last counts: 100 + 500 - 200 = 400, then
        // 400 - 50.25 = 349.75.
        QCOMPARE(lastAccountBalance(*db, code, type, "2024-03-05").toString(), QStringLiteral("349.75"));
        QCOMPARE(lastAccountBalance(*db, code, type, "2025-01-01").toString(), QStringLiteral("349.75"));
    }

    void postingsPaymentsAndReturnsRunTheBalance_data() { partnerKinds(); }
    void postingsPaymentsAndReturnsRunTheBalance()
    {
        QFETCH(QString, type);
        const qint64 opening = write(type, "2024-01-02", 100, 0, 0);
        QCOMPARE(balanceOf(opening), 100.0);
        QCOMPARE(partnerBalance(type), 100.0);

        // Settlement mode 1: 500 owed, 200 paid.
        const qint64 purchase = write(type, "2024-03-01", 0, 500, 200);
        QCOMPARE(balanceOf(purchase), 400.0);
        // Settlement mode 0: only the 200 paid counts as owed.
        const qint64 paidOnly = write(type, "2024-03-02", 0, 200, 200);
        QCOMPARE(balanceOf(paidOnly), 400.0);
        // A return of 50 with nothing refunded lowers the balance by 50.
        const qint64 ret = write(type, "2024-03-03", 0, -50, 0);
        QCOMPARE(balanceOf(ret), 350.0);
        QCOMPARE(partnerBalance(type), 350.0);

        // A payment dated before those rows lowers every later balance.
        const qint64 payment = write(type, "2024-02-01", 0, 0, 30);
        // The payment starts from the opening 100 and gives 70; the replay then carries the 30
        // through the rows dated after it.
        QCOMPARE(balanceOf(payment), 70.0);
        QCOMPARE(balanceOf(purchase), 370.0);
        QCOMPARE(balanceOf(paidOnly), 370.0);
        QCOMPARE(balanceOf(ret), 320.0);
        // The partner takes the balance of the latest row by date, 320, not the 70 of the row
        // written last.
        QCOMPARE(partnerBalance(type), 320.0);

        // Unposting the purchase: its row goes, the later balances follow.
        db->runSql(QStringLiteral("delete from jxc_ysyfk where id = ?"), {purchase});
        // Deleting alone changes no balance, so the replay must start at the deleted row's date.
        // It picks up 70 from the payment: 70 + 200 - 200 = 70, then 70 - 50 = 20.
        replayAccountLedger(*db, code, type, "2024-03-01");
        QCOMPARE(balanceOf(paidOnly), 70.0);
        QCOMPARE(balanceOf(ret), 20.0);
        QCOMPARE(partnerBalance(type), 20.0);
        // The other kind's partner with the same code is untouched.
        QCOMPARE(partnerBalance(otherType(type)), 0.0);
    }

    void sameDateRowsReplayInIdOrder_data() { partnerKinds(); }
    // The earlier row forces both rows of March 1st to be replayed: 10 + 80 = 90, then 90 - 30 =
    // 60. In the opposite order the second row would get -20 and the first 60.
    void sameDateRowsReplayInIdOrder()
    {
        QFETCH(QString, type);
        const qint64 first = write(type, "2024-03-01", 0, 80, 0);
        const qint64 second = write(type, "2024-03-01", 0, 0, 30);
        const qint64 earlier = write(type, "2024-02-01", 0, 10, 0);
        QCOMPARE(balanceOf(earlier), 10.0);
        QCOMPARE(balanceOf(first), 90.0);
        QCOMPARE(balanceOf(second), 60.0);
    }

    void balancesAreExactInTenthsAndCents()
    {
        // 0.1 + 0.2 - 0.3 leaves a binary remainder; the balance is exactly nothing.
        write("ghs", "2024-03-01", 0, 0.1, 0);
        write("ghs", "2024-03-02", 0, 0.2, 0);
        const qint64 third = write("ghs", "2024-03-03", 0, 0, 0.3);
        replayAccountLedger(*db, code, "ghs", "2024-03-01");
        // Compared as text, so that even a tiny remainder in the stored value fails the test.
        QCOMPARE(db->queryValue(QStringLiteral("select k_ljje from jxc_ysyfk where id = ?"), {third}),
                 QStringLiteral("0"));
        QCOMPARE(replayAccountLedger(*db, code, "ghs", QString()), Decimal());
        QCOMPARE(partnerBalance("ghs"), 0.0);
    }

    void replayWithoutRowsWritesTheStartingBalance()
    {
        write("kh", "2024-03-01", 0, 80, 0);
        const qint64 later = write("kh", "2024-04-01", 0, 20, 0);
        db->runSql(QStringLiteral("delete from jxc_ysyfk where id = ?"), {later});
        // No row is left on or after this date. The replay must still write the 80 carried over
        // from March, or the partner would keep the 100 that included the deleted row.
        replayAccountLedger(*db, code, "kh", "2024-04-01");
        QCOMPARE(partnerBalance("kh"), 80.0);
    }

    void emptyDateReplaysTheWholeHistory()
    {
        const qint64 a = write("ghs", "2024-03-01", 100, 0, 0);
        const qint64 b = write("ghs", "2024-03-02", 0, 50, 0);
        // Both stored balances are spoiled with 7, so the right figures can only come from the
        // amounts: 100, then 100 + 50 = 150. A replay that trusted a stored balance would carry
        // the 7 along.
        db->runSql(QStringLiteral("update jxc_ysyfk set k_ljje = 7"));
        db->runSql(QStringLiteral("update jxc_ghsxx set ghs_lwje = 7"));
        replayAccountLedger(*db, code, "ghs", QString());
        QCOMPARE(balanceOf(a), 100.0);
        QCOMPARE(balanceOf(b), 150.0);
        QCOMPARE(partnerBalance("ghs"), 150.0);
    }
};

QTEST_GUILESS_MAIN(TstAccountLedger)
#include "tst_accountledger.moc"
