#include "SqliteLink.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QVariant>

#include <dlfcn.h>

void *SqliteLink::symbol(const char *name)
{
    // Only the library already loaded by the driver: loading a second copy
    // would hand us functions that do not know the driver's handles.
    static void *const lib = dlopen("libsqlite3.so.0", RTLD_NOW | RTLD_NOLOAD);
    return lib ? dlsym(lib, name) : nullptr;
}

sqlite3 *SqliteLink::handle(const QSqlDatabase &connection)
{
    const QVariant v = connection.driver() ? connection.driver()->handle() : QVariant();
    if (v.isValid() && qstrcmp(v.typeName(), "sqlite3*") == 0)
        return *static_cast<sqlite3 *const *>(v.constData());
    return nullptr;
}
