#include "StockRules.h"

#include "core/Context.h"

#include <QtGlobal>

bool zeroStockAllowed(Context &ctx, Decimal stock)
{
    // The picker shows the stock as a whole number: 0.6 counts as none.
    if (stock.units() / Decimal::Scale > 0)
        return true;
    return ctx.settings.zeroStockPickable();
}
