/*
 * Registers a factory for each of the four stock windows under its class name. A window is built
 * only when its factory is called, with the context and parent passed in then.
 */
#include "StockWindows.h"

#include "TF_Jxchz.h"
#include "TF_Jxcmx.h"
#include "TF_Kcbj.h"
#include "TF_Kccx.h"
#include "ui/common/WindowRegistry.h"

void registerStockWindows(WindowRegistry &registry)
{
    registry.add(QStringLiteral("TF_Kccx"), [](Context &ctx, QWidget *parent) { return new TF_Kccx(ctx, parent); });
    registry.add(QStringLiteral("TF_Kcbj"), [](Context &ctx, QWidget *parent) { return new TF_Kcbj(ctx, parent); });
    registry.add(QStringLiteral("TF_Jxcmx"), [](Context &ctx, QWidget *parent) { return new TF_Jxcmx(ctx, parent); });
    registry.add(QStringLiteral("TF_Jxchz"), [](Context &ctx, QWidget *parent) { return new TF_Jxchz(ctx, parent); });
}
