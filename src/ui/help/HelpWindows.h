#pragma once

class QString;
class WindowRegistry;

// The help folder's windows: TF_Rjbz, TF_About.
void registerHelpWindows(WindowRegistry &registry);

// The help page `path` is missing.
QString missingHelpText(const QString &path);
// Nothing could open the web address `web` (no browser on the system).
QString noBrowserText(const QString &web);
