#pragma once

#include <QString>

// The program's version ("0.1"), as the build states it in one place: the
// project's VERSION in the top CMakeLists.txt. `pelora --version`,
// `pelora-cli --version`, the about window and the package all show it.
QString programVersion();
