/*
 * Lists the goods beside a tree of their classes and starts everything done with them: adding,
 * changing, disabling, deleting, importing, exporting and printing. readRows loads the goods of
 * one scope into m_rows, showRows picks those of the chosen class into m_shown, and the grid's own
 * filter then narrows them by the search text. A row of the grid therefore leads through the
 * filter model to m_shown and from there to m_rows. Actions remember the goods by code, because a
 * reload replaces the rows, and select it again afterwards.
 */
#include "TF_Spxxgl.h"

#include "GoodsClassView.h"
#include "GoodsEditDialog.h"
#include "TF_Spxxgl_JmModi.h"
#include "TF_Spxxgl_Tmbq.h"

#include "core/Context.h"
#include "core/Database.h"
#include "core/Decimal.h"
#include "core/ValueText.h"
#include "masterdata/GoodsEditor.h"
#include "masterdata/GoodsList.h"
#include "reports/BarcodeLabels.h"
#include "reports/ListExports.h"
#include "reports/PriceTagData.h"
#include "reports/ReportData.h"
#include "ui/common/DataGrid.h"
#include "ui/common/GridRowsModel.h"
#include "ui/common/InputFilter.h"
#include "ui/common/KeyNavigation.h"
#include "ui/common/NumberEdit.h"
#include "ui/common/Prompter.h"
#include "ui/common/WindowRegistry.h"
#include "ui/imports/ImportWindows.h"
#include "ui/reports/ReportPreview.h"
#include "ui/settings/DialogButtons.h"
#include "ui/settings/GuardedAction.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QSqlRecord>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// These are column headings, by which the grid is told what to hide; kPriceIn has to equal the
// caption used in GoodsList::allColumns().
const QString kPriceIn = u"预设进价"_s;
const QString kIdColumn = u"id"_s;
const QString kClassColumn = u"gc_sn"_s;

} // namespace

