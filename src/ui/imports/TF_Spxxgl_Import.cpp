/*
 * Runs the goods import as a wizard of four panels: introduction, goods class, column mapping and
 * row list. Each step leaves its result in a member that the next one needs: the class in
 * m_classCid, the workbook in m_sheet, the rows in m_list. The mapping itself lives in the table's
 * tick boxes and combo boxes, and settings() collects it when the rows are listed and again when
 * they are imported. The dialog stays open after an import so that the grid can show how each row
 * fared.
 */
#include "TF_Spxxgl_Import.h"

#include "ImportParts.h"

#include "core/Context.h"
#include "masterdata/GoodsClassTree.h"
#include "ui/common/Prompter.h"
#include "ui/settings/DialogButtons.h"
#include "ui/settings/GuardedAction.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The values are page indexes of m_panels, so the constructor must add the panels in this order.
enum Panel { Intro, ClassStep, MappingStep, RowsStep };

QLabel *line(const QString &text, QWidget *parent)
{
    return new QLabel(text, parent);
}

// Sorting stays off because table rows are matched to data by number: row i of the list grid is
// m_list[i]. Sorted rows would pass their ticks to the wrong goods.
QTableWidget *grid(const QStringList &headers, QWidget *parent)
{
    auto *t = new QTableWidget(0, int(headers.size()), parent);
    t->setHorizontalHeaderLabels(headers);
    t->verticalHeader()->hide();
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setSortingEnabled(false);
    t->horizontalHeader()->setSectionsMovable(false);
    t->horizontalHeader()->setStretchLastSection(true);
    return t;
}

// Setting the flags outright leaves out ItemIsEditable, so the cell can be ticked but takes no
// text.
QTableWidgetItem *tickItem(bool on)
{
    auto *item = new QTableWidgetItem;
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
    item->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    return item;
}

QTableWidgetItem *readOnly(const QString &text)
{
    auto *item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

} // namespace

