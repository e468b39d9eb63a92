/*
 * Collects goods for one document: goods found by search or by class on the left become lines
 * through DocLineDialog, and the lines gather on the right. They are kept as scratch rows behind
 * GoodsPicker, not in the widgets, so after a change reloadChosen reads them back. confirm copies
 * the scratch rows into the document number given to the constructor, and reject offers that same
 * copy or discards them. The scratch outlives a single dialog, which is why the constructor clears
 * it before the first load. Columns, captions and extra buttons follow from the DocumentKind.
 */
#include "GoodsPickerDialog.h"

#include "DocLineDialog.h"
#include "DocViewGrid.h"
#include "DocWindowTexts.h"
#include "core/Comm.h"
#include "core/Context.h"
#include "core/DisplayFormats.h"
#include "documents/DocumentEngine.h"
#include "masterdata/GoodsClassTree.h"
#include "ui/common/InputFilter.h"
#include "ui/common/KeyNavigation.h"
#include "ui/common/Prompter.h"
#include "ui/goods/GoodsPick.h"
#include "ui/settings/DialogButtons.h"
#include "ui/settings/GuardedAction.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QTreeWidget>
#include <QHeaderView>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Counts are recognised by their price rule, not by a flag of their own. A new kind given
// BookStock would take every count branch in this dialog.
bool isCount(const DocumentKind &kind)
{
    return kind.priceRule == PriceRule::BookStock;
}

// The same approach for requisitions: the ReferencePrice rule decides the cost captions, the hint
// text and the tooltips.
bool isRequisition(const DocumentKind &kind)
{
    return kind.priceRule == PriceRule::ReferencePrice;
}

// The goods list (the price under the field "dj", which the grid leaves out
// of its sums): sales show the preset sale price, requisitions the cost
// they are valued at, purchases and production the reference purchase price
// (which `showPrice`, the operator's right, may hide); a count lists the
// goods alone. Every kind shows the barcode last.
ViewTable goodsTable(const DocumentKind &kind, const QList<PickerGoodsRow> &rows, bool showPrice)
{
    // Cells are matched to columns by position, so the count test around the columns and the one
    // around the row cells must stay alike. A count has six of each, the other kinds eight.
    ViewTable t;
    t.columns = {{u"g_sn"_s, u"商品编号"_s},
                 {u"g_name"_s, u"商品名称"_s},
                 {u"dw_name"_s, u"单位"_s},
                 {u"gg_name"_s, u"规格型号"_s},
                 {u"color_name"_s, u"颜色"_s}};
    // True for sales returns too, as both have a customer for partner.
    const bool sale = kind.partner == DocPartner::Customer;
    if (!isCount(kind)) {
        // The price column is hidden, not left out, when showPrice is false, so the cells after it
        // keep their places. This applies to the cost of a requisition as well; the preset sale
        // price is always shown.
        if (sale)
            t.columns << ViewColumn{u"dj"_s, u"预设售价"_s, ViewValue::Money};
        else
            t.columns << ViewColumn{u"dj"_s, isRequisition(kind) ? u"成本价"_s : u"参考进价"_s, ViewValue::Money,
                                    showPrice};
        t.columns << ViewColumn{u"kc_sl"_s, u"库存数"_s, ViewValue::Quantity};
    }
    t.columns << ViewColumn{u"g_sptm"_s, u"条形码"_s};
    for (const PickerGoodsRow &r : rows) {
        QVariantList row{r.code, r.name, r.unit, r.spec, r.color};
        if (!isCount(kind))
            row << (sale ? r.salePrice : r.referencePrice).variant() << r.stock.variant();
        row << r.barcode;
        t.rows << row;
    }
    return t;
}

