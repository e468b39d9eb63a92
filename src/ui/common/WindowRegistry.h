#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <functional>

class QDialog;
class QWidget;
struct Context;

// The working windows by their class name ("TF_Xtcs", "TF_Cgjh" …). The main
// window opens what is registered and says "该功能尚未开放" for the rest.
// Windows are created on first use and reused; each folder of src/ui adds its
// windows in a register<Folder>Windows(WindowRegistry&) function that
// registerAllWindows() (src/ui/RegisterAllWindows.cpp) calls.
class WindowRegistry
{
public:
    using Factory = std::function<QDialog *(Context &ctx, QWidget *parent)>;

    void add(const QString &name, Factory factory) { m_factories.insert(name, std::move(factory)); }
    bool has(const QString &name) const { return m_factories.contains(name); }
    // Forgets every factory (windows already created stay); tests register their own.
    void clear() { m_factories.clear(); }
    // The window, created on first use and reused afterwards; nullptr when not registered.
    QDialog *window(const QString &name, Context &ctx, QWidget *parent);

private:
    QHash<QString, Factory> m_factories;
    QHash<QString, QDialog *> m_windows;
};

void registerAllWindows(WindowRegistry &registry);

// The working areas (goods, documents, statistics ...) are libraries above
// this one; the programs hand their register functions over once at start-up
// with registerAllWindowAreas() (src/ui/all), and registerAllWindows() adds
// their windows after the base ones.
using WindowAreaRegistrar = void (*)(WindowRegistry &registry);
void addWindowArea(WindowAreaRegistrar registrar);
const QList<WindowAreaRegistrar> &windowAreas();
