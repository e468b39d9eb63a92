#include "Skins.h"

#include "TF_Mryt.h"
#include "TF_Skin.h"
#include "core/Context.h"
#include "maintenance/SkinStore.h"
#include "ui/common/WindowRegistry.h"

#include <QApplication>
#include <QDir>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

double luminance(const QColor &c)
{
    auto channel = [](double s) { return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

double contrast(const QColor &a, const QColor &b)
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// A style sheet cannot colour links: the palette's link colour is moved
// away from the skin's window colour, keeping its hue, until a link reads
// as well as text (4.5:1).
void fitLinkColour()
{
    QWidget probe;
    probe.ensurePolished();
    const QColor ground = probe.palette().color(QPalette::Window);
    QColor link = QApplication::style()->standardPalette().color(QPalette::Link);
    const bool dark = luminance(ground) < 0.18;
    for (int step = 0; step < 20 && contrast(link, ground) < 4.5; ++step)
        link = dark ? link.lighter(115) : link.darker(115);
    if (dark && contrast(link, ground) < 4.5)
        link = QColor::fromHsl(link.hslHue(), link.hslSaturation(), 200);
    QPalette palette = QApplication::palette();
    palette.setColor(QPalette::Link, link);
    palette.setColor(QPalette::LinkVisited, link);
    QApplication::setPalette(palette);
}

} // namespace

void applySkin(const QString &home, const QString &name)
{
    const QString sheet = readSkinStyleSheet(home, name);
    // The sheets name their small pictures as skin:images/…
    QDir::setSearchPaths(u"skin"_s, {skinFilePath(home, name).section(u'/', 0, -2)});
    // Style sheets draw most consistently over Fusion, whatever the desktop's style.
    if (QApplication::style()->name() != u"fusion"_s)
        QApplication::setStyle(QStyleFactory::create(u"Fusion"_s));
    qApp->setStyleSheet(sheet);
    fitLinkColour();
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
