#pragma once

// Small steps that window tests share: finding a named child, clicking a
// button, typing a key where the user would, showing a window as the active
// one, and acting on the modal dialog that an action brings up.

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <functional>

template<typename T>
T *child(QWidget *parent, const QString &name)
{
    T *w = parent->findChild<T *>(name);
    if (!w)
        qFatal("no widget %s", qPrintable(name));
    return w;
}

inline void click(QWidget *parent, const QString &button)
{
    QTest::mouseClick(child<QPushButton>(parent, button), Qt::LeftButton);
}

// A window key, typed where the focus is in an active window, as a user would.
inline void press(QWidget *window, Qt::Key key)
{
    // On a desktop the window system decides; ask it as well.
    window->activateWindow();
    QApplication::setActiveWindow(window);
    QVERIFY(QTest::qWaitForWindowActive(window));
    QWidget *focus = QApplication::focusWidget();
    QTest::keyClick(focus && focus->window() == window ? focus : window, key);
}

// Shown and active, so that the window's function keys reach it.
inline void open(QWidget &window)
{
    window.show();
    window.activateWindow();
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));
}

// Acts on the modal dialog that `start` brings up, then lets `start` return.
// False when no dialog of that type came up.
template<typename Dialog>
bool onModal(const std::function<void()> &start, const std::function<void(Dialog *)> &act)
{
    bool acted = false;
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<Dialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        act(dialog);
        acted = true;
        if (dialog->isVisible())
            dialog->reject();
    });
    start();
    return acted;
}

// As onModal, for a dialog that must come up: the test fails when it does not.
template<typename Dialog>
void expectModal(const std::function<void()> &start, const std::function<void(Dialog *)> &act)
{
    QVERIFY2(onModal<Dialog>(start, act), "the expected dialog did not open");
}
