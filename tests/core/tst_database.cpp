/*
 * Tests the Database wrapper around SQLite and its Transaction guard: conversion of values, errors
 * as exceptions, nested and competing transactions, and the choice of which files may be opened
 * and how. init() gives each test a new home with an open data/t.db and one table t, and cleanup()
 * takes both down again. Tests about locking open a second Database on the same file, since a lock
 * shows only between two connections. Tests about whole account sets build a further TestHome and
 * leave t.db aside.
 */
#include "core/Database.h"
#include "core/Errors.h"
#include "core/ValueText.h"
#include "TestHome.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSemaphore>
#include <QThread>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QElapsedTimer>
#include <QtTest>

#include <unistd.h>

namespace {

// An unreadable file gives an empty array, which differs from the hash of an empty file.
QByteArray fileHash(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// The files of a folder, so a test sees companions (-wal, -shm) appear.
QStringList filesIn(const QString &dir)
{
    return QDir(dir).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// Gives the message of a DbError, or an empty text when the action went through. Other exceptions
// are not caught and fail the test.
QString dbErrorOf(const std::function<void()> &action)
{
    try {
        action();
    } catch (const DbError &e) {
        return e.message();
    }
    return QString();
}

} // namespace

class TstDatabase : public QObject
{
    Q_OBJECT

private:
    // db works on a file inside home's folder, so it is declared second and is destroyed first.
    std::unique_ptr<TestHome> home;
    std::unique_ptr<Database> db;

private slots:
    void init()
    {
        home = std::make_unique<TestHome>();
        QDir(home->path()).mkpath(QStringLiteral("data"));
        QFile f(home->path() + QStringLiteral("/data/t.db"));
        // SQLite accepts a file of zero length as a new database, so creating it empty is enough
        // before openFile.
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        db = std::make_unique<Database>(home->path());
        db->openFile(home->path() + QStringLiteral("/data/t.db"));
        db->runSql(QStringLiteral("create table t (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT, amount REAL, flag INTEGER)"));
    }
    void cleanup()
    {
        // The connection has to be closed before the home that holds its file goes away.
        db.reset();
        home.reset();
    }

    void queryValueConvertsToText()
    {
        // No row at all and a row with NULL both read as an empty text; queryValue alone cannot
        // tell them apart.
        QCOMPARE(db->queryValue(QStringLiteral("select name from t")), QString());
        // As a double, 0.1 + 0.2 is 0.30000000000000004. The text must come out as 0.3, and a
        // whole amount such as 100.0 without a decimal point.
        db->runSql(QStringLiteral("insert into t (name, amount, flag) values (?, ?, ?)"), {QVariant(), 0.1 + 0.2, 1});
        QCOMPARE(db->queryValue(QStringLiteral("select name from t")), QString());
        QCOMPARE(db->queryValue(QStringLiteral("select amount from t")), QStringLiteral("0.3"));
        db->runSql(QStringLiteral("update t set amount = ?"), {100.0});
        QCOMPARE(db->queryValue(QStringLiteral("select amount from t")), QStringLiteral("100"));
    }

    void boundParametersAreNotSql()
    {
        const QString evil = QStringLiteral("x'); drop table t; --");
        db->runSql(QStringLiteral("insert into t (name) values (?)"), {evil});
        // The text comes back letter for letter, quote and semicolon included, because it
        // travelled as a value and was never parsed as a statement.
        QCOMPARE(db->queryValue(QStringLiteral("select name from t where name = ?"), {evil}), evil);
        QVERIFY(db->tableExists(QStringLiteral("t")));
    }

    void errorsCarryEngineMessage()
    {
        try {
            db->runSql(QStringLiteral("insert into nosuch (a) values (1)"));
            // Reached only if runSql returned normally. The check below wants the table name in
            // the message, which shows that the engine's own text is passed on.
            QFAIL("no error raised");
        } catch (const DbError &e) {
            QVERIFY2(e.message().contains(QStringLiteral("nosuch")), qPrintable(e.message()));
        }
    }

    void dropTableIfExistsIgnoresMissing()
    {
        db->dropTableIfExists(QStringLiteral("nosuch"));
        db->dropTableIfExists(QStringLiteral("t"));
        QVERIFY(!db->tableExists(QStringLiteral("t")));
    }

    void transactionRollsBackOnException()
    {
        try {
            // Lives inside the try block, so unwinding destroys it before the handler runs.
            // Without a commit() its destructor rolls back, which the empty table and depth 0
            // confirm.
            Transaction tx(*db);
            db->runSql(QStringLiteral("insert into t (name) values ('a')"));
            throw std::runtime_error("boom");
        } catch (const std::runtime_error &) {
        }
        QCOMPARE(db->queryValue(QStringLiteral("select count(*) from t")), QStringLiteral("0"));
        QCOMPARE(db->transactionDepth(), 0);
    }

    void nestedTransactionIsASavepoint()
    {
        Transaction outer(*db);
        db->runSql(QStringLiteral("insert into t (name) values ('kept')"));
        try {
            // Begun while outer is open, so it is a savepoint and not a second BEGIN, which SQLite
            // would reject. Its rollback removes only 'dropped', and outer can still commit
            // 'kept'.
            Transaction inner(*db);
            db->runSql(QStringLiteral("insert into t (name) values ('dropped')"));
            throw std::runtime_error("inner fails");
        } catch (const std::runtime_error &) {
        }
        outer.commit();
        QCOMPARE(db->queryValue(QStringLiteral("select group_concat(name) from t")), QStringLiteral("kept"));
    }

    void failedRollbackStillEndsItsLevel()
    {
        // A savepoint released behind the transaction's back makes its
        // ROLLBACK TO fail; the level must still be gone.
        Transaction outer(*db);
        db->runSql(QStringLiteral("insert into t (name) values ('kept')"));
        {
            Transaction inner(*db);
            db->runSql(QStringLiteral("RELEASE SAVEPOINT pelora_sp1"));
            // Has to be registered before the closing brace, where inner's destructor tries the
            // rollback and warns about the failure. The test also fails if this warning does not
            // come.
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Rollback failed.*pelora_sp1")));
        }
        QCOMPARE(db->transactionDepth(), 1);
        outer.commit();
        QCOMPARE(db->transactionDepth(), 0);
        QCOMPARE(db->queryValue(QStringLiteral("select group_concat(name) from t")), QStringLiteral("kept"));

        // Called directly, the failure is reported as DbError and the depth is right.
        db->beginTransaction();
        // Ends the engine's transaction while the Database object still counts one open level, so
        // the rollback that follows finds nothing to undo.
        db->runSql(QStringLiteral("COMMIT"));
        QVERIFY(!dbErrorOf([&] { db->rollbackTransaction(); }).isEmpty());
        QCOMPARE(db->transactionDepth(), 0);
        // A depth left at 1 would turn this into a savepoint. Starting, writing and committing
        // once more shows that the object is usable after the failure.
        Transaction again(*db);
        db->runSql(QStringLiteral("insert into t (name) values ('later')"));
        again.commit();
        QCOMPARE(db->queryValue(QStringLiteral("select count(*) from t")), QStringLiteral("2"));
    }

    void writeTransactionLocksOutASecondWriter()
    {
        Database other(home->path());
        other.openFile(home->path() + QStringLiteral("/data/t.db"));
        // Keeps the expected failure short: the second writer gives up after about 200 ms.
        other.setBusyTimeout(200);
        Transaction tx(*db);
        // Taken at BEGIN: the second writer cannot start even before the first wrote.
        const QString text = dbErrorOf([&] { Transaction second(other); });
        QVERIFY2(text.startsWith(QStringLiteral("另一个程序正在写入帐套，请稍后再试。")), qPrintable(text));
        QCOMPARE(other.transactionDepth(), 0);
        // Readers are not held up.
        QCOMPARE(other.queryValue(QStringLiteral("select count(*) from t")), QStringLiteral("0"));
        db->runSql(QStringLiteral("insert into t (name) values ('a')"));
        tx.commit();
        Transaction second(other);
        other.runSql(QStringLiteral("insert into t (name) values ('b')"));
        second.commit();
        QCOMPARE(db->queryValue(QStringLiteral("select count(*) from t")), QStringLiteral("2"));
    }

    void aWaitTellsTheHookOnceAndStillEndsAtTheTimeout()
    {
        // The desktop program shows a busy cursor while a statement waits.
        int waits = 0;
        // The hook is static and so shared by all Database objects in the process, whichever of
        // them has to wait.
        Database::setBusyHook([&] { ++waits; });
        Database other(home->path());
        other.openFile(home->path() + QStringLiteral("/data/t.db"));
        other.setBusyTimeout(300);
        QElapsedTimer clock;
        {
            // The inner block limits the lock: tx rolls back at its end, so that second, further
            // down, meets no other writer.
            Transaction tx(*db);
            clock.start();
            const QString text = dbErrorOf([&] { Transaction second(other); });
            QVERIFY2(text.startsWith(QStringLiteral("另一个程序正在写入帐套，请稍后再试。")), qPrintable(text));
        }
        const qint64 waited = clock.elapsed();
        // The hook holds a reference to the local waits, so it is removed before the slot returns.
        Database::setBusyHook({});
        QCOMPARE(waits, 1);
        // The timeout is 300 ms; the lower limit of 250 leaves some slack in the measurement.
        QVERIFY2(waited >= 250, qPrintable(QString::number(waited)));
        // Without the other writer nothing waits.
        Transaction second(other);
        second.commit();
        QCOMPARE(waits, 1);
    }

    void aWaitingWriterGetsTheLockWhenReleased()
    {
        // The second writer, on its own thread, waits for the lock instead of failing.
        const QString path = home->path() + QStringLiteral("/data/t.db");
        Transaction tx(*db);
        db->runSql(QStringLiteral("insert into t (name) values ('first')"));
        QString outcome;
        QSemaphore waiting;
        // The thread opens a Database of its own because a Qt SQL connection may be used only in
        // the thread that created it. DbError is caught inside, as an exception must not leave the
        // thread's function, and outcome is read only after wait() has returned.
        QThread *thread = QThread::create([&] {
            try {
                Database other(home->path());
                other.openFile(path);
                // Far longer than the lock is held, and shorter than the 30 seconds of wait()
                // below, so a writer that times out can still report its error.
                other.setBusyTimeout(20000);
                waiting.release();
                Transaction second(other);
                other.runSql(QStringLiteral("insert into t (name) values ('second')"));
                second.commit();
                outcome = QStringLiteral("written");
            } catch (const DbError &e) {
                outcome = e.message();
            }
        });
        thread->start();
        waiting.acquire();
        // The semaphore is released just before the second writer asks for the lock. The pause
        // gives it time to get there and really wait before the commit.
        QTest::qSleep(300);
        tx.commit();
        QVERIFY(thread->wait(30000));
        delete thread;
        QCOMPARE(outcome, QStringLiteral("written"));
        QCOMPARE(db->queryValue(QStringLiteral("select group_concat(name) from t")), QStringLiteral("first,second"));
    }

    void foreignFilesAreRefusedUntouched_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("kind");
        // The first three rows use their content as it is. For "other" and "truncated" the content
        // is empty here, because the test builds those files itself.
        QTest::newRow("empty") << QByteArray() << QStringLiteral("empty");
        QTest::newRow("text file") << QByteArray("just some notes\n") << QStringLiteral("foreign");
        QTest::newRow("short sqlite prefix") << QByteArray("SQLite for") << QStringLiteral("damaged");
        QTest::newRow("other sqlite database") << QByteArray() << QStringLiteral("other");
        QTest::newRow("truncated account set") << QByteArray() << QStringLiteral("truncated");
    }
    void foreignFilesAreRefusedUntouched()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, kind);
        const QString data = home->path() + QStringLiteral("/data");
        const QString path = data + QStringLiteral("/jxc.db");
        if (kind == QLatin1String("other")) {
            QVERIFY(QFile::remove(path) || !QFile::exists(path));
            QVERIFY(makeForeignDatabase(path));
        } else if (kind == QLatin1String("truncated")) {
            TestHome real;
            // Closing the last connection lets SQLite move the contents of the write-ahead log
            // into the main file, so the bytes read next are the whole account set.
            real.db().closeDatabase();
            QFile source(real.path() + QStringLiteral("/data/jxc.db"));
            QVERIFY(source.open(QIODevice::ReadOnly));
            const QByteArray whole = source.readAll();
            QVERIFY(whole.size() > 8192);
            // Keeps the file header but cuts within a page: half the size plus 100 bytes is no
            // multiple of the page size.
            content = whole.left(whole.size() / 2 + 100);
        }
        if (kind != QLatin1String("other")) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(content);
        }
        const QByteArray before = fileHash(path);
        const QStringList filesBefore = filesIn(data);

        Database victim(home->path());
        const QString text = dbErrorOf([&] { victim.openDatabase(QStringLiteral("jxc.db")); });
        QVERIFY2(text.contains(QDir::toNativeSeparators(path)), qPrintable(text));
        QVERIFY(!victim.isOpen());
        // Refusal must come before any write. An unchanged hash shows that the file kept its
        // bytes, and the equal file list that no companion file was left beside it.
        QCOMPARE(fileHash(path), before);
        QCOMPARE(filesIn(data), filesBefore);
        if (kind == QLatin1String("other")) {
            QCOMPARE(Database::inspectFile(path, FileKind::AccountSet), FileState::Foreign);
            // Still in its own journal mode.
            Database look(home->path());
            // Opened read-only so that looking does not itself switch the file to WAL, as an
            // ordinary open does. "delete" is SQLite's default mode for a new database.
            look.openFile(path, OpenMode::ReadOnly);
            QCOMPARE(look.queryValue(QStringLiteral("PRAGMA journal_mode")), QStringLiteral("delete"));
        }
    }

    void accountSetsAndCatalogueAreTold()
    {
        TestHome real;
        const QString data = real.path() + QStringLiteral("/data/");
        QCOMPARE(Database::inspectFile(data + QStringLiteral("jxc.db"), FileKind::AccountSet), FileState::Ours);
        QCOMPARE(Database::inspectFile(data + QStringLiteral("codeinfo.db"), FileKind::Catalogue), FileState::Ours);
        // A file counts as ours only for the kind that is asked about: the catalogue is foreign
        // when an account set is expected. A missing file is a state of its own and not an error.
        QCOMPARE(Database::inspectFile(data + QStringLiteral("codeinfo.db"), FileKind::AccountSet), FileState::Foreign);
        QCOMPARE(Database::inspectFile(data + QStringLiteral("nosuch.db"), FileKind::AccountSet), FileState::Missing);
    }

    void readOnlyHomeIsReadable()
    {
        TestHome real;
        real.db().closeDatabase();
        const QString data = real.path() + QStringLiteral("/data");
        // Without write permission on the folder SQLite cannot create the -wal and -shm files
        // there. Reading has to work all the same and leave the file list as it was.
        QVERIFY(QFile::setPermissions(data, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        const QStringList filesBefore = filesIn(data);

        Database reader(real.path());
        reader.openDatabase(QStringLiteral("jxc.db"), OpenMode::ReadOnly);
        QVERIFY(reader.isReadOnly());
        QCOMPARE(reader.queryValue(QStringLiteral("select a_name from jxc_admin order by id")), QStringLiteral("admin"));
        QVERIFY(!dbErrorOf([&] { reader.runSql(QStringLiteral("delete from jxc_admin")); }).isEmpty());
        QCOMPARE(filesIn(data), filesBefore);
        reader.closeDatabase();

        // Root may write in spite of the permission bits, so ReadOnlyIfUnwritable would find the
        // folder writable and the check would not hold.
        if (::geteuid() != 0) {
            // Only an ordinary user is kept out by the folder's mode.
            Database chooser(real.path());
            chooser.openDatabase(QStringLiteral("jxc.db"), OpenMode::ReadOnlyIfUnwritable);
            QVERIFY(chooser.isReadOnly());
            QCOMPARE(chooser.queryValue(QStringLiteral("select count(*) from jxc_admin")), QStringLiteral("1"));
        }
        // Gives the write permission back for the next step, where the same open mode must now
        // choose a writable connection.
        QFile::setPermissions(data, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

        Database writer(real.path());
        writer.openDatabase(QStringLiteral("jxc.db"), OpenMode::ReadOnlyIfUnwritable);
        QVERIFY(!writer.isReadOnly());
    }

    void walAndFullSync()
    {
        QCOMPARE(db->queryValue(QStringLiteral("PRAGMA journal_mode")), QStringLiteral("wal"));
        // SQLite reports FULL as 2. In WAL mode this syncs the log at each commit, so a committed
        // entry survives a power failure.
        QCOMPARE(db->queryValue(QStringLiteral("PRAGMA synchronous")), QStringLiteral("2"));
    }

    void decimalTexts_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("integer") << 100.0 << "100";
        QTest::newRow("half") << 12.5 << "12.5";
        QTest::newRow("noise") << (0.1 + 0.2) << "0.3";
        QTest::newRow("negative") << -3.25 << "-3.25";
        // A negative zero must lose its sign, and the large value below must be written out in
        // full without an exponent.
        QTest::newRow("negative zero") << -0.0 << "0";
        QTest::newRow("four decimals") << 1234.5678 << "1234.5678";
        QTest::newRow("large") << 1e16 << "10000000000000000";
    }
    void decimalTexts()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(decimalText(value), text);
    }

    void bitTextsAndFlags()
    {
        QCOMPARE(bitText(QVariant(1)), QStringLiteral("True"));
        QCOMPARE(bitText(QVariant(0)), QStringLiteral("False"));
        // NULL reads as "False", the same as 0, so an unset flag counts as off.
        QCOMPARE(bitText(QVariant()), QStringLiteral("False"));
        // isOn understands both spellings of a flag, "True" as bitText writes it and "1" as a
        // number column gives it; an empty text is off.
        QVERIFY(isOn(QStringLiteral("True")) && isOn(QStringLiteral("1")));
        QVERIFY(!isOn(QStringLiteral("False")) && !isOn(QStringLiteral("0")) && !isOn(QString()));
    }
};

QTEST_GUILESS_MAIN(TstDatabase)
#include "tst_database.moc"
