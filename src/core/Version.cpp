#include "Version.h"

// Given to this one file by the build, so that a new version recompiles
// nothing else.
#ifndef PELORA_VERSION
#error "PELORA_VERSION is set by the build (CMakeLists.txt)"
#endif

QString programVersion()
{
    return QStringLiteral(PELORA_VERSION);
}
