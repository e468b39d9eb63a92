/*
 * Fills a list with the skin names, applies a skin as soon as its row is selected and stores the
 * name only when the button is pressed. Each showing first selects the stored name with the list's
 * signals blocked. Applying and storing both run inside runGuarded.
 */
#include "TF_Skin.h"

#include "Skins.h"
#include "core/Context.h"
#include "maintenance/SkinStore.h"
#include "ui/common/KeyNavigation.h"
#include "ui/settings/GuardedAction.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TF_Skin::TF_Skin(Context &ctx, QWidget *parent)
    : QDialog(parent), m_ctx(ctx), m_list(new QListWidget(this))
{
    setObjectName(u"TF_Skin"_s);
    setWindowTitle(u"更换皮肤"_s);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(u"请选择皮肤："_s, this));
    m_list->setObjectName(u"lst_Skin"_s);
    m_list->addItems(skinNames());
    layout->addWidget(m_list, 1);
    auto *ok = new QPushButton(u"确定更换"_s, this);
    ok->setObjectName(u"btn_Ok"_s);
    ok->setAutoDefault(false);
    layout->addWidget(ok, 0, Qt::AlignRight);
    connect(m_list, &QListWidget::currentRowChanged, this, &TF_Skin::skinChosen);
    connect(ok, &QPushButton::clicked, this, &TF_Skin::confirm);
    installEnterPressesButtons(this);
    resize(300, 460);
}

void TF_Skin::showEvent(QShowEvent *event)
{
    // The stored name is shown, not applied again: only a choice applies.
    const QSignalBlocker block(m_list);
    const auto found = m_list->findItems(storedSkinName(m_ctx.db), Qt::MatchExactly);
    // A stored name that is not in the list leaves no row selected, so skinChosen and confirm do
    // nothing until the user picks one.
    m_list->setCurrentItem(found.isEmpty() ? nullptr : found.first());
    QDialog::showEvent(event);
}

void TF_Skin::skinChosen()
{
    if (!m_list->currentItem())
        return;
    runGuarded(this, [this] { applySkin(m_ctx.db.homeDir(), m_list->currentItem()->text()); });
}

void TF_Skin::confirm()
{
    if (!m_list->currentItem())
        return;
    // The window closes only after the name was stored; a failure leaves it open for another try.
    if (runGuarded(this, [this] { storeSkinName(m_ctx, m_list->currentItem()->text()); }))
        accept();
}
