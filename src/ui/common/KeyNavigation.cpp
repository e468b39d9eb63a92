#include "KeyNavigation.h"

#include "NumberEdit.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QToolButton>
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

QAbstractButton *pressableButton(QWidget *w)
{
    if (auto *push = qobject_cast<QPushButton *>(w))
        return push;
    if (auto *tool = qobject_cast<QToolButton *>(w))
        return tool;
    return nullptr;
}

// The widget that is sent the Tab that moves on from `focus`. A date box
// takes Tab for its next section (year, month, day), so a clerk would need an
// Enter per section; its parent moves the focus along the tab order instead.
QWidget *tabTarget(QWidget *focus)
{
    for (QWidget *p = focus; p && !p->isWindow(); p = p->parentWidget()) {
        if (qobject_cast<QDateTimeEdit *>(p) && p->parentWidget())
            return p->parentWidget();
    }
    return focus;
}

// The field being typed in: the focus widget, or the active window's.
QWidget *typingField()
{
    QWidget *active = QApplication::activeWindow();
    for (QWidget *w : {QApplication::focusWidget(), active ? active->focusWidget() : nullptr})
        if (qobject_cast<NumberEdit *>(w) || qobject_cast<QAbstractSpinBox *>(w))
            return w;
    return nullptr;
}

bool isActionKey(const QKeyEvent *key)
{
    return (key->key() >= Qt::Key_F1 && key->key() <= Qt::Key_F35) || key->key() == Qt::Key_Escape;
}

class TypingCommit : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::Shortcut:
            return !commitFocusedTyping();
        case QEvent::KeyPress: {
            // Once, where the key arrives; it then climbs to the window.
            auto *key = static_cast<QKeyEvent *>(event);
            if (watched != QApplication::focusWidget() || !isActionKey(key))
                break;
            // Esc leaves the window whatever was typed; a valid number is kept.
            if (key->key() == Qt::Key_Escape) {
                commitFocusedTyping(true);
                break;
            }
            return !commitFocusedTyping();
        }
        default:
            break;
        }
        return false;
    }
};

bool isPlainEnter(const QKeyEvent *key)
{
    return (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
        && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}
} // namespace

bool pressFocusedButton(QWidget *window)
{
    QWidget *focus = QApplication::focusWidget();
    if (!window || !focus || !(window == focus || window->isAncestorOf(focus)))
        return false;
    QAbstractButton *button = pressableButton(focus);
    if (!button)
        return false;
    if (button->isEnabled() && button->isVisible())
        button->click();
    return true;
}

void commitTypingBeforeActions()
{
    static QPointer<TypingCommit> installed;
    if (installed || !qApp)
        return;
    installed = new TypingCommit(qApp);
    qApp->installEventFilter(installed);
}

bool commitFocusedTyping(bool quiet)
{
    QWidget *field = typingField();
    if (auto *edit = qobject_cast<NumberEdit *>(field))
        return edit->commitTyping(quiet);
    if (auto *spin = qobject_cast<QAbstractSpinBox *>(field))
        spin->interpretText();
    return true;
}

bool EnterMovesFocus::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (isPlainEnter(key)) {
            auto *window = qobject_cast<QWidget *>(watched);
            QWidget *focus = QApplication::focusWidget();
            // A button that takes Enter itself (a dialog's auto-default one)
            // has already been pressed; the event would not reach us.
            if (window && pressFocusedButton(window))
                return true;
            if (m_moves && window && focus && window->isAncestorOf(focus) && movesOnEnter(focus)) {
                // focusNextChild is protected; a Tab does the same and respects the tab order.
                QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
                QApplication::sendEvent(tabTarget(focus), &tab);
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

void installEnterPressesButtons(QWidget *window)
{
    window->installEventFilter(new EnterMovesFocus(window, false));
}

QShortcut *bindKey(QWidget *window, const QKeySequence &key, std::function<void()> action)
{
    commitTypingBeforeActions();
    auto *shortcut = new QShortcut(key, window);
    shortcut->setContext(Qt::WindowShortcut);
    QObject::connect(shortcut, &QShortcut::activated, window, std::move(action));
    return shortcut;
}
