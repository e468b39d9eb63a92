#include "Home.h"

#include "Database.h"
#include "Errors.h"
#include "FileSteps.h"
#include "InstallSettings.h"
#include "Schema.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>
#include <functional>

#include <unistd.h>

namespace {

const QString kCatalogue = QStringLiteral("data/codeinfo.db");

void removePart(const QString &part)
{
    for (const char *suffix : {"", "-wal", "-shm", "-journal"})
        QFile::remove(part + QLatin1String(suffix));
}

// Builds `dest` under a temporary name and renames it into place. Returns
// false when dest already exists (never overwritten).
bool placeFile(const QString &dest, const std::function<void(const QString &part)> &build)
{
    if (QFileInfo::exists(dest))
        return false;
    const QString part = dest + QStringLiteral(".part");
    removePart(part); // a leftover of an interrupted installation
    if (!QDir().mkpath(QFileInfo(dest).absolutePath()))
        throw DbError(QStringLiteral("无法创建文件夹：%1").arg(QFileInfo(dest).absolutePath()));
    try {
        build(part);
    } catch (...) {
        removePart(part);
        throw;
    }
    if (!QFile::rename(part, dest)) {
        removePart(part);
        if (QFileInfo::exists(dest))
            return false;
        throw DbError(QStringLiteral("无法创建文件：%1").arg(dest));
    }
    return true;
}

const QString kSettingsFile = QStringLiteral("pelora.ini");
// pelora.ini may hold the administrator's initial password.
constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

void copyDurably(const QString &source, const QString &part, bool ownerOnly)
{
    QFile in(source);
    QFile out(part);
    if (!in.open(QIODevice::ReadOnly))
        throw DbError(QStringLiteral("无法读取文件：%1（%2）").arg(source, in.errorString()));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw DbError(QStringLiteral("无法写入文件：%1（%2）").arg(part, out.errorString()));
    // Narrowed before a byte is written, so the content is never readable by others.
    if (ownerOnly && !out.setPermissions(kOwnerOnly))
        throw DbError(QStringLiteral("无法设置文件权限：%1").arg(part));
    while (!in.atEnd()) {
        const QByteArray chunk = in.read(1 << 16);
        if (chunk.isEmpty() && in.error() != QFileDevice::NoError)
            throw DbError(QStringLiteral("无法读取文件：%1（%2）").arg(source, in.errorString()));
        if (out.write(chunk) != chunk.size())
            throw DbError(QStringLiteral("无法写入文件：%1（%2）").arg(part, out.errorString()));
    }
    // The rename must never make a file visible whose content is not on disk.
    if (!out.flush() || ::fsync(out.handle()) != 0)
        throw DbError(QStringLiteral("无法写入文件：%1").arg(part));
}

// Creates an SQLite file at `part` and lets `fill` create its tables. The file
// is left in rollback-journal mode and closed, so it is complete on its own.
void buildDatabase(const QString &home, const QString &part, const std::function<void(Database &)> &fill)
{
    {
        QFile empty(part);
        if (!empty.open(QIODevice::WriteOnly))
            throw DbError(QStringLiteral("无法写入文件：%1（%2）").arg(part, empty.errorString()));
    }
    Database db(home);
    db.openFile(part);
    fill(db);
    db.runSql(QStringLiteral("PRAGMA journal_mode=DELETE"));
    db.closeDatabase();
}

// A write-ahead log holding pages beside a missing or empty database file
// holds books that no new file may be built over.
void refuseOverLeftBooks(const QString &path)
{
    const QString wal = path + QStringLiteral("-wal");
    QFile log(wal);
    if (!log.open(QIODevice::ReadOnly))
        return;
    // The log's header (32 bytes, its magic first) and at least one frame.
    const QByteArray magic = log.read(4);
    const bool pages = log.size() > 32 + 24 + 512
                       && (magic == QByteArray("\x37\x7f\x06\x82", 4) || magic == QByteArray("\x37\x7f\x06\x83", 4));
    if (pages)
        throw DbError(QStringLiteral("数据库文件 %1 不在了或是空的，但它的日志文件 %2 还在：没有新建帐套，以免盖住原有的帐目。")
                          .arg(QDir::toNativeSeparators(path), QDir::toNativeSeparators(wal)));
}

} // namespace

QStringList recoverInterruptedRestore(const QString &home)
{
    // Earlier versions moved the set aside under "<file>.before-restore"
    // before renaming the restored copy in; killed in between, the set's
    // own name was gone. The books aside go back under it.
    static const QLatin1String aside(".before-restore");
    QStringList recovered;
    const QDir data(QDir(home).filePath(QStringLiteral("data")));
    for (const QString &name : data.entryList({QStringLiteral("*") + aside}, QDir::Files)) {
        const QString target = data.filePath(name.chopped(aside.size()));
        if (QFileInfo::exists(target))
            continue;
        for (const char *suffix : {"-wal", "-journal"}) {
            const QString log = data.filePath(name) + QLatin1String(suffix);
            if (QFileInfo::exists(log) && !FileSteps::rename(log, target + QLatin1String(suffix)))
                throw DbError(QStringLiteral("无法恢复文件：%1").arg(QDir::toNativeSeparators(log)));
        }
        if (!FileSteps::rename(data.filePath(name), target) || !FileSteps::syncFolder(data.path()))
            throw DbError(QStringLiteral("无法恢复文件：%1").arg(QDir::toNativeSeparators(target)));
        recovered << name.chopped(aside.size());
    }
    return recovered;
}

