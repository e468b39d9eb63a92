#include "Backup.h"

#include "core/Context.h"
#include "core/Database.h"
#include "core/Errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>

#include <cstdio>
#include <dlfcn.h>
#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace {

// The SQLite library that the Qt driver itself uses, reached at run time: the
// handle the driver hands out belongs to that library, and our libraries do
// not link SQLite themselves.
struct SqliteApi
{
    decltype(&sqlite3_open_v2) open = nullptr;
    decltype(&sqlite3_close) close = nullptr;
    decltype(&sqlite3_backup_init) init = nullptr;
    decltype(&sqlite3_backup_step) step = nullptr;
    decltype(&sqlite3_backup_finish) finish = nullptr;
    decltype(&sqlite3_errcode) errcode = nullptr;
    decltype(&sqlite3_errmsg) errmsg = nullptr;

    bool complete() const { return open && close && init && step && finish && errcode && errmsg; }

    static const SqliteApi &get()
    {
        static const SqliteApi api = [] {
            SqliteApi a;
            void *lib = dlopen("libsqlite3.so.0", RTLD_NOW | RTLD_NOLOAD);
            if (!lib)
                return a;
            auto sym = [lib](auto &fn, const char *name) { fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(lib, name)); };
            sym(a.open, "sqlite3_open_v2");
            sym(a.close, "sqlite3_close");
            sym(a.init, "sqlite3_backup_init");
            sym(a.step, "sqlite3_backup_step");
            sym(a.finish, "sqlite3_backup_finish");
            sym(a.errcode, "sqlite3_errcode");
            sym(a.errmsg, "sqlite3_errmsg");
            return a;
        }();
        return api;
    }
};

sqlite3 *driverHandle(const QSqlDatabase &connection)
{
    const QVariant v = connection.driver() ? connection.driver()->handle() : QVariant();
    if (v.isValid() && qstrcmp(v.typeName(), "sqlite3*") == 0)
        return *static_cast<sqlite3 *const *>(v.constData());
    return nullptr;
}

void removeFile(const QString &path)
{
    for (const char *suffix : {"", "-journal", "-wal", "-shm"})
        QFile::remove(path + QLatin1String(suffix));
}

// Copies through the online backup API; false when the API is not reachable.
bool onlineBackup(const QSqlDatabase &connection, const QString &part)
{
    const SqliteApi &api = SqliteApi::get();
    sqlite3 *source = driverHandle(connection);
    if (!api.complete() || !source)
        return false;
    sqlite3 *dest = nullptr;
    const QByteArray path = QFile::encodeName(part);
    if (api.open(path.constData(), &dest, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        const QString msg = dest ? QString::fromUtf8(api.errmsg(dest)) : u"out of memory"_s;
        api.close(dest);
        throw DbError(msg);
    }
    if (sqlite3_backup *b = api.init(dest, "main", source, "main")) {
        api.step(b, -1);
        api.finish(b);
    }
    const int rc = api.errcode(dest);
    const QString msg = QString::fromUtf8(api.errmsg(dest));
    api.close(dest);
    if (rc != SQLITE_OK)
        throw DbError(msg);
    return true;
}

} // namespace

QString safeFileName(const QString &name)
{
    QString out;
    out.reserve(name.size());
    for (const QChar c : name) {
        if (c.unicode() < 32 || QStringView(u"/\\:*?\"<>|").contains(c))
            out += u'_';
        else
            out += c;
    }
    while (!out.isEmpty() && (out.front() == u'.' || out.front().isSpace()))
        out.remove(0, 1);
    out = out.trimmed().left(100);
    return out.isEmpty() ? u"帐套"_s : out;
}

QString backupFileName(const QString &accountSetName, const QDateTime &time)
{
    return safeFileName(accountSetName) + time.toString(u"yy_MM_dd_hh_mm_ss"_s) + u".DAT"_s;
}

QString backupTargetPath(const QString &folder, const QString &accountSetName, const QDateTime &time)
{
    // A folder typed with the other platform's separator still means a folder.
    QString dir = folder.trimmed();
    dir.replace(u'\\', u'/');
    return QDir(dir).filePath(backupFileName(accountSetName, time));
}

void copyDatabaseTo(Database &db, const QString &targetPath)
{
    if (!db.isOpen())
        throw DbError(u"没有打开的帐套"_s);
    if (db.transactionDepth() > 0)
        throw DbError(u"帐套正在写入，请在当前操作结束后再备份。"_s);
    const QString target = QFileInfo(targetPath).absoluteFilePath();
    if (!QDir().mkpath(QFileInfo(target).absolutePath()))
        throw DbError(u"无法创建文件夹：%1"_s.arg(QDir::toNativeSeparators(QFileInfo(target).absolutePath())));
    const QString part = target + u".part"_s;
    removeFile(part);
    try {
        if (!onlineBackup(db.connection(), part))
            db.runSql(u"VACUUM INTO ?"_s, {part});
    } catch (...) {
        removeFile(part);
        throw;
    }
    if (std::rename(QFile::encodeName(part).constData(), QFile::encodeName(target).constData()) != 0) {
        removeFile(part);
        throw DbError(u"无法写入文件：%1"_s.arg(QDir::toNativeSeparators(target)));
    }
}

QString backupDatabase(Context &ctx, const QDateTime &time)
{
    const QString folder = ctx.db.queryValue(u"select back_path from jxc_backup order by id limit 1"_s).trimmed();
    if (folder.isEmpty())
        return QString();
    const QString target = backupTargetPath(folder, ctx.session.accountSetName, time);
    copyDatabaseTo(ctx.db, target);
    return target;
}
