/*
 * Registers a factory that builds a TF_Bbsj window on request.
 */
#include "DesignerWindows.h"

#include "TF_Bbsj.h"
#include "ui/common/WindowRegistry.h"

void registerDesignerWindows(WindowRegistry &registry)
{
    registry.add(QStringLiteral("TF_Bbsj"), [](Context &ctx, QWidget *parent) { return new TF_Bbsj(ctx, parent); });
}
