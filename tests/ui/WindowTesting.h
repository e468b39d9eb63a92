#pragma once

// Small steps that window tests share: showing a window as the active one,
// and acting on the modal dialog that an action brings up.

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <functional>

inline void open(QWidget &window)
{
    window.show();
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
