/*
 * Registers the help windows under their names, each with a factory that builds the window on
 * request, and words the two messages for a missing help page or browser.
 */
#include "HelpWindows.h"

#include "TF_About.h"
#include "TF_Rjbz.h"
#include "ui/common/WindowRegistry.h"

#include <QString>

using namespace Qt::StringLiterals;

QString missingHelpText(const QString &path)
{
    return u"找不到帮助文件：%1"_s.arg(path);
}

QString noBrowserText(const QString &web)
{
    return u"无法打开浏览器，请在浏览器中访问：%1"_s.arg(web);
}

void registerHelpWindows(WindowRegistry &registry)
{
    registry.add(u"TF_Rjbz"_s, [](Context &ctx, QWidget *parent) { return new TF_Rjbz(ctx, parent); });
    registry.add(u"TF_About"_s, [](Context &ctx, QWidget *parent) { return new TF_About(ctx, parent); });
}
