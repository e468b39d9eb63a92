#pragma once

#include "core/ViewColumns.h"

#include "PartnerKind.h"

#include "core/Decimal.h"

#include <QList>
#include <QSqlQuery>
#include <QString>

struct Context;

// What the new and modification windows of a supplier or customer send.
struct PartnerInput
{
    QString name;
    QString contact;     // 联系人
    QString tele;        // 联系电话
    QString address;     // 联系地址
    QString note;
    QString type;        // a supplier or customer type name, or empty
    QString zone;        // a region name, or empty
    Decimal opening;     // 期初应付 / 期初应收
    bool isDefault = false;
    bool forbidden = false;
};

struct PartnerRecord
{
    QString code;        // empty when there is no such partner
    PartnerInput input;  // input.opening: the amount field as the window loads it
};

// A visible column of the partner list: field, caption and what it holds
// (the balance is money, not summed: the list shows each partner's own).
using PartnerListColumn = ViewColumn;

// Suppliers and customers with their opening balances.
namespace PartnerBook {

inline const QString builtInCode = QStringLiteral("100001");

// The list window's visible columns.
QList<PartnerListColumn> columns(PartnerKind kind);
// All partners, forbidden ones included, by id. Opening the supplier list
// first refreshes the display copy ghs_lwje2 of every balance.
QSqlQuery open(Context &ctx, PartnerKind kind);

// One partner as the list window shows it: its code, whether it is
// forbidden, and the cells in the list's order: code, initials, then the
// columns of columns(kind) ("是" for a set default or forbidden mark, the
// balance as an exact Decimal).
struct PartnerListRow
{
    QString code;
    bool forbidden = false;
    QVariantList cells;
};
QList<PartnerListRow> listRows(Context &ctx, PartnerKind kind);


// Adds the partner and its opening ledger row (also for 0); returns the code.
// The name must be new, letter case aside; that check and the code run inside
// the write, so two programs adding the same name cannot both succeed.
QString create(Context &ctx, PartnerKind kind, const PartnerInput &input);

PartnerRecord load(Context &ctx, PartnerKind kind, const QString &code);

// A partner has business once the account ledger holds a row of it other
// than its opening row; from then on its opening amount is fixed.
bool hasBusiness(Context &ctx, PartnerKind kind, const QString &code);

// Saves the modification window. The opening amount changes only while the
// partner has no business; a new name is carried into the stock ledger.
void modify(Context &ctx, PartnerKind kind, const QString &code, const PartnerInput &input);

// Deletes a partner without business and its ledger rows; a pending document
// naming the partner counts as business. The caller asks
// "您确定要删除当前供货商吗！" / "您确定要删除当前客户吗！" first.
void remove(Context &ctx, PartnerKind kind, const QString &code);

// "禁用(&W)".
void setForbidden(Context &ctx, PartnerKind kind, const QString &code, bool forbidden);

} // namespace PartnerBook
