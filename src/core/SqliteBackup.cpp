#include "SqliteBackup.h"

#include "Database.h"

#include "Errors.h"
#include "FileSteps.h"
#include "SqliteLink.h"

#include <QFile>
#include <QSqlDatabase>
#include <QThread>

#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace {

// The online-backup calls, from the driver's own SQLite.
struct SqliteApi
{
    decltype(&sqlite3_open_v2) open = nullptr;
    decltype(&sqlite3_close) close = nullptr;
    decltype(&sqlite3_backup_init) init = nullptr;
    decltype(&sqlite3_backup_step) step = nullptr;
    decltype(&sqlite3_backup_finish) finish = nullptr;
    decltype(&sqlite3_backup_remaining) remaining = nullptr;
    decltype(&sqlite3_backup_pagecount) pagecount = nullptr;
    decltype(&sqlite3_errcode) errcode = nullptr;
    decltype(&sqlite3_errmsg) errmsg = nullptr;
    bool complete = false; // every call above was found

    static const SqliteApi &get()
    {
        static const SqliteApi api = [] {
            SqliteApi a;
            SqliteLink::Resolver sym;
            sym(a.open, "sqlite3_open_v2");
            sym(a.close, "sqlite3_close");
            sym(a.init, "sqlite3_backup_init");
            sym(a.step, "sqlite3_backup_step");
            sym(a.finish, "sqlite3_backup_finish");
            sym(a.remaining, "sqlite3_backup_remaining");
            sym(a.pagecount, "sqlite3_backup_pagecount");
            sym(a.errcode, "sqlite3_errcode");
            sym(a.errmsg, "sqlite3_errmsg");
            a.complete = sym.ok();
            return a;
        }();
        return api;
    }
};


// Copies `source` into a new file at `part` page by page, telling the
// progress. A step releases the source between pieces, so another
// connection may write meanwhile; the engine then starts the copy over, and
// after a few restarts the rest is copied in one step under one read lock.
void onlineBackupFrom(sqlite3 *source, const QString &part, const CopyProgress &progress)
{
    const SqliteApi &api = SqliteApi::get();
    sqlite3 *dest = nullptr;
    const QByteArray path = QFile::encodeName(part);
    if (api.open(path.constData(), &dest, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        const QString msg = dest ? QString::fromUtf8(api.errmsg(dest)) : u"out of memory"_s;
        api.close(dest);
        throw DbError(msg);
    }
    if (sqlite3_backup *b = api.init(dest, "main", source, "main")) {
        int pagesPerStep = 64;
        int restarts = 0;
        int waits = 0;
        int lastRemaining = -1;
        for (;;) {
            const int rc = api.step(b, pagesPerStep);
            const int total = api.pagecount(b);
            const int remaining = api.remaining(b);
            if (lastRemaining >= 0 && remaining > lastRemaining && ++restarts >= 3)
                pagesPerStep = -1;
            lastRemaining = remaining;
            if (progress && total > 0)
                progress(int(qint64(total - remaining) * 100 / total));
            if (rc == SQLITE_OK)
                continue;
            // Another program holds the lock for a moment: wait, as long as a
            // statement would.
            if ((rc == SQLITE_BUSY || rc == SQLITE_LOCKED) && ++waits < 600) {
                QThread::msleep(50);
                continue;
            }
            break;
        }
        api.finish(b);
    }
    const int rc = api.errcode(dest);
    const QString msg = QString::fromUtf8(api.errmsg(dest));
    api.close(dest);
    if (rc != SQLITE_OK)
        throw DbError(msg);
    if (progress)
        progress(100);
}

} // namespace

// Copies through the online backup API; false when the API is not reachable.
bool onlineBackup(const QSqlDatabase &connection, const QString &part, const CopyProgress &progress)
{
    const SqliteApi &api = SqliteApi::get();
    sqlite3 *source = SqliteLink::handle(connection);
    if (!api.complete || !source)
        return false;
    onlineBackupFrom(source, part, progress);
    return true;
}

void copyPagesInto(const QSqlDatabase &target, const QString &sourcePath, const CopyProgress &progress,
                   const std::function<void()> &locked)
{
    const SqliteApi &api = SqliteApi::get();
    sqlite3 *dest = SqliteLink::handle(target);
    if (!api.complete || !dest)
        throw DbError(u"无法恢复：数据库引擎不支持在线复制"_s);
    sqlite3 *source = nullptr;
    if (api.open(QFile::encodeName(sourcePath).constData(), &source, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        const QString msg = source ? QString::fromUtf8(api.errmsg(source)) : u"out of memory"_s;
        api.close(source);
        throw DbError(msg);
    }
    sqlite3_backup *b = api.init(dest, "main", source, "main");
    if (!b) {
        const QString msg = QString::fromUtf8(api.errmsg(dest));
        api.close(source);
        throw DbError(msg);
    }
    // Finishing an unfinished copy rolls the target's transaction back.
    struct Finish
    {
        const SqliteApi &api;
        sqlite3_backup *b;
        sqlite3 *source;
        ~Finish()
        {
            if (b)
                api.finish(b);
            api.close(source);
        }
    } guard{api, b, source};
    auto fail = [&](int rc) {
        QString msg = QString::fromUtf8(api.errmsg(dest));
        if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED)
            msg = u"另一个程序正在写入帐套，请稍后再试。（%1）"_s.arg(msg);
        throw DbError(msg);
    };
    // No page yet: this step only takes the target's write lock, waiting for
    // other writers as long as the target's busy timeout allows.
    FileSteps::reach("lock");
    int rc = api.step(b, 0);
    if (rc != SQLITE_OK && rc != SQLITE_DONE)
        fail(rc);
    if (locked)
        locked();
    while (rc == SQLITE_OK) {
        FileSteps::reach("replace");
        rc = api.step(b, 16);
        const int total = api.pagecount(b);
        if (progress && total > 0)
            progress(int(qint64(total - api.remaining(b)) * 100 / total));
    }
    if (rc != SQLITE_DONE)
        fail(rc);
    FileSteps::reach("replaced");
    guard.b = nullptr;
    if (api.finish(b) != SQLITE_OK)
        throw DbError(QString::fromUtf8(api.errmsg(dest)));
}

bool fileIsIntact(Database &db)
{
    return db.queryValue(QStringLiteral("PRAGMA integrity_check")) == QLatin1String("ok");
}

int filePageSize(Database &db)
{
    // A database on a server has no pages of a file.
    if (!SqliteLink::handle(db.connection()))
        return 0;
    return db.queryValue(QStringLiteral("PRAGMA page_size")).toInt();
}

void settleAsOneFile(Database &db, int pageSize)
{
    db.runSql(QStringLiteral("PRAGMA journal_mode=DELETE"));
    if (pageSize > 0 && filePageSize(db) != pageSize) {
        db.runSql(QStringLiteral("PRAGMA page_size=%1").arg(pageSize));
        db.runSql(QStringLiteral("VACUUM"));
    }
}
