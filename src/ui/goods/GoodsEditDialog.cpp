/*
 * Edits one goods record; the mode decides whether it is created or changed. In the add modes a
 * showing refills the lists and empties the fields, while in Modify setGoods loads the record and
 * has to run before the dialog is shown. The class and the kit components are picked in panels
 * laid over the form, and a class counts only once confirmClass has taken it from the tree. save
 * gathers the form through input, hands it to GoodsEditor and on success calls saved, where each
 * subclass decides whether the window stays open.
 */
#include "GoodsEditDialog.h"

#include "GoodsClassView.h"
#include "GoodsKitPanel.h"
#include "TF_Spxxgl_Pic.h"
#include "TF_Spxxgl_Sele.h"

#include "core/Context.h"
#include "core/Errors.h"
#include "core/ValueText.h"
#include "masterdata/GoodsBarcode.h"
#include "masterdata/GoodsClassTree.h"
#include "masterdata/GoodsEditor.h"
#include "masterdata/GoodsKit.h"
#include "masterdata/GoodsList.h"
#include "ui/common/DataGrid.h"
#include "ui/common/InputFilter.h"
#include "ui/common/KeyNavigation.h"
#include "ui/common/NumberEdit.h"
#include "ui/common/Prompter.h"
#include "ui/partners/PartnerPick.h"
#include "ui/settings/DialogButtons.h"
#include "ui/settings/GuardedAction.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QLineEdit *textEdit(const QString &name, int length)
{
    auto *e = new QLineEdit;
    e->setObjectName(name);
    e->setMaxLength(length);
    return e;
}

// This text stands at index 0 of its list and opens the dictionary, so real values start at index
// 1. The tests for currentIndex() > 0 in this class rest on that.
QString firstItem(DictionaryKind kind)
{
    switch (kind) {
    case DictionaryKind::Unit: return u"增加新单位..."_s;
    case DictionaryKind::Colour: return u"增加新颜色..."_s;
    default: return u"增加新货架..."_s;
    }
}

} // namespace

