#include "DesignerWindows.h"

#include "ui/common/WindowRegistry.h"

void registerDesignerWindows(WindowRegistry &registry)
{
    Q_UNUSED(registry);
}
