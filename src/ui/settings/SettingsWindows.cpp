/*
 * Puts the settings dialog into the registry under TF_Xtcs, with a factory that builds it.
 */
#include "SettingsWindows.h"

#include "TF_Xtcs.h"
#include "ui/common/WindowRegistry.h"

using namespace Qt::StringLiterals;

void registerSettingsWindows(WindowRegistry &registry)
{
    registry.add(u"TF_Xtcs"_s, [](Context &ctx, QWidget *parent) { return new TF_Xtcs(ctx, parent); });
}
