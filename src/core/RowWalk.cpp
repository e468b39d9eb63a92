/*
 * Walks a query's rows forward, either by calling the driver's own SQLite directly or through
 * QSqlQuery. The constructor picks the path once: m_stmt is set on the direct path and null
 * otherwise, and every method branches on it. Getters read the current row, so next() must have
 * returned true first. rerun() starts the same statement again with new values, which on the
 * direct path saves preparing it again.
 */
#include "RowWalk.h"

#include "Errors.h"
#include "SqliteLink.h"
#include "ValueText.h"

#include <QSqlDriver>
#include <QSqlError>
#include <atomic>
#include <sqlite3.h>

namespace {

// Read when a walk is constructed. Atomic because walks may be created on several threads.
std::atomic<bool> g_driverOnly{false};

} // namespace

// The calls of a forward-only row walk, from the driver's own SQLite.
struct RowWalkApi
{
    // Taking each type from sqlite3.h keeps the signatures checked by the compiler, although the
    // addresses are looked up at run time.
    decltype(&sqlite3_prepare_v2) prepare = nullptr;
    decltype(&sqlite3_finalize) finalize = nullptr;
    decltype(&sqlite3_reset) reset = nullptr;
    decltype(&sqlite3_clear_bindings) clearBindings = nullptr;
    decltype(&sqlite3_bind_null) bindNull = nullptr;
    decltype(&sqlite3_bind_int64) bindInt64 = nullptr;
    decltype(&sqlite3_bind_double) bindDouble = nullptr;
    decltype(&sqlite3_bind_text) bindText = nullptr;
    decltype(&sqlite3_step) step = nullptr;
    decltype(&sqlite3_column_type) columnType = nullptr;
    decltype(&sqlite3_column_text) columnText = nullptr;
    decltype(&sqlite3_column_bytes) columnBytes = nullptr;
    decltype(&sqlite3_column_double) columnDouble = nullptr;
    decltype(&sqlite3_column_int64) columnInt64 = nullptr;
    decltype(&sqlite3_errmsg) errmsg = nullptr;
    decltype(&sqlite3_db_handle) dbHandle = nullptr;
    bool complete = false; // every call above was found

    // Looks the calls up once, on first use; a function-local static makes that thread-safe. One
    // missing symbol gives null for the whole table, so callers never meet a null entry and fall
    // back to the driver.
    static const RowWalkApi *get()
    {
        static const RowWalkApi api = [] {
            RowWalkApi a;
            SqliteLink::Resolver sym;
            sym(a.prepare, "sqlite3_prepare_v2");
            sym(a.finalize, "sqlite3_finalize");
            sym(a.reset, "sqlite3_reset");
            sym(a.clearBindings, "sqlite3_clear_bindings");
            sym(a.bindNull, "sqlite3_bind_null");
            sym(a.bindInt64, "sqlite3_bind_int64");
            sym(a.bindDouble, "sqlite3_bind_double");
            sym(a.bindText, "sqlite3_bind_text");
            sym(a.step, "sqlite3_step");
            sym(a.columnType, "sqlite3_column_type");
            sym(a.columnText, "sqlite3_column_text");
            sym(a.columnBytes, "sqlite3_column_bytes");
            sym(a.columnDouble, "sqlite3_column_double");
            sym(a.columnInt64, "sqlite3_column_int64");
            sym(a.errmsg, "sqlite3_errmsg");
            sym(a.dbHandle, "sqlite3_db_handle");
            a.complete = sym.ok();
            return a;
        }();
        return api.complete ? &api : nullptr;
    }
};

RowWalk::RowWalk(Database &db, const QString &sql, const SqlParams &params)
    : m_db(db), m_sql(sql)
{
    const RowWalkApi *api = g_driverOnly ? nullptr : RowWalkApi::get();
    // Null when the direct calls are switched off or incomplete, or when the connection yields no
    // handle; the query then goes through openSelect.
    sqlite3 *handle = api ? SqliteLink::handle(db.connection()) : nullptr;
    if (handle) {
        m_api = api;
        const QByteArray text = sql.toUtf8();
        if (api->prepare(handle, text.constData(), int(text.size()), &m_stmt, nullptr) != SQLITE_OK) {
            // The message is copied before finalize, since a later SQLite call may overwrite the
            // text errmsg points to.
            const QString message = QString::fromUtf8(api->errmsg(handle));
            api->finalize(m_stmt);
            m_stmt = nullptr;
            throw DbError(message + QStringLiteral("\n") + sql);
        }
        rerun(params);
        return;
    }
    m_query = db.openSelect(sql, params);
}

// Only the direct statement needs releasing here; m_query cleans up after itself.
RowWalk::~RowWalk()
{
    if (m_stmt)
        m_api->finalize(m_stmt);
}

