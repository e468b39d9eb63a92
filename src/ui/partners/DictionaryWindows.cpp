/*
 * Maintains the small code-and-name lists of units, colours, shelves and departments, and lets
 * another window pick an entry from them. One list window and one entry dialog serve all kinds;
 * the subclasses fix the kind, captions and object names. The list window loads its entries when
 * shown and drops them when hidden, and m_entries runs parallel to the grid rows. Adding, changing
 * and deleting each reload the list, and the chosen name goes to the opener through handBack() if
 * the window's tag calls for it.
 */
#include "DictionaryWindows.h"

#include "core/Context.h"
#include "ui/common/DataGrid.h"
#include "ui/common/KeyNavigation.h"
#include "ui/common/Prompter.h"
#include "ui/common/WindowPlacement.h"
#include "ui/settings/DialogButtons.h"
#include "ui/settings/GuardedAction.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// ---- entry dialogs -----------------------------------------------------------

DictionaryEntryDialog::DictionaryEntryDialog(Context &ctx, DictionaryKind kind, const QString &caption,
                                             QWidget *parent)
    : QDialog(parent), m_ctx(ctx), m_kind(kind), m_name(new QLineEdit)
{
    // The definition of the kind supplies the length limit and label, so the dialog needs no cases
    // of its own for them.
    const DictionaryDef &def = dictionaryDef(kind);
    setWindowTitle(caption);
    m_name->setObjectName(u"edt_Name"_s);
    m_name->setMaxLength(def.editLength);

    auto *form = new QFormLayout;
    form->setContentsMargins(16, 16, 16, 8);
    form->addRow(def.fieldLabel, m_name);

    auto *buttons = new QHBoxLayout;
    const auto made = addButtonRow(buttons, this, {{u"保存(F5)"_s, u"btn_Save"_s}, {u"退出(Esc)"_s, u"btn_Exit"_s}});
    connect(made[0], &QPushButton::clicked, this, &DictionaryEntryDialog::save);
    connect(made[1], &QPushButton::clicked, this, &DictionaryEntryDialog::reject);
    bindKey(this, Qt::Key_F5, [this] { save(); });

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    installEnterNavigation(this);
    setMinimumWidth(320);
}

// An empty m_code is what marks an addition for save(). Call this or startChange() before each
// exec(), as the dialog keeps its state between showings.
void DictionaryEntryDialog::startAdd()
{
    m_code.clear();
    m_name->clear();
}

void DictionaryEntryDialog::startChange(const QString &code, const QString &name)
{
    // A code that is not empty makes save() rename this entry instead of adding one.
    m_code = code;
    m_name->setText(name);
}

void DictionaryEntryDialog::showEvent(QShowEvent *event)
{
    // Forgets the code from the last addition, so a cancelled dialog cannot report an old one.
    m_added.clear();
    m_name->setFocus();
    m_name->selectAll();
    QDialog::showEvent(event);
    placeOverParent(this);
}

void DictionaryEntryDialog::save()
{
    // The code is tested before the kind. With a code set, the entry is renamed as a department
    // whatever m_kind says, which holds because only the department window has a button for
    // changing. Without one, a shelf has its own add function and the other kinds share the
    // general one.
    const bool saved = runGuarded(this, [this] {
        if (!m_code.isEmpty())
            renameDepartment(m_ctx, m_code, m_name->text());
        else if (m_kind == DictionaryKind::Shelf)
            m_added = addShelf(m_ctx, m_name->text(), QString());
        else
            m_added = addDictionaryEntry(m_ctx, m_kind, m_name->text());
    }, [this](const QString &) -> QWidget * { return m_name; });
    // After a refusal the dialog stays open with the typed name, and the fault is tied to the name
    // field.
    if (saved)
        accept();
}

TF_Dwgl_Add::TF_Dwgl_Add(Context &ctx, QWidget *parent)
    : DictionaryEntryDialog(ctx, DictionaryKind::Unit, u"增加单位"_s, parent)
{
    setObjectName(u"TF_Dwgl_Add"_s);
}

TF_Color_Add::TF_Color_Add(Context &ctx, QWidget *parent)
    : DictionaryEntryDialog(ctx, DictionaryKind::Colour, u"颜色"_s, parent)
{
    setObjectName(u"TF_Color_Add"_s);
}

TF_Hjxx_Add::TF_Hjxx_Add(Context &ctx, QWidget *parent)
    : DictionaryEntryDialog(ctx, DictionaryKind::Shelf, u"增加货架信息"_s, parent)
{
    setObjectName(u"TF_Hjxx_Add"_s);
}

