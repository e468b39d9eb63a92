#pragma once

// Hands every working area's windows to registerAllWindows(). The desktop
// program and the gallery call it once before the main window is made.
void registerAllWindowAreas();
