#include "StockRules.h"

#include "core/Context.h"

#include <QtGlobal>

bool zeroStockAllowed(Context &ctx, double stock)
{
    // The picker shows the stock as a whole number: 0.6 counts as none.
    if (static_cast<qint64>(stock) > 0)
        return true;
    return ctx.settings.paramOn(QStringLiteral("cs_kc"))
           && ctx.settings.param(QStringLiteral("cs_cbjs")).trimmed() != QLatin1String("1");
}