// Builds all four panels once; later steps just switch between them and refill their contents. The
// order within a panel matters where signals are involved, since a handler may use widgets created
// further down.
TF_Spxxgl_Import::TF_Spxxgl_Import(Context &ctx, QWidget *parent) : QDialog(parent), m_ctx(ctx)
{
    setWindowTitle(QStringLiteral("导入商品信息"));
    setObjectName(QStringLiteral("TF_Spxxgl_Import"));
    setFixedSize(720, 500);
    auto *outer = new QHBoxLayout(this);
    auto *picture = new QLabel(this);
    picture->setProperty("panel", true);
    picture->setFixedWidth(120);
    outer->addWidget(picture);
    m_panels = new QStackedWidget(this);
    outer->addWidget(m_panels, 1);

    // The introduction.
    auto *intro = new QGroupBox(QStringLiteral("商品信息导入功能使用或明"), m_panels);
    auto *introLayout = new QVBoxLayout(intro);
    auto *how = line(QStringLiteral("使用方法："), intro);
    how->setObjectName(QStringLiteral("importHowTo"));
    introLayout->addWidget(how);
    introLayout->addWidget(line(QStringLiteral("1、在使用该功能之前，您需要编辑处理要导入的 Excel文件。格式"), intro));
    auto *linkRow = new QHBoxLayout;
    linkRow->addWidget(line(QStringLiteral("必须和"), intro));
    linkRow->addWidget(templateLink(ctx, QStringLiteral("商品信息模板.xls"), intro));
    linkRow->addWidget(line(QStringLiteral("的数据格式一致。"), intro));
    linkRow->addStretch();
    introLayout->addLayout(linkRow);
    for (const QString &t :
         {QStringLiteral("2、点击“准备开始”按钮，将进行导入操作的第一步——选择本次导入"), QStringLiteral("的商品的所属分类。"),
          QStringLiteral("3、第一个步骤完成后，点击“下一步”按钮，将进入第二步——选择导"),
          QStringLiteral("入的字段，先点击“打开文件”按钮，选择要导入的Excel数据文件。"),
          QStringLiteral("然后设置Excel文件中数据和数据字段的对应关系。然后，点击“下"),
          QStringLiteral("4、在第三部操作界面，左侧显示的是将要被导入的商品的编号被名称。"),
          QStringLiteral("点击“导入”按钮后，将开始数据导入操作。在窗口右侧，将会显示"),
          QStringLiteral("出每一条数据的导入状态（是否导入成功或者失败的原因）。")})
        introLayout->addWidget(line(t, intro));
    for (const QString &t : {QStringLiteral("说明：该功能一般用于刚开始用软件时，快速导入商品基本信息，已解决手工"),
                             QStringLiteral("输入速度慢，效率低的问题。")}) {
        QLabel *note = line(t, intro);
        note->setObjectName(QStringLiteral("importNote"));
        introLayout->addWidget(note);
    }
    introLayout->addStretch();
    auto *introButtons = new QHBoxLayout;
    const QList<QPushButton *> b0 = addButtonRow(introButtons, intro,
                                                 {{QStringLiteral("准备开始"), QStringLiteral("btnStart")},
                                                  {QStringLiteral("取消"), QStringLiteral("btnCancel0")}});
    introLayout->addLayout(introButtons);
    connect(b0[0], &QPushButton::clicked, this, &TF_Spxxgl_Import::start);
    connect(b0[1], &QPushButton::clicked, this, &QDialog::reject);
    m_panels->addWidget(intro);

    // Step 1: the class.
    auto *one = new QGroupBox(QStringLiteral("第一步：选择导入类别"), m_panels);
    auto *oneLayout = new QVBoxLayout(one);
    auto *chosen = new QHBoxLayout;
    chosen->addWidget(line(QStringLiteral("所选类别："), one));
    m_className = line(QString(), one);
    m_className->setObjectName(QStringLiteral("chosenClass"));
    chosen->addWidget(m_className, 1);
    oneLayout->addLayout(chosen);
    m_tree = new QTreeWidget(one);
    m_tree->setObjectName(QStringLiteral("tree_Class"));
    m_tree->setHeaderHidden(true);
    oneLayout->addWidget(m_tree, 1);
    oneLayout->addWidget(line(QStringLiteral("说明：每次只能导入一个类别的商品。"), one));
    auto *oneButtons = new QHBoxLayout;
    const QList<QPushButton *> b1 = addButtonRow(oneButtons, one,
                                                 {{QStringLiteral("上一步"), QStringLiteral("btnPrev1")},
                                                  {QStringLiteral("取消"), QStringLiteral("btnCancel1")},
                                                  {QStringLiteral("下一步"), QStringLiteral("btnNext1")}});
    oneLayout->addLayout(oneButtons);
    // The next button is last in this row but third of four in the mapping row, so the index has
    // to follow each list.
    m_next1 = b1[2];
    connect(b1[0], &QPushButton::clicked, this, [this] { m_panels->setCurrentIndex(Intro); });
    connect(b1[1], &QPushButton::clicked, this, &QDialog::reject);
    connect(m_next1, &QPushButton::clicked, this, &TF_Spxxgl_Import::toMapping);
    // itemClicked comes from the mouse and not from setCurrentItem, which is why start() calls
    // treeClicked itself after selecting a class.
    connect(m_tree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) { treeClicked(item); });
    m_panels->addWidget(one);

    // Step 2: the mapping.
    m_mappingGroup = new QGroupBox(QStringLiteral("第二步：请选择要导入的字段"), m_panels);
    auto *twoLayout = new QVBoxLayout(m_mappingGroup);
    m_mapping = grid({QString(), QString(), QStringLiteral("Excel文件的字段"), QStringLiteral("数据库的字段")},
                     m_mappingGroup);
    twoLayout->addWidget(m_mapping, 1);
    m_autoCode = new QCheckBox(QStringLiteral("自动编号"), m_mappingGroup);
    m_autoCode->setChecked(true);
    twoLayout->addWidget(m_autoCode);
    auto *twoButtons = new QHBoxLayout;
    const QList<QPushButton *> b2 = addButtonRow(twoButtons, m_mappingGroup,
                                                 {{QStringLiteral("打开文件"), QStringLiteral("btnOpen")},
                                                  {QStringLiteral("上一步"), QStringLiteral("btnPrev2")},
                                                  {QStringLiteral("下一步"), QStringLiteral("btnNext2")},
                                                  {QStringLiteral("取消"), QStringLiteral("btnCancel2")}});
    twoLayout->addLayout(twoButtons);
    m_next2 = b2[2];
    // There is nothing to map until a file was read; readFile turns the button on.
    m_next2->setEnabled(false);
    connect(b2[0], &QPushButton::clicked, this, [this] {
        const QString path = chooseImportFile(this);
        if (!path.isEmpty())
            readFile(path);
    });
    connect(b2[1], &QPushButton::clicked, this, [this] { m_panels->setCurrentIndex(ClassStep); });
    connect(m_next2, &QPushButton::clicked, this, &TF_Spxxgl_Import::toRows);
    connect(b2[3], &QPushButton::clicked, this, &QDialog::reject);
    // Keeps a column's combo box in line with its tick. Unticking returns it to entry 0, the blank
    // one, so a column ticked again starts without a field.
    connect(m_mapping, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        if (item->column() != 0)
            return;
        auto *combo = qobject_cast<QComboBox *>(m_mapping->cellWidget(item->row(), 3));
        if (!combo)
            return;
        const bool on = item->checkState() == Qt::Checked;
        combo->setEnabled(on);
        if (!on)
            combo->setCurrentIndex(0);
        else
            combo->setFocus();
    });
    m_panels->addWidget(m_mappingGroup);

    // Step 3: the rows.
    m_rowsGroup = new QGroupBox(QStringLiteral("选择要导入的 商品资料"), m_panels);
    auto *threeLayout = new QVBoxLayout(m_rowsGroup);
    m_rowsGrid = grid({QString(), QString(), QStringLiteral("商品编号"), QStringLiteral("导入状态")}, m_rowsGroup);
    threeLayout->addWidget(m_rowsGrid, 1);
    m_progress = new QProgressBar(m_rowsGroup);
    m_progress->hide();
    threeLayout->addWidget(m_progress);
    auto *checks = new QHBoxLayout;
    m_all = new QCheckBox(QStringLiteral("全选"), m_rowsGroup);
    m_all->setChecked(true);
    m_unique = new QCheckBox(QStringLiteral("商品名称不允许重复"), m_rowsGroup);
    checks->addWidget(m_all);
    checks->addWidget(m_unique);
    checks->addStretch();
    threeLayout->addLayout(checks);
    auto *threeButtons = new QHBoxLayout;
    const QList<QPushButton *> b3 = addButtonRow(threeButtons, m_rowsGroup,
                                                 {{QStringLiteral("上一步"), QStringLiteral("btnPrev3")},
                                                  {QStringLiteral("导入"), QStringLiteral("btnImport")},
                                                  {QStringLiteral("取消"), QStringLiteral("btnCancel3")}});
    threeLayout->addLayout(threeButtons);
    m_import = b3[1];
    // Going back switches the panel only, so the file and the mapping survive. Going forward again
    // runs toRows, which lists the rows anew and discards single ticks.
    connect(b3[0], &QPushButton::clicked, this, [this] { m_panels->setCurrentIndex(MappingStep); });
    connect(m_import, &QPushButton::clicked, this, &TF_Spxxgl_Import::importRows);
    connect(b3[2], &QPushButton::clicked, this, &QDialog::reject);
    // Connected after the box was ticked and m_import assigned: setAllSelected uses that button,
    // and an earlier connection would call it while the pointer is not yet set.
    connect(m_all, &QCheckBox::toggled, this, &TF_Spxxgl_Import::setAllSelected);
    // Carries a single tick back into m_list, the list that importRows hands on. The row check
    // covers a grid that has more rows than the list.
    connect(m_rowsGrid, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        if (item->column() == 0 && item->row() < m_list.size())
            m_list[item->row()].selected = item->checkState() == Qt::Checked;
    });
    m_panels->addWidget(m_rowsGroup);
}

