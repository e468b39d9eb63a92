#pragma once

// "导入商品信息": goods from a workbook into one class, in four panels —
// the introduction, the class, the column mapping, the rows and their import.
// Opened modally by the goods window's "导入" (registry name
// "TF_Spxxgl_Import"); `goodsImported` tells the goods window to reload its
// list after each import run.

#include "imports/GoodsImport.h"

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QTableWidget;
class QTreeWidget;
class QTreeWidgetItem;
struct Context;

class TF_Spxxgl_Import : public QDialog
{
    Q_OBJECT

public:
    explicit TF_Spxxgl_Import(Context &ctx, QWidget *parent = nullptr);

    // The steps, as the buttons run them.
    void start();                       // "准备开始"
    bool chooseClass(int classCid);     // a click on a class without children
    void toMapping();                   // step 1 "下一步"
    bool readFile(const QString &path); // "打开文件" after the file dialog
    bool toRows();                      // step 2 "下一步"
    bool importRows();                  // "导入"
    void setAllSelected(bool on);       // "全选"

    int panel() const;
    QTableWidget *mappingGrid() const { return m_mapping; }
    QTableWidget *rowGrid() const { return m_rowsGrid; }
    QCheckBox *autoCode() const { return m_autoCode; }
    QCheckBox *uniqueNames() const { return m_unique; }
    QPushButton *importButton() const { return m_import; }
    const QList<GoodsListRow> &listedRows() const { return m_list; }

signals:
    void goodsImported();

protected:
    void showEvent(QShowEvent *event) override;

private:
    GoodsImportSettings settings() const;
    void fillMapping();
    void fillRows();
    void treeClicked(QTreeWidgetItem *item);

    Context &m_ctx;
    SheetTable m_sheet;
    QList<ImportField> m_fields;
    QList<GoodsListRow> m_list;
    int m_classCid = 0;

    QStackedWidget *m_panels = nullptr;
    QTreeWidget *m_tree = nullptr;
    QLabel *m_className = nullptr;
    QPushButton *m_next1 = nullptr;
    QGroupBox *m_mappingGroup = nullptr;
    QTableWidget *m_mapping = nullptr;
    QCheckBox *m_autoCode = nullptr;
    QPushButton *m_next2 = nullptr;
    QGroupBox *m_rowsGroup = nullptr;
    QTableWidget *m_rowsGrid = nullptr;
    QCheckBox *m_all = nullptr;
    QCheckBox *m_unique = nullptr;
    QPushButton *m_import = nullptr;
    QProgressBar *m_progress = nullptr;
};
