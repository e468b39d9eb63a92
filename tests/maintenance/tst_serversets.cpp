// Account sets on a PostgreSQL server through the command line: adding one
// (a new set on an empty database, joining a set another workstation made,
// the refusals), moving books between a file and a server and back, and the
// backup of a server set. Needs PELORA_TEST_SERVER (scripts/test starts a
// throw-away server); each test works in databases of its own. The homes
// themselves may be on either engine: the sets these tests make are their own.

#include "TestHome.h"

#include "core/Database.h"
#include "core/Schema.h"
#include "core/ServerAddress.h"
#include "core/SqlDialect.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QtTest>

#include <tuple>

namespace {

// A database of its own on the test server, dropped at the end.
class ScratchDb
{
public:
    ScratchDb()
    {
        static int counter = 0;
        m_name = QStringLiteral("pelora_s%1_%2").arg(QCoreApplication::applicationPid()).arg(++counter);
        runOnTestServer(QStringLiteral("drop database if exists %1 with (force)").arg(m_name));
        runOnTestServer(QStringLiteral("create database %1").arg(m_name));
    }
    ~ScratchDb() { runOnTestServer(QStringLiteral("drop database if exists %1 with (force)").arg(m_name)); }
    QString address() const { return ServerAddress::parse(testServerAddress()).withDatabase(m_name).toString(); }
    QString name() const { return m_name; }
    // A statement in this database.
    void run(const QString &sql) const
    {
        Database db(QDir::tempPath());
        db.openServer(ServerAddress::parse(address()));
        db.runSql(sql);
    }
    QString value(const QString &sql) const
    {
        Database db(QDir::tempPath());
        db.openServer(ServerAddress::parse(address()));
        return db.queryValue(sql);
    }

private:
    QString m_name;
};

QStringList args(std::initializer_list<const char *> list)
{
    QStringList out;
    for (const char *a : list)
        out << QString::fromUtf8(a);
    return out;
}

// A small history in account set `set`: a goods with an opening stock, a
// purchase and a sale posted, a receipt entered. Returns the goods code.
QString makeHistory(const TestHome &home, const QString &set)
{
    const QStringList on{QStringLiteral("--set"), set};
    const CliResult cls = home.cli(on + args({"class", "add", "五金"}));
    if (cls.exitCode != 0 || home.cli(on + args({"unit", "add", "盒"})).exitCode != 0)
        return QString();
    const CliResult goods = home.cli(on + args({"goods", "add", "--name", "螺丝", "--unit", "盒", "--class"})
                                     + QStringList{cls.out.trimmed()}
                                     + args({"--price-in", "1.2345", "--price-out", "2.5", "--opening", "7"}));
    if (goods.exitCode != 0)
        return QString();
    const QString code = goods.out.trimmed();
    const CliResult cj = home.cli(on + args({"doc", "new", "cj", "--date", "2024-03-10", "--line"})
                                  + QStringList{code + QStringLiteral(":13.5:0.3333")} + args({"--paid", "1"}));
    const CliResult xs = home.cli(on + args({"doc", "new", "xs", "--date", "2024-03-12", "--line"})
                                  + QStringList{code + QStringLiteral(":3.25:2.7777")});
    if (cj.exitCode != 0 || xs.exitCode != 0)
        return QString();
    for (const QString &n : {cj.out.trimmed(), xs.out.trimmed()})
        if (home.cli(on + QStringList{QStringLiteral("doc"), QStringLiteral("post"), n}).exitCode != 0)
            return QString();
    return code;
}

// What the set shows, as exported by the command line (csv files' bytes).
QByteArray exportsOf(const TestHome &home, const QString &set, const QString &goods)
{
    QByteArray all;
    QTemporaryDir dir;
    const QStringList on{QStringLiteral("--set"), set};
    for (const char *name : {"stock", "inventory-detail", "receivables", "payables", "outbound-stats", "inbound-stats"}) {
        const QString file = dir.filePath(QLatin1String(name) + QStringLiteral(".csv"));
        const CliResult r = home.cli(on + QStringList{QStringLiteral("export"), QLatin1String(name), file});
        if (r.exitCode != 0)
            return "export failed: " + r.err.toUtf8();
        QFile f(file);
        f.open(QIODevice::ReadOnly);
        all += QByteArray(name) + '\n' + f.readAll();
    }
    all += home.cli(on + QStringList{QStringLiteral("ledger"), goods}).out.toUtf8();
    return all;
}

// A new account set "分店" of the home on the empty database `books`; its
// number, or an empty text when the command refused.
QString addServerSet(const TestHome &home, const ScratchDb &books)
{
    const CliResult added = home.cli({QStringLiteral("accountset"), QStringLiteral("add"), QStringLiteral("分店"),
                                      QStringLiteral("--server"), books.address()});
    return added.exitCode == 0 ? added.out.trimmed() : QString();
}

QString catalogueLocation(TestHome &home, const QString &number)
{
    Database &db = home.db();
    const CatalogueScope scope(db);
    return db.queryValueZT(QStringLiteral("select zt_dbname from jxc_xtzt where zt_sn=?"), {number});
}


// One scripted history run through the command line on account set `set`:
// every document kind, a back-dated posting, an unposting, hand entries of
// all four kinds, a stock count and a year-end. Returns what the books show
// before the year-end and after it, item by item (exports' bytes, ledgers,
// accounts, lists; an item named "closed: ..." is from after the year-end,
// which takes the closed year's documents and movements away); an item
// "failed: ..." names a step that did not run.
QList<QPair<QString, QByteArray>> scriptedBooks(const TestHome &home, const QString &set)
{
    QList<QPair<QString, QByteArray>> shown;
    const QStringList on{QStringLiteral("--set"), set};
    auto run = [&](const QStringList &a) {
        const CliResult r = home.cli(on + a);
        if (r.exitCode != 0)
            shown.append({a.join(u' '), "failed: " + r.err.toUtf8()});
        return r.out.trimmed();
    };
    auto doc = [&](const QStringList &a) {
        const QString n = run(QStringList{QStringLiteral("doc"), QStringLiteral("new")} + a);
        run({QStringLiteral("doc"), QStringLiteral("post"), n});
        return n;
    };
    const QString cls = run(args({"class", "add", "五金"}));
    run(args({"unit", "add", "盒"}));
    run(args({"unit", "add", "个"}));
    const QString g1 = run(args({"goods", "add", "--name", "螺丝", "--unit", "盒", "--class"}) + QStringList{cls}
                           + args({"--price-in", "1.2345", "--price-out", "2.5", "--opening", "7", "--min", "30"}));
    const QString g2 = run(args({"goods", "add", "--name", "垫片", "--unit", "个", "--class"}) + QStringList{cls}
                           + args({"--price-in", "0.0101", "--price-out", "0.05"}));
    const QString sup = run(args({"supplier", "add", "--name", "甲供货商", "--opening", "12.3456"}));
    const QString cus = run(args({"customer", "add", "--name", "乙客户", "--opening", "3.3333"}));
    const QString dept = run(args({"dept", "add", "车间"}));
    const QString line1 = QStringLiteral("--line");
    doc({QStringLiteral("cj"), QStringLiteral("--partner"), sup, QStringLiteral("--date"), QStringLiteral("2024-03-10"),
         line1, g1 + QStringLiteral(":13.5:0.3333"), line1, g2 + QStringLiteral(":1000:0.0101"), QStringLiteral("--paid"),
         QStringLiteral("1")});
    const QString sale = doc({QStringLiteral("xs"), QStringLiteral("--partner"), cus, QStringLiteral("--date"),
                              QStringLiteral("2024-03-12"), line1, g1 + QStringLiteral(":3.25:2.7777")});
    const QString ret = doc({QStringLiteral("ct"), QStringLiteral("--partner"), sup, QStringLiteral("--date"),
                             QStringLiteral("2024-03-11"), line1, g2 + QStringLiteral(":10:0.0101")});
    doc({QStringLiteral("xt"), QStringLiteral("--partner"), cus, QStringLiteral("--date"), QStringLiteral("2024-03-13"),
         line1, g1 + QStringLiteral(":1:2.7777")});
    doc({QStringLiteral("ly"), QStringLiteral("--partner"), dept, QStringLiteral("--date"), QStringLiteral("2024-03-14"),
         line1, g2 + QStringLiteral(":33")});
    doc({QStringLiteral("lt"), QStringLiteral("--partner"), dept, QStringLiteral("--date"), QStringLiteral("2024-03-15"),
         line1, g2 + QStringLiteral(":3")});
    doc({QStringLiteral("sc"), QStringLiteral("--partner"), dept, QStringLiteral("--date"), QStringLiteral("2024-03-16"),
         line1, g1 + QStringLiteral(":2")});
    doc({QStringLiteral("st"), QStringLiteral("--partner"), dept, QStringLiteral("--date"), QStringLiteral("2024-03-17"),
         line1, g1 + QStringLiteral(":1")});
    // Back-dated before everything above: every later running value moves.
    doc({QStringLiteral("cj"), QStringLiteral("--partner"), sup, QStringLiteral("--date"), QStringLiteral("2024-03-01"),
         line1, g1 + QStringLiteral(":5:0.7")});
    run({QStringLiteral("doc"), QStringLiteral("unpost"), ret});
    run({QStringLiteral("doc"), QStringLiteral("unpost"), sale});
    run({QStringLiteral("doc"), QStringLiteral("post"), sale, QStringLiteral("--paid"), QStringLiteral("5")});
    for (const auto &[kind, partner, amount] : {std::tuple{"ys", cus, "10.01"}, std::tuple{"sk", cus, "1.11"},
                                               std::tuple{"yf", sup, "0.5"}, std::tuple{"fk", sup, "3.3"}})
        run({QStringLiteral("entry"), QStringLiteral("add"), QLatin1String(kind), QStringLiteral("--partner"), partner,
             QStringLiteral("--amount"), QLatin1String(amount), QStringLiteral("--date"), QStringLiteral("2024-03-20")});
    doc({QStringLiteral("pd"), QStringLiteral("--date"), QStringLiteral("2024-03-25"), line1, g1 + QStringLiteral(":20"),
         line1, g2 + QStringLiteral(":950.5")});
    auto showBooks = [&](const QString &prefix) {
        QTemporaryDir dir;
        for (const QString &g : {g1, g2}) {
            const QString file = dir.filePath(QStringLiteral("movements.csv"));
            // The history is dated 2024; the view's own range is this month.
            run({QStringLiteral("export"), QStringLiteral("stock-movements"), file, QStringLiteral("--goods"), g,
                 QStringLiteral("--from"), QStringLiteral("2024-01-01"), QStringLiteral("--to"), QStringLiteral("2024-12-31")});
            QFile f(file);
            f.open(QIODevice::ReadOnly);
            shown.append({prefix + QStringLiteral("stock-movements ") + g, f.readAll()});
        }
        for (const char *name : {"stock", "stock-alarm", "inventory-detail", "inventory-summary", "payables",
                                 "receivables", "payables-detail", "receivables-detail", "inbound-stats",
                                 "inbound-returns-stats", "outbound-stats", "outbound-returns-stats", "sales-margin",
                                 "year-end"}) {
            const QString file = dir.filePath(QLatin1String(name) + QStringLiteral(".csv"));
            run({QStringLiteral("export"), QLatin1String(name), file});
            QFile f(file);
            f.open(QIODevice::ReadOnly);
            shown.append({prefix + QLatin1String(name), f.readAll()});
        }
        for (const QString &g : {g1, g2})
            shown.append({prefix + QStringLiteral("ledger ") + g, run({QStringLiteral("ledger"), g}).toUtf8()});
        shown.append({prefix + QStringLiteral("supplier"), run({QStringLiteral("account"), QStringLiteral("supplier"), sup}).toUtf8()});
        shown.append({prefix + QStringLiteral("customer"), run({QStringLiteral("account"), QStringLiteral("customer"), cus}).toUtf8()});
        shown.append({prefix + QStringLiteral("entries"), run(args({"entry", "list"})).toUtf8()});
        shown.append({prefix + QStringLiteral("goods"), run(args({"goods", "list", "--all"})).toUtf8()});
        for (const char *kind : {"cj", "ct", "xs", "xt", "sc", "st", "ly", "lt", "pd"})
            shown.append({prefix + QStringLiteral("list ") + QLatin1String(kind),
                          run({QStringLiteral("doc"), QStringLiteral("list"), QLatin1String(kind)}).toUtf8()});
        shown.append({prefix + QStringLiteral("check"), run(args({"check"})).toUtf8()});
    };
    showBooks(QString());
    run(args({"yearend", "2024"}));
    showBooks(QStringLiteral("closed: "));
    return shown;
}

} // namespace


