/*
 * Carries one dialog from opening to acceptance: showing it resets the last added code and lets
 * the subclass fill the controls, and F5 or the first button goes through save() to the subclass's
 * store(). Only a store() that succeeds closes the dialog as accepted.
 */
#include "RecordDialog.h"

#include "ui/common/KeyNavigation.h"
#include "ui/common/WindowPlacement.h"
#include "ui/settings/DialogButtons.h"
#include "ui/settings/GuardedAction.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

RecordDialog::RecordDialog(Context &ctx, const QString &caption, QLineEdit *name, QWidget *parent)
    : QDialog(parent), m_ctx(ctx), m_name(name)
{
    setWindowTitle(caption);
    m_name->setObjectName(u"edt_Name"_s);
    m_name->setMaxLength(16);
    bindKey(this, Qt::Key_F5, [this] { save(); });
    installEnterNavigation(this);
}

QHBoxLayout *RecordDialog::okCancelButtons()
{
    auto *buttons = new QHBoxLayout;
    const auto made = addButtonRow(buttons, this, {{u"确定(F5)"_s, u"btn_Ok"_s}, {u"取消(Esc)"_s, u"btn_Cancel"_s}});
    connect(made[0], &QPushButton::clicked, this, &RecordDialog::save);
    connect(made[1], &QPushButton::clicked, this, &RecordDialog::reject);
    return buttons;
}

void RecordDialog::showEvent(QShowEvent *event)
{
    // The dialog object may be shown again, so a code from an earlier add must not survive into
    // this round.
    m_added.clear();
    runGuarded(this, [this] { fill(); });
    m_name->setFocus();
    m_name->selectAll();
    QDialog::showEvent(event);
    placeOverParent(this);
}

FaultField RecordDialog::faultField() const
{
    // Copying the pointer keeps the returned function independent of the dialog object.
    QLineEdit *name = m_name;
    return [name](const QString &) -> QWidget * { return name; };
}

void RecordDialog::save()
{
    if (runGuarded(this, [this] { store(); }, faultField()))
        accept();
}
