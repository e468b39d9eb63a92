// What changes between versions of the program: an account set of an older
// layout is upgraded once, after a safety copy, in one transaction; a newer
// one is refused; the program finds its shipped files beside its own binary
// wherever it is put, and says which version it is.

#include "TestHome.h"

#include "core/Errors.h"
#include "core/Home.h"
#include "core/Schema.h"
#include "core/SchemaUpgrade.h"
#include "core/Version.h"

#include <QCryptographicHash>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

namespace {

const QString kOldIndex = QStringLiteral("ix_jxc_goodslist_gl_djh_g_sn");

QByteArray fileHash(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

QStringList upgradeCopies(const QString &home)
{
    return QDir(home).entryList({QStringLiteral("*-schema*.Dat")}, QDir::Files, QDir::Name);
}

QString queryOn(const QString &file, const QString &sql)
{
    const QString conn = QStringLiteral("peek");
    QString value;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), conn);
        db.setDatabaseName(file);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec(sql) && q.next())
                value = q.value(0).toString();
        }
    }
    QSqlDatabase::removeDatabase(conn);
    return value;
}

// Turns the open set back into the layout an earlier build wrote: a marker
// unit as business data, then what `layout` names taken away.
void writeOlderLayout(Database &db, const QString &layout)
{
    db.runSql("insert into jxc_dw (dw_sn, dw_name) values ('9', '箱')");
    db.runSql("drop table jxc_djbl");
    db.runSql("drop table jxc_shdj");
    db.runSql("drop index " + kOldIndex);
    if (layout == QLatin1String("no record table"))
        db.runSql("drop table jxc_bbxx");
    else if (layout == QLatin1String("no schema row"))
        db.runSql("delete from jxc_bbxx where bb_name = 'schema'");
    else if (layout == QLatin1String("schema row 0"))
        db.runSql("update jxc_bbxx set bb_value = 0 where bb_name = 'schema'");
    else if (layout == QLatin1String("schema row -1"))
        db.runSql("update jxc_bbxx set bb_value = -1 where bb_name = 'schema'");
    else if (layout == QLatin1String("schema row not a number"))
        db.runSql("update jxc_bbxx set bb_value = 'x' where bb_name = 'schema'");
    else
        QFAIL("unknown layout");
}

QString hardLinkOrCopy(const QString &from, const QString &to)
{
    if (::link(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0 && !QFile::copy(from, to))
        return QString();
    QFile::setPermissions(to, QFile::permissions(from));
    return to;
}

} // namespace

class TstUpgrade : public QObject
{
    Q_OBJECT

private slots:
    void olderSetIsUpgradedOnceAfterASafetyCopy_data()
    {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QString>("ledgerAfter"); // the stock ledger's rule the set keeps
        // Without the record table the ledger was written by the old rule.
        QTest::newRow("no record table") << "no record table" << "1";
        QTest::newRow("no schema row") << "no schema row" << "2";
        QTest::newRow("schema row 0") << "schema row 0" << "2";
        // A damaged record counts as the oldest layout, never as a step to look up.
        QTest::newRow("schema row -1") << "schema row -1" << "2";
        QTest::newRow("schema row not a number") << "schema row not a number" << "2";
    }

