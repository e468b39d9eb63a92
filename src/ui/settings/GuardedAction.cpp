/*
 * Runs an action and turns a Refusal or DbError into a message box and a false result, then puts
 * the focus where the user can go on. After a refusal the field found by FaultField comes first,
 * then the entry field that had the focus before.
 */
#include "GuardedAction.h"

#include "core/Errors.h"
#include "ui/common/Prompter.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QStackedWidget>
#include <QTabWidget>
#include <QWidget>

namespace {

// A control that takes typing; buttons and the like are not worth returning to.
bool isEntryField(const QWidget *w)
{
    return w && !qobject_cast<const QAbstractButton *>(w);
}

} // namespace

FaultField::FaultField(const FieldFault &byField)
{
    for (const auto &[key, widget] : byField.fields)
        m_byField.append({key, widget});
}

// A text lookup, when set, decides alone; otherwise the first entry with the refusal's field name
// wins.
QWidget *FaultField::operator()(const Refusal &refusal) const
{
    if (m_byText)
        return m_byText(refusal.text());
    if (refusal.field().isEmpty())
        return nullptr;
    for (const auto &[key, widget] : m_byField) {
        if (key == refusal.field())
            return widget;
    }
    return nullptr;
}

void focusField(QWidget *field)
{
    if (!field)
        return;
    // A field on a tab that is not in front cannot take the focus.
    for (QWidget *page = field; page && !page->isWindow(); page = page->parentWidget()) {
        // Climbs from the field to its window and brings each enclosing page to the front, so
        // nested tabs work too. For a QTabWidget the switch goes through the tab widget itself.
        auto *stack = qobject_cast<QStackedWidget *>(page->parentWidget());
        if (!stack)
            continue;
        if (auto *tabs = qobject_cast<QTabWidget *>(stack->parentWidget()))
            tabs->setCurrentWidget(page);
        else
            stack->setCurrentWidget(page);
    }
    field->setFocus(Qt::OtherFocusReason);
    if (auto *edit = qobject_cast<QLineEdit *>(field))
        edit->selectAll();
    else if (auto *spin = qobject_cast<QAbstractSpinBox *>(field))
        spin->selectAll();
}

bool runGuarded(QWidget *parent, const std::function<void()> &action, const FaultField &fault)
{
    // QPointer turns null if the action destroys the widget. Focus in another window is ignored.
    QPointer<QWidget> before = QApplication::focusWidget();
    if (before && parent && !parent->window()->isAncestorOf(before) && before != parent->window())
        before = nullptr;
    try {
        action();
        return true;
    } catch (const Refusal &e) {
        Prompter::instance().info(parent, e.text());
        QWidget *at = fault ? fault(e) : nullptr;
        if (!at && isEntryField(before))
            at = before;
        focusField(at);
    } catch (const DbError &e) {
        Prompter::instance().error(parent, e.message());
        if (isEntryField(before))
            focusField(before);
    }
    return false;
}
