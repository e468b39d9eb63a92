#pragma once

#include "core/Errors.h"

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