class TestServerSets : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        if (testServerAddress().isEmpty())
            QSKIP("PELORA_TEST_SERVER is not set: no PostgreSQL server to test against");
    }
    void addOnEmptyAndJoin();
    void addRefusals_data();
    void addRefusals();
    void passwords();
    void moveToServerAndBack();
    void moveRefusalsLeaveSource();
    void backupOfServerSet();
    void sameHistorySameBooks();
    void olderLayoutUpgradedOnServer();
    void moveCutOffLeavesSource();
};

void TestServerSets::addOnEmptyAndJoin()
{
    ScratchDb books;
    TestHome first;
    const CliResult added = first.cli(args({"accountset", "add", "分店"}) + QStringList{QStringLiteral("--server"), books.address()});
    QCOMPARE(added.exitCode, 0);
    const QString number = added.out.trimmed();
    QVERIFY(!number.isEmpty());
    QCOMPARE(catalogueLocation(first, number), books.address());
    // The schema and its seed rows are there, with the layout's version.
    QCOMPARE(books.value(QStringLiteral("select a_name from jxc_admin")), QStringLiteral("admin"));
    QCOMPARE(books.value(QStringLiteral("select bb_value from jxc_bbxx where bb_name='schema'")), QStringLiteral("1"));
    const QString code = makeHistory(first, number);
    QVERIFY(!code.isEmpty());
    QCOMPARE(first.cli(args({"--set"}) + QStringList{number, QStringLiteral("check")}).exitCode, 0);

    // Another workstation's home adds the same database: the books are
    // taken as they are, not rebuilt.
    TestHome second;
    const CliResult joined = second.cli(args({"accountset", "add", "分店"}) + QStringList{QStringLiteral("--server"), books.address()});
    QCOMPARE(joined.exitCode, 0);
    const QString there = joined.out.trimmed();
    QCOMPARE(exportsOf(second, there, code), exportsOf(first, number, code));
    QVERIFY(exportsOf(first, number, code).contains("螺丝"));

    // The same database twice in one catalogue is refused.
    const CliResult again = first.cli(args({"accountset", "add", "再次"}) + QStringList{QStringLiteral("--server"), books.address()});
    QCOMPARE(again.exitCode, 1);
}

