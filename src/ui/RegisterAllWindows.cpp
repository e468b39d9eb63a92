#include "common/WindowRegistry.h"

// Each folder of src/ui registers its windows here; the main window opens
// what is registered and answers "该功能尚未开放" for the rest.
void registerAllWindows(WindowRegistry &registry)
{
    Q_UNUSED(registry);
}
