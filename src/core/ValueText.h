#pragma once

#include <QList>
#include <QString>
#include <QVariant>

class QSqlQuery;

// How values read back from the database look as text, in one place:
// NULL → "", a number → its shortest decimal text ("12.5", "100", "-0.3"; a
// Decimal exactly),
// anything else → its text. Bit columns read through bitText() as "True"/"False".
QString valueText(const QVariant &value);
QString bitText(const QVariant &value);
// A flag test that accepts "1"/"True" as on and "0"/"False"/"" as off.
bool isOn(const QString &text);
// The shortest decimal text of a double, never in exponent form. Money and
// quantities are Decimals: their text is Decimal::toString.
QString decimalText(double value);

// The cells of a query's rows as values that read alike on both engines: a
// number column the driver hands over as its exact text (the server's
// NUMERIC, "20.0000") becomes a Decimal, as a file's number reads; every
// other cell is what the driver gives. Which columns are numbers is read
// once, at the first cell.
class CellReader
{
public:
    explicit CellReader(const QSqlQuery &query) : m_query(query) {}
    QVariant value(int column) const;
    QString text(int column) const { return valueText(value(column)); }

private:
    const QSqlQuery &m_query;
    mutable QList<bool> m_numbers;
};