// The chosen rows as each kind shows them: sales with their discount, a
// count with its book and counted quantities. Per-unit figures take the
// grid's unsummed field names.
ViewTable chosenTable(const DocumentKind &kind, const QList<ScratchRow> &rows)
{
    ViewTable t;
    if (isCount(kind)) {
        // The id column is hidden but must be present: modifyChosen and deleteChosen read the
        // scratch row's key from it by field name.
        t.columns = {{u"id"_s, u"id"_s, ViewValue::Text, false},
                     {u"g_sn"_s, u"商品编号"_s},
                     {u"g_name"_s, u"商品名称"_s},
                     {u"dw_name"_s, u"单位"_s},
                     {u"ts_dj"_s, u"库存数量"_s, ViewValue::Quantity},
                     {u"ts_sl"_s, u"盘点数量"_s, ViewValue::Quantity}};
        // In a count the row's price field carries the book quantity. A row with price 10 and
        // quantity 8 reads as 10 in stock and 8 counted.
        for (const ScratchRow &r : rows)
            t.rows << QVariantList{r.id, r.code, r.name, r.unit, r.price.variant(), r.quantity.variant()};
        return t;
    }
    // The default caption remains for kinds that match no branch, among them customer documents
    // with an entered rate; customer documents without one take the shorter caption.
    QString priceCaption = u"单价"_s;
    if (kind.partner == DocPartner::Supplier)
        priceCaption = u"进价"_s;
    else if (kind.partner == DocPartner::Customer && !kind.rateEntered)
        priceCaption = u"价格"_s;
    else if (isRequisition(kind))
        priceCaption = u"成本价"_s;
    t.columns = {{u"id"_s, u"id"_s, ViewValue::Text, false},
                 {u"g_name"_s, u"商品名称"_s},
                 {u"dw_name"_s, u"单位"_s},
                 {u"dj"_s, priceCaption, ViewValue::Money}};
    if (kind.rateEntered)
        t.columns << ViewColumn{u"dzl"_s, u"打折率"_s} << ViewColumn{u"sj"_s, u"折后价"_s, ViewValue::Money};
    t.columns << ViewColumn{u"ts_sl"_s, u"数量"_s, ViewValue::Quantity}
              << ViewColumn{u"ts_zje"_s, u"总金额"_s, ViewValue::Money};
    for (const ScratchRow &r : rows) {
        QVariantList row{r.id, r.name, r.unit, r.price.variant()};
        // The rate is shown with one decimal, but the discounted price uses the stored rate: price
        // 100 at 0.85 gives 85. The cells are added under the same rateEntered test as their two
        // columns.
        if (kind.rateEntered)
            row << formatNumber(r.rate, u"0.0;-0.0"_s) << (r.price * r.rate).variant();
        // The amount comes from the scratch row and is not recalculated from the figures shown
        // beside it.
        row << r.quantity.variant() << r.amount.variant();
        t.rows << row;
    }
    return t;
}

} // namespace

