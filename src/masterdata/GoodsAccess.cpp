#include "GoodsAccess.h"

#include "users/Rights.h"

namespace {
const QString kFunction = QStringLiteral("商品信息管理！");
}

void requireGoodsManagement(Context &ctx)
{
    requireRight(ctx, QStringLiteral("qtcz"), {1}, kFunction);
}

void requireGoodsEntry(Context &ctx)
{
    // The purchase receipt and return, sale and sales return windows (entry or
    // posting position) offer the quick goods entry.
    requireAnyRight(ctx,
                    {{QStringLiteral("qtcz"), 1}, {QStringLiteral("cggl"), 1}, {QStringLiteral("cggl"), 2},
                     {QStringLiteral("cggl"), 3}, {QStringLiteral("cggl"), 4}, {QStringLiteral("xsgl"), 1},
                     {QStringLiteral("xsgl"), 2}, {QStringLiteral("xsgl"), 3}, {QStringLiteral("xsgl"), 4}},
                    kFunction);
}
