/*
 * Shows suppliers or customers in a grid and passes adding, changing, deleting, forbidding,
 * printing and exporting on to dialogs, PartnerBook and the report code. reload() reads the
 * partners into m_rows, fillModel() copies those matching m_fields into the model and notes their
 * places in m_shown, and the grid's key filter then hides further rows. A grid row therefore leads
 * to its partner through m_shown. After a successful write the list is read again, not patched.
 */
#include "PartnerListWindow.h"

#include "core/CleanText.h"
#include "core/Context.h"
#include "core/Decimal.h"
#include "core/ValueText.h"
#include "ui/common/DataGrid.h"
#include "ui/common/InputFilter.h"
#include "ui/common/KeyNavigation.h"
#include "ui/common/Prompter.h"
#include "ui/common/WindowPlacement.h"
#include "ui/reports/ReportPreview.h"
#include "ui/settings/DialogButtons.h"
#include "ui/settings/GuardedAction.h"

#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Headings, hidden columns and filter columns are matched by caption, so they share these
// constants.
const QString kCodeColumn = u"编号"_s;
const QString kInitialsColumn = u"拼音码"_s;

bool isSupplier(PartnerKind kind)
{
    return kind == PartnerKind::Supplier;
}

} // namespace

// Builds the widgets and wiring only; the partners are read when the window is shown.
PartnerListWindow::PartnerListWindow(Context &ctx, PartnerKind kind, QWidget *parent)
    : QDialog(parent), m_ctx(ctx), m_kind(kind), m_model(new QStandardItemModel(this)), m_grid(new DataGrid),
      m_key(new QLineEdit), m_menu(new QMenu(this)), m_forbid(nullptr)
{
    const bool supplier = isSupplier(kind);
    const PartnerTraits &t = partnerTraits(kind);
    setWindowTitle(supplier ? u"供货商信息"_s : u"客户信息"_s);

    // The search panel.
    auto *panel = new QWidget;
    panel->setObjectName(u"pnl_Search"_s);
    panel->setProperty("panel", true);
    auto *panelRow = new QHBoxLayout(panel);
    panelRow->addWidget(new QLabel(supplier ? u"请输入供货商的相关信息进行查询："_s : u"请输入客户的相关信息进行查询："_s));
    m_key->setObjectName(u"tkey"_s);
    m_key->setMaxLength(50);
    installInputFilter(m_key);
    connect(m_key, &QLineEdit::returnPressed, this, &PartnerListWindow::keySearch);
    panelRow->addWidget(m_key, 1);
    auto *searchButtons = new QHBoxLayout;
    const auto search = addButtonRow(searchButtons, panel, {{u"查询(F2)"_s, u"btn_Query"_s}}, false);
    connect(search[0], &QPushButton::clicked, this, &PartnerListWindow::keySearch);
    panelRow->addLayout(searchButtons);
    auto *hint = new QLabel(supplier ? u"(被“禁用”的供货商，做采购操作时将不再显示)"_s
                                     : u"(被“禁用”的客户，做销售操作时将不再显示)"_s);
    hint->setObjectName(u"lbl_Hint"_s);
    panelRow->addWidget(hint);

    auto *tools = new QHBoxLayout;
    // The buttons come back in the order of this list, and the connections below pick them by
    // index, so a new entry in the middle shifts the indexes after it.
    const auto made = addButtonRow(tools, this,
                                   {{u"增加"_s, u"btn_Add"_s}, {u"修改"_s, u"btn_Modi"_s}, {u"删除"_s, u"btn_Del"_s},
                                    {u"打印"_s, u"btn_Print"_s}, {u"查找"_s, u"btn_Search"_s},
                                    {u"导出"_s, u"btn_Export"_s}, {u"退出"_s, u"btn_Exit"_s}},
                                   false);
    connect(made[0], &QPushButton::clicked, this, &PartnerListWindow::addPartner);
    connect(made[1], &QPushButton::clicked, this, &PartnerListWindow::modifyCurrent);
    connect(made[2], &QPushButton::clicked, this, &PartnerListWindow::deleteCurrent);
    connect(made[3], &QPushButton::clicked, this, &PartnerListWindow::print);
    connect(made[4], &QPushButton::clicked, this, &PartnerListWindow::fieldSearch);
    connect(made[5], &QPushButton::clicked, this, &PartnerListWindow::exportRows);
    connect(made[6], &QPushButton::clicked, this, &PartnerListWindow::reject);

    // The grid: the code and the pinyin initials are searched but not shown.
    const QList<PartnerListColumn> columns = PartnerBook::columns(kind);
    // This order must match the cells of a PartnerBook row and the fixed column numbers in
    // fillModel(): code 0, initials 1, then the visible columns from 2 on.
    QStringList headings{kCodeColumn, kInitialsColumn};
    headings << captionsOf(columns);
    m_model->setHorizontalHeaderLabels(headings);
    m_grid->setObjectName(supplier ? u"grid_Ghs"_s : u"grid_Kh"_s);
    m_grid->setModel(m_model);
    m_grid->view()->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setHiddenColumns({kCodeColumn, kInitialsColumn});
    m_grid->setViewColumns(columns, m_ctx.settings.moneyDecimals, m_ctx.settings.quantityDecimals);
    m_grid->setCountCaption(supplier ? u"合计：  "_s : u"合计："_s, t.nameLabel);
    m_grid->setFilterColumns({kCodeColumn, t.nameLabel, kInitialsColumn, u"联系人"_s, u"联系电话"_s, u"联系地址"_s});
    connect(m_grid, &DataGrid::rowActivated, this, &PartnerListWindow::modifyCurrent);

    // The pop-up menu.
    m_menu->setObjectName(u"pm_Partner"_s);
    m_menu->addAction(u"增加(&T)"_s, this, &PartnerListWindow::addPartner);
    m_menu->addAction(u"修改(&U)"_s, this, &PartnerListWindow::modifyCurrent);
    m_menu->addAction(u"删除(&V)"_s, this, &PartnerListWindow::deleteCurrent);
    m_forbid = m_menu->addAction(u"禁用(&W)"_s);
    m_forbid->setObjectName(u"act_Forbid"_s);
    m_forbid->setCheckable(true);
    // Connected to triggered, not toggled: prepareMenu() sets the tick with setChecked(), which
    // emits toggled, and that must not write to the database.
    connect(m_forbid, &QAction::triggered, this, &PartnerListWindow::toggleForbidden);
    m_menu->addSeparator();
    m_menu->addAction(u"查找(&X)"_s, this, &PartnerListWindow::fieldSearch);
    m_menu->addAction(u"全部(&Y)"_s, this, &PartnerListWindow::showAll);
    m_menu->addAction(u"打印(&Z)"_s, this, &PartnerListWindow::print);
    connect(m_menu, &QMenu::aboutToShow, this, &PartnerListWindow::prepareMenu);
    m_grid->setContextMenu(m_menu);

    bindKey(this, Qt::Key_F2, [this] { keySearch(); });

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(panel);
    layout->addLayout(tools);
    layout->addWidget(m_grid, 1);
    installEnterPressesButtons(this);
    resize(900, 520);
}

