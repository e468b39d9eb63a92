#include "GoodsWindows.h"

#include "ui/common/WindowRegistry.h"

void registerGoodsWindows(WindowRegistry &registry)
{
    Q_UNUSED(registry);
}
