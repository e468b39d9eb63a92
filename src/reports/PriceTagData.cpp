/*
 * Opens the price tag query and reads its rows into ReportData.
 */
#include "PriceTagData.h"

#include "masterdata/GoodsList.h"

#include <QSqlQuery>

ReportData priceTagData(Context &ctx, int goodsId)
{
    QSqlQuery q = GoodsList::openPriceTags(ctx, goodsId);
    return ReportData::fromQuery(q);
}
