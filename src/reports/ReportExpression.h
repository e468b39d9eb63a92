#pragma once

#include "reports/ReportData.h"

#include <QString>

// What a bracketed expression of a text item can see at the moment the item
// is printed (the syntax is described in Report.h).
struct ExpressionScope
{
    const ReportData *data = nullptr;
    const ReportVariables *variables = nullptr;
    int row = -1;                 // current row of the data set, -1 when none
    int page = 1;                 // 1-based
    int totalPages = 1;
    // Rows summed by [SUM(...)]: all rows, or those of one page in the page footer.
    int sumFirstRow = 0;
    int sumLastRow = -1;          // inclusive; -1 with sumFirstRow 0 = no rows
};

// The text with every expression replaced by its value.
QString expandExpressions(const QString &text, const ExpressionScope &scope);
