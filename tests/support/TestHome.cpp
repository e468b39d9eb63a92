#include "TestHome.h"

#include "RegisterAllKinds.h"
#include "core/Home.h"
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
    static const QString path = [] {
        if (!dir.isValid())
            throw std::runtime_error("cannot create a temporary folder");
        installHome(dir.path());
        return dir.path();
    }();
    return path;
}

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

} // namespace

TestHome::TestHome()
{
    if (!m_dir.isValid())
        throw std::runtime_error("cannot create a temporary folder");
    // Operators created by tests get cheap hashes; verifying works for either cost.
    Passwords::useMinimalCostForTests();
    registerAllKinds();
    copyTree(prototypeHome(), m_dir.path());

    m_db = std::make_unique<Database>(m_dir.path());
    m_db->openDatabase(QStringLiteral("jxc.db"));
    m_ctx = std::make_unique<Context>(*m_db);
    Session &s = m_ctx->session;
    s.operatorName = QStringLiteral("admin");
    s.roleCode = m_db->queryValue(QStringLiteral("select r_sn from jxc_admin where a_name=?"), {s.operatorName});
    s.dbFileName = QStringLiteral("jxc.db");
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
    m_ctx.reset();
    m_db.reset();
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
    process.closeWriteChannel();
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        result.err = QStringLiteral("pelora-cli did not finish");
        return result;
    }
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
    QSqlDatabase::removeDatabase(name);
    return ok;
}
