#include "Restore.h"

#include "core/SetCopy.h"

#include "core/Context.h"
#include "core/Errors.h"
#include "core/FileSteps.h"
#include "core/Schema.h"
#include "core/SchemaConformance.h"
#include "core/SqliteBackup.h"
#include "core/SystemParameters.h"
#include "maintenance/AccountSets.h"
#include "users/Rights.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

// A database file's companions that carry committed or half-written pages.
const char *const kLogs[] = {"-wal", "-journal"};

const QString kStagePrefix = u".restore-"_s;

QString shown(const QString &path)
{
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

void copyBytes(const QString &source, const QString &target)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        throw DbError(u"无法读取文件：%1（%2）"_s.arg(shown(source), in.errorString()));
    QFile out(target);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw DbError(u"无法写入文件：%1（%2）"_s.arg(shown(target), out.errorString()));
    for (;;) {
        const QByteArray chunk = in.read(1 << 20);
        if (chunk.isEmpty())
            break;
        if (out.write(chunk) != chunk.size())
            throw DbError(u"无法写入文件：%1（%2）"_s.arg(shown(target), out.errorString()));
    }
    if (in.error() != QFileDevice::NoError)
        throw DbError(u"无法读取文件：%1（%2）"_s.arg(shown(source), in.errorString()));
    if (!out.flush())
        throw DbError(u"无法写入文件：%1（%2）"_s.arg(shown(target), out.errorString()));
}

// A byte copy that takes its name only when it is whole and on disk.
void copyFileDurably(const QString &source, const QString &target)
{
    const QString part = target + u".part"_s;
    try {
        copyBytes(source, part);
        FileSteps::placeDurably(part, target);
    } catch (...) {
        QFile::remove(part);
        throw;
    }
}

// Stage folders of restores that were killed; never the folder holding the
// file now being restored.
void removeStaleStages(const QString &parent, const QString &source)
{
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-600);
    const QFileInfoList found = QDir(parent).entryInfoList({kStagePrefix + u"??????"_s},
                                                           QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QFileInfo &info : found) {
        const QString dir = info.absoluteFilePath() + u'/';
        if (info.isSymLink() || info.lastModified().toUTC() > before || source.startsWith(dir))
            continue;
        QDir(info.absoluteFilePath()).removeRecursively();
    }
}

// The private copy of the file being restored, in a folder of its own that
// goes with the object.
class Stage
{
public:
    Stage(const QString &parent, const QString &source)
    {
        removeStaleStages(parent, source);
        m_dir = std::make_unique<QTemporaryDir>(QDir(parent).filePath(kStagePrefix + u"XXXXXX"_s));
        if (!m_dir->isValid())
            throw DbError(u"无法创建文件夹：%1（%2）"_s.arg(shown(parent), m_dir->errorString()));
        m_file = m_dir->filePath(u"stage.db"_s);
        FileSteps::reach("stage", m_file);
        copyBytes(source, m_file);
        // The log's committed rows are part of the file it lies beside.
        for (const char *log : kLogs)
            if (QFileInfo::exists(source + QLatin1String(log)))
                copyBytes(source + QLatin1String(log), m_file + QLatin1String(log));
    }
    QString file() const { return m_file; }

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_file;
};

// Opens the staged copy (applying its log), checks it as an account set of
// ours, brings an older one up to date and leaves it as one file in the
// target's page size. Refuses, naming `source`, what is not ours.
void prepareStage(const Stage &stage, const QString &source, int pageSize)
{
    const QString file = stage.file();
    const QString problem = Database::fileProblem(file, FileKind::AccountSet, source);
    if (!problem.isEmpty())
        throw Refusal(problem);
    const QString damaged = Database::fileStateText(FileState::Damaged, source, FileKind::AccountSet);
    Database db(QFileInfo(file).absolutePath());
    try {
        db.openFile(file);
        if (!fileIsIntact(db))
            throw Refusal(damaged);
    } catch (const DbError &) {
        throw Refusal(damaged);
    }
    requireOurSchema(db.connection(), source);
    upgradeSchema(db);
    settleAsOneFile(db, pageSize);
    db.closeDatabase();
}

QString checkedSource(const QString &sourceFile)
{
    const QString path = sourceFile.trimmed();
    if (path.isEmpty())
        throw Refusal(u"恢复路径必须填写！"_s);
    const QFileInfo info(path);
    if (!info.exists())
        throw Refusal(Database::fileStateText(FileState::Missing, path, FileKind::AccountSet));
    return info.absoluteFilePath();
}

void refuseSameFile(const QString &source, const QString &target)
{
    if (QFileInfo(source).canonicalFilePath() == QFileInfo(target).canonicalFilePath())
        throw Refusal(u"不能用帐套自己的数据库文件恢复它！"_s);
}