GoodsEditDialog::GoodsEditDialog(Context &ctx, Mode mode, QWidget *parent)
    : QDialog(parent), m_ctx(ctx), m_mode(mode), m_className(textEdit(u"gc_name"_s, 64)),
      m_codeEdit(textEdit(u"g_sn"_s, 20)), m_name(textEdit(u"g_name"_s, 32)), m_spec(textEdit(u"gg_name"_s, 32)),
      m_unit(new QComboBox), m_colour(new QComboBox), m_shelf(new QComboBox), m_priceIn(new MoneyEdit),
      m_priceOut(new MoneyEdit), m_minStock(new NumberEdit), m_opening(new QtyEdit),
      m_maker(textEdit(u"g_sccs"_s, 32)), m_note(textEdit(u"g_bz"_s, 32)), m_barcode(textEdit(u"g_sptm"_s, 64)),
      m_kit(new QCheckBox(u"该商品由其他配料组成"_s)), m_kitGroup(nullptr), m_tree(new GoodsClassView(ctx)),
      m_classPanel(new QFrame(this))
{
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
    m_unit->setObjectName(u"ComDw"_s);
    m_colour->setObjectName(u"comColor"_s);
    m_shelf->setObjectName(u"comHjxx"_s);
    m_priceIn->setObjectName(u"g_jj"_s);
    m_priceIn->setLabel(u"预设进价"_s);
    m_priceOut->setObjectName(u"g_sj"_s);
    m_priceOut->setLabel(u"预设售价"_s);
    m_minStock->setObjectName(u"g_zdkc"_s);
    m_minStock->setLabel(u"库存下限"_s);
    m_minStock->setFormat({0, 6, u"0;0"_s});
    m_opening->setObjectName(u"g_kc"_s);
    m_opening->setLabel(u"期初库存"_s);
    m_kit->setObjectName(u"chkTssp"_s);

    auto *buttons = new QHBoxLayout;
    // The indexes into made follow the order of this list: a button put in between shifts the
    // connections below.
    const auto made = addButtonRow(buttons, this,
                                   {{u"点击查看或上传照片"_s, u"btn_Photo"_s}, {u"保存(F5)"_s, u"btn_Save"_s},
                                    {u"退出(Esc)"_s, u"btn_Exit"_s}});
    connect(made[0], &QPushButton::clicked, this, &GoodsEditDialog::openPhoto);
    connect(made[1], &QPushButton::clicked, this, &GoodsEditDialog::save);
    connect(made[2], &QPushButton::clicked, this, &GoodsEditDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(buildGoodsGroup());
    // The panel gets a function instead of the code itself, because m_code is not known yet:
    // setGoods sets it later, and may set another one for the next goods.
    m_kitPanel = new GoodsKitPanel(ctx, this, [this] { return kitCode(); });
    // The toggled handler connected in buildGoodsGroup uses m_kitGroup when it fires, so the kit
    // box must not change before this line.
    m_kitGroup = m_kitPanel;
    layout->addWidget(m_kitPanel, 1);
    layout->addLayout(buttons);
    buildClassPanel();

    installEnterNavigation(this);
    // F5 acts on what lies on top: it confirms the picker, else the class panel, and saves only
    // when both are hidden.
    bindKey(this, Qt::Key_F5, [this] {
        if (m_kitPanel->pickerPanel()->isVisible())
            m_kitPanel->confirmPicker();
        else if (m_classPanel->isVisible())
            confirmClass();
        else
            save();
    });
    resize(640, 600);
}

QString GoodsEditDialog::openerTag() const
{
    switch (m_mode) {
    case Mode::Add: return u"spxxgl_add"_s;
    case Mode::QuickAdd: return u"cgjh_goods_add"_s;
    case Mode::Modify: return u"spxxgl_modi"_s;
    }
    return QString();
}

QGroupBox *GoodsEditDialog::buildGoodsGroup()
{
    auto *group = new QGroupBox(u"商品信息"_s);
    auto *grid = new QGridLayout(group);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(8);

    // Read-only, because the name has to belong to m_classCid. A click on it opens the class panel
    // by way of eventFilter.
    m_className->setReadOnly(true);
    m_className->setToolTip(u"请点击红色按钮,选择商品分类!"_s);
    m_className->installEventFilter(this);
    auto *classButton = new QToolButton;
    classButton->setObjectName(u"btn_Class"_s);
    classButton->setText(u"…"_s);
    classButton->setProperty("accent", true);
    connect(classButton, &QToolButton::clicked, this, &GoodsEditDialog::showClassPanel);
    auto *classRow = new QHBoxLayout;
    classRow->setSpacing(2);
    classRow->addWidget(m_className, 1);
    classRow->addWidget(classButton);

    auto label = [](const QString &text) {
        auto *l = new QLabel(text);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return l;
    };
    grid->addWidget(label(u"所属类别："_s), 0, 0);
    grid->addLayout(classRow, 0, 1);
    grid->addWidget(label(u"商品编号："_s), 0, 2);
    grid->addWidget(m_codeEdit, 0, 3);
    grid->addWidget(label(u"商品名称："_s), 1, 0);
    grid->addWidget(m_name, 1, 1);
    grid->addWidget(label(u"规格型号："_s), 1, 2);
    grid->addWidget(m_spec, 1, 3);
    grid->addWidget(label(u"单        位："_s), 2, 0);
    grid->addWidget(m_unit, 2, 1);
    grid->addWidget(label(u"商品颜色："_s), 2, 2);
    grid->addWidget(m_colour, 2, 3);
    grid->addWidget(label(u"所在货架："_s), 3, 0);
    grid->addWidget(m_shelf, 3, 1);
    grid->addWidget(label(u"库存下限："_s), 3, 2);
    grid->addWidget(m_minStock, 3, 3);
    grid->addWidget(label(u"预设进价："_s), 4, 0);
    grid->addWidget(m_priceIn, 4, 1);
    grid->addWidget(label(u"预设售价："_s), 4, 2);
    grid->addWidget(m_priceOut, 4, 3);
    grid->addWidget(label(u"期初库存："_s), 5, 0);
    grid->addWidget(m_opening, 5, 1);
    grid->addWidget(label(u"产品产地："_s), 5, 2);
    grid->addWidget(m_maker, 5, 3);
    grid->addWidget(label(u"备        注："_s), 6, 0);
    grid->addWidget(m_note, 6, 1, 1, 3);
    grid->addWidget(label(u"条形码："_s), 7, 0);
    grid->addWidget(m_barcode, 7, 1, 1, 3);
    grid->addWidget(m_kit, 8, 1, 1, 3);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);

    for (DictionaryKind kind : {DictionaryKind::Unit, DictionaryKind::Colour, DictionaryKind::Shelf}) {
        // activated fires for a user's choice, not for setCurrentIndex, so filling or preselecting
        // a list never opens the dictionary. It also fires when the item already shown is picked
        // again.
        connect(listOf(kind), &QComboBox::activated, this, [this, kind](int index) { dictionaryChosen(kind, index); });
    }
    connect(m_kit, &QCheckBox::toggled, this, [this](bool on) { m_kitGroup->setEnabled(on); });
    return group;
}

