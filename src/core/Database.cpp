/*
 * Opens the account set and the catalogue as two named Qt connections, runs SQL on them and turns
 * engine errors into DbError. A local set passes a file check, connection set-up and the schema
 * steps in that order, while a server address takes a path of its own. The transaction calls share
 * one depth counter: the outer level is a real transaction and the inner ones are savepoints.
 * Transaction ties a level to a scope and rolls it back unless commit succeeded, and
 * CatalogueScope does the like for an open catalogue.
 */
#include "Database.h"
#include "Schema.h"
#include "SchemaUpgrade.h"
#include "ServerAddress.h"
#include "SqlDialect.h"
#include "SqliteLink.h"

#include "Errors.h"
#include "ValueText.h"

#include <QAtomicInt>
#include <QDateTime>
#include <QSqlDriver>
#include <QThread>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlRecord>
#include <QUrl>
#include <QUrlQuery>
#include <QMap>

#include <sqlite3.h>
#include <unistd.h>

namespace {

// Qt registers connections by name for the whole process, so the counter keeps two Database
// objects, or a file check running beside them, from taking over each other's connection.
QAtomicInt g_connectionCounter;

QString nextConnectionName(const char *kind)
{
    return QStringLiteral("pelora-%1-%2").arg(QLatin1String(kind)).arg(g_connectionCounter.fetchAndAddRelaxed(1));
}

// SQLite's "busy" and "locked" results: another connection holds the lock
// longer than the busy timeout allowed us to wait.
bool isLockError(const QSqlError &error, const QString &text)
{
    bool ok = false;
    // SQLite may report an extended code whose low byte is the basic one: 261 & 0xff is 5, still
    // "busy". The text search below covers errors that carry no usable number.
    const int code = error.nativeErrorCode().toInt(&ok);
    if (ok && ((code & 0xff) == 5 || (code & 0xff) == 6))
        return true;
    return text.contains(QLatin1String("database is locked"), Qt::CaseInsensitive)
        || text.contains(QLatin1String("database table is locked"), Qt::CaseInsensitive);
}

QString connectionLostText(const QString &detail)
{
    return QStringLiteral("与数据库服务器的连接中断了，这次操作没有完成，已写的内容都已撤销。请检查服务器和网络后重试。（%1）")
        .arg(detail);
}

// Does not return, so callers can go on without an else branch. A lock is tested before a lost
// connection, and the engine's own words stay in brackets inside the friendlier message.
[[noreturn]] void fail(const QSqlError &error, const QString &sql = QString())
{
    QString text = error.databaseText().isEmpty() ? error.text() : error.databaseText();
    if (text.trimmed().isEmpty())
        text = QStringLiteral("database error");
    Q_UNUSED(sql);
    if (isLockError(error, text))
        text = QStringLiteral("另一个程序正在写入帐套，请稍后再试。（%1）").arg(text);
    else if (SqlDialect::isConnectionLost(error))
        text = connectionLostText(text);
    throw DbError(text);
}

QString nativePath(const QString &path)
{
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

// The folder must be writable as well, because SQLite creates its journal or -wal file beside the
// database.
bool canWrite(const QString &path)
{
    const QByteArray file = QFile::encodeName(path);
    const QByteArray dir = QFile::encodeName(QFileInfo(path).absolutePath());
    return ::access(file.constData(), W_OK) == 0 && ::access(dir.constData(), W_OK) == 0;
}

// A URI that opens `path` without ever writing: read-only, and immutable when
// no write-ahead log exists, so that not even the -wal and -shm companions
// are created beside a file that is not ours or a folder we may not write.
QString readOnlyUri(const QString &path)
{
    // Building the address through QUrl escapes characters such as "?" or "#" in a folder name,
    // which would otherwise end the path part of the URI.
    QUrl url = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("mode"), QStringLiteral("ro"));
    if (!QFileInfo::exists(path + QStringLiteral("-wal")))
        query.addQueryItem(QStringLiteral("immutable"), QStringLiteral("1"));
    url.setQuery(query);
    return QString::fromLatin1(url.toEncoded());
}

// The bytes 0x10 0x00 give 4096. The caller must make sure that offset + size lies within the
// array; inspectFile checks for the full 100 header bytes first.
quint32 bigEndian(const QByteArray &bytes, int offset, int size)
{
    quint32 value = 0;
    for (int i = 0; i < size; ++i)
        value = (value << 8) | quint8(bytes.at(offset + i));
    return value;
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

QSqlDatabase Database::openConnection(const QString &name, const QString &path, OpenMode mode, bool *readOnly)
{
    // A connection left under this name is removed first. The inner block ends the handle's life
    // before removeDatabase, which expects no handle to be in use any more.
    if (QSqlDatabase::contains(name)) {
        {
            QSqlDatabase old = QSqlDatabase::database(name, false);
            old.close();
        }
        QSqlDatabase::removeDatabase(name);
    }
    // A plain SQLite open for writing would create a missing file, leaving an empty database where
    // an account set was expected.
    if (!QFileInfo::exists(path))
        throw DbError(fileStateText(FileState::Missing, path, FileKind::AccountSet));
    const bool ro = mode == OpenMode::ReadOnly || (mode == OpenMode::ReadOnlyIfUnwritable && !canWrite(path));
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    QString options = QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(m_busyTimeout);
    if (ro) {
        options += QStringLiteral(";QSQLITE_OPEN_READONLY;QSQLITE_OPEN_URI");
        db.setDatabaseName(readOnlyUri(path));
    } else {
        db.setDatabaseName(path);
    }
    db.setConnectOptions(options);
    // On failure the local handle is closed and emptied before the name is removed, so a failed
    // open leaves no registered connection behind and the caller sees the original error.
    try {
        if (!db.open())
            fail(db.lastError());
        configureConnection(db, ro);
    } catch (...) {
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
        throw;
    }
    if (readOnly)
        *readOnly = ro;
    return db;
}

void Database::configureConnection(QSqlDatabase &db, bool readOnly)
{
    QSqlQuery q(db);
    auto run = [&](const QString &sql) {
        if (!q.exec(sql))
            fail(q.lastError());
        QString value = q.next() ? q.value(0).toString() : QString();
        q.finish();
        return value;
    };
    // The wait comes first: switching the journal below may itself wait for
    // another program's lock.
    run(QStringLiteral("PRAGMA busy_timeout=%1").arg(m_busyTimeout));
    installBusyHandler(db);
    run(QStringLiteral("PRAGMA foreign_keys=OFF"));
    if (readOnly)
        return;
    // Switching the journal writes the file; a file already in WAL is left
    // alone, so opening an account set never needs the write lock.
    if (run(QStringLiteral("PRAGMA journal_mode")).compare(QLatin1String("wal"), Qt::CaseInsensitive) != 0)
        run(QStringLiteral("PRAGMA journal_mode=WAL"));
    // In WAL mode, FULL syncs the log at each commit, so a committed transaction outlasts a power
    // cut at the price of slower commits.
    run(QStringLiteral("PRAGMA synchronous=FULL"));
}

void Database::setBusyTimeout(int milliseconds)
{
    // A negative wait becomes 0. Connections that are open now get the new value at once; the
    // others take it from m_busyTimeout when they open.
    m_busyTimeout = qMax(0, milliseconds);
    for (const QString &name : {m_connName, m_catName}) {
        if (!QSqlDatabase::contains(name))
            continue;
        QSqlDatabase db = QSqlDatabase::database(name, false);
        if (!db.isOpen())
            continue;
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("PRAGMA busy_timeout=%1").arg(m_busyTimeout)))
            fail(q.lastError());
        q.finish();
        installBusyHandler(db);
    }
}

