#include "HelpWindows.h"

#include "TF_About.h"
#include "TF_Rjbz.h"
#include "ui/common/WindowRegistry.h"

using namespace Qt::StringLiterals;

void registerHelpWindows(WindowRegistry &registry)
{
    registry.add(u"TF_Rjbz"_s, [](Context &ctx, QWidget *parent) { return new TF_Rjbz(ctx, parent); });
    registry.add(u"TF_About"_s, [](Context &ctx, QWidget *parent) { return new TF_About(ctx, parent); });
}