// The member widgets are created without a parent and get one when they are put into a layout,
// splitter or tab widget that ends up in this dialog. They all exist before the first connection
// is made, so the slots can rely on them.
GoodsPickerDialog::GoodsPickerDialog(Context &ctx, const DocumentKind &kind, const QString &number,
                                     const QString &partner, QWidget *parent)
    : QDialog(parent), m_ctx(ctx), m_kind(kind), m_number(number), m_partner(partner), m_search(new QLineEdit),
      m_tabs(new QTabWidget), m_all(new DocViewGrid(ctx)), m_ofClass(new DocViewGrid(ctx)), m_classes(new QTreeWidget),
      m_chosen(new DocViewGrid(ctx))
{
    const DocWindowTexts &texts = docWindowTexts(kind);
    setObjectName(texts.windowName + u"_Add"_s);
    setWindowTitle(texts.pickerCaption);
    const bool purchase = kind.family == DocFamily::Purchase && !kind.isReturn;
    // An entered rate marks a sale, and a customer document without one is handled as a sales
    // return.
    const bool sale = kind.rateEntered;
    const bool salesReturn = kind.partner == DocPartner::Customer && !sale;
    const bool count = isCount(kind);
    // The pickers of sales, returns, requisitions and counts lead the clerk
    // with a line of text; a sale may also create the goods it sells.
    const bool guided = kind.partner == DocPartner::Customer || isRequisition(kind) || count;
    const bool newGoods = purchase || sale;

    auto *left = new QGroupBox(u"查询商品列表"_s);
    auto *leftLayout = new QVBoxLayout(left);
    m_search->setObjectName(u"tKey"_s);
    m_search->setToolTip(u"可以输入商品编号、商品名称、名称简码进行查询"_s);
    m_search->setPlaceholderText(m_search->toolTip());
    installInputFilter(m_search);
    if (guided) {
        auto *hint = new QLabel(u"请输入商品编号或名称查询商品,查询到商品后添加到右边所选商品"_s);
        hint->setWordWrap(true);
        if (sale) {
            auto *step = new QHBoxLayout;
            step->addWidget(new QLabel(u"步骤一："_s));
            step->addWidget(hint, 1);
            leftLayout->addLayout(step);
        } else {
            leftLayout->addWidget(hint);
        }
        auto *searchRow = new QHBoxLayout;
        searchRow->addWidget(new QLabel(salesReturn ? u"请输入商品编号或名称查询商品："_s : u"输入商品编号或名称查询："_s));
        searchRow->addWidget(m_search, 1);
        leftLayout->addLayout(searchRow);
    } else {
        leftLayout->addWidget(m_search);
    }
    if (sale) {
        auto *addNewRow = new QHBoxLayout;
        addNewRow->addWidget(new QLabel(u"步骤二："_s));
        addNewRow->addWidget(new QLabel(u"如果是新的商品项目,即商品名称不在列表中,请点"_s), 1);
        auto *addNew = new QPushButton(u"添加新商品"_s);
        addNew->setObjectName(u"btn_AddNew"_s);
        // Without this, Enter in the search field could press the button, since push buttons in a
        // dialog are auto-default.
        addNew->setAutoDefault(false);
        addNewRow->addWidget(addNew);
        leftLayout->addLayout(addNewRow);
        connect(addNew, &QPushButton::clicked, this, &GoodsPickerDialog::addNewGoods);
    }
    if (purchase) {
        auto *checks = new QHBoxLayout;
        // These boxes exist for purchases only. For other kinds the members must stay null, which
        // reloadGoods tests before it reads m_supplierOnly.
        m_storeOnly = new QCheckBox(u"只显示所选仓库的商品信息"_s);
        m_supplierOnly = new QCheckBox(u"只显示当前供货商的商品信息"_s);
        m_storeOnly->setObjectName(u"chk_Store"_s);
        m_supplierOnly->setObjectName(u"chk_Supplier"_s);
        checks->addWidget(m_storeOnly);
        checks->addWidget(m_supplierOnly);
        auto *addNew = new QPushButton(u"添加新商品"_s);
        addNew->setObjectName(u"btn_AddNew"_s);
        addNew->setAutoDefault(false);
        checks->addWidget(addNew);
        leftLayout->addLayout(checks);
        connect(addNew, &QPushButton::clicked, this, &GoodsPickerDialog::addNewGoods);
        connect(m_supplierOnly, &QCheckBox::toggled, this, &GoodsPickerDialog::reloadGoods);
        connect(m_storeOnly, &QCheckBox::toggled, this, &GoodsPickerDialog::reloadGoods);
    }
    m_all->setObjectName(u"grid_Goods"_s);
    m_ofClass->setObjectName(u"grid_ClassGoods"_s);
    if (kind.partner == DocPartner::Customer) {
        m_all->setCountCaption(u"商品数："_s);
        m_ofClass->setCountCaption(u"商品数："_s);
    } else if (count) {
        m_all->setCountCaption(u"记录数："_s);
    } else {
        m_all->setCountCaption(u"合计："_s);
        m_ofClass->setCountCaption(u"合计数量"_s);
    }
    auto *classPage = new QSplitter;
    m_classes->setObjectName(u"tree_Class"_s);
    m_classes->setHeaderLabel(u"分类列表"_s);
    classPage->addWidget(m_classes);
    classPage->addWidget(m_ofClass);
    classPage->setStretchFactor(1, 1);
    // The order of the tabs matters: goodsGrid and reloadGoods take index 0 for the full list and
    // 1 for the class page. The second tab is hidden for a count instead of being omitted.
    m_tabs->addTab(m_all, u"商品清单"_s);
    m_tabs->addTab(classPage, u"商品列表"_s);
    m_tabs->setTabVisible(1, !count); // a count lists every goods on one tab
    leftLayout->addWidget(m_tabs, 1);
    auto *addRow = new QHBoxLayout;
    const auto addButtons = addButtonRow(addRow, this, {{u"加入所选商品"_s, u"btn_Add"_s}});
    if (kind.isReturn && kind.hasAccount())
        addButtons[0]->setToolTip(u"把左侧选中的的商品添加到当前的退货单据上!\r快捷键 F8"_s);
    else if (sale || isRequisition(kind))
        addButtons[0]->setToolTip(u"把左侧选中的的商品添加到当前的采购单据上!--快捷键 F8"_s);
    leftLayout->addLayout(addRow);

    auto *right = new QGroupBox(u"所选商品"_s);
    auto *rightLayout = new QVBoxLayout(right);
    m_chosen->setObjectName(u"grid_Chosen"_s);
    if (isRequisition(kind))
        m_chosen->setCountCaption(u"记录数"_s);
    rightLayout->addWidget(m_chosen, 1);
    auto *buttonRow = new QHBoxLayout;
    const auto buttons = addButtonRow(buttonRow, this,
                                      {{u"确定(F5)"_s, u"btn_Ok"_s},
                                       {u"修改(F9)"_s, u"btn_Modi"_s},
                                       {u"删除(Del)"_s, u"btn_Del"_s},
                                       {u"取消(Esc)"_s, u"btn_Cancel"_s}});
    rightLayout->addLayout(buttonRow);

    auto *split = new QSplitter;
    split->addWidget(left);
    split->addWidget(right);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(split);

    // Context menus.
    auto *goodsMenu = new QMenu(this);
    // Both goods grids share this menu, which works because addFocused asks goodsGrid which of
    // them is in front.
    goodsMenu->addAction(u"选中此商品(&V)"_s, this, &GoodsPickerDialog::addFocused);
    if (newGoods)
        goodsMenu->addAction(u"添加新商品(&W)"_s, this, &GoodsPickerDialog::addNewGoods);
    if (purchase) {
        QAction *sort = goodsMenu->addAction(u"按进货频率排序(&X)"_s);
        sort->setCheckable(true);
        // Checked before the connection is made, so setting the initial state does not trigger a
        // reload while the dialog is still being built.
        sort->setChecked(true);
        connect(sort, &QAction::toggled, this, [this](bool on) {
            m_byFrequency = on;
            reloadGoods();
        });
        QAction *store = goodsMenu->addAction(u"只显示所选仓库的商品信息(&Y)"_s);
        store->setCheckable(true);
        connect(store, &QAction::toggled, m_storeOnly, &QCheckBox::setChecked);
        // The entry only sets the checkbox; the box's own toggled signal then reloads the goods.
        QAction *own = goodsMenu->addAction(u"只显示当前供货商的商品信息(&Z)"_s);
        own->setCheckable(true);
        connect(own, &QAction::toggled, m_supplierOnly, &QCheckBox::setChecked);
    }
    m_all->setContextMenu(goodsMenu);
    m_ofClass->setContextMenu(goodsMenu);
    auto *chosenMenu = new QMenu(this);
    chosenMenu->addAction(u"修改(&X)"_s, this, &GoodsPickerDialog::modifyChosen);
    chosenMenu->addAction(u"删除(&Y)"_s, this, &GoodsPickerDialog::deleteChosen);
    chosenMenu->addAction(u"删除全部(&Z)"_s, this, &GoodsPickerDialog::deleteAllChosen);
    m_chosen->setContextMenu(chosenMenu);

    connect(addButtons[0], &QPushButton::clicked, this, &GoodsPickerDialog::addFocused);
    connect(buttons[0], &QPushButton::clicked, this, &GoodsPickerDialog::confirm);
    connect(buttons[1], &QPushButton::clicked, this, &GoodsPickerDialog::modifyChosen);
    connect(buttons[2], &QPushButton::clicked, this, &GoodsPickerDialog::deleteChosen);
    connect(buttons[3], &QPushButton::clicked, this, &GoodsPickerDialog::reject);
    connect(m_all, &DataGrid::rowActivated, this, &GoodsPickerDialog::addFocused);
    connect(m_ofClass, &DataGrid::rowActivated, this, &GoodsPickerDialog::addFocused);
    connect(m_chosen, &DataGrid::rowActivated, this, &GoodsPickerDialog::modifyChosen);
    // Every change of the text runs the query again, so the list follows the typing without a
    // search button.
    connect(m_search, &QLineEdit::textChanged, this, &GoodsPickerDialog::reloadGoods);
    // Only the grid in front is ever filled, so switching tabs has to load the one that appears.
    connect(m_tabs, &QTabWidget::currentChanged, this, &GoodsPickerDialog::reloadGoods);
    connect(m_classes, &QTreeWidget::currentItemChanged, this, &GoodsPickerDialog::reloadGoods);
    bindKey(this, Qt::Key_F8, [this] { addFocused(); });
    bindKey(this, Qt::Key_F9, [this] { modifyChosen(); });
    bindKey(this, Qt::Key_F5, [this] { confirm(); });
    bindKey(this, Qt::Key_Delete, [this] { deleteChosen(); });

    // A fresh start: what an earlier picker left chosen is not this document's.
    runGuarded(this, [&] { GoodsPicker(ctx, kind).clearScratch(); });
    // The classes come before the goods because the class page filters by the current class. The
    // signals are already connected, so selecting a class in here can itself cause a load.
    reloadClasses();
    reloadGoods();
    reloadChosen();
    resize(980, 560);
}