void TestServerSets::addRefusals_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");
    QTest::newRow("foreign tables") << "foreign" << 1 << "不是本系统的帐套数据库";
    QTest::newRow("newer layout") << "newer" << 1 << "较新版本";
    QTest::newRow("password in the address") << "password" << 1 << "不能含有密码";
    QTest::newRow("not an address") << "garbage" << 1 << "数据库服务器地址";
    QTest::newRow("database missing") << "missing" << 3 << "无法连接数据库服务器";
    QTest::newRow("no server there") << "unreachable" << 3 << "无法连接数据库服务器";
}

void TestServerSets::addRefusals()
{
    QFETCH(QString, kind);
    ScratchDb books;
    QString address = books.address();
    if (kind == QLatin1String("foreign")) {
        books.run(QStringLiteral("create table customers (id integer, name text)"));
    } else if (kind == QLatin1String("newer")) {
        TestHome maker;
        QCOMPARE(maker.cli(QStringList{QStringLiteral("accountset"), QStringLiteral("add"), QStringLiteral("新"),
                                       QStringLiteral("--server"), address}).exitCode, 0);
        books.run(QStringLiteral("update jxc_bbxx set bb_value = 99 where bb_name = 'schema'"));
    } else if (kind == QLatin1String("password")) {
        address = QStringLiteral("postgresql://clerk:secret@localhost/%1").arg(books.name());
    } else if (kind == QLatin1String("garbage")) {
        address = QStringLiteral("postgresql://");
    } else if (kind == QLatin1String("missing")) {
        address = ServerAddress::parse(testServerAddress()).withDatabase(QStringLiteral("pelora_no_such_db")).toString();
    } else if (kind == QLatin1String("unreachable")) {
        QTemporaryDir nowhere;
        address = QStringLiteral("postgresql://postgres@/x?host=%1").arg(nowhere.path());
    }
    TestHome home;
    const QString before = books.value(QStringLiteral("select count(*) from information_schema.tables where table_schema = current_schema()"));
    const CliResult r = home.cli(QStringList{QStringLiteral("accountset"), QStringLiteral("add"), QStringLiteral("分店"),
                                             QStringLiteral("--server"), address});
    QTEST(r.exitCode, "exitCode");
    QFETCH(QString, message);
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
    // Nothing was added to the catalogue, nothing built in the database.
    const CliResult list = home.cli({QStringLiteral("accountset"), QStringLiteral("list")});
    QVERIFY(!list.out.contains(QStringLiteral("分店")));
    QCOMPARE(books.value(QStringLiteral("select count(*) from information_schema.tables where table_schema = current_schema()")), before);
    // The password never shows in what is printed.
    QVERIFY(!r.err.contains(QStringLiteral("secret")));
}

