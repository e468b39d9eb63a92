/*
 * Drives the accounts commands through TestHome::cli and judges them by exit code, output text
 * and, in one test, row counts read from the database. Each test builds its own TestHome, so no
 * data passes between tests, but inside a test the steps depend on order: the numbers printed by
 * earlier commands become arguments of later ones. Steps that must succeed mostly go through run,
 * which yields the output, while expected refusals call cli directly because they need the exit
 * code and the error text. Amounts are compared as printed text, so a change in number format or
 * column order fails here too.
 */
#include "users/Rights.h"
#include "TestHome.h"

#include <QDate>
#include <QFile>
#include <QtTest>

// The entry and overview commands end to end on an installed home.
class TstAccountsCli : public QObject
{
    Q_OBJECT

private:
    // Empty lines are dropped, so output with just a heading gives size 1 and a failed run, being
    // an empty string, gives size 0.
    static QStringList lines(const QString &out) { return out.split(QLatin1Char('\n'), Qt::SkipEmptyParts); }

    // Returns the output of a successful command and an empty string for a failed one, so callers
    // use isEmpty as the failure check. The warning puts the command and its error text in the
    // test log, since the return value loses both.
    static QString run(const TestHome &home, const QStringList &args)
    {
        const CliResult r = home.cli(args);
        if (r.exitCode != 0)
            qWarning().noquote() << args.join(QLatin1Char(' ')) << "->" << r.exitCode << r.err;
        // Only the final line break goes: a row may end in an empty column.
        QString out = r.exitCode == 0 ? r.out : QString();
        // The loop takes off line feeds and carriage returns alone. trimmed() would also eat a
        // closing tab, and the last detail row below ends in one because its note column is empty.
        while (out.endsWith(QLatin1Char('\n')) || out.endsWith(QLatin1Char('\r')))
            out.chop(1);
        return out;
    }

private slots:
    // A supplier with an opening amount, a posted purchase, a payment
    // back-dated before it, the overviews, the export and the delete.
    void paymentRoundTrip()
    {
        TestHome home;
        const QString s = run(home, {"supplier", "add", "--name", "甲", "--opening", "1000"});
        QVERIFY(!s.isEmpty());
        const QString cls = run(home, {"class", "add", "五金"});
        QVERIFY(!run(home, {"unit", "add", "个"}).isEmpty());
        const QString g = run(home, {"goods", "add", "--name", "螺丝", "--unit", "个", "--class", cls});
        QVERIFY(!g.isEmpty());
        // The line is 2 times 100, so the purchase adds 200, and with 50 paid at once it raises
        // the debt by 150.
        const QString doc = run(home, {"doc", "new", "cj", "--partner", s, "--date", "2025-03-10", "--line",
                                       g + ":2:100", "--paid", "50", "--mode", "1"});
        QVERIFY(!doc.isEmpty());
        QCOMPARE(home.cli({"doc", "post", doc}).exitCode, 0);

        // Entered after the purchase but dated five days before it, so the account has to order by
        // date, not by entry. The spaces around the note must be gone when the account is read
        // back.
        const QString pay = run(home, {"entry", "add", "fk", "--partner", s, "--amount", "20.05", "--date",
                                       "2025-03-05", "--note", " 预付 "});
        // The number carries the day of entry, not the 2025-03-05 given as the business date.
        QCOMPARE(pay.left(8), QStringLiteral("FK") + QDate::currentDate().toString(QStringLiteral("yyMMdd")));
        const QString owed = run(home, {"entry", "add", "yf", "--partner", s, "--amount", "7", "--date", "2025-03-12"});
        QVERIFY(owed.startsWith(QLatin1String("YF")));

        // Opening 1000 is dated today, after the March rows.
        const QStringList account = lines(run(home, {"account", "supplier", s}));
        // A heading and four rows. The balance runs -20.05, then +150 = 129.95, then +7 = 136.95,
        // then +1000 = 1136.95.
        QCOMPARE(account.size(), 5);
        QVERIFY(account.at(1).endsWith(QStringLiteral("\t-20.05\t预付")));
        QVERIFY(account.at(2).contains(QLatin1String("\t129.95\t")));
        QVERIFY(account.at(3).contains(QLatin1String("\t136.95\t")));
        QVERIFY(account.at(4).contains(QLatin1String("\t1136.95\t")));
        QCOMPARE(home.cli({"check"}).exitCode, 0);

        // The entry dated 2025-03-12 comes before the one dated 2025-03-05, the reverse of the
        // account's order.
        const QStringList list = lines(run(home, {"entry", "list", "--partner", s}));
        QCOMPARE(list.size(), 3);   // the opening row is not an entry
        QVERIFY(list.at(1).startsWith(owed + QStringLiteral("\tyf\t2025-03-12\t") + s + QStringLiteral("\t甲\t7\t应付款")));
        QVERIFY(list.at(2).startsWith(pay + QStringLiteral("\tfk\t2025-03-05")));
        // No sk entry was made, so the kind filter leaves the heading alone.
        QCOMPARE(lines(run(home, {"entry", "list", "sk"})).size(), 1);

        // The range starts one day after the payment, so its -20.05 must move into the opening row
        // instead of appearing as a row of its own. The 1000 dated today lies past the end and
        // must not show.
        const QStringList detail =
            lines(run(home, {"report", "payables-detail", "--partner", s, "--from", "2025-03-06", "--to", "2025-03-31"}));
        QCOMPARE(detail, (QStringList{
                             "供货商编号\t供货商名称\t单据号\t开单日期\t付款方式\t单据类型\t期初应付\t本期应付\t本期已付\t期末应付\t备注",
                             s + "\t甲\t\t2025-03-06\t期初应付\t期初应付\t-20.05\t0\t0\t-20.05\t",
                             s + "\t甲\t" + doc + "\t2025-03-10\t\t采购进货单\t0\t200\t50\t129.95\t",
                             s + "\t甲\t" + owed + "\t2025-03-12\t应付款\t增加应付款\t0\t7\t0\t136.95\t",
                         }));
        // From 1 March the payment falls inside the range, so the opening is 0. Payable is 200 + 7
        // = 207, paid is 50 + 20.05 = 70.05, and 207 - 70.05 = 136.95, the same closing as the
        // detail.
        const QStringList summary = lines(run(home, {"report", "payables", "--from", "2025-03-01", "--to", "2025-03-31"}));
        QCOMPARE(summary.value(0), QStringLiteral("供货商编号\t供货商名称\t期初应付\t应付金额\t已付金额\t期末应付"));
        QCOMPARE(summary.value(1), s + QStringLiteral("\t甲\t0\t207\t70.05\t136.95"));

        const QString csv = home.path() + QStringLiteral("/detail.csv");
        QCOMPARE(home.cli({"export", "payables-detail", csv, "--partner", s, "--from", "2025-03-06", "--to",
                           "2025-03-31"}).exitCode, 0);
        QFile f(csv);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString written = QString::fromUtf8(f.readAll());
        QVERIFY(written.contains(QStringLiteral("期末应付")));
        // The two commas in a row are the empty payment method column, which must keep its place
        // in the file.
        QVERIFY(written.contains(doc + QStringLiteral(",2025-03-10,,采购进货单,0,200,50,129.95")));

        QCOMPARE(home.cli({"entry", "delete", pay}).exitCode, 0);
        // Without the payment the rows move up by one, so the opening row is now at index 3 with
        // 150 + 7 + 1000 = 1157.
        QVERIFY(lines(run(home, {"account", "supplier", s})).at(3).contains(QLatin1String("\t1157\t")));
        QCOMPARE(home.cli({"check"}).exitCode, 0);
        // A second delete of the same number must be refused, not pass silently.
        const CliResult again = home.cli({"entry", "delete", pay});
        QCOMPARE(again.exitCode, 1);
        QCOMPARE(again.err.trimmed(), QStringLiteral("单据") + pay + QStringLiteral("不存在！"));
    }