// Can be called in the middle of a walk; rows not yet read are dropped.
void RowWalk::rerun(const SqlParams &params)
{
    if (!m_stmt) {
        m_query = m_db.openSelect(m_sql, params);
        return;
    }
    const RowWalkApi &api = *m_api;
    // The reset must come first, as SQLite refuses to bind on a statement that is still running.
    // It keeps the old values, so they are cleared separately; otherwise a shorter list would
    // leave earlier ones in place.
    api.reset(m_stmt);
    api.clearBindings(m_stmt);
    for (int i = 0; i < params.size(); ++i) {
        const QVariant &v = params.at(i);
        // SQLite counts parameters from 1, the list from 0.
        const int at = i + 1;
        int rc = SQLITE_OK;
        if (v.isNull()) {
            rc = api.bindNull(m_stmt, at);
        } else {
            // The bound type matters because SQLite compares by storage class: without a column
            // affinity, the integer 5 and the text "5" are not equal. Integers and booleans go in
            // as 64-bit integers; types not listed go in as text.
            switch (v.metaType().id()) {
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::LongLong:
            case QMetaType::ULongLong:
            case QMetaType::Long:
            case QMetaType::ULong:
            case QMetaType::Short:
            case QMetaType::UShort:
            case QMetaType::Bool:
                rc = api.bindInt64(m_stmt, at, v.toLongLong());
                break;
            case QMetaType::Double:
            case QMetaType::Float:
                rc = api.bindDouble(m_stmt, at, v.toDouble());
                break;
            default: {
                const QByteArray text = v.toString().toUtf8();
                // SQLITE_TRANSIENT makes SQLite take its own copy, because `text` is destroyed at
                // the end of this case, before the first step.
                rc = api.bindText(m_stmt, at, text.constData(), int(text.size()), SQLITE_TRANSIENT);
            }
            }
        }
        if (rc != SQLITE_OK)
            throw DbError(QString::fromUtf8(api.errmsg(api.dbHandle(m_stmt))) + QStringLiteral("\n") + m_sql);
    }
}

bool RowWalk::next()
{
    if (!m_stmt)
        return m_query.next();
    const RowWalkApi &api = *m_api;
    const int rc = api.step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    // An error in the middle of the walk throws, so it cannot pass for the end of the rows.
    if (rc != SQLITE_DONE)
        throw DbError(QString::fromUtf8(api.errmsg(api.dbHandle(m_stmt))) + QStringLiteral("\n") + m_sql);
    return false;
}

// The view does not own its bytes: use or copy it before the next next() or rerun(). NULL gives an
// empty view.
QByteArrayView RowWalk::utf8(int column) const
{
    if (!m_stmt) {
        if (m_bytes.size() <= column)
            m_bytes.resize(column + 1);
        // The converted bytes are kept in m_bytes, so the view still has something to point to
        // after the return.
        m_bytes[column] = m_query.value(column).toString().toUtf8();
        return m_bytes.at(column);
    }
    const RowWalkApi &api = *m_api;
    // columnText comes before columnBytes: it converts the value to UTF-8, and the length must be
    // that of the converted text.
    const auto *text = reinterpret_cast<const char *>(api.columnText(m_stmt, column));
    return text ? QByteArrayView(text, api.columnBytes(m_stmt, column)) : QByteArrayView();
}

QVariant RowWalk::value(int column) const
{
    if (!m_stmt)
        return m_query.value(column);
    // The same types the driver gives each storage class.
    const RowWalkApi &api = *m_api;
    // The type is asked before the value is converted. SQLite leaves it undefined once columnText
    // has converted a number, so do not call utf8() first on a numeric column.
    switch (api.columnType(m_stmt, column)) {
    case SQLITE_NULL:
        return QVariant();
    case SQLITE_INTEGER:
        return QVariant(qint64(api.columnInt64(m_stmt, column)));
    case SQLITE_FLOAT:
        return QVariant(api.columnDouble(m_stmt, column));
    // Text and blobs both arrive here and are read as UTF-8.
    default:
        return QVariant(QString::fromUtf8(utf8(column)));
    }
}

// Goes through value(), so both paths convert from the same kind of variant.
Decimal RowWalk::decimal(int column) const
{
    return Decimal::fromVariant(value(column));
}

double RowWalk::number(int column) const
{
    // Text takes the strict conversion, where "12abc" is no number and gives 0; SQLite's
    // columnDouble would read the leading 12.
    if (!m_stmt || m_api->columnType(m_stmt, column) == SQLITE_TEXT) {
        bool ok = false;
        const double d = value(column).toDouble(&ok);
        return ok ? d : 0.0;
    }
    // NULL reads as 0 here and as Decimal() there: the same zero.
    return m_api->columnDouble(m_stmt, column);
}

QString RowWalk::text(int column) const
{
    // Text skips the detour through a variant; numbers and NULL need valueText for their written
    // form.
    if (m_stmt && m_api->columnType(m_stmt, column) == SQLITE_TEXT)
        return QString::fromUtf8(utf8(column));
    return valueText(value(column));
}

// The direct path uses SQLite's conversion without the type test of number(), which saves a call
// per value.
double RowWalk::real(int column) const
{
    if (!m_stmt) {
        const QVariant v = m_query.value(column);
        return v.isNull() ? 0.0 : v.toDouble();
    }
    return m_api->columnDouble(m_stmt, column);
}

qint64 RowWalk::int64(int column) const
{
    if (!m_stmt) {
        const QVariant v = m_query.value(column);
        return v.isNull() ? 0 : v.toLongLong();
    }
    // SQLite gives 0 for NULL, matching the driver branch above.
    return m_api->columnInt64(m_stmt, column);
}

// Affects walks constructed afterwards; an existing one keeps its path, also on rerun().
void RowWalk::setDriverOnly(bool on)
{
    g_driverOnly = on;
}
