// The maintenance commands end to end: account sets, backup and restore,
// cleanup, year-end and the list of closing records.

#include "TestHome.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// Drives the maintenance commands through home.cli() as an operator would, and judges them by exit
// code, output and the files they leave. Numbers and paths printed by one command are passed to
// the next, so the long test follows one set of books from its first goods through backup, restore
// and year-end to a full cleanup. The bad-input rows require the opposite: a command that fails
// must leave the database bytes and the list of data files unchanged.
class TestMaintenanceCli : public QObject
{
    Q_OBJECT
private slots:
    void accountSets();
    void backupRestoreCleanupYearEnd();
    void badInput_data();
    void badInput();
};

// Adds, renames, uses and deletes a set by command. The order matters, since the refused deletions
// need 100002 to be still there and the last one removes it.
void TestMaintenanceCli::accountSets()
{
    TestHome home;
    CliResult r = home.cli({u"accountset"_s, u"add"_s, u"分店"_s, u"--note"_s, u"二号"_s});
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.out.trimmed(), u"100002"_s);
    QVERIFY(QFileInfo::exists(home.path() + u"/data/jxc_100002.db"_s));

    QCOMPARE(home.cli({u"accountset"_s, u"rename"_s, u"100002"_s, u"分店甲"_s}).exitCode, 0);
    r = home.cli({u"accountset"_s, u"list"_s});
    QCOMPARE(r.exitCode, 0);
    // The rename gave no note, so the note from the add must still be in the listed line.
    QVERIFY2(r.out.contains(u"100002\t分店甲\t二号\tFalse\tjxc_100002.db"_s), qPrintable(r.out));

    // The new set is one to work in.
    r = home.cli({u"--set"_s, u"100002"_s, u"dept"_s, u"add"_s, u"分店部"_s});
    QCOMPARE(r.exitCode, 0);

    r = home.cli({u"accountset"_s, u"delete"_s, u"100001"_s});
    QCOMPARE(r.exitCode, 1);
    QCOMPARE(r.err.trimmed(), u"默认帐套不能删除！"_s);
    // 100002 is not the default, so this refusal comes only from --set, which makes it the set in
    // use. The same deletion without --set succeeds below.
    r = home.cli({u"--set"_s, u"100002"_s, u"accountset"_s, u"delete"_s, u"100002"_s});
    QCOMPARE(r.exitCode, 1);
    QCOMPARE(r.err.trimmed(), u"该帐套为当前正在使用帐套，不能删除！"_s);
    QCOMPARE(home.cli({u"accountset"_s, u"delete"_s, u"100002"_s}).exitCode, 0);
    QVERIFY(!QFileInfo::exists(home.path() + u"/data/jxc_100002.db"_s));
}

// One run through the yearly routine, where each step relies on the books left by the one before.
void TestMaintenanceCli::backupRestoreCleanupYearEnd()
{
    TestHome home;
    home.db().closeDatabase(); // the commands below replace the file
    QTemporaryDir out;
    // The add commands print the new number, which is trimmed of its line end and used as an
    // argument further on.
    const QString goodsClass = home.cli({u"class"_s, u"add"_s, u"五金"_s}).out.trimmed();
    const QString goods = home.cli({u"goods"_s, u"add"_s, u"--name"_s, u"螺丝"_s, u"--unit"_s, u"台"_s, u"--class"_s,
                                    goodsClass, u"--opening"_s, u"5"_s, u"--price-in"_s, u"2"_s}).out.trimmed();
    QVERIFY(!goods.isEmpty());
    // The line is goods, quantity and price: 4 at 3 gives the purchase amount of 12 that the
    // year-end must report. The date puts the document in the year closed below.
    const QString doc = home.cli({u"doc"_s, u"new"_s, u"cj"_s, u"--date"_s, u"2023-03-01"_s, u"--line"_s,
                                  goods + u":4:3"_s}).out.trimmed();
    QCOMPARE(home.cli({u"doc"_s, u"post"_s, doc}).exitCode, 0);

    CliResult r = home.cli({u"backup"_s, u"--to"_s, out.path()});
    QCOMPARE(r.exitCode, 0);
    const QString copy = r.out.trimmed();
    QVERIFY2(QFileInfo::exists(copy), qPrintable(copy));

    // Written after the backup, undone by the restore.
    QCOMPARE(home.cli({u"dept"_s, u"add"_s, u"后加部门"_s}).exitCode, 0);
    QCOMPARE(home.cli({u"restore"_s, copy}).exitCode, 0);
    {
        Database db(home.path());
        // Opened read-only and only within this block, so no connection of the test is left on the
        // file when the year-end command changes it.
        db.openDatabase(u"jxc.db"_s, OpenMode::ReadOnly);
        QCOMPARE(db.queryValue(u"select count(*) from jxc_dept where de_name = '后加部门'"_s), u"0"_s);
        // The document was posted before the backup and must have survived, which shows that the
        // restore brought back the books and did not merely empty them.
        QCOMPARE(db.queryValue(u"select count(*) from jxc_jhd"_s), u"1"_s);
    }

    r = home.cli({u"yearend"_s, u"2023"_s});
    QCOMPARE(r.exitCode, 0);
    QVERIFY2(r.out.contains(u"结算年度\t2023"_s) && r.out.contains(u"采购单数\t1"_s)
                 && r.out.contains(u"采购金额\t12"_s),
             qPrintable(r.out));
    // A year can be closed only once. The second try is refused, and the report below shows that
    // it added no record.
    r = home.cli({u"yearend"_s, u"2023"_s});
    QCOMPARE(r.exitCode, 1);
    QCOMPARE(r.err.trimmed(), u"2023年已经结算过了，不能重复结算！"_s);
    r = home.cli({u"report"_s, u"year-end"_s});
    QCOMPARE(r.exitCode, 0);
    // The heading and one closing record make two lines.
    QCOMPARE(r.out.split(u'\n', Qt::SkipEmptyParts).size(), 2);
    QVERIFY(r.out.startsWith(u"结算日期\t结算年度\t采购单数"_s));
    const QString csv = out.filePath(u"nj.csv"_s);
    QCOMPARE(home.cli({u"export"_s, u"year-end"_s, csv}).exitCode, 0);
    QVERIFY(QFileInfo(csv).size() > 0);
    QVERIFY(home.cli({u"report"_s, u"list"_s}).out.contains(u"year-end"_s));
    // Closing the year moves figures about, so the ledgers are checked here before the cleanup
    // changes them again.
    r = home.cli({u"check"_s});
    QVERIFY2(r.exitCode == 0, qPrintable(r.out));

    r = home.cli({u"cleanup"_s, u"keep-basics"_s});
    QCOMPARE(r.exitCode, 0);
    QVERIFY(QFileInfo(r.out.trimmed()).fileName().startsWith(u"系统数据库"_s));
    QVERIFY(QFileInfo::exists(r.out.trimmed()));
    QCOMPARE(home.cli({u"check"_s}).exitCode, 0);
    QCOMPARE(home.cli({u"cleanup"_s, u"all"_s}).exitCode, 0);
    r = home.cli({u"goods"_s, u"list"_s});
    // After the full cleanup even the goods created at the start must be missing from the list.
    QVERIFY(!r.out.contains(goods));
}

