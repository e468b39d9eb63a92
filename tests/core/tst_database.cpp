#include "core/Database.h"
#include "core/Errors.h"
#include "core/ValueText.h"
#include "TestHome.h"

#include <QDir>
#include <QFile>
#include <QtTest>

class TstDatabase : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestHome> home;
    std::unique_ptr<Database> db;

private slots:
    void init()
    {
        home = std::make_unique<TestHome>();
        QDir(home->path()).mkpath(QStringLiteral("data"));
        QFile f(home->path() + QStringLiteral("/data/t.db"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        db = std::make_unique<Database>(home->path());
        db->openDatabase(QStringLiteral("t.db"));
        db->runSql(QStringLiteral("create table t (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT, amount REAL, flag INTEGER)"));
    }
    void cleanup()
    {
        db.reset();
        home.reset();
    }

    void queryValueConvertsToText()
    {
        QCOMPARE(db->queryValue(QStringLiteral("select name from t")), QString());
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
        QCOMPARE(db->queryValue(QStringLiteral("select name from t where name = ?"), {evil}), evil);
        QVERIFY(db->tableExists(QStringLiteral("t")));
    }

    void errorsCarryEngineMessage()
    {
        try {
            db->runSql(QStringLiteral("insert into nosuch (a) values (1)"));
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
            Transaction inner(*db);
            db->runSql(QStringLiteral("insert into t (name) values ('dropped')"));
            throw std::runtime_error("inner fails");
        } catch (const std::runtime_error &) {
        }
        outer.commit();
        QCOMPARE(db->queryValue(QStringLiteral("select group_concat(name) from t")), QStringLiteral("kept"));
    }

    void walAndFullSync()
    {
        QCOMPARE(db->queryValue(QStringLiteral("PRAGMA journal_mode")), QStringLiteral("wal"));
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

    void round4HalfAwayFromZero_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("rounded");
        QTest::newRow("up") << 1.00005 << 1.0001;
        QTest::newRow("down") << 1.00004 << 1.0;
        QTest::newRow("negative") << -2.00005 << -2.0001;
        QTest::newRow("third") << (10.0 / 3.0) << 3.3333;
    }
    void round4HalfAwayFromZero()
    {
        QFETCH(double, value);
        QFETCH(double, rounded);
        QCOMPARE(round4(value), rounded);
    }

    void bitTextsAndFlags()
    {
        QCOMPARE(bitText(QVariant(1)), QStringLiteral("True"));
        QCOMPARE(bitText(QVariant(0)), QStringLiteral("False"));
        QCOMPARE(bitText(QVariant()), QStringLiteral("False"));
        QVERIFY(isOn(QStringLiteral("True")) && isOn(QStringLiteral("1")));
        QVERIFY(!isOn(QStringLiteral("False")) && !isOn(QStringLiteral("0")) && !isOn(QString()));
    }
};

QTEST_GUILESS_MAIN(TstDatabase)
#include "tst_database.moc"
