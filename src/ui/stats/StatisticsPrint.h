#pragma once

#include "reports/ListReport.h"
#include "statistics/StatisticsViews.h"

#include <QDateTime>
#include <optional>

struct Context;

// "查看单据" of a statistics row: the printed form of the row's document as
// its own window prints it, or nothing when the view does not open that kind.
// The view's right decides, not the document window's. `problem` receives
// why a template file could not be used.
std::optional<PrintJob> statisticsDocumentJob(Context &ctx, StatisticsView view, const QString &number,
                                              QString *problem = nullptr);

// "打印": the list of the query's rows (not the grid's filter) under `title`,
// with the range, the print time and the totals.
ListReport statisticsListReport(StatisticsView view, const QString &title, const QString &from, const QString &to,
                                const QList<StatisticsRow> &rows, const QDateTime &printedAt);
