#pragma once

#include "DocumentValues.h"

#include <QSqlQuery>

// g_sn, g_name, dw_name, gg_name, color_name of a goods, read by name.
inline void readGoodsLabel(const QSqlQuery &q, GoodsLabel &g)
{
    g.code = q.value(QStringLiteral("g_sn")).toString();
    g.name = q.value(QStringLiteral("g_name")).toString();
    g.unit = q.value(QStringLiteral("dw_name")).toString();
    g.spec = q.value(QStringLiteral("gg_name")).toString();
    g.color = q.value(QStringLiteral("color_name")).toString();
}
