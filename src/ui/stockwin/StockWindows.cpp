#include "StockWindows.h"

#include "ui/common/WindowRegistry.h"

void registerStockWindows(WindowRegistry &registry)
{
    Q_UNUSED(registry);
}
