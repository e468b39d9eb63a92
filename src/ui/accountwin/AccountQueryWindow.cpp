/*
 * Gathers the query conditions, period and partner, and hands them to the derived window through
 * runSearch(). The button, F2, Enter in the field, a quick date, a confirmed partner and the
 * showing of the window all lead to search(). Typing opens the panel, whose chosen() signal leads
 * to choosePartner(), where the confirmed code is stored. A derived window adds its own widgets
 * through toolRow() and body().
 */
#include "AccountQueryWindow.h"

#include "AccountPartnerPanel.h"
#include "core/Context.h"
#include "ui/common/DataGrid.h"
#include "ui/common/DateRangeBar.h"
#include "ui/common/KeyNavigation.h"
#include "ui/settings/GuardedAction.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

AccountQueryWindow::AccountQueryWindow(Context &ctx, PartnerKind kind, QWidget *parent)
    : QDialog(parent), m_ctx(ctx), m_kind(kind)
{
    m_toolRow = new QHBoxLayout;

    m_dates = new DateRangeBar(this);
    m_dates->setLabel(u"查询日期："_s);
    connect(m_dates, &DateRangeBar::quickDateChosen, this, &AccountQueryWindow::search);

    m_partnerEdit = new QLineEdit(this);
    m_partnerEdit->setObjectName(u"edt_Partner"_s);
    m_partnerEdit->setToolTip(u"回车键开始查询"_s);
    m_partnerEdit->setPlaceholderText(u"回车键开始查询"_s);
    m_partnerEdit->setMinimumWidth(180);
    m_partnerEdit->installEventFilter(this);
    // A key released in the field opens the list (below); a word the input
    // method hands over comes without a key of its own and opens it here.
    connect(m_partnerEdit, &QLineEdit::textEdited, this, &AccountQueryWindow::openPanel);
    m_partnerButton = new QToolButton(this);
    m_partnerButton->setObjectName(u"btn_Partner"_s);
    m_partnerButton->setText(u"..."_s);
    connect(m_partnerButton, &QToolButton::clicked, this, &AccountQueryWindow::openPanel);
    m_searchButton = new QPushButton(u"查询(F2)"_s, this);
    m_searchButton->setObjectName(u"btn_Search"_s);
    // A QPushButton inside a QDialog is auto-default, so Enter pressed elsewhere in the window
    // could otherwise trigger it.
    m_searchButton->setAutoDefault(false);
    connect(m_searchButton, &QPushButton::clicked, this, &AccountQueryWindow::search);

    auto *query = new QHBoxLayout;
    query->addWidget(m_dates);
    query->addSpacing(12);
    query->addWidget(new QLabel(partnerTraits(kind).nameLabel + u"："_s, this));
    query->addWidget(m_partnerEdit);
    query->addWidget(m_partnerButton);
    query->addSpacing(12);
    query->addWidget(m_searchButton);
    query->addStretch(1);

    m_panel = new AccountPartnerPanel(kind, this);
    m_panel->setMinimumHeight(180);
    m_panel->hide();
    connect(m_panel, &AccountPartnerPanel::chosen, this, &AccountQueryWindow::choosePartner);

    m_body = new QVBoxLayout;
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(m_toolRow);
    layout->addLayout(query);
    layout->addWidget(m_panel);
    layout->addLayout(m_body, 1);

    bindKey(this, Qt::Key_F2, [this] {
        if (!m_panel->isVisible())
            search();
    });
    bindKey(this, Qt::Key_F5, [this] {
        if (m_panel->isVisible())
            m_panel->confirm();
    });
    installEnterPressesButtons(this);
}

// Each showing starts afresh: code, dates and text are reset and opening() has run before search()
// reads them. The result of runGuarded() is not used, so the search follows even when the partner
// list could not be loaded.
void AccountQueryWindow::showEvent(QShowEvent *event)
{
    m_partnerCode.clear();
    m_panel->hide();
    m_dates->setCurrentMonth();
    m_partnerEdit->clear();
    opening();
    runGuarded(this, [this] { m_panel->load(m_ctx); });
    search();
    QDialog::showEvent(event);
}

// Three cases: a blank field passes an empty code and asks for every partner, even if one was
// confirmed before; text with a confirmed code passes that code; text without one sets `nothing`.
// Spaces alone count as blank.
void AccountQueryWindow::search()
{
    const bool named = !m_partnerEdit->text().trimmed().isEmpty();
    runSearch(named ? m_partnerCode : QString(), named && m_partnerCode.isEmpty());
}

void AccountQueryWindow::choosePartner(const QString &code, const QString &name)
{
    // setText() does not emit textEdited, so writing the name does not open the panel. The code
    // has to be stored before search() reads it.
    m_partnerEdit->setText(name);
    m_partnerCode = code;
    m_panel->hide();
    search();
}

void AccountQueryWindow::openPanel()
{
    m_panel->filter(m_partnerEdit->text());
    m_panel->show();
}

void AccountQueryWindow::reject()
{
    if (m_panel->isVisible()) {
        m_panel->hide();
        // The focus may have been in the panel's list, which is now hidden.
        m_partnerEdit->setFocus();
        return;
    }
    QDialog::reject();
}

bool AccountQueryWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_partnerEdit && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            m_panel->hide();
            search();
            // Consumed here, so that Enter does not travel on to the dialog and press a button.
            return true;
        }
        // Down walks into the panel's list, where F5 or a double click confirms.
        if (key == Qt::Key_Down && m_panel->isVisible()) {
            m_panel->grid()->view()->setFocus();
            return true;
        }
    }
    if (watched == m_partnerEdit && event->type() == QEvent::KeyRelease) {
        auto *key = static_cast<QKeyEvent *>(event);
        const bool typing = !key->text().isEmpty() || key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete;
        // These keys can carry a text too, Enter for example a carriage return. Without the
        // exclusion, releasing Enter would reopen the panel that its press has just hidden.
        const bool control = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter
                             || key->key() == Qt::Key_Escape || key->key() == Qt::Key_Tab;
        if (typing && !control)
            openPanel();
    }
    return QDialog::eventFilter(watched, event);
}

void AccountQueryWindow::fitColumns(DataGrid *grid)
{
    QHeaderView *header = grid->view()->horizontalHeader();
    grid->view()->resizeColumnsToContents();
    // Off and on again, so that the stretch is applied anew to the last column after the widths
    // have changed.
    header->setStretchLastSection(false);
    header->setStretchLastSection(true);
}