void TestServerSets::passwords()
{
    // The test server asks the role pelora_pw for its password (see
    // scripts/pg-scratch); every other role is trusted on its socket.
    ScratchDb books;
    runOnTestServer(QStringLiteral("drop role if exists pelora_pw"));
    runOnTestServer(QStringLiteral("create role pelora_pw login password 'right-one'"));
    runOnTestServer(QStringLiteral("alter database %1 owner to pelora_pw").arg(books.name()));
    ServerAddress a = ServerAddress::parse(books.address());
    a.user = QStringLiteral("pelora_pw");
    const QStringList add{QStringLiteral("accountset"), QStringLiteral("add"), QStringLiteral("分店"),
                          QStringLiteral("--server"), a.toString()};
    TestHome home;
    const CliResult wrong = home.cli(add, {{QStringLiteral("PGPASSWORD"), QStringLiteral("wrong-one")}});
    QCOMPARE(wrong.exitCode, 3);
    QVERIFY2(wrong.err.contains(QStringLiteral("无法连接数据库服务器")), qPrintable(wrong.err));
    QVERIFY(!wrong.err.contains(QStringLiteral("wrong-one")));
    const CliResult none = home.cli(add, {{QStringLiteral("PGPASSFILE"), QStringLiteral("/nonexistent")}});
    QCOMPARE(none.exitCode, 3);
    const CliResult right = home.cli(add, {{QStringLiteral("PGPASSWORD"), QStringLiteral("right-one")}});
    QCOMPARE(right.exitCode, 0);
    // The catalogue keeps the address, never the password.
    QFile catalogue(home.path() + QStringLiteral("/data/codeinfo.db"));
    QVERIFY(catalogue.open(QIODevice::ReadOnly));
    QVERIFY(!catalogue.readAll().contains("right-one"));
    // The password file of PostgreSQL serves as well.
    QTemporaryDir dir;
    QFile pass(dir.filePath(QStringLiteral("pgpass")));
    QVERIFY(pass.open(QIODevice::WriteOnly));
    pass.write("*:*:*:pelora_pw:right-one\n");
    pass.close();
    pass.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const CliResult list = home.cli({QStringLiteral("--set"), right.out.trimmed(), QStringLiteral("goods"), QStringLiteral("list")},
                                    {{QStringLiteral("PGPASSFILE"), pass.fileName()}});
    QCOMPARE(list.exitCode, 0);
    runOnTestServer(QStringLiteral("drop database if exists %1 with (force)").arg(books.name()));
    runOnTestServer(QStringLiteral("drop role if exists pelora_pw"));
}

