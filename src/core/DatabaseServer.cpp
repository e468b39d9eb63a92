// The database's side that speaks to a PostgreSQL server: opening a server
// account set by its address, what the database holds, and the passwords
// typed at login, which stay in memory for the run.

#include "Database.h"
#include "Errors.h"
#include "Schema.h"
#include "SchemaUpgrade.h"
#include "ServerAddress.h"
#include "SqlDialect.h"

#include <QMap>
#include <QSqlError>
#include <QSqlQuery>

namespace {

// The tables an account set of this program always has.
const QStringList &requiredSetTables()
{
    static const QStringList tables{QStringLiteral("jxc_admin"), QStringLiteral("jxc_role"), QStringLiteral("jxc_xtcs"),
                                    QStringLiteral("jxc_goods"), QStringLiteral("jxc_goodslist")};
    return tables;
}

} // namespace

ServerSetState Database::inspectServer()
{
    QStringList tables;
    {
        QSqlQuery q = openSelect(SqlDialect::tableNamesQuery(engine()));
        while (q.next())
            tables << q.value(0).toString().toLower();
    }
    if (tables.isEmpty())
        return ServerSetState::Empty;
    for (const QString &table : requiredSetTables())
        if (!tables.contains(table))
            return ServerSetState::Foreign;
    return ServerSetState::Ours;
}

QString Database::serverStateText(ServerSetState state, const QString &address)
{
    switch (state) {
    case ServerSetState::Empty:
        return QStringLiteral("数据库 %1 是空的，其中没有帐套。").arg(address);
    case ServerSetState::Foreign:
        return QStringLiteral("数据库 %1 不是本系统的帐套数据库，没有打开它。").arg(address);
    case ServerSetState::Ours:
        break;
    }
    return QString();
}

void Database::openServerSet(const QString &addressText)
{
    ServerAddress address;
    try {
        address = ServerAddress::parse(addressText);
    } catch (const Refusal &r) {
        throw DbError(r.text());
    }
    openServer(address, serverPassword(address));
    try {
        const ServerSetState state = inspectServer();
        if (state != ServerSetState::Ours)
            throw DbError(serverStateText(state, address.toString()));
        requireKnownSchema(*this);
        upgradeOlderLayout(*this);
        ensureIndexes(*this);
        ensureFormatRecord(*this);
    } catch (...) {
        closeDatabase();
        throw;
    }
}

namespace {

QMap<QString, QString> &serverPasswords()
{
    static QMap<QString, QString> passwords;
    return passwords;
}

} // namespace

void Database::setServerPassword(const ServerAddress &address, const QString &password)
{
    if (password.isEmpty())
        serverPasswords().remove(address.toString());
    else
        serverPasswords().insert(address.toString(), password);
}

QString Database::serverPassword(const ServerAddress &address)
{
    return serverPasswords().value(address.toString());
}

void Database::openServer(const ServerAddress &address, const QString &password)
{
    closeDatabase();
    QSqlDatabase db = QSqlDatabase::addDatabase(SqlDialect::driverName(SqlEngine::Postgres), m_connName);
    db.setHostName(address.host);
    if (address.port > 0)
        db.setPort(address.port);
    db.setDatabaseName(address.database);
    db.setUserName(address.user);
    if (!password.isEmpty())
        db.setPassword(password);
    db.setConnectOptions(QStringLiteral("connect_timeout=10;application_name=pelora"));
    // Money and quantities arrive as the server's exact text, never as double.
    db.setNumericalPrecisionPolicy(QSql::HighPrecision);
    const bool opened = db.open();
    // Nothing of the password stays with the connection once it is open.
    db.setPassword(QString());
    if (!opened) {
        const QSqlError error = db.lastError();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_connName);
        throw DbError(QStringLiteral("无法连接数据库服务器“%1”：%2").arg(address.toString(), error.text().trimmed()));
    }
    m_engine = SqlEngine::Postgres;
    try {
        QSqlQuery q(db);
        // Warnings of the server (a notice per dropped table) are not errors.
        if (!q.exec(QStringLiteral("set client_min_messages to warning")))
            throw DbError(q.lastError().text());
    } catch (...) {
        closeDatabase();
        throw;
    }
    m_readOnly = false;
    m_fileName = address.toString();
    m_filePath = m_fileName;
}
