#pragma once

#include "ReportData.h"

struct Context;

// The price tags' data set (GoodsList::openPriceTags): every goods, or the
// one goods of `goodsId` when it is not 0.
ReportData priceTagData(Context &ctx, int goodsId = 0);
