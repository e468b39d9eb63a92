/*
 * Supplies the class picker and the two-row header of the stock windows. ClassPanel turns the flat
 * class list into a tree and reports a choice through chosen() only from confirm(), so selecting a
 * node in code changes the highlight without running anything. BandedHeader keeps its bands as
 * column counts, and bandRange() turns these into column ranges for both bandOf() and painting.
 * Bands go by logical column, starting at column 0 without gaps.
 */
#include "StockWindowParts.h"

#include "masterdata/GoodsClassTree.h"
#include "ui/common/DataGrid.h"
#include "ui/settings/DialogButtons.h"

#include <QHBoxLayout>
#include <QHash>
#include <QSet>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace stockwin {

// Lightness runs from 0 to 255. A white base has 255 and gets the dark red of lightness 100; a
// base of RGB 32, 32, 32 has 32 and gets the light red of 175.
QBrush attentionBrush(const QWidget *widget)
{
    const bool darkBase = widget->palette().color(QPalette::Base).lightness() < 128;
    return QBrush(darkBase ? QColor::fromHsl(0, 255, 175) : QColor::fromHsl(0, 255, 100));
}

// ---------------------------------------------------------------------------

ClassPanel::ClassPanel(QWidget *parent) : QFrame(parent), m_tree(new QTreeWidget(this))
{
    setObjectName(u"classPanel"_s);
    setProperty("panel", true);
    m_tree->setObjectName(u"tv_Class"_s);
    m_tree->setHeaderHidden(true);
    m_tree->setColumnCount(1);
    connect(m_tree, &QTreeWidget::currentItemChanged, this, &ClassPanel::markCurrent);
    connect(m_tree, &QTreeWidget::itemDoubleClicked, this, [this] { confirm(); });

    auto *buttons = new QHBoxLayout;
    const auto made = addButtonRow(buttons, this, {{u"确定"_s, u"btn_ClassOk"_s}, {u"退出"_s, u"btn_ClassExit"_s}});
    connect(made[0], &QPushButton::clicked, this, &ClassPanel::confirm);
    connect(made[1], &QPushButton::clicked, this, [this] {
        hide();
        emit closed();
    });

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_tree, 1);
    layout->addLayout(buttons);
}

// Builds the tree in one pass over the list. An item hangs under its parent only if that parent is
// already in byCid, so parents must be listed before their children; a class whose pid is not yet
// known becomes a top-level item. The first class listed therefore ends up as the item
// selectRoot() picks.
void ClassPanel::load(Context &ctx)
{
    m_tree->clear();
    const QList<GoodsClass> classes = GoodsClassTree::all(ctx);
    QHash<int, QTreeWidgetItem *> byCid;
    // Collected beforehand because a parent's icon is chosen before its children are reached in
    // the second loop.
    QSet<int> parents;
    for (const GoodsClass &c : classes)
        parents.insert(c.pid);
    const QIcon folder = style()->standardIcon(QStyle::SP_DirIcon);
    const QIcon leaf = style()->standardIcon(QStyle::SP_FileIcon);
    for (const GoodsClass &c : classes) {
        QTreeWidgetItem *parentItem = byCid.value(c.pid);
        auto *item = parentItem ? new QTreeWidgetItem(parentItem) : new QTreeWidgetItem(m_tree);
        item->setText(0, c.name);
        item->setData(0, Qt::UserRole, c.code);
        item->setIcon(0, parents.contains(c.cid) ? folder : leaf);
        byCid.insert(c.cid, item);
    }
    m_tree->expandAll();
    selectRoot();
}

void ClassPanel::selectRoot()
{
    if (m_tree->topLevelItemCount() > 0)
        m_tree->setCurrentItem(m_tree->topLevelItem(0));
}

// Goes through the whole tree and stops at the first match; when the code is absent the current
// item stays as it was.
bool ClassPanel::select(const QString &code)
{
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it) {
        if ((*it)->data(0, Qt::UserRole).toString() == code) {
            m_tree->setCurrentItem(*it);
            return true;
        }
    }
    return false;
}

// Without a current item the panel stays open and nothing is emitted. Otherwise it hides first, so
// receivers of chosen() already find it closed.
void ClassPanel::confirm()
{
    QTreeWidgetItem *item = m_tree->currentItem();
    if (!item)
        return;
    hide();
    emit chosen(item->data(0, Qt::UserRole).toString(), item->text(0));
}

void ClassPanel::markCurrent(QTreeWidgetItem *current, QTreeWidgetItem *previous)
{
    // Either pointer can be null: there is no previous item on the first selection, and no current
    // one when the selection goes away.
    if (previous) {
        QFont f = previous->font(0);
        f.setBold(false);
        previous->setFont(0, f);
        // An empty variant removes the stored colour, so the item follows the palette again
        // instead of keeping a fixed one.
        previous->setData(0, Qt::ForegroundRole, QVariant());
    }
    if (current) {
        QFont f = current->font(0);
        f.setBold(true);
        current->setFont(0, f);
        current->setForeground(0, attentionBrush(m_tree));
    }
}

// ---------------------------------------------------------------------------

