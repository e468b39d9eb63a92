/*
 * Turns a list of words into one command run and an exit code. Registration objects in the command
 * files fill two tables during start-up; runCli then strips the global options, finds the command,
 * opens the account set and checks the operator if the command needs it, and calls the command's
 * function. One CliRun carries the options, the remaining words, the database and the context
 * through these steps. Commands take their words out of args through the helpers, and finish()
 * then refuses a leftover. Results go to stdout and messages to stderr.
 */
#include "Cli.h"

#include "RegisterAllKinds.h"
#include "core/Errors.h"
#include "core/Home.h"
#include "core/SystemParameters.h"
#include "core/ValueText.h"
#include "core/Version.h"
#include "users/Login.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlQuery>
#include <cstdio>

namespace {

// Kept inside a function so that the list is built on first use: registrations in other source
// files run during static initialisation, whose order between files is not fixed.
QList<CliCommand> &registry()
{
    static QList<CliCommand> commands;
    return commands;
}

const QString kGlobalUsage =
    QStringLiteral("pelora-cli [--home DIR] [--set NUMBER] [--user NAME] [--json] [--yes] [--wait SECONDS] "
                   "COMMAND ...");

void write(FILE *stream, const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
}

QStringList nameWords(const QString &name)
{
    return name.split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// The registered command with the longest name that the words start with.
const CliCommand *findCommand(const QStringList &words, qsizetype *consumed)
{
    // With "goods" and "goods add" registered, the words "goods add --name X" match the longer
    // name and consumed becomes 2. The comparison is strict, so of two equal names the one
    // registered first stays. No match gives null and 0. The pointer refers into registry(), which
    // must not grow while it is in use.
    const CliCommand *best = nullptr;
    qsizetype bestLength = 0;
    for (const CliCommand &command : registry()) {
        const QStringList name = nameWords(command.name);
        if (name.size() > bestLength && name.size() <= words.size() && words.mid(0, name.size()) == name) {
            best = &command;
            bestLength = name.size();
        }
    }
    *consumed = bestLength;
    return best;
}

QString commandUsage(const CliCommand &command)
{
    return QStringLiteral("pelora-cli [options] ") + command.name
         + (command.usage.isEmpty() ? QString() : QLatin1Char(' ') + command.usage);
}

// Takes the global options out of the arguments, wherever they stand
// ("yearend 2025 --yes" as well as "--yes yearend 2025"); the rest keeps its order.
QStringList parseGlobalOptions(CliRun &run, const QStringList &arguments)
{
    static const QStringList withValue{QStringLiteral("--home"), QStringLiteral("--set"), QStringLiteral("--user"),
                                       QStringLiteral("--wait")};
    static const QStringList flags{QStringLiteral("--json"), QStringLiteral("--yes")};
    QStringList rest;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        QString option = arguments.at(i);
        QString value;
        bool inlineValue = false;
        // A word is split at its first "=" if it starts with "--": "--set=002" becomes option
        // "--set" and value "002", while a positional such as "a=b" stays whole.
        if (const qsizetype eq = option.indexOf(QLatin1Char('=')); option.startsWith(QLatin1String("--")) && eq > 0) {
            value = option.mid(eq + 1);
            option.truncate(eq);
            inlineValue = true;
        }
        if (flags.contains(option)) {
            if (inlineValue)
                throw UsageError{option + QStringLiteral(" takes no value")};
            (option == QLatin1String("--json") ? run.json : run.yes) = true;
            continue;
        }
        if (!withValue.contains(option)) {
            // The untouched argument is kept, not the split option, so "--paid=5" reaches the
            // command with its value.
            rest << arguments.at(i);
            continue;
        }
        if (!inlineValue) {
            if (i + 1 >= arguments.size())
                throw UsageError{option + QStringLiteral(" needs a value")};
            // Stepping i skips the value, so it is not examined as an option itself. A repeated
            // option overwrites the earlier value.
            value = arguments.at(++i);
        }
        if (option == QLatin1String("--home"))
            run.home = value;
        else if (option == QLatin1String("--set"))
            run.setNumber = value;
        else if (option == QLatin1String("--user"))
            run.user = value;
        else {
            bool ok = false;
            const int seconds = value.trimmed().toInt(&ok);
            // A day is far beyond any real wait and keeps the milliseconds in range.
            if (!ok || seconds < 0 || seconds > 86400)
                throw UsageError{QStringLiteral("--wait needs whole seconds from 0 to 86400: ") + value};
            run.waitSeconds = seconds;
        }
    }
    // What stands before the command and is not a global option is unknown;
    // --version alone is the version question (runCli).
    if (rest == QStringList{QStringLiteral("--version")})
        return rest;
    // A command's own options come after its name, so one in first place belongs to no command.
    // "--foo=1" is reported as "--foo".
    if (!rest.isEmpty() && rest.first().startsWith(QLatin1String("--")))
        throw UsageError{QStringLiteral("unknown option: ") + rest.first().section(QLatin1Char('='), 0, 0)};
    return rest;
}

// The operator check of the login window. A command-line call is not a
// working session, so it writes no login log row; a plain stored password is
// replaced by its hash as the window does, so that a home used only from
// scripts does not keep it in the clear.
void authenticate(CliRun &run)
{
    const StoredLogin login = verifyLogin(*run.db, run.user, qEnvironmentVariable("PELORA_PASSWORD"));
    Session &session = run.ctx->session;
    session.operatorName = login.name;
    session.roleCode = login.roleCode;
    session.loginDone = true;
}

// Opens the chosen account set of an installed home, checks the operator and
// loads the settings, as the login and the main window's activation do.
void openAccountSet(CliRun &run)
{
    // Runs before the installed check and before the database is opened, so both see the home
    // after the recovery.
    recoverInterruptedRestore(run.home);
    if (!isHomeInstalled(run.home))
        throw DbError(QStringLiteral("主目录尚未安装：%1\n请先运行 pelora-cli init").arg(run.home));
    run.db = std::make_unique<Database>(run.home);
    // --wait: how long a statement waits for another writer before it gives up.
    run.db->setBusyTimeout(run.waitSeconds * 1000);
    // The context is built on *run.db, so db must exist first; CliRun declares db before ctx, so
    // ctx is also destroyed first.
    run.ctx = std::make_unique<Context>(*run.db);
    const AccountSet set = findAccountSet(*run.db, run.setNumber);
    // A file that cannot be written is still read; a command that writes
    // refuses before it starts.
    run.db->openDatabase(set.dbFileName, OpenMode::ReadOnlyIfUnwritable);
    Session &session = run.ctx->session;
    session.dbFileName = set.dbFileName;
    session.accountSetNumber = set.number;
    session.accountSetName = set.name;
    authenticate(run);
    if (run.db->isReadOnly()) {
        // A writing command ends here with exit code 3, before its function is called. One
        // registered with writes false goes on after a notice on stderr; if it writes in some
        // cases, as check --repair does, it calls requireWritable itself.
        if (run.command->writes)
            run.requireWritable();
        run.printError(QStringLiteral("帐套文件不能写入，已以只读方式打开：%1")
                           .arg(QDir::toNativeSeparators(run.db->filePath())));
    }
    loadSystemParameters(*run.ctx);
}

QString cell(QString text)
{
    // One row per line, one field per tab, whatever the stored text holds.
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    // A "\r\n" pair is already one space by now; replaced after these single characters, it would
    // have become two.
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\t'), QLatin1Char(' '));
    return text;
}

} // namespace

