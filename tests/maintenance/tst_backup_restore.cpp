// Backups taken while another connection writes, restores that put them
// back, and the files a restore must refuse without touching the account set.

#include "RefusalOf.h"
#include "TestHome.h"
#include "core/Database.h"
#include "maintenance/Backup.h"
#include "maintenance/Restore.h"

#include <QAtomicInt>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// An unopenable file gives an empty array, the same result as an empty file, so a caller comparing
// two results cannot tell those cases apart.
QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Everything the log holds on disk goes into the file itself, so its bytes
// are the account set's whole content.
QByteArray settledBytes(Database &db)
{
    // The checkpoint must come before the read: in WAL mode, committed pages may still sit in the
    // log beside the file. TRUNCATE copies them in and cuts the log to zero length, so two calls
    // with no change between them return equal bytes.
    db.queryValue(u"PRAGMA wal_checkpoint(TRUNCATE)"_s);
    return fileBytes(db.filePath());
}

// Writes pairs of log rows, each pair in one transaction, until stopped: a
// copy that caught half a transaction would hold an odd number of a pair's rows.
class PairWriter : public QThread
{
public:
    // Takes the home path rather than a Database because a Qt SQL connection may only be used in
    // the thread that created it. run() opens its own connection from this path.
    explicit PairWriter(const QString &home) : m_home(home) {}
    // Set by the test thread and read once per round, so a pair already begun is still committed
    // before the thread ends.
    QAtomicInt stop;
    // Raised only after a commit, so a reader that sees n knows at least n pairs are in the
    // database. It also numbers the tags.
    QAtomicInt pairs;

protected:
    void run() override
    {
        Database db(m_home);
        db.openDatabase(u"jxc.db"_s);
        while (!stop.loadRelaxed()) {
            Transaction tx(db);
            // Each pair gets its own tag, pair0, pair1 and so on, shared by its two rows. Grouping
            // by log_note therefore shows whether both rows of a pair arrived.
            const QString tag = u"pair%1"_s.arg(pairs.loadRelaxed());
            db.runSql(u"insert into jxc_log (log_time, a_name, log_note) values ('t', 'w', ?)"_s, {tag});
            db.runSql(u"insert into jxc_log (log_time, a_name, log_note) values ('t', 'w', ?)"_s, {tag});
            tx.commit();
            pairs.fetchAndAddRelaxed(1);
        }
    }

private:
    QString m_home;
};

// Inserts all rows through one prepared statement in one transaction, avoiding a commit per row.
// Each note is 200 copies of one letter cycling through a to z, so row 27 gets 'b'; 20000 rows
// make about 4 MB of text.
void fillLog(Database &db, int rows)
{
    Transaction tx(db);
    QSqlQuery q = db.prepare(u"insert into jxc_log (log_time, a_name, log_note) values ('t', 'fill', ?)"_s);
    for (int i = 0; i < rows; ++i)
        Database::exec(q, {QString(200, QChar(u'a' + i % 26))});
    tx.commit();
}

} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows for the
// test of the same name. Every test builds its own TestHome, so none relies on what another left
// behind.
class TestBackupRestore : public QObject
{
    Q_OBJECT
private slots:
    void backupWhileWritingThenRestore();
    void backupFolderRefusals_data();
    void backupFolderRefusals();
    void backupSettingsFollowTheWindow();
    void restoreRefusesForeignFiles_data();
    void restoreRefusesForeignFiles();
    void restoreOfAnotherSetRefusesTheSetInUse();
};

