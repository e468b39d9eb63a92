#include "MaintenanceWindows.h"

#include "ui/common/WindowRegistry.h"

void registerMaintenanceWindows(WindowRegistry &registry)
{
    Q_UNUSED(registry);
}
