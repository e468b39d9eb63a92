/*
 * Shows the components of a kit in a grid and lets the user add, change and delete them. Adding
 * goes through a picker panel laid over the surrounding window: showPicker fills in the search
 * text and opens it, confirmPicker takes the chosen goods code and hands it to the component
 * dialog. That dialog is shared by adding and changing, is created on first use, and is followed
 * by reloadKit, so the grid is filled from what was stored rather than from what was typed. The
 * kit code is fetched through m_kitCode whenever it is needed and is not kept here.
 */
#include "GoodsKitPanel.h"

#include "TF_Spxxgl_Sele.h"

#include "core/Context.h"
#include "masterdata/GoodsKit.h"
#include "masterdata/GoodsList.h"
#include "ui/common/DataGrid.h"
#include "ui/common/InputFilter.h"
#include "ui/common/Prompter.h"
#include "ui/settings/DialogButtons.h"
#include "ui/settings/GuardedAction.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

GoodsKitPanel::GoodsKitPanel(Context &ctx, QWidget *overlay, std::function<QString()> kitCode)
    : QGroupBox(u"配料信息"_s), m_ctx(ctx), m_kitCode(std::move(kitCode)), m_kitKey(new QLineEdit),
      m_kitModel(new QStandardItemModel(this)), m_kitGrid(new DataGrid), m_pickerKey(new QLineEdit),
      m_pickerModel(new QStandardItemModel(this)), m_pickerGrid(new DataGrid)
{
    auto *v = new QVBoxLayout(this);
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(u"商品编号："_s));
    m_kitKey->setObjectName(u"tspbh"_s);
    installInputFilter(m_kitKey);
    row->addWidget(m_kitKey, 1);
    auto *pick = new QToolButton;
    pick->setObjectName(u"btn_Pick"_s);
    pick->setText(u"…"_s);
    row->addWidget(pick);
    const auto made = addButtonRow(row, this,
                                   {{u"添加"_s, u"btn_KitAdd"_s}, {u"修改"_s, u"btn_KitModi"_s},
                                    {u"删除"_s, u"btn_KitDel"_s}},
                                   false);
    v->addLayout(row);
    m_kitModel->setHorizontalHeaderLabels({u"配料编号"_s, u"配料名称"_s, u"单位"_s, u"规格型号"_s, u"数量"_s, u"id"_s});
    m_kitGrid->setObjectName(u"grid_Kit"_s);
    m_kitGrid->setModel(m_kitModel);
    m_kitGrid->view()->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_kitGrid->setHiddenColumns({u"id"_s});
    m_kitGrid->setCountCaption(u"记录数："_s, u"配料编号"_s);
    m_kitGrid->setSumColumns({u"数量"_s});
    v->addWidget(m_kitGrid, 1);
    // The group starts disabled, and clear() disables it again; nothing in this class enables it,
    // so the owner has to do that.
    setEnabled(false);

    // textEdited fires only for typing by the user, so m_kitKey->clear() in clear() does not open
    // the picker.
    connect(m_kitKey, &QLineEdit::textEdited, this, [this](const QString &text) { showPicker(text); });
    connect(pick, &QToolButton::clicked, this, [this] { showPicker(m_kitKey->text()); });
    connect(made[0], &QPushButton::clicked, this, [this] { showPicker(m_kitKey->text()); });
    connect(made[1], &QPushButton::clicked, this, &GoodsKitPanel::changeComponent);
    connect(made[2], &QPushButton::clicked, this, &GoodsKitPanel::deleteComponent);
    connect(m_kitGrid, &DataGrid::rowActivated, this, &GoodsKitPanel::changeComponent);
    buildPickerPanel(overlay);
}

