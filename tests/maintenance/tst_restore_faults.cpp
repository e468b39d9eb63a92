// A restore failed or killed at every file step, a restore racing another
// writer, and the hostile files a restore must refuse without touching the
// books or the file it was given.

#include "RefusalOf.h"
#include "TestHome.h"
#include "core/Database.h"
#include "core/FileSteps.h"
#include "core/Home.h"
#include "core/LedgerCheck.h"
#include "core/Schema.h"
#include "core/SchemaConformance.h"
#include "maintenance/AccountSets.h"
#include "maintenance/Backup.h"
#include "maintenance/Restore.h"

#include <QAtomicInt>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

struct StepFault
{
    QByteArray step;
    int occurrence = 0; // 1 = the first time the step is reached
};

QList<StepFault> g_seen;

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void mark(Database &db, const QString &books)
{
    Transaction tx(db);
    db.runSql(u"delete from jxc_log where a_name = 'books'"_s);
    db.runSql(u"insert into jxc_log (log_time, a_name, log_note) values ('t', 'books', ?)"_s, {books});
    tx.commit();
}

// A home whose set holds the "old" books and a backup holding the "new" ones.
struct Scene
{
    TestHome home;
    QTemporaryDir out;
    QString backup;
    Scene()
    {
        Context &ctx = home.ctx();
        mark(ctx.db, u"new"_s);
        backup = backupToFolder(ctx, out.path());
        mark(ctx.db, u"old"_s);
    }
};

// What a later start finds under the set's name: whole books, old or new,
// with our schema and ledgers that agree with their stored values.
QString booksAfterwards(const QString &home)
{
    Database db(home);
    db.openDatabase(u"jxc.db"_s);
    if (db.queryValue(u"PRAGMA integrity_check"_s) != u"ok"_s)
        return u"damaged"_s;
    if (!schemaDifferences(db.connection()).isEmpty())
        return u"foreign schema"_s;
    if (checkLedgers(db, false).differences != 0)
        return u"ledger differences"_s;
    return db.queryValue(u"select log_note from jxc_log where a_name = 'books'"_s);
}

// Fires at the chosen occurrence of the chosen step.
FileSteps::Hook faultAt(const StepFault &fault, const std::function<void()> &action)
{
    auto count = std::make_shared<int>(0);
    return [=](const char *step, const QString &) {
        if (fault.step == step && ++*count == fault.occurrence)
            action();
    };
}

Context loggedIn(Database &db)
{
    Context ctx(db);
    ctx.session.operatorName = u"admin"_s;
    ctx.session.roleCode = u"100001"_s;
    ctx.session.dbFileName = u"jxc.db"_s;
    ctx.session.accountSetNumber = u"100001"_s;
    ctx.session.accountSetName = u"默认帐套"_s;
    return ctx;
}

// Every step a whole restore passes, in order, with its occurrence.
QList<StepFault> restoreSteps()
{
    Scene scene;
    QList<StepFault> steps;
    QMap<QByteArray, int> counts;
    FileSteps::setHook([&](const char *step, const QString &) { steps.append({step, ++counts[step]}); });
    restoreCurrentAccountSet(scene.home.ctx(), scene.backup);
    FileSteps::setHook({});
    return steps;
}

class Importer : public QThread
{
public:
    Importer(const QString &home, int holdMs) : m_home(home), m_holdMs(holdMs) {}
    QAtomicInt locked;
    QAtomicInt committed;

protected:
    void run() override
    {
        Database db(m_home);
        db.openDatabase(u"jxc.db"_s);
        Transaction tx(db);
        QSqlQuery q = db.prepare(u"insert into jxc_goods (g_sn, g_name) values (?, ?)"_s);
        for (int i = 0; i < 2000; ++i)
            Database::exec(q, {u"9%1"_s.arg(i, 7, 10, QChar(u'0')), u"导入%1"_s.arg(i)});
        locked.storeRelaxed(1);
        QThread::msleep(ulong(m_holdMs));
        tx.commit();
        committed.storeRelaxed(1);
    }

private:
    QString m_home;
    int m_holdMs;
};

void exec(Database &db, const QStringList &statements)
{
    for (const QString &s : statements)
        db.runSql(s);
}