namespace {

// One hook serves every Database object in the process. Being a function-local static, it is
// created at first use and does not depend on the order of static initialisation.
std::function<void()> &busyHook()
{
    static std::function<void()> hook;
    return hook;
}

using BusyHandlerFn = decltype(&sqlite3_busy_handler);
BusyHandlerFn sqliteBusyHandler()
{
    static const BusyHandlerFn fn = [] {
        BusyHandlerFn f = nullptr;
        SqliteLink::resolve(f, "sqlite3_busy_handler");
        return f;
    }();
    return fn;
}

} // namespace

// The hook is looked at when a connection is set up. One that is set later takes effect with the
// next open or setBusyTimeout call, if no hook was there before.
void Database::setBusyHook(std::function<void()> hook)
{
    busyHook() = std::move(hook);
}

// Replaces the plain busy timeout (which the PRAGMA above set) by a handler
// that waits the same time and tells the hook when a wait begins.
void Database::installBusyHandler(QSqlDatabase &db)
{
    if (!busyHook())
        return;
    // The handle is cast below without further checks, so the type name must prove that it holds a
    // sqlite3 pointer. If the function or handle is not available, the plain timeout stays in
    // force.
    const BusyHandlerFn install = sqliteBusyHandler();
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    if (!install || !handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return;
    sqlite3 *connection = *static_cast<sqlite3 *const *>(handle.constData());
    // The connection keeps a bare pointer to this object, so it must not outlive it; the
    // destructor closes both connections.
    if (connection)
        install(connection, &Database::busyHandler, this);
}

// SQLite calls this again and again while a lock is held, with count 0 at the start of each wait.
// Returning 0 gives up with a "busy" error, and 1 tries the lock again.
int Database::busyHandler(void *self, int count)
{
    Database *db = static_cast<Database *>(self);
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    if (count == 0) {
        db->m_busySince = now;
        if (busyHook())
            busyHook()();
    }
    const qint64 waited = now - db->m_busySince;
    if (waited >= db->m_busyTimeout)
        return 0;
    // Sleeps are cut to the time that is left: a 50 ms timeout waits about 20, 20 and 10 ms and
    // then gives up.
    QThread::msleep(ulong(qMin<qint64>(20, db->m_busyTimeout - waited)));
    return 1;
}

namespace {

// What an engine error on opening or reading a file means: a damaged file,
// or one that could not be read at all (permission, I/O error, a lock held).
FileState stateOfError(const QSqlError &error, QString *detail)
{
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok) & 0xff;
    // SQLITE_CORRUPT, SQLITE_NOTADB
    if (ok && (code == 11 || code == 26))
        return FileState::Damaged;
    // An error with neither a number nor an engine text counts as damage, since there is no detail
    // to show for it.
    if (!ok && error.databaseText().isEmpty())
        return FileState::Damaged;
    if (detail)
        *detail = error.databaseText().isEmpty() ? error.text() : error.databaseText();
    return FileState::Unreadable;
}

} // namespace

