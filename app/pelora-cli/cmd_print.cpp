// doc print: a stored document's printed form as a PDF file.

#include "Cli.h"

#include "core/Errors.h"
#include "reports/DocumentPrint.h"

#include <QFileInfo>
#include <QGuiApplication>

namespace {

int docPrint(CliRun &run)
{
    const QString number = run.positional(QStringLiteral("NUMBER"));
    const QString path = run.positional(QStringLiteral("FILE.pdf"));
    run.finish();
    if (QFileInfo(path).suffix().compare(QLatin1String("pdf"), Qt::CaseInsensitive) != 0)
        throw UsageError{QStringLiteral("the file must end in .pdf: ") + path};
    // Text is laid out with the system's fonts, which only a GUI application provides.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        throw DbError(QStringLiteral("printing needs fonts: pelora-cli runs without a QGuiApplication"));
    QString problem;
    printDocumentToPdf(*run.ctx, number, path, &problem);
    if (!problem.isEmpty())
        run.printError(problem);
    return ExitCode::Done;
}

CliRegistration docPrintReg({QStringLiteral("doc print"), QStringLiteral("NUMBER FILE.pdf"), true, &docPrint, false});

} // namespace