DocViewGrid *GoodsPickerDialog::goodsGrid() const
{
    // Reading and filling both go through this choice, so an action applies to the list the clerk
    // sees.
    return m_tabs->currentIndex() == 0 ? m_all : m_ofClass;
}

void GoodsPickerDialog::reloadClasses()
{
    m_classes->clear();
    runGuarded(this, [&] {
        QHash<int, QTreeWidgetItem *> items;
        QTreeWidgetItem *firstLeaf = nullptr;
        // Parents are looked up among the items made so far, so a class that comes before its
        // parent lands at the top level. Classes with pid 0 are skipped, which puts their children
        // at the top: with 1 under 0, 2 under 1 and 5 under 2, the tree shows 2 with 5 below it.
        for (const GoodsClass &c : GoodsClassTree::all(m_ctx)) {
            if (c.pid == 0)
                continue;
            QTreeWidgetItem *parent = items.value(c.pid);
            auto *item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(m_classes);
            item->setText(0, c.name);
            // The class code travels with the item; reloadGoods compares the goods' class codes
            // with it.
            item->setData(0, Qt::UserRole, c.code);
            items.insert(c.cid, item);
        }
        m_classes->expandAll();
        // The iterator walks the tree from the top down, so this finds the first class without
        // subclasses. Making it current gives the class page something to show at once.
        for (QTreeWidgetItemIterator it(m_classes); *it; ++it)
            if ((*it)->childCount() == 0) {
                firstLeaf = *it;
                break;
            }
        if (firstLeaf)
            m_classes->setCurrentItem(firstLeaf);
    });
}

