/*
 * Runs pelora-cli as a separate process on throwaway homes and judges it from outside: by exit
 * code, by the text on its two output streams and by the rows left in the database. Exit 0 stands
 * for done, 1 for a refusal by the system's own rules or login, 2 for a command line that cannot
 * be taken, and 3 for a home or file that cannot be used. A test prepares its own home, so no test
 * relies on what another left behind. The helpers at the top start, await and describe the
 * processes, singly or several at once.
 */
#include "TestHome.h"

#include "users/Login.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

namespace {

// A goods class made through the command line: the class code, or "" (the
// caller's check fails then).
QString addClass(const TestHome &home, const QString &name = QStringLiteral("五金"))
{
    const CliResult r = home.cli({"class", "add", name});
    return r.exitCode == 0 ? r.out.trimmed() : QString();
}

// A goods made through the command line (unit "台" is seeded): its code or "".
QString addGoods(const TestHome &home, const QString &classCode, const QString &name,
                 const QStringList &extra = {})
{
    const CliResult r = home.cli(QStringList{"goods", "add", "--name", name, "--unit", "台", "--class", classCode} + extra);
    return r.exitCode == 0 ? r.out.trimmed() : QString();
}

// The query must yield a single number; a null or a text that is no number reads as 0.
qint64 count(TestHome &home, const QString &sql, const SqlParams &params = {})
{
    return home.db().queryValue(sql, params).toLongLong();
}

// pelora-cli on the home, started and not waited for.
std::unique_ptr<QProcess> startCli(const TestHome &home, const QStringList &args)
{
    // The environment is inherited except for the program's own two variables. A PELORA_PASSWORD
    // left in the developer's shell would be tried at the login and refused, as the "wrong
    // password" row of exitCodes shows.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("PELORA_HOME"));
    environment.remove(QStringLiteral("PELORA_PASSWORD"));
    auto process = std::make_unique<QProcess>();
    process->setProcessEnvironment(environment);
    process->start(peloraCliPath(), QStringList{"--home", home.path()} + args);
    return process;
}

// Its result, bounded in time: one that hangs is killed and reported as exit -1.
CliResult finish(QProcess &process)
{
    CliResult r;
    // The 90 seconds exceed the longest --wait used here (60), so a process that waits out its
    // lock can still report the failure itself before it is killed. The second wait collects the
    // killed process.
    if (!process.waitForFinished(90000)) {
        process.kill();
        process.waitForFinished();
        r.err = QStringLiteral("pelora-cli did not finish");
    } else {
        // After a crash QProcess has no meaningful exit code, so -1 stands in; no test takes that
        // for a valid result.
        r.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }
    r.out = QString::fromUtf8(process.readAllStandardOutput());
    // Appended rather than assigned, so the note about a killed process stays in front of whatever
    // it had printed.
    r.err += QString::fromUtf8(process.readAllStandardError());
    return r;
}

// Runs the commands as separate pelora-cli processes on one home, all at
// once, and returns their results in the commands' order.
QList<CliResult> runTogether(const TestHome &home, const QList<QStringList> &commands)
{
    // Starting and collecting are two separate loops on purpose: waiting inside the first would
    // run the commands one after the other and nothing would compete for the database. With --wait
    // 60 a process that meets a lock queues for it instead of failing at once.
    std::vector<std::unique_ptr<QProcess>> processes;
    for (const QStringList &args : commands)
        processes.push_back(startCli(home, QStringList{"--wait", "60"} + args));
    QList<CliResult> results;
    for (auto &process : processes)
        results << finish(*process);
    return results;
}

// Runs pelora-cli on the home as a user the file modes apply to: this user,
// or "nobody" when the tests run as root, who writes into read-only folders.
// exitCode -1 with an empty err: no such user switch is available.
CliResult cliAsReader(const TestHome &home, const QStringList &args)
{
    // File modes do not hold root back, so only a root run needs the switch of user; anyone else
    // runs the command directly.
    if (::geteuid() != 0)
        return home.cli(args);
    const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
    if (setpriv.isEmpty())
        return {};
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("PELORA_HOME"));
    environment.remove(QStringLiteral("PELORA_PASSWORD"));
    // The runtime folder belongs to the calling user's session, so the other user must not be
    // pointed at it.
    environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    process.setProcessEnvironment(environment);
    // 65534 is the customary id of "nobody". --clear-groups also drops root's supplementary
    // groups, through which access could otherwise remain.
    process.start(setpriv, QStringList{"--reuid=65534", "--regid=65534", "--clear-groups", peloraCliPath(), "--home",
                                       home.path()} + args);
    CliResult r;
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        // This text is what tells a hang from the missing user switch: both carry exitCode -1, and
        // readOnlyHome skips itself when err is empty.
        r.err = QStringLiteral("pelora-cli did not finish");
        return r;
    }
    r.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    r.out = QString::fromUtf8(process.readAllStandardOutput());
    r.err = QString::fromUtf8(process.readAllStandardError());
    return r;
}

