#pragma once

#include "accounts/AccountEntries.h"
#include "accounts/AccountOverview.h"
#include "reports/ListReport.h"

#include <QDate>

// The built-in list prints of the account windows, over the rows the window
// shows. `from` and `to` are the window's query dates, `printed` the day of
// printing; amounts print with the money decimals of the settings.
PrintJob entryListPrint(EntryKind kind, const QList<EntryRow> &rows, const QDate &from, const QDate &to,
                        int moneySetting, const QDate &printed = QDate::currentDate());
PrintJob overviewDetailPrint(OverviewSide side, const OverviewDetail &detail, const QDate &from, const QDate &to,
                             int moneySetting, const QDate &printed = QDate::currentDate());
PrintJob overviewSummaryPrint(OverviewSide side, const OverviewSummary &summary, const QDate &from,
                              const QDate &to, int moneySetting, const QDate &printed = QDate::currentDate());