CliRegistration::CliRegistration(CliCommand command)
{
    registry().append(std::move(command));
}

const QList<CliCommand> &cliCommands()
{
    return registry();
}

namespace {
// Functions are stored instead of finished lists, so a list is built when cliReportNames() asks
// for it, not during static initialisation, when what it draws on may not exist yet.
QList<std::function<QList<CliReportName>()>> &reportNameSources()
{
    static QList<std::function<QList<CliReportName>()>> sources;
    return sources;
}
} // namespace

CliReportNames::CliReportNames(std::function<QList<CliReportName>()> names)
{
    reportNameSources().append(std::move(names));
}

QList<CliReportName> cliReportNames()
{
    QList<CliReportName> out;
    for (const auto &source : reportNameSources())
        out += source();
    return out;
}

// --- arguments ------------------------------------------------------------------

std::optional<QString> CliRun::optionalOption(const QString &name)
{
    // Takes the first occurrence out of args, name and value together, so a second one stays
    // behind for finish() to refuse. The word after the bare name is the value whatever it looks
    // like. "--from=" gives an empty string, unlike the nullopt of an absent option.
    const QString prefix = name + QLatin1Char('=');
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args.at(i) == name) {
            if (i + 1 >= args.size())
                throw UsageError{name + QStringLiteral(" needs a value")};
            const QString value = args.at(i + 1);
            args.remove(i, 2);
            return value;
        }
        if (args.at(i).startsWith(prefix)) {
            const QString value = args.at(i).mid(prefix.size());
            args.remove(i);
            return value;
        }
    }
    return std::nullopt;
}

