// Account sets on a PostgreSQL server: the address form, and the data layer
// on a real server. The server tests run where PELORA_TEST_SERVER names a
// server address whose user may create databases (scripts/test starts a
// throw-away server and sets it); each test works in a database of its own.

#include "core/Database.h"
#include "core/Decimal.h"
#include "core/Errors.h"
#include "core/InstallSettings.h"
#include "core/Schema.h"
#include "core/ServerAddress.h"
#include "core/SqlDialect.h"
#include "masterdata/MasterText.h"

#include <QCoreApplication>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <optional>

namespace {

QString serverEnv()
{
    return qEnvironmentVariable("PELORA_TEST_SERVER");
}

// A database of its own on the test server, dropped at the end.
class ScratchDatabase
{
public:
    ScratchDatabase()
    {
        static int counter = 0;
        m_server = ServerAddress::parse(serverEnv());
        m_name = QStringLiteral("pelora_t%1_%2").arg(QCoreApplication::applicationPid()).arg(++counter);
        admin(QStringLiteral("drop database if exists %1").arg(m_name));
        admin(QStringLiteral("create database %1").arg(m_name));
    }
    ~ScratchDatabase() { admin(QStringLiteral("drop database if exists %1 with (force)").arg(m_name)); }
    ServerAddress address() const { return m_server.withDatabase(m_name); }

private:
    void admin(const QString &sql)
    {
        Database db(QDir::tempPath());
        db.openServer(m_server);
        db.runSql(sql);
    }
    ServerAddress m_server;
    QString m_name;
};

// The data module opened on a scratch database of its own.
struct ServerSet
{
    ScratchDatabase scratch;
    QTemporaryDir home;
    Database db{home.path()};
    ServerSet() { db.openServer(scratch.address()); }
};

} // namespace

class TestServer : public QObject
{
    Q_OBJECT

private slots:
    void addressForms_data();
    void addressForms();
    void addressRefusals_data();
    void addressRefusals();

    void schemaOnServer();
    void moneyIsExact();
    void transactionsAndKeys();
    void caseBlindLookups();
    void unreachableServer();
};

#define REQUIRE_SERVER()                                                                   \
    if (serverEnv().isEmpty())                                                             \
    QSKIP("PELORA_TEST_SERVER is not set: no PostgreSQL server to test against")

void TestServer::addressForms_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("written");

    QTest::newRow("host and port") << "postgresql://clerk@books.local:5433/shop" << "clerk" << "books.local" << 5433
                                   << "shop" << "postgresql://clerk@books.local:5433/shop";
    QTest::newRow("no user, no port") << "postgresql://10.0.0.5/shop" << "" << "10.0.0.5" << 0 << "shop"
                                      << "postgresql://10.0.0.5/shop";
    QTest::newRow("short scheme") << "postgres://clerk@host/shop" << "clerk" << "host" << 0 << "shop"
                                  << "postgresql://clerk@host/shop";
    QTest::newRow("socket folder") << "postgresql://postgres@/shop?host=/tmp/pg%20sock" << "postgres"
                                   << "/tmp/pg sock" << 0 << "shop" << "postgresql://postgres@/shop?host=/tmp/pg%20sock";
    QTest::newRow("socket and port") << "postgresql://u@/shop?host=/run/postgresql&port=5444" << "u"
                                     << "/run/postgresql" << 5444 << "shop"
                                     << "postgresql://u@/shop?host=/run/postgresql&port=5444";
    QTest::newRow("spaces around") << "  postgresql://u@h/d  " << "u" << "h" << 0 << "d" << "postgresql://u@h/d";
}

void TestServer::addressForms()
{
    QFETCH(QString, text);
    QFETCH(QString, written);
    QVERIFY(ServerAddress::looksLikeServer(text));
    const ServerAddress a = ServerAddress::parse(text);
    QTEST(a.user, "user");
    QTEST(a.host, "host");
    QTEST(a.port, "port");
    QTEST(a.database, "database");
    QCOMPARE(a.toString(), written);
    // The written form reads back as the same address.
    QVERIFY(ServerAddress::parse(a.toString()) == a);
}

