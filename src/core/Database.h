#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVariantList>

using SqlParams = QVariantList;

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
    // (Re)opens the account-set connection on <home>/data/<fileName>.
    void openDatabase(const QString &fileName);
    // Opens any SQLite file as the account set (backups, tests, tools).
    void openFile(const QString &path);
    void closeDatabase();
    bool isOpen() const;
    QString fileName() const { return m_fileName; }   // e.g. "jxc.db"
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

    // --- catalogue ---------------------------------------------------------
    void openCatalogue();
    void closeCatalogue();
    bool isCatalogueOpen() const;
    QSqlDatabase catalogue() const;
    QString queryValueZT(const QString &sql, const SqlParams &params = {});
    int runSqlZT(const QString &sql, const SqlParams &params = {});
    QSqlQuery openSelectZT(const QString &sql, const SqlParams &params = {});

    // --- transactions (used by Transaction) ---------------------------------
    void beginTransaction();
    void commitTransaction();
    void rollbackTransaction();
    int transactionDepth() const { return m_txDepth; }

    // Sets the pragmas every connection of ours uses (WAL, FULL sync, busy timeout).
    static void configureConnection(QSqlDatabase &db);

private:
    QSqlDatabase openConnection(const QString &name, const QString &path);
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
};

// One user action's writes: commits on commit(), rolls back if destroyed
// before that (an exception unwinding, an early return). Nested transactions
// become savepoints, so logic that opens its own can be called from a caller
// that already holds one.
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
