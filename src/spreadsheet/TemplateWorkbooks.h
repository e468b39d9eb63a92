#pragma once

#include "spreadsheet/SheetData.h"

#include <QList>
#include <QString>

// The empty import workbooks shipped in 模板文件/: one heading row with the
// columns each import reads, the columns that must be filled in red.
struct TemplateWorkbook
{
    QString fileName;
    SheetData sheet;
};

QList<TemplateWorkbook> templateWorkbooks();
// Writes every template workbook into `dir` (as .xls).
void writeTemplateWorkbooks(const QString &dir);
