#pragma once

class WindowRegistry;

// Registers the windows of this area with the main window's registry.
void registerAccountWindows(WindowRegistry &registry);