// The "jxc_dw" table as we declare it, with one column's declaration changed.
QString unitsTableWith(const QString &column, const QString &declaration)
{
    QStringList columns;
    const TableDef *def = findTableDef(u"jxc_dw"_s);
    for (const ColumnDef &c : def->columns) {
        const QString name = QLatin1String(c.name);
        if (name == column)
            columns << name + u' ' + declaration;
        else if (c.type == ColumnType::Counter)
            columns << name + u" INTEGER PRIMARY KEY AUTOINCREMENT"_s;
        else
            columns << name + u' ' + QLatin1String(columnKind(c.type));
    }
    if (!column.isEmpty() && !schemaColumns(u"jxc_dw"_s).contains(column))
        columns << column + u' ' + declaration;
    return u"create table jxc_dw (%1)"_s.arg(columns.join(u", "_s));
}

} // namespace

class TestRestoreFaults : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { FileSteps::setHook({}); }
    void everyStepFailedOrKilled_data();
    void everyStepFailedOrKilled();
    void restoreWaitsForAnImport();
    void restoreGivesUpOnAWriterPastTheWait();
    void hostileFilesAreRefused_data();
    void hostileFilesAreRefused();
    void theGivenFileIsNeverTouched();
    void anOlderSetIsUpgraded();
    void checkNamesForeignSchemaObjects();
    void addingASetRefusesAForeignModel();
    void anInterruptedRestoreOfAnEarlierVersionIsUndone();
    void initNeverBuildsOverLeftBooks();
};

void TestRestoreFaults::everyStepFailedOrKilled_data()
{
    QTest::addColumn<QByteArray>("step");
    QTest::addColumn<int>("occurrence");
    QTest::addColumn<bool>("kill");
    const QList<StepFault> steps = restoreSteps();
    QVERIFY(steps.size() > 6);
    for (const StepFault &s : steps) {
        for (const bool kill : {false, true}) {
            // Once the new books are committed nothing is left that could fail.
            if (!kill && s.step == "replaced")
                continue;
            const QByteArray name = s.step + '#' + QByteArray::number(s.occurrence) + (kill ? " kill" : " fail");
            QTest::newRow(name.constData()) << s.step << s.occurrence << kill;
        }
    }
}

void TestRestoreFaults::everyStepFailedOrKilled()
{
    QFETCH(QByteArray, step);
    QFETCH(int, occurrence);
    QFETCH(bool, kill);
    Scene scene;
    const QString home = scene.home.path();
    const StepFault fault{step, occurrence};

    if (kill) {
        // The restore runs in a child process that ends at the step, as a
        // kill -9 would: no destructor, no cleanup.
        scene.home.db().closeDatabase();
        const pid_t child = fork();
        if (child == 0) {
            int code = 0;
            try {
                FileSteps::setHook(faultAt(fault, [] { _exit(9); }));
                Database db(home);
                db.openDatabase(u"jxc.db"_s);
                Context ctx = loggedIn(db);
                restoreCurrentAccountSet(ctx, scene.backup);
            } catch (...) {
                code = 2;
            }
            _exit(code);
        }
        int status = 0;
        QCOMPARE(waitpid(child, &status, 0), child);
        QVERIFY(WIFEXITED(status));
        QCOMPARE(WEXITSTATUS(status), 9);
    } else {
        FileSteps::setHook(faultAt(fault, [] { throw DbError(u"Input/output error"_s); }));
        QVERIFY_THROWS_EXCEPTION(DbError, restoreCurrentAccountSet(scene.home.ctx(), scene.backup));
        FileSteps::setHook({});
        // The connection in use stays usable and holds the old books.
        QCOMPARE(scene.home.ctx().db.queryValue(u"select log_note from jxc_log where a_name = 'books'"_s), u"old"_s);
        scene.home.db().closeDatabase();
    }

    const QString books = booksAfterwards(home);
    QVERIFY2(books == u"old"_s || books == u"new"_s, qPrintable(books));
    // The backup given is untouched, and a later restore goes through.
    QVERIFY(QFileInfo::exists(scene.backup));
    Database db(home);
    db.openDatabase(u"jxc.db"_s);
    Context ctx = loggedIn(db);
    restoreCurrentAccountSet(ctx, scene.backup);
    QCOMPARE(db.queryValue(u"select log_note from jxc_log where a_name = 'books'"_s), u"new"_s);
    QVERIFY(!QFileInfo::exists(QDir(home).filePath(u"data/jxc.db.before-restore"_s)));
}

