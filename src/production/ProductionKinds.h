#pragma once

struct DocumentKind;

// Production receipts ("SC") and rework returns ("ST"): one table pair, told
// apart by the prefix and by sc_flag (1 / −1).
DocumentKind productionReceiptKind();
DocumentKind reworkReturnKind();
