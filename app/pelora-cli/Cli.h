#pragma once

// The command-line companion's small framework: global options, the command
// table, output in text or JSON, questions answered by --yes, and exit codes.
//
// Each area adds its commands in a file of its own (cmd_<area>.cpp) with
//
//     static CliRegistration reg({"goods add", "--name N --unit U ...", true, &goodsAdd});
//
// and the dispatcher picks the longest command name that matches the words.

#include "core/Context.h"
#include "core/DateRange.h"
#include "core/Database.h"
#include "core/Decimal.h"

#include <QDate>
#include <QJsonValue>
#include <QStringList>
#include <QVariant>
#include <concepts>
#include <functional>
#include <memory>

namespace ExitCode {
constexpr int Done = 0;
constexpr int Refused = 1;   // the system's message on stderr
constexpr int Usage = 2;
constexpr int DbFailure = 3; // database or file error
}

class CliRun;

struct CliCommand
{
    QString name;       // one or two words: "init", "goods add", "doc post"
    QString usage;      // the arguments after the name, for help and usage errors
    bool needsLogin = true;
    std::function<int(CliRun &)> run;
    // False for the commands that only read: they also run on an account set
    // that cannot be written, opened read-only.
    bool writes = true;
};

class CliRegistration
{
public:
    explicit CliRegistration(CliCommand command);
};

const QList<CliCommand> &cliCommands();

// What `report list` shows. Each area that adds "report NAME" commands also
// names its lists with
//
//     static CliReportNames names([] { return QList<CliReportName>{{"stock", "库存查询"}}; });
struct CliReportName
{
    QString name;
    QString title;
};

class CliReportNames
{
public:
    explicit CliReportNames(std::function<QList<CliReportName>()> names);
};

// Every registered list, in the order of registration.
QList<CliReportName> cliReportNames();

// The whole program: parses the global options, finds the command, opens the
// account set and checks the operator when the command needs it, runs it and
// maps exceptions to exit codes (Refusal 1, UsageError 2, DbError 3).
// `arguments` excludes the program name.
int runCli(const QStringList &arguments);
// "pelora-cli [--home DIR] ... COMMAND ...", for help and usage errors.
QString cliGlobalUsage();

// Thrown by argument parsing for a usage error (exit 2).
struct UsageError
{
    QString text;
};

// A number typed on the command line, parsed exactly as a number field takes
// it. It hands itself to the logic as the exact Decimal it is, never as a
// double or silently as a whole number.
struct CliNumber
{
    Decimal value;
    operator Decimal() const { return value; }
};

// `text` as a number for the option `what` ("--paid"): NaN, infinities,
// exponents and values the stored columns cannot hold are refused with the
// system's text (Refusal, exit 1) before anything is written.
CliNumber numberArgument(const QString &what, const QString &text);

class CliRun
{
public:
    // Global options.
    QString home;
    QString setNumber;
    QString user = QStringLiteral("admin");
    bool json = false;
    bool yes = false;
    int waitSeconds = 30;   // --wait: how long a writer waits for another one

    // The words after the command name.
    QStringList args;
    const CliCommand *command = nullptr;

    // Open once the command needs the account set and the operator is checked.
    std::unique_ptr<Database> db;
    std::unique_ptr<Context> ctx;

    // --- argument helpers (throw UsageError) ---------------------------------
    // Removes "--name VALUE" or "--name=VALUE" from args and returns VALUE
    // (or def when absent).
    QString option(const QString &name, const QString &def = QString());
    // The same, telling an absent option from an empty value.
    std::optional<QString> optionalOption(const QString &name);
    // Every value of a repeated option ("--line A:1 --line B:2").
    QStringList options(const QString &name);
    // A date option, "yyyy-MM-dd" to the letter ("NAME: not a date
    // yyyy-MM-dd: TEXT" otherwise); left out, `def` (empty when null).
    QString dateOption(const QString &name, const QDate &def = QDate());
    // --from and --to; left out, the range a query window opens with: the
    // first day of this month to today.
    DateRange windowRangeOptions();
    // Removes a bare flag ("--all"); true when it was there. "--all=x" is a usage error.
    bool flag(const QString &name);
    // The next positional argument (required).
    QString positional(const QString &what);
    // Fails when anything is left over.
    void finish();

    // --- output ---------------------------------------------------------------
    // A value that a creating command prints alone on stdout (or {"result": ...}).
    void printResult(const QString &value);
    // A list: header line + tab-separated rows, or a JSON array of objects.
    void printTable(const QStringList &headers, const QList<QStringList> &rows);
    // Key/value lines ("name\tvalue"), or one JSON object.
    void printRecord(const QList<QPair<QString, QString>> &fields);
    // Any JSON document as-is in --json mode; plain text otherwise.
    void printJson(const QJsonValue &value, const QString &plainText);
    void printLine(const QString &text);
    void printError(const QString &text);

    // Throws the file error (exit 3) of a command that must write into an
    // account set opened read-only; nothing has been written then.
    void requireWritable() const;

    // A question the window would ask (信息提醒): true with --yes; otherwise the
    // text goes to stderr and the caller should stop with exit code 1.
    bool confirm(const QString &question);
};
