/*
 * Shows one daily tip at a time and lets the operator page through the others. Each new tip,
 * whether from opening or from paging, passes through showTip(), which remembers it as the
 * starting point for the next step and records it as shown today. The check box is loaded when the
 * dialog appears and stored when it is dismissed.
 */
#include "TF_Mryt.h"

#include "core/Context.h"
#include "ui/common/KeyNavigation.h"
#include "ui/settings/GuardedAction.h"

#include <QCheckBox>
#include <QDate>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TF_Mryt::TF_Mryt(Context &ctx, QWidget *parent)
    : QDialog(parent), m_ctx(ctx), m_text(new QLabel(this)), m_showAtStart(new QCheckBox(u"启动时显示"_s, this))
{
    setObjectName(u"TF_Mryt"_s);
    setWindowTitle(u"每日一贴"_s);

    auto *group = new QGroupBox(u"操作提示"_s, this);
    auto *groupLayout = new QVBoxLayout(group);
    m_text->setObjectName(u"lbl_Tip"_s);
    m_text->setWordWrap(true);
    m_text->setFixedWidth(290);
    m_text->setMinimumHeight(110);
    m_text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    groupLayout->addWidget(m_text);

    m_showAtStart->setObjectName(u"chk_Show"_s);
    auto *previous = new QPushButton(u"上一贴"_s, this);
    auto *next = new QPushButton(u"下一贴"_s, this);
    auto *quit = new QPushButton(u"退出"_s, this);
    previous->setObjectName(u"btn_Previous"_s);
    next->setObjectName(u"btn_Next"_s);
    quit->setObjectName(u"btn_Exit"_s);
    // Buttons in a QDialog are auto-default, so Enter could press one that does not have the
    // focus.
    for (QPushButton *b : {previous, next, quit})
        b->setAutoDefault(false);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_showAtStart);
    buttons->addStretch(1);
    buttons->addWidget(previous);
    buttons->addWidget(next);
    buttons->addWidget(quit);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(group, 1);
    layout->addLayout(buttons);
    // Keeps the dialog at its layout's size: it grows with a long tip and cannot be resized by
    // hand.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // The id is read at the click, not when connecting, so paging starts from the tip on display.
    connect(previous, &QPushButton::clicked, this,
            [this] { runGuarded(this, [this] { showTip(previousTip(m_ctx.db, m_tip.id)); }); });
    connect(next, &QPushButton::clicked, this,
            [this] { runGuarded(this, [this] { showTip(nextTip(m_ctx.db, m_tip.id)); }); });
    connect(quit, &QPushButton::clicked, this, &TF_Mryt::reject);
    installEnterPressesButtons(this);
}

void TF_Mryt::showEvent(QShowEvent *event)
{
    m_showAtStart->setChecked(m_ctx.settings.paramOn(u"cs_mryt"_s));
    runGuarded(this, [this] { showTip(openingTip(m_ctx.db, QDate::currentDate())); });
    QDialog::showEvent(event);
}

void TF_Mryt::showTip(const DailyTip &tip)
{
    m_tip = tip;
    m_text->setText(tip.text);
    // An invalid tip still replaces the text, but there is nothing to mark as shown.
    if (!tip.isValid())
        return;
    runGuarded(this, [&] { markTipShown(m_ctx, tip.id, QDate::currentDate()); });
}

// Escape and the title bar's close button also end here in a QDialog, so the check box is saved
// however the dialog is dismissed.
void TF_Mryt::reject()
{
    runGuarded(this, [this] { saveDailyTipSetting(m_ctx, m_showAtStart->isChecked()); });
    QDialog::reject();
}
