// What the fault drill found around the restore: the seed password after a
// cleanup, the message of a failed write, files that cannot be read, and
// the parts killed copies leave behind.

#include "RefusalOf.h"
#include "TestHome.h"
#include "core/Database.h"
#include "maintenance/Backup.h"
#include "maintenance/Cleanup.h"
#include "users/Passwords.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Reproduces failures around cleanup, transactions and file copies, and checks what is left behind
// and what the operator is told. Each test brings about its fault for real: an edited settings
// file, a transaction ended behind the program's back, a file read under another user id, and
// abandoned part files with a set age. All but the unreadable file also check that work goes on
// properly afterwards or that the stored result is right.
void makePart(const QString &path, int ageSeconds)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("half a copy");
    f.close();
    // The file is closed first so that the buffered text is written before the time is set, as a
    // later write would move it back to now. ReadWrite opens it again without emptying it.
    QVERIFY(f.open(QIODevice::ReadWrite));
    QVERIFY(f.setFileTime(QDateTime::currentDateTime().addSecs(-ageSeconds), QFileDevice::FileModificationTime));
}

} // namespace

class TestDrillFaults : public QObject
{
    Q_OBJECT

private slots:
    // Puts a plain password into the settings file, runs the full cleanup and requires the admin
    // row to hold a hash that still matches it.
    void cleanupAllStoresTheSeedPasswordHashed()
    {
        TestHome home;
        Context &ctx = home.ctx();
        QFile ini(QDir(home.path()).filePath(u"pelora.ini"_s));
        QVERIFY(ini.open(QIODevice::ReadOnly));
        QByteArray settings = ini.readAll();
        ini.close();
        // The replacement below would do nothing if this line were missing, and the test would
        // then fail later for a reason hard to see.
        QVERIFY(settings.contains("adminPassword=\n"));
        settings.replace("adminPassword=\n", "adminPassword=seed.pw\n");
        QVERIFY(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ini.write(settings);
        ini.close();
        runCleanup(ctx, CleanupKind::All);
        const QString stored = ctx.db.queryValue(u"select a_pwd from jxc_admin where a_name = 'admin'"_s);
        QVERIFY2(Passwords::isHashed(stored), qPrintable(stored));
        // Being recognised as a hash is not enough. The plain text must not show in the stored
        // value, and the original password must still match it.
        QVERIFY(!stored.contains(u"seed"_s));
        QVERIFY(Passwords::matches(u"seed.pw"_s, stored));
    }

    // The engine ends the transaction while the Transaction object still believes it is open. When
    // the exception leaves the block, its destructor must not report a second failure that hides
    // the cause.
    void aTransactionTheEngineEndedGivesOnlyTheCause()
    {
        TestHome home;
        Database &db = home.db();
        // The message text would not show a failed rollback that is merely logged, so such a
        // warning is made to fail the test.
        QTest::failOnWarning(QRegularExpression(u"Rollback failed"_s));
        try {
            Transaction tx(db);
            db.runSql(u"insert into jxc_log (log_time, a_name, log_note) values ('t', 'x', 'gone')"_s);
            // As the engine does itself on a full disk or an I/O error.
            db.runSql(u"ROLLBACK"_s);
            throw DbError(u"database or disk is full"_s);
        } catch (const DbError &e) {
            QCOMPARE(e.message(), u"database or disk is full"_s);
        }
        // The depth is counted by the program and not by the engine, so it must return to zero
        // even though the engine ended the transaction itself.
        QCOMPARE(db.transactionDepth(), 0);
        Transaction again(db);
        db.runSql(u"insert into jxc_log (log_time, a_name, log_note) values ('t', 'x', 'kept')"_s);
        again.commit();
        // Both rows were written under the name 'x', so a surviving first row would appear here as
        // "gone,kept".
        QCOMPARE(db.queryValue(u"select group_concat(log_note) from jxc_log where a_name = 'x'"_s), u"kept"_s);
    }

    // A child process gives up its rights, inspects a healthy file and sends the message back
    // through a pipe. Only root can change to another user, hence the skip.
    void aFileThatCannotBeReadIsNotCalledDamaged()
    {
        if (getuid() != 0)
            QSKIP("needs to drop to another user");
        TestHome home;
        QTemporaryDir dir;
        // A temporary folder is open to its owner only. Others need to pass through it here, so
        // that the refusal comes from the file and not from the folder.
        QVERIFY(QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                      | QFileDevice::ExeOwner | QFileDevice::ExeOther
                                                      | QFileDevice::ReadOther));
        const QString path = dir.filePath(u"jxc.db"_s);
        QVERIFY(QFile::copy(QDir(home.path()).filePath(u"data/jxc.db"_s), path));
        // Only the owner may read the copy, which the child no longer is after changing its ids.
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        int fds[2];
        QCOMPARE(pipe(fds), 0);
        const pid_t child = fork();
        // In the child the group is changed before the user, because after giving up root it could
        // no longer change its group. Exit code 2 reports that either step failed.
        if (child == 0) {
            close(fds[0]);
            // Another user may not read the file: a healthy file it cannot open.
            if (setgid(65534) != 0 || setuid(65534) != 0)
                _exit(2);
            QString detail;
            const FileState state = Database::inspectFile(path, FileKind::AccountSet, &detail);
            const QByteArray text = Database::fileStateText(state, path, FileKind::AccountSet, detail).toUtf8();
            (void)!write(fds[1], text.constData(), size_t(text.size()));
            // Leaves without running destructors or exit handlers. An ordinary return would carry
            // on the test run in the child and remove the temporary folders that the parent still
            // uses.
            _exit(0);
        }
        // The parent must close its own writing end, or the read loop below would never see the
        // end of the data.
        close(fds[1]);
        QByteArray text;
        char buffer[512];
        for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;)
            text.append(buffer, n);
        close(fds[0]);
        int status = 0;
        waitpid(child, &status, 0);
        // Checked before the text, so that a child that could not change its ids is not mistaken
        // for a wrong message.
        QCOMPARE(WEXITSTATUS(status), 0);
        const QString message = QString::fromUtf8(text);
        QVERIFY2(message.startsWith(u"无法读取帐套数据库文件"_s), qPrintable(message));
        // The reason comes from the system and may be in English or Chinese, so either wording is
        // accepted.
        QVERIFY2(message.contains(u"Permission denied"_s, Qt::CaseInsensitive) || message.contains(u"权限"_s),
                 qPrintable(message));
        QVERIFY(!message.contains(u"损坏"_s));
    }

    void killedCopiesLeaveNoPartsForever_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("backup") << u"backup"_s;
        QTest::newRow("cleanup safety copy") << u"cleanup"_s;
    }
    // Lays out part files of different age and name, makes one new copy, and checks that only the
    // old ones of the same kind disappear.
    void killedCopiesLeaveNoPartsForever()
    {
        QFETCH(QString, kind);
        TestHome home;
        Context &ctx = home.ctx();
        QTemporaryDir out;
        const bool backup = kind == u"backup"_s;
        const QString folder = backup ? out.path() : home.path();
        const QString prefix = backup ? ctx.session.accountSetName : u"系统数据库"_s;
        const QString ext = backup ? u".DAT"_s : u".Dat"_s;
        const QString old = QDir(folder).filePath(prefix + u"24_01_02_03_04_05"_s + ext + u".part"_s);
        // The engine's journal of an abandoned part has to go along with it.
        const QString journal = old + u"-journal"_s;
        const QString fresh = QDir(folder).filePath(prefix + u"24_01_02_03_04_06"_s + ext + u".part"_s);
        const QString notOurs = QDir(folder).filePath(u"notes"_s + ext + u".part"_s);
        // It has the same form and age but another prefix, so neither a backup nor a cleanup copy
        // may remove it.
        const QString otherKind = QDir(folder).filePath(u"年终结算前24_01_02_03_04_05.Dat.part"_s);
        makePart(old, 3600);
        makePart(journal, 3600);
        makePart(fresh, 5); // another program may still be writing it
        makePart(notOurs, 3600);
        makePart(otherKind, 3600);
        // No separate call tidies up: writing the next copy in the folder is what removes the old
        // parts.
        const QString written = backup ? backupToFolder(ctx, out.path()) : cleanupSafetyCopy(ctx);
        QVERIFY(QFile::exists(written));
        QVERIFY(!QFile::exists(old));
        QVERIFY(!QFile::exists(journal));
        QVERIFY(QFile::exists(fresh));
        QVERIFY(QFile::exists(notOurs));
        QVERIFY(QFile::exists(otherKind));
    }
};

QTEST_GUILESS_MAIN(TestDrillFaults)
#include "tst_drill_faults.moc"