void GoodsPickerDialog::reloadGoods()
{
    runGuarded(this, [&] {
        // The partner and the search text go into the query; the supplier, the class and the order
        // are applied to its result in memory.
        QList<PickerGoodsRow> rows = GoodsPicker(m_ctx, m_kind).pickerGoods(m_partner, m_search->text());
        if (m_supplierOnly && m_supplierOnly->isChecked())
            rows.removeIf([&](const PickerGoodsRow &r) { return r.supplier != m_partner; });
        if (m_tabs->currentIndex() == 1) {
            // Without a current class the code is empty, and the filter below then removes every
            // row, so the page shows nothing instead of everything.
            const QString cls = m_classes->currentItem() ? m_classes->currentItem()->data(0, Qt::UserRole).toString()
                                                         : QString();
            // The class list offers what can still be sold or bought, even to a
            // return whose full list also takes back a goods disabled since.
            rows.removeIf([&](const PickerGoodsRow &r) {
                // Matching by prefix includes subclasses: class code 01 keeps goods classed 01 and
                // 0102 but drops 02.
                return r.disabled || cls.isEmpty() || !r.classCode.startsWith(cls);
            });
            // Most sold first. The sort is stable, so goods with equal counts keep the query's
            // order: A 5, B 2, C 5 becomes A, C, B.
            if (m_kind.pickerGoods == PickerGoods::SoldToCustomer)
                std::stable_sort(rows.begin(), rows.end(), [](const PickerGoodsRow &a, const PickerGoodsRow &b) {
                    return a.salesCount > b.salesCount;
                });
        }
        // With the frequency order switched off, the goods are sorted by code, which replaces any
        // order made above. Codes compare as text, so 10 comes before 9.
        if (!m_byFrequency)
            std::stable_sort(rows.begin(), rows.end(),
                             [](const PickerGoodsRow &a, const PickerGoodsRow &b) { return a.code < b.code; });
        // The right is looked up at each load and passed on as the visibility of the price column.
        const bool showPrice = getRoleRights(m_ctx, u"qtcz"_s, 13);
        goodsGrid()->showTable(goodsTable(m_kind, rows, showPrice));
    });
}

