#pragma once

#include "maintenance/AccountSets.h"
#include "ui/users/RecordDialog.h"

class QLineEdit;
class SetPlaceFields;

// The account-set dialogs: "帐套名称：" and "帐套备注：".
class AccountSetDialog : public RecordDialog
{
    Q_OBJECT
protected:
    AccountSetDialog(Context &ctx, const QString &caption, QWidget *parent);
    FaultField faultField() const override;
    QLineEdit *m_note;
};

// "建立新帐套": opens with both fields empty; saving adds the set as a copy of
// the built-in one in a file, or on the database server the place fields
// name.
class TF_Ztgl_Add : public AccountSetDialog
{
    Q_OBJECT
public:
    explicit TF_Ztgl_Add(Context &ctx, QWidget *parent = nullptr);

protected:
    void fill() override;
    void store() override;
    FaultField faultField() const override;

private:
    SetPlaceFields *m_place;
};

// "修改帐套": opens on the chosen set; the built-in set's fields are disabled.
class TF_Ztgl_Modi : public AccountSetDialog
{
    Q_OBJECT
public:
    explicit TF_Ztgl_Modi(Context &ctx, QWidget *parent = nullptr);
    void setAccountSet(const AccountSet &row) { m_row = row; }

protected:
    void fill() override;
    void store() override;

private:
    AccountSet m_row;
};
