/*
 * Collects the current password, the new one and its confirmation, and leaves judging them to
 * changePassword. Each showing takes the operator's name from the session and starts with empty
 * fields. The button and F5 both lead to change(), which runs the call through runGuarded; its
 * result decides whether the dialog closes with a message or stays open for another try.
 */
#include "TF_PwdModi.h"

#include "core/Context.h"
#include "core/Errors.h"
#include "ui/common/Prompter.h"
#include "ui/common/InputFilter.h"
#include "ui/common/KeyNavigation.h"
#include "ui/settings/GuardedAction.h"
#include "users/PasswordChange.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QLineEdit *passwordEdit(const QString &name, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setEchoMode(QLineEdit::Password);
    // QLineEdit cuts typed and pasted text at this length, so the same limit holds for the
    // current, the new and the confirming entry.
    edit->setMaxLength(16);
    return edit;
}

} // namespace

TF_PwdModi::TF_PwdModi(Context &ctx, QWidget *parent)
    : QDialog(parent), m_ctx(ctx), m_operator(new QLabel(this)),
      m_current(passwordEdit(u"edt_Current"_s, this)), m_new(passwordEdit(u"edt_New"_s, this)),
      m_confirm(passwordEdit(u"edt_Confirm"_s, this))
{
    setObjectName(u"TF_PwdModi"_s);
    setWindowTitle(u"修改密码"_s);
    m_operator->setObjectName(u"lbl_Operator"_s);

    auto *form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    form->setVerticalSpacing(10);
    form->addRow(u"操  作  员："_s, m_operator);
    form->addRow(u"当前密码："_s, m_current);
    form->addRow(u"新 密  码："_s, m_new);
    form->addRow(u"验证密码："_s, m_confirm);

    auto *ok = new QPushButton(u"修改(F5)"_s, this);
    auto *quit = new QPushButton(u"退出(Esc)"_s, this);
    ok->setObjectName(u"btn_Ok"_s);
    quit->setObjectName(u"btn_Exit"_s);
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter would then press
    // one while the operator is still moving between the fields.
    ok->setAutoDefault(false);
    quit->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(quit);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->addLayout(form);
    layout->addSpacing(8);
    layout->addLayout(buttons);

    connect(ok, &QPushButton::clicked, this, &TF_PwdModi::change);
    connect(quit, &QPushButton::clicked, this, &TF_PwdModi::reject);
    bindKey(this, Qt::Key_F5, [this] { change(); });
    installEnterNavigation(this);
    // Typed punctuation is discarded in the new password, not in the current one.
    installInputFilter(m_new);
    installInputFilter(m_confirm);
    setMinimumWidth(340);
}

void TF_PwdModi::showEvent(QShowEvent *event)
{
    // Read at each showing, not in the constructor, so a dialog that is shown again follows the
    // present session and holds no entries from last time.
    m_operator->setText(m_ctx.session.operatorName);
    m_current->clear();
    m_new->clear();
    m_confirm->clear();
    m_current->setFocus();
    QDialog::showEvent(event);
}

void TF_PwdModi::change()
{
    // Ties a refusal that names one of these fields to the edit it is about.
    const FaultField fault = faultByField({{RefusalField::CurrentPassword, m_current},
                                           {RefusalField::PasswordConfirm, m_confirm}});
    // On failure the dialog stays open and this method leaves the entries as typed.
    if (runGuarded(this, [this] { changePassword(m_ctx, m_current->text(), m_new->text(), m_confirm->text()); },
                   fault)) {
        Prompter::instance().info(this, passwordChangedText());
        accept();
    }
}