ClassField::ClassField(QWidget *parent) : QLineEdit(parent)
{
    setReadOnly(true);
    setCursor(Qt::PointingHandCursor);
}

void ClassField::mousePressEvent(QMouseEvent *event)
{
    QLineEdit::mousePressEvent(event);
    if (event->button() == Qt::LeftButton)
        emit clicked();
}

// ---------------------------------------------------------------------------

BandedHeader::BandedHeader(QWidget *parent) : QHeaderView(Qt::Horizontal, parent)
{
    setHighlightSections(false);
    setStretchLastSection(true);
    setDefaultAlignment(Qt::AlignCenter);
}

void BandedHeader::setBands(const QList<QPair<QString, int>> &bands)
{
    m_bands = bands;
    updateGeometry();
    viewport()->update();
}

QString BandedHeader::bandOf(int logicalIndex) const
{
    int first = 0, last = 0;
    QString caption;
    return bandRange(logicalIndex, &first, &last, &caption) ? caption : QString();
}

// Walks the bands, adding up their column counts. With counts 6, 2, 2, 2, 2, column 9 falls in the
// third band, which starts at 8, giving first 8 and last 9. Columns past the last band return
// false and leave the outputs untouched, which paintSection() relies on for its defaults.
bool BandedHeader::bandRange(int logicalIndex, int *first, int *last, QString *caption) const
{
    int start = 0;
    for (const auto &band : m_bands) {
        if (logicalIndex >= start && logicalIndex < start + band.second) {
            *first = start;
            *last = start + band.second - 1;
            *caption = band.first;
            return true;
        }
        start += band.second;
    }
    return false;
}

QSize BandedHeader::sizeHint() const
{
    // Room for two rows of the normal height; paintSection() splits it again.
    QSize s = QHeaderView::sizeHint();
    s.setHeight(s.height() * 2);
    return s;
}

QString BandedHeader::captionOf(int logicalIndex) const
{
    const QString caption = model()->headerData(logicalIndex, Qt::Horizontal, Qt::UserRole).toString();
    return caption.isEmpty() ? model()->headerData(logicalIndex, Qt::Horizontal, Qt::DisplayRole).toString() : caption;
}

QSize BandedHeader::sectionSizeFromContents(int logicalIndex) const
{
    // Measures with captionOf() in place of the model's heading, so the width matches the text
    // that paintSection() draws.
    QStyleOptionHeader opt;
    initStyleOption(&opt);
    opt.section = logicalIndex;
    opt.text = captionOf(logicalIndex);
    return style()->sizeFromContents(QStyle::CT_HeaderSection, &opt, QSize(), this);
}

void BandedHeader::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    if (!rect.isValid())
        return;
    // An odd height gives its spare pixel to the lower row: 45 splits into 22 above and 23 below,
    // with no gap.
    const int half = rect.height() / 2;
    QStyleOptionHeader opt;
    initStyleOption(&opt);
    opt.textAlignment = Qt::AlignCenter;

    // The column's own caption in the lower half.
    const QString caption = captionOf(logicalIndex);
    opt.rect = QRect(rect.left(), rect.top() + half, rect.width(), rect.height() - half);
    opt.section = logicalIndex;
    opt.text = caption;
    style()->drawControl(QStyle::CE_Header, &opt, painter, this);

    // The band across all its visible columns in the upper half; each of its
    // columns draws the same box, so the last one drawn leaves it whole.
    int first = logicalIndex, last = logicalIndex;
    QString band;
    bandRange(logicalIndex, &first, &last, &band);
    int left = rect.left(), right = rect.right();
    for (int c = first; c <= last; ++c) {
        // Qt leaves the position of a hidden section undefined, so it must not widen the box.
        if (isSectionHidden(c))
            continue;
        const int x = sectionViewportPosition(c);
        // Two columns at 600 and 680, 80 and 100 wide, both arrive at a box from 600 to 779, so
        // their slices fit together.
        left = std::min(left, x);
        right = std::max(right, x + sectionSize(c) - 1);
    }
    opt.rect = QRect(QPoint(left, rect.top()), QPoint(right, rect.top() + half - 1));
    opt.text = band;
    painter->save();
    // The box is wider than this section, so drawing is limited to the section's own slice;
    // otherwise repainting one column would draw over its neighbours. The save and restore keep
    // the clip from affecting later sections.
    painter->setClipRect(rect.left(), rect.top(), rect.width(), half);
    style()->drawControl(QStyle::CE_Header, &opt, painter, this);
    painter->restore();
}

BandedHeader *BandedHeader::install(DataGrid *grid, const QList<QPair<QString, int>> &bands)
{
    auto *header = new BandedHeader(grid->view());
    header->setBands(bands);
    grid->view()->setHorizontalHeader(header);
    // The grid's footer follows the columns of the header it was made with.
    auto repaintFooter = [grid] {
        if (QWidget *footer = grid->findChild<QWidget *>(u"gridFooter"_s))
            footer->update();
    };
    connect(header, &QHeaderView::sectionResized, grid, repaintFooter);
    connect(header, &QHeaderView::sectionMoved, grid, repaintFooter);
    connect(header, &QHeaderView::geometriesChanged, grid, repaintFooter);
    return header;
}

} // namespace stockwin
