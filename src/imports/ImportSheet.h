#pragma once

#include "core/Decimal.h"
#include "spreadsheet/SheetData.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

// Where every import begins: one sheet of a workbook (.xls or .xlsx,
// recognised by content) or a .csv file (recognised by its extension), read
// whole into memory before anything is written.

enum class SheetChoice {
    First,          // the document imports: the first sheet
    NamedAfterFile, // the goods import: the sheet named after the file, else the first
};

// A file that cannot be read as a sheet is refused with the import's own
// text, followed by the reader's reason.
SheetTable readImportSheet(const QString &path, SheetChoice choice);
// The same over bytes in memory; `fileName` decides csv and the sheet name.
SheetTable readImportSheetFromData(const QByteArray &bytes, const QString &fileName, SheetChoice choice);

// The text of a file that is not a workbook we can read.
QString notAWorkbookText();

// Row numbers as the user sees them in the spreadsheet: the heading row is 1.
inline int sheetRowNumber(int dataRow) { return dataRow + 2; }

// "第3行第7列（数量）" — where a refusal points; `column` is 0-based.
QString cellPlace(int dataRow, int column, const QString &columnName);

// A number cell: empty text gives nothing; a text that is not a number (or
// one beyond what an import takes) is refused with its row and column. The
// limit keeps an amount of quantity × price within what the columns hold.
std::optional<Decimal> numberCell(const SheetTable &sheet, int dataRow, int column, const QString &columnName);
// The same for an import that judges each row: what is wrong with the cell
// ("“abc”不是有效的数字") goes into `problem`, and the value is then empty.
std::optional<Decimal> numberCell(const SheetTable &sheet, int dataRow, int column, QString *problem);

// Largest quantity or price an import takes.
inline constexpr qint64 MaxImportWhole = 99'999'999;

// Called now and then during a long import: rows done of rows in all.
using ImportProgress = std::function<void(int done, int total)>;

// Counts of one import, for the closing message and the command line.
struct ImportProblem
{
    int row = 0;       // sheet row number (heading row 1)
    QString column;    // the column's name, empty when the whole row is meant
    QString reason;    // the system's status text
};

struct ImportSummary
{
    int rows = 0;        // rows read (document imports) or listed (goods)
    int imported = 0;
    int failed = 0;
    int notSelected = 0; // goods import: rows left unticked
    QString number;      // document imports: the document the lines went into
    QStringList codes;   // goods import: the codes given, in sheet order
    QList<ImportProblem> problems;
};

// The closing message of an import window.
QString summaryMessage(const ImportSummary &s, bool withNotSelected);
