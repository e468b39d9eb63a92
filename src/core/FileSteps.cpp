/*
 * Runs the file operations behind a durable replacement, announcing each to an optional
 * process-wide hook first. placeDurably chains them in a fixed order: sync the part, rename it,
 * sync the folder. The single steps report failure by their return value, and placeDurably turns
 * that into a DbError.
 */
#include "FileSteps.h"

#include "Errors.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Built on first use. An empty hook tests false, so reach then does nothing.
FileSteps::Hook &hook()
{
    static FileSteps::Hook h;
    return h;
}

bool syncPath(const QString &path, int flags)
{
    const int fd = ::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    // close may overwrite errno, and callers build their message from the fsync error.
    const int saved = errno;
    ::close(fd);
    errno = saved;
    return ok;
}

QString errnoText()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

} // namespace

void FileSteps::setHook(Hook h)
{
    hook() = std::move(h);
}

void FileSteps::reach(const char *step, const QString &path)
{
    if (hook())
        hook()(step, path);
}

bool FileSteps::syncFile(const QString &path)
{
    reach("sync", path);
    return syncPath(path, O_RDONLY);
}

bool FileSteps::syncFolder(const QString &folder)
{
    reach("sync folder", folder);
    return syncPath(folder, O_RDONLY | O_DIRECTORY);
}

bool FileSteps::rename(const QString &from, const QString &to)
{
    reach("rename", to);
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

bool FileSteps::remove(const QString &path)
{
    reach("remove", path);
    // A file that is already gone counts as removed.
    return ::unlink(QFile::encodeName(path).constData()) == 0 || errno == ENOENT;
}

void FileSteps::placeDurably(const QString &part, const QString &target)
{
    const QString shown = QDir::toNativeSeparators(target);
    // The rename must never make a name point at content not yet on disk.
    if (!syncFile(part))
        throw DbError(QStringLiteral("无法写入文件：%1（%2）").arg(shown, errnoText()));
    if (!rename(part, target))
        throw DbError(QStringLiteral("无法写入文件：%1（%2）").arg(shown, errnoText()));
    // The new name itself lives in the folder.
    if (!syncFolder(QFileInfo(target).absolutePath()))
        throw DbError(QStringLiteral("无法写入文件：%1（%2）").arg(shown, errnoText()));
}

QStringList FileSteps::removeStaleParts(const QString &folder, const std::function<bool(const QString &)> &ours,
                                       int minAgeSeconds)
{
    QStringList removed;
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-minAgeSeconds);
    // Hidden entries are included, since names that begin with a dot would otherwise be passed
    // over.
    const QFileInfoList found = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo &info : found) {
        // With the default 600 seconds, a file written nine minutes ago stays. Symbolic links are
        // left alone whatever their age.
        if (!ours(info.fileName()) || info.isSymLink() || info.lastModified().toUTC() > before)
            continue;
        // A failed removal does not stop the sweep; that name is just missing from the result.
        if (remove(info.absoluteFilePath()))
            removed << info.fileName();
    }
    return removed;
}
