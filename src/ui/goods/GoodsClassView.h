#pragma once

#include <QTreeWidget>

struct Context;
class QAction;
class QMenu;

// The goods-class tree with its pop-up menu ("创建类别(&X)" … "拖动栏目(&M)"),
// shared by the goods window and the class panel of the goods entry and
// modification windows. Every change goes through the class logic; the tree
// is then drawn again from the table.
class GoodsClassView : public QTreeWidget
{
    Q_OBJECT
public:
    explicit GoodsClassView(Context &ctx, QWidget *parent = nullptr);

    // Reads the classes again, keeping the selected class when it is still there.
    void reload();
    // Reads the classes and selects and expands the root.
    void reloadAtRoot();

    int currentCid() const;
    QString currentCode() const;
    QString currentName() const;
    bool isRootSelected() const;
    bool isEmpty() const { return topLevelItemCount() == 0; }
    // Selects (and shows) the class; false when it is not in the tree.
    bool selectCid(int cid);

    // Finding a class by the beginning of its initials or name: the first
    // class found is selected and expanded; false when none matches.
    bool findClass(const QString &text);

    QMenu *menu() const { return m_menu; }
    // Opens the pop-up menu at a place on the screen (also for "操作").
    void popUpMenu(const QPoint &globalPos);

    // The menu actions, for windows that offer them elsewhere.
    void createClass();
    void renameClass();
    void deleteClass();
    void moveClassUp();
    void moveClassDown();
    void setDragMode(bool on);
    bool dragMode() const;

signals:
    // The selected class changed (its code; "" for the root).
    void classSelected(const QString &code);
    // A class got a new name: lists that show class names read again.
    void classRenamed();

protected:
    void dropEvent(QDropEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void startDrag(Qt::DropActions supportedActions) override;

private:
    QTreeWidgetItem *itemOf(int cid) const;
    void fill(int selectCid);
    void updateMenu();
    void markSelected();
    void finishRename(QTreeWidgetItem *item, int column);

    Context &m_ctx;
    QMenu *m_menu;
    QAction *m_create, *m_rename, *m_delete, *m_up, *m_down, *m_drag;
    bool m_filling = false;
    int m_renaming = 0;
};