TF_Spxxgl::TF_Spxxgl(Context &ctx, QWidget *parent)
    : QDialog(parent), m_ctx(ctx), m_tree(new GoodsClassView(ctx)), m_className(new QLineEdit),
      m_key(new QLineEdit), m_showDisabled(new QCheckBox(u"显示禁用商品"_s)), m_grid(new DataGrid),
      m_model(new GridRowsModel(this)), m_menu(new QMenu(this))
{
    setObjectName(u"TF_Spxxgl"_s);
    setWindowTitle(u"配件信息管理"_s);

    // The headings follow allColumns(), with id and class code added at the end. readRows fills
    // the cells in the same order, so with 20 listed columns the id is cell 20 and the class code
    // cell 21.
    QStringList headings;
    for (const GoodsListColumn &c : GoodsList::allColumns())
        headings << c.caption;
    headings << kIdColumn << kClassColumn;
    m_model->setHeadings(headings);
    // When no column has this caption the index is -1, and showRows then draws no check boxes.
    m_checkColumn = int(headings.indexOf(u"禁用"_s));
    m_grid->setObjectName(u"grid_Goods"_s);
    m_grid->setModel(m_model);
    m_grid->view()->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setToolTip(u"在右键菜单中禁用商品信息，打印商品信息"_s);
    m_grid->setFilterColumns({u"名称简码"_s, u"商品名称"_s, u"商品编号"_s, u"产品规格"_s, u"条形码"_s});
    m_grid->setCountCaption(u"商品合计:"_s, u"商品编号"_s);

    auto *splitter = new QSplitter(Qt::Horizontal);
    splitter->addWidget(buildClassGroup());
    splitter->addWidget(buildGoodsGroup());
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({260, 740});
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(splitter);

    m_menu->addAction(u"修改(&S)"_s, this, &TF_Spxxgl::modifyCurrent);
    m_menu->addAction(u"删除(&T)"_s, this, &TF_Spxxgl::deleteCurrent);
    m_menu->addSeparator();
    m_disableAction = m_menu->addAction(u"禁用(&U)"_s);
    m_disableAction->setCheckable(true);
    // triggered comes only from a user's choice, so the setChecked calls that merely show the
    // state do not disable or enable a goods.
    connect(m_disableAction, &QAction::triggered, this, &TF_Spxxgl::toggleDisabled);
    m_menu->addAction(u"修改简码(&V)"_s, this, &TF_Spxxgl::editInitials);
    m_menu->addAction(u"显示该类别商品(&W)"_s, this, &TF_Spxxgl::showClassOfCurrent);
    m_menu->addSeparator();
    m_menu->addAction(u"打印被选择商品的标价签(&X)"_s, this, &TF_Spxxgl::printSelectedTags);
    m_menu->addAction(u"打印所有商品的标价签(&Y)"_s, this, &TF_Spxxgl::printAllTags);
    m_labelActions << m_menu->addAction(u"打印被选择商品的条码标签(&B)"_s, this, &TF_Spxxgl::printSelectedLabels)
                   << m_menu->addAction(u"打印所有商品的条码标签(&C)"_s, this, &TF_Spxxgl::printAllLabels);
    m_menu->addAction(u"打印商品信息(&Z)"_s, this, &TF_Spxxgl::printList);
    // The parameter and the state of the current goods are looked up each time the menu opens, so
    // the label entries and the check mark follow changes made while the window is open.
    connect(m_menu, &QMenu::aboutToShow, this, [this] {
        for (QAction *a : std::as_const(m_labelActions))
            a->setVisible(m_ctx.settings.paramOn(u"cs_barcode"_s));
        if (const Row *row = currentRowData())
            m_disableAction->setChecked(row->disabled);
    });
    m_grid->setContextMenu(m_menu);
    connect(m_grid, &DataGrid::rowActivated, this, &TF_Spxxgl::modifyCurrent);

    connect(m_tree, &GoodsClassView::classSelected, this, [this](const QString &code) {
        // A class chosen in the tree replaces whatever filtered the list.
        const QSignalBlocker block(m_key);
        m_key->clear();
        // The blocked m_key does not announce its clearing, so the grid's filter is emptied by
        // hand. It happens before setClassPrefix, which selects a row among those visible.
        m_grid->setFilterText(QString());
        setClassPrefix(code);
    });
    connect(m_tree, &GoodsClassView::classRenamed, this, [this] {
        // The list shows class names: read it again.
        const QSignalBlocker block(m_showDisabled);
        // Blocking the signal avoids a second read: a changed check box would otherwise run
        // reloadList before the readRows below.
        m_showDisabled->setChecked(false);
        readRows(int(GoodsList::Scope::Active));
    });
    connect(m_showDisabled, &QCheckBox::toggled, this, [this] { reloadList(); });

    bindKey(this, Qt::Key_F6, [this] { focusField(m_key); });
    resize(1000, 600);
}

QWidget *TF_Spxxgl::buildClassGroup()
{
    auto *group = new QGroupBox(u"商品类别"_s);
    auto *v = new QVBoxLayout(group);
    auto *find = new QHBoxLayout;
    find->addWidget(new QLabel(u"类别名称："_s));
    m_className->setObjectName(u"tname"_s);
    find->addWidget(m_className, 1);
    QPushButton *search = addButtonRow(find, group, {{u"查找"_s, u"btn_FindClass"_s}}, false).first();
    v->addLayout(find);
    for (const QString &hint : {u"单击右键,在弹出菜单中选择不同"_s, u"菜单项进行类别的添加,删除,修改,"_s, u"移动等操作"_s}) {
        auto *label = new QLabel(hint);
        label->setProperty("hint", true);
        v->addWidget(label);
    }
    v->addWidget(m_tree, 1);

    // Typing moves to a matching class at once. Only the button and Enter go back to the root when
    // nothing matches, so a half-typed name does not reset the tree.
    connect(m_className, &QLineEdit::textEdited, this, [this](const QString &text) { m_tree->findClass(text); });
    connect(search, &QPushButton::clicked, this, [this] {
        if (!m_tree->findClass(m_className->text()))
            m_tree->reloadAtRoot();
    });
    connect(m_className, &QLineEdit::returnPressed, search, &QPushButton::click);
    return group;
}

