#pragma once

// The common helpers every subsystem uses: numbering, initials, goods and
// class codes, capitals, text cleaning, display formats, and the small
// lookups and writes below.

#include "CleanText.h"
#include "DisplayFormats.h"
#include "GoodsCodes.h"
#include "MoneyCapitals.h"
#include "Numbering.h"
#include "Pinyin.h"

#include <QList>
#include <QString>

class Database;
struct Context;

// The column of `table` that an import heading (display name) stands for;
// "" when the heading maps to nothing.
QString importFieldOf(Database &db, const QString &displayName, const QString &table);

// The default supplier (ghs_default set, not disabled), else the first supplier
// that is not disabled, else "". The customer variants do the same on jxc_khxx.
QString defaultSupplierCode(Database &db);
QString defaultSupplierName(Database &db);
QString defaultCustomerCode(Database &db);
QString defaultCustomerName(Database &db);

// One item of the settlement-mode list; documents store the item's position.
struct SettlementItem
{
    QString text;
    QString code;
};
// The settlement modes of a document kind: "cg" (purchasing) or "xs" (sales).
QList<SettlementItem> settlementText(const QString &kind);

// The permission columns of jxc_role.
bool isPermissionColumn(const QString &column);
// True when the logged-in role has a "1" at `position` (1-based) of its
// permission column. An unknown role or a shorter text gives false; a column
// that is not a permission column throws DbError.
bool getRoleRights(Context &ctx, const QString &column, int position);

// The unit price of the goods' latest sales line as text; "" when never sold.
QString lastSalePrice(Database &db, const QString &goodsCode);

// Appends (now, current operator, note) to jxc_log. The note is cut to the
// column's 200 characters rather than failing the action being logged.
void writeLog(Context &ctx, const QString &note);
// The date-time text written into log_time.
QString logTimeText();

// Deletes the current session's scratch lines (jxc_tempspxf), and those of
// the operator that no other live session holds (Holds::clearScratch).
void clearTempGoods(Context &ctx);
