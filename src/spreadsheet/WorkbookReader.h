#pragma once

#include "spreadsheet/SheetData.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// Reading worksheets from .xls (Excel 97-2003) and .xlsx workbooks. The format
// is recognised by the file's content, not its extension, so a workbook saved
// under the other extension is read all the same. A file that cannot be read
// (missing, empty, truncated, encrypted, not a workbook, no such sheet) throws
// Refusal with a text that starts with "无法读取该Excel文件".
//
// One read takes bounded memory and time whatever the file claims: at most
// 64 MB unpacked per part, 1,000,000 cells in the used range (and as many
// shared strings), 16,000,000 text characters; beyond that it is refused with
// a text that states the limit (WorkbookFormats.h holds the limits). Numbers
// are finite: an .xlsx cell "nan" or "inf" stays that text, an infinite or
// NaN number in an .xls reads as the text "#NUM!".
//
// A sheet is read as its used range: leading and trailing empty rows and
// columns are left out; the first row holds the headings (an empty heading
// becomes "F" + its column number), every further row is one data row.

// The worksheets in workbook order.
QStringList sheetNames(const QString &path);
SheetTable readSheet(const QString &path, const QString &sheetName);
// The first worksheet in workbook order.
SheetTable readFirstSheet(const QString &path);

// Imports of master data read the sheet named after the workbook file: the
// file name without its extension ("商品信息模板.xls" → "商品信息模板").
QString sheetNameForFile(const QString &path);
// The sheet named after the file; refused when the workbook has no such sheet.
SheetTable readSheetNamedAfterFile(const QString &path);

// The same readers over a workbook held in memory (tests, fuzzing).
// `sheetName` empty means the first sheet.
SheetTable readSheetFromData(const QByteArray &data, const QString &sheetName = QString());