// Returns to the introduction only; start() and toMapping() clear what an earlier run left as the
// user moves forward.
void TF_Spxxgl_Import::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    m_panels->setCurrentIndex(Intro);
}

int TF_Spxxgl_Import::panel() const
{
    return m_panels->currentIndex();
}

// Reads the classes anew each time the class step is entered from the introduction, so changes
// made in the meantime appear.
void TF_Spxxgl_Import::start()
{
    m_panels->setCurrentIndex(ClassStep);
    m_tree->clear();
    QHash<int, QTreeWidgetItem *> items;
    const QList<GoodsClass> classes = GoodsClassTree::all(m_ctx);
    for (const GoodsClass &c : classes) {
        // A parent has to come before its children in the list. A class whose pid has not been
        // seen yet gets a null parent and lands at the top level.
        QTreeWidgetItem *parent = items.value(c.pid);
        auto *item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(m_tree);
        item->setText(0, c.name);
        item->setData(0, Qt::UserRole, c.cid);
        items.insert(c.cid, item);
    }
    m_tree->expandAll();
    // The first class without children, in the order the tree shows them.
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it) {
        if ((*it)->childCount() == 0) {
            m_tree->setCurrentItem(*it);
            treeClicked(*it);
            return;
        }
    }
    // Reached only with an empty tree, because a tree with items has at least one without
    // children.
    m_next1->setEnabled(false);
}