void PartnerListWindow::showEvent(QShowEvent *event)
{
    // Read at each show, so changes made elsewhere while the window was closed appear.
    reload();
    QDialog::showEvent(event);
    // Comes after the base handler, which does its own positioning of the dialog.
    placeOverParent(this);
}

void PartnerListWindow::reload()
{
    // Taken before fillModel() empties the model and the current row is lost.
    const QString current = currentCode();
    QList<Row> rows;
    // Reads into a local list, so a failed read leaves the old rows and the grid as they were.
    const bool read = runGuarded(this, [&] {
        for (const PartnerBook::PartnerListRow &r : PartnerBook::listRows(m_ctx, m_kind))
            rows.append({r.code, r.cells, r.forbidden});
    });
    if (!read)
        return;
    m_rows = rows;
    fillModel();
    // A code that has gone, such as one just deleted, makes the first visible row current instead.
    selectCode(current);
}

// Rebuilds the model and m_shown together from m_rows, without touching the database. A row must
// match each non-empty key of m_fields, ignoring case; an empty key matches anything. With name
// "ab" and the rest empty, "Cab Ltd" stays whatever its telephone is.
void PartnerListWindow::fillModel()
{
    const PartnerTraits &t = partnerTraits(m_kind);
    // Header columns: code, initials, then the visible ones; the field
    // search compares name, contact, telephone and address.
    const int name = 2, contact = 3, tele = 4, address = 8;
    Q_UNUSED(t);
    auto contains = [](const QString &cell, const QString &key) {
        return key.isEmpty() || cell.contains(key, Qt::CaseInsensitive);
    };
    // Emptied before the rows go, so that currentCode() called during the removal gives an empty
    // code, not a stale one.
    m_shown.clear();
    // removeRows() keeps the headings, which clear() would drop along with the rows.
    m_model->removeRows(0, m_model->rowCount());
    for (int i = 0; i < m_rows.size(); ++i) {
        const QVariantList &cells = m_rows.at(i).cells;
        auto text = [&cells](int column) { return cells.value(column).toString(); };
        if (!contains(text(name), m_fields.name) || !contains(text(contact), m_fields.contact)
            || !contains(text(tele), m_fields.tele) || !contains(text(address), m_fields.address))
            continue;
        QList<QStandardItem *> items;
        for (const QVariant &cell : cells) {
            auto *item = new QStandardItem;
            // Stores the variant itself, not its text, so a number stays a number in the model.
            item->setData(cell, Qt::EditRole);
            items << item;
        }
        m_model->appendRow(items);
        // One entry per model row. If only partners 1 and 4 of m_rows match, m_shown is {1, 4} and
        // model row 1 stands for m_rows[4].
        m_shown.append(i);
    }
    m_grid->refreshFooter();
}

