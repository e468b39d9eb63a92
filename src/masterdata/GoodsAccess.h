#pragma once

struct Context;

// The goods window's own functions ("商品管理", qtcz 1).
void requireGoodsManagement(Context &ctx);
// Creating a goods, and the class tree it needs, is also offered by the quick
// goods entry of the purchase and sales windows, so their entry rights count too.
void requireGoodsEntry(Context &ctx);
