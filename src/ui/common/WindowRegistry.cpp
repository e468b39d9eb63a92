#include "WindowRegistry.h"

#include <QDialog>

QDialog *WindowRegistry::window(const QString &name, Context &ctx, QWidget *parent)
{
    if (QDialog *w = m_windows.value(name))
        return w;
    const auto it = m_factories.constFind(name);
    if (it == m_factories.constEnd())
        return nullptr;
    QDialog *w = (*it)(ctx, parent);
    m_windows.insert(name, w);
    return w;
}