void TestRestoreFaults::restoreWaitsForAnImport()
{
    Scene scene;
    Context &ctx = scene.home.ctx();
    Importer importer(scene.home.path(), 700);
    importer.start();
    while (!importer.locked.loadRelaxed())
        QThread::msleep(2);
    QElapsedTimer waited;
    waited.start();
    const RestoreResult result = restoreCurrentAccountSet(ctx, scene.backup);
    // The import ended before the books were replaced, never into a file
    // already replaced; what it wrote is in the copy kept of those books.
    QVERIFY(importer.committed.loadRelaxed());
    QVERIFY(waited.elapsed() >= 300);
    importer.wait();
    QCOMPARE(ctx.db.queryValue(u"select log_note from jxc_log where a_name = 'books'"_s), u"new"_s);
    QCOMPARE(ctx.db.queryValue(u"select count(*) from jxc_goods where g_name like '导入%'"_s), u"0"_s);
    Database kept(scene.home.path());
    kept.openFile(result.safetyCopy, OpenMode::ReadOnly);
    QCOMPARE(kept.queryValue(u"select count(*) from jxc_goods where g_name like '导入%'"_s), u"2000"_s);
    QCOMPARE(kept.queryValue(u"select log_note from jxc_log where a_name = 'books'"_s), u"old"_s);
}

void TestRestoreFaults::restoreGivesUpOnAWriterPastTheWait()
{
    Scene scene;
    Context &ctx = scene.home.ctx();
    ctx.db.setBusyTimeout(200);
    Importer importer(scene.home.path(), 1500);
    importer.start();
    while (!importer.locked.loadRelaxed())
        QThread::msleep(2);
    try {
        restoreCurrentAccountSet(ctx, scene.backup);
        QFAIL("the restore did not wait for the writer");
    } catch (const DbError &e) {
        QVERIFY2(e.message().contains(u"另一个程序正在写入帐套"_s), qPrintable(e.message()));
    }
    importer.wait();
    QCOMPARE(ctx.db.queryValue(u"select log_note from jxc_log where a_name = 'books'"_s), u"old"_s);
    QCOMPARE(ctx.db.queryValue(u"select count(*) from jxc_goods where g_name like '导入%'"_s), u"2000"_s);
}

void TestRestoreFaults::hostileFilesAreRefused_data()
{
    QTest::addColumn<QStringList>("statements");
    QTest::addColumn<bool>("inLog"); // the change stays in a -wal beside the file
    QTest::addColumn<QString>("named");
    const QStringList trigger{
        u"create trigger t_pay after insert on jxc_ysyfk begin update jxc_ysyfk set k_je = k_je * 10 "
        "where id = new.id; insert into jxc_admin (a_sn, a_name, r_sn, a_pwd) values ('999999', 'backdoor', "
        "'100001', ''); end"_s};
    QTest::newRow("trigger") << trigger << false << u"触发器"_s;
    QTest::newRow("trigger in the log beside it") << trigger << true << u"触发器"_s;
    QTest::newRow("trigger emptying the stock ledger")
        << QStringList{u"create trigger t_gl after insert on jxc_goodslist begin delete from jxc_goodslist; end"_s}
        << false << u"触发器"_s;
    QTest::newRow("view") << QStringList{u"create view v_goods as select * from jxc_goods"_s} << false << u"视图"_s;
    QTest::newRow("dropped column") << QStringList{u"alter table jxc_goods drop column g_kc"_s} << false
                                    << u"缺少列 g_kc"_s;
    QTest::newRow("column of a wrong kind")
        << QStringList{u"drop table jxc_dw"_s, unitsTableWith(u"dw_name"_s, u"BLOB"_s)} << false << u"dw_name"_s;
    QTest::newRow("extra column that refuses our inserts")
        << QStringList{u"drop table jxc_dw"_s, unitsTableWith(u"dw_x"_s, u"TEXT NOT NULL"_s)} << false << u"dw_x"_s;
    QTest::newRow("unique index")
        << QStringList{u"create unique index ux_goods on jxc_goods (g_name)"_s} << false << u"ux_goods"_s;
    QTest::newRow("another table") << QStringList{u"create table jxc_more (x TEXT)"_s} << false << u"jxc_more"_s;
}