void TestBackupRestore::backupWhileWritingThenRestore()
{
    TestHome home;
    Context &ctx = home.ctx();
    // Large enough that the copy takes many steps while the writer runs.
    fillLog(ctx.db, 20000);
    QTemporaryDir out;

    PairWriter writer(home.path());
    writer.start();
    // Waiting for five committed pairs proves the writer is running before the copy starts, and
    // gives the lower bound checked on copiedPairs below.
    while (writer.pairs.loadRelaxed() < 5)
        QThread::msleep(5);
    QList<int> seen;
    const QString path = backupToFolder(ctx, out.path(), [&](int p) { seen << p; });
    writer.stop.storeRelaxed(1);
    // The thread must have finished before its final count serves as an upper bound, and before
    // the restore, so that no new pairs upset the row counts. Destroying a QThread that is still
    // running would also abort the program.
    writer.wait();

    QVERIFY(QFileInfo::exists(path));
    QVERIFY(!QFileInfo::exists(path + u".part"_s));
    QVERIFY(seen.size() > 2);
    QCOMPARE(seen.last(), 100);

    // The copy is whole and holds whole transactions only.
    QCOMPARE(refusalOf([&] { requireRestorableFile(path); }), QString());
    qint64 copiedPairs = 0;
    {
        // The inner scope closes this connection to the copy before the same file is used for the
        // restore.
        Database copy(home.path());
        copy.openFile(path, OpenMode::ReadOnly);
        QCOMPARE(copy.queryValue(u"select count(*) from jxc_log where a_name = 'fill'"_s), u"20000"_s);
        // Counts the tags that do not have exactly two rows. A copy that caught one row of a pair
        // would make this 1 instead of 0.
        QCOMPARE(copy.queryValue(u"select count(*) from (select log_note from jxc_log where a_name = 'w' "
                                 "group by log_note having count(*) <> 2)"_s),
                 u"0"_s);
        copiedPairs = copy.queryValue(u"select count(*) from jxc_log where a_name = 'w'"_s).toLongLong() / 2;
    }
    QVERIFY(copiedPairs >= 5);
    QVERIFY(copiedPairs <= writer.pairs.loadRelaxed());

    // Later writes are undone by putting the copy back; the connection works on.
    ctx.db.runSql(u"delete from jxc_log where a_name = 'fill'"_s);
    QList<int> restoreProgress;
    restoreCurrentAccountSet(ctx, path, [&](int p) { restoreProgress << p; });
    QCOMPARE(restoreProgress.last(), 100);
    QCOMPARE(ctx.db.queryValue(u"select count(*) from jxc_log where a_name = 'fill'"_s), u"20000"_s);
    // Pairs committed after the copy was taken must be gone too, so the count equals the copy's
    // and not the writer's final one.
    QCOMPARE(ctx.db.queryValue(u"select count(*) from jxc_log where a_name = 'w'"_s).toLongLong(), copiedPairs * 2);
    // Shows that the connection still accepts writes after the restore, not just reads.
    ctx.db.runSql(u"insert into jxc_log (log_time, a_name, log_note) values ('t', 'after', '')"_s);
    const QStringList left = QDir(ctx.db.dataDir()).entryList({u"*.part"_s, u"*.before-restore*"_s}, QDir::Files);
    QVERIFY2(left.isEmpty(), qPrintable(left.join(u' ')));
}

void TestBackupRestore::backupFolderRefusals_data()
{
    QTest::addColumn<QString>("folder"); // relative to a scratch folder; "" stays empty
    QTest::addColumn<QString>("refusalStart");
    QTest::newRow("empty") << QString() << u"备份路径必须填写！"_s;
    QTest::newRow("spaces only") << u"   "_s << u"备份路径必须填写！"_s;
    // Only the start of the message is compared, so the text after it may vary. A missing folder
    // and a plain file share the same opening.
    QTest::newRow("missing") << u"no/such/folder"_s << u"备份路径不存在"_s;
    QTest::newRow("a file") << u"plain.txt"_s << u"备份路径不存在"_s;
    QTest::newRow("not writable") << u"locked"_s << u"备份路径不能写入"_s;
}

