#pragma once

#include <QDialog>

struct Context;
class QLabel;
class QLineEdit;

// The screen lock: a borderless window that only the operator's password
// closes; Esc and the window manager's close do nothing.
class TF_Xtsd : public QDialog
{
    Q_OBJECT
public:
    explicit TF_Xtsd(Context &ctx, QWidget *parent = nullptr);

    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void unlock();

    Context &m_ctx;
    QLabel *m_operator;
    QLineEdit *m_password;
};
