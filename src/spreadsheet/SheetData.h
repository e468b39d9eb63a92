#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

// One worksheet to be written: a heading row and the data rows below it.
// Numbers stay numbers (Decimal, double and int QVariants become numeric
// cells; money and quantities come as Decimals and are written from their
// exact text), texts are QStrings, an invalid or null QVariant leaves the
// cell empty.
struct SheetData
{
    QString name;
    QStringList headings;
    QList<QList<QVariant>> rows;
    // Columns (0-based) whose headings are drawn in red: the columns an import
    // needs filled in. Ignored by the .csv writer.
    QList<int> requiredColumns;
};

// One worksheet as read back: the first row of its used range as headings and
// every further row, all padded to the same width.
struct SheetTable
{
    QString name;
    QStringList headings;
    // The cells as read: QString, double or bool; an invalid QVariant for an
    // empty cell.
    QList<QList<QVariant>> values;

    int rowCount() const { return int(values.size()); }
    int columnCount() const { return int(headings.size()); }
    // 0-based index of the first column with this heading (trimmed, exact), -1 when none.
    int columnOf(const QString &heading) const;
    // The cell as a user typed it (numbers as "1", "12.5"), spaces trimmed;
    // empty text for an empty cell or a position beyond the sheet.
    QString text(int row, int column) const;
    QString text(int row, const QString &heading) const;
    // The same without trimming, for values that are compared exactly as read.
    QString rawText(int row, int column) const;
    QVariant value(int row, int column) const;
};
