#pragma once

// The SQLite library that the Qt driver itself uses, reached at run time:
// the connection handle the driver hands out belongs to that library, and our
// libraries do not link SQLite themselves. Used where Qt SQL has no call for
// what we need (online backup, a busy handler, a forward-only row walk
// without one QVariant per value).

#include <type_traits>

class QSqlDatabase;
struct sqlite3;

namespace SqliteLink {

// The named function of the loaded library; nullptr when the library is not
// loaded or lacks it.
void *symbol(const char *name);

// Fills `fn` with the named function; false when it is missing.
template<typename Fn>
bool resolve(Fn &fn, const char *name)
{
    fn = reinterpret_cast<std::remove_reference_t<Fn>>(symbol(name));
    return fn != nullptr;
}

// Fills a set of functions one call at a time; ok() tells whether every one
// was found, so a caller need not list its functions a second time to check.
class Resolver
{
public:
    template<typename Fn>
    void operator()(Fn &fn, const char *name)
    {
        m_ok = resolve(fn, name) && m_ok;
    }
    bool ok() const { return m_ok; }

private:
    bool m_ok = true;
};

// The connection's own handle; nullptr when the driver is not SQLite's.
sqlite3 *handle(const QSqlDatabase &connection);

} // namespace SqliteLink
