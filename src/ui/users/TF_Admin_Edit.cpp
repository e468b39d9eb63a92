/*
 * Builds the operator form and converts between its controls and the logic's input. On opening,
 * the derived fill() passes its values through setValues(); on saving, store() gathers the
 * controls and calls the derived write(), which adds an operator or modifies the one held in
 * m_row.
 */
#include "TF_Admin_Edit.h"

#include "core/Context.h"
#include "core/Errors.h"
#include "users/Roles.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// The name field is created without a parent and handed to the base class, which configures it;
// adding it to the form below places it under the group box.
OperatorDialog::OperatorDialog(Context &ctx, const QString &caption, QWidget *parent)
    : RecordDialog(ctx, caption, new QLineEdit, parent), m_role(new QComboBox), m_password(new QLineEdit),
      m_confirm(new QLineEdit)
{
    m_role->setObjectName(u"cmb_Role"_s);
    m_password->setObjectName(u"edt_Password"_s);
    m_confirm->setObjectName(u"edt_Confirm"_s);
    for (QLineEdit *e : {m_password, m_confirm}) {
        e->setEchoMode(QLineEdit::Password);
        e->setMaxLength(16);
    }

    auto *group = new QGroupBox(u"操作员信息"_s);
    auto *form = new QFormLayout(group);
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    form->setVerticalSpacing(10);
    form->setContentsMargins(16, 16, 16, 12);
    form->addRow(u"用户名称："_s, m_name);
    form->addRow(u"所属角色："_s, m_role);
    form->addRow(u"用户密码："_s, m_password);
    form->addRow(u"验证密码："_s, m_confirm);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(okCancelButtons());
    setMinimumWidth(360);
}

void OperatorDialog::fillRoles(const QString &selectedRole)
{
    // The roles are read afresh on each opening, and clearing first keeps the entries from piling
    // up in the reused dialog.
    m_role->clear();
    for (const RoleRow &role : listRoles(m_ctx))
        m_role->addItem(role.name, role.code);
    // findData() returns -1 for a code not in the list, as when adding, where no role is given;
    // index 0 then selects the first role.
    const int at = m_role->findData(selectedRole);
    m_role->setCurrentIndex(at >= 0 ? at : 0);
}

void OperatorDialog::setValues(const QString &name, const QString &roleCode, Decimal zreoje)
{
    // Both dialogs open with empty password fields.
    m_password->clear();
    m_confirm->clear();
    m_name->setText(name);
    fillRoles(roleCode);
    m_zreoje = zreoje;
}

FaultField OperatorDialog::faultField() const
{
    // Two passwords that differ: the second one is retyped.
    return faultByField({{RefusalField::Name, m_name},
                         {RefusalField::PasswordConfirm, m_confirm},
                         {RefusalField::Role, m_role}});
}

void OperatorDialog::store()
{
    // The order follows OperatorInput's fields. The two passwords are passed on without being
    // compared here, and m_zreoje returns as setValues() received it.
    write({m_name->text(), m_role->currentData().toString(), m_password->text(), m_confirm->text(), m_zreoje});
}

TF_Admin_Add::TF_Admin_Add(Context &ctx, QWidget *parent) : OperatorDialog(ctx, u"增加操作员"_s, parent)
{
    setObjectName(u"TF_Admin_Add"_s);
}

void TF_Admin_Add::fill()
{
    setValues(QString(), QString(), 0);
}

void TF_Admin_Add::write(const OperatorInput &input)
{
    // Assigned only when the add succeeds; the list window reads it through addedCode() to select
    // the new record.
    m_added = addOperator(m_ctx, input);
}

TF_Admin_Modi::TF_Admin_Modi(Context &ctx, QWidget *parent) : OperatorDialog(ctx, u"修改操作员"_s, parent)
{
    setObjectName(u"TF_Admin_Modi"_s);
}

void TF_Admin_Modi::fill()
{
    setValues(m_row.name, m_row.roleCode, m_row.zreoje);
}

void TF_Admin_Modi::write(const OperatorInput &input)
{
    // The code comes from the stored row because the form has no field for it, so editing cannot
    // change which operator is written.
    modifyOperator(m_ctx, m_row.code, input);
}
