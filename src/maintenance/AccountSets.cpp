/*
 * Keeps the catalogue of account sets in step with the databases its rows point to. A change
 * checks the user's right, validates its texts or looks up the row, and then writes the row inside
 * a CatalogueWrite. When a set is added or moved, the database is made ready first and the row
 * follows; when one is deleted, the row goes first and the file after it, so a failure in between
 * does not leave a row pointing at nothing. Renaming and deleting finish by making sure a default
 * set is still marked.
 */
#include "AccountSets.h"

#include "core/CleanText.h"
#include "core/Context.h"
#include "core/Errors.h"
#include "core/Numbering.h"
#include "core/Schema.h"
#include "core/SchemaConformance.h"
#include "core/ServerAddress.h"
#include "core/SetCopy.h"
#include "users/FieldLength.h"
#include "users/Rights.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

constexpr int kTextLength = 32;

void requireAccountSetRight(Context &ctx)
{
    requireRight(ctx, u"qtcz"_s, {8}, u"帐套管理！"_s);
}

// The write lock on the catalogue for one change: the next number is read
// under the same lock that writes it.
class CatalogueWrite
{
public:
    // BEGIN IMMEDIATE takes SQLite's write lock at once instead of at the first write, so two
    // programs adding a set cannot both read the same next number.
    explicit CatalogueWrite(Database &db) : m_db(db) { m_db.runSqlZT(u"BEGIN IMMEDIATE"_s); }
    // Leaving the scope without commit() rolls back. A failing ROLLBACK is swallowed because an
    // exception escaping a destructor would end the program.
    ~CatalogueWrite()
    {
        if (!m_done) {
            try {
                m_db.runSqlZT(u"ROLLBACK"_s);
            } catch (const DbError &) {
            }
        }
    }
    void commit()
    {
        m_db.runSqlZT(u"COMMIT"_s);
        // Set only after COMMIT has succeeded, so a COMMIT that throws is still followed by a
        // rollback.
        m_done = true;
    }

private:
    Database &m_db;
    bool m_done = false;
};

struct CleanTexts
{
    QString name;
    QString note;
};

// Returns the texts in the form that is stored; callers write these and not their own arguments.
// The note may be empty, the name may not, and each refusal carries the field it concerns.
CleanTexts checkedTexts(const QString &name, const QString &note)
{
    const QString trimmedName = name.trimmed();
    if (trimmedName.isEmpty())
        throw Refusal(u"帐套名称必须填写！"_s, RefusalField::Name);
    refuseControlCharacters(trimmedName, u"帐套名称"_s, false, RefusalField::Name);
    refuseControlCharacters(note.trimmed(), u"帐套备注"_s, false, RefusalField::Note);
    // The name names backup files; a path character would point them elsewhere.
    for (const QChar c : trimmedName)
        if (QStringView(u"/\\:*?\"<>|").contains(c))
            throw Refusal(u"帐套名称不能包含 / \\ : * ? \" < > | 等字符！"_s, RefusalField::Name);
    // Length is measured after cleaning, on the text that goes into the row: 32 characters pass,
    // 33 are refused.
    CleanTexts t{cleanSqlText(trimmedName, CleanForm::Short), cleanSqlText(note.trimmed(), CleanForm::Short)};
    if (t.name.size() > kTextLength)
        throw Refusal(tooLongText(u"帐套名称"_s, kTextLength), RefusalField::Name);
    if (t.note.size() > kTextLength)
        throw Refusal(tooLongText(u"帐套备注"_s, kTextLength), RefusalField::Note);
    return t;
}

// SQLite's side files go along with the database. A journal or WAL left behind could otherwise be
// taken for part of a new database created under the same name. Files that do not exist are passed
// over, and failures are not reported.
void removeDatabaseFile(const QString &path)
{
    for (const char *suffix : {"", "-wal", "-shm", "-journal"})
        QFile::remove(path + QLatin1String(suffix));
}

} // namespace

// An empty number is never in use; without that test it would match a session that has no account
// set number yet.
bool isAccountSetInUse(const Context &ctx, const QString &number)
{
    return !number.isEmpty() && ctx.session.accountSetNumber == number;
}

