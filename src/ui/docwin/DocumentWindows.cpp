#include "DocumentWindows.h"

#include "DocumentWindow.h"
#include "DocWindowTexts.h"
#include "ui/common/WindowRegistry.h"
#include "ui/imports/DocumentImportWindow.h"
#include "ui/imports/ImportWindows.h"

void registerDocumentWindows(WindowRegistry &registry)
{
    // One window class; each kind's window is registered under its own name.
    for (const DocumentKind *kind : documentKinds())
        registry.add(docWindowTexts(*kind).windowName,
                     [kind](Context &ctx, QWidget *parent) { return new DocumentWindow(ctx, *kind, parent); });
    // The import dialogs live in another area; the document window only
    // learns whether lines came in, so it can reload its entry grid. Each
    // import gets its own short-lived dialog: a cached one would belong to
    // whichever document window opened it first and die with it, and the
    // opener outlives any registry it could keep a pointer to.
    DocumentWindow::setImportOpener(
        [](Context &ctx, const DocumentKind &kind, const QString &number, QWidget *parent) {
            WindowRegistry imports;
            registerImportWindows(imports);
            const int added = runDocumentImport(imports, ctx, parent, kind, number);
            if (parent)
                qDeleteAll(parent->findChildren<DocumentImportWindow *>(Qt::FindDirectChildrenOnly));
            return added > 0;
        });
}
