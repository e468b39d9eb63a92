#pragma once

#include "spreadsheet/SheetData.h"

#include <QString>

// Writing one sheet to a file. Each writer replaces the file only when the
// whole workbook was written (an earlier file stays intact on failure) and
// throws Refusal with the reason otherwise.

// Excel 97-2003 workbook (BIFF8 in a compound file). At most 65,536 rows
// (heading row included) and 256 columns.
void writeXls(const QString &path, const SheetData &sheet);
// Office Open XML workbook.
void writeXlsx(const QString &path, const SheetData &sheet);
// UTF-8 with byte order mark, CRLF line ends, fields quoted as RFC 4180 asks.
void writeCsv(const QString &path, const SheetData &sheet);
// Chooses the writer by the file's extension (.xls, .xlsx, .csv; any case);
// any other extension is refused.
void writeWorkbook(const QString &path, const SheetData &sheet);

// A sheet name every workbook format accepts: at most 31 characters, none of
// []:*?/\ and no leading or trailing apostrophe; "Sheet1" when nothing is left.
QString validSheetName(const QString &name);
// A cell's value as the text a user sees ("1", "12.5", "" for empty).
QString cellText(const QVariant &value);
