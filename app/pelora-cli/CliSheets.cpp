/*
 * Sends a SheetData either to stdout, with each cell turned into text by valueText, or to a
 * workbook file, where the writer receives the sheet with its values unconverted.
 */
#include "CliSheets.h"

#include "Cli.h"

#include "core/ValueText.h"
#include "reports/ListExports.h"
#include "spreadsheet/WorkbookWriter.h"

void printSheet(CliRun &run, const SheetData &sheet)
{
    QList<QStringList> rows;
    rows.reserve(sheet.rows.size());
    for (const QVariantList &values : sheet.rows) {
        QStringList row;
        for (const QVariant &v : values)
            row << valueText(v);
        rows << row;
    }
    run.printTable(sheet.headings, rows);
}

void writeSheetFile(const QString &path, const SheetData &sheet)
{
    checkOutputFile(path);
    writeWorkbook(path, sheet);
}
