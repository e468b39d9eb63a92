#pragma once

#include "reports/ListReport.h"

#include <QDialog>
#include <QList>
#include <QVariantList>
#include <functional>
#include <optional>

struct Context;
class DataGrid;
class GoodsClassView;
class GridRowsModel;
class QAction;
class QCheckBox;
class QLineEdit;
class QMenu;
class TF_Spxxgl_Add;
class TF_Spxxgl_JmModi;
class TF_Spxxgl_Modi;

// "配件信息管理": the goods-class tree on the left, the goods list with its
// buttons on the right.
class TF_Spxxgl : public QDialog
{
    Q_OBJECT
public:
    explicit TF_Spxxgl(Context &ctx, QWidget *parent = nullptr);

    GoodsClassView *classView() const { return m_tree; }
    DataGrid *grid() const { return m_grid; }
    QCheckBox *showDisabledBox() const { return m_showDisabled; }
    QLineEdit *keyEdit() const { return m_key; }

    // The goods code of the current row ("" when the grid is empty).
    QString currentCode() const;
    // Puts the cursor on a goods; false when the grid does not show it.
    bool selectCode(const QString &code);
    // The codes the grid shows, in order.
    QStringList shownCodes() const;

    // Reads the goods again ("显示禁用商品" decides which), keeping the cursor.
    void reloadList();

    void addGoods();
    void modifyCurrent();
    void deleteCurrent();
    void toggleDisabled();
    void editInitials();
    void showClassOfCurrent();
    void exportList();
    void importGoods();
    void printList();
    void printSelectedTags();
    void printAllTags();
    // Barcode labels (offered while barcodes are in use, cs_barcode): of the
    // current goods, or of every goods of the list that has a barcode.
    void printSelectedLabels();
    void printAllLabels();

    // What "打印" previews: the goods list report of the rows the grid shows.
    PrintJob goodsListJob();
    // What the price-tag items preview: the current goods, or all goods.
    PrintJob priceTagJob(bool allGoods);
    // What the barcode-label items preview: asks how many labels each goods
    // gets (TF_Spxxgl_Tmbq), then lays them out by the label template.
    // None when the clerk cancels.
    std::optional<PrintJob> barcodeLabelJob(bool allGoods);

protected:
    void showEvent(QShowEvent *event) override;

private:
    struct Row
    {
        int id = 0;
        QString code;
        QString classCode;
        bool disabled = false;
        QVariantList cells;
    };

    QWidget *buildClassGroup();
    QWidget *buildGoodsGroup();
    void readRows(int scope);
    void showRows(const QString &current);
    void setClassPrefix(const QString &prefix);
    void applyColumns();
    const Row *currentRowData() const;
    void previewJob(const std::function<PrintJob()> &make);

    Context &m_ctx;
    GoodsClassView *m_tree;
    QLineEdit *m_className;
    QLineEdit *m_key;
    QCheckBox *m_showDisabled;
    DataGrid *m_grid;
    GridRowsModel *m_model;
    int m_checkColumn = -1;  // "禁用": a check mark, its value "True"/"False" for the export
    QMenu *m_menu;
    QAction *m_disableAction;
    QList<QAction *> m_labelActions;
    QList<Row> m_rows;
    QList<int> m_shown;        // indexes into m_rows of the model's rows
    QString m_classPrefix;
    int m_scope = 0;
    TF_Spxxgl_Add *m_add = nullptr;
    TF_Spxxgl_Modi *m_modify = nullptr;
    TF_Spxxgl_JmModi *m_initials = nullptr;
};
