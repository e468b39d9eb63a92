#pragma once

#include "core/Errors.h"

#include <QPair>
#include <QString>

// The refusal text an action gives, or "" when it goes through.
template<typename F>
QString refusalOf(F &&action)
{
    try {
        action();
    } catch (const Refusal &r) {
        return r.text();
    }
    return QString();
}

// The refusal an action gives and the field key it names (Refusal::field()),
// or two empty strings when it goes through.
template<typename F>
QPair<QString, QString> refusalAndFieldOf(F &&action)
{
    try {
        action();
    } catch (const Refusal &r) {
        return {r.text(), r.field()};
    }
    return {};
}
