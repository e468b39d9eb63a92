/*
 * Enters the windows of the partners area into the window registry, each under a string key with a
 * function that creates it.
 */
#include "PartnerWindows.h"

#include "DictionaryWindows.h"
#include "PartnerDictionaryWindows.h"
#include "PartnerListWindow.h"

#include "ui/common/WindowRegistry.h"

using namespace Qt::StringLiterals;

// Nothing is built here: a window comes into being when its function is called with a context and
// parent, and each call makes a new one. The keys are spelled like the class names.
void registerPartnerWindows(WindowRegistry &registry)
{
    registry.add(u"TF_Ghsgl"_s, [](Context &ctx, QWidget *parent) { return new TF_Ghsgl(ctx, parent); });
    registry.add(u"TF_Khgl"_s, [](Context &ctx, QWidget *parent) { return new TF_Khgl(ctx, parent); });
    registry.add(u"TF_Dept"_s, [](Context &ctx, QWidget *parent) { return new TF_Dept(ctx, parent); });
    registry.add(u"TF_Dwgl"_s, [](Context &ctx, QWidget *parent) { return new TF_Dwgl(ctx, parent); });
    registry.add(u"TF_Color"_s, [](Context &ctx, QWidget *parent) { return new TF_Color(ctx, parent); });
    registry.add(u"TF_HJxx"_s, [](Context &ctx, QWidget *parent) { return new TF_HJxx(ctx, parent); });
    registry.add(u"TF_Ghsgl_Type"_s, [](Context &ctx, QWidget *parent) { return new TF_Ghsgl_Type(ctx, parent); });
    registry.add(u"TF_Khgl_Type"_s, [](Context &ctx, QWidget *parent) { return new TF_Khgl_Type(ctx, parent); });
    registry.add(u"TF_Zone"_s, [](Context &ctx, QWidget *parent) { return new TF_Zone(ctx, parent); });
}
