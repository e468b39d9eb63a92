#pragma once

#include "accounts/AccountEntries.h"
#include "core/ViewColumns.h"
#include "masterdata/PartnerKind.h"

#include <QString>
#include <QStringList>

// What the four entry windows show differently: the window and dialog names,
// the captions, the grid's amount column and the print's title. One table,
// so that the windows stay one class.
struct EntryTexts
{
    QString windowName;     // "TF_Yfkdj" …
    QString dialogName;     // "TF_Yfkdj_Sele" …
    QString addCaption;     // the dialog's caption when adding
    QString modiCaption;    // … when changing
    QString deleteQuestion;
    QString amountHeading;  // the grid's and the print's amount column
    QString payHeading;     // "付款方式" / "收款方式" on settlements, "" on entries
    QString partnerGroup;   // "供货商信息" / "客户信息"
    QString balanceLabel;   // the partner's latest balance in the dialog
    QString amountLabel;    // the dialog's amount field
    QString printTitle;
};

const EntryTexts &entryTexts(EntryKind kind);

// The grid's visible columns in order, named by the EntryRow members they
// show; the amount is money, not summed under the grid.
QList<ViewColumn> entryColumns(EntryKind kind);

// Suppliers for payables and payments, customers for the other two.
PartnerKind entryPartnerKind(EntryKind kind);
