/*
 * Checks that installing a home creates what is absent, leaves existing content alone and refuses
 * a database it does not recognise. The installation tests bring a temporary folder into some
 * state, call installHome() and then look at its report, at the files and at rows read through
 * Database. Where nothing may change, they take a hash of each file before the call and compare
 * afterwards. The databases can be opened only after an installation has created them. Two further
 * tests cover how the home's path is chosen and the logged-in fixture TestHome.
 */
#include "TestHome.h"

#include "core/Errors.h"
#include "core/Home.h"
#include "core/InstallSettings.h"
#include "core/Schema.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QTemporaryDir>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

namespace {

// A missing or unreadable file gives an empty array. That never equals a real SHA-256 hash, which
// has 32 bytes even for an empty file, so a file that vanished counts as changed.
QByteArray fileHash(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// Creates the parent folders first, because QFile::open does not, and replaces any earlier
// content. A failed open marks the running test as failed but returns only from this helper.
void writeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(content);
}

// Paths are relative to dir, so the lists of two folders can be compared. They are sorted because
// QDirIterator promises no order, and hidden files are included so that nothing left behind goes
// unnoticed.
QStringList filesUnder(const QString &dir)
{
    QStringList files;
    QDirIterator it(dir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(dir).relativeFilePath(it.next());
    files.sort();
    return files;
}

} // namespace

// The installation tests each use their own QTemporaryDir, deleted at the end of the function, so
// they do not depend on the order in which Qt Test runs them.
class TstHome : public QObject
{
    Q_OBJECT

private slots:
    void installsAnEmptyFolder()
    {
        QTemporaryDir tmp;
        // Neither "new" nor "home" exists yet, so the installation has to create both levels.
        const QString home = tmp.filePath(QStringLiteral("new/home"));
        QVERIFY(!isHomeInstalled(home));

        const InstallReport report = installHome(home);

        QVERIFY(isHomeInstalled(home));
        QVERIFY(report.created.contains(QStringLiteral("data/codeinfo.db")));
        QVERIFY(report.created.contains(QStringLiteral("data/jxc.db")));
        // Every shipped resource is in the home.
        const QString resources = resourceDir();
        // Without a resource folder the loop below would prove nothing.
        QVERIFY(!resources.isEmpty());
        for (const QString &file : filesUnder(resources))
            QVERIFY2(fileHash(QDir(home).filePath(file)) == fileHash(QDir(resources).filePath(file)), qPrintable(file));

        Database db(home);
        db.openCatalogue();
        // The catalogue must list exactly one account set: the first next() succeeds and the
        // second fails. Its zt_dbname is the file opened further down.
        QSqlQuery q = db.openSelectZT(QStringLiteral("select zt_sn, zt_name, zt_default, zt_forbid, zt_dbname from jxc_xtzt"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("100001"));
        QCOMPARE(q.value(1).toString(), QStringLiteral("默认帐套"));
        QCOMPARE(q.value(2).toInt(), 1);
        QCOMPARE(q.value(3).toInt(), 0);
        QCOMPARE(q.value(4).toString(), QStringLiteral("jxc.db"));
        QVERIFY(!q.next());
        // Ends the read on the catalogue before the account set is opened.
        q.finish();
        db.openDatabase(QStringLiteral("jxc.db"));
        for (const QString &t : accountSetTableNames() + QStringList{"jxc_lsxssptemp", "jxc_shdj"})
            QVERIFY2(db.tableExists(t), qPrintable(t));
        // The admin starts with an empty password when the settings give none; QCOMPARE treats a
        // null and an empty QString as equal.
        QCOMPARE(db.queryValue(QStringLiteral("select a_pwd from jxc_admin where a_name='admin'")), QString());
        QCOMPARE(db.queryValue(QStringLiteral("select count(*) from jxc_mryt")), QStringLiteral("16"));
    }

    void secondInstallChangesNothing()
    {
        QTemporaryDir tmp;
        installHome(tmp.path());
        QHash<QString, QByteArray> before;
        for (const QString &f : filesUnder(tmp.path()))
            before.insert(f, fileHash(tmp.filePath(f)));

        const InstallReport again = installHome(tmp.path());

        QVERIFY(again.created.isEmpty());
        // This loop finds files that were changed or removed; the count after it finds files that
        // were added.
        for (auto it = before.begin(); it != before.end(); ++it)
            QVERIFY2(fileHash(tmp.filePath(it.key())) == it.value(), qPrintable(it.key()));
        QCOMPARE(filesUnder(tmp.path()).size(), before.size());
    }

    void neverOverwritesAnExistingFile()
    {
        QTemporaryDir tmp;
        installHome(tmp.path());
        writeFile(tmp.filePath(QStringLiteral("pelora.ini")), "[install]\npublisherName=Mine\n");
        {
            // The inner scope destroys this Database before installHome() works on the same files.
            Database db(tmp.path());
            db.openDatabase(QStringLiteral("jxc.db"));
            db.runSql(QStringLiteral("insert into jxc_dw (dw_sn, dw_name) values ('100003', '箱')"));
        }
        // Leaves the installer one thing to do, so that it really runs while the edited settings
        // and the account set must survive.
        QVERIFY(QFile::remove(tmp.filePath(QStringLiteral("data/codeinfo.db"))));

        const InstallReport report = installHome(tmp.path());

        QCOMPARE(report.created, QStringList{QStringLiteral("data/codeinfo.db")});
        QFile ini(tmp.filePath(QStringLiteral("pelora.ini")));
        QVERIFY(ini.open(QIODevice::ReadOnly));
        QCOMPARE(ini.readAll(), QByteArray("[install]\npublisherName=Mine\n"));
        Database db(tmp.path());
        db.openDatabase(QStringLiteral("jxc.db"));
        // Two units come with a new account set and the third is the row inserted above; 2 would
        // mean that the file had been rebuilt.
        QCOMPARE(db.queryValue(QStringLiteral("select count(*) from jxc_dw")), QStringLiteral("3"));
    }

    // Databases under their temporary ".part" names must not count as installed and must not be
    // continued. The explicit length 20 keeps the bytes behind the zero: 15 for the header text,
    // the zero itself and 4 for "half".
    void interruptedInstallIsNotTakenAsInstalled()
    {
        QTemporaryDir tmp;
        // What a power failure during the first installation leaves behind.
        writeFile(tmp.filePath(QStringLiteral("data/jxc.db.part")), QByteArray("SQLite format 3\0half", 20));
        writeFile(tmp.filePath(QStringLiteral("data/codeinfo.db.part")), "garbage");
        // SQLite looks for a journal named after its database and may roll it back into that file,
        // so this leftover has to go together with the ".part" file.
        writeFile(tmp.filePath(QStringLiteral("data/jxc.db.part-journal")), "garbage");
        QVERIFY(!isHomeInstalled(tmp.path()));

        const InstallReport report = installHome(tmp.path());

        QVERIFY(report.created.contains(QStringLiteral("data/jxc.db")));
        QVERIFY(isHomeInstalled(tmp.path()));
        QVERIFY(!QFile::exists(tmp.filePath(QStringLiteral("data/jxc.db.part"))));
        QVERIFY(!QFile::exists(tmp.filePath(QStringLiteral("data/jxc.db.part-journal"))));
        QVERIFY(!QFile::exists(tmp.filePath(QStringLiteral("data/codeinfo.db.part"))));
        Database db(tmp.path());
        db.openDatabase(QStringLiteral("jxc.db"));
        QCOMPARE(db.queryValue(QStringLiteral("select count(*) from jxc_goods")), QStringLiteral("1"));
    }

    // With remove false the file stays with zero bytes, otherwise it is gone; both cases must lead
    // to a rebuild of that file alone.
    void emptyOrMissingDatabaseIsRebuilt_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("remove");
        QTest::newRow("empty account set") << "data/jxc.db" << false;
        QTest::newRow("missing account set") << "data/jxc.db" << true;
        QTest::newRow("empty catalogue") << "data/codeinfo.db" << false;
    }
    void emptyOrMissingDatabaseIsRebuilt()
    {
        QFETCH(QString, file);
        QFETCH(bool, remove);
        QTemporaryDir tmp;
        installHome(tmp.path());
        writeFile(tmp.filePath(file), QByteArray());
        // A leftover log of the empty file must not be replayed into the new one.
        writeFile(tmp.filePath(file + QStringLiteral("-wal")), "stale");
        // Only the database goes; the "-wal" file written above stays behind without it.
        if (remove)
            QVERIFY(QFile::remove(tmp.filePath(file)));
        QVERIFY(!isHomeInstalled(tmp.path()));

        const InstallReport report = installHome(tmp.path());

        QCOMPARE(report.created, QStringList{file});
        QVERIFY(isHomeInstalled(tmp.path()));
        QVERIFY(!QFile::exists(tmp.filePath(file + QStringLiteral("-wal"))));
        Database db(tmp.path());
        db.openCatalogue();
        // Reading both databases shows that the rebuilt one still fits the one that was kept.
        QCOMPARE(db.queryValueZT(QStringLiteral("select zt_dbname from jxc_xtzt")), QStringLiteral("jxc.db"));
        db.openDatabase(QStringLiteral("jxc.db"));
        QCOMPARE(db.queryValue(QStringLiteral("select a_name from jxc_admin")), QStringLiteral("admin"));
    }