QString addAccountSet(Context &ctx, const QString &name, const QString &note, const CopyProgress &progress)
{
    requireAccountSetRight(ctx);
    const CleanTexts t = checkedTexts(name, note);
    const CatalogueScope catalogue(ctx.db);
    // Declared after the catalogue scope and so destroyed before it: a rollback still runs inside
    // that scope. The lock is held through the file copy below, because the number just read must
    // stay free until its row is written.
    CatalogueWrite write(ctx.db);
    const QString number = newSerialNoZT(ctx.db, u"jxc_xtzt"_s, u"zt_sn"_s);
    const QString file = u"jxc_"_s + number + u".db"_s;
    const QString target = QDir(ctx.db.dataDir()).filePath(file);
    // A file left by a deleted set of the same number is replaced.
    removeDatabaseFile(target);
    const QString model = QDir(ctx.db.dataDir()).filePath(QLatin1String(BuiltInAccountSet::fileName));
    copyDatabaseFile(model, target, progress);
    // From here on the target file exists, so a failed schema check, insert or commit must remove
    // it again. The rethrow then lets CatalogueWrite roll back.
    try {
        // What the built-in set carries besides our schema must not spread.
        requireOurSchemaOf(target, model);
        ctx.db.runSqlZT(u"insert into jxc_xtzt (zt_sn, zt_name, zt_default, zt_forbid, zt_note, zt_dbname, zt_dbpwd) "
                        "values (?, ?, 0, 0, ?, ?, '')"_s,
                        {number, t.name, t.note, file});
        write.commit();
    } catch (...) {
        removeDatabaseFile(target);
        throw;
    }
    return number;
}

namespace {

// The server database at `text`, opened on a connection of its own.
std::unique_ptr<Database> openServerDatabase(Context &ctx, const ServerAddress &address)
{
    auto db = std::make_unique<Database>(ctx.db.homeDir());
    db->openServer(address, Database::serverPassword(address));
    return db;
}

} // namespace

QString addServerAccountSet(Context &ctx, const QString &name, const QString &note, const QString &address)
{
    requireAccountSetRight(ctx);
    const CleanTexts t = checkedTexts(name, note);
    const ServerAddress server = ServerAddress::parse(address);
    // The parsed address is written back as text, and this one form is both compared with existing
    // rows and stored, so the duplicate test does not depend on how the user typed it.
    const QString location = server.toString();
    const CatalogueScope catalogue(ctx.db);
    if (!ctx.db.queryValueZT(u"select zt_sn from jxc_xtzt where zt_dbname = ?"_s, {location}).isEmpty())
        throw Refusal(u"数据库 %1 已经是一个帐套。"_s.arg(location));
    std::unique_ptr<Database> books = openServerDatabase(ctx, server);
    switch (books->inspectServer()) {
    case ServerSetState::Foreign:
        throw Refusal(Database::serverStateText(ServerSetState::Foreign, location));
    case ServerSetState::Ours:
        // A schema this program cannot work with arrives as a DbError and is passed on as a
        // Refusal with the same message.
        try {
            requireKnownSchema(*books);
        } catch (const DbError &e) {
            throw Refusal(e.message());
        }
        break;
    case ServerSetState::Empty: {
        // The whole set or nothing: one transaction on the server.
        Transaction tx(*books);
        createAllTables(*books);
        ensureFormatRecord(*books);
        tx.commit();
        break;
    }
    }
    // The server connection is closed before the catalogue is locked, so slow work on the server
    // does not hold up other catalogue writers.
    books.reset();
    CatalogueWrite write(ctx.db);
    const QString number = newSerialNoZT(ctx.db, u"jxc_xtzt"_s, u"zt_sn"_s);
    ctx.db.runSqlZT(u"insert into jxc_xtzt (zt_sn, zt_name, zt_default, zt_forbid, zt_note, zt_dbname, zt_dbpwd) "
                    "values (?, ?, 0, 0, ?, ?, '')"_s,
                    {number, t.name, t.note, location});
    write.commit();
    return number;
}

// Copies first and switches the row last. The source must be closed and the copy finished before
// the update; this method does not delete the old file or server database afterwards.
QString moveAccountSet(Context &ctx, const QString &number, const QString &address)
{
    requireAccountSetRight(ctx);
    const CatalogueScope catalogue(ctx.db);
    const AccountSet row = findAccountSet(ctx.db, number, true);
    const bool fromServer = ServerAddress::looksLikeServer(row.dbFileName);
    if (isAccountSetInUse(ctx, row.number))
        throw Refusal(u"该帐套为当前正在使用帐套，不能移动！"_s);
    Database source(ctx.db.homeDir());
    source.openDatabase(row.dbFileName);
    QString location;
    if (!address.isEmpty()) {
        const ServerAddress server = ServerAddress::parse(address);
        location = server.toString();
        // Moving a set onto the address it already has is refused before a second connection to
        // that database is opened.
        if (fromServer && location == row.dbFileName)
            throw Refusal(u"数据库 %1 已经是一个帐套。"_s.arg(location));
        std::unique_ptr<Database> target = openServerDatabase(ctx, server);
        const ServerSetState state = target->inspectServer();
        if (state != ServerSetState::Empty)
            throw Refusal(state == ServerSetState::Ours ? u"数据库 %1 已经是一个帐套。"_s.arg(location)
                                                        : Database::serverStateText(state, location));
        copyAccountSet(source, *target);
    } else {
        if (!fromServer)
            throw Refusal(u"帐套%1已是本机文件帐套。"_s.arg(row.number));
        const QDir data(ctx.db.dataDir());
        location = u"jxc_"_s + row.number + u".db"_s;
        // An existing file is not overwritten; the next free name is taken. For set 100003 the
        // names tried are jxc_100003.db, jxc_100003_2.db, jxc_100003_3.db and so on.
        for (int i = 2; QFileInfo::exists(data.filePath(location)); ++i)
            location = u"jxc_%1_%2.db"_s.arg(row.number).arg(i);
        copyAccountSetToFile(source, data.filePath(location));
    }
    source.closeDatabase();
    CatalogueWrite write(ctx.db);
    ctx.db.runSqlZT(u"update jxc_xtzt set zt_dbname = ? where id = ?"_s, {location, row.id});
    write.commit();
    return location;
}

