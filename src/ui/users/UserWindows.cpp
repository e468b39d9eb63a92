/*
 * Enters the dialogs of this folder in the window registry, each under its class name together
 * with a small factory. Registering builds no window; one is created when its factory is called
 * with a context and a parent.
 */
#include "UserWindows.h"

#include "TF_Admin.h"
#include "TF_Bqjl.h"
#include "TF_PwdModi.h"
#include "TF_Role.h"
#include "TF_Xtsd.h"
#include "ui/common/WindowRegistry.h"

using namespace Qt::StringLiterals;

void registerUserWindows(WindowRegistry &registry)
{
    // The name is the registry key and has to match what callers ask for.
    registry.add(u"TF_Admin"_s, [](Context &ctx, QWidget *parent) { return new TF_Admin(ctx, parent); });
    registry.add(u"TF_Role"_s, [](Context &ctx, QWidget *parent) { return new TF_Role(ctx, parent); });
    registry.add(u"TF_PwdModi"_s, [](Context &ctx, QWidget *parent) { return new TF_PwdModi(ctx, parent); });
    registry.add(u"TF_Xtsd"_s, [](Context &ctx, QWidget *parent) { return new TF_Xtsd(ctx, parent); });
    registry.add(u"TF_Bqjl"_s, [](Context &ctx, QWidget *parent) { return new TF_Bqjl(ctx, parent); });
}
