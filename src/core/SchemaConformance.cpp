/*
 * Decides whether a database has the layout this program writes, by comparing what the engine's
 * own catalogue reports with the definitions of SchemaData. schemaDifferences picks the SQLite or
 * the server check by the connection's engine; both gather the tables first, then compare columns,
 * constraints and indexes, and return their findings as text without changing anything.
 * requireOurSchema turns the first finding into a Refusal. A missing index, or a missing table of
 * extraTables, is not a finding, because upgradeSchema adds those.
 */
#include "SchemaConformance.h"

#include "Database.h"
#include "Errors.h"
#include "InstallSettings.h"
#include "Schema.h"
#include "SchemaData.h"
#include "SqlDialect.h"

#include <QMap>

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace {

struct Column
{
    QString name;
    QString type;
    bool notNull = false;
    bool hasDefault = false;
    bool primaryKey = false;
    bool hidden = false; // generated
};

QSqlQuery run(const QSqlDatabase &connection, const QString &sql, const QVariantList &params = {})
{
    QSqlQuery q(connection);
    q.setForwardOnly(SqlDialect::forwardOnlyReads(SqlDialect::engineOf(connection)));
    if (!q.prepare(sql))
        throw DbError(q.lastError().text());
    for (int i = 0; i < params.size(); ++i)
        q.bindValue(i, params.at(i));
    if (!q.exec())
        throw DbError(q.lastError().text());
    return q;
}

QList<Column> columnsOf(const QSqlDatabase &connection, const QString &table)
{
    QList<Column> out;
    QSqlQuery q = run(connection, u"select name, type, \"notnull\", dflt_value, pk, hidden from pragma_table_xinfo(?)"_s,
                      {table});
    while (q.next())
        out.append({q.value(0).toString(), q.value(1).toString().trimmed().toUpper(), q.value(2).toInt() != 0,
                    !q.value(3).isNull(), q.value(4).toInt() != 0, q.value(5).toInt() != 0});
    return out;
}

const TableDef *ourTable(const QString &name)
{
    const TableDef *def = findTableDef(name);
    // The catalogue's table belongs in the catalogue, not in an account set.
    return def && QLatin1String(def->name) != QLatin1String(SchemaData::catalogueTable().name) ? def : nullptr;
}

// Constraints we never declare; each can refuse or change a write of ours.
bool hasForeignConstraint(const QString &createSql)
{
    // The word boundaries keep a column called is_checked from matching. The search covers the
    // whole statement, so such a word in a quoted name counts as well. Primary key and
    // autoincrement are not listed because our own tables use them.
    static const QRegularExpression words(u"\\b(check|collate|references|unique|without\\s+rowid)\\b"_s,
                                          QRegularExpression::CaseInsensitiveOption);
    return words.match(createSql).hasMatch();
}

bool sameStatement(const QString &a, const QString &b)
{
    static const QRegularExpression space(u"\\s+"_s);
    return a.simplified().toLower().replace(space, u" "_s) == b.simplified().toLower().replace(space, u" "_s);
}

void compareTable(const QSqlDatabase &connection, const TableDef &def, const QString &createSql,
                  QList<SchemaDifference> &out)
{
    const QString table = QLatin1String(def.name);
    auto add = [&](const QString &text) { out.append({table, text}); };
    if (hasForeignConstraint(createSql))
        add(u"表 %1 带有本系统没有的约束"_s.arg(table));
    const QList<Column> columns = columnsOf(connection, table);
    QStringList ours;
    for (const ColumnDef &c : def.columns) {
        const QString name = QLatin1String(c.name);
        ours << name.toLower();
        const auto found = std::find_if(columns.begin(), columns.end(),
                                        [&](const Column &k) { return k.name.compare(name, Qt::CaseInsensitive) == 0; });
        if (found == columns.end()) {
            add(u"表 %1 缺少列 %2"_s.arg(table, name));
            continue;
        }
        // The key test below works both ways: a Counter column must be the primary key when the
        // table has one, and no other column may be.
        const QString kind = QLatin1String(columnKind(c.type));
        // The declared type must match the word exactly, although SQLite treats many others alike:
        // INT has the same affinity as INTEGER but is reported. Constraints are looked at only
        // when the type is right, so a column yields one finding at most.
        if (found->type != kind)
            add(u"表 %1 的列 %2 是 %3 类型，应为 %4"_s.arg(table, name, found->type.isEmpty() ? u"无"_s : found->type, kind));
        else if (found->notNull || found->hasDefault || found->hidden
                 || found->primaryKey != (c.type == ColumnType::Counter && def.primaryKey))
            add(u"表 %1 的列 %2 带有本系统没有的约束"_s.arg(table, name));
    }
    for (const Column &k : columns) {
        if (ours.contains(k.name.toLower()))
            continue;
        // A column we never name must take what our inserts leave out.
        if (k.hidden || k.primaryKey || (k.notNull && !k.hasDefault))
            add(u"表 %1 多出的列 %2 不能由本系统写入"_s.arg(table, k.name));
    }
    // An index SQLite made by itself for a unique or key constraint has no statement; coalesce
    // turns that into an empty text, which matches none of ours and is reported. Indexes of ours
    // that are absent are not looked for.
    QSqlQuery indexes = run(connection, u"select name, coalesce(sql, '') from sqlite_master "
                                        "where type = 'index' and lower(tbl_name) = lower(?) order by name"_s,
                            {table});
    while (indexes.next()) {
        const QString name = indexes.value(0).toString();
        bool known = false;
        for (const char *wanted : def.indexes)
            known = known || sameStatement(indexes.value(1).toString(), schemaIndexStatement(def, wanted));
        if (!known)
            add(u"表 %1 带有本系统没有的索引 %2"_s.arg(table, name));
    }
}

// The same check on a server database: our tables with our columns of our
// types, no constraint, default or index of another program's, no view,
// no trigger, no other table.
QList<SchemaDifference> serverSchemaDifferences(const QSqlDatabase &connection)
{
    QList<SchemaDifference> out;
    QStringList tables;
    {
        QSqlQuery q = run(connection, u"select table_name, table_type from information_schema.tables "
                                      "where table_schema = current_schema() order by table_name"_s);
        while (q.next()) {
            const QString name = q.value(0).toString();
            if (q.value(1).toString() == u"VIEW"_s)
                out.append({name, u"带有视图 %1"_s.arg(name)});
            else if (!ourTable(name))
                out.append({name, u"多出了表 %1"_s.arg(name)});
            else
                tables << name.toLower();
        }
    }
    {
        // The server's view has a row for each event a trigger fires on, so distinct keeps a
        // trigger on insert and update from being reported twice.
        QSqlQuery q = run(connection, u"select distinct trigger_name from information_schema.triggers "
                                      "where trigger_schema = current_schema() order by trigger_name"_s);
        while (q.next())
            out.append({q.value(0).toString(), u"带有触发器 %1"_s.arg(q.value(0).toString())});
    }
    for (const auto *list : {&SchemaData::accountSetTables(), &SchemaData::extraTables()}) {
        // The address comparison relies on accountSetTables returning a reference to one and the
        // same list. Only its tables are required; an absent one of extraTables is skipped.
        const bool required = list == &SchemaData::accountSetTables();
        for (const TableDef &def : *list) {
            const QString table = QLatin1String(def.name);
            auto add = [&](const QString &text) { out.append({table, text}); };
            if (!tables.contains(table)) {
                if (required)
                    add(u"缺少表 %1"_s.arg(table));
                continue;
            }
            QSqlQuery c = run(connection, u"select lower(column_name), data_type, is_nullable, column_default, "
                                          "is_identity, numeric_precision, numeric_scale from information_schema.columns "
                                          "where table_schema = current_schema() and table_name = ?"_s,
                              {table});
            // Column name to its properties, by position: 0 type, 1 nullable, 2 empty or
            // "default", 3 identity, 4 precision, 5 scale. The tests below use these positions, so
            // a change to the select must keep them in step.
            QMap<QString, QStringList> found;
            while (c.next())
                found.insert(c.value(0).toString(), {c.value(1).toString(), c.value(2).toString(),
                                                      c.value(3).isNull() ? QString() : u"default"_s,
                                                      c.value(4).toString(), c.value(5).toString(), c.value(6).toString()});
            QStringList ours;
            for (const ColumnDef &col : def.columns) {
                const QString name = QLatin1String(col.name);
                ours << name;
                if (!found.contains(name)) {
                    add(u"表 %1 缺少列 %2"_s.arg(table, name));
                    continue;
                }
                const QStringList &k = found.value(name);
                // A key column is not null by nature and may fill itself from a default or an
                // identity, so it is exempt from the constraint test below.
                const bool key = col.type == ColumnType::Counter && def.primaryKey;
                QString kind = u"integer"_s;
                if (col.type == ColumnType::Text || col.type == ColumnType::Memo)
                    kind = u"text"_s;
                else if (isExactNumber(col.type))
                    kind = u"numeric"_s;
                // Money and IntQuantity must be numeric with 19 digits, 4 of them after the point:
                // numeric(18,2) is reported, since it would round 1.2345 to 1.23. Bit counts as
                // integer here, so a boolean column does not pass.
                if (k.at(0) != kind || (kind == u"numeric"_s && (k.at(4) != u"19"_s || k.at(5) != u"4"_s)))
                    add(u"表 %1 的列 %2 是 %3 类型，应为 %4"_s.arg(table, name, k.at(0), kind));
                else if (!key && (k.at(1) == u"NO"_s || !k.at(2).isEmpty() || k.at(3) == u"YES"_s))
                    add(u"表 %1 的列 %2 带有本系统没有的约束"_s.arg(table, name));
            }
            for (auto it = found.begin(); it != found.end(); ++it)
                if (!ours.contains(it.key()) && it.value().at(1) == u"NO"_s && it.value().at(2).isEmpty())
                    add(u"表 %1 多出的列 %2 不能由本系统写入"_s.arg(table, it.key()));
            // The server can list not null among the check constraints, under generated names
            // ending in _not_null. These are left out because nullability was already judged
            // column by column.
            QSqlQuery k = run(connection, u"select count(*) from information_schema.table_constraints "
                                          "where table_schema = current_schema() and table_name = ? "
                                          "and constraint_type in ('CHECK', 'UNIQUE', 'FOREIGN KEY') "
                                          "and constraint_name not like '%_not_null'"_s,
                              {table});
            if (k.next() && k.value(0).toLongLong() > 0)
                add(u"表 %1 带有本系统没有的约束"_s.arg(table));
            QStringList known;
            for (const char *columns : def.indexes)
                known << schemaIndexName(def, columns).toLower();
            // The server returns an index's definition in its own wording, so indexes are
            // recognised by name here, not by statement as in compareTable. The index behind a
            // primary key, by default the table's name with _pkey, is accepted.
            QSqlQuery ix = run(connection, u"select indexname from pg_indexes where schemaname = current_schema() "
                                           "and tablename = ? order by indexname"_s,
                               {table});
            while (ix.next()) {
                const QString name = ix.value(0).toString();
                if (!known.contains(name.toLower()) && name != table + u"_pkey"_s)
                    add(u"表 %1 带有本系统没有的索引 %2"_s.arg(table, name));
            }
        }
    }
    return out;
}

} // namespace

