/*
 * Lets the user pick a kit and a number of sets, then has the kit issued into the document whose
 * number the dialog holds. A search change runs reloadKits, which fills the kit grid and ends in
 * choose; a move of the current row also leads to choose. That method keeps the kit code in m_kit
 * and fills the labels and the component grid, so what is displayed and what confirm issues come
 * from the same selection. The free function at the end runs the dialog modally and passes the
 * outcome to its caller.
 */
#include "KitIssueDialog.h"

#include "DocViewGrid.h"
#include "core/Context.h"
#include "core/Errors.h"
#include "core/DisplayFormats.h"
#include "documents/DocumentEngine.h"
#include "documents/DocumentEntry.h"
#include "sales/KitIssue.h"
#include "ui/common/KeyNavigation.h"
#include "ui/common/NumberEdit.h"
#include "ui/common/Prompter.h"
#include "ui/settings/DialogButtons.h"
#include "ui/settings/GuardedAction.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// The widgets are created without a parent and get one when their layouts are attached to the
// dialog. The signals are connected before the first load, and that load comes last because it
// writes to both grids and to the labels.
KitIssueDialog::KitIssueDialog(Context &ctx, const DocumentKind &kind, const QString &number, QWidget *parent)
    : QDialog(parent), m_ctx(ctx), m_kind(kind), m_number(number), m_search(new QLineEdit),
      m_kits(new DocViewGrid(ctx)), m_parts(new DocViewGrid(ctx)), m_sets(new QtyEdit), m_kitName(new QLabel),
      m_kitCode(new QLabel)
{
    setObjectName(u"TF_Spxs_Clsele"_s);
    setWindowTitle(u"商品套料选择"_s);

    m_search->setObjectName(u"tKey"_s);
    m_search->setToolTip(u"可以输入商品编号、商品名称、名称简码进行查询"_s);
    m_search->setPlaceholderText(m_search->toolTip());
    auto *searchRow = new QHBoxLayout;
    searchRow->addWidget(new QLabel(u"输入商品编号或名称查询："_s));
    searchRow->addWidget(m_search, 1);

    m_kits->setObjectName(u"grid_Kits"_s);
    m_kits->setSummed(false);
    m_kits->setCountCaption(u"记录数："_s);
    auto *hints = new QHBoxLayout;
    hints->addWidget(new QLabel(u"单击商品即可选中"_s));
    hints->addStretch(1);
    hints->addWidget(new QLabel(u"双击确定选择"_s));

    // The chosen kit and how many sets go out.
    m_kitName->setObjectName(u"lbl_Name"_s);
    m_kitCode->setObjectName(u"lbl_Sn"_s);
    m_sets->setObjectName(u"tsl"_s);
    m_sets->setLabel(u"出库套数"_s);
    applyQtyFormat(m_sets, ctx.settings.quantityDecimals);
    // One set is the starting value, so a plain F5 issues a single kit.
    m_sets->setDecimalValue(Decimal(1));
    auto *chosen = new QGridLayout;
    chosen->addWidget(new QLabel(u"商品名称："_s), 0, 0);
    chosen->addWidget(m_kitName, 0, 1);
    chosen->addWidget(new QLabel(u"商品编号："_s), 0, 2);
    chosen->addWidget(m_kitCode, 0, 3);
    chosen->addWidget(new QLabel(u"出库套数："_s), 0, 4);
    chosen->addWidget(m_sets, 0, 5);
    chosen->setColumnStretch(1, 2);
    chosen->setColumnStretch(3, 1);

    m_parts->setObjectName(u"grid_Parts"_s);
    m_parts->setSummed(false);
    m_parts->setCountCaption(u"记录数："_s);
    m_parts->setMinimumHeight(140);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(searchRow);
    layout->addWidget(m_kits, 3);
    layout->addLayout(hints);
    layout->addLayout(chosen);
    layout->addWidget(new QLabel(u"商品配料信息："_s));
    layout->addWidget(m_parts, 2);
    auto *row = new QHBoxLayout;
    // The order of this list fixes the indexes used below: buttons[0] confirms and buttons[1]
    // cancels.
    const auto buttons = addButtonRow(row, this, {{u"确定(F5)"_s, u"btn_Ok"_s}, {u"取消(Esc)"_s, u"btn_Cancel"_s}});
    layout->addLayout(row);

    connect(buttons[0], &QPushButton::clicked, this, &KitIssueDialog::confirm);
    connect(buttons[1], &QPushButton::clicked, this, &QDialog::reject);
    connect(m_search, &QLineEdit::textChanged, this, &KitIssueDialog::reloadKits);
    connect(m_kits, &DataGrid::currentRowChanged, this, &KitIssueDialog::choose);
    // The activated row is chosen first, so confirm works on the kit that was double-clicked
    // whether or not the current row had already moved to it.
    connect(m_kits, &DataGrid::rowActivated, this, [this](int row) {
        choose(row);
        confirm();
    });
    bindKey(this, Qt::Key_F5, [this] { confirm(); });
    installEnterNavigation(this);

    // With the search field still empty, this first load also selects the starting kit through
    // choose.
    reloadKits();
    m_sets->setFocus();
    resize(760, 560);
}