QString safetyCopyPath(const QString &home, const QString &setName)
{
    return safetyCopyTarget(home, u"恢复前"_s + safeFileName(setName));
}

// A file under the set's name that is not a set of ours (damaged, missing,
// another program's) cannot take pages: the checked copy is renamed over it
// in one step after what was there is kept aside.
QString replaceByRename(const QString &home, const QString &setName, const QString &staged, const QString &target,
                        const CopyProgress &progress)
{
    QString kept;
    if (QFileInfo::exists(target)) {
        kept = safetyCopyPath(home, setName);
        copyFileDurably(target, kept);
        for (const char *log : kLogs)
            if (QFileInfo::exists(target + QLatin1String(log)))
                copyFileDurably(target + QLatin1String(log), kept + QLatin1String(log));
        // Left beside the new file, the old log would be applied to it.
        for (const char *suffix : {"-wal", "-shm", "-journal"})
            if (QFileInfo::exists(target + QLatin1String(suffix))
                && !FileSteps::remove(target + QLatin1String(suffix)))
                throw DbError(u"无法删除文件：%1"_s.arg(shown(target + QLatin1String(suffix))));
    }
    copyDatabaseFile(staged, target, progress);
    return kept;
}

// Replaces the books on `target` (the connection to the set's file) by the
// staged copy; the safety copy is taken under the write lock, so it holds
// exactly what is replaced.
QString replacePages(const QString &home, const QString &setName, Database &target, const Stage &stage,
                     const CopyProgress &progress)
{
    QString kept;
    replaceAccountSet(target, stage.file(), progress, [&] {
        kept = safetyCopyPath(home, setName);
        if (QFileInfo::exists(target.filePath())) {
            copyDatabaseFile(target.filePath(), kept);
            return;
        }
        // A set on a server: its books as an ordinary account-set file.
        const QString part = kept + u".part"_s;
        QFile::remove(part);
        try {
            copyOpenSetIntoFile(target, part);
            FileSteps::placeDurably(part, kept);
        } catch (...) {
            QFile::remove(part);
            throw;
        }
    });
    return kept;
}

} // namespace

void requireRestorableFile(const QString &path)
{
    const QString source = checkedSource(path);
    Stage stage(QDir::tempPath(), source);
    prepareStage(stage, source, 0);
}

RestoreResult restoreCurrentAccountSet(Context &ctx, const QString &sourceFile, const CopyProgress &progress)
{
    requireRight(ctx, u"qtcz"_s, {10}, u"备份/恢复数据库！"_s);
    const QString source = checkedSource(sourceFile);
    if (!ctx.db.isOpen())
        throw DbError(u"没有打开的帐套"_s);
    if (ctx.db.transactionDepth() > 0)
        throw DbError(u"帐套正在写入，请在当前操作结束后再恢复。"_s);
    refuseSameFile(source, ctx.db.filePath());
    Stage stage(ctx.db.dataDir(), source);
    prepareStage(stage, source, filePageSize(ctx.db));
    RestoreResult result;
    result.safetyCopy = replacePages(ctx.db.homeDir(), ctx.session.accountSetName, ctx.db, stage, progress);
    loadSystemParameters(ctx);
    if (progress)
        progress(100);
    return result;
}

RestoreResult restoreAccountSet(Context &ctx, const QString &number, const QString &sourceFile,
                                const CopyProgress &progress)
{
    requireRight(ctx, u"qtcz"_s, {8}, u"帐套管理！"_s);
    const AccountSet row = findAccountSet(ctx.db, number, true);
    const QString target = accountSetFilePath(ctx.db, row);
    if (isAccountSetInUse(ctx, number)
        || QFileInfo(target).absoluteFilePath() == QFileInfo(ctx.db.filePath()).absoluteFilePath())
        throw Refusal(u"该帐套为当前正在使用帐套，请在软件“系统维护”窗口，\r\n\r\n打开“备份恢复数据”窗口进行恢复操作！"_s);
    const QString source = checkedSource(sourceFile);
    if (QFileInfo::exists(target))
        refuseSameFile(source, target);
    RestoreResult result;
    if (Database::inspectFile(target, FileKind::AccountSet) != FileState::Ours) {
        Stage stage(ctx.db.dataDir(), source);
        prepareStage(stage, source, 0);
        result.safetyCopy = replaceByRename(ctx.db.homeDir(), row.name, stage.file(), target, progress);
    } else {
        Database other(ctx.db.homeDir());
        other.setBusyTimeout(ctx.db.busyTimeout());
        other.openFile(target);
        Stage stage(ctx.db.dataDir(), source);
        prepareStage(stage, source, filePageSize(other));
        result.safetyCopy = replacePages(ctx.db.homeDir(), row.name, other, stage, progress);
    }
    if (progress)
        progress(100);
    return result;
}