// Serves both adding and changing a department, hence a caption that names neither.
TF_Dept_Sele::TF_Dept_Sele(Context &ctx, QWidget *parent)
    : DictionaryEntryDialog(ctx, DictionaryKind::Department, u"部门信息"_s, parent)
{
    setObjectName(u"TF_Dept_Sele"_s);
}

// ---- list windows ------------------------------------------------------------

DictionaryWindow::DictionaryWindow(Context &ctx, DictionaryKind kind, const QStringList &columns, QWidget *parent)
    : QDialog(parent), m_ctx(ctx), m_kind(kind), m_model(new QStandardItemModel(this)), m_grid(new DataGrid(this))
{
    setWindowTitle(dictionaryDef(kind).caption);
    m_model->setHorizontalHeaderLabels(columns);
    m_grid->setObjectName(u"grid_Dict"_s);
    m_grid->setModel(m_model);
    m_grid->view()->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setCountCaption(u"记录数："_s);
    // Activating a row has the same effect as the confirm button.
    connect(m_grid, &DataGrid::rowActivated, this, &DictionaryWindow::confirm);

    using Button = QPair<QString, QString>;
    // The order of the names must match the order of the connections below, because the buttons
    // are told apart by position alone.
    QList<Button> names{Button(u"增加"_s, u"btn_Add"_s)};
    if (kind == DictionaryKind::Department)
        names << Button(u"修改"_s, u"btn_Modi"_s);
    names << Button(u"删除"_s, u"btn_Del"_s) << Button(u"确定"_s, u"btn_Ok"_s) << Button(u"退出"_s, u"btn_Exit"_s);
    auto *buttons = new QHBoxLayout;
    const auto made = addButtonRow(buttons, this, names);
    // The counter absorbs the extra button. For departments delete is made[2] and exit made[4];
    // for the other kinds delete is made[1] and exit made[3].
    int at = 0;
    connect(made[at++], &QPushButton::clicked, this, &DictionaryWindow::addEntry);
    if (kind == DictionaryKind::Department)
        connect(made[at++], &QPushButton::clicked, this, &DictionaryWindow::changeEntry);
    connect(made[at++], &QPushButton::clicked, this, &DictionaryWindow::deleteEntry);
    connect(made[at++], &QPushButton::clicked, this, &DictionaryWindow::confirm);
    connect(made[at++], &QPushButton::clicked, this, &DictionaryWindow::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);
    installEnterPressesButtons(this);
    resize(420, 400);
}

// Tells whether the opener, known by its tag, expects a name back. The tags depend on the kind:
// "scrk" counts for departments but not for colours, and an unlisted tag means the window is only
// used for upkeep.
bool DictionaryWindow::servesOpener() const
{
    if (m_kind == DictionaryKind::Department)
        return m_tag == "scrk"_L1 || m_tag == "bmly"_L1;
    return m_tag == "spxxgl_add"_L1 || m_tag == "spxxgl_modi"_L1 || m_tag == "cgjh_goods_add"_L1;
}

void DictionaryWindow::showEvent(QShowEvent *event)
{
    // Cleared at every showing, so leaving without a choice does not return the name from last
    // time.
    m_handed = QString();
    reload();
    if (!m_entries.isEmpty())
        m_grid->setCurrentRow(0);
    QDialog::showEvent(event);
    placeOverParent(this);
    m_grid->view()->setFocus();
}

void DictionaryWindow::hideEvent(QHideEvent *event)
{
    // The table is read again when the window next comes to the front.
    m_entries.clear();
    m_model->removeRows(0, m_model->rowCount());
    QDialog::hideEvent(event);
}

void DictionaryWindow::reload()
{
    // Taken before the rows are replaced, so that the selection can be restored by code even if
    // the entry's row has moved.
    const QString current = currentCode();
    QList<DictionaryEntry> entries;
    // A failed read returns before anything is touched, which keeps m_entries and the grid in
    // step.
    if (!runGuarded(this, [&] { entries = dictionaryEntries(m_ctx, m_kind); }))
        return;
    m_entries = entries;
    m_model->removeRows(0, m_model->rowCount());
    for (const DictionaryEntry &e : std::as_const(m_entries))
        m_model->appendRow({new QStandardItem(e.code), new QStandardItem(e.name)});
    m_grid->refreshFooter();
    selectCode(current);
}

QString DictionaryWindow::currentCode() const
{
    const int row = m_grid->currentRow();
    // Covers both no selection (a negative row) and a row beyond the entries, as when the list has
    // been emptied. Callers treat the empty code as "nothing selected".
    return row >= 0 && row < m_entries.size() ? m_entries.at(row).code : QString();
}

