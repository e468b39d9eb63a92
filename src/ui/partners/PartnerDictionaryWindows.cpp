/*
 * Lists one partner dictionary (supplier types, customer types or regions) in a grid and edits it
 * through a panel below. m_entries mirrors the grid row by row, so a row number leads to its code
 * and name. The edit panel works on m_editCode, where an empty code means a new entry; each
 * successful write is followed by reload(). Leaving by the exit button hands the current row's
 * name to an opener whose tag is known, and the opener reads it after exec() returns.
 */
#include "PartnerDictionaryWindows.h"

#include "core/Context.h"
#include "ui/common/DataGrid.h"
#include "ui/common/InputFilter.h"
#include "ui/common/KeyNavigation.h"
#include "ui/common/Prompter.h"
#include "ui/common/WindowPlacement.h"
#include "ui/settings/DialogButtons.h"
#include "ui/settings/GuardedAction.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

struct Texts
{
    QString tab;
    QString column;     // the name column and the panel's label
    QString deleteQuestion;
};

// The region texts come after the switch, so every path returns a value. A kind added later would
// get the region texts until it has its own case.
Texts textsOf(PartnerDictionaryKind kind)
{
    switch (kind) {
    case PartnerDictionaryKind::SupplierType:
        return {u"供货商类型设置"_s, u"供货商类型"_s, u"您确定要删除当前类型吗！"_s};
    case PartnerDictionaryKind::CustomerType:
        return {u"客户类型设置"_s, u"客户类型"_s, u"您确定要删除当前类型吗！"_s};
    case PartnerDictionaryKind::Zone: break;
    }
    return {u"所属地区设置"_s, u"所属地区"_s, u"您确定要删除当前地区吗！"_s};
}

// These tags are the ones PartnerDialog::openerTag() builds, so both places must change together.
// An empty tag is not served.
bool servesTag(const QString &tag)
{
    return tag == "ghsgl_add"_L1 || tag == "ghsgl_modi"_L1 || tag == "khgl_add"_L1 || tag == "khgl_modi"_L1;
}

} // namespace

PartnerDictionaryWindow::PartnerDictionaryWindow(Context &ctx, PartnerDictionaryKind kind, QWidget *parent)
    : QDialog(parent), m_ctx(ctx), m_kind(kind), m_model(new QStandardItemModel(this)), m_grid(new DataGrid),
      m_panel(new QWidget), m_name(new QLineEdit), m_default(new QCheckBox(u"默认选择"_s))
{
    const Texts texts = textsOf(kind);
    setWindowTitle(u"基本资料设置"_s);
    // The column order must match the items that reload() appends: code, name, default flag.
    m_model->setHorizontalHeaderLabels({u"编号"_s, texts.column, u"默认选择"_s});
    m_grid->setObjectName(u"grid_Type"_s);
    m_grid->setModel(m_model);
    // Cells cannot be edited in place; changes go through the panel and so through confirmPanel().
    m_grid->view()->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setCountCaption(u"记录数："_s);
    connect(m_grid, &DataGrid::rowActivated, this, &PartnerDictionaryWindow::startChange);

    auto *tools = new QHBoxLayout;
    const auto made = addButtonRow(tools, this,
                                   {{u"添加"_s, u"btn_Add"_s}, {u"修改"_s, u"btn_Modi"_s}, {u"删除"_s, u"btn_Del"_s},
                                    {u"退出"_s, u"btn_Exit"_s}},
                                   false);
    // The buttons come back in the order they were listed, so the indexes here depend on that
    // list.
    m_add = made[0];
    m_change = made[1];
    connect(made[0], &QPushButton::clicked, this, &PartnerDictionaryWindow::startAdd);
    connect(made[1], &QPushButton::clicked, this, &PartnerDictionaryWindow::startChange);
    connect(made[2], &QPushButton::clicked, this, &PartnerDictionaryWindow::deleteEntry);
    connect(made[3], &QPushButton::clicked, this, &PartnerDictionaryWindow::quit);

    // The edit panel, shown only while adding or changing.
    m_panel->setObjectName(u"pnl_Edit"_s);
    m_panel->setProperty("panel", true);
    m_name->setObjectName(u"edt_Name"_s);
    m_name->setMaxLength(32);
    // Only the two type dictionaries filter what is typed; region names go without the filter.
    if (kind != PartnerDictionaryKind::Zone)
        installInputFilter(m_name);
    m_default->setObjectName(u"chk_Default"_s);
    auto *panelRow = new QHBoxLayout(m_panel);
    panelRow->addWidget(new QLabel(texts.column + u"："_s));
    panelRow->addWidget(m_name, 1);
    panelRow->addWidget(m_default);
    auto *panelButtons = new QHBoxLayout;
    const auto panelMade = addButtonRow(panelButtons, m_panel,
                                        {{u"确定"_s, u"btn_PanelOk"_s}, {u"退出"_s, u"btn_PanelExit"_s}});
    connect(panelMade[0], &QPushButton::clicked, this, &PartnerDictionaryWindow::confirmPanel);
    // This exit only closes the panel and drops the typed text; the one in the tool row leaves the
    // window.
    connect(panelMade[1], &QPushButton::clicked, this, &PartnerDictionaryWindow::hidePanel);
    panelRow->addLayout(panelButtons);
    m_panel->hide();

    auto *page = new QWidget;
    auto *pageLayout = new QVBoxLayout(page);
    pageLayout->addLayout(tools);
    pageLayout->addWidget(m_grid, 1);
    pageLayout->addWidget(m_panel);
    auto *tabs = new QTabWidget;
    tabs->addTab(page, texts.tab);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tabs);
    installEnterNavigation(this);
    resize(480, 400);
}