// When processes race, one result means little without the others, so the failure messages show
// all of them, a line each. Output and error text go into one arg() call, which fills both places
// in a single pass; a "%3" inside the output is therefore not taken for a placeholder.
QString describe(const QList<CliResult> &results)
{
    QStringList lines;
    for (const CliResult &r : results)
        lines << QStringLiteral("exit %1 out [%2] err [%3]").arg(r.exitCode).arg(r.out.trimmed(), r.err.trimmed());
    return lines.join(QLatin1Char('\n'));
}

} // namespace

// Each private slot is a test of its own; one with a partner ending in _data runs once per row of
// that partner's table.
class TstCli : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // QtTest runs this slot first and skips the others when it fails, so an unbuilt program
        // gives one clear message instead of a failure in every test.
        QVERIFY2(QFile::exists(peloraCliPath()), qPrintable(peloraCliPath() + " is not built"));
    }

    void initThenInfo()
    {
        // TestHome would come already installed. Here the path lies inside a temporary folder but
        // does not exist yet, so the first command meets a home that was never set up.
        QTemporaryDir tmp;
        const QString home = tmp.filePath(QStringLiteral("home"));
        const QStringList homeArgs{QStringLiteral("--home"), home};

        // Every command but init and help needs an installed home.
        CliResult missing = runPeloraCli(homeArgs + QStringList{"info"});
        QCOMPARE(missing.exitCode, 3);
        QVERIFY2(missing.err.contains("pelora-cli init"), qPrintable(missing.err));

        CliResult init = runPeloraCli(homeArgs + QStringList{"init"});
        QCOMPARE(init.exitCode, 0);
        QCOMPARE(init.out.trimmed(), QDir::cleanPath(home));
        // A second init on an installed home must succeed as well, so a script may call it without
        // checking first.
        QCOMPARE(runPeloraCli(homeArgs + QStringList{"init"}).exitCode, 0);

        CliResult info = runPeloraCli(homeArgs + QStringList{"info"});
        QCOMPARE(info.exitCode, 0);
        // The output is split so that whole lines are compared: "jxc_mryt\t16" is not satisfied by
        // a line ending in 160, as a search in the full text would be.
        const QStringList lines = info.out.split('\n');
        QVERIFY2(lines.contains("100001\t默认帐套\tjxc.db"), qPrintable(info.out));
        QVERIFY2(lines.contains("jxc_mryt\t16"), qPrintable(info.out));
        QVERIFY2(lines.contains("jxc_goodslist\t0"), qPrintable(info.out));
    }

    void jsonInfoParses()
    {
        TestHome home;
        // One row of known origin makes the later count telling: were the info call to log its own
        // login, the table would hold 2 rows instead of 1.
        home.db().runSql("insert into jxc_log (a_name, log_note) values ('admin', 'x')");
        CliResult r = home.cli({"--json", "info"});
        QCOMPARE(r.exitCode, 0);
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(r.out.toUtf8(), &error);
        QVERIFY2(error.error == QJsonParseError::NoError, qPrintable(r.out));
        const QJsonObject o = doc.object();
        QCOMPARE(o.value("accountSet").toString(), QStringLiteral("100001"));
        QCOMPARE(o.value("accountSets").toArray().size(), 1);
        QHash<QString, int> rows;
        // Keyed by table name, so the checks do not depend on the order in which the tables are
        // listed. A table that is absent would read as 0, hence contains() for the one whose count
        // is not compared.
        for (const QJsonValue &t : o.value("tables").toArray())
            rows.insert(t.toObject().value("table").toString(), t.toObject().value("rows").toInt());
        QCOMPARE(rows.value("jxc_log"), 1); // a command-line call adds no login row
        QCOMPARE(rows.value("jxc_mryt"), 16);
        QVERIFY(rows.contains("jxc_shdj"));
    }

    void exitCodes_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("password");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("stderrPart");
        QTest::newRow("unknown command") << QStringList{"frobnicate"} << "" << 2 << "usage:";
        QTest::newRow("unknown subcommand") << QStringList{"info", "extra"} << "" << 2 << "usage: pelora-cli [options] info";
        QTest::newRow("no command") << QStringList{} << "" << 2 << "usage:";
        QTest::newRow("unknown global option") << QStringList{"--colour", "info"} << "" << 2 << "unknown option";
        // A wrong password and an unknown operator must give the same text, so the answer does not
        // tell which of the two was wrong.
        QTest::newRow("wrong password") << QStringList{"info"} << "secret" << 1 << wrongLoginText();
        QTest::newRow("unknown operator") << QStringList{"--user", "nobody", "info"} << "" << 1 << wrongLoginText();
        QTest::newRow("unknown account set") << QStringList{"--set", "999999", "info"} << "" << 1 << "999999";
    }
    void exitCodes()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, password);
        QFETCH(int, exitCode);
        QFETCH(QString, stderrPart);
        TestHome home;
        // The password is passed on in every row, as an empty value where the row has none; that
        // is what the seeded admin logs in with.
        const CliResult r = home.cli(args, {{"PELORA_PASSWORD", password}});
        QCOMPARE(r.exitCode, exitCode);
        QVERIFY2(r.err.contains(stderrPart), qPrintable(r.err));
        // Errors go to stderr only. A script that reads stdout must never receive an error text in
        // place of a result.
        QVERIFY2(r.out.isEmpty(), qPrintable(r.out));
    }

    void passwordIsChecked()
    {
        TestHome home;
        // The password is stored as plain text here, and the login has to accept that form too.
        // The first call sends no password and is refused; the second sends the right one.
        home.db().runSql("update jxc_admin set a_pwd='start' where a_name='admin'");
        QCOMPARE(home.cli({"info"}).exitCode, 1);
        QCOMPARE(home.cli({"info"}, {{"PELORA_PASSWORD", "start"}}).exitCode, 0);
    }

    // Every option takes "--opt value" and "--opt=value"; a form the command
    // does not take is a usage error, never silently dropped.
    void optionForms_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("storedNote"); // ghs_note of supplier "甲", when one is made
        QTest::newRow("--note=TEXT") << QStringList{"supplier", "add", "--name=甲", "--note=常用"} << 0 << "常用";
        QTest::newRow("--note TEXT") << QStringList{"supplier", "add", "--name", "甲", "--note", "常用"} << 0 << "常用";
        QTest::newRow("option given twice") << QStringList{"supplier", "add", "--name", "甲", "--name", "乙"} << 2 << "";
        QTest::newRow("flag with a value") << QStringList{"goods", "list", "--all=yes"} << 2 << "";
        QTest::newRow("flag with a value, global") << QStringList{"--json=1", "info"} << 2 << "";
        QTest::newRow("unknown option") << QStringList{"supplier", "add", "--name", "甲", "--colour", "红"} << 2 << "";
        QTest::newRow("--wait SECONDS") << QStringList{"--wait", "5", "info"} << 0 << "";
        QTest::newRow("--wait=SECONDS") << QStringList{"--wait=0", "info"} << 0 << "";
        QTest::newRow("--wait not a number") << QStringList{"--wait=soon", "info"} << 2 << "";
        QTest::newRow("--wait negative") << QStringList{"--wait", "-1", "info"} << 2 << "";
    }
    void optionForms()
    {
        // A usage error has to stop the command before it touches the books: no supplier 甲 with
        // its note, and the supplier count still at the 1 that a new home already has. With
        // "--name 甲 --name 乙" neither name may be stored.
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(QString, storedNote);
        TestHome home;
        const CliResult r = home.cli(args);
        QVERIFY2(r.exitCode == exitCode, qPrintable(r.err));
        // Exit 2 alone does not help the person typing, so each of these rows must print the usage
        // as well.
        if (exitCode == 2)
            QVERIFY2(r.err.contains("usage:"), qPrintable(r.err));
        QCOMPARE(home.db().queryValue("select ghs_note from jxc_ghsxx where ghs_name = '甲'"), storedNote);
        if (exitCode != 0)
            QCOMPARE(count(home, "select count(*) from jxc_ghsxx"), 1);
    }

    // A number option takes what a number field takes; anything else is
    // refused with the system's text before anything is written.
    void badNumbers_data()
    {
        QTest::addColumn<QStringList>("args");
        // CLASS is a placeholder: this table is filled before the test has a home, so the real
        // class code is not known yet.
        const QStringList goods{"goods", "add", "--name", "螺丝", "--unit", "台", "--class", "CLASS"};
        const QStringList supplier{"supplier", "add", "--name", "甲"};
        const QStringList customer{"customer", "add", "--name", "乙"};
        for (const char *bad : {"nan", "inf", "-inf", "1e308", "1e3", "100000000000", "0x10", "12,5", ""})
            QTest::addRow("--opening '%s'", bad) << goods + QStringList{"--opening", bad};
        QTest::newRow("--price-in nan") << goods + QStringList{"--price-in", "nan"};
        QTest::newRow("--price-out=inf") << goods + QStringList{"--price-out=inf"};
        QTest::newRow("--price-in beyond the column") << goods + QStringList{"--price-in", "99999999999999"};
        QTest::newRow("--min 1e308") << goods + QStringList{"--min", "1e308"};
        // The stock floor takes whole numbers only, so 2.5 is refused although the opening stock
        // may have decimals.
        QTest::newRow("--min fraction") << goods + QStringList{"--min", "2.5"};
        QTest::newRow("--kit quantity nan") << goods + QStringList{"--kit", "00000000:nan"};
        QTest::newRow("supplier --opening inf") << supplier + QStringList{"--opening", "inf"};
        QTest::newRow("customer --opening=-1e308") << customer + QStringList{"--opening=-1e308"};
    }
    void badNumbers()
    {
        QFETCH(QStringList, args);
        TestHome home;
        const QString classCode = addClass(home);
        QVERIFY(!classCode.isEmpty());
        // The replacement is case-sensitive, so it fills the placeholder and leaves the option
        // "--class" as it is.
        args.replaceInStrings("CLASS", classCode);
        // The goods are counted before the call, so the test need not know how many a new home
        // holds. Suppliers and customers start at one each, the ledger and account tables at none;
        // a command that wrote part of its record before reading the bad number would change one
        // of these figures.
        const qint64 goods = count(home, "select count(*) from jxc_goods");
        const CliResult r = home.cli(args);
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains("不是有效的数值") || r.err.contains("库存下限"), qPrintable(r.err));
        QVERIFY(r.out.isEmpty());
        QCOMPARE(count(home, "select count(*) from jxc_goods"), goods);
        QCOMPARE(count(home, "select count(*) from jxc_ghsxx"), 1);
        QCOMPARE(count(home, "select count(*) from jxc_khxx"), 1);
        QCOMPARE(count(home, "select count(*) from jxc_goodslist"), 0);
        QCOMPARE(count(home, "select count(*) from jxc_ysyfk"), 0);
    }

    void goodsNeedsClass()
    {
        // A class exists and is merely not named, so the refusal comes from the missing option and
        // not from an empty class list. It counts as a refusal by the system's rules (exit 1), not
        // as a usage error (2).
        TestHome home;
        const QString classCode = addClass(home);
        QVERIFY(!classCode.isEmpty());
        const CliResult r = home.cli({"goods", "add", "--name", "螺丝", "--unit", "台"});
        QCOMPARE(r.exitCode, 1);
        QCOMPARE(r.err.trimmed(), QStringLiteral("类别名称必须填写！"));
        QCOMPARE(count(home, "select count(*) from jxc_goods where g_name = '螺丝'"), 0);
        // With the class it is made, with the decimal values as typed.
        const QString code = addGoods(home, classCode, "螺丝", {"--price-in=0.1", "--opening", "3.25", "--min", "4"});
        QVERIFY(!code.isEmpty());
        // The query joins the three values as text, so they are compared digit by digit: a price
        // stored as 0.1000000001 would show.
        QCOMPARE(home.db().queryValue("select g_jj || '/' || g_kc || '/' || g_zdkc from jxc_goods where g_sn = ?", {code}),
                 QStringLiteral("0.1/3.25/4"));
    }

    // A file that cannot be written is a file error (exit 3) with our own
    // text; the target is checked before anything is drawn or written.
    void fileErrors_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("target");
        for (const char *command : {"export", "print"}) {
            QTest::addRow("%s into a missing folder", command) << command << "missing/out";
            QTest::addRow("%s onto a folder", command) << command << "folder";
            QTest::addRow("%s onto a read-only file", command) << command << "readonly";
        }
    }
    void fileErrors()
    {
        QFETCH(QString, command);
        QFETCH(QString, target);
        TestHome home;
        QTemporaryDir out;
        QVERIFY(QDir(out.path()).mkdir("folder"));
        const QString suffix = command == "export" ? ".xlsx" : ".pdf";
        QString path = out.filePath(target);
        // The obstacle has to carry the final name, suffix included: a folder named "folder.xlsx",
        // or a file "readonly.xlsx" without write permission. The suffix joins the path itself
        // only after this block.
        if (target == "folder") {
            QVERIFY(QDir(out.path()).mkdir("folder" + suffix));
        } else if (target == "readonly") {
            QFile file(path + suffix);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("keep");
            file.close();
            QVERIFY(file.setPermissions(QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
        }
        path += suffix;

        CliResult r;
        if (command == "export") {
            r = home.cli({"export", "suppliers", path});
        } else {
            // Printing needs a document first: a class, a goods in it and a receipt with one line
            // of quantity 1. Its creation is checked separately so that a failure there is not
            // mistaken for the file error under test.
            const QString goods = addGoods(home, addClass(home), "螺丝");
            const CliResult doc = home.cli({"doc", "new", "cj", "--line", goods + ":1"});
            QCOMPARE(doc.exitCode, 0);
            r = home.cli({"doc", "print", doc.out.trimmed(), path});
        }
        QCOMPARE(r.exitCode, 3);
        QVERIFY2(r.err.contains("无法写入文件"), qPrintable(r.err));
        // Qt's painter prints warnings of its own when its output file cannot be opened; their
        // absence shows that the target was checked before drawing began.
        QVERIFY2(!r.err.contains("QPainter"), qPrintable(r.err));
        // What must remain depends on the obstacle: the read-only file keeps its old content and
        // the missing folder gains no file. For a folder target the path exists anyway, so there
        // is nothing to compare.
        if (target == "readonly") {
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), QByteArray("keep"));
        } else if (target != "folder") {
            QVERIFY(!QFileInfo::exists(path));
        }
    }

    // A home that cannot be written still answers the reading commands (and
    // says it is read-only); a writing command stops with a file error.
    void readOnlyHome()
    {
        TestHome home;
        // The test's own connection is closed before the files are listed and locked, so it
        // neither holds the database open nor adds files of its own to the list compared at the
        // end.
        home.db().closeDatabase();
        const QString data = home.path() + QStringLiteral("/data");
        const QFileDevice::Permissions readOnly =
            QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
        // A folder needs its execute bits to be entered at all. Without write bits no file can be
        // created in it, so the reading commands must manage without a journal or lock file.
        const QFileDevice::Permissions folder = readOnly | QFileDevice::ExeOwner | QFileDevice::ExeGroup
                                              | QFileDevice::ExeOther;
        const QStringList files = QDir(data).entryList(QDir::Files);
        for (const QString &f : files)
            QVERIFY(QFile::setPermissions(data + QLatin1Char('/') + f, readOnly));
        QVERIFY(QFile::setPermissions(data, folder));
        QVERIFY(QFile::setPermissions(home.path(), folder | QFileDevice::WriteOwner));
        // Writable again at the end, so the folder can be removed.
        auto restore = qScopeGuard([&] {
            QFile::setPermissions(data, folder | QFileDevice::WriteOwner);
            for (const QString &f : files)
                QFile::setPermissions(data + QLatin1Char('/') + f, readOnly | QFileDevice::WriteOwner);
        });

        for (const QStringList &args : {QStringList{"info"}, QStringList{"goods", "list", "--all"},
                                        QStringList{"doc", "list", "cj"}, QStringList{"check"},
                                        QStringList{"report", "customers"}, QStringList{"report", "suppliers"},
                                        QStringList{"ledger", "00000000"}}) {
            const CliResult r = cliAsReader(home, args);
            // Only the combination of -1 and an empty err means that the switch of user is
            // unavailable; a hang has a text and fails below.
            if (r.exitCode == -1 && r.err.isEmpty())
                QSKIP("no way to run as a user the file modes apply to");
            QVERIFY2(r.exitCode == 0, qPrintable(args.join(' ') + ": " + r.err));
            // The read-only notice goes to stderr, so stdout still holds just the answer.
            QVERIFY2(r.err.contains("只读"), qPrintable(r.err));
            QVERIFY(!r.out.isEmpty());
        }
        // check reads and passes above; with --repair it counts as a writing command and must be
        // stopped.
        for (const QStringList &args : {QStringList{"supplier", "add", "--name", "甲"}, QStringList{"check", "--repair"}}) {
            const CliResult r = cliAsReader(home, args);
            QCOMPARE(r.exitCode, 3);
            QVERIFY2(r.err.contains("只读"), qPrintable(r.err));
        }
        // Nothing beside the files either: no journal, no lock files.
        QCOMPARE(QDir(data).entryList(QDir::Files), files);
    }

    // --wait: a writer that may not wait fails at once with a Chinese text
    // (a file error); one that may wait gets its turn when the lock is freed.
    void waitForAnotherWriter()
    {
        TestHome home;
        // The first login stores the password hashed: done before the lock.
        QCOMPARE(home.cli({"info"}).exitCode, 0);
        std::unique_ptr<QProcess> patient;
        {
            Transaction tx(home.db());
            // This changes no value, but as a write inside an open transaction it takes the write
            // lock, which is held until the commit below.
            home.db().runSql("update jxc_company set c_name = c_name");
            const CliResult hasty = home.cli({"--wait", "0", "supplier", "add", "--name", "甲"});
            QCOMPARE(hasty.exitCode, 3);
            QVERIFY2(hasty.err.contains("另一个程序正在写入帐套"), qPrintable(hasty.err));
            patient = startCli(home, {"--wait=60", "supplier", "add", "--name", "乙"});
            // The second is there to let the process start and run into the lock. Committing at
            // once might free the lock before it got that far, and the waiting would go untested.
            QVERIFY(patient->waitForStarted(10000));
            QTest::qWait(1000);
            tx.commit();
        }
        const CliResult r = finish(*patient);
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        // Exactly 1 proves both halves: 乙 was stored after its wait, and the refused 甲 left
        // nothing behind.
        QCOMPARE(count(home, "select count(*) from jxc_ghsxx where ghs_name in ('甲', '乙')"), 1);
    }

    // Several writers at once on one home: no duplicates, no lost writes, and
    // every failure a clear refusal (exit 1), never a lock error.
    void severalWriters()
    {
        TestHome home;
        const QString classCode = addClass(home);
        QVERIFY(!classCode.isEmpty());
        const QString goods = addGoods(home, classCode, "基准");
        QVERIFY(!goods.isEmpty());
        constexpr int writers = 4;
        constexpr int rounds = 3;
        // Sets drop duplicates, so a code or number given out twice leaves the set too small. With
        // the base goods in it from the start, goodsCodes must hold 1 + 4 = 5 after the first
        // round and 13 after the third.
        QSet<QString> goodsCodes{goods};
        QSet<QString> numbers;
        for (int round = 0; round < rounds; ++round) {
            const QString name = QStringLiteral("同名%1").arg(round);
            QList<QStringList> sameSupplier, newGoods, newDocs;
            for (int w = 0; w < writers; ++w) {
                sameSupplier << QStringList{"supplier", "add", "--name", name};
                newGoods << QStringList{"goods", "add", "--name", QStringLiteral("货%1-%2").arg(round).arg(w),
                                        "--unit", "台", "--class", classCode};
                newDocs << QStringList{"doc", "new", "cj", "--date", "2024-05-01", "--line", goods + ":1"};
            }

            QList<CliResult> results = runTogether(home, sameSupplier);
            int made = 0;
            for (const CliResult &r : results) {
                if (r.exitCode == 0) {
                    ++made;
                } else {
                    QVERIFY2(r.exitCode == 1 && r.err.trimmed() == QStringLiteral("供货商已经存在！"),
                             qPrintable(describe(results)));
                }
            }
            // Four processes add the same name: one must win and three must be told it exists. If
            // the check and the insert were not one step under the lock, two could both find the
            // name free.
            QVERIFY2(made == 1, qPrintable(describe(results)));
            QCOMPARE(count(home, "select count(*) from jxc_ghsxx where ghs_name = ?", {name}), 1);

            results = runTogether(home, newGoods);
            for (const CliResult &r : results) {
                QVERIFY2(r.exitCode == 0, qPrintable(describe(results)));
                goodsCodes << r.out.trimmed();
            }
            QCOMPARE(goodsCodes.size(), 1 + (round + 1) * writers);
            QCOMPARE(count(home, "select count(*) from jxc_goods where g_name like '货%'"), (round + 1) * writers);

            results = runTogether(home, newDocs);
            // The documents made in this round are posted in the same round, so later rounds work
            // on books that already hold postings.
            QList<QStringList> posts;
            for (const CliResult &r : results) {
                QVERIFY2(r.exitCode == 0, qPrintable(describe(results)));
                numbers << r.out.trimmed();
                posts << QStringList{"doc", "post", r.out.trimmed()};
            }
            QCOMPARE(numbers.size(), (round + 1) * writers);
            QCOMPARE(count(home, "select count(*) from jxc_jhd"), (round + 1) * writers);
            QCOMPARE(count(home, "select count(*) from jxc_jhsp"), (round + 1) * writers);

            // Postings of one goods at once: each replays the same ledger.
            results = runTogether(home, posts);
            for (const CliResult &r : results)
                QVERIFY2(r.exitCode == 0, qPrintable(describe(results)));
        }
        // Three rounds of four receipts with quantity 1 make 12 posted documents and a stock of
        // 12. Had two postings read the same old stock and each added 1, the stock would fall
        // short although every command reported success.
        QCOMPARE(count(home, "select count(*) from jxc_jhd where j_status = 1"), rounds * writers);
        QCOMPARE(home.db().queryValue("select g_kc from jxc_goods where g_sn = ?", {goods}).toDouble(),
                 double(rounds * writers));
        // As the last word the program's own check goes over the books, in case the races left
        // something inconsistent that the counts above do not show.
        const CliResult check = home.cli({"check"});
        QVERIFY2(check.exitCode == 0, qPrintable(check.out + check.err));
    }

    void helpListsEveryCommand()
    {
        // No home is given: help must work without an installed one. The lines are compared whole,
        // with their two leading spaces.
        const CliResult r = runPeloraCli({"help"});
        QCOMPARE(r.exitCode, 0);
        for (const char *command : {"  init", "  info", "  help [COMMAND]"})
            QVERIFY2(r.out.split('\n').contains(QString::fromUtf8(command)), qPrintable(r.out));
        const CliResult json = runPeloraCli({"--json", "help"});
        QCOMPARE(json.exitCode, 0);
        QVERIFY(QJsonDocument::fromJson(json.out.toUtf8()).isArray());
    }
};

// The guiless main creates a QCoreApplication, so the tests run without a display and still have
// the event loop that QTest::qWait needs.
QTEST_GUILESS_MAIN(TstCli)
#include "tst_cli.moc"
