#pragma once

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QTabWidget;
class QTreeWidget;
class DocViewGrid;
struct Context;
struct DocumentKind;

// The goods picker (TF_Cgjh_Add and its kinds): the goods offered for the
// window's partner, all of them or those of a class, and the chosen rows
// that "确定(F5)" turns into lines of the entry document or of a pending one.
class GoodsPickerDialog : public QDialog
{
    Q_OBJECT
public:
    GoodsPickerDialog(Context &ctx, const DocumentKind &kind, const QString &number, const QString &partner,
                      QWidget *parent = nullptr);

    // The goods list of the active tab; the chosen rows.
    DocViewGrid *goodsGrid() const;
    DocViewGrid *chosenGrid() const { return m_chosen; }
    QLineEdit *searchEdit() const { return m_search; }

    // "加入所选商品" (F8): the line dialog for the focused goods.
    void addFocused();
    // "添加新商品": the new-goods dialog, then the line dialog for the new goods.
    void addNewGoods();
    void modifyChosen();
    void deleteChosen();
    void deleteAllChosen();
    // "确定(F5)": the chosen rows become lines of the document; closes.
    void confirm();
    // Lines copied by the last confirm.
    int copied() const { return m_copied; }

    void reject() override;
    // Reads the goods list and the chosen rows again.
    void reload()
    {
        reloadGoods();
        reloadChosen();
    }

private:
    void reloadGoods();
    void reloadChosen();
    void reloadClasses();

    Context &m_ctx;
    const DocumentKind &m_kind;
    QString m_number;
    QString m_partner;
    QLineEdit *m_search;
    QCheckBox *m_storeOnly = nullptr;
    QCheckBox *m_supplierOnly = nullptr;
    QTabWidget *m_tabs;
    DocViewGrid *m_all;
    DocViewGrid *m_ofClass;
    QTreeWidget *m_classes;
    DocViewGrid *m_chosen;
    bool m_byFrequency = true;
    int m_copied = 0;
};
