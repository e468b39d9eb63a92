#include "KeyNavigation.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QShortcut>
#include <QWidget>

namespace {
bool movesOnEnter(QWidget *w)
{
    if (!w)
        return false;
    if (qobject_cast<QAbstractItemView *>(w))
        return false;
    // An edit inside a combo box or spin box reports the outer control.
    for (QWidget *p = w; p; p = p->parentWidget()) {
        if (qobject_cast<QComboBox *>(p) || qobject_cast<QAbstractSpinBox *>(p))
            return true;
        if (p->isWindow())
            break;
    }
    return qobject_cast<QLineEdit *>(w) != nullptr;
}
} // namespace

bool EnterMovesFocus::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            auto *window = qobject_cast<QWidget *>(watched);
            QWidget *focus = QApplication::focusWidget();
            if (window && focus && window->isAncestorOf(focus) && movesOnEnter(focus)) {
                // focusNextChild is protected; a Tab does the same and respects the tab order.
                QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
                QApplication::sendEvent(focus, &tab);
                return true;
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

void installEnterNavigation(QWidget *dialog)
{
    dialog->installEventFilter(new EnterMovesFocus(dialog));
}

QShortcut *bindKey(QWidget *window, const QKeySequence &key, std::function<void()> action)
{
    auto *shortcut = new QShortcut(key, window);
    shortcut->setContext(Qt::WindowShortcut);
    QObject::connect(shortcut, &QShortcut::activated, window, std::move(action));
    return shortcut;
}
