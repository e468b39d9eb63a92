#pragma once

#include <QString>

struct Context;
class WindowRegistry;

// Gives every window the look of the skin `name`: its style sheet from
// <home>/skinfiles becomes the application's. Throws DbError with the file
// error when the skin file cannot be read; the current look then stays.
void applySkin(const QString &home, const QString &name);

// The skin stored in jxc_skin, applied at start; an empty name leaves the
// plain look.
void applyStoredSkin(Context &ctx);

// The shell's small dialogs: TF_Mryt, TF_Skin.
void registerShellDialogs(WindowRegistry &registry);