void GoodsKitPanel::buildPickerPanel(QWidget *overlay)
{
    // The panel is a child of the overlay window, not of this group: it can cover the whole
    // window, and disabling the group does not disable it.
    m_pickerPanel = new QFrame(overlay);
    m_pickerPanel->setObjectName(u"pnl_Picker"_s);
    m_pickerPanel->setFrameShape(QFrame::StyledPanel);
    m_pickerPanel->setAutoFillBackground(true);
    auto *v = new QVBoxLayout(m_pickerPanel);
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(u"商品编号："_s));
    m_pickerKey->setObjectName(u"edt_PickerKey"_s);
    installInputFilter(m_pickerKey);
    row->addWidget(m_pickerKey, 1);
    v->addLayout(row);
    m_pickerModel->setHorizontalHeaderLabels(
        {u"商品编号"_s, u"商品名称"_s, u"单位"_s, u"规格型号"_s, u"颜色"_s, u"名称简码"_s});
    m_pickerGrid->setObjectName(u"grid_Picker"_s);
    m_pickerGrid->setModel(m_pickerModel);
    m_pickerGrid->view()->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The initials stay in the model though their column is hidden, because the filter below
    // searches them too.
    m_pickerGrid->setHiddenColumns({u"名称简码"_s});
    m_pickerGrid->setFilterColumns({u"商品名称"_s, u"名称简码"_s, u"商品编号"_s});
    v->addWidget(m_pickerGrid, 1);
    auto *buttons = new QHBoxLayout;
    const auto made = addButtonRow(buttons, m_pickerPanel,
                                   {{u"确定(F5)"_s, u"btn_PickOk"_s}, {u"退出(Esc)"_s, u"btn_PickExit"_s}});
    v->addLayout(buttons);
    // This reacts to textChanged, so text set by showPicker filters the list just as typing does.
    connect(m_pickerKey, &QLineEdit::textChanged, this,
            [this](const QString &text) { m_pickerGrid->setFilterText(text.trimmed()); });
    connect(m_pickerKey, &QLineEdit::returnPressed, this, [this] { m_pickerGrid->view()->setFocus(); });
    connect(made[0], &QPushButton::clicked, this, &GoodsKitPanel::confirmPicker);
    connect(made[1], &QPushButton::clicked, m_pickerPanel, &QWidget::hide);
    connect(m_pickerGrid, &DataGrid::rowActivated, this, &GoodsKitPanel::confirmPicker);
    m_pickerPanel->hide();
}

void GoodsKitPanel::placePicker(const QRect &area)
{
    m_pickerPanel->setGeometry(area);
}

void GoodsKitPanel::clear()
{
    // The key and the enabled state go first; reloadKit then asks m_kitCode for the code, so the
    // owner must already be in its new-goods state when it calls clear().
    m_kitKey->clear();
    setEnabled(false);
    reloadKit();
}

void GoodsKitPanel::reloadPicker()
{
    // The rows are gathered before the model is touched. When the read fails the list stays empty,
    // and the picker ends up empty rather than showing old goods. The sort below compares codes as
    // text, so "10" comes before "9".
    QList<QList<QStandardItem *>> rows;
    runGuarded(this, [&] {
        const QList<QStringList> texts = GoodsList::texts(
            m_ctx, GoodsList::Scope::Enabled,
            {u"g_sn"_s, u"g_name"_s, u"dw_name"_s, u"gg_name"_s, u"color_name"_s, u"g_jm"_s});
        for (const QStringList &row : texts) {
            QList<QStandardItem *> items;
            for (const QString &text : row)
                items << new QStandardItem(text);
            rows << items;
        }
    });
    m_pickerModel->removeRows(0, m_pickerModel->rowCount());
    for (const auto &items : std::as_const(rows))
        m_pickerModel->appendRow(items);
    // The picker lists by code.
    m_pickerModel->sort(0);
    m_pickerGrid->refreshFooter();
}