// The panel is a child of the dialog but in none of its layouts, so that it can cover the form;
// placePanels gives it its size. The tree was created without a parent and gets one through this
// layout.
void GoodsEditDialog::buildClassPanel()
{
    m_classPanel->setObjectName(u"pnl_Class"_s);
    m_classPanel->setFrameShape(QFrame::StyledPanel);
    m_classPanel->setAutoFillBackground(true);
    auto *v = new QVBoxLayout(m_classPanel);
    v->addWidget(m_tree, 1);
    auto *buttons = new QHBoxLayout;
    const auto made = addButtonRow(buttons, m_classPanel,
                                   {{u"操作"_s, u"btn_ClassMenu"_s}, {u"确认"_s, u"btn_ClassOk"_s},
                                    {u"退出"_s, u"btn_ClassExit"_s}});
    v->addLayout(buttons);
    connect(made[0], &QPushButton::clicked, this,
            [this, b = made[0]] { m_tree->popUpMenu(b->mapToGlobal(QPoint(0, b->height()))); });
    connect(made[1], &QPushButton::clicked, this, &GoodsEditDialog::confirmClass);
    // Leaving this way does not touch m_classCid: the form keeps its class, whatever node was
    // clicked in the tree.
    connect(made[2], &QPushButton::clicked, m_classPanel, &QWidget::hide);
    connect(m_tree, &QTreeWidget::itemDoubleClicked, this, &GoodsEditDialog::confirmClass);
    m_classPanel->hide();
}

// Leaves 8 pixels free on each side: in a dialog of 640 by 600 the area is 624 by 584, starting at
// (8, 8).
void GoodsEditDialog::placePanels()
{
    const QRect area = rect().adjusted(8, 8, -8, -8);
    m_classPanel->setGeometry(area);
    m_kitPanel->placePicker(area);
}

void GoodsEditDialog::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    placePanels();
}

void GoodsEditDialog::hidePanels()
{
    m_classPanel->hide();
    m_kitPanel->pickerPanel()->hide();
}

