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
// Text is written so that a spreadsheet program keeps it as text (csvText).
void writeCsv(const QString &path, const SheetData &sheet);

// A text cell as a CSV field holds it: text a spreadsheet program would run
// as a formula (first character =, +, -, @, tab or carriage return, unless
// the whole text is a plain number) gets a leading apostrophe, which those
// programs show as text; an apostrophe already first is doubled.
QString csvText(const QString &text);
// The text a field written by csvText stood for: one leading apostrophe
// before one of those characters (or before another apostrophe) goes.
QString textOfCsvField(const QString &field);
// Chooses the writer by the file's extension (.xls, .xlsx, .csv; any case);
// any other extension is refused.
void writeWorkbook(const QString &path, const SheetData &sheet);

// A sheet name every workbook format accepts: at most 31 characters, none of
// []:*?/\ and no leading or trailing apostrophe; "Sheet1" when nothing is left.
QString validSheetName(const QString &name);
// A cell's value as the text a user sees ("1", "12.5", "" for empty).
QString cellText(const QVariant &value);