void KitIssueDialog::reloadKits()
{
    // The table is built in a local and handed to the grid at the end, so a read that fails
    // halfway leaves the earlier rows in place.
    runGuarded(this, [&] {
        ViewTable t;
        // The values appended below must follow this column order. The keys g_sn and g_name are
        // read back by choose, so renaming them here means changing them there too.
        t.columns = {{u"g_sn"_s, u"商品编号"_s},
                     {u"g_name"_s, u"商品名称"_s},
                     {u"dw_name"_s, u"单位"_s},
                     {u"gg_name"_s, u"规格型号"_s},
                     {u"color_name"_s, u"颜色"_s},
                     {u"g_sj"_s, u"预设售价"_s, ViewValue::Money},
                     {u"kc_sl"_s, u"库存数"_s, ViewValue::Quantity}};
        for (const PickerGoodsRow &r : GoodsPicker(m_ctx, m_kind).kitGoods(m_search->text()))
            t.rows << QVariantList{r.code, r.name, r.unit, r.spec, r.color, r.salePrice.variant(),
                                   r.stock.variant()};
        m_kits->showTable(t);
    });
    // Called directly rather than left to the row signal: a new search can leave the current row
    // at the same index while another kit stands there. With no rows, -1 clears the choice.
    choose(m_kits->hasRows() ? m_kits->currentRow() : -1);
}

void KitIssueDialog::choose(int row)
{
    const ViewTable &kits = m_kits->table();
    // Rows outside the table give an empty code. With three rows, 0 to 2 name a kit, while -1 or 3
    // leaves m_kit empty, and confirm then does nothing.
    m_kit = row >= 0 && row < kits.rows.size() ? kits.text(row, u"g_sn"_s) : QString();
    // The emptiness test also guards the row: the name is not looked up for an index that was just
    // found to be out of range.
    m_kitName->setText(m_kit.isEmpty() ? QString() : kits.text(row, u"g_name"_s));
    m_kitCode->setText(m_kit);
    runGuarded(this, [&] {
        ViewTable t;
        t.columns = {{u"pl_gsn"_s, u"配料编号"_s},
                     {u"g_name"_s, u"配料名称"_s},
                     {u"dw_name"_s, u"单位"_s},
                     {u"gg_name"_s, u"规格型号"_s},
                     {u"pl_sl"_s, u"数量"_s, ViewValue::Quantity},
                     {u"g_kc"_s, u"当前库存"_s, ViewValue::Quantity}};
        // Without a kit the query is skipped but the empty table is still shown, which removes the
        // components of the previous kit.
        if (!m_kit.isEmpty())
            for (const KitPartRow &r : GoodsPicker(m_ctx, m_kind).kitParts(m_kit))
                t.rows << QVariantList{r.code, r.name, r.unit, r.spec, r.perKit.variant(), r.stock.variant()};
        m_parts->showTable(t);
    });
}

void KitIssueDialog::confirm()
{
    if (m_kit.isEmpty())
        return;
    const Decimal sets = m_sets->decimalValue();
    // Two flags separate three outcomes: ran is false on a refusal, answeredNo is true when the
    // user declines a question, and otherwise the kit has been issued.
    bool answeredNo = false;
    const bool ran = runGuarded(
        this,
        [&] {
            // Declared outside the callback so that the result of the latest issueKit attempt,
            // including its note, is still there after runConfirmed returns.
            KitIssueResult r;
            answeredNo = !runConfirmed(
                [&](bool confirmed) {
                    // This is the six-argument issueKit that does the issue, not the function at
                    // the end of this file that opens the dialog. Its questions go back to
                    // runConfirmed, and the confirmed flag tells it whether they have been
                    // accepted.
                    r = issueKit(m_ctx, m_kind, m_number, m_kit, sets, confirmed);
                    return r.questions;
                },
                [this](const QString &question) {
                    // Only an explicit Yes counts as consent; any other answer is taken as No.
                    return Prompter::instance().askYesNo(this, question) == Prompter::Yes;
                });
            // Leaves before the note and the issued flag are set, so a declined issue is not
            // reported as done.
            if (answeredNo)
                return;
            m_note = r.note;
            // Set only after the issue went through, since the opening function tests this flag as
            // well as the dialog result.
            m_issued = true;
        },
        faultByField({{RefusalField::Quantity, m_sets}}));
    if (!ran)
        return; // a refusal: the dialog stays open for another kit or quantity
    if (answeredNo)
        QDialog::reject(); // the issue stops; nothing was written
    else
        accept();
}

// The caller's note is written only on success and stays untouched on cancel or No; a null pointer
// is accepted when the text is not wanted.
bool issueKit(Context &ctx, const DocumentKind &kind, const QString &number, QString *note, QWidget *parent)
{
    KitIssueDialog dialog(ctx, kind, number, parent);
    if (dialog.exec() != QDialog::Accepted || !dialog.issued())
        return false;
    if (note)
        *note = dialog.note();
    return true;
}