QString DictionaryWindow::currentName() const
{
    const int row = m_grid->currentRow();
    return row >= 0 && row < m_entries.size() ? m_entries.at(row).name : QString();
}

// Selects the row with this code, or the first row if the code is gone, for example after a
// deletion. An empty list is left without a selection.
void DictionaryWindow::selectCode(const QString &code)
{
    for (int i = 0; i < m_entries.size(); ++i) {
        if (m_entries.at(i).code == code) {
            m_grid->setCurrentRow(i);
            return;
        }
    }
    if (!m_entries.isEmpty())
        m_grid->setCurrentRow(0);
}

void DictionaryWindow::handBack()
{
    if (!servesOpener())
        return;
    // The name is stored even when no callback is set; the callback, if there is one, gets the
    // same value.
    m_handed = currentName();
    if (m_handBack)
        m_handBack(m_handed);
}

void DictionaryWindow::addEntry()
{
    DictionaryEntryDialog *dialog = entryDialog();
    dialog->startAdd();
    if (dialog->exec() != QDialog::Accepted)
        return;
    reload();
    // reload() has just put the selection back on the earlier entry, so the new one is selected
    // explicitly afterwards. This must come before handBack(), which passes on the name of the
    // current row.
    selectCode(dialog->addedCode());
    // A new colour shows in the goods window at once.
    if (m_kind == DictionaryKind::Colour)
        handBack();
}

void DictionaryWindow::changeEntry()
{
    // Copied before the dialog opens; with no row selected there is nothing to change.
    const QString code = currentCode();
    if (code.isEmpty())
        return;
    DictionaryEntryDialog *dialog = entryDialog();
    dialog->startChange(code, currentName());
    if (dialog->exec() == QDialog::Accepted)
        reload();
}

void DictionaryWindow::deleteEntry()
{
    const QString code = currentCode();
    if (code.isEmpty())
        return;
    // Checks first, so the question is not asked about an entry that may not be deleted. The
    // deletion is guarded separately, as it can still fail after the user agrees.
    if (!runGuarded(this, [&] { checkDictionaryDeletable(m_ctx, m_kind, code); }))
        return;
    if (Prompter::instance().askYesNo(this, dictionaryDef(m_kind).deleteQuestion) != Prompter::Yes)
        return;
    if (!runGuarded(this, [&] { deleteDictionaryEntry(m_ctx, m_kind, code); }))
        return;
    // The deleted code is no longer found, so the selection falls to the first row. With A, B and
    // C listed, deleting B selects A, and for kinds other than departments A is then the name
    // handed back.
    reload();
    if (m_kind != DictionaryKind::Department)
        handBack();
}

void DictionaryWindow::confirm()
{
    // Must run before accept(): accepting hides the window, hideEvent() empties m_entries, and
    // currentName() would then return an empty name. m_handed keeps the name until the next
    // showing.
    handBack();
    accept();
}

TF_Dwgl::TF_Dwgl(Context &ctx, QWidget *parent)
    : DictionaryWindow(ctx, DictionaryKind::Unit, {u"编号"_s, u"单位名称"_s}, parent)
{
    setObjectName(u"TF_Dwgl"_s);
}

TF_Color::TF_Color(Context &ctx, QWidget *parent)
    : DictionaryWindow(ctx, DictionaryKind::Colour, {u"编号"_s, u"颜色名称"_s}, parent)
{
    setObjectName(u"TF_Color"_s);
}

TF_HJxx::TF_HJxx(Context &ctx, QWidget *parent)
    : DictionaryWindow(ctx, DictionaryKind::Shelf, {u"货架编号"_s, u"货架名称"_s}, parent)
{
    setObjectName(u"TF_HJxx"_s);
}

TF_Dept::TF_Dept(Context &ctx, QWidget *parent)
    : DictionaryWindow(ctx, DictionaryKind::Department, {u"部门编号"_s, u"部门名称"_s}, parent)
{
    setObjectName(u"TF_Dept"_s);
}

// Creates the list window that matches the kind. The department case leaves the switch and shares
// the final return, so every path yields a window; with a null parent the caller has to delete it.
DictionaryWindow *newDictionaryWindow(Context &ctx, DictionaryKind kind, QWidget *parent)
{
    switch (kind) {
    case DictionaryKind::Unit: return new TF_Dwgl(ctx, parent);
    case DictionaryKind::Colour: return new TF_Color(ctx, parent);
    case DictionaryKind::Shelf: return new TF_HJxx(ctx, parent);
    case DictionaryKind::Department: break;
    }
    return new TF_Dept(ctx, parent);
}