void GoodsPickerDialog::reloadChosen()
{
    runGuarded(this, [&] {
        m_chosen->showTable(chosenTable(m_kind, GoodsPicker(m_ctx, m_kind).scratchRows()));
    });
    // The chosen goods show every column whole, the amount last among them:
    // the grid is at least as wide as its columns want to be.
    QTableView *view = m_chosen->view();
    // Sums the wanted widths of the visible columns. Visible columns of 60, 120 and 80 with 30
    // around them ask for a grid at least 290 wide; the hidden id column does not count.
    int columns = 0;
    for (int c = 0; c < view->model()->columnCount(); ++c) {
        // The wider of contents and header decides. The cast is needed because QTableView
        // redeclares sizeHintForColumn as protected, while the base class has it public.
        if (!view->isColumnHidden(c))
            columns += std::max(static_cast<QAbstractItemView *>(view)->sizeHintForColumn(c),
                                view->horizontalHeader()->sectionSizeHint(c));
    }
    // What the grid needs besides its columns: the row header if shown, the frame on both sides,
    // and the scroll bar, counted even while hidden so that its appearance does not cover the last
    // column.
    const int around = (view->verticalHeader()->isVisible() ? view->verticalHeader()->sizeHint().width() : 0)
                       + 2 * view->frameWidth() + view->verticalScrollBar()->sizeHint().width() + 4;
    // Taking the larger value means the minimum only grows; deleting a wide row does not make the
    // grid narrower again.
    m_chosen->setMinimumWidth(std::max(m_chosen->minimumWidth(), columns + around));
}

void GoodsPickerDialog::addFocused()
{
    DocViewGrid *grid = goodsGrid();
    if (!grid->hasRows() || grid->currentRow() < 0)
        return;
    DocLineDialog::Target target;
    target.mode = DocLineDialog::Mode::PickerAdd;
    target.goods = grid->currentText(u"g_sn"_s);
    target.partner = m_partner;
    // The picker's own test (zero stock) comes before the dialog opens.
    if (m_kind.hooks.pickerCheck) {
        // The flag is set after pickerCheck, so it stays false if reading the goods or the check
        // throws. In that case the line dialog is not opened.
        bool passed = false;
        runGuarded(this, [&] {
            DocumentPart part(m_ctx, m_kind);
            m_kind.hooks.pickerCheck(m_ctx, part.readGoods(target.goods));
            passed = true;
        });
        if (!passed)
            return;
    }
    DocLineDialog dialog(m_ctx, m_kind, target, this);
    // Only an accepted dialog can have added a scratch row, so a cancelled one leaves the right
    // grid as it is.
    if (dialog.exec() == QDialog::Accepted)
        reloadChosen();
}