QList<SchemaDifference> schemaDifferences(const QSqlDatabase &connection)
{
    if (SqlDialect::engineOf(connection) != SqlEngine::Sqlite)
        return serverSchemaDifferences(connection);
    QList<SchemaDifference> out;
    QMap<QString, QString> tables; // lower name -> create statement
    {
        QSqlQuery q = run(connection, u"select type, name, coalesce(sql, '') from sqlite_master order by name"_s);
        while (q.next()) {
            const QString type = q.value(0).toString();
            const QString name = q.value(1).toString();
            if (type == u"trigger"_s)
                out.append({name, u"带有触发器 %1"_s.arg(name)});
            else if (type == u"view"_s)
                out.append({name, u"带有视图 %1"_s.arg(name)});
            else if (type == u"table"_s && !name.startsWith(u"sqlite_"_s, Qt::CaseInsensitive)) {
                // A virtual table bearing one of our names keeps its rows wherever its module
                // decides, so it is reported like an unknown table. The word anywhere in the
                // statement is enough.
                if (!ourTable(name) || q.value(2).toString().contains(u"virtual"_s, Qt::CaseInsensitive))
                    out.append({name, u"多出了表 %1"_s.arg(name)});
                else
                    tables.insert(name.toLower(), q.value(2).toString());
            }
        }
    }
    for (const auto *list : {&SchemaData::accountSetTables(), &SchemaData::extraTables()}) {
        const bool required = list == &SchemaData::accountSetTables();
        for (const TableDef &def : *list) {
            const QString key = QString::fromLatin1(def.name).toLower();
            if (!tables.contains(key)) {
                if (required)
                    out.append({QLatin1String(def.name), u"缺少表 %1"_s.arg(QLatin1String(def.name))});
                continue;
            }
            compareTable(connection, def, tables.value(key), out);
        }
    }
    return out;
}

