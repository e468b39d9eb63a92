#include "DocumentWindows.h"

#include "DocumentWindow.h"
#include "DocWindowTexts.h"
#include "ui/common/WindowRegistry.h"

void registerDocumentWindows(WindowRegistry &registry)
{
    // One window class; each kind's window is registered under its own name.
    for (const char *code : {"CJ", "CT", "SC", "ST"}) {
        const DocumentKind *kind = findDocumentKind(QLatin1String(code));
        if (!kind)
            continue;
        registry.add(docWindowTexts(*kind).windowName,
                     [kind](Context &ctx, QWidget *parent) { return new DocumentWindow(ctx, *kind, parent); });
    }
}
