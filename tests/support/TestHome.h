#pragma once

#include "core/Context.h"
#include "core/Database.h"

#include <QByteArray>
#include <QMap>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

// A fresh, installed home folder for one test, removed with the object.
//
//     TestHome home;
//     Context &ctx = home.ctx();           // logged in as "admin", role "100001"
//     ctx.db.runSql("insert into ...");    // the built-in account set, data/jxc.db
//
// path()  the home folder: data/codeinfo.db (catalogue with account set
//         "100001"), data/jxc.db (every table and seed row), the shipped resources.
// db()    data/jxc.db opened as the account set.
// ctx()   a Context on db(): session operator "admin", role "100001",
//         account set "100001" / its name / "jxc.db"; settings loaded from the
//         account set when the settings loader is built.
// cli()   runs the built pelora-cli on this home (see runPeloraCli).
//
// The first TestHome in a test process installs a prototype home with the
// real installation; every TestHome copies it.
//
// With PELORA_TEST_ENGINE=server and PELORA_TEST_SERVER (an address whose
// user may create databases) the built-in account set lives on that server
// instead: each TestHome gets a fresh database of its own (a copy of one
// built per test process from the same installation), the catalogue row
// points at it, and it is dropped with the object. db(), ctx() and cli() then
// all work on the server set; path() holds the catalogue and the resources
// as before (its data/jxc.db is not the set). Creating one also switches
// password hashing to its lowest cost for the rest of the test process.
struct CliResult
{
    int exitCode = -1;
    QString out; // stdout, UTF-8
    QString err; // stderr, UTF-8
};

class TestHome
{
public:
    TestHome();
    ~TestHome();
    QString path() const { return m_dir.path(); }
    bool isValid() const { return m_dir.isValid(); }
    Database &db() { return *m_db; }
    Context &ctx() { return *m_ctx; }

    // pelora-cli --home path() args...; env adds to the process environment
    // (e.g. {{"PELORA_PASSWORD", "secret"}}).
    CliResult cli(const QStringList &args, const QMap<QString, QString> &env = {}) const;

    // True when this home's account set lives on the test server.
    bool onServer() const { return !m_serverName.isEmpty(); }
    // The catalogue's name of the built-in set: "jxc.db", or the server address.
    QString setLocation() const { return m_location; }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<Database> m_db;
    std::unique_ptr<Context> m_ctx;
    QString m_serverName; // the database on the test server; empty: a file set
    QString m_location;
};

// True when the test process runs its account sets on the test server
// (PELORA_TEST_ENGINE=server); such a run without PELORA_TEST_SERVER fails.
bool testsOnServer();
// The test server's address from PELORA_TEST_SERVER (its maintenance database).
QString testServerAddress();
// A statement on the test server's maintenance database (create/drop database).
void runOnTestServer(const QString &sql);

// Skips a test that holds only for one engine, saying why.
#define SKIP_ON_SERVER(why) \
    if (testsOnServer()) \
    QSKIP("file account sets only: " why)

// The pelora-cli binary next to the test binary (every binary is in build/bin).
QString peloraCliPath();
// Runs pelora-cli with the arguments as given; PELORA_HOME and PELORA_PASSWORD
// of the test's own environment are removed first so that nothing leaks in.
CliResult runPeloraCli(const QStringList &args, const QMap<QString, QString> &env = {},
                       const QByteArray &input = QByteArray());

// Another program's SQLite database at path (one table "customers"), written
// without our connection settings: what an account set must never be taken for.
bool makeForeignDatabase(const QString &path);
