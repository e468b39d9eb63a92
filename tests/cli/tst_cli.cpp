#include "TestHome.h"

#include "users/Login.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

class TstCli : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY2(QFile::exists(peloraCliPath()), qPrintable(peloraCliPath() + " is not built"));
    }

    void initThenInfo()
    {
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
        QCOMPARE(runPeloraCli(homeArgs + QStringList{"init"}).exitCode, 0);

        CliResult info = runPeloraCli(homeArgs + QStringList{"info"});
        QCOMPARE(info.exitCode, 0);
        const QStringList lines = info.out.split('\n');
        QVERIFY2(lines.contains("100001\t默认帐套\tjxc.db"), qPrintable(info.out));
        QVERIFY2(lines.contains("jxc_mryt\t16"), qPrintable(info.out));
        QVERIFY2(lines.contains("jxc_goodslist\t0"), qPrintable(info.out));
    }

    void jsonInfoParses()
    {
        TestHome home;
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
        const CliResult r = home.cli(args, {{"PELORA_PASSWORD", password}});
        QCOMPARE(r.exitCode, exitCode);
        QVERIFY2(r.err.contains(stderrPart), qPrintable(r.err));
        QVERIFY2(r.out.isEmpty(), qPrintable(r.out));
    }

    void passwordIsChecked()
    {
        TestHome home;
        home.db().runSql("update jxc_admin set a_pwd='start' where a_name='admin'");
        QCOMPARE(home.cli({"info"}).exitCode, 1);
        QCOMPARE(home.cli({"info"}, {{"PELORA_PASSWORD", "start"}}).exitCode, 0);
    }

    void helpListsEveryCommand()
    {
        const CliResult r = runPeloraCli({"help"});
        QCOMPARE(r.exitCode, 0);
        for (const char *command : {"  init", "  info", "  help [COMMAND]"})
            QVERIFY2(r.out.split('\n').contains(QString::fromUtf8(command)), qPrintable(r.out));
        const CliResult json = runPeloraCli({"--json", "help"});
        QCOMPARE(json.exitCode, 0);
        QVERIFY(QJsonDocument::fromJson(json.out.toUtf8()).isArray());
    }
};

QTEST_GUILESS_MAIN(TstCli)
#include "tst_cli.moc"