void TestRestoreFaults::hostileFilesAreRefused()
{
    QFETCH(QStringList, statements);
    QFETCH(bool, inLog);
    QFETCH(QString, named);
    Scene scene;
    Context &ctx = scene.home.ctx();
    QTemporaryDir hostileDir;
    const QString hostile = hostileDir.filePath(u"hostile.DAT"_s);
    QVERIFY(QFile::copy(scene.backup, hostile));
    {
        Database other(scene.home.path());
        other.openFile(hostile);
        if (inLog) {
            // The change is committed into the log and the file is copied
            // away while the log still holds it.
            other.queryValue(u"PRAGMA wal_autocheckpoint=0"_s);
            exec(other, statements);
            const QString lone = hostileDir.filePath(u"lone.DAT"_s);
            QVERIFY(QFile::copy(hostile, lone));
            QVERIFY(QFile::copy(hostile + u"-wal"_s, lone + u"-wal"_s));
            other.closeDatabase();
            QFile::remove(hostile);
            QFile::remove(hostile + u"-wal"_s);
            QFile::remove(hostile + u"-shm"_s);
            QVERIFY(QFile::rename(lone, hostile));
            QVERIFY(QFile::rename(lone + u"-wal"_s, hostile + u"-wal"_s));
        } else {
            exec(other, statements);
            other.runSql(u"PRAGMA journal_mode=DELETE"_s);
            other.closeDatabase();
        }
    }
    const QByteArray given = fileBytes(hostile);
    const QString refusal = refusalOf([&] { restoreCurrentAccountSet(ctx, hostile); });
    QVERIFY2(refusal.contains(named), qPrintable(refusal));
    QVERIFY2(refusal.contains(QDir::toNativeSeparators(hostile)), qPrintable(refusal));
    QCOMPARE(ctx.db.queryValue(u"select log_note from jxc_log where a_name = 'books'"_s), u"old"_s);
    QCOMPARE(fileBytes(hostile), given);
    QVERIFY(!QFileInfo::exists(hostile + u"-shm"_s));
    // The same file refused for another set, which stays as it was.
    const QString number = addAccountSet(ctx, u"分店"_s, QString());
    const QString refusedThere = refusalOf([&] { restoreAccountSet(ctx, number, hostile); });
    QVERIFY2(refusedThere.contains(named), qPrintable(refusedThere));
    QCOMPARE(refusalOf([&] { requireRestorableFile(hostile); }), refusal);
}

void TestRestoreFaults::theGivenFileIsNeverTouched()
{
    Scene scene;
    Context &ctx = scene.home.ctx();
    // The obvious recovery attempt: a file under the name older restores
    // staged their copy under.
    const QString given = QDir(ctx.db.dataDir()).filePath(u"jxc.db.restore.part"_s);
    QVERIFY(QFile::copy(scene.backup, given));
    // Committed rows in the log beside it belong to the restore.
    {
        Database other(scene.home.path());
        other.openFile(given);
        other.queryValue(u"PRAGMA wal_autocheckpoint=0"_s);
        mark(other, u"from the log"_s);
        QVERIFY(QFile::copy(given, given + u".keep"_s));
        QVERIFY(QFile::copy(given + u"-wal"_s, given + u".keep-wal"_s));
    }
    // Closing folded the log in; the copies taken before put it back.
    QFile::remove(given + u"-shm"_s);
    QFile::remove(given + u"-wal"_s);
    QVERIFY(QFile::remove(given));
    QVERIFY(QFile::rename(given + u".keep"_s, given));
    QVERIFY(QFile::rename(given + u".keep-wal"_s, given + u"-wal"_s));
    const QByteArray bytes = fileBytes(given);
    const QByteArray log = fileBytes(given + u"-wal"_s);

    restoreCurrentAccountSet(ctx, given);
    QCOMPARE(ctx.db.queryValue(u"select log_note from jxc_log where a_name = 'books'"_s), u"from the log"_s);
    QCOMPARE(fileBytes(given), bytes);
    QCOMPARE(fileBytes(given + u"-wal"_s), log);
    QVERIFY(!QFileInfo::exists(given + u"-shm"_s));
    // No stage is left behind.
    const QStringList left = QDir(ctx.db.dataDir()).entryList({u".restore-*"_s}, QDir::Dirs | QDir::Hidden);
    QVERIFY2(left.isEmpty(), qPrintable(left.join(u' ')));
}