void requireOurSchema(const QSqlDatabase &connection, const QString &path)
{
    const QList<SchemaDifference> differences = schemaDifferences(connection);
    if (differences.isEmpty())
        return;
    // Triggers, views and unknown tables are collected before the tables are compared, so they
    // take precedence over a wrong column in the one difference that is shown.
    throw Refusal(u"文件 %1 不是本系统的帐套数据库（%2），没有使用它。"_s.arg(
        QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()), differences.first().text));
}

void requireOurSchemaOf(const QString &path, const QString &shownAs)
{
    Database db(QFileInfo(path).absolutePath());
    // `path` is the file that is read and `shownAs` the one named in the refusal, so the two may
    // differ. Opening read-only leaves a file that is not ours as it was.
    db.openFile(path, OpenMode::ReadOnly);
    requireOurSchema(db.connection(), shownAs);
}

// createTable drops what exists, so the tableExists test is what keeps the rows of tables already
// there. Each table and then the indexes commit separately; after a failure the parts already done
// remain, and a second run picks up with what is still missing.
void upgradeSchema(Database &db)
{
    for (const TableDef &def : SchemaData::extraTables())
        if (!db.tableExists(QLatin1String(def.name)))
            createTable(db, QLatin1String(def.name), InstallSettings());
    ensureIndexes(db);
}