void TestServer::addressRefusals_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("says");
    QTest::newRow("file name") << "jxc.db" << "postgresql://";
    QTest::newRow("password in user") << "postgresql://clerk:secret@host/shop" << "不能含有密码";
    QTest::newRow("password parameter") << "postgresql://clerk@host/shop?password=secret" << "不能含有密码";
    QTest::newRow("no database") << "postgresql://clerk@host" << "没有数据库名";
    QTest::newRow("empty database") << "postgresql://clerk@host/" << "没有数据库名";
    QTest::newRow("socket not a folder") << "postgresql://u@/d?host=relative" << "套接字目录";
    QTest::newRow("host twice") << "postgresql://u@h/d?host=/tmp" << "套接字目录";
    QTest::newRow("bad port") << "postgresql://u@/d?host=/tmp&port=99999" << "端口";
    QTest::newRow("unknown parameter") << "postgresql://u@h/d?sslmode=disable" << "sslmode";
}

void TestServer::addressRefusals()
{
    QFETCH(QString, text);
    QFETCH(QString, says);
    try {
        ServerAddress::parse(text);
        QFAIL("the address was accepted");
    } catch (const Refusal &r) {
        QVERIFY2(r.text().contains(says), qPrintable(r.text()));
        // The refusal never repeats a password it was given.
        QVERIFY2(!r.text().contains(QStringLiteral("secret")), qPrintable(r.text()));
    }
}

void TestServer::schemaOnServer()
{
    REQUIRE_SERVER();
    ServerSet set;
    Database &db = set.db;
    QCOMPARE(db.engine(), SqlEngine::Postgres);
    QCOMPARE(db.fileName(), set.scratch.address().toString());
    createAllTables(db, InstallSettings());

    // Every table with its columns in their order, found whatever the case.
    for (const QString &table : accountSetTableNames()) {
        QVERIFY2(db.tableExists(table.toUpper()), qPrintable(table));
        QCOMPARE(db.columnNames(table), schemaColumns(table));
    }
    QVERIFY(!db.tableExists(QStringLiteral("jxc_nosuchtable")));
    // Money and quantities are exact numbers on the server.
    QCOMPARE(db.queryValue(QStringLiteral("select data_type || ' ' || numeric_precision || ',' || numeric_scale "
                                          "from information_schema.columns where table_name = 'jxc_goods' "
                                          "and column_name = 'g_kc'")),
             QStringLiteral("numeric 19,4"));
    // The seed rows are there, as on a file.
    QVERIFY(db.queryValue(QStringLiteral("select count(*) from jxc_goods")).toInt() >= 1);
    // Creating again starts the tables anew in one transaction.
    createAllTables(db, InstallSettings());
    QCOMPARE(db.columnNames(QStringLiteral("jxc_goodslist")), schemaColumns(QStringLiteral("jxc_goodslist")));
}

void TestServer::moneyIsExact()
{
    REQUIRE_SERVER();
    ServerSet set;
    Database &db = set.db;
    createTable(db, QStringLiteral("jxc_goods"), InstallSettings());

    // The largest values a column holds, and a tenth of a cent that a double
    // cannot carry at this size.
    const QStringList values{QStringLiteral("99999999999.9999"), QStringLiteral("123456789.0100"),
                             QStringLiteral("-99999999999.9999"), QStringLiteral("0.1000")};
    for (const QString &v : values) {
        db.runSql(QStringLiteral("delete from jxc_goods"));
        db.runSql(QStringLiteral("insert into jxc_goods (g_sn, g_name, g_kc, g_pjjj) values (?, ?, ?, ?)"),
                  {QStringLiteral("A1"), QStringLiteral("扳手"), Decimal::parse(v)->toString(), QStringLiteral("0.2")});
        QSqlQuery q = db.openSelect(QStringLiteral("select g_kc, g_kc - g_pjjj from jxc_goods"));
        QVERIFY(q.next());
        // The driver hands the exact text over, not a double.
        QCOMPARE(q.value(0).typeId(), QMetaType::QString);
        QCOMPARE(Decimal::fromVariant(q.value(0)), *Decimal::parse(v));
        if (v.startsWith(QLatin1Char('-')))
            continue; // the difference would leave the range
        QCOMPARE(Decimal::fromVariant(q.value(1)), *Decimal::parse(v) - *Decimal::parse(QStringLiteral("0.2")));
    }
    // Sums are exact on the server: ten rows of 0.1 make 1.
    db.runSql(QStringLiteral("delete from jxc_goods"));
    for (int i = 0; i < 10; ++i)
        db.runSql(QStringLiteral("insert into jxc_goods (g_sn, g_kc) values (?, ?)"), {QString::number(i), QStringLiteral("0.1")});
    QCOMPARE(Decimal::fromVariant(db.queryValue(QStringLiteral("select sum(g_kc) from jxc_goods"))), Decimal(1));
}

