#pragma once

#include "core/Decimal.h"

struct Context;

// The zero-stock rule of the goods pickers of purchase returns and sales: a
// goods may be taken out when its stock, as a whole number, is above 0, or when
// the setting cs_kc ("库存为零时允许采购退货、销售") is on and the quantity
// decimals cs_cbjs are not "1".
bool zeroStockAllowed(Context &ctx, Decimal stock);