void modifyAccountSet(Context &ctx, const QString &number, const QString &name, const QString &note)
{
    requireAccountSetRight(ctx);
    const CatalogueScope catalogue(ctx.db);
    const AccountSet row = findAccountSet(ctx.db, number, true);
    if (row.number == QLatin1String(BuiltInAccountSet::number))
        throw Refusal(u"系统内置帐套的名称和备注不能修改！"_s);
    const CleanTexts t = checkedTexts(name, note);
    CatalogueWrite write(ctx.db);
    ctx.db.runSqlZT(u"update jxc_xtzt set zt_name = ?, zt_note = ? where id = ?"_s, {t.name, t.note, row.id});
    write.commit();
    repairDefaultAccountSet(ctx.db);
}

void checkAccountSetDeletable(Context &ctx, const QString &number)
{
    requireAccountSetRight(ctx);
    const AccountSet row = findAccountSet(ctx.db, number, true);
    if (row.isDefault)
        throw Refusal(u"默认帐套不能删除！"_s);
    if (row.number == QLatin1String(BuiltInAccountSet::number))
        throw Refusal(u"系统内置帐套不能删除！"_s);
    // The path is compared as well as the number, so a row that leads to the open file is refused
    // even when its number differs from the session's.
    const QString path = accountSetFilePath(ctx.db, row);
    // Deleting the file in use would lose the books being worked in.
    if (isAccountSetInUse(ctx, row.number)
        || QFileInfo(path).absoluteFilePath() == QFileInfo(ctx.db.filePath()).absoluteFilePath())
        throw Refusal(u"该帐套为当前正在使用帐套，不能删除！"_s);
}

void deleteAccountSet(Context &ctx, const QString &number)
{
    const CatalogueScope catalogue(ctx.db);
    checkAccountSetDeletable(ctx, number);
    const AccountSet row = findAccountSet(ctx.db, number, true);
    {
        // The inner block ends the catalogue transaction before the file is touched. If the row
        // cannot be deleted, the exception leaves the file in place.
        CatalogueWrite write(ctx.db);
        ctx.db.runSqlZT(u"delete from jxc_xtzt where id = ?"_s, {row.id});
        write.commit();
    }
    removeDatabaseFile(accountSetFilePath(ctx.db, row));
    repairDefaultAccountSet(ctx.db);
}

QString backUpAccountSet(Context &ctx, const QString &number, const QString &folder, const CopyProgress &progress,
                         const QDateTime &time)
{
    requireAccountSetRight(ctx);
    requireBackupFolder(folder);
    const AccountSet row = findAccountSet(ctx.db, number, true);
    const QString target = backupTargetPath(folder, row.name, time);
    const QString source = accountSetFilePath(ctx.db, row);
    // The set that is open is copied through its own connection, which also refuses while a
    // transaction is running. Any other set is opened from its file just for the copy.
    if (ctx.db.isOpen() && QFileInfo(source).absoluteFilePath() == QFileInfo(ctx.db.filePath()).absoluteFilePath())
        copyDatabaseTo(ctx.db, target, progress);
    else
        copyDatabaseFile(source, target, progress);
    return target;
}

// Any nonzero mark counts as a default, and then nothing is written. Otherwise the built-in set is
// marked; if its row is absent the update changes nothing.
void repairDefaultAccountSet(Database &db)
{
    const CatalogueScope catalogue(db);
    if (!db.queryValueZT(u"select 1 from jxc_xtzt where zt_default <> 0 limit 1"_s).isEmpty())
        return;
    db.runSqlZT(u"update jxc_xtzt set zt_default = 1 where zt_sn = ?"_s, {QString::fromLatin1(BuiltInAccountSet::number)});
}