    void olderSetIsUpgradedOnceAfterASafetyCopy()
    {
        QFETCH(QString, layout);
        QFETCH(QString, ledgerAfter);
        TestHome home;
        Database &db = home.db();
        const QString name = db.fileName();
        writeOlderLayout(db, layout);
        QCOMPARE(storedSchemaVersion(db), 0);
        db.closeDatabase();
        QVERIFY(upgradeCopies(home.path()).isEmpty());

        db.openDatabase(name);

        QCOMPARE(storedSchemaVersion(db), CurrentSchemaVersion);
        QCOMPARE(db.queryValue("select count(*) from jxc_bbxx where bb_name = 'schema'"), QStringLiteral("1"));
        QCOMPARE(db.queryValue("select bb_value from jxc_bbxx where bb_name = 'ledger'"), ledgerAfter);
        QVERIFY(db.tableExists("jxc_djbl"));
        QVERIFY(db.tableExists("jxc_shdj"));
        QCOMPARE(db.queryValue("select count(*) from sqlite_master where type = 'index' and name = ?", {kOldIndex}),
                 QStringLiteral("1"));
        QCOMPARE(db.queryValue("select dw_name from jxc_dw where dw_sn = '9'"), QStringLiteral("箱"));

        // The safety copy in the home folder holds the set as it was.
        const QStringList copies = upgradeCopies(home.path());
        QCOMPARE(copies.size(), 1);
        QVERIFY2(QRegularExpression(QStringLiteral("^jxc-schema0-\\d\\d_\\d\\d_\\d\\d_\\d\\d_\\d\\d_\\d\\d\\.Dat$"))
                     .match(copies.first())
                     .hasMatch(),
                 qPrintable(copies.first()));
        const QString copy = QDir(home.path()).filePath(copies.first());
        QCOMPARE(queryOn(copy, "select dw_name from jxc_dw where dw_sn = '9'"), QStringLiteral("箱"));
        QCOMPARE(queryOn(copy, "select count(*) from sqlite_master where name in ('jxc_djbl', '" + kOldIndex + "')"),
                 QStringLiteral("0"));
        if (layout == QLatin1String("schema row 0"))
            QCOMPARE(queryOn(copy, "select bb_value from jxc_bbxx where bb_name = 'schema'"), QStringLiteral("0"));
        QVERIFY(!QFileInfo::exists(copy + ".part"));

        // Opened again, a current set is left alone: no second copy, no write.
        db.closeDatabase();
        const QByteArray upgraded = fileHash(db.dataDir() + "/" + name);
        db.openDatabase(name);
        db.closeDatabase();
        QCOMPARE(upgradeCopies(home.path()).size(), 1);
        QCOMPARE(fileHash(db.dataDir() + "/" + name), upgraded);
    }

    // A layout whose step changes nothing in a file is recorded without a
    // safety copy; the file's whole-number column keeps a fractional quantity.
    void fileOfLayoutOneNeedsNoSafetyCopy()
    {
        TestHome home;
        Database &db = home.db();
        const QString name = db.fileName();
        db.runSql("update jxc_bbxx set bb_value = 1 where bb_name = 'schema'");
        QCOMPARE(storedSchemaVersion(db), 1);
        db.closeDatabase();

        db.openDatabase(name);

        QCOMPARE(storedSchemaVersion(db), CurrentSchemaVersion);
        QVERIFY(upgradeCopies(home.path()).isEmpty());
        db.runSql("insert into jxc_nj (nj_year, nj_xssl) values ('2024', 2.25)");
        QCOMPARE(db.queryValue("select nj_xssl from jxc_nj"), QStringLiteral("2.25"));
    }

    void failedUpgradeLeavesTheSetAsItWas()
    {
        TestHome home;
        Database &db = home.db();
        const QString name = db.fileName();
        writeOlderLayout(db, "no record table");
        // The index the upgrade creates cannot be made: its name is taken.
        db.runSql("create table " + kOldIndex + " (x integer)");
        db.closeDatabase();

        try {
            db.openDatabase(name);
            QFAIL("the upgrade went through");
        } catch (const DbError &) {
        }
        QVERIFY(!db.isOpen());

        // Not one step stayed: the set is still of the old layout, and the
        // copy taken first is there.
        const QString file = db.dataDir() + "/" + name;
        QCOMPARE(queryOn(file, "select count(*) from sqlite_master where name in ('jxc_bbxx', 'jxc_djbl', 'jxc_shdj')"),
                 QStringLiteral("0"));
        QCOMPARE(queryOn(file, "select dw_name from jxc_dw where dw_sn = '9'"), QStringLiteral("箱"));
        QCOMPARE(upgradeCopies(home.path()).size(), 1);
    }