void GoodsPickerDialog::addNewGoods()
{
    const QString code = addGoodsForDocument(m_ctx, this);
    // An empty code means there are no new goods to add, and the line dialog is skipped. Otherwise
    // it opens straight away for that code, so the clerk need not search for it.
    if (!code.isEmpty()) {
        DocLineDialog::Target target;
        target.mode = DocLineDialog::Mode::PickerAdd;
        target.goods = code;
        target.partner = m_partner;
        target.newGoods = true;
        DocLineDialog dialog(m_ctx, m_kind, target, this);
        if (dialog.exec() == QDialog::Accepted)
            reloadChosen();
    }
    // Runs even if the line dialog was cancelled, because the goods themselves may have been
    // created by then.
    reloadClasses();
    m_tabs->setCurrentIndex(0);
    // Needed besides the tab change, which signals nothing when the full list is already in front.
    reloadGoods();
}

void GoodsPickerDialog::modifyChosen()
{
    if (!m_chosen->hasRows() || m_chosen->currentRow() < 0)
        return;
    const int row = m_chosen->currentRow();
    const ViewTable &t = m_chosen->table();
    DocLineDialog::Target target;
    target.mode = DocLineDialog::Mode::PickerRow;
    target.id = t.value(row, u"id"_s).toLongLong();
    // The grid supplies only the id; the rest is read from the scratch again. For most kinds the
    // table has no goods code, and it shows the rate as rounded text that would lose digits.
    const QList<ScratchRow> rows = GoodsPicker(m_ctx, m_kind).scratchRows();
    for (const ScratchRow &r : rows)
        if (r.id == target.id) {
            target.goods = r.code;
            target.price = r.price;
            target.quantity = r.quantity;
            target.rate = r.rate;
        }
    // No scratch row has this id any more, so there is nothing to edit.
    if (target.goods.isEmpty())
        return;
    DocLineDialog dialog(m_ctx, m_kind, target, this);
    if (dialog.exec() == QDialog::Accepted)
        reloadChosen();
}

void GoodsPickerDialog::deleteChosen()
{
    if (!m_chosen->hasRows() || m_chosen->currentRow() < 0)
        return;
    if (Prompter::instance().askYesNo(this, u"您确定要删除当前选中的商品吗！"_s) != Prompter::Yes)
        return;
    const qint64 id = m_chosen->current(u"id"_s).toLongLong();
    runGuarded(this, [&] { GoodsPicker(m_ctx, m_kind).deleteScratchLine(id); });
    reloadChosen();
}

void GoodsPickerDialog::deleteAllChosen()
{
    if (!m_chosen->hasRows())
        return;
    if (Prompter::instance().askYesNo(this, u"您确定要删除当前全部商品吗！"_s) != Prompter::Yes)
        return;
    // Clears the same scratch that confirm copies from, so confirming afterwards has no chosen
    // rows to add.
    runGuarded(this, [&] { GoodsPicker(m_ctx, m_kind).clearScratch(); });
    reloadChosen();
}

void GoodsPickerDialog::confirm()
{
    // Requisitions and counts confirm only chosen rows.
    if ((m_kind.partner == DocPartner::Department || isCount(m_kind)) && !m_chosen->hasRows())
        return;
    // The dialog closes only if the copy succeeded. After a failure it stays open with its rows,
    // so the clerk can correct them and try again; m_copied takes the result of the copy.
    if (runGuarded(this, [&] { m_copied = GoodsPicker(m_ctx, m_kind).copyScratchToDocument(m_number); }))
        QDialog::accept();
}

void GoodsPickerDialog::reject()
{
    // Reached by the cancel button and, through QDialog, by Esc and closing the window. With no
    // chosen rows it closes without a question.
    if (m_chosen->hasRows()) {
        const QString question =
            m_kind.rateEntered ? u"所选商品还未保存，是否保存？"_s : u"当前单据还未保存，是否保存？"_s;
        switch (Prompter::instance().askYesNoCancel(this, question)) {
        case Prompter::Yes:
            // confirm closes the dialog itself when the copy works, so this returns without
            // reaching QDialog::reject. If the copy fails, the dialog remains open and nothing
            // chosen is thrown away.
            confirm();
            return;
        case Prompter::No:
            // Declining to save discards the scratch rows and then closes; Cancel, by contrast,
            // keeps both the rows and the dialog.
            runGuarded(this, [&] { GoodsPicker(m_ctx, m_kind).clearScratch(); });
            break;
        case Prompter::Cancel:
            return;
        }
    }
    QDialog::reject();
}
