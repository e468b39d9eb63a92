#pragma once

// Pieces the stock windows share: the goods-class panel and the banded grid
// header of the two inventory reports.

#include "core/Decimal.h"

#include <QFrame>
#include <QHeaderView>
#include <QLineEdit>
#include <QList>
#include <QPair>

class DataGrid;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
struct Context;

namespace stockwin {

// Red that reads on the widget's own base colour: a dark red on light skins,
// a light one on dark skins. Rows below their minimum stock and the chosen
// class are drawn with it.
QBrush attentionBrush(const QWidget *widget);

// The goods-class tree with "确定" and "退出": every class, the root
// included; leaves carry the leaf image; the chosen node is drawn red and
// bold. A double click on a node is "确定".
class ClassPanel : public QFrame
{
    Q_OBJECT
public:
    explicit ClassPanel(QWidget *parent = nullptr);

    // Fills the tree from the account set and selects the root.
    void load(Context &ctx);
    void selectRoot();
    // Selects the class with that code ("" is the root); false when absent.
    bool select(const QString &code);
    QTreeWidget *tree() const { return m_tree; }

    // "确定": emits chosen() with the selected class ("" and the root's name
    // for the root).
    void confirm();

signals:
    void chosen(const QString &code, const QString &name);
    void closed();

private:
    void markCurrent(QTreeWidgetItem *current, QTreeWidgetItem *previous);

    QTreeWidget *m_tree;
};

// "商品类别：": read-only; a click asks for the class panel.
class ClassField : public QLineEdit
{
    Q_OBJECT
public:
    explicit ClassField(QWidget *parent = nullptr);

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
};

// A two-row header: band captions spanning their columns over the columns'
// own captions (the model's header data in Qt::UserRole, else its heading).
class BandedHeader : public QHeaderView
{
    Q_OBJECT
public:
    explicit BandedHeader(QWidget *parent = nullptr);

    // Bands in column order: caption and number of columns.
    void setBands(const QList<QPair<QString, int>> &bands);
    // The band over a column ("" when none).
    QString bandOf(int logicalIndex) const;

    // Puts a banded header on the grid's table, keeping its footer in line.
    static BandedHeader *install(DataGrid *grid, const QList<QPair<QString, int>> &bands);

protected:
    QSize sizeHint() const override;
    // As wide as the column's own caption, not its longer unique heading.
    QSize sectionSizeFromContents(int logicalIndex) const override;
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;

private:
    // First and last column of the band over a column; false when none.
    bool bandRange(int logicalIndex, int *first, int *last, QString *caption) const;
    QString captionOf(int logicalIndex) const;

    QList<QPair<QString, int>> m_bands;
};

} // namespace stockwin
