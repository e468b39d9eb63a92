#pragma once

#include "users/Operators.h"

#include <QDialog>

struct Context;
class QComboBox;
class QLineEdit;

// The operator dialog behind "增加" and "修改" of the operator window.
class OperatorDialog : public QDialog
{
    Q_OBJECT
public:
    OperatorDialog(Context &ctx, const QString &caption, QWidget *parent);

protected:
    void showEvent(QShowEvent *event) override;
    // Writes the input; throws Refusal/DbError.
    virtual void store(const OperatorInput &input) = 0;
    // Fills the controls when the dialog opens.
    virtual void fill() = 0;

    void fillRoles(const QString &selectedRole);
    void setValues(const QString &name, const QString &roleCode, double zreoje);

    Context &m_ctx;

private:
    void save();

    QLineEdit *m_name;
    QComboBox *m_role;
    QLineEdit *m_password;
    QLineEdit *m_confirm;
    double m_zreoje = 0; // a_zreoje: carried, never shown
};

// "增加操作员": opens empty, on the first role.
class TF_Admin_Add : public OperatorDialog
{
    Q_OBJECT
public:
    explicit TF_Admin_Add(Context &ctx, QWidget *parent = nullptr);
    QString addedCode() const { return m_added; }

protected:
    void store(const OperatorInput &input) override;
    void fill() override;

private:
    QString m_added;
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
    void store(const OperatorInput &input) override;
    void fill() override;

private:
    OperatorRow m_row;
};
