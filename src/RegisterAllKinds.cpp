#include "RegisterAllKinds.h"

#include "documents/DocumentEntry.h"
#include "documents/DocumentKind.h"
#include "production/ProductionKinds.h"
#include "purchasing/PurchaseKinds.h"
#include "requisitions/RequisitionKinds.h"
#include "sales/KitIssue.h"
#include "sales/SalesKinds.h"
#include "stock/StockCountKind.h"

// The documents folder knows no subsystem: each one defines its kinds, and
// this layer above them all puts them into the table.
void registerAllKinds()
{
    static const bool registered = [] {
        registerDocumentKind(purchaseReceiptKind());
        registerDocumentKind(purchaseReturnKind());
        registerDocumentKind(saleKind());
        registerDocumentKind(salesReturnKind());
        registerDocumentKind(productionReceiptKind());
        registerDocumentKind(reworkReturnKind());
        registerDocumentKind(requisitionKind());
        registerDocumentKind(departmentReturnKind());
        registerDocumentKind(stockCountKind());
        registerKitIssuer(&issueKit);
        return true;
    }();
    (void)registered;
}
