#include "Database.h"

#include "Errors.h"
#include "ValueText.h"

#include <QAtomicInt>
#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlRecord>

namespace {

QAtomicInt g_connectionCounter;

QString nextConnectionName(const char *kind)
{
    return QStringLiteral("pelora-%1-%2").arg(QLatin1String(kind)).arg(g_connectionCounter.fetchAndAddRelaxed(1));
}

[[noreturn]] void fail(const QSqlError &error, const QString &sql = QString())
{
    QString text = error.databaseText().isEmpty() ? error.text() : error.databaseText();
    if (text.trimmed().isEmpty())
        text = QStringLiteral("database error");
    Q_UNUSED(sql);
    throw DbError(text);
}

void bindAll(QSqlQuery &query, const SqlParams &params)
{
    for (int i = 0; i < params.size(); ++i)
        query.bindValue(i, params.at(i));
}

} // namespace

Database::Database(const QString &homeDir)
    : m_home(QDir(homeDir).absolutePath()),
      m_connName(nextConnectionName("set")),
      m_catName(nextConnectionName("cat"))
{
}

Database::~Database()
{
    closeDatabase();
    closeCatalogue();
}

QString Database::dataDir() const
{
    return m_home + QStringLiteral("/data");
}

QSqlDatabase Database::openConnection(const QString &name, const QString &path)
{
    if (QSqlDatabase::contains(name)) {
        {
            QSqlDatabase old = QSqlDatabase::database(name, false);
            old.close();
        }
        QSqlDatabase::removeDatabase(name);
    }
    if (!QFileInfo::exists(path))
        throw DbError(QStringLiteral("数据库文件不存在：%1").arg(QDir::toNativeSeparators(path)));
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    db.setDatabaseName(path);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    if (!db.open()) {
        QSqlError err = db.lastError();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
        fail(err);
    }
    configureConnection(db);
    return db;
}

void Database::configureConnection(QSqlDatabase &db)
{
    QSqlQuery q(db);
    for (const char *pragma : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=FULL",
                               "PRAGMA busy_timeout=5000", "PRAGMA foreign_keys=OFF"}) {
        if (!q.exec(QLatin1String(pragma)))
            fail(q.lastError());
        q.finish();
    }
}

void Database::openDatabase(const QString &fileName)
{
    openFile(dataDir() + QLatin1Char('/') + fileName);
    m_fileName = fileName;
}

void Database::openFile(const QString &path)
{
    closeDatabase();
    openConnection(m_connName, path);
    m_filePath = QFileInfo(path).absoluteFilePath();
    m_fileName = QFileInfo(path).fileName();
}

void Database::closeDatabase()
{
    if (QSqlDatabase::contains(m_connName)) {
        {
            QSqlDatabase db = QSqlDatabase::database(m_connName, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(m_connName);
    }
    m_txDepth = 0;
    m_fileName.clear();
    m_filePath.clear();
}

bool Database::isOpen() const
{
    return QSqlDatabase::contains(m_connName) && QSqlDatabase::database(m_connName, false).isOpen();
}

void Database::requireOpen() const
{
    if (!isOpen())
        throw DbError(QStringLiteral("帐套数据库没有打开"));
}

QSqlDatabase Database::connection() const
{
    requireOpen();
    return QSqlDatabase::database(m_connName, false);
}

QString Database::queryValueOn(QSqlDatabase db, const QString &sql, const SqlParams &params)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        fail(q.lastError(), sql);
    bindAll(q, params);
    if (!q.exec())
        fail(q.lastError(), sql);
    if (!q.next())
        return QString();
    QVariant v = q.value(0);
    return valueText(v);
}

int Database::runSqlOn(QSqlDatabase db, const QString &sql, const SqlParams &params)
{
    QSqlQuery q(db);
    if (!q.prepare(sql))
        fail(q.lastError(), sql);
    bindAll(q, params);
    if (!q.exec())
        fail(q.lastError(), sql);
    return q.numRowsAffected();
}

QSqlQuery Database::selectOn(QSqlDatabase db, const QString &sql, const SqlParams &params)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        fail(q.lastError(), sql);
    bindAll(q, params);
    if (!q.exec())
        fail(q.lastError(), sql);
    return q;
}

QString Database::queryValue(const QString &sql, const SqlParams &params)
{
    return queryValueOn(connection(), sql, params);
}

int Database::runSql(const QString &sql, const SqlParams &params)
{
    return runSqlOn(connection(), sql, params);
}

