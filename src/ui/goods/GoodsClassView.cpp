/*
 * Shows the goods classes as a tree and turns menu choices, in-place edits and drops into calls of
 * GoodsClassTree. The class logic makes the change, inside runGuarded, and fill then builds the
 * tree again from what it reads. While fill runs, m_filling keeps item changes from passing for a
 * user's choice or a finished rename, so a caller whose refill moves the selection emits
 * classSelected itself. A rename spans several calls, and m_renaming carries its cid from
 * renameClass to finishRename.
 */
#include "GoodsClassView.h"

#include "core/Context.h"
#include "masterdata/GoodsClassTree.h"
#include "ui/common/Prompter.h"
#include "ui/settings/GuardedAction.h"

#include <QAction>
#include <QApplication>
#include <QDropEvent>
#include <QHeaderView>
#include <QMenu>
#include <QSet>
#include <QStyle>
#include <QTreeWidgetItemIterator>

using namespace Qt::StringLiterals;

namespace {
// Both roles sit on column 0. The cid identifies a node even while its text is being edited or
// when two classes share a name.
constexpr int kCidRole = Qt::UserRole;
constexpr int kCodeRole = Qt::UserRole + 1;
} // namespace

GoodsClassView::GoodsClassView(Context &ctx, QWidget *parent)
    : QTreeWidget(parent), m_ctx(ctx), m_menu(new QMenu(this))
{
    setObjectName(u"classTree"_s);
    setHeaderHidden(true);
    setColumnCount(1);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setContextMenuPolicy(Qt::CustomContextMenu);
    setSelectionMode(QAbstractItemView::SingleSelection);

    m_create = m_menu->addAction(u"创建类别(&X)"_s, this, &GoodsClassView::createClass);
    m_rename = m_menu->addAction(u"重命名(&Y)"_s, this, &GoodsClassView::renameClass);
    m_delete = m_menu->addAction(u"删除类别(&Z)"_s, this, &GoodsClassView::deleteClass);
    m_up = m_menu->addAction(u"移到上级栏目(&U)"_s, this, &GoodsClassView::moveClassUp);
    m_down = m_menu->addAction(u"移到下级栏目(&D)"_s, this, &GoodsClassView::moveClassDown);
    m_drag = m_menu->addAction(u"拖动栏目(&M)"_s);
    m_drag->setCheckable(true);
    connect(m_drag, &QAction::toggled, this, &GoodsClassView::setDragMode);

    // A scroll area reports this position in viewport coordinates, so the viewport has to map it.
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { popUpMenu(viewport()->mapToGlobal(pos)); });
    // The bold mark follows the current item during fill too, but listeners hear of a change only
    // outside it, when the tree is complete.
    connect(this, &QTreeWidget::currentItemChanged, this, [this] {
        markSelected();
        if (!m_filling)
            emit classSelected(currentCode());
    });
    connect(this, &QTreeWidget::itemChanged, this, &GoodsClassView::finishRename);
}

QTreeWidgetItem *GoodsClassView::itemOf(int cid) const
{
    for (QTreeWidgetItemIterator it(const_cast<GoodsClassView *>(this)); *it; ++it) {
        if ((*it)->data(0, kCidRole).toInt() == cid)
            return *it;
    }
    return nullptr;
}

// Reading comes first, so a failed read leaves the old tree with its selection and open nodes.
// When selectCid is not among the classes, the first top-level item is selected instead.
void GoodsClassView::fill(int selectCid)
{
    QList<GoodsClass> classes;
    if (!runGuarded(this, [&] { classes = GoodsClassTree::all(m_ctx); }))
        return;
    // clear() deletes the items, so open nodes are remembered by cid and opened again on their
    // successors.
    QSet<int> expanded;
    for (QTreeWidgetItemIterator it(this); *it; ++it) {
        if ((*it)->isExpanded())
            expanded.insert((*it)->data(0, kCidRole).toInt());
    }
    m_filling = true;
    clear();
    QHash<int, QTreeWidgetItem *> byCid;
    for (const GoodsClass &c : std::as_const(classes)) {
        auto *item = new QTreeWidgetItem({c.name});
        item->setData(0, kCidRole, c.cid);
        item->setData(0, kCodeRole, c.code);
        item->setFlags(item->flags() | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled);
        byCid.insert(c.cid, item);
    }
    // Parents first by id is not guaranteed once classes have moved: place
    // every item after all of them exist.
    for (const GoodsClass &c : std::as_const(classes)) {
        QTreeWidgetItem *item = byCid.value(c.cid);
        // A class whose parent was not read becomes a top-level item: with pid 7 and no class 7,
        // value() gives null. So does a class that names itself as parent.
        QTreeWidgetItem *parent = c.pid == 0 ? nullptr : byCid.value(c.pid);
        if (parent && parent != item)
            parent->addChild(item);
        else
            addTopLevelItem(item);
    }
    const QIcon branchIcon = style()->standardIcon(QStyle::SP_DirIcon);
    const QIcon leafIcon = style()->standardIcon(QStyle::SP_FileIcon);
    // This waits until the items are placed: childCount() is right only then, and setExpanded()
    // does nothing for an item outside a tree.
    for (QTreeWidgetItemIterator it(this); *it; ++it) {
        (*it)->setIcon(0, (*it)->childCount() > 0 ? branchIcon : leafIcon);
        if (expanded.contains((*it)->data(0, kCidRole).toInt()))
            (*it)->setExpanded(true);
    }
    QTreeWidgetItem *chosen = itemOf(selectCid);
    if (!chosen)
        chosen = topLevelItem(0);
    if (chosen) {
        for (QTreeWidgetItem *p = chosen->parent(); p; p = p->parent())
            p->setExpanded(true);
        setCurrentItem(chosen);
    }
    m_filling = false;
    markSelected();
    updateMenu();
}

