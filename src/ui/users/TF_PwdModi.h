/*
 * Declares a dialog that refreshes itself from the session whenever it is shown and submits
 * through change().
 */
#pragma once

#include <QDialog>

struct Context;
class QLabel;
class QLineEdit;

// "修改密码": the logged-in operator changes his own password.
class TF_PwdModi : public QDialog
{
    Q_OBJECT
public:
    explicit TF_PwdModi(Context &ctx, QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void change();

    // Held by reference, so it must outlive the dialog.
    Context &m_ctx;
    QLabel *m_operator;
    QLineEdit *m_current;
    QLineEdit *m_new;
    QLineEdit *m_confirm;
};
