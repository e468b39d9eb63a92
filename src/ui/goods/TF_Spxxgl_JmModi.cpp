/*
 * Lets the clerk change the initials stored for one goods. The caller runs setGoods first, which
 * loads the record and fills the fields, and then shows the dialog; the save button and F5 both
 * end in save, which writes through GoodsEditor. m_code ties the two steps together, so a save
 * goes to the goods that was loaded last.
 */
#include "TF_Spxxgl_JmModi.h"

#include "core/Context.h"
#include "core/Errors.h"
#include "masterdata/GoodsEditor.h"
#include "ui/common/InputFilter.h"
#include "ui/common/KeyNavigation.h"
#include "ui/settings/DialogButtons.h"
#include "ui/settings/GuardedAction.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TF_Spxxgl_JmModi::TF_Spxxgl_JmModi(Context &ctx, QWidget *parent)
    : QDialog(parent), m_ctx(ctx), m_name(new QLabel), m_initials(new QLineEdit)
{
    setObjectName(u"TF_Spxxgl_JmModi"_s);
    setWindowTitle(u"简码修改"_s);
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
    m_initials->setObjectName(u"g_jm"_s);
    installInputFilter(m_initials);

    auto *group = new QGroupBox;
    auto *form = new QFormLayout(group);
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    form->addRow(u"商品名称："_s, m_name);
    form->addRow(u"简        码："_s, m_initials);

    auto *buttons = new QHBoxLayout;
    const auto made =
        addButtonRow(buttons, this, {{u"保存(F5)"_s, u"btn_Save"_s}, {u"退出(Esc)"_s, u"btn_Exit"_s}});
    connect(made[0], &QPushButton::clicked, this, &TF_Spxxgl_JmModi::save);
    connect(made[1], &QPushButton::clicked, this, &TF_Spxxgl_JmModi::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(buttons);
    installEnterNavigation(this);
    bindKey(this, Qt::Key_F5, [this] { save(); });
    setMinimumWidth(340);
}

bool TF_Spxxgl_JmModi::setGoods(const QString &code)
{
    GoodsRecord r;
    // A record id of 0 means there is no such goods, and the Refusal thrown for it comes back as
    // false from runGuarded. The members are set after this check, so a failed load leaves the
    // goods shown before untouched.
    if (!runGuarded(this, [&] {
            r = GoodsEditor::load(m_ctx, code);
            if (r.id == 0)
                throw Refusal(u"商品“%1”不存在！"_s.arg(code));
        }))
        return false;
    m_code = r.input.code;
    m_name->setText(r.input.name);
    m_initials->setText(r.initials);
    focusField(m_initials);
    return true;
}

bool TF_Spxxgl_JmModi::save()
{
    const QString text = m_initials->text();
    const bool ok = runGuarded(
        this, [&] { GoodsEditor::setInitials(m_ctx, m_code, text); },
        [this](const QString &) -> QWidget * { return m_initials; });
    // After a refusal the dialog stays open with the typed text, so the clerk can correct it and
    // save again.
    if (ok)
        accept();
    return ok;
}
