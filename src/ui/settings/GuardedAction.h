#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <type_traits>

class Refusal;

// Which field a refusal is about by the field key the logic gave it
// (Refusal::field(), a RefusalField key from core/Errors.h): the widget of
// that key.
struct FieldFault
{
    QList<QPair<QString, QWidget *>> fields;
};
inline FieldFault faultByField(const QList<QPair<QString, QWidget *>> &fields) { return FieldFault{fields}; }

// Which field a refusal is about: the field to put the focus back on
// (nullptr when none), chosen by the refusal's field key (a FieldFault) or,
// for a window with one field that every refusal of an action is about, by
// a function that names it.
class FaultField
{
public:
    FaultField() = default;
    template<typename F>
        requires(!std::is_same_v<std::remove_cvref_t<F>, FaultField>
                 && std::is_invocable_r_v<QWidget *, F, const QString &>)
    FaultField(F byText) : m_byText(std::move(byText))
    {
    }
    FaultField(const FieldFault &byField);

    explicit operator bool() const { return bool(m_byText) || !m_byField.isEmpty(); }
    QWidget *operator()(const Refusal &refusal) const;
    // By the text alone (nullptr for a FieldFault).
    QWidget *operator()(const QString &refusalText) const { return m_byText ? m_byText(refusalText) : nullptr; }

private:
    std::function<QWidget *(const QString &refusalText)> m_byText;
    QList<QPair<QString, QPointer<QWidget>>> m_byField;
};

// Runs a user action of a window: a Refusal becomes the "系统提示" box with
// its text, a DbError the error box. True when the action ran through.
// After a refusal the focus goes back to the field at fault (`fault`), or to
// the field that had it before the action, so that the user types on where
// the window stopped; its text is selected for overtyping.
bool runGuarded(QWidget *parent, const std::function<void()> &action, const FaultField &fault = {});

// Puts the focus on `field` so that it can be typed into at once: the tab
// page that holds it comes to the front and a line edit's text is selected.
void focusField(QWidget *field);
