#pragma once

// The read-only views of stored documents and of the two ledgers that
// scripts and tools ask for: every column a view gives, as texts. Each view
// checks the right of the window that shows the same rows, so a caller
// outside the windows meets the same gates.

#include "masterdata/PartnerKind.h"

#include <QList>
#include <QString>
#include <QStringList>

struct Context;
struct DocumentKind;

// Rows of one view: column names, then one text per column and row (NULL reads "").
struct QueryRows
{
    QStringList headers;
    QList<QStringList> rows;
};

namespace DocumentQueries {

enum class Status { Any, Pending, Posted };

struct ListFilter
{
    Status status = Status::Any;
    QString from; // "yyyy-MM-dd", empty: no lower bound
    QString to;   // "yyyy-MM-dd", empty: no upper bound; the whole day is included
};

// The documents of one kind by id: number, date, partner, amount, paid,
// status, operator, checker, note. Posted documents are the window's query
// tab (the window's right); pending ones its pending tab, which only the
// posting right shows.
QueryRows documentList(Context &ctx, const DocumentKind &kind, const ListFilter &filter);

// A stored document: its header row and its lines, every column. Refuses an
// unknown number; a pending document needs the posting right, as above.
struct DocumentRows
{
    QueryRows header; // no row when only lines exist
    QueryRows lines;
};
DocumentRows documentRows(Context &ctx, const QString &number);

// The goods' stock-ledger rows in replay order with their running values
// (the inventory detail's rows: "进销存明细表").
QueryRows stockLedgerRows(Context &ctx, const QString &goodsCode);

// The partner's account-ledger rows in replay order with running balances
// (the payable or receivable overview's rows).
QueryRows accountLedgerRows(Context &ctx, PartnerKind kind, const QString &partnerCode);

} // namespace DocumentQueries
