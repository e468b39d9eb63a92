#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// Shared by the writers and readers of this folder.

// Writes the bytes to the file through a temporary file, so a failed write
// leaves an existing file as it was; refuses with the reason.
void saveWorkbookBytes(const QString &path, const QByteArray &bytes);
// The refusal texts of writing and reading, with the reason appended.
[[noreturn]] void refuseWrite(const QString &path, const QString &reason);
[[noreturn]] void refuseRead(const QString &reason);

struct SheetData;
// Column widths in characters that show the headings and the first rows.
QList<int> columnWidths(const SheetData &sheet);
// Cells in one sheet: .xls allows 65,536 rows and 256 columns.
qsizetype columnCount(const SheetData &sheet);

// What a cell value is written as.
enum class CellKind { Empty, Text, Number, Boolean };
class QVariant;
CellKind cellKind(const QVariant &value);
// The number a Number cell holds (a Decimal, a double or a whole number).
double cellNumber(const QVariant &value);

// The index of the named sheet (the first one for an empty name); refused
// when there is no such sheet.
int findSheet(const QStringList &names, const QString &sheetName);