QWidget *TF_Spxxgl::buildGoodsGroup()
{
    auto *group = new QGroupBox(u"商品列表"_s);
    auto *v = new QVBoxLayout(group);
    auto *buttons = new QHBoxLayout;
    const auto made = addButtonRow(buttons, group,
                                   {{u"增加"_s, u"btn_Add"_s}, {u"修改"_s, u"btn_Modi"_s}, {u"删除"_s, u"btn_Del"_s},
                                    {u"导出"_s, u"btn_Export"_s}, {u"导入"_s, u"btn_Import"_s},
                                    {u"退出"_s, u"btn_Exit"_s}, {u"打印"_s, u"btn_Print"_s}},
                                   false);
    connect(made[0], &QPushButton::clicked, this, &TF_Spxxgl::addGoods);
    connect(made[1], &QPushButton::clicked, this, &TF_Spxxgl::modifyCurrent);
    connect(made[2], &QPushButton::clicked, this, &TF_Spxxgl::deleteCurrent);
    connect(made[3], &QPushButton::clicked, this, &TF_Spxxgl::exportList);
    connect(made[4], &QPushButton::clicked, this, &TF_Spxxgl::importGoods);
    connect(made[5], &QPushButton::clicked, this, &TF_Spxxgl::reject);
    connect(made[6], &QPushButton::clicked, this, &TF_Spxxgl::printList);
    v->addLayout(buttons);

    auto *search = new QHBoxLayout;
    search->addWidget(new QLabel(u"输入商品相关信息进行查询(F6)："_s));
    m_key->setObjectName(u"tkey"_s);
    m_key->setToolTip(u"可以输入商品编号、商品名称、名称简码进行查询"_s);
    installInputFilter(m_key);
    search->addWidget(m_key, 1);
    QPushButton *find = addButtonRow(search, group, {{u"查询"_s, u"btn_Search"_s}}, false).first();
    m_showDisabled->setObjectName(u"chk_ShowDisabled"_s);
    search->addWidget(m_showDisabled);
    v->addLayout(search);
    v->addWidget(m_grid, 1);

    // The same filter serves typing and the button. It works on the rows already loaded and chosen
    // by class, and does not query the database.
    auto filter = [this] { m_grid->setFilterText(m_key->text().trimmed()); };
    connect(m_key, &QLineEdit::textChanged, this, filter);
    connect(find, &QPushButton::clicked, this, filter);
    return group;
}

void TF_Spxxgl::showEvent(QShowEvent *event)
{
    // Each coming to the front starts from the root and the enabled goods.
    applyColumns();
    {
        // The check box and the search field are reset with their signals blocked, so the goods
        // are read once, by readRows below, and not also by reloadList.
        const QSignalBlocker block(m_showDisabled);
        m_showDisabled->setChecked(false);
    }
    {
        const QSignalBlocker block(m_key);
        m_key->clear();
        m_grid->setFilterText(QString());
    }
    // The prefix must be empty before readRows, which ends in showRows and would otherwise still
    // apply the class chosen earlier.
    m_classPrefix.clear();
    readRows(int(GoodsList::Scope::Enabled));
    m_tree->reloadAtRoot();
    QDialog::showEvent(event);
}