// Goes from cheap tests to costly ones: file facts, then the 100-byte header, then a read-only
// connection that looks for the required tables. The first finding decides. `detail` is filled for
// the Unreadable state alone, where the message needs a cause.
FileState Database::inspectFile(const QString &path, FileKind kind, QString *detail)
{
    const QFileInfo info(path);
    if (!info.exists())
        return FileState::Missing;
    if (!info.isFile())
        return FileState::NotSqlite;
    if (info.size() == 0)
        return FileState::Empty;
    QByteArray header;
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            if (detail)
                *detail = file.errorString();
            return FileState::Unreadable;
        }
        header = file.read(100);
        if (file.error() != QFileDevice::NoError) {
            if (detail)
                *detail = file.errorString();
            return FileState::Unreadable;
        }
    }
    static const QByteArray magic("SQLite format 3\0", 16);
    // A short file that matches the beginning of the signature is a database cut off early and
    // counts as damaged; one holding "hello" is not a database at all.
    if (!header.startsWith(magic))
        return magic.startsWith(header) ? FileState::Damaged : FileState::NotSqlite;
    if (header.size() < 100)
        return FileState::Damaged;
    // A database file is whole pages; the header tells how many when its
    // count is current (change counter equal to "version valid for").
    quint32 pageSize = bigEndian(header, 16, 2);
    // The two-byte field cannot hold 65536, so the file format writes 1 for it.
    if (pageSize == 1)
        pageSize = 65536;
    // A power of two shares no bit with the number below it: 4096 & 4095 is 0, but 1000 & 999 is
    // 992, so 1000 is refused.
    if (pageSize < 512 || pageSize > 65536 || (pageSize & (pageSize - 1)) != 0)
        return FileState::Damaged;
    if (info.size() % pageSize != 0)
        return FileState::Damaged;
    const quint32 pages = bigEndian(header, 28, 4);
    // Catches a file cut exactly at a page border, which the remainder test lets through: 10 pages
    // of 4096 need 40960 bytes, so 36864 bytes count as damaged. A file longer than its count
    // passes.
    if (pages > 0 && bigEndian(header, 24, 4) == bigEndian(header, 92, 4)
        && quint64(info.size()) < quint64(pages) * pageSize)
        return FileState::Damaged;

    const QStringList required = kind == FileKind::Catalogue
        ? QStringList{QStringLiteral("jxc_xtzt")}
        : QStringList{QStringLiteral("jxc_admin"), QStringLiteral("jxc_role"), QStringLiteral("jxc_xtcs"),
                      QStringLiteral("jxc_goods"), QStringLiteral("jxc_goodslist")};
    const QString name = nextConnectionName("inspect");
    FileState state = FileState::Ours;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=5000"));
        db.setDatabaseName(readOnlyUri(path));
        if (!db.open()) {
            state = stateOfError(db.lastError(), detail);
        } else {
            QSqlQuery q(db);
            if (!q.exec(QStringLiteral("select lower(name) from sqlite_master where type = 'table'"))) {
                state = stateOfError(q.lastError(), detail);
            } else {
                QStringList tables;
                while (q.next())
                    tables << q.value(0).toString();
                // next() returns false on an error as well as at the end. Without this test, a
                // list broken off by a read error would make a damaged set look foreign.
                if (q.lastError().isValid())
                    state = stateOfError(q.lastError(), detail);
                else
                    for (const QString &table : required)
                        if (!tables.contains(table))
                            state = FileState::Foreign;
            }
            q.finish();
            // The tables being there says little when their pages are gone.
            if (state == FileState::Ours) {
                QSqlQuery rows(db);
                for (const QString &table : required) {
                    if (!rows.exec(QStringLiteral("select * from ") + table + QStringLiteral(" limit 1"))) {
                        state = stateOfError(rows.lastError(), detail);
                        break;
                    }
                    rows.next();
                    // An empty table is fine here; a false next() counts as a problem only
                    // together with an error.
                    if (rows.lastError().isValid()) {
                        state = stateOfError(rows.lastError(), detail);
                        break;
                    }
                    rows.finish();
                }
            }
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return state;
}

