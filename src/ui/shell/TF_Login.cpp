/*
 * Lets the user pick an account set and an operator and checks the password. Showing the window
 * runs reload(), which fills the account sets and then, through loadOperators(), opens the chosen
 * set's database and lists its operators. confirm() logs in against that open database; reject()
 * may have to reopen the one that was open before. Both end in done(), which reads m_loginDone to
 * decide whether the program is asked to end, so the flag must be set before the window closes.
 */
#include "TF_Login.h"

#include "TF_MainFormArt.h"

#include "core/Context.h"
#include "core/Errors.h"
#include "ui/common/KeyNavigation.h"
#include "ui/common/Prompter.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;


TF_Login::TF_Login(Context &ctx, QWidget *parent)
    : QDialog(parent), m_ctx(ctx)
{
    setObjectName(u"TF_Login"_s);
    setWindowTitle(u"Pelora通用进销存管理系统 ---- 操作员登录"_s);
    setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    m_comZt = new QComboBox(this);
    m_comZt->setObjectName(u"comZt"_s);
    m_comAdmin = new QComboBox(this);
    m_comAdmin->setObjectName(u"comAdmin"_s);
    m_tpwd = new QLineEdit(this);
    m_tpwd->setObjectName(u"tpwd"_s);
    m_tpwd->setEchoMode(QLineEdit::Password);
    m_btnOk = new QPushButton(u"确定(F5)"_s, this);
    m_btnOk->setObjectName(u"btnOk"_s);
    m_btnCancel = new QPushButton(u"取消(Esc)"_s, this);
    m_btnCancel->setObjectName(u"btnCancel"_s);
    // Enter is the window's own key (it confirms), whichever control has the focus.
    for (QPushButton *b : {m_btnOk, m_btnCancel})
        b->setAutoDefault(false);

    auto *form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    form->setHorizontalSpacing(10);
    form->setVerticalSpacing(12);
    form->addRow(u"帐套名称："_s, m_comZt);
    form->addRow(u"用户名称："_s, m_comAdmin);
    form->addRow(u"用户密码："_s, m_tpwd);
    for (QWidget *w : {static_cast<QWidget *>(m_comZt), static_cast<QWidget *>(m_comAdmin),
                       static_cast<QWidget *>(m_tpwd)})
        w->setMinimumWidth(220);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    buttons->addStretch(1);
    buttons->addWidget(m_btnOk);
    buttons->addWidget(m_btnCancel);

    auto *body = new QVBoxLayout;
    body->setContentsMargins(36, 20, 36, 18);
    body->addLayout(form);
    body->addSpacing(10);
    body->addLayout(buttons);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(new BrandBanner(u"Pelora 通用进销存"_s, u"操作员登录"_s, QSize(420, 86), this));
    layout->addLayout(body);
    // The window takes the size its contents ask for, but is at least 420 wide, the width given to
    // the banner.
    setFixedSize(sizeHint().expandedTo(QSize(420, 0)));

    connect(m_btnOk, &QPushButton::clicked, this, &TF_Login::confirm);
    connect(m_btnCancel, &QPushButton::clicked, this, &TF_Login::reject);
    // Filling the box in reload() changes its index as well. m_loading keeps that from opening a
    // database; reload() calls loadOperators() itself, once, when the list is complete.
    connect(m_comZt, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_loading)
            loadOperators();
    });
}

void TF_Login::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Centres the window on the usable part of the screen. On one of 1920 by 1080 starting at 0,0,
    // a 420 by 300 window goes to (959-209, 539-149) = (750, 390).
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    reload();
}

