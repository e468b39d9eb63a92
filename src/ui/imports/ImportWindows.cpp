#include "ImportWindows.h"

#include "ui/common/WindowRegistry.h"

void registerImportWindows(WindowRegistry &registry)
{
    Q_UNUSED(registry);
}
