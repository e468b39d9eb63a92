/*
 * Finds or builds windows by name, and keeps one program-wide list of area registrars, in the
 * order they were added and without duplicates.
 */
#include "WindowRegistry.h"

#include "WindowPlacement.h"

#include <QDialog>

QDialog *WindowRegistry::window(const QString &name, Context &ctx, QWidget *parent)
{
    // ctx and parent count only on the building call; a reused window keeps what its factory gave
    // it.
    if (QDialog *w = m_windows.value(name))
        return w;
    const auto it = m_factories.constFind(name);
    if (it == m_factories.constEnd())
        return nullptr;
    QDialog *w = (*it)(ctx, parent);
    keepWithinOwner(w);
    m_windows.insert(name, w);
    return w;
}

namespace {
QList<WindowAreaRegistrar> &areaList()
{
    // Built on first use, so registrars can be added even during static initialisation.
    static QList<WindowAreaRegistrar> list;
    return list;
}
} // namespace

void addWindowArea(WindowAreaRegistrar registrar)
{
    if (!areaList().contains(registrar))
        areaList().append(registrar);
}

const QList<WindowAreaRegistrar> &windowAreas()
{
    return areaList();
}