// The grid's current row counts in model rows, so it indexes m_shown directly, whatever the key
// filter hides.
QString PartnerListWindow::currentCode() const
{
    const int row = m_grid->currentRow();
    return row >= 0 && row < m_shown.size() ? m_rows.at(m_shown.at(row)).code : QString();
}

// Makes the row of the code current. When the code is not in the model, the first row that passes
// the key filter is taken; callers pass an empty code to get just that.
void PartnerListWindow::selectCode(const QString &code)
{
    for (int i = 0; i < m_shown.size(); ++i) {
        if (m_rows.at(m_shown.at(i)).code == code) {
            m_grid->setCurrentRow(i);
            return;
        }
    }
    // The filter's row 0 has to be turned into a model row first: with model rows 0 and 1 hidden
    // and no sorting, it is model row 2.
    if (!m_shown.isEmpty() && m_grid->rowCount() > 0)
        m_grid->setCurrentRow(m_grid->filterModel()->mapToSource(m_grid->filterModel()->index(0, 0)).row());
}

// The key search and the field search replace each other: this one drops the field keys and
// refills the model in full before the key filter is set.
void PartnerListWindow::keySearch()
{
    m_fields = {};
    fillModel();
    // Only the filter gets the trimmed and cleaned text; the box keeps what was typed.
    m_grid->setFilterText(cleanSqlText(m_key->text().trimmed(), CleanForm::Full));
    selectCode(QString());
}

void PartnerListWindow::showAll()
{
    // With the box empty, keySearch() clears both the field keys and the key filter.
    m_key->clear();
    keySearch();
}

void PartnerListWindow::fieldSearch()
{
    PartnerSearchDialog *dialog = searchDialog();
    if (dialog->exec() != QDialog::Accepted)
        return;
    applyFieldSearch(dialog->keys());
}

// The counterpart of keySearch(): removes the key filter, then limits the model itself by the
// field keys. The text in the key box stays there but no longer applies.
void PartnerListWindow::applyFieldSearch(const PartnerSearchKeys &keys)
{
    if (keys.isEmpty()) {
        showAll();
        return;
    }
    m_grid->setFilterText(QString());
    m_fields = keys;
    fillModel();
    selectCode(QString());
}

// Built at the first use and kept for later ones, as are the modify and search dialogs below.
PartnerAddDialog *PartnerListWindow::addDialog()
{
    if (!m_add)
        m_add = newPartnerAddDialog(m_ctx, m_kind, this);
    return m_add;
}

PartnerModifyDialog *PartnerListWindow::modifyDialog()
{
    if (!m_modify)
        m_modify = newPartnerModifyDialog(m_ctx, m_kind, this);
    return m_modify;
}

PartnerSearchDialog *PartnerListWindow::searchDialog()
{
    if (!m_search) {
        if (isSupplier(m_kind))
            m_search = new TF_Ghsgl_Search(m_ctx, this);
        else
            m_search = new TF_Khgl_Search(m_ctx, this);
    }
    return m_search;
}

void PartnerListWindow::addPartner()
{
    PartnerAddDialog *dialog = addDialog();
    if (dialog->exec() != QDialog::Accepted)
        return;
    // The new code can be found only once the list has been read again. If the current field keys
    // exclude the new partner, selectCode() falls back to the first visible row.
    reload();
    selectCode(dialog->addedCode());
}