    // Qt Test pairs this with refusalsAndUsage by name and runs that once per row. Exit code 1
    // stands for a refused value and 2 for a command line that is itself wrong, such as a missing
    // amount or unknown kind. An empty err means that the wording is left open, though some
    // message is still required.
    void refusalsAndUsage_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("err");
        QTest::newRow("zero") << QStringList{"entry", "add", "sk", "--partner", "100001", "--amount", "0"} << 1
                              << "收款不能为0！";
        QTest::newRow("negative") << QStringList{"entry", "add", "ys", "--partner", "100001", "--amount", "-3"} << 1
                                  << "应收款不能为负数！";
        QTest::newRow("not a number") << QStringList{"entry", "add", "yf", "--partner", "100001", "--amount", "1e3"}
                                      << 1 << "";
        QTest::newRow("beyond the column")
            << QStringList{"entry", "add", "yf", "--partner", "100001", "--amount", "100000000000"} << 1 << "";
        QTest::newRow("unknown partner") << QStringList{"entry", "add", "fk", "--partner", "999999", "--amount", "1"}
                                         << 1 << "请选择客户！";
        QTest::newRow("no partner") << QStringList{"entry", "add", "fk", "--amount", "1"} << 1 << "请选择客户！";
        QTest::newRow("bad date") << QStringList{"entry", "add", "fk", "--partner", "100001", "--amount", "1", "--date",
                                                 "2025-13-01"}
                                  << 1 << "日期2025-13-01不正确！";
        QTest::newRow("no amount") << QStringList{"entry", "add", "fk", "--partner", "100001"} << 2 << "";
        QTest::newRow("unknown kind") << QStringList{"entry", "add", "xs", "--partner", "100001", "--amount", "1"} << 2
                                      << "";
        QTest::newRow("opening row is no entry") << QStringList{"entry", "delete", "YF000000000000"} << 1
                                                 << "单据YF000000000000不存在！";
        QTest::newRow("bad report date") << QStringList{"report", "receivables", "--from", "2025-02-30"} << 1
                                         << "日期2025-02-30不正确！";
    }
    void refusalsAndUsage()
    {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(QString, err);
        TestHome home;
        // Both accounts are read because the rows use customer kinds as well as supplier kinds
        // with the number 100001.
        const QString before = run(home, {"account", "customer", "100001"}) + run(home, {"account", "supplier", "100001"});
        const CliResult r = home.cli(args);
        QCOMPARE(r.exitCode, exitCode);
        if (!err.isEmpty())
            QCOMPARE(r.err.trimmed(), err);
        QVERIFY(!r.err.trimmed().isEmpty());
        QCOMPARE(run(home, {"account", "customer", "100001"}) + run(home, {"account", "supplier", "100001"}), before);
        // Just the heading may remain: a refused command leaves no entry behind for any partner.
        QVERIFY(lines(run(home, {"entry", "list"})).size() == 1);
    }

    // After the closing of 2025 the command line takes no entry and no
    // document dated in it, and writes nothing; 2026 goes on.
    void closedYearIsRefused()
    {
        TestHome home;
        QVERIFY(!run(home, {"entry", "add", "yf", "--partner", "100001", "--amount", "30", "--date", "2025-06-01"})
                     .isEmpty());
        QCOMPARE(home.cli({"yearend", "2025"}).exitCode, 0);
        // Taken after the closing, so whatever the closing itself does to the account does not
        // count as a difference.
        const QString before = run(home, {"account", "supplier", "100001"});
        const QString refused = QStringLiteral("2025年及之前已经年终结算，不能再办理日期为%1的业务！");

        // The last day of the closed year is still refused; 2026-01-01 at the end of the test is
        // the first day accepted.
        const CliResult pay =
            home.cli({"entry", "add", "fk", "--partner", "100001", "--amount", "5", "--date", "2025-12-31"});
        QCOMPARE(pay.exitCode, 1);
        QCOMPARE(pay.err.trimmed(), refused.arg(QStringLiteral("2025-12-31")));
        const QString cls = run(home, {"class", "add", "五金"});
        QVERIFY(!run(home, {"unit", "add", "个"}).isEmpty());
        const QString g = run(home, {"goods", "add", "--name", "螺丝", "--unit", "个", "--class", cls});
        const CliResult doc = home.cli({"doc", "new", "cj", "--partner", "100001", "--date", "2025-12-20", "--line",
                                        g + ":2:100"});
        QCOMPARE(doc.exitCode, 1);
        QCOMPARE(doc.err.trimmed(), refused.arg(QStringLiteral("2025-12-20")));
        QCOMPARE(run(home, {"account", "supplier", "100001"}), before);
        // The refusal must come before anything is stored, so both tables are still empty.
        QCOMPARE(home.db().queryValue(QStringLiteral("select count(*) from jxc_jhd")), QStringLiteral("0"));
        QCOMPARE(home.db().queryValue(QStringLiteral("select count(*) from jxc_jhsp")), QStringLiteral("0"));

        QVERIFY(!run(home, {"entry", "add", "fk", "--partner", "100001", "--amount", "5", "--date", "2026-01-01"})
                     .isEmpty());
    }

    void reportListNamesTheOverviews()
    {
        TestHome home;
        const QStringList list = lines(run(home, {"report", "list"}));
        // The whole line has to match, name, tab and title. The raw name is handed to QVERIFY2 so
        // that a failure tells which overview is absent.
        for (const char *name : {"payables\t应付款汇总表", "receivables\t应收款汇总表", "payables-detail\t应付款明细表",
                                 "receivables-detail\t应收款明细表"})
            QVERIFY2(list.contains(QString::fromUtf8(name)), name);
    }

    // An operator whose role opens only the payable overview.
    void rightsFollowTheRole()
    {
        TestHome home;
        const QString role = run(home, {"role", "add", "出纳", "--rights", "wlzk=000001"});
        QVERIFY(!role.isEmpty());
        QCOMPARE(home.cli({"operator", "add", "小王", "--role", role}, {{"PELORA_NEW_PASSWORD", "pw"}}).exitCode, 0);
        const QMap<QString, QString> env{{"PELORA_PASSWORD", "pw"}};
        // Puts the login ahead of the command and supplies the password through the environment.
        // Calls through run pass no user and so do not act under this role.
        auto as = [&](QStringList args) { return home.cli(QStringList{"--user", "小王"} + args, env); };

        const CliResult add = as({"entry", "add", "yf", "--partner", "100001", "--amount", "5"});
        QCOMPARE(add.exitCode, 1);
        QCOMPARE(add.err.trimmed(), noRightText(QStringLiteral("应付登记！")));
        QCOMPARE(as({"report", "payables-detail"}).exitCode, 0);
        const CliResult other = as({"report", "receivables"});
        QCOMPARE(other.exitCode, 1);
        QCOMPARE(other.err.trimmed(), noRightText(QStringLiteral("应收帐表！")));
        // The right to one overview does not extend to listing the entries.
        QCOMPARE(as({"entry", "list"}).exitCode, 1);

        // Made outside the restricted role, so that the delete below is refused for lack of the
        // right and not because the number is unknown.
        const QString number = run(home, {"entry", "add", "ys", "--partner", "100001", "--amount", "5"});
        QVERIFY(!number.isEmpty());
        const CliResult del = as({"entry", "delete", number});
        QCOMPARE(del.exitCode, 1);
        // The right asked for follows the kind of the stored entry: a ys number needs the
        // receivable one, while adding a yf above needed the payable one.
        QCOMPARE(del.err.trimmed(), noRightText(QStringLiteral("应收登记！")));
        // The heading plus the ys entry: the refused add stored nothing and the refused delete
        // removed nothing.
        QCOMPARE(lines(run(home, {"entry", "list"})).size(), 2);
    }
};

// Runs the slots under a QCoreApplication, so no display is needed. The moc include after it is
// required because the Q_OBJECT class is defined in a source file, not a header.
QTEST_GUILESS_MAIN(TstAccountsCli)
#include "tst_accountscli.moc"