// fill is silent, so the cids are compared here. If class 12 was selected and is gone, fill may
// end on class 1, and 1 != 12 leads to the signal.
void GoodsClassView::reload()
{
    const int before = currentCid();
    fill(before);
    // A class deleted elsewhere leaves its place to another: lists follow.
    if (currentCid() != before)
        emit classSelected(currentCode());
}

void GoodsClassView::reloadAtRoot()
{
    fill(GoodsClassTree::rootCid);
    if (QTreeWidgetItem *root = itemOf(GoodsClassTree::rootCid))
        root->setExpanded(true);
    emit classSelected(currentCode());
}

int GoodsClassView::currentCid() const
{
    return currentItem() ? currentItem()->data(0, kCidRole).toInt() : 0;
}

QString GoodsClassView::currentCode() const
{
    return currentItem() ? currentItem()->data(0, kCodeRole).toString() : QString();
}

QString GoodsClassView::currentName() const
{
    return currentItem() ? currentItem()->text(0) : QString();
}

// Being at the top level is not enough, since fill also puts classes without a known parent there.
bool GoodsClassView::isRootSelected() const
{
    return currentItem() && !currentItem()->parent() && currentCid() == GoodsClassTree::rootCid;
}

bool GoodsClassView::selectCid(int cid)
{
    QTreeWidgetItem *item = itemOf(cid);
    if (!item)
        return false;
    for (QTreeWidgetItem *p = item->parent(); p; p = p->parent())
        p->setExpanded(true);
    setCurrentItem(item);
    item->setExpanded(true);
    scrollToItem(item);
    return true;
}

// Also false when the lookup fails or the name is not in the drawn tree. If two classes share the
// name, the upper node is selected, even when the cid found belongs to the lower one.
bool GoodsClassView::findClass(const QString &text)
{
    if (text.isEmpty())
        return false;
    int cid = 0;
    if (!runGuarded(this, [&] { cid = GoodsClassTree::find(m_ctx, text); }) || cid == 0)
        return false;
    // The first node that carries the found class's name, as the tree shows it.
    const QString name = GoodsClassTree::byCid(m_ctx, cid).name;
    for (QTreeWidgetItemIterator it(this); *it; ++it) {
        if ((*it)->text(0) == name)
            return selectCid((*it)->data(0, kCidRole).toInt());
    }
    return false;
}

void GoodsClassView::markSelected()
{
    // The selected class is drawn bold (its colour comes from the skin).
    for (QTreeWidgetItemIterator it(this); *it; ++it) {
        QFont f = (*it)->font(0);
        const bool bold = *it == currentItem();
        if (f.bold() != bold) {
            f.setBold(bold);
            // setFont raises itemChanged, which finishRename listens to. The old value is put back
            // instead of false because this method also runs in the middle of fill.
            const bool filling = m_filling;
            m_filling = true;
            const QSignalBlocker block(this);
            (*it)->setFont(0, f);
            m_filling = filling;
        }
    }
    updateMenu();
}

void GoodsClassView::updateMenu()
{
    // The root can be given subclasses but not be renamed, deleted or moved, so creating needs no
    // more than a current item.
    const bool root = !currentItem() || isRootSelected();
    for (QAction *a : {m_rename, m_delete, m_up, m_down, m_drag})
        a->setEnabled(!root);
    m_create->setEnabled(currentItem() != nullptr);
}

void GoodsClassView::popUpMenu(const QPoint &globalPos)
{
    updateMenu();
    m_menu->popup(globalPos);
}

void GoodsClassView::createClass()
{
    const int parent = currentCid();
    if (parent == 0)
        return;
    int cid = 0;
    if (!runGuarded(this, [&] { cid = GoodsClassTree::create(m_ctx, parent); }))
        return;
    // This has to come before renameClass, which edits the current item: fill makes the new class
    // current.
    fill(cid);
    emit classSelected(currentCode());
    // The user names the new class in place.
    renameClass();
}

void GoodsClassView::renameClass()
{
    QTreeWidgetItem *item = currentItem();
    if (!item || isRootSelected())
        return;
    m_renaming = currentCid();
    // setFlags raises itemChanged, and m_renaming is already set. Unblocked, finishRename would
    // take that for the end of the edit and save the old name before the user has typed.
    const QSignalBlocker block(this);
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    editItem(item, 0);
}

