#include "PartnerWindows.h"

#include "ui/common/WindowRegistry.h"

void registerPartnerWindows(WindowRegistry &registry)
{
    Q_UNUSED(registry);
}
