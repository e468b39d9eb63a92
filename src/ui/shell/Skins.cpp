#include "Skins.h"

#include "TF_Mryt.h"
#include "TF_Skin.h"
#include "core/Context.h"
#include "maintenance/SkinStore.h"
#include "ui/common/WindowRegistry.h"

#include <QApplication>
#include <QDir>
#include <QStyle>
#include <QStyleFactory>

using namespace Qt::StringLiterals;

void applySkin(const QString &home, const QString &name)
{
    const QString sheet = readSkinStyleSheet(home, name);
    // The sheets name their small pictures as skin:images/…
    QDir::setSearchPaths(u"skin"_s, {skinFilePath(home, name).section(u'/', 0, -2)});
    // Style sheets draw most consistently over Fusion, whatever the desktop's style.
    if (QApplication::style()->name() != u"fusion"_s)
        QApplication::setStyle(QStyleFactory::create(u"Fusion"_s));
    qApp->setStyleSheet(sheet);
}

void applyStoredSkin(Context &ctx)
{
    const QString name = storedSkinName(ctx.db).trimmed();
    if (!name.isEmpty())
        applySkin(ctx.db.homeDir(), name);
}

void registerShellDialogs(WindowRegistry &registry)
{
    registry.add(u"TF_Mryt"_s, [](Context &ctx, QWidget *parent) { return new TF_Mryt(ctx, parent); });
    registry.add(u"TF_Skin"_s, [](Context &ctx, QWidget *parent) { return new TF_Skin(ctx, parent); });
}
