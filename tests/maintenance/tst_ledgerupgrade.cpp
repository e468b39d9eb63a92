// An account set written before the stock ledger carried its values exactly:
// found when it is opened, offered one repair after a safety copy, and
// never offered again.

#include "TestHome.h"
#include "core/LedgerCheck.h"
#include "core/Schema.h"
#include "core/StockLedger.h"
#include "maintenance/LedgerUpgrade.h"

#include <QFileInfo>
#include <QtTest>

using namespace Qt::StringLiterals;

class TestLedgerUpgrade : public QObject
{
    Q_OBJECT

private:
    // Three receipts as the old rule stored them: each value stock × the
    // rounded average, so the last one is 68,000.4 where 68,000 was paid.
    static void oldRuleHistory(Context &ctx)
    {
        ctx.db.runSql(u"insert into jxc_goods (g_sn, g_name, g_kc, g_pjjj) values ('10010001', '螺丝', 6000, 11.3334)"_s);
        const struct
        {
            double qty, price, kc, pjjj, kczje;
        } rows[] = {{1000, 10, 1000, 10, 10000}, {2000, 11, 3000, 10.6667, 32000.1}, {3000, 12, 6000, 11.3334, 68000.4}};
        int day = 1;
        for (const auto &r : rows)
            ctx.db.runSql(u"insert into jxc_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, gl_dj, gl_sl, gl_zje, gl_lr, "
                          "gl_kc, gl_pjjj, gl_kczje) values ('cj', ?, ?, '10010001', ?, ?, ?, 0, ?, ?, ?)"_s,
                          {u"CJ24030%1010001"_s.arg(day), u"2024-03-0%1"_s.arg(day++), r.price, r.qty,
                           r.price * r.qty, r.kc, r.pjjj, r.kczje});
    }

    // Opens the set again as the program does after the record table is gone.
    static void reopenAsOlderSet(Context &ctx)
    {
        ctx.db.runSql(u"drop table jxc_bbxx"_s);
        ctx.db.openDatabase(u"jxc.db"_s);
    }

    static QString lastValue(Context &ctx)
    {
        return ctx.db.queryValue(u"select gl_kczje from jxc_goodslist order by id desc limit 1"_s);
    }

private slots:
    void newSetIsWrittenByTheCurrentRule()
    {
        TestHome home;
        QCOMPARE(ledgerFormat(home.ctx().db), CurrentLedgerFormat);
        QVERIFY(!ledgerRepairDue(home.ctx()));
        // A cleanup that recreates every table keeps the record.
        createAllTables(home.ctx().db);
        QCOMPARE(ledgerFormat(home.ctx().db), CurrentLedgerFormat);
    }

    void olderSetIsRepairedOnceAfterASafetyCopy()
    {
        TestHome home;
        Context &ctx = home.ctx();
        oldRuleHistory(ctx);
        reopenAsOlderSet(ctx);
        QCOMPARE(ledgerFormat(ctx.db), 1);
        QVERIFY(ledgerRepairDue(ctx));

        // The check sees the old values: they are no longer what a replay gives.
        QStringList found;
        checkLedgers(ctx.db, false, [&](const LedgerDifference &d) { found << d.column + u' ' + d.replayed.toString(); });
        QVERIFY2(found.contains(u"gl_kczje 68000"_s), qPrintable(found.join(u"; "_s)));
        QVERIFY(found.contains(u"g_pjjj 11.3333"_s));

        const LedgerRepairResult result = repairOldLedger(ctx);
        QVERIFY(QFileInfo::exists(result.safetyCopy));
        QCOMPARE(result.repaired, qint64(found.size()));
        QCOMPARE(result.unrepairable, qint64(0));
        QCOMPARE(lastValue(ctx), u"68000"_s);
        QCOMPARE(ctx.db.queryValue(u"select g_pjjj from jxc_goods where g_sn = '10010001'"_s), u"11.3333"_s);
        QCOMPARE(checkLedgers(ctx.db, false).differences, qint64(0));
        QVERIFY(!ledgerRepairDue(ctx));

        // The safety copy holds the books as they were.
        Database copy(home.path());
        copy.openFile(result.safetyCopy, OpenMode::ReadOnly);
        QCOMPARE(copy.queryValue(u"select gl_kczje from jxc_goodslist order by id desc limit 1"_s), u"68000.4"_s);
    }

    void declinedOrUnrightedRepairIsNotOffered()
    {
        TestHome home;
        Context &ctx = home.ctx();
        oldRuleHistory(ctx);
        reopenAsOlderSet(ctx);
        // An operator without the cleanup right is not asked; the set waits for one who is.
        ctx.db.runSql(u"update jxc_role set qtcz = '11111111110111111' where r_sn = '100001'"_s);
        QVERIFY(!ledgerRepairDue(ctx));
        ctx.db.runSql(u"update jxc_role set qtcz = '11111111111111111' where r_sn = '100001'"_s);
        QVERIFY(ledgerRepairDue(ctx));
        declineLedgerRepair(ctx);
        QVERIFY(!ledgerRepairDue(ctx));
        // Nothing was written, and the check still tells.
        QCOMPARE(lastValue(ctx), u"68000.4"_s);
        QVERIFY(checkLedgers(ctx.db, false).differences > 0);
    }

    void commandLineRepairBringsTheSetUpToDate()
    {
        TestHome home;
        Context &ctx = home.ctx();
        oldRuleHistory(ctx);
        reopenAsOlderSet(ctx);
        QCOMPARE(home.cli({u"check"_s}).exitCode, 1);
        QCOMPARE(home.cli({u"check"_s, u"--repair"_s}).exitCode, 0);
        QCOMPARE(lastValue(ctx), u"68000"_s);
        QCOMPARE(ledgerFormat(ctx.db), CurrentLedgerFormat);
        QCOMPARE(home.cli({u"check"_s}).exitCode, 0);
    }
};

QTEST_GUILESS_MAIN(TestLedgerUpgrade)
#include "tst_ledgerupgrade.moc"