void TF_Spxxgl::applyColumns()
{
    // The grid is given the full column list, matching the headings and cells; which columns can
    // be seen is settled by hiding. GoodsList::columns() serves only to find out whether the
    // purchase price belongs to the view.
    m_grid->setViewColumns(GoodsList::allColumns(), m_ctx.settings.moneyDecimals, m_ctx.settings.quantityDecimals);
    QStringList hidden{kIdColumn, kClassColumn};
    bool priceVisible = false;
    runGuarded(this, [&] {
        for (const GoodsListColumn &c : GoodsList::columns(m_ctx))
            priceVisible = priceVisible || c.field == u"g_jj"_s;
    });
    // priceVisible starts as false and a failed read leaves it so, which means the price column is
    // hidden in that case too.
    if (!priceVisible)
        hidden << kPriceIn;
    m_grid->setHiddenColumns(hidden);
}

void TF_Spxxgl::readRows(int scope)
{
    m_scope = scope;
    // The code is taken before the model is reset, as the current row is lost with the old rows.
    const QString current = currentCode();
    QList<Row> rows;
    const QList<GoodsListColumn> columns = GoodsList::allColumns();
    const bool read = runGuarded(this, [&] {
        QSqlQuery q = GoodsList::open(m_ctx, GoodsList::Scope(scope));
        // Fields by position, found once: a record per field and row would
        // read every field of the row again each time.
        const QSqlRecord fields = q.record();
        // Positions in the query are kept apart from positions in the cells: at[i] is the query
        // field for column i, whatever order the query returns its fields in.
        QList<int> at;
        for (const GoodsListColumn &c : columns)
            at << fields.indexOf(c.field);
        const int idAt = fields.indexOf(u"id"_s), codeAt = fields.indexOf(u"g_sn"_s);
        const int classAt = fields.indexOf(u"gc_sn"_s), disabledAt = fields.indexOf(u"g_jy"_s);
        while (q.next()) {
            Row row;
            row.id = q.value(idAt).toInt();
            row.code = valueText(q.value(codeAt));
            row.classCode = valueText(q.value(classAt));
            row.disabled = isOn(bitText(q.value(disabledAt)));
            for (int i = 0; i < columns.size(); ++i) {
                // Numbers pass through Decimal and stay values; the check column becomes the text
                // that isOn() understands, and the rest becomes plain text.
                const QVariant value = q.value(at.at(i));
                if (columns.at(i).isNumber())
                    row.cells << Decimal::fromVariant(value).variant();
                else
                    row.cells << (i == m_checkColumn ? bitText(value) : valueText(value));
            }
            row.cells << row.id << row.classCode;
            rows << row;
        }
    });
    // Only a complete read replaces m_rows. After a failure the previous goods are shown again
    // instead of a partly filled list.
    if (read) {
        // The model's rows point into the old list until they are shown anew.
        m_model->setRows(0, {});
        m_shown.clear();
        m_rows = std::move(rows);
    }
    showRows(current);
}

void TF_Spxxgl::showRows(const QString &current)
{
    // Class codes are matched by their beginning, so a class brings its subclasses along: prefix
    // "01" takes "01" and "0102" but not "02". An empty prefix takes all rows. m_shown holds
    // indexes into m_rows, not copies.
    m_shown.clear();
    for (int i = 0; i < m_rows.size(); ++i)
        if (m_classPrefix.isEmpty() || m_rows.at(i).classCode.startsWith(m_classPrefix))
            m_shown << i;
    // The model keeps this function and calls it while painting, so m_rows and m_shown must stay
    // in step for as long as the rows are shown. cells.value() gives an empty value for a column
    // beyond the end.
    m_model->setRows(int(m_shown.size()), [this](int row, int column, int role) -> QVariant {
        const QVariant value = m_rows.at(m_shown.at(row)).cells.value(column);
        if (column == m_checkColumn) {
            if (role == Qt::CheckStateRole)
                return isOn(value.toString()) ? Qt::Checked : Qt::Unchecked;
            // The check column offers its value only for editing roles; returning it for display
            // as well would print the raw text beside the check box.
            return role == Qt::EditRole ? value : QVariant();
        }
        return GridRowsModel::isValueRole(role) ? value : QVariant();
    });
    // The former goods is selected again if it is still visible, otherwise the first row, so that
    // the actions have a current goods whenever the list is not empty.
    if (!selectCode(current) && m_grid->rowCount() > 0)
        m_grid->view()->selectRow(0);
}

