#pragma once

#include <QKeySequence>
#include <QObject>
#include <functional>

class QShortcut;
class QWidget;

// Enter moves to the next field: installed on a dialog, it turns an Enter
// that the focused field does not use itself (line edits, lists, spin and
// date boxes) into a move to the next field instead of pressing the default
// button. Enter on a focused push or tool button presses that button, so
// that Enter after the last field reaches "确定(F5)" and confirms.
// Multi-line editors and grids keep their own Enter.
class EnterMovesFocus : public QObject
{
    Q_OBJECT
public:
    explicit EnterMovesFocus(QObject *parent, bool movesBetweenFields = true)
        : QObject(parent), m_moves(movesBetweenFields) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool m_moves;
};

// Installs EnterMovesFocus on `dialog` (owned by it).
void installEnterNavigation(QWidget *dialog);
// Only the button half: Enter on a focused button presses it, and Enter in a
// field is left to the window (one whose field confirms on Enter itself).
void installEnterPressesButtons(QWidget *window);

// Presses the push or tool button that has the focus inside `window`, if
// one has it and is enabled; true when the focus was on such a button (for
// windows that give Enter a meaning of their own).
bool pressFocusedButton(QWidget *window);

// Ends the typing in the focused field before an action of the program runs
// from a key, so that the action reads what stands on screen: a shortcut or
// window key (QShortcut, QAction), a function key or Esc a window handles
// itself. (A click or Enter on a button takes the focus from the field, and
// a menu's pop-up ends the typing, as a Tab does.) A number that is refused
// stops the key's action; the field says why. Installed once for the
// application; every number edit and window key installs it.
void commitTypingBeforeActions();
// The same step, for the field that has the focus now; false when its text
// is refused (and, unless `quiet`, the refusal shown).
bool commitFocusedTyping(bool quiet = false);

// A window key (F2, F5, Esc …) that works wherever the focus is inside
// `window`; returns the shortcut so that the window can enable or disable it.
QShortcut *bindKey(QWidget *window, const QKeySequence &key, std::function<void()> action);
