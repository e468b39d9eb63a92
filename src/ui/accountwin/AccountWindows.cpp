#include "AccountWindows.h"

#include "ui/common/WindowRegistry.h"

void registerAccountWindows(WindowRegistry &registry)
{
    Q_UNUSED(registry);
}
