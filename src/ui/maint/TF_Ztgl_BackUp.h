#pragma once

#include "maintenance/AccountSets.h"
#include "CopyProgressBar.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QProgressBar;

// The account-set window's backup and restore of the chosen set: its name
// and note, the place, the progress of the copy.
class AccountSetCopyDialog : public QDialog
{
    Q_OBJECT
public:
    void setAccountSet(const AccountSet &row) { m_row = row; }
    QLineEdit *pathEdit() const { return m_path; }
    QProgressBar *progressBar() const { return m_bar; }
    void confirm();

protected:
    AccountSetCopyDialog(Context &ctx, const QString &caption, PathKind kind, QWidget *parent);
    void showEvent(QShowEvent *event) override;
    // Runs the copy; throws Refusal/DbError.
    virtual void copy() = 0;
    virtual QString doneText() const = 0;

    Context &m_ctx;
    AccountSet m_row;
    QLineEdit *m_path;
    QProgressBar *m_bar;

private:
    QLabel *m_name;
    QLabel *m_note;
};

// "帐套数据备份到文件".
class TF_Ztgl_BackUp : public AccountSetCopyDialog
{
    Q_OBJECT
public:
    explicit TF_Ztgl_BackUp(Context &ctx, QWidget *parent = nullptr);

protected:
    void copy() override;
    QString doneText() const override;
};

// "从备份文件恢复帐套数据": never the set in use (the account-set window
// sends that one to the backup window).
class TF_Ztgl_Restore : public AccountSetCopyDialog
{
    Q_OBJECT
public:
    explicit TF_Ztgl_Restore(Context &ctx, QWidget *parent = nullptr);

protected:
    void copy() override;
    QString doneText() const override;
};