QString Database::fileStateText(FileState state, const QString &path, FileKind kind, const QString &detail)
{
    const QString what = kind == FileKind::Catalogue ? QStringLiteral("帐套目录") : QStringLiteral("帐套数据库");
    const QString file = nativePath(path);
    switch (state) {
    case FileState::Missing:
        return QStringLiteral("数据库文件不存在：%1").arg(file);
    case FileState::Empty:
        return QStringLiteral("%1文件是空的，没有建立完成：%2").arg(what, file);
    case FileState::Damaged:
        return QStringLiteral("%1文件已损坏（不完整或无法读取）：%2").arg(what, file);
    case FileState::Unreadable:
        return QStringLiteral("无法读取%1文件：%2（%3）").arg(what, file, detail.isEmpty() ? QStringLiteral("读取失败") : detail);
    case FileState::NotSqlite:
    case FileState::Foreign:
        return QStringLiteral("文件 %1 不是本系统的%2，没有打开它。").arg(file, what);
    case FileState::Ours:
        break;
    }
    return QString();
}

// Returns an empty text when the file can be used. `shownAs` changes the path in the message and
// not the file that is examined.
QString Database::fileProblem(const QString &path, FileKind kind, const QString &shownAs)
{
    QString detail;
    const FileState state = inspectFile(path, kind, &detail);
    if (state == FileState::Ours)
        return QString();
    return fileStateText(state, shownAs.isEmpty() ? path : shownAs, kind, detail);
}