void TestBackupRestore::backupFolderRefusals()
{
    QFETCH(QString, folder);
    QFETCH(QString, refusalStart);
    if (folder == u"locked"_s && geteuid() == 0)
        QSKIP("permissions do not bind the superuser");
    TestHome home;
    Context &ctx = home.ctx();
    QTemporaryDir scratch;
    QFile(scratch.filePath(u"plain.txt"_s)).open(QIODevice::WriteOnly);
    QDir(scratch.path()).mkdir(u"locked"_s);
    // Read and execute without write lets the folder be entered and listed, but no file can be
    // created in it.
    QFile::setPermissions(scratch.filePath(u"locked"_s), QFile::ReadOwner | QFile::ExeOwner);
    // Blank input is passed on exactly as typed, so the three spaces reach the code under test.
    // Joining it to the scratch path would turn it into a different case.
    const QString typed = folder.trimmed().isEmpty() ? folder : scratch.filePath(folder);
    const QByteArray before = settledBytes(ctx.db);

    const QString refusal = refusalOf([&] { backupWithSettings(ctx, {typed, true, 2, true}); });
    QVERIFY2(refusal.startsWith(refusalStart), qPrintable(refusal));
    // Nothing saved: the settings row stays as it was.
    QCOMPARE(settledBytes(ctx.db), before);
    QCOMPARE(ctx.db.queryValue(u"select count(*) from jxc_backup"_s), u"0"_s);
    // Only the file made above may be present, so a refused backup must leave no partial copy
    // here. The locked folder is not listed because the filter takes files only.
    QCOMPARE(QDir(scratch.path()).entryList(QDir::Files | QDir::NoDotAndDotDot), QStringList{u"plain.txt"_s});
}

// The full window stores all four settings; the reduced one only the folder
// and the exit backup. Both name the copy after the account set and the time.
void TestBackupRestore::backupSettingsFollowTheWindow()
{
    TestHome home;
    Context &ctx = home.ctx();
    ctx.session.accountSetName = u"总店"_s;
    QTemporaryDir out;
    // A fixed time makes the file name predictable: 9 March 2024, 08:07:06 becomes
    // 24_03_09_08_07_06 after the account set name.
    const QDateTime time(QDate(2024, 3, 9), QTime(8, 7, 6));

    const QString path = backupWithSettings(ctx, {out.path(), true, 2, true}, {}, time);
    QCOMPARE(path, QDir(out.path()).filePath(u"总店24_03_09_08_07_06.DAT"_s));
    QVERIFY(QFileInfo::exists(path));
    BackupSettings s = readBackupSettings(ctx.db);
    QCOMPARE(s.folder, out.path());
    QVERIFY(s.autoBackup);
    QCOMPARE(s.hours, 2);
    QVERIFY(s.onExit);
    QCOMPARE(ctx.settings.backupAuto, u"1"_s);
    QCOMPARE(ctx.settings.backupHours, 2);

    // One second later gives this copy a name ending in 07, distinct from the first. The trailing
    // slash checks that a folder typed that way is accepted.
    backupWithExitSetting(ctx, out.path() + u"/"_s, false, {}, time.addSecs(1));
    QCOMPARE(ctx.db.queryValue(u"select count(*) from jxc_backup"_s), u"1"_s);
    // The earlier automatic backup values must have been cleared to NULL. coalesce makes that
    // visible, since joining a NULL with || would make the whole result NULL.
    QCOMPARE(ctx.db.queryValue(u"select coalesce(back_auto, 'empty') || '|' || coalesce(back_sj, 'empty') "
                               "|| '|' || back_exit from jxc_backup"_s),
             u"empty|empty|0"_s);
    QVERIFY(QFileInfo::exists(QDir(out.path()).filePath(u"总店24_03_09_08_07_07.DAT"_s)));

    // A folder longer than the column keeps is used, not stored.
    const QString deep = out.path() + u"/"_s + QString(140 - out.path().size(), u'd');
    QVERIFY(QDir().mkpath(deep));
    backupWithSettings(ctx, {deep, false, 1, false}, {}, time);
    QVERIFY(QFileInfo::exists(QDir(deep).filePath(u"总店24_03_09_08_07_06.DAT"_s)));
    // The folder stored by the earlier saves must be gone as well, not left in place as if it were
    // still current.
    QCOMPARE(readBackupSettings(ctx.db).folder, QString());
}

void TestBackupRestore::restoreRefusesForeignFiles_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("random bytes") << u"random"_s;
    QTest::newRow("empty file") << u"empty"_s;
    QTest::newRow("truncated backup") << u"truncated"_s;
    QTest::newRow("backup with a damaged page") << u"damaged"_s;
    QTest::newRow("another program's database") << u"foreign"_s;
    QTest::newRow("account set missing a table") << u"missing-table"_s;
    // No branch in the test handles this kind, so the file is never created.
    QTest::newRow("no such file") << u"absent"_s;
}