QSqlQuery Database::openSelect(const QString &sql, const SqlParams &params)
{
    return selectOn(connection(), sql, params);
}

void Database::openSql(QSqlQuery &query, const QString &sql, const SqlParams &params)
{
    setSqlText(query, sql);
    bindAll(query, params);
    exec(query);
}

void Database::setSqlText(QSqlQuery &query, const QString &sql)
{
    query.finish();
    if (!query.prepare(sql))
        fail(query.lastError(), sql);
}

QSqlQuery Database::prepare(const QString &sql)
{
    QSqlQuery q(connection());
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        fail(q.lastError(), sql);
    return q;
}

void Database::exec(QSqlQuery &query)
{
    if (!query.exec())
        fail(query.lastError(), query.lastQuery());
}

void Database::exec(QSqlQuery &query, const SqlParams &params)
{
    bindAll(query, params);
    exec(query);
}

qint64 Database::lastInsertId(const QSqlQuery &query) const
{
    return query.lastInsertId().toLongLong();
}

void Database::dropTableIfExists(const QString &table)
{
    // A missing table, or one that cannot be dropped, is no error here.
    try {
        if (tableExists(table))
            runSql(QStringLiteral("drop table ") + table);
    } catch (const DbError &) {
    }
}

bool Database::tableExists(const QString &table)
{
    return !queryValue(QStringLiteral("select name from sqlite_master where type='table' and lower(name)=lower(?)"),
                       {table}).isEmpty();
}

QStringList Database::columnNames(const QString &table)
{
    QStringList names;
    const QSqlRecord rec = connection().record(table);
    for (int i = 0; i < rec.count(); ++i)
        names << rec.fieldName(i);
    return names;
}

// --- catalogue -------------------------------------------------------------

void Database::openCatalogue()
{
    openConnection(m_catName, dataDir() + QStringLiteral("/codeinfo.db"));
}

void Database::closeCatalogue()
{
    if (QSqlDatabase::contains(m_catName)) {
        {
            QSqlDatabase db = QSqlDatabase::database(m_catName, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(m_catName);
    }
}

bool Database::isCatalogueOpen() const
{
    return QSqlDatabase::contains(m_catName) && QSqlDatabase::database(m_catName, false).isOpen();
}

QSqlDatabase Database::catalogue() const
{
    if (!isCatalogueOpen())
        throw DbError(QStringLiteral("帐套目录没有打开"));
    return QSqlDatabase::database(m_catName, false);
}

QString Database::queryValueZT(const QString &sql, const SqlParams &params)
{
    return queryValueOn(catalogue(), sql, params);
}

int Database::runSqlZT(const QString &sql, const SqlParams &params)
{
    return runSqlOn(catalogue(), sql, params);
}

QSqlQuery Database::openSelectZT(const QString &sql, const SqlParams &params)
{
    return selectOn(catalogue(), sql, params);
}

// --- transactions ------------------------------------------------------------

void Database::beginTransaction()
{
    const QString sql = m_txDepth == 0 ? QStringLiteral("BEGIN IMMEDIATE")
                                       : QStringLiteral("SAVEPOINT pelora_sp%1").arg(m_txDepth);
    runSql(sql);
    ++m_txDepth;
}

void Database::commitTransaction()
{
    if (m_txDepth <= 0)
        throw DbError(QStringLiteral("no transaction to commit"));
    const QString sql = m_txDepth == 1 ? QStringLiteral("COMMIT")
                                       : QStringLiteral("RELEASE SAVEPOINT pelora_sp%1").arg(m_txDepth - 1);
    runSql(sql);
    --m_txDepth;
}

void Database::rollbackTransaction()
{
    if (m_txDepth <= 0)
        return;
    if (m_txDepth == 1) {
        runSql(QStringLiteral("ROLLBACK"));
    } else {
        const QString sp = QStringLiteral("pelora_sp%1").arg(m_txDepth - 1);
        runSql(QStringLiteral("ROLLBACK TO SAVEPOINT ") + sp);
        runSql(QStringLiteral("RELEASE SAVEPOINT ") + sp);
    }
    --m_txDepth;
}

Transaction::Transaction(Database &db) : m_db(db)
{
    m_db.beginTransaction();
}

Transaction::~Transaction()
{
    if (!m_done) {
        try {
            m_db.rollbackTransaction();
        } catch (...) {
            // Nothing sensible to do while unwinding; the engine rolls back on close.
        }
    }
}

void Transaction::commit()
{
    m_db.commitTransaction();
    m_done = true;
}
