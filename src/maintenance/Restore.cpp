#include "Restore.h"

#include "core/Context.h"
#include "core/Errors.h"
#include "core/Schema.h"
#include "core/SystemParameters.h"
#include "maintenance/AccountSets.h"
#include "users/Rights.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QUrl>
#include <QUrlQuery>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

const char *const kSuffixes[] = {"", "-wal", "-shm", "-journal"};

void removeWithCompanions(const QString &path)
{
    for (const char *suffix : kSuffixes)
        QFile::remove(path + QLatin1String(suffix));
}

bool renameFile(const QString &from, const QString &to)
{
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

// Reads the file as it lies on disk, never writing beside it.
QString immutableUri(const QString &path)
{
    QUrl url = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
    QUrlQuery query;
    query.addQueryItem(u"mode"_s, u"ro"_s);
    query.addQueryItem(u"immutable"_s, u"1"_s);
    url.setQuery(query);
    return QString::fromLatin1(url.toEncoded());
}

enum class Content { Whole, MissingTables, Damaged };

Content inspectContent(const QString &path)
{
    static int counter = 0;
    const QString name = u"pelora_restore_check_%1"_s.arg(++counter);
    Content result = Content::Whole;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, name);
        db.setConnectOptions(u"QSQLITE_OPEN_READONLY;QSQLITE_OPEN_URI"_s);
        db.setDatabaseName(immutableUri(path));
        if (!db.open()) {
            result = Content::Damaged;
        } else {
            QSqlQuery q(db);
            QStringList tables;
            if (q.exec(u"select lower(name) from sqlite_master where type = 'table'"_s)) {
                while (q.next())
                    tables << q.value(0).toString();
                for (const QString &table : accountSetTableNames())
                    if (!tables.contains(table))
                        result = Content::MissingTables;
            } else {
                result = Content::Damaged;
            }
            q.finish();
            if (result == Content::Whole) {
                if (!q.exec(u"PRAGMA integrity_check"_s) || !q.next() || q.value(0).toString() != u"ok"_s)
                    result = Content::Damaged;
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return result;
}

// A byte copy in pieces, so the bar follows it; a backup file is not in use.
void copyBytes(const QString &source, const QString &target, const CopyProgress &progress)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        throw DbError(u"无法读取文件：%1"_s.arg(QDir::toNativeSeparators(source)));
    QFile out(target);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw DbError(u"无法写入文件：%1"_s.arg(QDir::toNativeSeparators(target)));
    const qint64 total = in.size();
    qint64 done = 0;
    QByteArray chunk;
    for (;;) {
        chunk = in.read(1 << 20);
        if (chunk.isEmpty())
            break;
        if (out.write(chunk) != chunk.size())
            throw DbError(u"无法写入文件：%1"_s.arg(QDir::toNativeSeparators(target)));
        done += chunk.size();
        if (progress && total > 0)
            progress(int(done * 90 / total));
    }
    if (in.error() != QFileDevice::NoError)
        throw DbError(u"无法读取文件：%1"_s.arg(QDir::toNativeSeparators(source)));
    if (!out.flush())
        throw DbError(u"无法写入文件：%1"_s.arg(QDir::toNativeSeparators(target)));
    out.close();
}

// Copies `source` beside `target`, checks the copy, and swaps it in. The
// connection to the target, when it is the open account set, is closed by
// `close` just before the swap and reopened by `reopen` after it.
void putInPlace(const QString &source, const QString &target, const CopyProgress &progress,
                const std::function<void()> &close, const std::function<void()> &reopen)
{
    const QString part = target + u".restore.part"_s;
    const QString aside = target + u".before-restore"_s;
    removeWithCompanions(part);
    try {
        copyBytes(source, part, progress);
        // What is checked is what will be used: the copy, not the original.
        requireRestorableFile(part);
    } catch (...) {
        removeWithCompanions(part);
        throw;
    }

    close();
    removeWithCompanions(aside);
    const bool hadTarget = QFileInfo::exists(target);
    // The old file's log goes aside with it: left behind, it would be
    // applied to the restored file.
    bool moved = true;
    for (const char *suffix : kSuffixes) {
        const QString from = target + QLatin1String(suffix);
        if (QFileInfo::exists(from) && !renameFile(from, aside + QLatin1String(suffix)))
            moved = false;
    }
    auto putBack = [&] {
        removeWithCompanions(target);
        for (const char *suffix : kSuffixes) {
            const QString from = aside + QLatin1String(suffix);
            if (QFileInfo::exists(from))
                renameFile(from, target + QLatin1String(suffix));
        }
    };
    if (!moved || !renameFile(part, target)) {
        putBack();
        removeWithCompanions(part);
        reopen();
        throw DbError(u"无法替换帐套数据库文件：%1"_s.arg(QDir::toNativeSeparators(target)));
    }
    try {
        reopen();
    } catch (...) {
        putBack();
        try {
            reopen();
        } catch (...) {
        }
        throw;
    }
    removeWithCompanions(aside);
    Q_UNUSED(hadTarget);
    if (progress)
        progress(100);
}

QString checkedSource(const QString &sourceFile)
{
    const QString path = sourceFile.trimmed();
    if (path.isEmpty())
        throw Refusal(u"恢复路径必须填写！"_s);
    requireRestorableFile(path);
    return QFileInfo(path).absoluteFilePath();
}

} // namespace