void TF_Spxxgl::setClassPrefix(const QString &prefix)
{
    const QString current = currentCode();
    m_classPrefix = prefix;
    showRows(current);
}

void TF_Spxxgl::reloadList()
{
    // With the box ticked the scope is All, otherwise Active. showEvent does not come through here
    // and opens with Enabled.
    readRows(int(m_showDisabled->isChecked() ? GoodsList::Scope::All : GoodsList::Scope::Active));
}

const TF_Spxxgl::Row *TF_Spxxgl::currentRowData() const
{
    // The grid's row is an index into m_shown: with m_shown = {2, 5, 7}, row 1 is m_rows[5]. The
    // pointer returned is good only until readRows replaces m_rows, so callers that reload copy
    // what they need first.
    const int row = m_grid->currentRow();
    if (row < 0 || row >= m_shown.size())
        return nullptr;
    return &m_rows.at(m_shown.at(row));
}

QString TF_Spxxgl::currentCode() const
{
    const Row *row = currentRowData();
    return row ? row->code : QString();
}

bool TF_Spxxgl::selectCode(const QString &code)
{
    if (code.isEmpty())
        return false;
    const int column = m_grid->columnOf(u"商品编号"_s);
    // The search runs over the filter model from its first row, so a goods hidden by the search
    // text is not found and the selection stays where it was. One hit is enough, and it is mapped
    // back because setCurrentRow is given a model row.
    const QModelIndexList hits =
        m_grid->filterModel()->match(m_grid->filterModel()->index(0, column), Qt::EditRole, code, 1, Qt::MatchExactly);
    if (hits.isEmpty())
        return false;
    m_grid->setCurrentRow(m_grid->filterModel()->mapToSource(hits.first()).row());
    return true;
}

QStringList TF_Spxxgl::shownCodes() const
{
    QStringList codes;
    const int column = m_grid->columnOf(u"商品编号"_s);
    // The codes come in the order of the filter model, so they follow the search text as well as
    // the class.
    for (int r = 0; r < m_grid->filterModel()->rowCount(); ++r)
        codes << m_grid->filterModel()->index(r, column).data(Qt::EditRole).toString();
    return codes;
}

void TF_Spxxgl::addGoods()
{
    if (!m_add)
        m_add = new TF_Spxxgl_Add(m_ctx, this);
    // The dialog's result is not asked: the entry window stays open for further goods, so some may
    // have been saved however it was closed.
    m_add->exec();
    // The entry window's class panel may have changed the classes.
    m_tree->reload();
    reloadList();
}

void TF_Spxxgl::modifyCurrent()
{
    const QString code = currentCode();
    if (code.isEmpty())
        return;
    if (!m_modify)
        m_modify = new TF_Spxxgl_Modi(m_ctx, this);
    // setGoods loads the goods and reports a failure itself, so the window simply does not open.
    if (!m_modify->setGoods(code))
        return;
    if (m_modify->exec() == QDialog::Accepted)
        reloadList();
    // The tree is read again even after a cancel, since classes can be changed in the window's
    // class panel without saving the goods. Selecting the goods comes last, after both reloads.
    m_tree->reload();
    selectCode(code);
}

void TF_Spxxgl::deleteCurrent()
{
    const QString code = currentCode();
    if (code.isEmpty())
        return;
    // A goods that may not be deleted yields a text saying why; an empty text means it may. This
    // is settled before the question, so the user is not asked to confirm something that is then
    // refused.
    QString refusal;
    if (!runGuarded(this, [&] { refusal = GoodsEditor::removeRefusal(m_ctx, code); }))
        return;
    if (!refusal.isEmpty()) {
        Prompter::instance().info(this, refusal);
        return;
    }
    if (Prompter::instance().askYesNo(this, u"您确定要删除该商品信息吗！"_s) != Prompter::Yes)
        return;
    if (runGuarded(this, [&] { GoodsEditor::remove(m_ctx, code); }))
        reloadList();
}

