/*
 * Builds throwaway installed homes for tests and runs the command-line program against them. The
 * first TestHome in a process triggers one real installation into a prototype folder, and each
 * TestHome then copies that folder and opens a Database and a Context on its copy. In server mode
 * the account set is instead cloned from a template database that is also built once per process,
 * and the catalogue in the copied home is pointed at the clone before the set is opened. The
 * process id in the database names keeps test processes running at the same time apart.
 */
#include "TestHome.h"

#include "RegisterAllKinds.h"
#include "core/Home.h"
#include "core/Schema.h"
#include "core/ServerAddress.h"
#include "users/Passwords.h"

#if __has_include("core/SystemParameters.h")
#include "core/SystemParameters.h"
#define PELORA_HAVE_SYSTEM_PARAMETERS 1
#endif

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <stdexcept>

namespace {

// Installed once per test process; removed at exit.
const QString &prototypeHome()
{
    static QTemporaryDir dir;
    // The lambda runs on the first call only. If it throws, the static stays uninitialised and the
    // next call tries the installation again.
    static const QString path = [] {
        if (!dir.isValid())
            throw std::runtime_error("cannot create a temporary folder");
        installHome(dir.path());
        return dir.path();
    }();
    return path;
}

// The iterator yields a folder before its contents, so mkpath has made the parent by the time a
// file is copied. QFile::copy refuses to overwrite, so a file already present in the target ends
// in the exception.
void copyTree(const QString &from, const QString &to)
{
    const QDir source(from);
    QDirIterator it(from, QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString target = to + QLatin1Char('/') + source.relativeFilePath(path);
        if (it.fileInfo().isDir())
            QDir().mkpath(target);
        else if (!it.fileName().endsWith(QLatin1String(".lock")) && !QFile::copy(path, target))
            throw std::runtime_error(("cannot copy " + path).toStdString());
    }
}

// The prototype's account set on the test server, built once per process
// from the prototype home's installation settings, dropped at exit; every
// server TestHome copies it (a database made from a template).
class ServerPrototype
{
public:
    ServerPrototype()
    {
        m_name = QStringLiteral("pelora_p%1").arg(QCoreApplication::applicationPid());
        // Process ids get reused, so a database of this name may remain from a run that ended
        // without cleanup.
        runOnTestServer(QStringLiteral("drop database if exists %1 with (force)").arg(m_name));
        runOnTestServer(QStringLiteral("create database %1").arg(m_name));
        Database db(prototypeHome());
        db.openServer(ServerAddress::parse(testServerAddress()).withDatabase(m_name));
        createAllTables(db);
        ensureFormatRecord(db);
        ensureIndexes(db);
        // PostgreSQL refuses to copy a template database while another session is connected to it,
        // so this connection has to end before a TestHome clones the set.
        db.closeDatabase();
    }
    ~ServerPrototype()
    {
        // A destructor that lets an exception out ends the process, so a failed drop is ignored.
        try {
            runOnTestServer(QStringLiteral("drop database if exists %1 with (force)").arg(m_name));
        } catch (...) {
        }
    }
    QString name() const { return m_name; }

private:
    QString m_name;
};

const ServerPrototype &serverPrototype()
{
    static ServerPrototype prototype;
    return prototype;
}

} // namespace

bool testsOnServer()
{
    // The answer is fixed at the first successful call; changing the environment later has no
    // effect. When the address is missing, each call throws again.
    static const bool on = [] {
        if (qEnvironmentVariable("PELORA_TEST_ENGINE") != QLatin1String("server"))
            return false;
        if (qEnvironmentVariable("PELORA_TEST_SERVER").isEmpty())
            throw std::runtime_error("PELORA_TEST_ENGINE=server needs PELORA_TEST_SERVER");
        return true;
    }();
    return on;
}

QString testServerAddress()
{
    return qEnvironmentVariable("PELORA_TEST_SERVER");
}

void runOnTestServer(const QString &sql)
{
    Database db(QDir::tempPath());
    db.openServer(ServerAddress::parse(testServerAddress()));
    db.runSql(sql);
}