// Goods go into classes without children. A click on a parent class switches the next button off
// but leaves the name and m_classCid of the last choice in place.
void TF_Spxxgl_Import::treeClicked(QTreeWidgetItem *item)
{
    if (item->childCount() > 0) {
        m_next1->setEnabled(false);
        return;
    }
    chooseClass(item->data(0, Qt::UserRole).toInt());
}

// Looks the class up again by its number; a result with cid 0 means it was not found, and then the
// earlier choice and the button stay as they are.
bool TF_Spxxgl_Import::chooseClass(int classCid)
{
    const GoodsClass c = GoodsClassTree::byCid(m_ctx, classCid);
    if (c.cid == 0)
        return false;
    m_classCid = c.cid;
    m_className->setText(c.name);
    m_next1->setEnabled(true);
    return true;
}

// Coming from the class step drops any file read before, so the user has to open one again.
// Emptying m_sheet and the table together keeps the mapping from outliving the sheet it describes.
void TF_Spxxgl_Import::toMapping()
{
    m_panels->setCurrentIndex(MappingStep);
    m_mappingGroup->setTitle(QStringLiteral("第二步：请选择要导入的字段"));
    m_sheet = SheetTable();
    m_mapping->setRowCount(0);
    m_next2->setEnabled(false);
}

// Reads the sheet and offers one table row for each column that mapColumns returns. The sheet and
// its mapping are fetched into locals first, so an exception there leaves the earlier file and its
// mapping in use.
bool TF_Spxxgl_Import::readFile(const QString &path)
{
    return runGuarded(this, [&] {
        SheetTable sheet = readImportSheet(path, SheetChoice::NamedAfterFile);
        const QList<ImportColumn> mapping = GoodsImport::mapColumns(m_ctx, sheet);
        m_fields = GoodsImport::fields(m_ctx);
        m_sheet = std::move(sheet);
        m_mappingGroup->setTitle(QStringLiteral("请选择要导入的字段（共") + QString::number(m_sheet.columnCount())
                                 + QStringLiteral("个字段）"));
        // Filling the cells would otherwise fire itemChanged for every item set. The view still
        // updates, as only the table widget's own signals are held back.
        m_mapping->blockSignals(true);
        m_mapping->setRowCount(0);
        for (const ImportColumn &c : mapping) {
            const int row = m_mapping->rowCount();
            m_mapping->insertRow(row);
            m_mapping->setItem(row, 0, tickItem(c.selected));
            m_mapping->setItem(row, 1, readOnly(QString()));
            m_mapping->setItem(row, 2, readOnly(c.heading));
            auto *combo = new QComboBox(m_mapping);
            // Entry 0 is blank and means "no field", so the real fields start at index 1.
            combo->addItem(QString(), QString());
            for (const ImportField &f : m_fields)
                combo->addItem(f.name, f.field);
            // findData gives -1 for a field that is not in the list, and max turns that into the
            // blank entry 0. A match on the third field gives 3.
            combo->setCurrentIndex(std::max(0, combo->findData(c.field)));
            combo->setEnabled(c.selected);
            m_mapping->setCellWidget(row, 3, combo);
        }
        m_mapping->blockSignals(false);
        m_mapping->setColumnWidth(0, 32);
        m_mapping->setColumnWidth(1, 32);
        m_mapping->setColumnWidth(2, 200);
        m_next2->setEnabled(true);
    });
}