void PartnerListWindow::modifyCurrent()
{
    const QString code = currentCode();
    if (code.isEmpty())
        return;
    PartnerModifyDialog *dialog = modifyDialog();
    // The dialog is reused, so it must be given the current code before each opening.
    dialog->setCode(code);
    if (dialog->exec() == QDialog::Accepted)
        reload();
}

// Each check ends the deletion early: no current row, a failed lookup, existing business, the
// built-in partner, or any answer but yes. A built-in partner that also has business gets the
// business message, since that is tested first.
void PartnerListWindow::deleteCurrent()
{
    const QString code = currentCode();
    if (code.isEmpty())
        return;
    const PartnerTraits &t = partnerTraits(m_kind);
    // The refusals come before the question; the delete checks again inside
    // its write.
    bool business = false;
    if (!runGuarded(this, [&] { business = PartnerBook::hasBusiness(m_ctx, m_kind, code); }))
        return;
    if (business) {
        Prompter::instance().info(this, t.hasBusiness);
        return;
    }
    if (code == PartnerBook::builtInCode) {
        Prompter::instance().info(this, t.builtIn);
        return;
    }
    const QString question = isSupplier(m_kind) ? u"您确定要删除当前供货商吗！"_s : u"您确定要删除当前客户吗！"_s;
    if (Prompter::instance().askYesNo(this, question) != Prompter::Yes)
        return;
    if (runGuarded(this, [&] { PartnerBook::remove(m_ctx, m_kind, code); }))
        reload();
}

// Runs just before the menu opens and sets the forbid action from the current row. Without a row
// the action is disabled and unticked, and m_rows is not touched.
void PartnerListWindow::prepareMenu()
{
    const int row = m_grid->currentRow();
    const bool has = row >= 0 && row < m_shown.size();
    m_forbid->setEnabled(has);
    m_forbid->setChecked(has && m_rows.at(m_shown.at(row)).forbidden);
}

void PartnerListWindow::toggleForbidden()
{
    const QString code = currentCode();
    if (code.isEmpty())
        return;
    // The action's tick has flipped already; it is what gets stored.
    const bool forbidden = m_forbid->isChecked();
    // After a failed write there is no reload; the tick is put right from m_rows by prepareMenu()
    // the next time the menu opens.
    if (runGuarded(this, [&] { PartnerBook::setForbidden(m_ctx, m_kind, code, forbidden); }))
        reload();
}

// Builds the printed list from the grid's present contents, without reading the database again.
PrintJob PartnerListWindow::printJob() const
{
    const bool supplier = isSupplier(m_kind);
    ListReport list;
    list.title = supplier ? u"供货商信息"_s : u"客户信息"_s;
    list.headerLines << u"打印日期："_s + QDate::currentDate().toString(u"yyyy-MM-dd"_s);
    list.columns = {{supplier ? u"供货商名称"_s : u"客户名称"_s, 40}, {u"联系人"_s, 20}, {u"联系电话"_s, 28},
                    {u"联系地址"_s, 50}, {u"备注"_s, 40}};
    // Same order as list.columns, value for value. These are the grid's captions used for the
    // lookup; the name column is printed under a longer heading.
    const QStringList fields{partnerTraits(m_kind).nameLabel, u"联系人"_s, u"联系电话"_s, u"联系地址"_s, u"备注"_s};
    // The rows as the grid shows them, key filter included.
    GridFilterModel *shown = m_grid->filterModel();
    for (int r = 0; r < shown->rowCount(); ++r) {
        // Walking the filter model gives the visible rows in their visible order, while value() is
        // given the model row behind each one.
        const int source = shown->mapToSource(shown->index(r, 0)).row();
        QVariantList values;
        for (const QString &f : fields)
            values << m_grid->value(source, f);
        list.rows.append(values);
    }
    return buildListReport(list);
}

void PartnerListWindow::print()
{
    if (m_grid->rowCount() == 0)
        return;
    const PrintJob job = printJob();
    showReportPreview(job.report, job.data, job.variables, this);
}

void PartnerListWindow::exportRows()
{
    m_grid->exportRows(this);
}

// Only fixes the kind and the object name; wording, columns and behaviour follow from the kind in
// the base class.
TF_Ghsgl::TF_Ghsgl(Context &ctx, QWidget *parent) : PartnerListWindow(ctx, PartnerKind::Supplier, parent)
{
    setObjectName(u"TF_Ghsgl"_s);
}

TF_Khgl::TF_Khgl(Context &ctx, QWidget *parent) : PartnerListWindow(ctx, PartnerKind::Customer, parent)
{
    setObjectName(u"TF_Khgl"_s);
}