void TF_Spxxgl::toggleDisabled()
{
    const Row *row = currentRowData();
    if (!row)
        return;
    // Code and new state are copied because the reload below replaces m_rows and leaves the row
    // pointer invalid.
    const QString code = row->code;
    // The new state is derived from the loaded row, not from the action, whose mark has already
    // been flipped by the click.
    const bool disable = !row->disabled;
    m_disableAction->setChecked(disable);
    if (!runGuarded(this, [&] { GoodsEditor::setDisabled(m_ctx, code, disable); }))
        return;
    // The goods stays in sight with its mark: the list turns to all goods.
    if (m_showDisabled->isChecked())
        reloadList();
    else
        m_showDisabled->setChecked(true);
    selectCode(code);
}

void TF_Spxxgl::editInitials()
{
    const QString code = currentCode();
    if (code.isEmpty())
        return;
    if (!m_initials)
        m_initials = new TF_Spxxgl_JmModi(m_ctx, this);
    if (!m_initials->setGoods(code))
        return;
    if (m_initials->exec() == QDialog::Accepted)
        reloadList();
    selectCode(code);
}

void TF_Spxxgl::showClassOfCurrent()
{
    const Row *row = currentRowData();
    if (!row)
        return;
    // The row pointer stays valid throughout, as only m_shown is rebuilt here and not m_rows. The
    // code is kept to find the goods again among the rows of its class.
    const QString code = row->code;
    {
        const QSignalBlocker block(m_key);
        m_key->clear();
        // The search text has to go first, or it would still hide other goods of the class.
        m_grid->setFilterText(QString());
    }
    setClassPrefix(row->classCode);
    selectCode(code);
}

void TF_Spxxgl::exportList()
{
    m_grid->exportRows(this);
}

void TF_Spxxgl::importGoods()
{
    // The import window belongs to the import area, which registers it by name.
    static WindowRegistry imports;
    // The registry is static and is filled on first use only, so later calls find the window
    // already registered.
    if (!imports.has(u"TF_Spxxgl_Import"_s))
        registerImportWindows(imports);
    QDialog *window = imports.window(u"TF_Spxxgl_Import"_s, m_ctx, this);
    if (!window) {
        Prompter::instance().info(this, u"该功能尚未开放"_s);
        return;
    }
    window->exec();
    // The goods are read again whatever the import window returns.
    reloadList();
}

PrintJob TF_Spxxgl::goodsListJob()
{
    // The print follows what the grid shows: its class and search filters.
    ListReport list = listPrint(m_ctx, u"goods"_s);
    static const QStringList fields = {u"g_sn"_s, u"g_name"_s, u"gc_name"_s, u"dw_name"_s,
                                       u"gg_name"_s, u"g_sccs"_s, u"g_bz"_s};
    // Each field is turned into its position in allColumns(), which is also its position in a
    // row's cells, so the values leave in the order of the report's fields.
    QList<int> at;
    const QList<GoodsListColumn> all = GoodsList::allColumns();
    for (const QString &field : fields) {
        for (int i = 0; i < all.size(); ++i)
            if (all.at(i).field == field)
                at << i;
    }
    // The report description is kept, but its rows are replaced by those of the grid.
    list.rows.clear();
    for (int r = 0; r < m_grid->filterModel()->rowCount(); ++r) {
        // Two steps lead to the goods: from the filter model to a row of the grid's model, then
        // through m_shown to m_rows. Skipping the first would print the wrong goods as soon as a
        // search text is set.
        const int source = m_grid->filterModel()->mapToSource(m_grid->filterModel()->index(r, 0)).row();
        const Row &row = m_rows.at(m_shown.at(source));
        QVariantList values;
        for (int i : std::as_const(at))
            values << row.cells.at(i);
        list.rows << values;
    }
    return buildListReport(list);
}