void TestRestoreFaults::anOlderSetIsUpgraded()
{
    Scene scene;
    Context &ctx = scene.home.ctx();
    {
        // An earlier version had neither the hot-path indexes nor the extra tables.
        Database older(scene.home.path());
        older.openFile(scene.backup);
        QSqlQuery q = older.openSelect(u"select name from sqlite_master where type = 'index' and name like 'ix_%'"_s);
        QStringList indexes;
        while (q.next())
            indexes << q.value(0).toString();
        q.finish();
        QVERIFY(!indexes.isEmpty());
        for (const QString &index : indexes)
            older.runSql(u"drop index "_s + index);
        older.runSql(u"drop table jxc_shdj"_s);
        older.runSql(u"PRAGMA journal_mode=DELETE"_s);
    }
    restoreCurrentAccountSet(ctx, scene.backup);
    QCOMPARE(ctx.db.queryValue(u"select log_note from jxc_log where a_name = 'books'"_s), u"new"_s);
    QVERIFY(ctx.db.tableExists(u"jxc_shdj"_s));
    QVERIFY(schemaDifferences(ctx.db.connection()).isEmpty());
    QVERIFY(ctx.db.queryValue(u"select count(*) from sqlite_master where type = 'index' and name like 'ix_%'"_s).toInt()
            > 0);
}

void TestRestoreFaults::checkNamesForeignSchemaObjects()
{
    TestHome home;
    QCOMPARE(home.cli({u"check"_s}).exitCode, 0);
    home.db().runSql(u"create trigger t_log after insert on jxc_log begin delete from jxc_goodslist; end"_s);
    const CliResult r = home.cli({u"check"_s});
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.out.contains(u"schema\tt_log"_s), qPrintable(r.out));
    QVERIFY2(r.out.contains(u"触发器"_s), qPrintable(r.out));
}

void TestRestoreFaults::addingASetRefusesAForeignModel()
{
    TestHome home;
    Context &ctx = home.ctx();
    ctx.db.runSql(u"create view v_admin as select a_name, a_pwd from jxc_admin"_s);
    const QString refusal = refusalOf([&] { addAccountSet(ctx, u"分店"_s, QString()); });
    QVERIFY2(refusal.contains(u"视图 v_admin"_s), qPrintable(refusal));
    QCOMPARE(accountSets(ctx.db, AccountSetOrder::ById).size(), 1);
    QVERIFY(!QFileInfo::exists(QDir(ctx.db.dataDir()).filePath(u"jxc_100002.db"_s)));
}

void TestRestoreFaults::anInterruptedRestoreOfAnEarlierVersionIsUndone()
{
    TestHome home;
    mark(home.db(), u"real books"_s);
    home.db().closeDatabase();
    const QDir data(QDir(home.path()).filePath(u"data"_s));
    QVERIFY(QFile::rename(data.filePath(u"jxc.db"_s), data.filePath(u"jxc.db.before-restore"_s)));
    QFile::rename(data.filePath(u"jxc.db-wal"_s), data.filePath(u"jxc.db.before-restore-wal"_s));
    const CliResult r = home.cli({u"report"_s, u"year-end"_s});
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(booksAfterwards(home.path()), u"real books"_s);
    QVERIFY(!QFileInfo::exists(data.filePath(u"jxc.db.before-restore"_s)));
}

void TestRestoreFaults::initNeverBuildsOverLeftBooks()
{
    TestHome home;
    mark(home.db(), u"real books"_s);
    home.db().queryValue(u"PRAGMA wal_autocheckpoint=0"_s);
    mark(home.db(), u"in the log"_s);
    const QDir data(QDir(home.path()).filePath(u"data"_s));
    const QByteArray log = fileBytes(data.filePath(u"jxc.db-wal"_s));
    QVERIFY(!log.isEmpty());
    home.db().closeDatabase();
    // The file went, its log stayed (what a crash between two renames left).
    QFile::remove(data.filePath(u"jxc.db"_s));
    QFile f(data.filePath(u"jxc.db-wal"_s));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(log);
    f.close();
    const CliResult r = home.cli({u"init"_s});
    QCOMPARE(r.exitCode, 3);
    QVERIFY2(r.err.contains(u"jxc.db-wal"_s), qPrintable(r.err));
    QVERIFY(!QFileInfo::exists(data.filePath(u"jxc.db"_s)));
    QCOMPARE(fileBytes(data.filePath(u"jxc.db-wal"_s)), log);
}

QTEST_GUILESS_MAIN(TestRestoreFaults)
#include "tst_restore_faults.moc"
