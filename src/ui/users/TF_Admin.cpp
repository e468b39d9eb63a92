#include "TF_Admin.h"

#include "TF_Admin_Edit.h"
#include "core/Context.h"
#include "ui/common/DataGrid.h"
#include "ui/common/Prompter.h"
#include "ui/common/InputFilter.h"
#include "ui/common/KeyNavigation.h"
#include "ui/settings/DialogButtons.h"
#include "ui/settings/GuardedAction.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TF_Admin::TF_Admin(Context &ctx, QWidget *parent)
    : QDialog(parent), m_ctx(ctx), m_model(new QStandardItemModel(this)), m_grid(new DataGrid(this)),
      m_search(new QLineEdit(this)), m_menu(new QMenu(this))
{
    setObjectName(u"TF_Admin"_s);
    setWindowTitle(u"操作员设置"_s);

    auto *searchPanel = new QGroupBox(this);
    auto *searchRow = new QHBoxLayout(searchPanel);
    searchRow->addWidget(new QLabel(u"请输入操作员的相关信息进行查询："_s, searchPanel));
    m_search->setObjectName(u"edt_Search"_s);
    installInputFilter(m_search);
    searchRow->addWidget(m_search, 1);
    QPushButton *find = addButtonRow(searchRow, searchPanel, {{u"查询(F2)"_s, u"btn_Search"_s}}, false).first();

    m_model->setHorizontalHeaderLabels({u"编号"_s, u"用户名称"_s, u"所属角色"_s});
    m_grid->setObjectName(u"grid_Admin"_s);
    m_grid->setModel(m_model);
    m_grid->setCountCaption(u"记录数："_s, u"编号"_s);
    m_grid->view()->setEditTriggers(QAbstractItemView::NoEditTriggers);

    auto *buttons = new QHBoxLayout;
    const auto made = addButtonRow(buttons, this, {{u"增加"_s, u"btn_Add"_s}, {u"修改"_s, u"btn_Modi"_s},
                                                   {u"删除"_s, u"btn_Del"_s}, {u"退出"_s, u"btn_Exit"_s}});

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(searchPanel);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);

    m_menu->addAction(u"增加(&V)"_s, this, &TF_Admin::addOperatorRow);
    m_menu->addAction(u"修改(&W)"_s, this, &TF_Admin::modifyCurrent);
    m_menu->addAction(u"删除(&X)"_s, this, &TF_Admin::deleteCurrent);
    m_menu->addAction(u"复制操作员(&Y)"_s, this, &TF_Admin::copyCurrent);
    m_pasteAction = m_menu->addAction(u"粘贴操作员(&Z)"_s, this, &TF_Admin::paste);
    m_grid->setContextMenu(m_menu);

    connect(find, &QPushButton::clicked, this, &TF_Admin::search);
    connect(made[0], &QPushButton::clicked, this, &TF_Admin::addOperatorRow);
    connect(made[1], &QPushButton::clicked, this, &TF_Admin::modifyCurrent);
    connect(made[2], &QPushButton::clicked, this, &TF_Admin::deleteCurrent);
    connect(made[3], &QPushButton::clicked, this, &TF_Admin::reject);
    connect(m_grid, &DataGrid::rowActivated, this, &TF_Admin::modifyCurrent);
    connect(m_search, &QLineEdit::returnPressed, this, &TF_Admin::search);
    bindKey(this, Qt::Key_F2, [this] { search(); });
    resize(560, 420);
}

TF_Admin_Add *TF_Admin::addDialog()
{
    if (!m_add)
        m_add = new TF_Admin_Add(m_ctx, this);
    return m_add;
}

TF_Admin_Modi *TF_Admin::modifyDialog()
{
    if (!m_modify)
        m_modify = new TF_Admin_Modi(m_ctx, this);
    return m_modify;
}

void TF_Admin::showEvent(QShowEvent *event)
{
    m_copied.reset();
    m_pasteAction->setEnabled(false);
    m_search->clear();
    reload();
    QDialog::showEvent(event);
}

void TF_Admin::reload()
{
    const QString current = currentOperator() ? currentOperator()->code : QString();
    runGuarded(this, [this] { m_rows = listOperators(m_ctx, m_search->text()); });
    m_model->removeRows(0, m_model->rowCount());
    for (const OperatorRow &row : std::as_const(m_rows)) {
        QList<QStandardItem *> items{new QStandardItem(row.code), new QStandardItem(row.name),
                                     new QStandardItem(row.roleName)};
        m_model->appendRow(items);
    }
    m_grid->refreshFooter();
    selectCode(current);
}

void TF_Admin::search()
{
    reload();
}

std::optional<OperatorRow> TF_Admin::currentOperator() const
{
    const int row = m_grid->currentRow();
    if (row < 0 || row >= m_rows.size())
        return std::nullopt;
    return m_rows.at(row);
}

void TF_Admin::selectCode(const QString &code)
{
    for (int i = 0; i < m_rows.size(); ++i) {
        if (m_rows.at(i).code == code) {
            m_grid->setCurrentRow(i);
            return;
        }
    }
    if (!m_rows.isEmpty())
        m_grid->setCurrentRow(0);
}

void TF_Admin::addOperatorRow()
{
    TF_Admin_Add *dialog = addDialog();
    if (dialog->exec() == QDialog::Accepted) {
        reload();
        selectCode(dialog->addedCode());
    }
}

void TF_Admin::modifyCurrent()
{
    const auto row = currentOperator();
    if (!row)
        return;
    if (!runGuarded(this, [&] { checkOperatorModifiable(m_ctx, row->code); }))
        return;
    TF_Admin_Modi *dialog = modifyDialog();
    dialog->setOperator(*row);
    if (dialog->exec() == QDialog::Accepted)
        reload();
}

void TF_Admin::deleteCurrent()
{
    const auto row = currentOperator();
    if (!row)
        return;
    if (!runGuarded(this, [&] { checkOperatorDeletable(m_ctx, row->code); }))
        return;
    if (Prompter::instance().askYesNo(this, deleteOperatorQuestion()) != Prompter::Yes)
        return;
    if (runGuarded(this, [&] { deleteOperator(m_ctx, row->code); }))
        reload();
}

void TF_Admin::copyCurrent()
{
    const auto row = currentOperator();
    if (!row)
        return;
    if (runGuarded(this, [&] { m_copied = copyOperator(m_ctx, row->code); }))
        m_pasteAction->setEnabled(true);
}

void TF_Admin::paste()
{
    if (!m_copied)
        return;
    QString code;
    if (runGuarded(this, [&] { code = pasteOperator(m_ctx, *m_copied); })) {
        reload();
        selectCode(code);
    }
}
