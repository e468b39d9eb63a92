#pragma once

#include "users/Login.h"

#include <QDialog>
#include <QList>

class QComboBox;
class QLineEdit;
class QPushButton;
struct Context;

// "操作员登录": choose an account set and an operator, give the password.
// Shown by the main window at start and, with the opener tag "hb", to change
// the operator during work.
class TF_Login : public QDialog
{
    Q_OBJECT
public:
    explicit TF_Login(Context &ctx, QWidget *parent = nullptr);

    // "hb" while the main window changes the operator; "" otherwise.
    void setOpenerTag(const QString &tag) { m_openerTag = tag; }
    QString openerTag() const { return m_openerTag; }
    // Set by a successful login, or by cancelling a change of operator.
    bool loginDone() const { return m_loginDone; }

    // The opening routine (also run by showEvent): the account sets, then the
    // operators of the first one.
    void reload();

public slots:
    void confirm();  // "确定(F5)", F5, Enter
    void reject() override; // "取消(Esc)", Esc, the close box

signals:
    // After a successful login; ctx.session holds the new state.
    void loggedIn();
    // The window closed without a login where that ends the program.
    void endProgramRequested();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void done(int result) override;

private:
    void loadOperators();
    AccountSet chosenSet() const;

    Context &m_ctx;
    QComboBox *m_comZt;
    QComboBox *m_comAdmin;
    QLineEdit *m_tpwd;
    QPushButton *m_btnOk;
    QPushButton *m_btnCancel;
    QList<AccountSet> m_sets;
    QString m_openerTag;
    QString m_fileAtOpening;
    bool m_loading = false;
    bool m_loginDone = false;
};
