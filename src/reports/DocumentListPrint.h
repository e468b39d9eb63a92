#pragma once

#include "reports/ListReport.h"

#include <QString>
#include <optional>

struct DocumentKind;
struct ViewTable;

// The printed document list ("单据表") of the query tab of the windows whose
// documents settle an account: purchase receipts, purchase returns, sales and
// sales returns. One row per document of `shown` (the documents view as the
// grid shows it) under "日期", the partner's name, "单据号", the kind's type
// ("类型" or "内容摘要"), the payable and the paid amount, "操作员" and "备注";
// after the rows the amounts' totals ("应付合计金额：" … or "应付金额合计：" …),
// whose exact sums are also the variables yfhj, sfhj and (where printed)
// qkhj. The variables bTitle, date1 and date2 carry the title and the range.
// Nothing for the other kinds: they print their grid.
std::optional<PrintJob> documentListJob(const DocumentKind &kind, const ViewTable &shown, const QString &from,
                                        const QString &to, const QString &printedAt, int moneyDecimals);