bool GoodsEditDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_className && event->type() == QEvent::MouseButtonPress) {
        showClassPanel();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void GoodsEditDialog::showEvent(QShowEvent *event)
{
    hidePanels();
    if (m_mode != Mode::Modify) {
        // The class chosen last time stays for the next goods while it exists.
        if (m_classCid != 0 && GoodsClassTree::byCid(m_ctx, m_classCid).cid == 0) {
            // These three describe one class and have to change together; a cid left behind would
            // be saved under an empty or wrong name.
            m_classCid = 0;
            m_classCode.clear();
            m_className->clear();
        }
        // When prepare fails, the fields keep their contents, and the window is shown all the
        // same.
        if (prepare())
            clearFields();
    }
    QDialog::showEvent(event);
    if (m_mode != Mode::Modify)
        focusField(m_codeEdit);
}

void GoodsEditDialog::reject()
{
    // Esc leaves an open panel first, then the window.
    if (m_kitPanel->pickerPanel()->isVisible() || m_classPanel->isVisible()) {
        hidePanels();
        return;
    }
    QDialog::reject();
}

QComboBox *GoodsEditDialog::listOf(DictionaryKind kind) const
{
    switch (kind) {
    case DictionaryKind::Unit: return m_unit;
    case DictionaryKind::Colour: return m_colour;
    default: return m_shelf;
    }
}

// Names are trimmed both when added and when looked up, so padding in the table does not prevent a
// match. After a failed read the list holds nothing but its first item.
void GoodsEditDialog::fillList(DictionaryKind kind, const QString &select)
{
    QComboBox *combo = listOf(kind);
    QList<DictionaryEntry> entries;
    runGuarded(this, [&] { entries = dictionaryEntries(m_ctx, kind); });
    const QSignalBlocker block(combo);
    combo->clear();
    combo->addItem(firstItem(kind));
    for (const DictionaryEntry &e : std::as_const(entries))
        combo->addItem(e.name.trimmed());
    // The first item opens the dictionary; it is never a value.
    const int at = select.isEmpty() ? -1 : combo->findText(select.trimmed());
    // With two entries the items are 0 (open the dictionary), 1 and 2. Selecting the second entry
    // gives 2; an unknown name gives -1, and a name equal to the first item's text gives 0, which
    // also ends as no choice.
    combo->setCurrentIndex(at > 0 ? at : -1);
}

void GoodsEditDialog::dictionaryChosen(DictionaryKind kind, int index)
{
    if (index != 0)
        return;
    addDictionaryEntry(kind);
}

void GoodsEditDialog::addDictionaryEntry(DictionaryKind kind)
{
    QComboBox *combo = listOf(kind);
    const QString before = combo->currentIndex() > 0 ? combo->currentText() : QString();
    // Keeps the text of the first item from standing in the box like a value while the dictionary
    // is open.
    combo->setCurrentIndex(-1);
    // Each hand-back refills the list at once (a new colour shows before "确定").
    const QString chosen =
        pickFromDictionary(m_ctx, kind, openerTag(), this, [this, kind](const QString &name) { fillList(kind, name); });
    // The window may have added or deleted entries even when it hands nothing back.
    fillList(kind, chosen.isEmpty() ? before : chosen);
}

// Fills the lists, the class tree and the picker. False means that the classes could not be read
// or that there are none; both callers then leave the fields as they are.
bool GoodsEditDialog::prepare()
{
    QList<GoodsClass> classes;
    if (!runGuarded(this, [&] { classes = GoodsClassTree::all(m_ctx); }))
        return false;
    if (classes.isEmpty()) {
        Prompter::instance().info(this, u"请添加商品类别！"_s);
        return false;
    }
    fillList(DictionaryKind::Unit);
    fillList(DictionaryKind::Colour);
    fillList(DictionaryKind::Shelf);
    // The first item is there even without shelves, so a count of 1 means none. From 2 on, index 1
    // is the first real shelf and serves as the default for new goods.
    if (m_shelf->count() > 1)
        m_shelf->setCurrentIndex(1);
    m_tree->reload();
    // The tree starts on the first class below the root, as the root cannot be confirmed; it falls
    // back to the root when there is no other. This moves only the tree: a class already in the
    // form stays.
    int first = GoodsClassTree::rootCid;
    for (const GoodsClass &c : std::as_const(classes)) {
        if (c.pid != 0) {
            first = c.cid;
            break;
        }
    }
    m_tree->selectCid(first);
    m_kitPanel->reloadPicker();
    return true;
}

// Class, unit, colour and shelf are left as they are, so that similar goods can be entered one
// after another.
void GoodsEditDialog::clearFields()
{
    m_codeEdit->clear();
    m_name->clear();
    m_spec->clear();
    m_minStock->setDecimalValue(Decimal());
    m_priceIn->setDecimalValue(Decimal());
    m_priceOut->setDecimalValue(Decimal());
    m_opening->setDecimalValue(Decimal());
    m_maker->clear();
    m_note->clear();
    m_barcode->clear();
    m_kit->setChecked(false);
    // The decimals are taken from the settings at each clearing, so a window that is used again
    // follows a changed setting.
    applyMoneyFormat(m_priceIn, m_ctx.settings.moneyDecimals);
    applyMoneyFormat(m_priceOut, m_ctx.settings.moneyDecimals);
    applyQtyFormat(m_opening, m_ctx.settings.quantityDecimals);
    m_kitPanel->clear();
}

// A new goods has no stored code before it is saved, so its components are kept under the
// placeholder. A goods being modified uses the code it was loaded with.
QString GoodsEditDialog::kitCode() const
{
    return m_mode == Mode::Modify ? m_code : GoodsKit::placeholderCode;
}

void GoodsEditDialog::showClassPanel()
{
    if (m_mode != Mode::Modify && m_tree->isEmpty()) {
        Prompter::instance().info(this, u"请添加商品类别！"_s);
        return;
    }
    placePanels();
    m_classPanel->show();
    m_classPanel->raise();
    m_tree->setFocus();
}

void GoodsEditDialog::confirmClass()
{
    // There is nothing to choose from, so the whole window is left, not just the panel.
    if (m_tree->isEmpty()) {
        Prompter::instance().info(this, u"请添加商品类别！"_s);
        hidePanels();
        QDialog::reject();
        return;
    }
    // The root is not a class for goods. The panel stays open for another choice, also after a
    // double click on the root.
    if (m_tree->isRootSelected() || m_tree->currentCid() == 0)
        return;
    m_classCid = m_tree->currentCid();
    m_classCode = m_tree->currentCode();
    m_className->setText(m_tree->currentName());
    // For new goods the suggested code replaces whatever stands in the field; a failed or empty
    // suggestion leaves it. In Modify the code must not change with the class.
    if (m_mode != Mode::Modify) {
        QString code;
        if (runGuarded(this, [&] { code = GoodsEditor::suggestCode(m_ctx, m_classCid); }) && !code.isEmpty())
            m_codeEdit->setText(code);
    }
    m_classPanel->hide();
    focusField(m_codeEdit->isReadOnly() ? m_name : m_codeEdit);
}

void GoodsEditDialog::showPicker(const QString &text)
{
    m_kitPanel->showPicker(text);
}

void GoodsEditDialog::confirmPicker()
{
    m_kitPanel->confirmPicker();
}

QFrame *GoodsEditDialog::pickerPanel() const
{
    return m_kitPanel->pickerPanel();
}

DataGrid *GoodsEditDialog::pickerGrid() const
{
    return m_kitPanel->pickerGrid();
}

DataGrid *GoodsEditDialog::kitGrid() const
{
    return m_kitPanel->kitGrid();
}

void GoodsEditDialog::changeComponent()
{
    m_kitPanel->changeComponent();
}

void GoodsEditDialog::deleteComponent()
{
    m_kitPanel->deleteComponent();
}

void GoodsEditDialog::openPhoto()
{
    // The field is read, not m_code, so that photos can be opened for goods not yet saved. The
    // message asks for a class because confirming one fills in a code.
    const QString code = m_codeEdit->text().trimmed();
    if (code.isEmpty()) {
        Prompter::instance().info(this, u"请选择商品类别！"_s);
        return;
    }
    // Created at first use and then kept; setGoods gives it the current code before each opening.
    if (!m_photo)
        m_photo = new TF_Spxxgl_Pic(m_ctx, this);
    m_photo->setGoods(code);
    m_photo->exec();
}

GoodsInput GoodsEditDialog::input() const
{
    GoodsInput in;
    // Without a name in the field the class counts as not chosen, whatever m_classCid still holds.
    in.classCid = m_className->text().isEmpty() ? 0 : m_classCid;
    in.code = m_codeEdit->text();
    in.name = m_name->text();
    in.spec = m_spec->text();
    // No choice (-1) and the dictionary item (0) both become an empty text, here and for colour
    // and shelf.
    in.unit = m_unit->currentIndex() > 0 ? m_unit->currentText() : QString();
    in.color = m_colour->currentIndex() > 0 ? m_colour->currentText() : QString();
    in.shelf = m_shelf->currentIndex() > 0 ? m_shelf->currentText() : QString();
    in.priceIn = m_priceIn->decimalValue();
    in.priceOut = m_priceOut->decimalValue();
    in.minStock = m_minStock->decimalValue();
    in.opening = m_opening->decimalValue();
    in.maker = m_maker->text();
    in.note = m_note->text();
    in.kit = m_kit->isChecked();
    in.barcode = m_barcode->text();
    return in;
}

bool GoodsEditDialog::save()
{
    // The choice in an open panel is not part of the form yet, so nothing is saved until the panel
    // is closed.
    if (m_classPanel->isVisible() || m_kitPanel->pickerPanel()->isVisible())
        return false;
    const GoodsInput in = input();
    QString code;
    // Ties the field a refusal names to its widget, so that the fault can be shown at the right
    // input. A new field that can be refused needs a row here.
    const FaultField fault = faultByField({{RefusalField::GoodsClass, m_className},
                                           {RefusalField::GoodsCode, m_codeEdit},
                                           {RefusalField::Name, m_name},
                                           {RefusalField::Spec, m_spec},
                                           {RefusalField::Unit, m_unit},
                                           {RefusalField::Colour, m_colour},
                                           {RefusalField::Shelf, m_shelf},
                                           {RefusalField::MinStock, m_minStock},
                                           {RefusalField::Maker, m_maker},
                                           {RefusalField::Note, m_note},
                                           {GoodsBarcode::Field, m_barcode}});
    const bool ok = runGuarded(
        this,
        [&] {
            if (m_mode == Mode::Modify) {
                // The record is addressed by the code it was loaded with, not by the text of the
                // field.
                GoodsEditor::modify(m_ctx, m_code, in);
                code = m_code;
            } else {
                code = GoodsEditor::create(m_ctx, in);
            }
        },
        fault);
    // saved may clear the form or close the window, so it runs only after success: a refused save
    // keeps the input for correction.
    if (ok)
        saved(code);
    return ok;
}

// ---------------------------------------------------------------------------

TF_Spxxgl_Add::TF_Spxxgl_Add(Context &ctx, QWidget *parent) : GoodsEditDialog(ctx, Mode::Add, parent)
{
    setObjectName(u"TF_Spxxgl_Add"_s);
    setWindowTitle(u"增加商品"_s);
}

void TF_Spxxgl_Add::saved(const QString &)
{
    // The window stays open for the next goods of the same class.
    clearFields();
    m_kitPanel->reloadPicker();
    focusField(m_codeEdit);
}

TF_Cgjh_Goods_Add::TF_Cgjh_Goods_Add(Context &ctx, QWidget *parent)
    : GoodsEditDialog(ctx, Mode::QuickAdd, parent)
{
    setObjectName(u"TF_Cgjh_Goods_Add"_s);
    setWindowTitle(u"增加商品"_s);
}

void TF_Cgjh_Goods_Add::showEvent(QShowEvent *event)
{
    // Cleared before the window shows, so that after a cancel the caller does not find the code of
    // the goods added last time.
    m_newCode.clear();
    GoodsEditDialog::showEvent(event);
}

void TF_Cgjh_Goods_Add::saved(const QString &code)
{
    // Set before accept, since the caller may read it as soon as the dialog has ended.
    m_newCode = code;
    accept();
}

TF_Spxxgl_Modi::TF_Spxxgl_Modi(Context &ctx, QWidget *parent) : GoodsEditDialog(ctx, Mode::Modify, parent)
{
    setObjectName(u"TF_Spxxgl_Modi"_s);
    setWindowTitle(u"修改配件"_s);
    m_codeEdit->setReadOnly(true);
}

// The record is read in full before a field changes, so a failed read or a missing goods leaves
// the form as it was.
bool TF_Spxxgl_Modi::setGoods(const QString &code)
{
    GoodsRecord r;
    bool editable = false;
    if (!runGuarded(this, [&] {
            r = GoodsEditor::load(m_ctx, code);
            // An id of 0 marks a goods that was not found. The refusal is thrown inside the
            // guarded call, so it is reported like one from the class or goods logic.
            if (r.id == 0)
                throw Refusal(u"商品“%1”不存在！"_s.arg(code));
            editable = GoodsEditor::openingEditable(m_ctx, r.input.code);
        }))
        return false;
    // Has to be set before the kit is loaded below, as the panel learns the code through kitCode.
    m_code = r.input.code;
    if (!prepare())
        return false;
    clearFields();
    m_classCid = r.input.classCid;
    m_classCode = r.classCode;
    m_className->setText(r.className);
    m_tree->selectCid(m_classCid);
    m_codeEdit->setText(r.input.code);
    m_name->setText(r.input.name);
    m_spec->setText(r.input.spec);
    // prepare filled these lists without a choice, apart from the shelf, where it took the first
    // one. Filling again selects the values of this goods; one without a shelf ends with none
    // chosen.
    fillList(DictionaryKind::Unit, r.input.unit);
    fillList(DictionaryKind::Colour, r.input.color);
    fillList(DictionaryKind::Shelf, r.input.shelf);
    m_minStock->setDecimalValue(r.input.minStock);
    m_priceIn->setDecimalValue(r.input.priceIn);
    m_priceOut->setDecimalValue(r.input.priceOut);
    // The field shows r.stock here, not the opening figure in r.input.
    m_opening->setDecimalValue(r.stock);
    m_maker->setText(r.input.maker);
    m_note->setText(r.input.note);
    m_barcode->setText(r.input.barcode);
    m_kit->setChecked(r.input.kit);
    // toggled does not fire when the box already has this state, so the group is set directly as
    // well.
    m_kitGroup->setEnabled(r.input.kit);
    // Once the goods has business its stock belongs to the ledger.
    m_opening->setEnabled(editable);
    m_kitPanel->reloadKit();
    return true;
}

// The answer is read from the field, so it holds for the goods that setGoods loaded last.
bool TF_Spxxgl_Modi::openingEditable() const
{
    return m_opening->isEnabled();
}

void TF_Spxxgl_Modi::showEvent(QShowEvent *event)
{
    GoodsEditDialog::showEvent(event);
    // The base class sets no focus in Modify; the code is read-only, so editing starts at the
    // name.
    focusField(m_name);
}

void TF_Spxxgl_Modi::saved(const QString &)
{
    accept();
}
