#include "DocumentWindows.h"

#include "ui/common/WindowRegistry.h"

void registerDocumentWindows(WindowRegistry &registry)
{
    Q_UNUSED(registry);
}