void GoodsClassView::finishRename(QTreeWidgetItem *item, int)
{
    if (m_filling || !item || m_renaming == 0 || item->data(0, kCidRole).toInt() != m_renaming)
        return;
    const int cid = m_renaming;
    // Cleared before anything else changes the item, so that one edit leads to one rename.
    m_renaming = 0;
    {
        const QSignalBlocker block(this);
        item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    }
    const QString name = item->text(0);
    const bool renamed = runGuarded(this, [&] { GoodsClassTree::rename(m_ctx, cid, name); });
    // The editor is still closing: draw the tree again once it has.
    QMetaObject::invokeMethod(
        this,
        [this, cid, renamed] {
            // This runs after a failed rename too, so that the name from the table replaces the
            // typed one.
            fill(cid);
            if (renamed)
                emit classRenamed();
        },
        Qt::QueuedConnection);
}

void GoodsClassView::deleteClass()
{
    const int cid = currentCid();
    if (cid == 0)
        return;
    QString refusal;
    if (!runGuarded(this, [&] { refusal = GoodsClassTree::removeRefusal(m_ctx, cid); }))
        return;
    if (!refusal.isEmpty()) {
        Prompter::instance().info(this, refusal);
        return;
    }
    if (isRootSelected())
        return;
    if (Prompter::instance().askYesNo(this, u"您确定要删除当前类别吗?"_s) != Prompter::Yes)
        return;
    // The parent is read before fill deletes the items. Without a parent, 0 makes fill fall back
    // to the first top-level item.
    const int parent = currentItem()->parent() ? currentItem()->parent()->data(0, kCidRole).toInt() : 0;
    if (runGuarded(this, [&] { GoodsClassTree::remove(m_ctx, cid); })) {
        fill(parent);
        emit classSelected(currentCode());
    }
}

// The tree is drawn again only when the class logic reports a move; moved is read after the
// guarded call has set it, as && works from left to right.
void GoodsClassView::moveClassUp()
{
    const int cid = currentCid();
    bool moved = false;
    if (cid != 0 && runGuarded(this, [&] { moved = GoodsClassTree::moveUp(m_ctx, cid); }) && moved)
        fill(cid);
}

void GoodsClassView::moveClassDown()
{
    const int cid = currentCid();
    bool moved = false;
    if (cid != 0 && runGuarded(this, [&] { moved = GoodsClassTree::moveDown(m_ctx, cid); }) && moved)
        fill(cid);
}

void GoodsClassView::setDragMode(bool on)
{
    // setChecked raises toggled, which calls this method again with the same value. The action
    // already agrees by then, so the nesting ends after one level.
    if (m_drag->isChecked() != on)
        m_drag->setChecked(on);
    setDragEnabled(on);
    setAcceptDrops(on);
    viewport()->setAcceptDrops(on);
    setDropIndicatorShown(on);
    setDragDropMode(on ? QAbstractItemView::InternalMove : QAbstractItemView::NoDragDrop);
}

bool GoodsClassView::dragMode() const
{
    return m_drag->isChecked();
}

void GoodsClassView::startDrag(Qt::DropActions supportedActions)
{
    if (isRootSelected())
        return;
    QTreeWidget::startDrag(supportedActions);
}

// The dragged class is the current one, as the press that starts a drag selects it. The class
// logic is asked on each move, and an ignored event shows the user that this place takes no drop.
void GoodsClassView::dragMoveEvent(QDragMoveEvent *event)
{
    QTreeWidgetItem *target = itemAt(event->position().toPoint());
    bool allowed = false;
    if (target && event->source() == this) {
        const int cid = currentCid();
        const int targetCid = target->data(0, kCidRole).toInt();
        runGuarded(this, [&] { allowed = GoodsClassTree::canDrop(m_ctx, cid, targetCid); });
    }
    if (allowed)
        QTreeWidget::dragMoveEvent(event);
    else
        event->ignore();
}

void GoodsClassView::dropEvent(QDropEvent *event)
{
    // The tree never moves items itself: the table decides, then the tree is drawn again.
    QTreeWidgetItem *target = itemAt(event->position().toPoint());
    // QAbstractItemView removes the dragged rows itself when a drag ends as a move; IgnoreAction
    // keeps it from doing so.
    event->setDropAction(Qt::IgnoreAction);
    event->accept();
    if (!target || event->source() != this)
        return;
    const int cid = currentCid();
    const int targetCid = target->data(0, kCidRole).toInt();
    bool moved = false;
    // Queued, because fill deletes the items and must not do that while the drop is still being
    // handled.
    if (runGuarded(this, [&] { moved = GoodsClassTree::drop(m_ctx, cid, targetCid); }) && moved)
        QMetaObject::invokeMethod(this, [this, cid] { fill(cid); }, Qt::QueuedConnection);
}
