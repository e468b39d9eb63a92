/*
 * Ties the import dialogs to their registry names and runs the right one for a document kind. The
 * names used for registering and for the lookup must stay equal.
 */
#include "ImportWindows.h"

#include "DocumentImportWindow.h"
#include "TF_Spxxgl_Import.h"

#include "documents/DocumentKind.h"
#include "ui/common/WindowRegistry.h"

void registerImportWindows(WindowRegistry &registry)
{
    registry.add(QStringLiteral("TF_Spxxgl_Import"),
                 [](Context &ctx, QWidget *parent) { return new TF_Spxxgl_Import(ctx, parent); });
    registry.add(QStringLiteral("TF_Cgjh_Import"),
                 [](Context &ctx, QWidget *parent) { return new TF_Cgjh_Import(ctx, parent); });
    registry.add(QStringLiteral("TF_Spxs_Import"),
                 [](Context &ctx, QWidget *parent) { return new TF_Spxs_Import(ctx, parent); });
    registry.add(QStringLiteral("TF_Kcpd_Import"),
                 [](Context &ctx, QWidget *parent) { return new TF_Kcpd_Import(ctx, parent); });
}

int runDocumentImport(WindowRegistry &registry, Context &ctx, QWidget *parent, const DocumentKind &kind,
                      const QString &number)
{
    // The kind serves to pick the window and goes no further; the window works with the kind fixed
    // in its constructor. Layouts other than Sale and Count get the purchase window.
    const QString name = kind.importLayout == ImportLayout::Sale    ? QStringLiteral("TF_Spxs_Import")
                         : kind.importLayout == ImportLayout::Count ? QStringLiteral("TF_Kcpd_Import")
                                                                    : QStringLiteral("TF_Cgjh_Import");
    // An unsuitable or absent window gives null and counts as 0 lines.
    auto *window = qobject_cast<DocumentImportWindow *>(registry.window(name, ctx, parent));
    if (!window)
        return 0;
    // The number has to be set before exec(), which blocks until the dialog closes.
    window->setEntryNumber(number);
    return window->exec() == QDialog::Accepted ? window->importedLines() : 0;
}
