#pragma once

#include <QString>

struct Context;

// True when `typed` is the logged-in operator's password (either stored form).
bool currentOperatorPasswordMatches(Context &ctx, const QString &typed);

// "修改密码": the new password (trimmed, normalised, hashed) replaces the
// logged-in operator's one once the two new entries agree and the current
// password matches. The window then shows passwordChangedText().
void changePassword(Context &ctx, const QString &current, const QString &newPassword,
                    const QString &confirmation);
QString passwordChangedText();

// The screen lock's check: refuses a wrong password with the lock's own text.
void unlockScreen(Context &ctx, const QString &typed);