void TestServerSets::moveToServerAndBack()
{
    ScratchDb books;
    TestHome home;
    const CliResult added = home.cli({QStringLiteral("accountset"), QStringLiteral("add"), QStringLiteral("门市")});
    QCOMPARE(added.exitCode, 0);
    const QString number = added.out.trimmed();
    const QString code = makeHistory(home, number);
    QVERIFY(!code.isEmpty());
    const QString file = catalogueLocation(home, number);
    const QByteArray before = exportsOf(home, number, code);
    QFile source(home.path() + QStringLiteral("/data/") + file);
    QVERIFY(source.open(QIODevice::ReadOnly));
    const QByteArray sourceBytes = source.readAll();
    source.close();

    const CliResult moved = home.cli({QStringLiteral("accountset"), QStringLiteral("move"), number, QStringLiteral("--to"), books.address()});
    QVERIFY2(moved.exitCode == 0, qPrintable(moved.err));
    QCOMPARE(moved.out.trimmed(), books.address());
    QCOMPARE(catalogueLocation(home, number), books.address());
    QCOMPARE(exportsOf(home, number, code), before);
    QCOMPARE(home.cli({QStringLiteral("--set"), number, QStringLiteral("check")}).exitCode, 0);
    // The source file is kept as it was.
    QVERIFY(source.open(QIODevice::ReadOnly));
    QCOMPARE(source.readAll(), sourceBytes);
    source.close();
    // Exact on the server: the quantities and prices as typed.
    QCOMPARE(books.value(QStringLiteral("select jh_dj from jxc_jhsp")), QStringLiteral("0.3333"));

    // Written on the server, then back into a file: the new rows come along.
    QCOMPARE(home.cli({QStringLiteral("--set"), number, QStringLiteral("dept"), QStringLiteral("add"), QStringLiteral("仓库")}).exitCode, 0);
    const QByteArray onServer = exportsOf(home, number, code);
    const CliResult back = home.cli({QStringLiteral("accountset"), QStringLiteral("move"), number, QStringLiteral("--to-file")});
    QVERIFY2(back.exitCode == 0, qPrintable(back.err));
    const QString newFile = back.out.trimmed();
    QVERIFY(newFile != file);
    QVERIFY(QFileInfo::exists(home.path() + QStringLiteral("/data/") + newFile));
    QCOMPARE(catalogueLocation(home, number), newFile);
    QCOMPARE(exportsOf(home, number, code), onServer);
    QCOMPARE(home.cli({QStringLiteral("--set"), number, QStringLiteral("check")}).exitCode, 0);
    // Keys go on after the copied ones on either side.
    Database db(home.path());
    db.openDatabase(newFile);
    QCOMPARE(db.queryValue(QStringLiteral("select count(*) from jxc_dept where de_name = '仓库'")), QStringLiteral("1"));
}

