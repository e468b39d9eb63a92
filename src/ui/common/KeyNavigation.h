#pragma once

#include <QKeySequence>
#include <QObject>
#include <functional>

class QShortcut;
class QWidget;

// Enter moves to the next field: installed on a dialog, it turns an Enter
// that the focused field does not use itself (line edits, lists, spin and
// date boxes) into a move to the next field instead of pressing the default
// button. Buttons, multi-line editors and grids keep their own Enter.
class EnterMovesFocus : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

// Installs EnterMovesFocus on `dialog` (owned by it).
void installEnterNavigation(QWidget *dialog);

// A window key (F2, F5, Esc …) that works wherever the focus is inside
// `window`; returns the shortcut so that the window can enable or disable it.
QShortcut *bindKey(QWidget *window, const QKeySequence &key, std::function<void()> action);