TestHome::TestHome()
{
    if (!m_dir.isValid())
        throw std::runtime_error("cannot create a temporary folder");
    // Operators created by tests get cheap hashes; verifying works for either cost.
    Passwords::useMinimalCostForTests();
    // Runs, like the cheap hashing above, before prototypeHome(), whose first call performs the
    // installation.
    registerAllKinds();
    copyTree(prototypeHome(), m_dir.path());

    m_db = std::make_unique<Database>(m_dir.path());
    m_location = QStringLiteral("jxc.db");
    if (testsOnServer()) {
        static int counter = 0;
        const QString prototype = serverPrototype().name();
        // The counter separates homes within one process: with process id 4242 the first two are
        // pelora_t4242_1 and pelora_t4242_2.
        m_serverName = QStringLiteral("pelora_t%1_%2").arg(QCoreApplication::applicationPid()).arg(++counter);
        runOnTestServer(QStringLiteral("drop database if exists %1 with (force)").arg(m_serverName));
        runOnTestServer(QStringLiteral("create database %1 template %2").arg(m_serverName, prototype));
        m_location = ServerAddress::parse(testServerAddress()).withDatabase(m_serverName).toString();
        m_db->openCatalogue();
        // The session lookups below find the account set by zt_dbname, so the row must hold
        // exactly the text in m_location.
        m_db->runSqlZT(QStringLiteral("update jxc_xtzt set zt_dbname=? where zt_sn=?"),
                       {m_location, QLatin1String(BuiltInAccountSet::number)});
        m_db->closeCatalogue();
    }
    m_db->openDatabase(m_location);
    m_ctx = std::make_unique<Context>(*m_db);
    Session &s = m_ctx->session;
    s.operatorName = QStringLiteral("admin");
    s.roleCode = m_db->queryValue(QStringLiteral("select r_sn from jxc_admin where a_name=?"), {s.operatorName});
    s.dbFileName = m_location;
    m_db->openCatalogue();
    s.accountSetNumber = m_db->queryValueZT(QStringLiteral("select zt_sn from jxc_xtzt where zt_dbname=?"), {s.dbFileName});
    s.accountSetName = m_db->queryValueZT(QStringLiteral("select zt_name from jxc_xtzt where zt_dbname=?"), {s.dbFileName});
    m_db->closeCatalogue();
#ifdef PELORA_HAVE_SYSTEM_PARAMETERS
    loadSystemParameters(*m_ctx);
#endif
}

TestHome::~TestHome()
{
    // The context refers to the database, so it goes first. Both are released here rather than by
    // member destruction, which would come only after the drop below.
    m_ctx.reset();
    m_db.reset();
    if (!m_serverName.isEmpty()) {
        try {
            runOnTestServer(QStringLiteral("drop database if exists %1 with (force)").arg(m_serverName));
        } catch (...) {
        }
    }
}

CliResult TestHome::cli(const QStringList &args, const QMap<QString, QString> &env) const
{
    return runPeloraCli(QStringList{QStringLiteral("--home"), path()} + args, env);
}

QString peloraCliPath()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/pelora-cli");
}

CliResult runPeloraCli(const QStringList &args, const QMap<QString, QString> &env, const QByteArray &input)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("PELORA_HOME"));
    environment.remove(QStringLiteral("PELORA_PASSWORD"));
    // Applied after the removals, so a test can still pass its own PELORA_PASSWORD.
    for (auto it = env.begin(); it != env.end(); ++it)
        environment.insert(it.key(), it.value());
    process.setProcessEnvironment(environment);
    process.start(peloraCliPath(), args);
    CliResult result;
    if (!process.waitForStarted(10000)) {
        result.err = QStringLiteral("cannot start %1: %2").arg(peloraCliPath(), process.errorString());
        return result;
    }
    if (!input.isEmpty())
        process.write(input);
    // Signals end of input; a child reading standard input to its end would otherwise wait until
    // the timeout.
    process.closeWriteChannel();
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        result.err = QStringLiteral("pelora-cli did not finish");
        return result;
    }
    // A crash gives -1, as do a failed start and a timeout; those two also explain themselves in
    // err.
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());
    return result;
}

bool makeForeignDatabase(const QString &path)
{
    const QString name = QStringLiteral("foreign-maker");
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        if (db.open()) {
            QSqlQuery q(db);
            ok = q.exec(QStringLiteral("create table customers (id INTEGER, name TEXT)"))
                 && q.exec(QStringLiteral("insert into customers values (1, 'x')"));
            q.finish();
            db.close();
        }
    }
    // Qt wants every QSqlDatabase and QSqlQuery on a connection gone before it is removed, hence
    // the inner block above.
    QSqlDatabase::removeDatabase(name);
    return ok;
}
