// accountset add|list|rename|delete|move, backup, restore, cleanup, yearend, and
// the list of closing records (report/export year-end).

#include "Cli.h"
#include "CliSheets.h"

#include "core/Errors.h"
#include "core/ValueText.h"
#include "maintenance/AccountSets.h"
#include "maintenance/Backup.h"
#include "maintenance/Cleanup.h"
#include "maintenance/Restore.h"
#include "maintenance/YearEnd.h"
#include "spreadsheet/SheetData.h"
#include "users/Rights.h"

#include <QDir>
#include <QLockFile>

using namespace Qt::StringLiterals;

namespace {

// Runs account-set management, backup, restore, cleanup and year-end closing from the command
// line, and lists the closing records. A handler takes its options and positionals first, calls
// run.finish(), checks what it was given and then hands the work to the maintenance functions.
// Restore, cleanup and year-end also pass requireWritable() before they change the books, and
// print where the copy made beforehand lies. The two closing-record commands share closingSheet(),
// which holds their rights check.
int accountSetAdd(CliRun &run)
{
    const QString note = run.option(u"--note"_s);
    const std::optional<QString> server = run.optionalOption(u"--server"_s);
    const QString name = run.positional(u"NAME"_s);
    run.finish();
    // A missing --server selects the plain addAccountSet(), but one given blank is an error, so a
    // script with an unset variable does not end up with the other kind of account set.
    if (server && server->trimmed().isEmpty())
        throw UsageError{u"accountset add: --server needs an address postgresql://USER@HOST:PORT/DATABASE"_s};
    run.printResult(server ? addServerAccountSet(*run.ctx, name, note, *server) : addAccountSet(*run.ctx, name, note));
    return ExitCode::Done;
}

int accountSetMove(CliRun &run)
{
    const std::optional<QString> to = run.optionalOption(u"--to"_s);
    const bool toFile = run.flag(u"--to-file"_s);
    const QString number = run.positional(u"NUMBER"_s);
    run.finish();
    // The two sides are equal when both options are given or neither is, so exactly one passes. A
    // blank --to is refused too, because --to-file is passed on below as an empty address.
    if (toFile == bool(to) || (to && to->trimmed().isEmpty()))
        throw UsageError{u"accountset move: give either --to ADDRESS or --to-file"_s};
    run.printResult(moveAccountSet(*run.ctx, number, to ? *to : QString()));
    return ExitCode::Done;
}

int accountSetList(CliRun &run)
{
    run.finish();
    QList<QStringList> rows;
    for (const AccountSet &r : accountSets(run.ctx->db, AccountSetOrder::ById))
        rows << QStringList{r.number, r.name, r.note, r.isDefault ? u"True"_s : u"False"_s, r.dbFileName};
    run.printTable({u"编号"_s, u"帐套名称"_s, u"备注"_s, u"默认帐套"_s, u"数据库文件"_s}, rows);
    return ExitCode::Done;
}

int accountSetRename(CliRun &run)
{
    // Kept optional so that --note with an empty text, which clears the note, differs from no
    // --note at all.
    const std::optional<QString> note = run.optionalOption(u"--note"_s);
    const QString number = run.positional(u"NUMBER"_s);
    const QString name = run.positional(u"NAME"_s);
    run.finish();
    // Without --note the note stays as it is, as the window shows it.
    modifyAccountSet(*run.ctx, number, name, note ? *note : findAccountSet(run.ctx->db, number, true).note);
    return ExitCode::Done;
}

int accountSetDelete(CliRun &run)
{
    const QString number = run.positional(u"NUMBER"_s);
    run.finish();
    deleteAccountSet(*run.ctx, number);
    return ExitCode::Done;
}

int backupCommand(CliRun &run)
{
    QString folder = run.option(u"--to"_s);
    run.finish();
    // Without --to the backup goes where the backup window saved its folder.
    if (folder.trimmed().isEmpty())
        folder = readBackupSettings(run.ctx->db).folder;
    run.printResult(backupToFolder(*run.ctx, folder));
    return ExitCode::Done;
}

int restoreCommand(CliRun &run)
{
    const QString file = run.positional(u"FILE"_s);
    run.finish();
    // Comes before the desktop lock, so a run that fails this check does not wait for the lock
    // first.
    run.requireWritable();
    // Books open in the desktop program's windows are not replaced under the
    // clerk: the restore takes that program's lock too, waiting as --wait says.
    QLockFile desktop(QDir(run.home).filePath(u"pelora.lock"_s));
    // Zero switches off expiry by age. With QLockFile's default of 30 seconds, the lock of a
    // desktop program open longer than that could be taken for stale and removed.
    desktop.setStaleLockTime(0);
    // tryLock() counts in milliseconds, so a wait of 5 seconds passes 5000 and 0 tries just once.
    // The lock is a local object and stays held until the handler returns, which covers the whole
    // restore.
    if (!desktop.tryLock(run.waitSeconds * 1000))
        throw Refusal(u"桌面程序正在使用帐套，请先退出桌面程序再恢复。"_s);
    // The books replaced are kept aside; say where.
    run.printResult(restoreCurrentAccountSet(*run.ctx, file).safetyCopy);
    return ExitCode::Done;
}

int cleanupCommand(CliRun &run)
{
    const QString name = run.positional(u"keep-basics|keep-goods|all"_s);
    run.finish();
    // Has no value until cleanupKindFromName() succeeds; the throw below keeps it from being used
    // unset.
    CleanupKind kind;
    if (!cleanupKindFromName(name, &kind))
        throw UsageError{u"cleanup: expected keep-basics, keep-goods or all, got %1"_s.arg(name)};
    run.requireWritable();
    // The copy the window offers first is always made here: nobody is
    // there to be asked.
    const QString copy = cleanupSafetyCopy(*run.ctx);
    // Must follow the copy: an exception while copying leaves this handler before anything is
    // cleaned up.
    runCleanup(*run.ctx, kind);
    run.printResult(copy);
    return ExitCode::Done;
}

int yearEndCommand(CliRun &run)
{
    const QString text = run.positional(u"YEAR"_s);
    run.finish();
    bool ok = false;
    const int year = text.toInt(&ok);
    // The length is tested besides the number, as "24" and "02024" both parse but do not have four
    // characters.
    if (!ok || text.size() != 4)
        throw UsageError{u"yearend: YEAR is four digits, got %1"_s.arg(text)};
    run.requireWritable();
    const YearEndResult result = runYearEnd(*run.ctx, year);
    QList<QPair<QString, QString>> fields;
    const QStringList captions = closingRecordCaptions();
    const QVariantList cells = closingRecordCells(result.record);
    // Captions and cells are matched by position, so closingRecordCells() must give at least as
    // many values as there are captions, in the same order.
    for (int i = 0; i < captions.size(); ++i)
        fields.append({captions.at(i), valueText(cells.at(i))});
    fields.append({u"备份文件"_s, result.safetyCopy});
    run.printRecord(fields);
    return ExitCode::Done;
}

SheetData closingSheet(CliRun &run)
{
    // Ends argument parsing for both callers, so a caller with arguments of its own has to take
    // them before calling this.
    run.finish();
    // The records are what the year-end window lists: its right applies.
    requireRight(*run.ctx, u"qtcz"_s, {12}, u"年终结算！"_s);
    SheetData sheet;
    sheet.name = u"年终结算"_s;
    sheet.headings = closingRecordCaptions();
    for (const YearEndRecord &r : closingRecords(run.ctx->db))
        sheet.rows << closingRecordCells(r);
    return sheet;
}

int closingReport(CliRun &run)
{
    const SheetData sheet = closingSheet(run);
    printSheet(run, sheet);
    return ExitCode::Done;
}

int closingExport(CliRun &run)
{
    // Taken ahead of closingSheet(), which calls run.finish(). The file is written last, so a
    // refused right leaves it untouched.
    const QString path = run.positional(u"FILE"_s);
    const SheetData sheet = closingSheet(run);
    writeSheetFile(path, sheet);
    return ExitCode::Done;
}

// These objects register their commands while static objects are constructed, before main()
// starts; nothing else in this file refers to the handlers.
CliRegistration addReg({u"accountset add"_s, u"NAME [--note T] [--server ADDRESS]"_s, true, &accountSetAdd});
CliRegistration moveReg({u"accountset move"_s, u"NUMBER --to ADDRESS | --to-file"_s, true, &accountSetMove});
CliRegistration listReg({u"accountset list"_s, QString(), true, &accountSetList, false});
CliRegistration renameReg({u"accountset rename"_s, u"NUMBER NAME [--note T]"_s, true, &accountSetRename});
CliRegistration deleteReg({u"accountset delete"_s, u"NUMBER"_s, true, &accountSetDelete});
CliRegistration backupReg({u"backup"_s, u"[--to DIR]"_s, true, &backupCommand, false});
CliRegistration restoreReg({u"restore"_s, u"FILE"_s, true, &restoreCommand});
CliRegistration cleanupReg({u"cleanup"_s, u"keep-basics|keep-goods|all"_s, true, &cleanupCommand});
CliRegistration yearEndReg({u"yearend"_s, u"YEAR"_s, true, &yearEndCommand});
CliRegistration closingReportReg({u"report year-end"_s, QString(), true, &closingReport, false});
CliRegistration closingExportReg({u"export year-end"_s, u"FILE (.xls, .xlsx or .csv)"_s, true, &closingExport, false});

// The name here repeats the word that follows "report" and "export" in the two registrations
// above; change them together.
CliReportNames names([] { return QList<CliReportName>{{u"year-end"_s, u"年终结算"_s}}; });

} // namespace