void GoodsKitPanel::reloadKit()
{
    // A failed read leaves parts empty, so the grid is emptied too and does not go on showing
    // another kit's components.
    QList<KitComponent> parts;
    runGuarded(this, [&] { parts = GoodsKit::components(m_ctx, m_kitCode()); });
    m_kitModel->removeRows(0, m_kitModel->rowCount());
    for (const KitComponent &p : std::as_const(parts)) {
        auto *quantity = new QStandardItem;
        // Quantity and id are stored as values, not as formatted text, because changeComponent and
        // deleteComponent read them back from columns 4 and 5. Moving a column means changing
        // those numbers as well.
        quantity->setData(p.quantity.variant(), Qt::EditRole);
        auto *id = new QStandardItem;
        id->setData(p.id, Qt::EditRole);
        m_kitModel->appendRow({new QStandardItem(p.code), new QStandardItem(p.name), new QStandardItem(p.unit),
                               new QStandardItem(p.spec), quantity, id});
    }
    m_kitGrid->refreshFooter();
}

void GoodsKitPanel::showPicker(const QString &text)
{
    // The panel is placed anew at each opening, since the window may have been resized. A window
    // of 1000 x 600 gives a panel of 984 x 584 with a margin of 8 on every side.
    placePicker(m_pickerPanel->parentWidget()->rect().adjusted(8, 8, -8, -8));
    m_pickerKey->setText(text);
    // setText emits textChanged only when the text differs from what the field holds, so the
    // filter is also set directly.
    m_pickerGrid->setFilterText(text.trimmed());
    m_pickerPanel->show();
    m_pickerPanel->raise();
    m_pickerKey->setFocus();
    // The cursor goes behind the text with nothing selected: a first character typed in m_kitKey
    // opens the picker, and the next ones are appended here.
    m_pickerKey->end(false);
}

void GoodsKitPanel::confirmPicker()
{
    if (m_pickerGrid->rowCount() == 0)
        return;
    int row = m_pickerGrid->currentRow();
    // With no current row the first row of the filtered view is taken. Its index belongs to the
    // filter model and must be mapped to a row of m_pickerModel, which item() below expects.
    if (row < 0)
        row = m_pickerGrid->filterModel()->mapToSource(m_pickerGrid->filterModel()->index(0, 0)).row();
    const QString code = m_pickerModel->item(row, 0)->text();
    m_pickerPanel->hide();
    if (!m_component)
        m_component = new TF_Spxxgl_Sele(m_ctx, this);
    // When setAdding refuses the goods no dialog opens, and as nothing was stored the grid is left
    // as it is.
    if (!m_component->setAdding(m_kitCode(), code))
        return;
    m_component->exec();
    reloadKit();
}

void GoodsKitPanel::changeComponent()
{
    const int row = m_kitGrid->currentRow();
    if (row < 0)
        return;
    if (!m_component)
        m_component = new TF_Spxxgl_Sele(m_ctx, this);
    // The id comes from the hidden last column; it tells which stored row is changed, while code
    // and quantity give the dialog its starting values.
    const int id = m_kitModel->item(row, 5)->data(Qt::EditRole).toInt();
    const QString code = m_kitModel->item(row, 0)->text();
    const Decimal quantity = Decimal::fromVariant(m_kitModel->item(row, 4)->data(Qt::EditRole));
    if (!m_component->setChanging(id, code, quantity))
        return;
    m_component->exec();
    reloadKit();
}

void GoodsKitPanel::deleteComponent()
{
    const int row = m_kitGrid->currentRow();
    if (row < 0)
        return;
    if (Prompter::instance().askYesNo(this, u"您确定要删除当前选中的配料吗！"_s) != Prompter::Yes)
        return;
    // The stored row is removed by its id, not by goods code. The reload follows even after a
    // failed removal, so the grid shows what is really there.
    const int id = m_kitModel->item(row, 5)->data(Qt::EditRole).toInt();
    runGuarded(this, [&] { GoodsKit::removeRow(m_ctx, id); });
    reloadKit();
}

