#pragma once

struct DocumentKind;

// Purchase receipts ("CJ") and purchase returns ("CT").
DocumentKind purchaseReceiptKind();
DocumentKind purchaseReturnKind();
