#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <functional>
#include <QVariant>
#include <QVariantList>

struct ServerAddress;
enum class SqlEngine;

using SqlParams = QVariantList;

// How an account set is opened. Reading commands take ReadOnlyIfUnwritable, so
// a home on read-only media (or a file without write permission) still lists
// and reports; every write then fails with the engine's read-only error.
// A read-only connection to a file without a write-ahead log reads it as
// immutable, so nothing is ever created beside it.
enum class OpenMode { ReadWrite, ReadOnlyIfUnwritable, ReadOnly };

// What a file on disk holds, as far as can be told without changing it.
enum class FileState {
    Missing,   // no such file
    Empty,     // 0 bytes: an installation that never finished
    NotSqlite, // some other kind of file
    Damaged,   // an SQLite header, but truncated or its pages not a database
    Unreadable, // could not be read at all: permission, an I/O error, a lock
    Foreign,   // a readable SQLite database without our tables
    Ours       // an account set (or catalogue) of this program
};

// What a database on a server holds, as far as its table names tell.
enum class ServerSetState {
    Empty,   // no table at all: a new account set may be built there
    Foreign, // tables of another program
    Ours     // an account set of this program
};

// Which of our two kinds of database file is expected.
enum class FileKind { AccountSet, Catalogue };

// The data module: one connection to the open account set and one to the
// account-set catalogue, both SQLite files under <home>/data.
//
// Every statement takes its values as bound parameters ("?" placeholders).
// Every routine throws DbError with the engine's message on failure, except
// dropTableIfExists, which swallows errors by design.
class Database
{
public:
    explicit Database(const QString &homeDir);
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    QString homeDir() const { return m_home; }
    QString dataDir() const;

    // --- account set -------------------------------------------------------
    // (Re)opens the account-set connection on <home>/data/<fileName>. The file
    // must be an account set of this program: anything else is refused with a
    // DbError naming the file, before a single byte of it is changed.
    // A server address (see ServerAddress) instead of a file name opens that
    // database of the server, refused unless it holds an account set of this
    // program; the password is the one given to setServerPassword, else
    // PostgreSQL's own (password file, PGPASSWORD).
    void openDatabase(const QString &fileName, OpenMode mode = OpenMode::ReadWrite);
    // Opens any SQLite file, an empty one included, as the account set
    // (building new files, backups, tests, tools). No check of its content.
    void openFile(const QString &path, OpenMode mode = OpenMode::ReadWrite);
    // (Re)opens the account-set connection on a database of a PostgreSQL
    // server. An empty password leaves it to PostgreSQL's own sources (the
    // password file, PGPASSWORD); a given one is used for this connection only
    // and kept nowhere. Throws DbError with a text for the clerk when the
    // server cannot be reached or refuses the login. No check of the content.
    void openServer(const ServerAddress &address, const QString &password = QString());
    // What the open server database holds (account-set connection opened by
    // openServer), and the refusal text for a state other than Ours.
    ServerSetState inspectServer();
    static QString serverStateText(ServerSetState state, const QString &address);
    // A password asked for at login, for this program run only (never
    // written anywhere); an empty one forgets it.
    static void setServerPassword(const ServerAddress &address, const QString &password);
    static QString serverPassword(const ServerAddress &address);
    void closeDatabase();
    bool isOpen() const;
    // The engine of the open account set.
    SqlEngine engine() const;
    // True when the open account set was opened read-only (see OpenMode).
    bool isReadOnly() const { return m_readOnly; }
    QString fileName() const { return m_fileName; }   // e.g. "jxc.db"; a server set: its address
    QString filePath() const { return m_filePath; }
    QSqlDatabase connection() const;

    // First column of the first row as text ("" when no row or NULL).
    QString queryValue(const QString &sql, const SqlParams &params = {});
    // Runs a statement without a result set; returns the number of rows affected.
    int runSql(const QString &sql, const SqlParams &params = {});
    // Runs a select and returns the positioned-before-first query to walk.
    QSqlQuery openSelect(const QString &sql, const SqlParams &params = {});
    // Sets the statement on the given query (its own statement object) and opens it.
    void openSql(QSqlQuery &query, const QString &sql, const SqlParams &params = {});
    // Closes a query and sets a new statement on it without running it.
    static void setSqlText(QSqlQuery &query, const QString &sql);
    // A prepared statement for repeated execution with exec().
    QSqlQuery prepare(const QString &sql);
    static void exec(QSqlQuery &query);
    static void exec(QSqlQuery &query, const SqlParams &params);
    qint64 lastInsertId(const QSqlQuery &query) const;