    void foreignDatabaseIsRefusedAndNothingChanges_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("kind");
        QTest::newRow("text file as account set") << "data/jxc.db" << "text";
        QTest::newRow("other program's database") << "data/jxc.db" << "sqlite";
        QTest::newRow("truncated account set") << "data/jxc.db" << "truncated";
        QTest::newRow("text file as catalogue") << "data/codeinfo.db" << "text";
        // This is a sound SQLite file of the program itself, only in the wrong place, so looking
        // at the file header alone would not refuse it.
        QTest::newRow("account set as catalogue") << "data/codeinfo.db" << "accountset";
    }
    void foreignDatabaseIsRefusedAndNothingChanges()
    {
        QFETCH(QString, file);
        QFETCH(QString, kind);
        QTemporaryDir tmp;
        installHome(tmp.path());
        const QString path = tmp.filePath(file);
        if (kind == QLatin1String("text")) {
            writeFile(path, "name,amount\nx,1\n");
        } else if (kind == QLatin1String("sqlite")) {
            QVERIFY(QFile::remove(path) || !QFile::exists(path));
            QVERIFY(makeForeignDatabase(path));
        } else if (kind == QLatin1String("truncated")) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.size() > 8192);
            // Half the size plus 100 bytes keeps the start of the file but ends inside a page:
            // 40960 bytes, for example, become 20580, five pages of 4096 and a rest of 100.
            QVERIFY(f.resize(f.size() / 2 + 100));
        } else {
            // QFile::copy does not overwrite, so the target must be removed first.
            QVERIFY(QFile::remove(path));
            QVERIFY(QFile::copy(tmp.filePath(QStringLiteral("data/jxc.db")), path));
        }
        // A missing resource shows that the refused install added nothing either.
        QVERIFY(QFile::remove(tmp.filePath(QStringLiteral("readme.htm"))));
        // Taken after the damage and after readme.htm was removed, so putting that file back would
        // also show as a change.
        QHash<QString, QByteArray> before;
        for (const QString &f : filesUnder(tmp.path()))
            before.insert(f, fileHash(tmp.filePath(f)));

        // Stays empty when nothing is thrown, so the check for the path below fails in that case
        // as well.
        QString refusal;
        try {
            installHome(tmp.path());
        } catch (const DbError &e) {
            refusal = e.message();
        }
        QVERIFY2(refusal.contains(QDir::toNativeSeparators(path)), qPrintable(refusal));
        QStringList after = filesUnder(tmp.path());
        // The lock file may appear or disappear through the attempt itself and is left out of both
        // lists.
        after.removeAll(QStringLiteral(".install.lock"));
        QStringList expected = before.keys();
        expected.removeAll(QStringLiteral(".install.lock"));
        // The keys of a QHash come in no particular order, while filesUnder() returns a sorted
        // list.
        expected.sort();
        QCOMPARE(after, expected);
        for (auto it = before.begin(); it != before.end(); ++it)
            QVERIFY2(fileHash(tmp.filePath(it.key())) == it.value(), qPrintable(it.key()));
    }

    void settingsFileIsReadableByItsOwnerOnly()
    {
        QTemporaryDir tmp;
        installHome(tmp.path());
        const QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
        // The mask keeps the bits for owner, group and others and drops Qt's separate "user" bits
        // (0x0700), which describe the current user and would disturb the comparison.
        QCOMPARE(QFile::permissions(tmp.filePath(QStringLiteral("pelora.ini"))) & 0x7077, ownerOnly);
        // The other files keep the usual modes.
        QVERIFY(QFile::permissions(tmp.filePath(QStringLiteral("readme.htm"))) & QFileDevice::ReadOther);

        // A home installed before keeps its content, with the mode narrowed.
        const QString ini = tmp.filePath(QStringLiteral("pelora.ini"));
        // Opens the file to group and others, 0x6044 under the mask, which the next installation
        // must bring back to 0x6000.
        QVERIFY(QFile::setPermissions(ini, ownerOnly | QFileDevice::ReadGroup | QFileDevice::ReadOther));
        const QByteArray content = fileHash(ini);
        installHome(tmp.path());
        QCOMPARE(QFile::permissions(ini) & 0x7077, ownerOnly);
        QCOMPARE(fileHash(ini), content);
    }

    void installSettingsComeFromTheHomeThenTheShippedFile()
    {
        QTemporaryDir tmp;
        // A home prepared before the first start: its own settings win, key by key.
        writeFile(tmp.filePath(QStringLiteral("pelora.ini")),
                  "[install]\nadminPassword=start\npublisherName=\xe6\x9f\x90\xe5\x85\xac\xe5\x8f\xb8\n");
        installHome(tmp.path());
        // load() with a path reads that home's settings over the shipped ones; without a path it
        // gives the shipped values to compare with.
        const InstallSettings settings = InstallSettings::load(tmp.path());
        QCOMPARE(settings.publisherName, QStringLiteral("某公司"));
        QCOMPARE(settings.publisherWeb, InstallSettings::load().publisherWeb);
        // Keeps the comparison above from passing on two empty strings.
        QVERIFY(!settings.publisherWeb.isEmpty());

        Database db(tmp.path());
        db.openDatabase(QStringLiteral("jxc.db"));
        // The settings must also reach the new account set: adminPassword the admin row,
        // publisherName the company row.
        QCOMPARE(db.queryValue(QStringLiteral("select a_pwd from jxc_admin")), QStringLiteral("start"));
        QCOMPARE(db.queryValue(QStringLiteral("select c_name from jxc_company")), QStringLiteral("某公司"));
    }

    void resolveHome_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("peloraHome");
        QTest::addColumn<QString>("xdgDataHome");
        QTest::addColumn<QString>("expected");
        const QString userHome = QDir::homePath();
        QTest::newRow("option wins") << "/opt/a" << "/env/b" << "/xdg" << "/opt/a";
        QTest::newRow("environment") << "" << "/env/b" << "/xdg" << "/env/b";
        // Only the XDG folder gets "/pelora" appended, as it is shared by many programs; the
        // option and PELORA_HOME name the home itself. An empty value counts as not set.
        QTest::newRow("xdg") << "" << "" << "/xdg" << "/xdg/pelora";
        QTest::newRow("default") << "" << "" << "" << userHome + "/.local/share/pelora";
        QTest::newRow("relative option") << "rel/h" << "" << "" << QDir::current().absoluteFilePath("rel/h");
    }
    void resolveHome()
    {
        QFETCH(QString, option);
        QFETCH(QString, peloraHome);
        QFETCH(QString, xdgDataHome);
        QFETCH(QString, expected);
        // The environment belongs to the whole process. It is put back before QCOMPARE, because a
        // failing QCOMPARE leaves the function at once.
        const QByteArray savedHome = qgetenv("PELORA_HOME");
        const QByteArray savedXdg = qgetenv("XDG_DATA_HOME");
        qputenv("PELORA_HOME", peloraHome.toUtf8());
        qputenv("XDG_DATA_HOME", xdgDataHome.toUtf8());
        // The "::" is needed because this slot has the same name and hides the free function.
        const QString actual = ::resolveHome(option);
        qputenv("PELORA_HOME", savedHome);
        qputenv("XDG_DATA_HOME", savedXdg);
        QCOMPARE(actual, QDir::cleanPath(expected));
    }

    void testHomeIsLoggedIn()
    {
        TestHome home;
        QCOMPARE(home.ctx().session.operatorName, QStringLiteral("admin"));
        QCOMPARE(home.ctx().session.roleCode, QStringLiteral("100001"));
        QCOMPARE(home.ctx().session.accountSetNumber, QStringLiteral("100001"));
        QCOMPARE(home.ctx().session.dbFileName, QStringLiteral("jxc.db"));
        QCOMPARE(home.db().queryValue(QStringLiteral("select count(*) from jxc_goods")), QStringLiteral("1"));
        // Two fixtures never share data.
        TestHome other;
        // Emptying the table in one home must leave the single row of the other in place.
        home.db().runSql(QStringLiteral("delete from jxc_goods"));
        QCOMPARE(other.db().queryValue(QStringLiteral("select count(*) from jxc_goods")), QStringLiteral("1"));
    }
};

// Runs with a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TstHome)
#include "tst_home.moc"