void TestBackupRestore::restoreRefusesForeignFiles()
{
    QFETCH(QString, kind);
    TestHome home;
    Context &ctx = home.ctx();
    ctx.db.runSql(u"insert into jxc_log (log_time, a_name, log_note) values ('t', 'mark', 'kept')"_s);
    QTemporaryDir out;
    const QString good = backupToFolder(ctx, out.path());
    const QString bad = out.filePath(u"bad.DAT"_s);

    if (kind == u"random"_s) {
        QFile f(bad);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QByteArray bytes(64 * 1024, '\0');
        // The fixed seed produces the same bytes on every run, so a failure can be repeated.
        QRandomGenerator gen(7);
        for (char &c : bytes)
            c = char(gen.bounded(256));
        f.write(bytes);
    } else if (kind == u"empty"_s) {
        QFile(bad).open(QIODevice::WriteOnly);
    } else if (kind == u"truncated"_s) {
        const QByteArray bytes = fileBytes(good);
        QFile f(bad);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The extra 100 bytes keep the cut off a page boundary. With 4096-byte pages and 20 of
        // them, the file ends 100 bytes into the eleventh page.
        f.write(bytes.left(bytes.size() / 2 + 100));
    } else if (kind == u"damaged"_s) {
        // Whole pages, a valid header, but the pages past the schema scribbled
        // over: only the integrity check sees it.
        QByteArray bytes = fileBytes(good);
        // An SQLite header holds the page size at offset 16, high byte first: 0x10 0x00 gives
        // 4096, so the damage starts at byte 8192. The uchar casts stop bytes of 0x80 and above
        // from turning negative.
        const int pageSize = (uchar(bytes[16]) << 8) | uchar(bytes[17]);
        for (int i = 2 * pageSize; i < bytes.size(); i += 7)
            bytes[i] = char(0x5a);
        QFile f(bad);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    } else if (kind == u"foreign"_s) {
        QVERIFY(makeForeignDatabase(bad));
    } else if (kind == u"missing-table"_s) {
        QVERIFY(QFile::copy(good, bad));
        // This file is still a sound SQLite database, so the refusal has to come from noticing the
        // missing table.
        Database other(home.path());
        other.openFile(bad);
        other.runSql(u"drop table jxc_nj"_s);
        other.closeDatabase();
    }

    // Taken after the good backup and just before the attempt, so any difference afterwards comes
    // from the refused restore.
    const QByteArray before = settledBytes(ctx.db);
    const QString refusal = refusalOf([&] { restoreCurrentAccountSet(ctx, bad); });
    QVERIFY2(!refusal.isEmpty(), qPrintable(kind));
    QVERIFY2(refusal.contains(QDir::toNativeSeparators(bad)), qPrintable(refusal));
    QVERIFY(ctx.db.isOpen());
    QCOMPARE(settledBytes(ctx.db), before);
    QCOMPARE(ctx.db.queryValue(u"select log_note from jxc_log where a_name = 'mark'"_s), u"kept"_s);
    const QStringList left = QDir(ctx.db.dataDir()).entryList({u"*.part"_s, u"*.before-restore*"_s}, QDir::Files);
    QVERIFY2(left.isEmpty(), qPrintable(left.join(u' ')));
    // The path typed empty has its own text.
    QCOMPARE(refusalOf([&] { restoreCurrentAccountSet(ctx, u"  "_s); }), u"恢复路径必须填写！"_s);
}

void TestBackupRestore::restoreOfAnotherSetRefusesTheSetInUse()
{
    TestHome home;
    Context &ctx = home.ctx();
    QTemporaryDir out;
    // The file is a good backup, so the refusal can only be about the target being the account set
    // in use.
    const QString good = backupToFolder(ctx, out.path());
    QCOMPARE(refusalOf([&] { restoreAccountSet(ctx, ctx.session.accountSetNumber, good); }),
             u"该帐套为当前正在使用帐套，请在软件“系统维护”窗口，\r\n\r\n打开“备份恢复数据”窗口进行恢复操作！"_s);
}

// Runs the tests under QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestBackupRestore)
#include "tst_backup_restore.moc"