void requireRestorableFile(const QString &path)
{
    const FileState state = Database::inspectFile(path, FileKind::AccountSet);
    if (state != FileState::Ours)
        throw Refusal(Database::fileStateText(state, path, FileKind::AccountSet));
    switch (inspectContent(path)) {
    case Content::Whole:
        return;
    case Content::MissingTables:
        throw Refusal(Database::fileStateText(FileState::Foreign, path, FileKind::AccountSet));
    case Content::Damaged:
        throw Refusal(Database::fileStateText(FileState::Damaged, path, FileKind::AccountSet));
    }
}

void restoreCurrentAccountSet(Context &ctx, const QString &sourceFile, const CopyProgress &progress)
{
    requireRight(ctx, u"qtcz"_s, {10}, u"备份/恢复数据库！"_s);
    const QString source = checkedSource(sourceFile);
    if (!ctx.db.isOpen())
        throw DbError(u"没有打开的帐套"_s);
    if (ctx.db.transactionDepth() > 0)
        throw DbError(u"帐套正在写入，请在当前操作结束后再恢复。"_s);
    const QString fileName = ctx.db.fileName();
    const QString target = ctx.db.filePath();
    if (QFileInfo(source).absoluteFilePath() == QFileInfo(target).absoluteFilePath())
        throw Refusal(u"不能用帐套自己的数据库文件恢复它！"_s);
    putInPlace(source, target, progress, [&] { ctx.db.closeDatabase(); },
               [&] { ctx.db.openDatabase(fileName); });
    ensureIndexes(ctx.db);
    loadSystemParameters(ctx);
}

void restoreAccountSet(Context &ctx, const QString &number, const QString &sourceFile, const CopyProgress &progress)
{
    requireRight(ctx, u"qtcz"_s, {8}, u"帐套管理！"_s);
    const AccountSetRow row = accountSetRow(ctx.db, number);
    const QString target = accountSetFilePath(ctx.db, row);
    if (isAccountSetInUse(ctx, number)
        || QFileInfo(target).absoluteFilePath() == QFileInfo(ctx.db.filePath()).absoluteFilePath())
        throw Refusal(u"该帐套为当前正在使用帐套，请在软件“系统维护”窗口，\r\n\r\n打开“备份恢复数据”窗口进行恢复操作！"_s);
    const QString source = checkedSource(sourceFile);
    if (QFileInfo(source).absoluteFilePath() == QFileInfo(target).absoluteFilePath())
        throw Refusal(u"不能用帐套自己的数据库文件恢复它！"_s);
    putInPlace(source, target, progress, [] {}, [] {});
}
