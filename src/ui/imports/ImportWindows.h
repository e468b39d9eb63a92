#pragma once

#include <QString>

class QWidget;
class WindowRegistry;
struct Context;
struct DocumentKind;

// Registers the windows of this area with the main window's registry:
// "TF_Spxxgl_Import", "TF_Cgjh_Import", "TF_Spxs_Import", "TF_Kcpd_Import".
void registerImportWindows(WindowRegistry &registry);

// The entry tab's import button: runs the kind's import window (purchase
// receipts, sales, stock counts) for the entry document `number`; returns the
// lines it added to that document (0 when the user cancelled). The caller
// then reloads its entry grid and totals.
int runDocumentImport(WindowRegistry &registry, Context &ctx, QWidget *parent, const DocumentKind &kind,
                      const QString &number);
