#include "StatisticsWindows.h"

#include "ui/common/WindowRegistry.h"

void registerStatisticsWindows(WindowRegistry &registry)
{
    Q_UNUSED(registry);
}
