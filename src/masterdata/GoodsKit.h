#pragma once

#include "core/Decimal.h"

#include <QList>
#include <QString>

struct Context;

// One component row of a kit (jxc_plxx) with its goods's details.
struct KitComponent
{
    int id = 0;
    QString code;       // pl_gsn
    QString name;       // g_name
    QString unit;       // dw_name
    QString spec;       // gg_name
    Decimal quantity;   // pl_sl, per kit
};

// Kit components. While a new goods is entered, its components wait under the
// placeholder kit code "-1" with the operator's name, and get the real code
// when the goods is saved.
namespace GoodsKit {

inline const QString placeholderCode = QStringLiteral("-1");

// The components of a kit, by row id; for the placeholder code only the
// operator's own rows.
QList<KitComponent> components(Context &ctx, const QString &kitCode);

// Adds a component ("添加配料"); returns the row id. The component code is
// looked up without regard to letter case and stored as the goods has it.
int add(Context &ctx, const QString &kitCode, const QString &componentCode, Decimal quantity);
// "修改配料": a new quantity for a component row.
void changeQuantity(Context &ctx, int rowId, Decimal quantity);
// "删除": one component row. The caller asks "您确定要删除当前选中的配料吗！" first.
void removeRow(Context &ctx, int rowId);

// Used when the goods is saved or deleted.
void adoptPending(Context &ctx, const QString &kitCode);
void discardPending(Context &ctx);
void removeAll(Context &ctx, const QString &kitCode);

} // namespace GoodsKit
