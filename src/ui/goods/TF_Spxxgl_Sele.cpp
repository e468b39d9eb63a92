/*
 * Edits the quantity of one component in a kit, either for a new component or for an existing row.
 * The caller picks the mode with setAdding or setChanging, and both load the goods through
 * showGoods before they touch the mode fields. confirm then reads m_rowId to decide between adding
 * a row and changing one. The goods fields are labels, so the quantity is the one value the clerk
 * can alter.
 */
#include "TF_Spxxgl_Sele.h"

#include "core/Context.h"
#include "core/DisplayFormats.h"
#include "core/Errors.h"
#include "masterdata/GoodsEditor.h"
#include "masterdata/GoodsKit.h"
#include "ui/common/KeyNavigation.h"
#include "ui/common/NumberEdit.h"
#include "ui/settings/DialogButtons.h"
#include "ui/settings/GuardedAction.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TF_Spxxgl_Sele::TF_Spxxgl_Sele(Context &ctx, QWidget *parent)
    : QDialog(parent), m_ctx(ctx), m_code(new QLabel), m_name(new QLabel), m_spec(new QLabel), m_unit(new QLabel),
      m_colour(new QLabel), m_maker(new QLabel), m_stock(new QLabel), m_note(new QLabel), m_quantity(new NumberEdit)
{
    setObjectName(u"TF_Spxxgl_Sele"_s);
    setWindowTitle(u"添加配料"_s);
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
    m_quantity->setObjectName(u"edt_Quantity"_s);
    m_quantity->setLabel(u"配料数量"_s);
    m_quantity->setFormat({4, 0, u"0.00;-0.00"_s});

    auto *group = new QGroupBox;
    auto *form = new QFormLayout(group);
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    form->addRow(u"商品编号："_s, m_code);
    form->addRow(u"商品名称："_s, m_name);
    form->addRow(u"规格型号："_s, m_spec);
    form->addRow(u"单        位："_s, m_unit);
    form->addRow(u"颜        色："_s, m_colour);
    form->addRow(u"生产厂商："_s, m_maker);
    form->addRow(u"当前库存："_s, m_stock);
    form->addRow(u"备        注："_s, m_note);
    form->addRow(u"配料数量："_s, m_quantity);
    auto *hint = new QLabel(u"注：配料选择后，生产或销售产品时配料数量将从库存中减去"_s);
    hint->setWordWrap(true);
    hint->setProperty("hint", true);

    auto *buttons = new QHBoxLayout;
    const auto made =
        addButtonRow(buttons, this, {{u"确定(F5)"_s, u"btn_Ok"_s}, {u"退出(Esc)"_s, u"btn_Exit"_s}});
    connect(made[0], &QPushButton::clicked, this, &TF_Spxxgl_Sele::confirm);
    connect(made[1], &QPushButton::clicked, this, &TF_Spxxgl_Sele::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(hint);
    layout->addLayout(buttons);
    installEnterNavigation(this);
    bindKey(this, Qt::Key_F5, [this] { confirm(); });
    setMinimumWidth(380);
}

bool TF_Spxxgl_Sele::showGoods(const QString &code)
{
    GoodsRecord r;
    // An id of 0 stands for a goods that was not found; the Refusal makes runGuarded return false.
    // The labels and m_componentCode are filled after that, so a failed load does not leave them
    // half changed.
    if (!runGuarded(this, [&] {
            r = GoodsEditor::load(m_ctx, code);
            if (r.id == 0)
                throw Refusal(u"配料商品“%1”不存在！"_s.arg(code));
        }))
        return false;
    m_componentCode = r.input.code;
    m_code->setText(r.input.code);
    m_name->setText(r.input.name);
    m_spec->setText(r.input.spec);
    m_unit->setText(r.input.unit);
    m_colour->setText(r.input.color);
    m_maker->setText(r.input.maker);
    // The stock is formatted with the number of decimals from the settings, unlike the quantity
    // field, whose format is fixed in the constructor.
    m_stock->setText(qtyFieldText(r.stock, m_ctx.settings.quantityDecimals));
    m_note->setText(r.input.note);
    return true;
}

bool TF_Spxxgl_Sele::setAdding(const QString &kitCode, const QString &componentCode)
{
    if (!showGoods(componentCode))
        return false;
    // The title is set again in each mode because the same dialog object may have been used for
    // the other mode before.
    setWindowTitle(u"添加配料"_s);
    m_kitCode = kitCode;
    // Row id 0 marks add mode for confirm. It must be reset here, or a row id left from an earlier
    // change would make confirm overwrite that row.
    m_rowId = 0;
    m_quantity->setDecimalValue(Decimal::of("1"));
    focusField(m_quantity);
    return true;
}

bool TF_Spxxgl_Sele::setChanging(int rowId, const QString &componentCode, Decimal quantity)
{
    if (!showGoods(componentCode))
        return false;
    setWindowTitle(u"修改配料"_s);
    // A change is addressed by row id alone, so the kit code is not needed. The row id passed in
    // must not be 0, since confirm would take that as add mode with an empty kit code.
    m_kitCode.clear();
    m_rowId = rowId;
    m_quantity->setDecimalValue(quantity);
    focusField(m_quantity);
    return true;
}

bool TF_Spxxgl_Sele::confirm()
{
    const Decimal quantity = m_quantity->decimalValue();
    const bool ok = runGuarded(
        this,
        [&] {
            // For example, setChanging with row 7 leads to changeQuantity on row 7, while
            // setAdding leaves 0 here and leads to add with both codes.
            if (m_rowId != 0)
                GoodsKit::changeQuantity(m_ctx, m_rowId, quantity);
            else
                GoodsKit::add(m_ctx, m_kitCode, m_componentCode, quantity);
        },
        [this](const QString &) -> QWidget * { return m_quantity; });
    // The dialog closes once the write went through; after a refusal it stays open with the
    // quantity as typed.
    if (ok)
        accept();
    return ok;
}