    void setThatCannotBeUpgradedNowIsLeftUnchanged_data()
    {
        QTest::addColumn<int>("version"); // the schema row written
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<bool>("opens");
        QTest::newRow("newer, for writing") << CurrentSchemaVersion + 1 << false << false;
        QTest::newRow("newer, for reading") << CurrentSchemaVersion + 1 << true << false;
        QTest::newRow("older, for reading") << 0 << true << true;
    }

    void setThatCannotBeUpgradedNowIsLeftUnchanged()
    {
        QFETCH(int, version);
        QFETCH(bool, readOnly);
        QFETCH(bool, opens);
        TestHome home;
        Database &db = home.db();
        const QString name = db.fileName();
        db.runSql("update jxc_bbxx set bb_value = ? where bb_name = 'schema'", {version});
        db.closeDatabase();
        const QString file = db.dataDir() + "/" + name;
        const QByteArray before = fileHash(file);

        bool opened = true;
        try {
            db.openDatabase(name, readOnly ? OpenMode::ReadOnly : OpenMode::ReadWrite);
        } catch (const DbError &e) {
            opened = false;
            QVERIFY2(e.message().contains(QStringLiteral("请先升级Pelora")), qPrintable(e.message()));
        }
        QCOMPARE(opened, opens);
        db.closeDatabase();
        QCOMPARE(fileHash(file), before);
        QVERIFY(upgradeCopies(home.path()).isEmpty());
    }

    // The program reads its shipped files from <its folder>/../share/pelora,
    // whatever folder it was built in: a moved copy of it fills a new home
    // from the share/pelora beside it.
    void movedProgramFindsTheFilesBesideIt()
    {
        QTemporaryDir tree;
        QVERIFY(QDir().mkpath(tree.filePath("bin")));
        QVERIFY(QDir().mkpath(tree.filePath("share/pelora/report")));
        const QString cli = hardLinkOrCopy(peloraCliPath(), tree.filePath("bin/pelora-cli"));
        QVERIFY(!cli.isEmpty());
        {
            QFile marker(tree.filePath("share/pelora/report/moved.report.json"));
            QVERIFY(marker.open(QIODevice::WriteOnly));
            marker.write("{}");
        }
        const QString home = tree.filePath("home");
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove("PELORA_HOME");
        p.setProcessEnvironment(env);
        p.start(cli, {"--home", home, "init"});
        QVERIFY(p.waitForFinished(60000));
        QVERIFY2(p.exitCode() == 0, p.readAllStandardError().constData());

        QVERIFY(QFileInfo::exists(home + "/report/moved.report.json"));
        // Nothing came from the tree it was built in.
        QVERIFY(!QFileInfo::exists(home + "/report/cgjh.report.json"));
        QVERIFY(!QFileInfo::exists(home + "/skinfiles"));
        QVERIFY(isHomeInstalled(home));
    }

    void versionComesFromTheBuild()
    {
        // The build's project version, e.g. "0.1" or "1.2.3".
        QVERIFY2(QRegularExpression(QStringLiteral("^\\d+(\\.\\d+)+$")).match(programVersion()).hasMatch(),
                 qPrintable(programVersion()));
        const CliResult r = runPeloraCli({"--version"});
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.out, "pelora-cli " + programVersion() + "\n");
        // Also after the global options, and never taken for a command's word.
        const CliResult withHome = runPeloraCli({"--home", QDir::tempPath() + "/pelora-none", "--version"});
        QCOMPARE(withHome.out, r.out);
        QCOMPARE(runPeloraCli({"class", "--version"}).exitCode, 2);
    }
};

QTEST_GUILESS_MAIN(TstUpgrade)
#include "tst_upgrade.moc"
