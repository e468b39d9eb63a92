#pragma once

class WindowRegistry;

// The settings folder's windows: TF_Xtcs.
void registerSettingsWindows(WindowRegistry &registry);
