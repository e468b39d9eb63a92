/*
 * Registers the goods list and the quick entry window under their names; the windows themselves
 * are built when the registry calls the functions.
 */
#include "GoodsWindows.h"

#include "GoodsEditDialog.h"
#include "TF_Spxxgl.h"

#include "ui/common/WindowRegistry.h"

void registerGoodsWindows(WindowRegistry &registry)
{
    registry.add(QStringLiteral("TF_Spxxgl"), [](Context &ctx, QWidget *parent) { return new TF_Spxxgl(ctx, parent); });
    registry.add(QStringLiteral("TF_Cgjh_Goods_Add"),
                 [](Context &ctx, QWidget *parent) { return new TF_Cgjh_Goods_Add(ctx, parent); });
}