void TestServerSets::moveRefusalsLeaveSource()
{
    ScratchDb taken;
    taken.run(QStringLiteral("create table customers (id integer)"));
    TestHome home;
    const CliResult added = home.cli({QStringLiteral("accountset"), QStringLiteral("add"), QStringLiteral("门市")});
    const QString number = added.out.trimmed();
    const QString file = catalogueLocation(home, number);
    struct Case { QStringList args; int exitCode; const char *message; };
    const QList<Case> cases{
        {{QStringLiteral("--to"), taken.address()}, 1, "不是本系统的帐套数据库"},
        {{QStringLiteral("--to"), QStringLiteral("postgresql://u:pw@h/d")}, 1, "不能含有密码"},
        {{QStringLiteral("--to-file")}, 1, "本机文件帐套"},
        {{}, 2, "--to"},
    };
    for (const Case &c : cases) {
        const CliResult r = home.cli(QStringList{QStringLiteral("accountset"), QStringLiteral("move"), number} + c.args);
        QCOMPARE(r.exitCode, c.exitCode);
        QVERIFY2(r.err.contains(QString::fromUtf8(c.message)), qPrintable(r.err));
        QCOMPARE(catalogueLocation(home, number), file);
    }
    // The set in use does not move.
    const CliResult inUse = home.cli({QStringLiteral("--set"), number, QStringLiteral("accountset"), QStringLiteral("move"),
                                      number, QStringLiteral("--to"), taken.address()});
    QCOMPARE(inUse.exitCode, 1);
    QCOMPARE(taken.value(QStringLiteral("select count(*) from information_schema.tables where table_schema = current_schema()")),
             QStringLiteral("1"));
}