QString CliRun::option(const QString &name, const QString &def)
{
    return optionalOption(name).value_or(def);
}

QStringList CliRun::options(const QString &name)
{
    QStringList values;
    // The marker tells absent from empty, so "--line=" adds an empty string to the list. Each call
    // to option() removes one occurrence, so the loop ends: "--line A:1 --line B:2" gives A:1,
    // then B:2, then the marker.
    const QString none = QStringLiteral("\x01");
    for (QString v = option(name, none); v != none; v = option(name, none))
        values << v;
    return values;
}

QString CliRun::dateOption(const QString &name, const QDate &def)
{
    const QString text = option(name);
    // An option given with an empty value, such as "--from=", takes the default here, just like
    // one left out.
    if (text.isEmpty())
        return def.isValid() ? def.toString(Qt::ISODate) : QString();
    const QDate date = QDate::fromString(text, Qt::ISODate);
    // Writing the date back and comparing it catches texts that Qt parses but that are not in the
    // exact form, so callers get a canonical yyyy-MM-dd string.
    if (!date.isValid() || date.toString(Qt::ISODate) != text)
        throw UsageError{QStringLiteral("%1: not a date yyyy-MM-dd: %2").arg(name, text)};
    return text;
}

DateRange CliRun::windowRangeOptions()
{
    // Today is read once, so both defaults agree even if midnight passes between them. On
    // 2025-03-17 they give 2025-03-01 to 2025-03-17.
    const QDate today = QDate::currentDate();
    DateRange range;
    range.from = dateOption(QStringLiteral("--from"), QDate(today.year(), today.month(), 1));
    range.to = dateOption(QStringLiteral("--to"), today);
    return range;
}

bool CliRun::flag(const QString &name)
{
    const QString prefix = name + QLatin1Char('=');
    // The scan for "--all=x" comes before the removal, so a throw leaves args as it was. Repeating
    // the bare flag is allowed, since removeAll drops every copy.
    for (const QString &arg : std::as_const(args))
        if (arg.startsWith(prefix))
            throw UsageError{name + QStringLiteral(" takes no value: ") + arg};
    return args.removeAll(name) > 0;
}

QString CliRun::positional(const QString &what)
{
    // Looks at the first word alone: options standing in front of the positional must have been
    // removed by the helpers before this call.
    if (args.isEmpty() || args.first().startsWith(QLatin1String("--")))
        throw UsageError{QStringLiteral("missing ") + what};
    return args.takeFirst();
}

void CliRun::finish()
{
    if (!args.isEmpty())
        throw UsageError{QStringLiteral("unexpected argument: ") + args.first()};
}

CliNumber numberArgument(const QString &what, const QString &text)
{
    const std::optional<Decimal> value = Decimal::parse(text);
    if (!value) {
        // The refusal quotes what was typed, but never echoes control
        // characters to a terminal, nor a whole pasted page.
        QString shown = text.left(40);
        for (QChar &c : shown)
            if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format)
                c = QLatin1Char('?');
        if (text.size() > 40)
            shown += QStringLiteral("…");
        throw Refusal(numberOutOfRangeText(QStringLiteral("%1 的值“%2”").arg(what, shown)));
    }
    return {*value};
}

// --- output ---------------------------------------------------------------------

void CliRun::printResult(const QString &value)
{
    if (json)
        printJson(QJsonObject{{QStringLiteral("result"), value}}, QString());
    else
        printLine(value);
}