PrintJob TF_Spxxgl::priceTagJob(bool allGoods)
{
    PrintJob job;
    job.report = priceTagReport(m_ctx.settings.moneyDecimals);
    const Row *row = currentRowData();
    // Id 0 asks for the tags of all goods. It also results when there is no current row, which is
    // why printSelectedTags checks for one beforehand.
    const int id = allGoods || !row ? 0 : row->id;
    job.data = priceTagData(m_ctx, id);
    return job;
}

std::optional<PrintJob> TF_Spxxgl::barcodeLabelJob(bool allGoods)
{
    QList<BarcodeLabels::Request> requests;
    if (allGoods) {
        int barcodeAt = -1;
        const QList<GoodsListColumn> all = GoodsList::allColumns();
        for (int i = 0; i < all.size(); ++i) {
            if (all.at(i).field == u"g_sptm"_s)
                barcodeAt = i;
        }
        // All goods means all that were read: m_rows ignores the chosen class and the search text,
        // unlike the printed list. Goods with a blank barcode are passed over here, whereas a
        // single selected goods is requested without that test.
        for (const Row &row : std::as_const(m_rows)) {
            if (!row.cells.value(barcodeAt).toString().trimmed().isEmpty())
                requests << BarcodeLabels::Request{row.code, std::nullopt};
        }
    } else if (const Row *row = currentRowData()) {
        requests << BarcodeLabels::Request{row->code, std::nullopt};
    }
    // Nothing to print ends here, before the user is asked for a number of labels. Like a
    // cancelled question it gives no job.
    if (requests.isEmpty())
        return std::nullopt;
    TF_Spxxgl_Tmbq ask(this);
    if (ask.exec() != QDialog::Accepted)
        return std::nullopt;
    // The number entered applies to every goods requested: 3 goods and a count of 2 ask for 2
    // labels of each.
    for (BarcodeLabels::Request &r : requests)
        r.count = ask.count();
    PrintJob job;
    job.report = BarcodeLabels::labelTemplate(m_ctx.db.homeDir());
    job.data = BarcodeLabels::labelData(BarcodeLabels::labelsFor(m_ctx, requests));
    return job;
}

void TF_Spxxgl::previewJob(const std::function<PrintJob()> &make)
{
    if (m_grid->rowCount() == 0)
        return;
    PrintJob job;
    // The data is collected under the guard and the preview opens only once that has succeeded.
    // The maker is passed as a function so that its queries run inside the guard.
    if (!runGuarded(this, [&] { job = make(); }))
        return;
    showReportPreview(job.report, job.data, job.variables, this);
}

void TF_Spxxgl::printList()
{
    previewJob([this] { return goodsListJob(); });
}

void TF_Spxxgl::printSelectedTags()
{
    if (!currentRowData())
        return;
    previewJob([this] { return priceTagJob(false); });
}

void TF_Spxxgl::printAllTags()
{
    previewJob([this] { return priceTagJob(true); });
}

void TF_Spxxgl::printSelectedLabels()
{
    std::optional<PrintJob> job;
    // previewJob is not used here because the maker may return no job. The guard tells whether it
    // ran without failing, and the test of job whether there is something to show.
    if (runGuarded(this, [&] { job = barcodeLabelJob(false); }) && job)
        showReportPreview(job->report, job->data, job->variables, this);
}

void TF_Spxxgl::printAllLabels()
{
    std::optional<PrintJob> job;
    if (runGuarded(this, [&] { job = barcodeLabelJob(true); }) && job)
        showReportPreview(job->report, job->data, job->variables, this);
}