QString resolveHome(const QString &optionValue)
{
    QString dir = optionValue;
    if (dir.isEmpty())
        dir = qEnvironmentVariable("PELORA_HOME");
    if (dir.isEmpty()) {
        QString base = qEnvironmentVariable("XDG_DATA_HOME");
        if (base.isEmpty())
            base = QDir::homePath() + QStringLiteral("/.local/share");
        dir = base + QStringLiteral("/pelora");
    }
    return QDir::cleanPath(QDir(dir).absolutePath());
}

QString resourceDir()
{
    // Only ever relative to the running program, never a path compiled in:
    // /usr/bin/pelora reads /usr/share/pelora, an extracted or moved package
    // reads its own share/pelora, and the build tree links build/share/pelora
    // to the source tree's resources/.
    if (!QCoreApplication::instance())
        return QString();
    const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/../share/pelora");
    if (!QFileInfo(dir).isDir())
        return QString();
    return QDir::cleanPath(QDir(dir).absolutePath());
}

bool isHomeInstalled(const QString &home)
{
    // An empty file is an installation that never finished: installHome rebuilds it.
    const QDir dir(home);
    const QFileInfo catalogue(dir.filePath(kCatalogue));
    const QFileInfo builtIn(dir.filePath(QStringLiteral("data/") + QLatin1String(BuiltInAccountSet::fileName)));
    return catalogue.exists() && catalogue.size() > 0 && builtIn.exists() && builtIn.size() > 0;
}

InstallReport installHome(const QString &homeDir)
{
    const QString home = QDir::cleanPath(QDir(homeDir).absolutePath());
    InstallReport report{home, {}};
    if (!QDir().mkpath(home + QStringLiteral("/data")))
        throw DbError(QStringLiteral("无法创建文件夹：%1").arg(home + QStringLiteral("/data")));

    // Two installers at once (two first starts) must not build the same part file.
    QLockFile lock(home + QStringLiteral("/.install.lock"));
    if (!lock.tryLock(30000))
        throw DbError(QStringLiteral("无法锁定主目录：%1").arg(home));

    const QDir homeQDir(home);
    const QString builtInFile = QStringLiteral("data/") + QLatin1String(BuiltInAccountSet::fileName);

    // Our two database files: a missing or empty one is built; one that holds
    // anything else is refused before anything in the home changes.
    const QList<QPair<QString, FileKind>> databases{{kCatalogue, FileKind::Catalogue},
                                                    {builtInFile, FileKind::AccountSet}};
    for (const auto &[relative, kind] : databases) {
        const QString path = homeQDir.filePath(relative);
        QString detail;
        const FileState state = Database::inspectFile(path, kind, &detail);
        if (state != FileState::Missing && state != FileState::Empty && state != FileState::Ours)
            throw DbError(Database::fileStateText(state, path, kind, detail));
    }
    recoverInterruptedRestore(home);
    for (const auto &[relative, kind] : databases) {
        const QString path = homeQDir.filePath(relative);
        const FileState state = Database::inspectFile(path, kind);
        if (state == FileState::Empty || state == FileState::Missing)
            refuseOverLeftBooks(path);
    }
    for (const auto &[relative, kind] : databases) {
        const QString path = homeQDir.filePath(relative);
        const FileState state = Database::inspectFile(path, kind);
        if (state == FileState::Empty || state == FileState::Missing) {
            // Companions of an empty or missing file belong to no database we
            // could keep, and a stale log would be replayed into the new one.
            for (const char *suffix : {"-wal", "-shm", "-journal", ""})
                QFile::remove(path + QLatin1String(suffix));
            if (QFileInfo::exists(path))
                throw DbError(QStringLiteral("无法删除空文件：%1").arg(QDir::toNativeSeparators(path)));
        }
    }

    auto place = [&](const QString &relative, const std::function<void(const QString &)> &build) {
        if (placeFile(homeQDir.filePath(relative), build))
            report.created << relative;
    };

    // Resources first: the home's pelora.ini then feeds the seed rows below.
    const QString resources = resourceDir();
    if (!resources.isEmpty()) {
        const QDir resDir(resources);
        QDirIterator it(resources, QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        QStringList files;
        while (it.hasNext()) {
            const QString path = it.next();
            const QString relative = resDir.relativeFilePath(path);
            if (it.fileInfo().isDir())
                homeQDir.mkpath(relative); // empty folders the program writes into (report/ ...)
            else
                files << relative;
        }
        files.sort();
        for (const QString &relative : files) {
            place(relative, [&](const QString &part) {
                copyDurably(resDir.filePath(relative), part, relative == kSettingsFile);
            });
        }
    }
    // A home from before this care may hold the file readable by all.
    const QString settingsPath = homeQDir.filePath(kSettingsFile);
    if (QFileInfo::exists(settingsPath) && QFile::permissions(settingsPath) != kOwnerOnly
        && !QFile::setPermissions(settingsPath, kOwnerOnly))
        throw DbError(QStringLiteral("无法设置文件权限：%1").arg(QDir::toNativeSeparators(settingsPath)));

    place(kCatalogue, [&](const QString &part) {
        buildDatabase(home, part, [](Database &db) { createCatalogueTables(db); });
    });
    place(builtInFile, [&](const QString &part) {
        const InstallSettings install = InstallSettings::load(home);
        buildDatabase(home, part, [&](Database &db) { createAllTables(db, install); });
    });
    return report;
}
