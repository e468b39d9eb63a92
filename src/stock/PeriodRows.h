#pragma once

// A forward-only read of many rows for the reports that walk a whole period
// of the stock ledger. Through the Qt driver every value of every row becomes
// a QVariant (a string copied to UTF-16 for each text), which for the
// hundreds of thousands of ledger rows of a year costs as much as the
// database's own work; here the values are read straight from the SQLite
// library the driver uses, and converted only when asked for. Where that
// library cannot be reached the rows come through the driver as usual.

#include "core/Database.h"
#include "core/Decimal.h"

#include <QByteArrayView>
#include <QSqlQuery>
#include <QString>
#include <memory>

struct sqlite3_stmt;
struct PeriodRowsApi;

class PeriodRows
{
public:
    // Prepares `sql` on the account set's connection and runs it.
    PeriodRows(Database &db, const QString &sql, const SqlParams &params = {});
    ~PeriodRows();
    PeriodRows(const PeriodRows &) = delete;
    PeriodRows &operator=(const PeriodRows &) = delete;

    // Runs the prepared statement again with other parameters.
    void rerun(const SqlParams &params);
    bool next();

    bool isNull(int column) const;
    // The bytes of a text value (UTF-8), valid until next(); empty for NULL.
    QByteArrayView utf8(int column) const;
    // As valueText() shows the value.
    QString text(int column) const;
    // The value as a number, as SQL arithmetic sees it (NULL: 0).
    double real(int column) const;
    // As Decimal::fromVariant reads the value.
    Decimal decimal(int column) const;
    // The value as the driver gives it (NULL, qint64, double or QString).
    QVariant value(int column) const;

    // Tests: read through the Qt driver, as where the library is out of reach.
    static void setDriverOnly(bool on);

private:
    Database &m_db;
    QString m_sql;
    const PeriodRowsApi *m_api = nullptr;  // the library's functions, with m_stmt
    sqlite3_stmt *m_stmt = nullptr;
    QSqlQuery m_query;   // the driver's way
    mutable QByteArray m_bytes;
};