void Database::requireOurs(const QString &path, FileKind kind) const
{
    const QString problem = fileProblem(path, kind);
    if (!problem.isEmpty())
        throw DbError(problem);
}

// The order is deliberate: the file is checked before a connection exists, and the schema must be
// known before an older layout is upgraded. If either schema step throws, the set is closed again.
// A read-only set skips the upgrade, the indexes and the format record, since they all write.
void Database::openDatabase(const QString &fileName, OpenMode mode)
{
    closeDatabase();
    if (ServerAddress::looksLikeServer(fileName)) {
        openServerSet(fileName);
        return;
    }
    const QString path = dataDir() + QLatin1Char('/') + fileName;
    requireOurs(path, FileKind::AccountSet);
    openFile(path, mode);
    // Replaces the bare name that openFile stored by the name the caller gave, which may include a
    // subfolder of the data directory.
    m_fileName = fileName;
    try {
        requireKnownSchema(*this);
        if (!m_readOnly)
            upgradeOlderLayout(*this);
    } catch (...) {
        closeDatabase();
        throw;
    }
    if (!m_readOnly) {
        ensureIndexes(*this);
        ensureFormatRecord(*this);
    }
}

// Opens a file without checking its content or schema, so that is up to the caller. The members
// are set after the connection succeeded; a failed open leaves them as closeDatabase reset them.
void Database::openFile(const QString &path, OpenMode mode)
{
    closeDatabase();
    bool readOnly = false;
    openConnection(m_connName, path, mode, &readOnly);
    m_readOnly = readOnly;
    m_filePath = QFileInfo(path).absoluteFilePath();
    m_fileName = QFileInfo(path).fileName();
}

SqlEngine Database::engine() const
{
    return m_engine;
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
    // An open transaction ends with its connection, so the depth must go back to 0, or the next
    // begin would ask for a savepoint with no transaction around it.
    m_txDepth = 0;
    m_readOnly = false;
    m_engine = SqlEngine::Sqlite;
    m_fileName.clear();
    m_filePath.clear();
}

bool Database::isOpen() const
{
    // Passing false stops Qt from opening a closed connection just because its state is asked for.
    return QSqlDatabase::contains(m_connName) && QSqlDatabase::database(m_connName, false).isOpen();
}

void Database::requireOpen() const
{
    if (!isOpen()) {
        // A server set still open here whose driver closed the connection
        // has lost it (the driver closes it when it finds the server gone).
        if (m_engine == SqlEngine::Postgres && !m_fileName.isEmpty())
            throw DbError(connectionLostText(m_fileName));
        throw DbError(QStringLiteral("帐套数据库没有打开"));
    }
}

QSqlDatabase Database::connection() const
{
    requireOpen();
    return QSqlDatabase::database(m_connName, false);
}

namespace {

// Runs a statement once. One without values goes to the engine as it is: the
// server prepares only queries and changes of rows, never statements that
// create or drop.
void execOnce(QSqlQuery &q, const QString &sql, const SqlParams &params)
{
    if (params.isEmpty()) {
        if (!q.exec(sql))
            fail(q.lastError(), sql);
        return;
    }
    if (!q.prepare(sql))
        fail(q.lastError(), sql);
    // Values are bound by position from 0, so their order must follow the question marks in the
    // statement.
    bindAll(q, params);
    if (!q.exec())
        fail(q.lastError(), sql);
}

} // namespace