void TF_Login::reload()
{
    m_loading = true;
    // Remembered before loadOperators() can switch to another file, so that reject() can go back
    // to it.
    m_fileAtOpening = m_ctx.db.isOpen() ? m_ctx.db.fileName() : QString();
    try {
        m_sets = accountSets(m_ctx.db);
        m_comZt->clear();
        for (const AccountSet &set : std::as_const(m_sets))
            m_comZt->addItem(set.name, set.dbFileName);
        if (m_comZt->count() > 0)
            m_comZt->setCurrentIndex(0);
    } catch (const DbError &e) {
        Prompter::instance().error(this, e.message());
    }
    loadOperators();
    m_loading = false;
    // Each opening starts as not logged in, even when the same window has already been used for a
    // login.
    m_loginDone = false;
}

AccountSet TF_Login::chosenSet() const
{
    // Rows of the box and entries of m_sets share their index, because reload() adds them in the
    // same order. With nothing chosen the index is -1 and an empty AccountSet comes back, which
    // the callers detect by its dbFileName.
    const int i = m_comZt->currentIndex();
    return i >= 0 && i < m_sets.size() ? m_sets.at(i) : AccountSet();
}

void TF_Login::loadOperators()
{
    const AccountSet set = chosenSet();
    if (set.dbFileName.isEmpty())
        return;
    try {
        // Reopens only when another set is chosen; if its file is already open, the connection is
        // kept.
        if (!m_ctx.db.isOpen() || m_ctx.db.fileName() != set.dbFileName)
            m_ctx.db.openDatabase(set.dbFileName);
        const QStringList names = operatorNames(m_ctx.db);
        m_comAdmin->clear();
        m_comAdmin->addItems(names);
        if (m_comAdmin->count() > 0)
            m_comAdmin->setCurrentIndex(0);
    } catch (const DbError &e) {
        // The list stays as it was; the connection may be closed now.
        Prompter::instance().error(this, e.message());
    }
    m_tpwd->clear();
    m_tpwd->setFocus();
}

void TF_Login::confirm()
{
    const AccountSet set = chosenSet();
    const QString name = m_comAdmin->currentText();
    try {
        // Opening the chosen set may have failed in loadOperators(), leaving the database closed
        // or on another file. The name and password must not be checked against that one, so the
        // login is refused.
        if (set.dbFileName.isEmpty() || !m_ctx.db.isOpen() || m_ctx.db.fileName() != set.dbFileName)
            throw Refusal(wrongLoginText());
        // Spaces around the password are dropped: " 12 " is checked as "12".
        logIn(m_ctx, set, name, m_tpwd->text().trimmed());
    } catch (const Refusal &e) {
        Prompter::instance().info(this, e.text());
        m_tpwd->clear();
        m_tpwd->setFocus();
        return;
    } catch (const DbError &e) {
        // Unlike a refusal, a database error leaves the typed password in place, so the user can
        // simply try again.
        Prompter::instance().error(this, e.message());
        return;
    }
    // Set before accept(), because done() reads it. Receivers of loggedIn() run while this window
    // is still open.
    m_loginDone = true;
    emit loggedIn();
    accept();
}

void TF_Login::reject()
{
    if (m_openerTag == u"hb"_s) {
        // Cancelling a change of operator counts as done, so that done() does not ask for the end
        // of the program.
        m_loginDone = true;
        // Work goes on under the previous operator, so in the previous account set.
        if (!m_fileAtOpening.isEmpty() && (!m_ctx.db.isOpen() || m_ctx.db.fileName() != m_fileAtOpening)) {
            try {
                m_ctx.db.openDatabase(m_fileAtOpening);
            } catch (const DbError &e) {
                Prompter::instance().error(this, e.message());
            }
        }
    }
    QDialog::reject();
}

void TF_Login::done(int result)
{
    // accept(), reject() and the close box all come through here. The base call comes first, so
    // the window is already hidden when the signal goes out.
    QDialog::done(result);
    if (!m_loginDone)
        emit endProgramRequested();
}

void TF_Login::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter on "取消(Esc)" cancels; anywhere else it confirms.
        if (!pressFocusedButton(this))
            confirm();
        return;
    case Qt::Key_F5:
        confirm();
        return;
    case Qt::Key_Escape:
        reject();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}