void TestServerSets::backupOfServerSet()
{
    ScratchDb books;
    TestHome home;
    const QString number = addServerSet(home, books);
    QVERIFY(!number.isEmpty());
    const QString code = makeHistory(home, number);
    QVERIFY(!code.isEmpty());
    QTemporaryDir folder;
    const CliResult backup = home.cli({QStringLiteral("--set"), number, QStringLiteral("backup"), QStringLiteral("--to"), folder.path()});
    QVERIFY2(backup.exitCode == 0, qPrintable(backup.err));
    const QString copy = backup.out.trimmed();
    // An ordinary account-set file: it opens as one and holds the same books.
    QCOMPARE(Database::fileProblem(copy, FileKind::AccountSet), QString());
    const QString placed = home.path() + QStringLiteral("/data/restored.db");
    QVERIFY(QFile::copy(copy, placed));
    {
        Database &db = home.db();
        const CatalogueScope scope(db);
        db.runSqlZT(QStringLiteral("insert into jxc_xtzt (zt_sn, zt_name, zt_default, zt_forbid, zt_note, zt_dbname, zt_dbpwd) "
                                   "values ('100009', '还原', 0, 0, '', 'restored.db', '')"));
    }
    QCOMPARE(exportsOf(home, QStringLiteral("100009"), code), exportsOf(home, number, code));
    QCOMPARE(home.cli({QStringLiteral("--set"), QStringLiteral("100009"), QStringLiteral("check")}).exitCode, 0);
}

void TestServerSets::sameHistorySameBooks()
{
    ScratchDb books;
    TestHome home;
    const CliResult file = home.cli({QStringLiteral("accountset"), QStringLiteral("add"), QStringLiteral("文件")});
    const CliResult server = home.cli({QStringLiteral("accountset"), QStringLiteral("add"), QStringLiteral("服务器"),
                                       QStringLiteral("--server"), books.address()});
    QCOMPARE(file.exitCode, 0);
    QCOMPARE(server.exitCode, 0);
    const auto onFile = scriptedBooks(home, file.out.trimmed());
    const auto onServer = scriptedBooks(home, server.out.trimmed());
    for (const auto &item : onFile)
        QVERIFY2(!item.second.startsWith("failed"), qPrintable(item.first + QStringLiteral(": ") + QString::fromUtf8(item.second)));
    QCOMPARE(onServer.size(), onFile.size());
    QStringList differing;
    for (qsizetype i = 0; i < onFile.size(); ++i) {
        QCOMPARE(onServer.at(i).first, onFile.at(i).first);
        if (onServer.at(i).second == onFile.at(i).second)
            continue;
        // Named with the first line that differs, as the file and the server show it.
        const QList<QByteArray> f = onFile.at(i).second.split('\n'), s = onServer.at(i).second.split('\n');
        qsizetype line = 0;
        while (line < f.size() && line < s.size() && f.at(line) == s.at(line))
            ++line;
        differing << onFile.at(i).first + QStringLiteral(": ") + QString::fromUtf8(f.value(line)) + QStringLiteral(" | ")
                         + QString::fromUtf8(s.value(line));
    }
    QVERIFY2(differing.isEmpty(), qPrintable(differing.join(u'\n')));
    // The history did move the books: before the year-end the first goods'
    // movements hold a line for each of its documents; the year-end takes
    // them away with the closed year.
    QCOMPARE(onFile.at(0).first.section(u' ', 0, 0), QStringLiteral("stock-movements"));
    QVERIFY2(onFile.at(0).second.count('\n') >= 8, onFile.at(0).second.constData());
    const auto closed = std::find_if(onFile.begin(), onFile.end(), [](const auto &item) {
        return item.first.startsWith(QStringLiteral("closed: stock-movements"));
    });
    QVERIFY(closed != onFile.end());
    QCOMPARE(closed->second.count('\n'), 1);
}

