#pragma once

#include <functional>

class QWidget;

// Runs a user action of a window: a Refusal becomes the "系统提示" box with
// its text, a DbError the error box. True when the action ran through.
bool runGuarded(QWidget *parent, const std::function<void()> &action);
