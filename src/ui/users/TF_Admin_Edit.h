#pragma once

#include "RecordDialog.h"
#include "users/Operators.h"

struct Context;
class QComboBox;

// The operator dialog behind "增加" and "修改" of the operator window.
class OperatorDialog : public RecordDialog
{
    Q_OBJECT
public:
    OperatorDialog(Context &ctx, const QString &caption, QWidget *parent);

protected:
    void store() override;
    FaultField faultField() const override;
    // Writes the input; throws Refusal/DbError.
    virtual void write(const OperatorInput &input) = 0;

    void setValues(const QString &name, const QString &roleCode, Decimal zreoje);

private:
    void fillRoles(const QString &selectedRole);

    QComboBox *m_role;
    QLineEdit *m_password;
    QLineEdit *m_confirm;
    Decimal m_zreoje; // a_zreoje: carried, never shown
};

// "增加操作员": opens empty, on the first role.
class TF_Admin_Add : public OperatorDialog
{
    Q_OBJECT
public:
    explicit TF_Admin_Add(Context &ctx, QWidget *parent = nullptr);

protected:
    void write(const OperatorInput &input) override;
    void fill() override;
};

// "修改操作员": opens on the chosen operator with empty password fields; an
// empty password keeps the stored one.
class TF_Admin_Modi : public OperatorDialog
{
    Q_OBJECT
public:
    explicit TF_Admin_Modi(Context &ctx, QWidget *parent = nullptr);
    void setOperator(const OperatorRow &row) { m_row = row; }

protected:
    void write(const OperatorInput &input) override;
    void fill() override;

private:
    OperatorRow m_row;
};
