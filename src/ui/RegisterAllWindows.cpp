#include "common/WindowRegistry.h"
#include "help/HelpWindows.h"
#include "settings/SettingsWindows.h"
#include "shell/Skins.h"
#include "users/UserWindows.h"

// Each folder of src/ui registers its windows here; the main window opens
// what is registered and answers "该功能尚未开放" for the rest.
void registerAllWindows(WindowRegistry &registry)
{
    registerShellDialogs(registry);
    registerSettingsWindows(registry);
    registerUserWindows(registry);
    registerHelpWindows(registry);
    for (WindowAreaRegistrar area : windowAreas())
        area(registry);
}
