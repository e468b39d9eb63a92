/*
 * Passes the register function of each of the nine window areas to addWindowArea().
 */
#include "AllWindowAreas.h"

#include "ui/common/WindowRegistry.h"
#include "ui/imports/ImportWindows.h"
#include "ui/partners/PartnerWindows.h"
#include "ui/goods/GoodsWindows.h"
#include "ui/docwin/DocumentWindows.h"
#include "ui/stockwin/StockWindows.h"
#include "ui/accountwin/AccountWindows.h"
#include "ui/stats/StatisticsWindows.h"
#include "ui/maint/MaintenanceWindows.h"
#include "ui/designer/DesignerWindows.h"

void registerAllWindowAreas()
{
    // Only the function's address is handed over here; none of the areas is registered by this
    // body itself. A new area needs its own line, or its function is not passed on.
    addWindowArea(&registerImportWindows);
    addWindowArea(&registerPartnerWindows);
    addWindowArea(&registerGoodsWindows);
    addWindowArea(&registerDocumentWindows);
    addWindowArea(&registerStockWindows);
    addWindowArea(&registerAccountWindows);
    addWindowArea(&registerStatisticsWindows);
    addWindowArea(&registerMaintenanceWindows);
    addWindowArea(&registerDesignerWindows);
}
