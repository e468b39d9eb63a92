#pragma once

class WindowRegistry;

// The help folder's windows: TF_Rjbz, TF_About.
void registerHelpWindows(WindowRegistry &registry);
