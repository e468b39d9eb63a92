/*
 * Shows a role as a name and a two-level check tree, and turns the controls back into a RightsTree
 * for saving. A subclass's fill() loads the controls through setValues; store() reads them with
 * checkedTree and passes the result to the subclass's write(), which adds or modifies the role.
 * Tree items and rights are matched by position, so both must keep the order that rightsTree
 * gives.
 */
#include "TF_Role_Edit.h"

#include "core/Context.h"
#include "ui/common/InputFilter.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// The controls start without a parent; adding them to the layouts gives them one, and with it an
// owner.
RoleDialog::RoleDialog(Context &ctx, const QString &caption, QWidget *parent)
    : RecordDialog(ctx, caption, new QLineEdit, parent), m_tree(new QTreeWidget), m_all(new QCheckBox(u"全选"_s))
{
    installInputFilter(m_name);
    m_tree->setObjectName(u"tree_Rights"_s);
    m_tree->setHeaderHidden(true);
    m_tree->setUniformRowHeights(true);
    m_all->setObjectName(u"chk_All"_s);

    auto *nameGroup = new QGroupBox(u"角色信息"_s);
    auto *nameForm = new QFormLayout(nameGroup);
    nameForm->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    nameForm->addRow(u"角色名称："_s, m_name);

    auto *rightsGroup = new QGroupBox(u"操作权限"_s);
    auto *rightsLayout = new QVBoxLayout(rightsGroup);
    rightsLayout->addWidget(m_tree, 1);
    rightsLayout->addWidget(m_all);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(nameGroup);
    layout->addWidget(rightsGroup, 1);
    layout->addLayout(okCancelButtons());

    connect(m_all, &QCheckBox::toggled, this, &RoleDialog::checkAll);
    resize(380, 560);
}

void RoleDialog::setValues(const QString &name, const RoleRights &rights)
{
    m_name->setText(name);
    m_tree->clear();
    for (const RightGroup &group : rightsTree(rights)) {
        auto *top = new QTreeWidgetItem(m_tree, {group.caption});
        // A group shows whether all, some or none of its items are checked,
        // and checking it checks them all.
        top->setFlags(top->flags() | Qt::ItemIsUserCheckable | Qt::ItemIsAutoTristate);
        top->setData(0, Qt::UserRole, group.column);
        for (const RightItem &item : group.items) {
            auto *child = new QTreeWidgetItem(top, {item.caption});
            child->setFlags(child->flags() | Qt::ItemIsUserCheckable);
            child->setData(0, Qt::UserRole, item.position);
            // An item has a check box only once a check state is set, so unchecked items need the
            // call too.
            child->setCheckState(0, item.checked ? Qt::Checked : Qt::Unchecked);
        }
    }
    m_tree->expandAll();
    // If the box was still on from the last use, unchecking it would emit toggled, and
    // checkAll(false) would wipe the marks just loaded.
    const QSignalBlocker block(m_all);
    m_all->setChecked(false);
}

RightsTree RoleDialog::checkedTree() const
{
    // Starts from a fresh tree, which brings captions and positions along; only the checked flags
    // are taken from the controls. The loops stop at the shorter side, so an empty widget yields
    // the fresh tree unchanged.
    RightsTree tree = rightsTree();
    for (int g = 0; g < m_tree->topLevelItemCount() && g < tree.size(); ++g) {
        const QTreeWidgetItem *top = m_tree->topLevelItem(g);
        for (int i = 0; i < top->childCount() && i < tree[g].items.size(); ++i)
            tree[g].items[i].checked = top->child(i)->checkState(0) == Qt::Checked;
    }
    return tree;
}

void RoleDialog::checkAll(bool on)
{
    // Setting an auto-tristate group passes the state on to its children, so no inner loop is
    // needed.
    for (int g = 0; g < m_tree->topLevelItemCount(); ++g)
        m_tree->topLevelItem(g)->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
}

void RoleDialog::store()
{
    write(m_name->text(), checkedTree());
}

TF_Role_Add::TF_Role_Add(Context &ctx, QWidget *parent) : RoleDialog(ctx, u"增加角色"_s, parent)
{
    setObjectName(u"TF_Role_Add"_s);
}

void TF_Role_Add::fill()
{
    setValues(QString(), {});
}

void TF_Role_Add::write(const QString &name, const RightsTree &tree)
{
    // Assigned only when addRole returns; an exception leaves m_added as it was.
    m_added = addRole(m_ctx, name, tree);
}

TF_Role_Modi::TF_Role_Modi(Context &ctx, QWidget *parent) : RoleDialog(ctx, u"修改角色"_s, parent)
{
    setObjectName(u"TF_Role_Modi"_s);
}

void TF_Role_Modi::fill()
{
    // Shows the role last given to setRole, which therefore has to be called first.
    setValues(m_role.name, m_role.rights);
}

void TF_Role_Modi::write(const QString &name, const RightsTree &tree)
{
    // The code comes from m_role and not from a control, so a changed name still refers to the
    // same role.
    modifyRole(m_ctx, m_role.code, name, tree);
}
