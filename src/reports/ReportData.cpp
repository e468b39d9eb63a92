/*
 * Holds a print's rows in memory, detached from the query they came from. fromQuery checks for
 * errors before and after the read loop and passes each cell through cellOf. Readers then ask by
 * row and column, and a position outside the data gives an invalid QVariant instead of an error.
 */
#include "reports/ReportData.h"

#include "core/ValueText.h"
#include "core/Decimal.h"
#include "core/Errors.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

void throwIfFailed(const QSqlQuery &query)
{
    const QSqlError error = query.lastError();
    if (error.isValid())
        throw DbError(error.text().isEmpty() ? QStringLiteral("读取打印数据失败") : error.text());
}

// A stored REAL is a money, quantity or price column: carried exactly from
// here on. Anything else, and a number a Decimal cannot hold, as read.
QVariant cellOf(const QVariant &value)
{
    if (value.typeId() == QMetaType::Double)
        if (const std::optional<Decimal> d = Decimal::fromStored(value))
            return d->variant();
    return value;
}

} // namespace

ReportData ReportData::fromQuery(QSqlQuery &query)
{
    throwIfFailed(query);
    // A query that was never executed may carry no error, so its state is checked separately.
    if (!query.isActive())
        throw DbError(QStringLiteral("读取打印数据失败：查询没有执行"));
    const QSqlRecord record = query.record();
    QStringList names;
    for (int i = 0; i < record.count(); ++i)
        names << record.fieldName(i);
    ReportData data(names);
    const CellReader cells(query);
    while (query.next()) {
        QVariantList row;
        row.reserve(names.size());
        for (int i = 0; i < names.size(); ++i)
            row << cellOf(cells.value(i));
        data.m_rows.append(row);
    }
    // next() answers false both at the end and on an error.
    throwIfFailed(query);
    return data;
}

int ReportData::columnIndex(const QString &name) const
{
    // An exact match goes first, so two columns that differ only in case can both be reached.
    const int exact = int(m_columns.indexOf(name));
    if (exact >= 0)
        return exact;
    for (int i = 0; i < m_columns.size(); ++i) {
        if (m_columns.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

void ReportData::addRow(const QVariantList &values)
{
    m_rows.append(values);
}

QVariant ReportData::value(int row, int column) const
{
    // A column of -1, as columnIndex returns for an unknown name, ends here too.
    if (row < 0 || row >= m_rows.size() || column < 0)
        return {};
    const QVariantList &values = m_rows.at(row);
    return column < values.size() ? values.at(column) : QVariant();
}

QVariant ReportData::value(int row, const QString &column) const
{
    return value(row, columnIndex(column));
}
