#pragma once

// A forward-only read of many rows, for the code that walks a whole ledger
// or a whole period of it. Through the Qt driver every value of every row
// becomes a QVariant (a string copied to UTF-16 for each text), which for
// hundreds of thousands of rows costs as much as the database's own work;
// here the values are read straight from the SQLite library the driver uses,
// and converted only when asked for. Where that library cannot be reached
// the rows come through the driver as usual, with the same values.

#include "Database.h"
#include "Decimal.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

struct sqlite3_stmt;
struct RowWalkApi;

class RowWalk
{
public:
    // Prepares `sql` on the account set's connection and runs it.
    RowWalk(Database &db, const QString &sql, const SqlParams &params = {});
    ~RowWalk();
    RowWalk(const RowWalk &) = delete;
    RowWalk &operator=(const RowWalk &) = delete;

    // Runs the prepared statement again with other parameters.
    void rerun(const SqlParams &params);
    bool next();

    // The bytes of the value as text (UTF-8), valid until next(); empty for NULL.
    // The views of different columns of a row stay valid together.
    QByteArrayView utf8(int column) const;
    // As valueText() shows the value.
    QString text(int column) const;
    // The value as a number, as SQL arithmetic sees it (NULL: 0).
    double real(int column) const;
    // A column of whole numbers (ids) as a number; NULL: 0.
    qint64 int64(int column) const;
    // The value as the driver gives it (NULL, qint64, double or QString).
    QVariant value(int column) const;
    // A money or quantity column, as Decimal::fromVariant reads value().
    Decimal decimal(int column) const;
    // The number Decimal::fromVariant would round, without building the
    // QVariant: NULL and text that is no number give 0. For walks that keep
    // a value of each row but convert only the last one they keep.
    double number(int column) const;

    // Tests: read through the Qt driver, as where the library is out of reach.
    static void setDriverOnly(bool on);

private:
    Database &m_db;
    QString m_sql;
    const RowWalkApi *m_api = nullptr;  // the library's functions, with m_stmt
    sqlite3_stmt *m_stmt = nullptr;
    QSqlQuery m_query;   // the driver's way
    mutable QList<QByteArray> m_bytes; // the driver's way: each column's text
};