// Exit code 1 stands for a refusal with a message, whose start is compared. The rows with code 2
// leave the message empty, which matches whatever is printed.
void TestMaintenanceCli::badInput_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("err"); // start of stderr
    QTest::newRow("backup without a folder") << QStringList{u"backup"_s} << 1 << u"备份路径必须填写！"_s;
    QTest::newRow("backup to a missing folder") << QStringList{u"backup"_s, u"--to"_s, u"/no/such/dir"_s} << 1
                                                << u"备份路径不存在"_s;
    // The marker is replaced by the path of a real text file, which is known only once the test
    // has made its folder.
    QTest::newRow("restore of text") << QStringList{u"restore"_s, u"@TEXT"_s} << 1 << u"文件"_s;
    QTest::newRow("cleanup of an unknown kind") << QStringList{u"cleanup"_s, u"some"_s} << 2 << QString();
    QTest::newRow("year not a year") << QStringList{u"yearend"_s, u"23"_s} << 2 << QString();
    QTest::newRow("year without business") << QStringList{u"yearend"_s, u"2010"_s} << 1
                                           << u"2010年及之前没有营业数据，不需要结算！"_s;
    QTest::newRow("name with a path") << QStringList{u"accountset"_s, u"add"_s, u"../x"_s} << 1
                                      << u"帐套名称不能包含"_s;
}

// Runs one faulty command and compares the database and the data folder before and after it.
void TestMaintenanceCli::badInput()
{
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QFETCH(QString, err);
    TestHome home;
    QTemporaryDir scratch;
    const QString textFile = scratch.filePath(u"notes.txt"_s);
    {
        QFile f(textFile);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("just some notes, not an account set\n");
    }
    args.replaceInStrings(u"@TEXT"_s, textFile);
    auto bytes = [&] {
        // Recent changes may still sit in the write-ahead log. The checkpoint moves them into the
        // main file, so that comparing its bytes cannot miss them.
        home.db().queryValue(u"PRAGMA wal_checkpoint(TRUNCATE)"_s);
        QFile f(home.db().filePath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    // The first login of a home stores the password's hash; what follows
    // must change nothing at all.
    QCOMPARE(home.cli({u"accountset"_s, u"list"_s}).exitCode, 0);
    const QByteArray before = bytes();
    // The engine's own companion files come and go with connections.
    auto dataFiles = [&] {
        QStringList files = QDir(home.path() + u"/data"_s).entryList(QDir::Files);
        // Files ending in -wal and -shm depend on which connections are open at the moment, so
        // counting them would give differences the command did not cause.
        files.removeIf([](const QString &f) { return f.endsWith(u"-wal"_s) || f.endsWith(u"-shm"_s); });
        return files;
    };
    const QStringList filesBefore = dataFiles();
    const CliResult r = home.cli(args);
    QCOMPARE(r.exitCode, exitCode);
    QVERIFY2(r.err.startsWith(err), qPrintable(r.err));
    // Comparing the whole file also catches changes that no query here asks about, such as a stray
    // log row.
    QCOMPARE(bytes(), before);
    QCOMPARE(dataFiles(), filesBefore);
}

QTEST_GUILESS_MAIN(TestMaintenanceCli)
#include "tst_maintenance_cli.moc"