    void dropTableIfExists(const QString &table);
    bool tableExists(const QString &table);
    QStringList columnNames(const QString &table);

    // What `path` holds, read from its header and schema without writing to
    // it. For Unreadable, `detail` receives what failed (the system's text).
    static FileState inspectFile(const QString &path, FileKind kind, QString *detail = nullptr);
    // The refusal text for a state other than Ours, naming the file.
    static QString fileStateText(FileState state, const QString &path, FileKind kind,
                                 const QString &detail = QString());
    // The one check before a file is taken for ours, reading it only: empty
    // when it is ours, else the refusal text, naming `shownAs` when the file
    // checked is a copy of it.
    static QString fileProblem(const QString &path, FileKind kind, const QString &shownAs = QString());

    // How long a statement waits for another program's write lock before it
    // fails (default 30 000 ms). Applies to open connections and later ones.
    void setBusyTimeout(int milliseconds);
    int busyTimeout() const { return m_busyTimeout; }
    // Called once each time a statement starts waiting for another program's
    // lock (the desktop program shows a busy cursor). Applies to connections
    // opened afterwards and to the open ones of databases that set their wait
    // afterwards; empty: plain waiting.
    static void setBusyHook(std::function<void()> hook);

    // --- catalogue ---------------------------------------------------------
    // Refuses, like openDatabase, a file that is not our catalogue.
    void openCatalogue(OpenMode mode = OpenMode::ReadWrite);
    void closeCatalogue();
    bool isCatalogueOpen() const;
    QSqlDatabase catalogue() const;
    QString queryValueZT(const QString &sql, const SqlParams &params = {});
    int runSqlZT(const QString &sql, const SqlParams &params = {});
    QSqlQuery openSelectZT(const QString &sql, const SqlParams &params = {});

    // --- transactions (used by Transaction) ---------------------------------
    void beginTransaction();
    void commitTransaction();
    // Ends the innermost level even when the engine's ROLLBACK fails, then
    // throws that failure as DbError.
    void rollbackTransaction();
    int transactionDepth() const { return m_txDepth; }
    // False when the engine has no transaction open on the account set,
    // whatever our depth says (it ends one itself on some failures).
    bool engineInTransaction() const;

private:
    QSqlDatabase openConnection(const QString &name, const QString &path, OpenMode mode, bool *readOnly);
    void configureConnection(QSqlDatabase &db, bool readOnly);
    void requireOurs(const QString &path, FileKind kind) const;
    void openServerSet(const QString &addressText);
    static QString queryValueOn(QSqlDatabase db, const QString &sql, const SqlParams &params);
    static int runSqlOn(QSqlDatabase db, const QString &sql, const SqlParams &params);
    static QSqlQuery selectOn(QSqlDatabase db, const QString &sql, const SqlParams &params);
    void requireOpen() const;

    QString m_home;
    QString m_connName;
    QString m_catName;
    QString m_fileName;
    QString m_filePath;
    int m_txDepth = 0;
    int m_busyTimeout = 30000;
    qint64 m_busySince = 0; // when the current wait began (ms since epoch)
    void installBusyHandler(QSqlDatabase &db);
    static int busyHandler(void *self, int count);
    bool m_readOnly = false;
    SqlEngine m_engine{};
};

// Keeps the catalogue open for one scope: opens it when it is closed and
// closes it again at the end of the scope, leaving an already open catalogue
// open. The catalogue is open only while something reads or writes it.
class CatalogueScope
{
public:
    explicit CatalogueScope(Database &db, OpenMode mode = OpenMode::ReadWrite);
    ~CatalogueScope();
    CatalogueScope(const CatalogueScope &) = delete;
    CatalogueScope &operator=(const CatalogueScope &) = delete;

private:
    Database &m_db;
    bool m_opened = false;
};

// One user action's writes: commits on commit(), rolls back if destroyed
// before that (an exception unwinding, an early return). The outermost level
// takes the write lock at once (BEGIN IMMEDIATE), so the checks a write
// depends on (duplicates, numbering) see what the write will see even with
// another program writing the same file. Nested transactions become
// savepoints, so logic that opens its own can be called from a caller that
// already holds one.
class Transaction
{
public:
    explicit Transaction(Database &db);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;
    void commit();

private:
    Database &m_db;
    bool m_done = false;
};