void TestServer::transactionsAndKeys()
{
    REQUIRE_SERVER();
    ServerSet set;
    Database &db = set.db;
    createTable(db, QStringLiteral("jxc_dept"), InstallSettings());
    db.runSql(QStringLiteral("delete from jxc_dept"));
    const QString insert = QStringLiteral("insert into jxc_dept (de_sn, de_name) values (?, ?)");

    qint64 firstId = 0;
    {
        Transaction outer(db);
        QSqlQuery q = db.prepare(insert);
        Database::exec(q, {QStringLiteral("01"), QStringLiteral("门市部")});
        firstId = db.lastInsertId(q);
        QVERIFY(db.engineInTransaction());
        {
            Transaction inner(db);
            db.runSql(insert, {QStringLiteral("02"), QStringLiteral("仓库")});
            // Left without commit: only the inner rows go.
        }
        // A failing statement inside a savepoint leaves the outer work usable.
        try {
            Transaction inner(db);
            db.runSql(QStringLiteral("insert into jxc_nosuchtable values (1)"));
            inner.commit();
            QFAIL("the statement on a missing table succeeded");
        } catch (const DbError &) {
        }
        db.runSql(insert, {QStringLiteral("03"), QStringLiteral("车间")});
        outer.commit();
    }
    QVERIFY(!db.engineInTransaction());
    QCOMPARE(db.queryValue(QStringLiteral("select string_agg(de_sn, ',' order by de_sn) from jxc_dept")),
             QStringLiteral("01,03"));
    QCOMPARE(db.queryValue(QStringLiteral("select id from jxc_dept where de_sn = '01'")).toLongLong(), firstId);
    // A copied row keeps its own id.
    db.runSql(QStringLiteral("insert into jxc_dept (id, de_sn) values (900, '09')"));
    QCOMPARE(db.queryValue(QStringLiteral("select de_sn from jxc_dept where id = 900")), QStringLiteral("09"));
}

// The lookups that ignore the case of a code, and the list of tables, as the
// logic writes them, on the server.
void TestServer::caseBlindLookups()
{
    REQUIRE_SERVER();
    ServerSet set;
    Database &db = set.db;
    createTable(db, QStringLiteral("jxc_goods"), InstallSettings());
    db.runSql(QStringLiteral("insert into jxc_goods (g_sn, g_name) values ('LS01', 'a'), ('ls01x', 'b')"));
    const QString spelling = MasterText::spellingStatement(db.engine(), QStringLiteral("jxc_goods"), QStringLiteral("g_sn"));
    QCOMPARE(db.queryValue(spelling, {QStringLiteral("ls01"), QStringLiteral("ls01")}), QStringLiteral("LS01"));
    QCOMPARE(db.queryValue(spelling, {QStringLiteral("LS01X"), QStringLiteral("LS01X")}), QStringLiteral("ls01x"));
    QVERIFY(db.queryValue(spelling, {QStringLiteral("ls0"), QStringLiteral("ls0")}).isEmpty());
    const QString other = QStringLiteral("select count(*) from jxc_goods where ")
        + SqlDialect::caseBlind(db.engine(), QStringLiteral("g_sn"), "<>");
    QCOMPARE(db.queryValue(other, {QStringLiteral("Ls01")}),
             db.queryValue(QStringLiteral("select count(*) - 1 from jxc_goods")));
    QStringList tables;
    QSqlQuery q = db.openSelect(SqlDialect::tableNamesQuery(db.engine()));
    while (q.next())
        tables << q.value(0).toString();
    QCOMPARE(tables, QStringList{QStringLiteral("jxc_goods")});
}

void TestServer::unreachableServer()
{
    QTemporaryDir home, socket;
    Database db(home.path());
    ServerAddress nowhere = ServerAddress::parse(QStringLiteral("postgresql://clerk@/shop?host=") + socket.path());
    try {
        db.openServer(nowhere, QStringLiteral("secret-password"));
        QFAIL("a server that is not there was reached");
    } catch (const DbError &e) {
        QVERIFY2(e.message().startsWith(QStringLiteral("无法连接数据库服务器“") + nowhere.toString()), qPrintable(e.message()));
        QVERIFY2(!e.message().contains(QStringLiteral("secret-password")), qPrintable(e.message()));
    }
    QVERIFY(!db.isOpen());
}

QTEST_GUILESS_MAIN(TestServer)
#include "tst_server.moc"