QString Database::queryValueOn(QSqlDatabase db, const QString &sql, const SqlParams &params)
{
    QSqlQuery q(db);
    q.setForwardOnly(SqlDialect::forwardOnlyReads(SqlDialect::engineOf(db)));
    execOnce(q, sql, params);
    if (!q.next())
        return QString();
    return valueText(CellReader(q).value(0));
}

int Database::runSqlOn(QSqlDatabase db, const QString &sql, const SqlParams &params)
{
    QSqlQuery q(db);
    execOnce(q, sql, params);
    return q.numRowsAffected();
}

QSqlQuery Database::selectOn(QSqlDatabase db, const QString &sql, const SqlParams &params)
{
    QSqlQuery q(db);
    q.setForwardOnly(SqlDialect::forwardOnlyReads(SqlDialect::engineOf(db)));
    execOnce(q, sql, params);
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
    // Ends the result of the previous run before the query object takes its new statement.
    query.finish();
    if (!query.prepare(sql))
        fail(query.lastError(), sql);
}

QSqlQuery Database::prepare(const QString &sql)
{
    QSqlQuery q(connection());
    // Forward-only mode has to be chosen before the statement is prepared and run. Callers then
    // read rows in order and cannot step back.
    q.setForwardOnly(SqlDialect::forwardOnlyReads(engine()));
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

// Call it straight after the insert on the same connection, because a later insert replaces the
// value.
qint64 Database::lastInsertId(const QSqlQuery &query) const
{
    if (engine() == SqlEngine::Sqlite)
        return query.lastInsertId().toLongLong();
    // The server's driver reports no key of its own; the connection knows
    // the last value its counters gave.
    QSqlQuery q(connection());
    if (!q.exec(SqlDialect::lastInsertIdQuery(SqlEngine::Postgres)) || !q.next())
        fail(q.lastError());
    return q.value(0).toLongLong();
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
    return !queryValue(SqlDialect::tableExistsQuery(engine()), {table}).isEmpty();
}

// Gives an empty list for a table the connection does not know, so a caller cannot tell a missing
// table from one without columns.
QStringList Database::columnNames(const QString &table)
{
    QStringList names;
    const QSqlRecord rec = connection().record(table);
    for (int i = 0; i < rec.count(); ++i)
        names << rec.fieldName(i);
    return names;
}

// --- catalogue -------------------------------------------------------------

void Database::openCatalogue(OpenMode mode)
{
    closeCatalogue();
    const QString path = dataDir() + QStringLiteral("/codeinfo.db");
    requireOurs(path, FileKind::Catalogue);
    // No read-only result is asked for here, so isReadOnly-style state in m_readOnly describes the
    // account set and not the catalogue.
    openConnection(m_catName, path, mode, nullptr);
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

// Runs outside the transaction calls below, which work on the account set's connection: rolling
// back a Transaction does not undo what was written here.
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
    if (m_txDepth == 0) {
        // The first statement starts the transaction and the rest run inside it. If one of those
        // fails, the ROLLBACK clears the half-started transaction while the depth is still 0.
        const QStringList begin = SqlDialect::beginWrite(engine());
        runSql(begin.first());
        try {
            for (qsizetype i = 1; i < begin.size(); ++i)
                queryValue(begin.at(i));
        } catch (...) {
            runSql(QStringLiteral("ROLLBACK"));
            throw;
        }
    } else {
        // Savepoints are numbered by the depth outside them. Three nested begins run the begin
        // statement, pelora_sp1 and pelora_sp2 and leave the depth at 3; the next commit releases
        // pelora_sp2.
        runSql(QStringLiteral("SAVEPOINT pelora_sp%1").arg(m_txDepth));
    }
    ++m_txDepth;
}

void Database::commitTransaction()
{
    if (m_txDepth <= 0)
        throw DbError(QStringLiteral("no transaction to commit"));
    const QString sql = m_txDepth == 1 ? QStringLiteral("COMMIT")
                                       : QStringLiteral("RELEASE SAVEPOINT pelora_sp%1").arg(m_txDepth - 1);
    runSql(sql);
    // Lowered after the statement succeeded, so a failed COMMIT leaves the level open for the
    // destructor of Transaction to roll back.
    --m_txDepth;
}

void Database::rollbackTransaction()
{
    // Unlike a commit, a rollback without an open level is accepted silently.
    if (m_txDepth <= 0)
        return;
    // The level ends here whatever the engine answers: a depth left behind by
    // a failed ROLLBACK would turn the next BEGIN into a savepoint of a
    // transaction that no longer exists.
    const int level = m_txDepth--;
    if (level == 1) {
        runSql(QStringLiteral("ROLLBACK"));
    } else {
        const QString sp = QStringLiteral("pelora_sp%1").arg(level - 1);
        // ROLLBACK TO undoes the writes but keeps the savepoint itself; the RELEASE after it
        // removes it, so the name is free for the next level.
        runSql(QStringLiteral("ROLLBACK TO SAVEPOINT ") + sp);
        runSql(QStringLiteral("RELEASE SAVEPOINT ") + sp);
    }
}

bool Database::engineInTransaction() const
{
    // The server keeps a failed transaction open until it is rolled back.
    if (engine() == SqlEngine::Postgres)
        return isOpen() && m_txDepth > 0;
    using AutocommitFn = int (*)(sqlite3 *);
    static const AutocommitFn autocommit = [] {
        AutocommitFn f = nullptr;
        SqliteLink::resolve(f, "sqlite3_get_autocommit");
        return f;
    }();
    sqlite3 *handle = isOpen() ? SqliteLink::handle(connection()) : nullptr;
    // SQLite's autocommit flag is 0 inside a transaction. When the state cannot be asked, the
    // answer is true, so a failing rollback still gets logged.
    return !autocommit || !handle || autocommit(handle) == 0;
}

Transaction::Transaction(Database &db) : m_db(db)
{
    // If this throws, the object was never built and its destructor does not run, so no level is
    // rolled back that was not begun.
    m_db.beginTransaction();
}

Transaction::~Transaction()
{
    if (!m_done) {
        // Some failures (a full disk, an I/O error, an interrupt) make the
        // engine roll the whole transaction back itself; its ROLLBACK then can
        // only fail with "no transaction is active", which would stand before
        // the real cause.
        const bool engineEnded = !m_db.engineInTransaction();
        try {
            m_db.rollbackTransaction();
        } catch (const DbError &e) {
            // Unwinding must not throw; the engine drops the writes when the
            // connection closes, and the depth is already right.
            if (!engineEnded)
                qWarning("Rollback failed: %s", qUtf8Printable(e.message()));
        } catch (...) {
            qWarning("Rollback failed");
        }
    }
}

void Transaction::commit()
{
    m_db.commitTransaction();
    // Reached after a successful commit; if the commit throws, the flag stays false and the
    // destructor rolls back.
    m_done = true;
}

// --- catalogue scope ---------------------------------------------------------

CatalogueScope::CatalogueScope(Database &db, OpenMode mode) : m_db(db)
{
    // A catalogue that is already open is used as it stands, whatever mode is asked for, and stays
    // open afterwards. With nested scopes, the one that opened it closes it.
    if (!m_db.isCatalogueOpen()) {
        m_db.openCatalogue(mode);
        m_opened = true;
    }
}

CatalogueScope::~CatalogueScope()
{
    if (m_opened)
        m_db.closeCatalogue();
}