// Gathers the choices from the widgets at the moment of the call, one column entry for each
// mapping row in table order. An unticked column is still listed, with an empty field, so
// positions do not shift.
GoodsImportSettings TF_Spxxgl_Import::settings() const
{
    GoodsImportSettings s;
    s.classCid = m_classCid;
    s.autoCode = m_autoCode->isChecked();
    s.uniqueNames = m_unique->isChecked();
    for (int row = 0; row < m_mapping->rowCount(); ++row) {
        ImportColumn c;
        c.heading = m_mapping->item(row, 2)->text();
        c.selected = m_mapping->item(row, 0)->checkState() == Qt::Checked;
        // The combo's data holds the field itself; its text is just the name shown to the user.
        if (auto *combo = qobject_cast<QComboBox *>(m_mapping->cellWidget(row, 3)))
            c.field = c.selected ? combo->currentData().toString() : QString();
        s.mapping.append(c);
    }
    return s;
}

// Lists the goods under the current mapping. The panel changes after listRows has returned, so an
// exception there leaves the user on the mapping step.
bool TF_Spxxgl_Import::toRows()
{
    return runGuarded(this, [&] {
        const GoodsImportSettings s = settings();
        m_list = GoodsImport::listRows(m_ctx, m_sheet, s);
        // The "all" box overrides the selection that listRows returned, so the ticks agree with
        // the box from the start.
        for (GoodsListRow &r : m_list)
            r.selected = m_all->isChecked();
        m_panels->setCurrentIndex(RowsStep);
        m_rowsGroup->setTitle(QStringLiteral("选择要导入的 商品资料（共") + QString::number(m_list.size())
                              + QStringLiteral("条记录）"));
        m_import->setEnabled(m_all->isChecked());
        fillRows();
    });
}

// Redraws the whole grid from m_list, after listing, after ticking all and after an import.
// setItem deletes the item it replaces, so pointers to old cells must not be kept.
void TF_Spxxgl_Import::fillRows()
{
    // The ticks come from m_list, so writing them back through itemChanged would be pointless work
    // for each cell.
    m_rowsGrid->blockSignals(true);
    m_rowsGrid->setRowCount(int(m_list.size()));
    for (int i = 0; i < m_list.size(); ++i) {
        const GoodsListRow &r = m_list[i];
        m_rowsGrid->setItem(i, 0, tickItem(r.selected));
        auto *state = readOnly(QString());
        state->setIcon(statusIcon(r.image, true));
        m_rowsGrid->setItem(i, 1, state);
        m_rowsGrid->setItem(i, 2, readOnly(r.display()));
        m_rowsGrid->setItem(i, 3, readOnly(r.status));
    }
    m_rowsGrid->blockSignals(false);
    m_rowsGrid->setColumnWidth(0, 32);
    m_rowsGrid->setColumnWidth(1, 32);
    m_rowsGrid->resizeColumnToContents(2);
}

// Works for a direct call and for a click on the box. If the box is on and the call passes false,
// setChecked(false) emits toggled, the nested call finds both equal and does the work, and the
// outer call returns. The rows are thus refilled once.
void TF_Spxxgl_Import::setAllSelected(bool on)
{
    if (m_all->isChecked() != on) {
        m_all->setChecked(on); // comes back here through toggled
        return;
    }
    for (GoodsListRow &r : m_list)
        r.selected = on;
    m_import->setEnabled(on);
    fillRows();
}

// Unlike the document import this does not close the dialog: the grid is refilled with the new
// states, then the summary is shown, and goodsImported is emitted once that message returns.
bool TF_Spxxgl_Import::importRows()
{
    if (m_list.isEmpty()) {
        Prompter::instance().info(this, QStringLiteral("模板中没有数据，不能进行导入操作！"));
        return false;
    }
    ImportSummary summary;
    // The import writes its results into a copy. A run reported as failed leaves m_list, and so
    // the grid, in the state from before.
    QList<GoodsListRow> list = m_list;
    const bool done = runWithProgress(this, m_progress, [&](const ProgressSink &progress) {
        // The settings are read here again because the box against repeated names sits on this
        // panel and may have changed since toRows ran.
        summary = GoodsImport::importRows(m_ctx, m_sheet, settings(), list, progress);
    });
    if (!done)
        return false;
    m_list = list;
    fillRows();
    Prompter::instance().info(this, summaryMessage(summary, true));
    emit goodsImported();
    return true;
}