void CliRun::printTable(const QStringList &headers, const QList<QStringList> &rows)
{
    if (json) {
        QJsonArray array;
        for (const QStringList &row : rows) {
            // row.value(i) yields an empty string past the end, so a short row still has every
            // key; cells beyond the headers are dropped. The values skip cell(), since JSON
            // escapes tabs and line ends itself.
            QJsonObject object;
            for (qsizetype i = 0; i < headers.size(); ++i)
                object.insert(headers.at(i), row.value(i));
            array.append(object);
        }
        printJson(array, QString());
        return;
    }
    printLine(headers.join(QLatin1Char('\t')));
    for (const QStringList &row : rows) {
        QStringList cells;
        for (const QString &value : row)
            cells << cell(value);
        printLine(cells.join(QLatin1Char('\t')));
    }
}

void CliRun::printRecord(const QList<QPair<QString, QString>> &fields)
{
    if (json) {
        QJsonObject object;
        for (const auto &field : fields)
            object.insert(field.first, field.second);
        printJson(object, QString());
        return;
    }
    for (const auto &field : fields)
        printLine(field.first + QLatin1Char('\t') + cell(field.second));
}

void CliRun::printJson(const QJsonValue &value, const QString &plainText)
{
    if (!json) {
        if (!plainText.isEmpty())
            printLine(plainText);
        return;
    }
    // QJsonDocument holds an array or an object at the top, so a bare value is wrapped: 5 is
    // printed as {"result":5}.
    QJsonDocument doc;
    if (value.isArray())
        doc.setArray(value.toArray());
    else if (value.isObject())
        doc.setObject(value.toObject());
    else
        doc.setObject(QJsonObject{{QStringLiteral("result"), value}});
    write(stdout, QString::fromUtf8(doc.toJson(QJsonDocument::Compact)) + QLatin1Char('\n'));
}

void CliRun::printLine(const QString &text)
{
    write(stdout, text + QLatin1Char('\n'));
}

void CliRun::printError(const QString &text)
{
    write(stderr, text + QLatin1Char('\n'));
}

void CliRun::requireWritable() const
{
    if (db && db->isReadOnly())
        throw DbError(QStringLiteral("帐套文件不能写入（只读）：%1\n此命令需要写入帐套，未做任何更改。")
                          .arg(QDir::toNativeSeparators(db->filePath())));
}

bool CliRun::confirm(const QString &question)
{
    if (yes)
        return true;
    printError(question);
    return false;
}

// --- the program ----------------------------------------------------------------

int runCli(const QStringList &arguments)
{
    registerAllKinds();
    CliRun run;
    try {
        const QStringList words = parseGlobalOptions(run, arguments);
        if (words == QStringList{QStringLiteral("--version")}) {
            run.printLine(QStringLiteral("pelora-cli ") + programVersion());
            fflush(stdout);
            return ExitCode::Done;
        }
        qsizetype consumed = 0;
        run.command = findCommand(words, &consumed);
        if (!run.command) {
            throw UsageError{words.isEmpty() ? QStringLiteral("no command given")
                                             : QStringLiteral("unknown command: ") + words.join(QLatin1Char(' '))};
        }
        // "doc post 12" consumes two words and leaves "12" in args. The command has to be set by
        // now, because openAccountSet reads its writes field.
        run.args = words.mid(consumed);
        run.home = resolveHome(run.home);
        if (run.command->needsLogin)
            openAccountSet(run);
        const int code = run.command->run(run);
        fflush(stdout);
        return code;
    } catch (const UsageError &e) {
        // UsageError does not derive from std::exception, so without this handler it would leave
        // runCli. Once a command is found its own usage line is shown, before that the global one.
        run.printError(e.text);
        if (run.command)
            run.printError(QStringLiteral("usage: ") + commandUsage(*run.command));
        else
            run.printError(QStringLiteral("usage: ") + kGlobalUsage + QStringLiteral("\n(pelora-cli help lists the commands)"));
        return ExitCode::Usage;
    } catch (const Refusal &e) {
        run.printError(e.text());
        return ExitCode::Refused;
    } catch (const DbError &e) {
        run.printError(e.message());
        return ExitCode::DbFailure;
    } catch (const std::exception &e) {
        run.printError(QString::fromLocal8Bit(e.what()));
        return ExitCode::DbFailure;
    }
}

QString cliGlobalUsage()
{
    return kGlobalUsage;
}
