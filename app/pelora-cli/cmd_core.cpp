// init, info and help.

#include "Cli.h"

#include "core/Schema.h"
#include "users/Passwords.h"

#include "core/Home.h"
#include "maintenance/TableCounts.h"
#include "users/Login.h"

#include <QJsonArray>
#include <QJsonObject>
#include <algorithm>

namespace {

// Registered without login, so run.db and run.ctx are null here, and run.home need not be
// installed yet.
int initCommand(CliRun &run)
{
    run.finish();
    const InstallReport report = installHome(run.home);
    // The seed carries the initial password of pelora.ini; it is kept hashed.
    if (report.created.contains(QStringLiteral("data/") + QLatin1String(BuiltInAccountSet::fileName))) {
        // Runs when the report lists the built-in account set's file as created; otherwise the
        // stored passwords are left alone. The hashing goes through one transaction and is kept by
        // commit().
        Database db(run.home);
        db.openDatabase(QLatin1String(BuiltInAccountSet::fileName));
        Transaction tx(db);
        Passwords::hashPlainPasswords(db);
        tx.commit();
    }
    // The paths go to stderr, so a script reading stdout gets the home alone, or the JSON document
    // with --json.
    for (const QString &path : report.created)
        run.printError(QStringLiteral("已创建：") + path);
    run.printJson(QJsonObject{{QStringLiteral("home"), report.home},
                              {QStringLiteral("created"), QJsonArray::fromStringList(report.created)}},
                  report.home);
    return ExitCode::Done;
}

// Relies on openAccountSet having filled db and ctx, which needsLogin in its registration ensures.
int infoCommand(CliRun &run)
{
    run.finish();
    Database &db = *run.db;
    const Session &session = run.ctx->session;
    const QList<AccountSet> sets = accountSets(db);

    const QList<TableCount> counts = tableCounts(db);

    // JSON mode must print a single document, so everything is gathered into one object instead of
    // going through the record and table calls below, which would print three.
    if (run.json) {
        QJsonArray setArray;
        for (const AccountSet &set : sets)
            setArray.append(QJsonObject{{QStringLiteral("number"), set.number},
                                        {QStringLiteral("name"), set.name},
                                        {QStringLiteral("file"), set.dbFileName}});
        QJsonArray tableArray;
        for (const TableCount &count : counts)
            tableArray.append(QJsonObject{{QStringLiteral("table"), count.table},
                                          {QStringLiteral("rows"), double(count.rows)}});
        run.printJson(QJsonObject{{QStringLiteral("home"), run.home},
                                  {QStringLiteral("accountSet"), session.accountSetNumber},
                                  {QStringLiteral("operator"), session.operatorName},
                                  {QStringLiteral("accountSets"), setArray},
                                  {QStringLiteral("tables"), tableArray}},
                      QString());
        return ExitCode::Done;
    }

    run.printRecord({{QStringLiteral("home"), run.home},
                     {QStringLiteral("account set"), session.accountSetNumber + QLatin1Char(' ') + session.accountSetName},
                     {QStringLiteral("operator"), session.operatorName}});
    run.printLine(QString());
    QList<QStringList> setRows;
    for (const AccountSet &set : sets)
        setRows.append({set.number, set.name, set.dbFileName});
    run.printTable({QStringLiteral("number"), QStringLiteral("name"), QStringLiteral("file")}, setRows);
    run.printLine(QString());
    QList<QStringList> tableRows;
    for (const TableCount &count : counts)
        tableRows.append({count.table, QString::number(count.rows)});
    run.printTable({QStringLiteral("table"), QStringLiteral("rows")}, tableRows);
    return ExitCode::Done;
}

int helpCommand(CliRun &run)
{
    // "help goods" narrows the list to the commands that start with those words.
    const QString prefix = run.args.join(QLatin1Char(' '));
    // The remaining words are used up as the prefix, so there is nothing left for finish() to
    // check.
    run.args.clear();
    QList<CliCommand> commands;
    for (const CliCommand &c : cliCommands()) {
        // The added space keeps matches on word borders: "goods" finds "goods" and "goods add" but
        // not "goodsx".
        if (prefix.isEmpty() || c.name == prefix || c.name.startsWith(prefix + QLatin1Char(' ')))
            commands.append(c);
    }
    // The error is shown with help's own usage line, because run.command is help at this point.
    if (commands.isEmpty())
        throw UsageError{QStringLiteral("unknown command: ") + prefix};
    // Registration order depends on static initialisation across source files, so the names are
    // sorted for a stable list.
    std::sort(commands.begin(), commands.end(),
              [](const CliCommand &a, const CliCommand &b) { return a.name < b.name; });

    if (run.json) {
        QJsonArray array;
        for (const CliCommand &c : commands)
            array.append(QJsonObject{{QStringLiteral("command"), c.name},
                                     {QStringLiteral("usage"), c.usage},
                                     {QStringLiteral("needsLogin"), c.needsLogin}});
        run.printJson(array, QString());
        return ExitCode::Done;
    }
    if (prefix.isEmpty()) {
        run.printLine(QStringLiteral("usage: ") + cliGlobalUsage());
        run.printLine(QString());
    }
    for (const CliCommand &c : commands)
        run.printLine(QStringLiteral("  ") + c.name + (c.usage.isEmpty() ? QString() : QLatin1Char(' ') + c.usage));
    return ExitCode::Done;
}

// With needsLogin false, init and help run without an account set being opened or an operator
// checked. Their writes field keeps its default true, which has no effect, as openAccountSet is
// what reads it. info passes false, so it also runs on a set opened read-only.
CliRegistration initReg({QStringLiteral("init"), QString(), false, &initCommand});
CliRegistration infoReg({QStringLiteral("info"), QString(), true, &infoCommand, false});
CliRegistration helpReg({QStringLiteral("help"), QStringLiteral("[COMMAND]"), false, &helpCommand});

} // namespace