// A set made by the first server layout kept the year-end's sold quantity
// in a whole-number column, which rounded it; the first write of this
// program makes the column exact.
void TestServerSets::olderLayoutUpgradedOnServer()
{
    ScratchDb books;
    TestHome home;
    const QString number = addServerSet(home, books);
    QVERIFY(!number.isEmpty());
    books.run(QStringLiteral("alter table jxc_nj alter column nj_xssl type integer"));
    books.run(QStringLiteral("update jxc_bbxx set bb_value = '1' where bb_name = 'schema'"));

    const CliResult wrote = home.cli({QStringLiteral("--set"), number, QStringLiteral("unit"), QStringLiteral("add"),
                                      QStringLiteral("盒")});
    QVERIFY2(wrote.exitCode == 0, qPrintable(wrote.err));

    QCOMPARE(books.value(QStringLiteral("select bb_value from jxc_bbxx where bb_name = 'schema'")),
             QString::number(CurrentSchemaVersion));
    books.run(QStringLiteral("insert into jxc_nj (nj_year, nj_xssl) values ('2024', 2.25)"));
    QCOMPARE(books.value(QStringLiteral("select nj_xssl from jxc_nj")), QStringLiteral("2.25"));
    QCOMPARE(home.cli({QStringLiteral("--set"), number, QStringLiteral("check")}).exitCode, 0);
}

// The server process of the move's connection killed while the books are
// being copied: the move fails with a clear text, the file stays in use and
// unchanged, nothing stays on the server, and the move goes through when it
// is tried again.
void TestServerSets::moveCutOffLeavesSource()
{
    ScratchDb books;
    TestHome home;
    const CliResult added = home.cli({QStringLiteral("accountset"), QStringLiteral("add"), QStringLiteral("门市")});
    QCOMPARE(added.exitCode, 0);
    const QString number = added.out.trimmed();
    const QString file = catalogueLocation(home, number);
    {
        // Enough rows that the copy is still under way when it is cut off.
        Database db(home.path());
        db.openDatabase(file);
        db.runSql(QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where i < 30000) "
                                 "insert into jxc_dw (dw_sn, dw_name) select 'u' || i, '单位' || i from n"));
    }
    QFile source(home.path() + QStringLiteral("/data/") + file);
    QVERIFY(source.open(QIODevice::ReadOnly));
    const QByteArray sourceBytes = source.readAll();
    source.close();

    QProcess move;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("PELORA_HOME"));
    env.remove(QStringLiteral("PELORA_PASSWORD"));
    move.setProcessEnvironment(env);
    move.start(peloraCliPath(), {QStringLiteral("--home"), home.path(), QStringLiteral("accountset"), QStringLiteral("move"),
                                 number, QStringLiteral("--to"), books.address()});
    QVERIFY(move.waitForStarted());
    // A backend with a transaction id has begun writing the copy.
    const QString kill = QStringLiteral("select count(pg_terminate_backend(pid)) from pg_stat_activity "
                                        "where datname = current_database() and pid <> pg_backend_pid() "
                                        "and backend_xid is not null");
    QString killed = QStringLiteral("0");
    QElapsedTimer waited;
    waited.start();
    while (killed == QLatin1String("0") && move.state() != QProcess::NotRunning && waited.elapsed() < 60000)
        killed = books.value(kill);
    QVERIFY2(killed != QLatin1String("0"), "the move ended before its connection could be cut");
    QVERIFY(move.waitForFinished(60000));
    const QString err = QString::fromUtf8(move.readAllStandardError());
    // A database error (exit 3), told in the clerk's words.
    QCOMPARE(move.exitCode(), 3);
    QVERIFY2(err.contains(QStringLiteral("与数据库服务器的连接中断了")), qPrintable(err));

    QCOMPARE(catalogueLocation(home, number), file);
    QVERIFY(source.open(QIODevice::ReadOnly));
    QCOMPARE(source.readAll(), sourceBytes);
    source.close();
    QCOMPARE(books.value(QStringLiteral("select count(*) from information_schema.tables where table_schema = current_schema()")),
             QStringLiteral("0"));

    const CliResult again = home.cli({QStringLiteral("accountset"), QStringLiteral("move"), number, QStringLiteral("--to"),
                                      books.address()});
    QVERIFY2(again.exitCode == 0, qPrintable(again.err));
    QCOMPARE(catalogueLocation(home, number), books.address());
    QCOMPARE(books.value(QStringLiteral("select count(*) from jxc_dw where dw_sn like 'u%'")), QStringLiteral("30000"));
}

QTEST_GUILESS_MAIN(TestServerSets)
#include "tst_serversets.moc"

