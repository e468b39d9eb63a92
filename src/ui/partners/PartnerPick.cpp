/*
 * Opens dictionary windows and partner dialogs modally for other windows. Each call builds its own
 * window, prepares it, runs it and reads the result before the unique_ptr destroys it on return.
 */
#include "PartnerPick.h"

#include "DictionaryWindows.h"
#include "PartnerDialogs.h"

#include <memory>

QString pickFromDictionary(Context &ctx, DictionaryKind kind, const QString &openerTag, QWidget *parent)
{
    // An empty function stands for no callback.
    return pickFromDictionary(ctx, kind, openerTag, parent, {});
}

QString pickFromDictionary(Context &ctx, DictionaryKind kind, const QString &openerTag, QWidget *parent,
                           const std::function<void(const QString &name)> &handBack)
{
    std::unique_ptr<DictionaryWindow> window(newDictionaryWindow(ctx, kind, parent));
    window->setOpenerTag(openerTag);
    window->setHandBack(handBack);
    // The exec() result is not used: handedBack() alone tells whether a name was chosen.
    window->exec();
    // The tag serves this opening only.
    window->setOpenerTag(QString());
    return window->handedBack();
}

QString addPartnerDialog(Context &ctx, PartnerKind kind, QWidget *parent)
{
    std::unique_ptr<PartnerAddDialog> dialog(newPartnerAddDialog(ctx, kind, parent));
    if (dialog->exec() != QDialog::Accepted)
        return QString();
    return dialog->addedCode();
}

bool modifyPartnerDialog(Context &ctx, PartnerKind kind, const QString &code, QWidget *parent)
{
    std::unique_ptr<PartnerModifyDialog> dialog(newPartnerModifyDialog(ctx, kind, parent));
    // The code must be set before exec(), which returns only when the dialog has closed.
    dialog->setCode(code);
    return dialog->exec() == QDialog::Accepted;
}
