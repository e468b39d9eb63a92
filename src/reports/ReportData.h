#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

class QSqlQuery;

// The named text variables of a print ("comName", "jhDate", "yf", …).
// Values arrive as finished texts: amounts in capitals are converted by the caller.
using ReportVariables = QHash<QString, QString>;

// The print data set: column names and rows of values, filled by the caller
// from a query or a view; money and quantities are Decimals (stored REAL
// columns become Decimals as they are read). Column names are matched without regard to case, as the
// database returns them.
class ReportData
{
public:
    ReportData() = default;
    explicit ReportData(const QStringList &columns) : m_columns(columns) {}

    // Every row of an executed select, with the columns as the query names them.
    // A query that failed, or fails while its rows are read, throws DbError
    // with the engine's message: a print never shows part of its rows as if
    // they were all.
    static ReportData fromQuery(QSqlQuery &query);

    const QStringList &columns() const { return m_columns; }
    int rowCount() const { return int(m_rows.size()); }
    int columnIndex(const QString &name) const;   // -1 when absent

    void addRow(const QVariantList &values);      // missing trailing values read as NULL
    QVariant value(int row, int column) const;
    QVariant value(int row, const QString &column) const;

private:
    QStringList m_columns;
    QList<QVariantList> m_rows;
};
