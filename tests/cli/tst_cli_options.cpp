// Global options anywhere on the line, the year-end list under its right,
// and restore from the command line beside the desktop program.

#include "TestHome.h"
#include "core/Database.h"
#include "users/Passwords.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// Runs the command line program against books made for the test and checks its exit code, output
// and error text. A test whose name has a twin ending in _data runs once per row of the table that
// twin fills, and builds a new TestHome each time, so no row depends on what another left behind.
// The cases keep three outcomes apart: 0 for success, 1 for a well-formed command that is refused,
// 2 for a command line that is itself wrong.
class TestCliOptions : public QObject
{
    Q_OBJECT

private slots:
    void globalOptionsStandAnywhere_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("outStart");
        // With --json the list has to open with a bracket; the plain list opens with the heading
        // 编号. The first characters therefore show whether the flag was taken.
        QTest::newRow("--json before") << QStringList{u"--json"_s, u"accountset"_s, u"list"_s} << 0 << u"["_s;
        QTest::newRow("--json after") << QStringList{u"accountset"_s, u"list"_s, u"--json"_s} << 0 << u"["_s;
        QTest::newRow("--wait= between") << QStringList{u"accountset"_s, u"--wait=5"_s, u"list"_s} << 0 << u"编号"_s;
        QTest::newRow("--user after") << QStringList{u"accountset"_s, u"list"_s, u"--user"_s, u"admin"_s} << 0
                                      << u"编号"_s;
        // Here --yes stands behind an option that takes a value, so the parser must end --note at
        // 北区 and still see --yes as a global flag.
        QTest::newRow("--yes after the command's own option")
            << QStringList{u"accountset"_s, u"add"_s, u"分店"_s, u"--note"_s, u"北区"_s, u"--yes"_s} << 0 << u"100002"_s;
        // The empty outStart matches whatever is printed, so the usage error rows test only the
        // exit code.
        QTest::newRow("unknown option first") << QStringList{u"--bogus"_s, u"info"_s} << 2 << QString();
        QTest::newRow("global flag with a value after") << QStringList{u"info"_s, u"--yes=1"_s} << 2 << QString();
    }
    void globalOptionsStandAnywhere()
    {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(QString, outStart);
        TestHome home;
        const CliResult r = home.cli(args);
        // QVERIFY2 instead of QCOMPARE, so that a failure prints the program's own error text.
        QVERIFY2(r.exitCode == exitCode, qPrintable(r.err));
        QVERIFY2(r.out.startsWith(outStart), qPrintable(r.out));
    }

    void initStoresTheSeedPasswordHashed()
    {
        // A bare directory, not a TestHome: init has to create the books itself, and the test then
        // opens the database directly to read what was stored.
        QTemporaryDir dir;
        const CliResult r = runPeloraCli({u"--home"_s, dir.path(), u"init"_s});
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        Database db(dir.path());
        db.openDatabase(u"jxc.db"_s);
        const QString stored = db.queryValue(u"select a_pwd from jxc_admin where a_name = 'admin'"_s);
        QVERIFY2(Passwords::isHashed(stored), qPrintable(stored));
        QVERIFY(Passwords::matches(QString(), stored));
    }

    // 小李 gets a role created with cggl=1 alone. The year-end list must be refused as a report and
    // as an export, while the same report run without --user succeeds, which shows that the
    // refusal comes from the operator's rights.
    void yearEndListNeedsTheYearEndRight()
    {
        TestHome home;
        const CliResult role = home.cli({u"role"_s, u"add"_s, u"店员"_s, u"--rights"_s, u"cggl=1"_s});
        QCOMPARE(role.exitCode, 0);
        // What "role add" prints is passed on as the --role value, trimmed of its line end. The
        // new password travels in the environment and must equal the one in PELORA_PASSWORD below.
        QCOMPARE(home.cli({u"operator"_s, u"add"_s, u"小李"_s, u"--role"_s, role.out.trimmed()},
                          {{u"PELORA_NEW_PASSWORD"_s, u"pw"_s}})
                     .exitCode,
                 0);
        const QMap<QString, QString> env{{u"PELORA_PASSWORD"_s, u"pw"_s}};
        const CliResult list = home.cli({u"--user"_s, u"小李"_s, u"report"_s, u"year-end"_s}, env);
        QCOMPARE(list.exitCode, 1);
        QCOMPARE(list.err.trimmed(), u"您没有权限进行年终结算！"_s);
        QTemporaryDir out;
        const QString file = out.filePath(u"nj.csv"_s);
        QCOMPARE(home.cli({u"--user"_s, u"小李"_s, u"export"_s, u"year-end"_s, file}, env).exitCode, 1);
        // The refusal must leave nothing at the target path, not even an empty file.
        QVERIFY(!QFile::exists(file));
        QCOMPARE(home.cli({u"report"_s, u"year-end"_s}).exitCode, 0);
    }

    void restoreWaitsForTheDesktopProgram()
    {
        TestHome home;
        QTemporaryDir out;
        const CliResult backup = home.cli({u"backup"_s, u"--to"_s, out.path()});
        QCOMPARE(backup.exitCode, 0);
        const QString file = backup.out.trimmed();
        {
            // The desktop program holds this lock while it runs.
            QLockFile desktop(QDir(home.path()).filePath(u"pelora.lock"_s));
            // The lock lasts as long as this block: QLockFile releases it in its destructor, so
            // the second restore below finds it free. Moving that restore inside the block would
            // make it fail.
            QVERIFY(desktop.tryLock(0));
            const CliResult refused = home.cli({u"--wait"_s, u"1"_s, u"restore"_s, file});
            QCOMPARE(refused.exitCode, 1);
            QVERIFY2(refused.err.contains(u"桌面程序"_s), qPrintable(refused.err));
        }
        const CliResult restored = home.cli({u"restore"_s, file});
        // The same file that was refused must now restore, so the refused attempt may not have
        // used it up or changed it.
        QVERIFY2(restored.exitCode == 0, qPrintable(restored.err));
        // The books replaced are kept under a dated name the next restore never takes.
        const QString kept = restored.out.trimmed();
        QVERIFY2(QFileInfo(kept).fileName().startsWith(u"恢复前"_s), qPrintable(kept));
        QVERIFY(QFile::exists(kept));
    }

    // The command line's own date options are read by one rule: "yyyy-MM-dd"
    // to the letter, anything else a usage error that names the option and
    // the text. (The account lists leave theirs to the logic, which refuses a
    // bad date with the system's text.)
    void dateOptions_data()
    {
        QTest::addColumn<QStringList>("command");
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("bad");
        QTest::addColumn<QString>("good"); // empty: the good form is tested elsewhere
        // The shape is right but February has no 30th, so this row fails unless the day is checked
        // against the calendar.
        QTest::newRow("doc new --date, no such day")
            << QStringList{u"doc"_s, u"new"_s, u"cj"_s, u"--line"_s, u"10000001:1"_s} << u"--date"_s
            << u"2024-02-30"_s << QString();
        // From here on each row also has a good form, run on the same command, so the refusal is
        // shown to come from the text and not from the option.
        QTest::newRow("doc list --from, no leading zeros")
            << QStringList{u"doc"_s, u"list"_s, u"cj"_s} << u"--from"_s << u"2024-3-5"_s << u"2024-03-05"_s;
        QTest::newRow("doc list --to, no dashes")
            << QStringList{u"doc"_s, u"list"_s, u"xs"_s} << u"--to"_s << u"20240305"_s << u"2024-03-05"_s;
        QTest::newRow("document view --to, a time after it")
            << QStringList{u"report"_s, u"purchase-docs"_s} << u"--to"_s << u"2024-03-05 12:00"_s
            << u"2024-03-05"_s;
        QTest::newRow("statistics --from, no such month")
            << QStringList{u"report"_s, u"inbound-stats"_s} << u"--from"_s << u"2024-13-01"_s << u"2024-01-01"_s;
        QTest::newRow("inventory --to, a word")
            << QStringList{u"report"_s, u"inventory-summary"_s} << u"--to"_s << u"today"_s << u"2024-12-31"_s;
        // 2023 is no leap year and 2024 is: the same day and month is refused in one and taken in
        // the other.
        QTest::newRow("entry list --from, no such day")
            << QStringList{u"entry"_s, u"list"_s} << u"--from"_s << u"2023-02-29"_s << u"2024-02-29"_s;
    }
    void dateOptions()
    {
        QFETCH(QStringList, command);
        QFETCH(QString, option);
        QFETCH(QString, bad);
        QFETCH(QString, good);
        TestHome home;
        const CliResult refused = home.cli(command + QStringList{option, bad});
        QCOMPARE(refused.exitCode, 2);
        // Only the first line is compared, which leaves the program free to print more after it.
        // The inventory row expects "--to: not a date yyyy-MM-dd: today".
        QCOMPARE(refused.err.section(u'\n', 0, 0), u"%1: not a date yyyy-MM-dd: %2"_s.arg(option, bad));
        if (!good.isEmpty()) {
            const CliResult taken = home.cli(command + QStringList{option, good});
            QVERIFY2(taken.exitCode == 0, qPrintable(taken.err));
        }
    }
};

QTEST_GUILESS_MAIN(TestCliOptions)
#include "tst_cli_options.moc"
