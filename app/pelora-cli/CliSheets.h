#pragma once

#include "spreadsheet/SheetData.h"

#include <QString>

class CliRun;

// A named list's rows on stdout: its headings, then one line per row with
// every value as the grid texts it (or JSON objects with --json).
void printSheet(CliRun &run, const SheetData &sheet);

// The same rows as a workbook (.xls, .xlsx or .csv by the file's ending). A
// file that cannot be written is a file error (exit 3), not a refusal, and is
// found before anything is rendered.
void writeSheetFile(const QString &path, const SheetData &sheet);