// Clears the name from an earlier showing first, so that closing without the exit button leaves it
// null. A panel left open is closed as well, and the rows are loaded before the window appears.
void PartnerDictionaryWindow::showEvent(QShowEvent *event)
{
    m_handed = QString();
    hidePanel();
    reload();
    QDialog::showEvent(event);
    placeOverParent(this);
}

void PartnerDictionaryWindow::reload()
{
    // The code is remembered instead of the row number, because an addition or deletion can shift
    // the rows.
    const int row = currentIndex();
    const QString current = row >= 0 ? m_entries.at(row).code : QString();
    QList<PartnerDictionaryEntry> entries;
    // Reading into a local list means that a failed read leaves m_entries and the grid as they
    // were, still matching each other.
    if (!runGuarded(this, [&] { entries = PartnerDictionary::entries(m_ctx, m_kind); }))
        return;
    m_entries = entries;
    m_model->removeRows(0, m_model->rowCount());
    for (const PartnerDictionaryEntry &e : std::as_const(m_entries)) {
        auto *flag = new QStandardItem;
        // Setting the check state without making the item checkable draws the box but does not let
        // a click change it.
        flag->setData(e.isDefault ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
        m_model->appendRow({new QStandardItem(e.code), new QStandardItem(e.name), flag});
    }
    m_grid->refreshFooter();
    selectCode(current);
}

// Gives -1 for no current row and for a row beyond m_entries, so callers can use any other result
// as an index without a further check.
int PartnerDictionaryWindow::currentIndex() const
{
    const int row = m_grid->currentRow();
    return row >= 0 && row < m_entries.size() ? row : -1;
}

// Falls back to the first row if the code is gone, as after a deletion, or empty, as on the first
// load. An empty list selects nothing.
void PartnerDictionaryWindow::selectCode(const QString &code)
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

bool PartnerDictionaryWindow::panelShown() const
{
    // isHidden() tells whether the panel itself was hidden. isVisible() would also be false while
    // the window around it is not shown.
    return !m_panel->isHidden();
}

void PartnerDictionaryWindow::showPanel(bool adding)
{
    m_panel->show();
    m_add->setEnabled(false);
    m_change->setEnabled(false);
    Q_UNUSED(adding);
    m_name->setFocus();
    // With the old name selected, typing replaces it at once.
    m_name->selectAll();
}

void PartnerDictionaryWindow::startAdd()
{
    if (panelShown())
        return;
    // The empty code is what makes confirmPanel() add instead of change.
    m_editCode.clear();
    m_name->clear();
    m_default->setChecked(false);
    showPanel(true);
}

void PartnerDictionaryWindow::startChange()
{
    const int row = currentIndex();
    // Activating a row also leads here, which the disabled button does not prevent. Without the
    // panel check it would overwrite the text being edited.
    if (row < 0 || panelShown())
        return;
    m_editCode = m_entries.at(row).code;
    m_name->setText(m_entries.at(row).name);
    m_default->setChecked(m_entries.at(row).isDefault);
    showPanel(false);
}

void PartnerDictionaryWindow::hidePanel()
{
    m_panel->hide();
    m_add->setEnabled(true);
    m_change->setEnabled(true);
}

// Works on a copy of the code, which receives the new one after an addition. When the write fails,
// m_editCode is untouched and the panel stays open with its text, so the user can correct it and
// confirm again.
void PartnerDictionaryWindow::confirmPanel()
{
    QString code = m_editCode;
    const bool done = runGuarded(this, [&] {
        if (code.isEmpty())
            code = PartnerDictionary::add(m_ctx, m_kind, m_name->text(), m_default->isChecked());
        else
            PartnerDictionary::change(m_ctx, m_kind, code, m_name->text(), m_default->isChecked());
    }, [this](const QString &) -> QWidget * { return m_name; });
    if (!done)
        return;
    hidePanel();
    reload();
    // Must follow reload(), which puts the selection back on the row that was current before; this
    // moves it to the saved entry.
    selectCode(code);
}

void PartnerDictionaryWindow::deleteEntry()
{
    const int row = currentIndex();
    if (row < 0)
        return;
    const QString code = m_entries.at(row).code;
    // The in-use refusal comes before the question: the delete refuses inside
    // its write too, so a refused delete asks nothing but writes nothing either.
    if (!runGuarded(this, [&] { PartnerDictionary::checkDeletable(m_ctx, m_kind, code); }))
        return;
    // This question is captioned like a notice, unlike the other deletes.
    if (Prompter::instance().askYesNo(this, textsOf(m_kind).deleteQuestion, Prompter::infoCaption())
        != Prompter::Yes)
        return;
    // Guarded again, since the entry may have come into use while the question was open. After the
    // removal its code is no longer found, so reload() ends on the first row.
    if (runGuarded(this, [&] { PartnerDictionary::remove(m_ctx, m_kind, code); }))
        reload();
}

// Hands back the current row's name even if nothing was changed. With no row the name is null,
// which the opener treats like a closing without a choice.
void PartnerDictionaryWindow::quit()
{
    const int row = currentIndex();
    if (servesTag(m_tag))
        m_handed = row >= 0 ? m_entries.at(row).name : QString();
    accept();
}

TF_Ghsgl_Type::TF_Ghsgl_Type(Context &ctx, QWidget *parent)
    : PartnerDictionaryWindow(ctx, PartnerDictionaryKind::SupplierType, parent)
{
    setObjectName(u"TF_Ghsgl_Type"_s);
}

TF_Khgl_Type::TF_Khgl_Type(Context &ctx, QWidget *parent)
    : PartnerDictionaryWindow(ctx, PartnerDictionaryKind::CustomerType, parent)
{
    setObjectName(u"TF_Khgl_Type"_s);
}

TF_Zone::TF_Zone(Context &ctx, QWidget *parent) : PartnerDictionaryWindow(ctx, PartnerDictionaryKind::Zone, parent)
{
    setObjectName(u"TF_Zone"_s);
}

// The window belongs to the parent, but the opener may delete it earlier, as PartnerDialog does
// after each use.
PartnerDictionaryWindow *newPartnerDictionaryWindow(Context &ctx, PartnerDictionaryKind kind, QWidget *parent)
{
    switch (kind) {
    case PartnerDictionaryKind::SupplierType: return new TF_Ghsgl_Type(ctx, parent);
    case PartnerDictionaryKind::CustomerType: return new TF_Khgl_Type(ctx, parent);
    case PartnerDictionaryKind::Zone: break;
    }
    return new TF_Zone(ctx, parent);
}
