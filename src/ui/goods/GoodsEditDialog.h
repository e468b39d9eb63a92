#pragma once

#include "masterdata/Dictionary.h"

#include <QDialog>
#include <QList>

struct Context;
struct GoodsInput;
class DataGrid;
class GoodsClassView;
class GoodsKitPanel;
class NumberEdit;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLineEdit;
class QPushButton;
class TF_Spxxgl_Pic;

// The goods entry, quick entry and modification windows share their fields,
// the class panel, the kit panel with its goods picker and the photo button.
class GoodsEditDialog : public QDialog
{
    Q_OBJECT
public:
    enum class Mode { Add, QuickAdd, Modify };

    Mode mode() const { return m_mode; }
    // The tag by which the dictionary windows know whom they serve.
    QString openerTag() const;

    // "保存(F5)": true when the goods was saved.
    bool save();
    // Esc: an open panel closes first, then the window.
    void reject() override;

    // The class panel: shown by a click on the class field or its button.
    void showClassPanel();
    // "确认" on the class selected in the panel's tree.
    void confirmClass();
    QFrame *classPanel() const { return m_classPanel; }
    GoodsClassView *classView() const { return m_tree; }

    // The kit panel (GoodsKitPanel.h): its goods picker, filtered by `text`;
    // "确定(F5)" in the picker; changing and deleting a component.
    GoodsKitPanel *kitPanel() const { return m_kitPanel; }
    void showPicker(const QString &text = QString());
    void confirmPicker();
    QFrame *pickerPanel() const;
    DataGrid *pickerGrid() const;
    DataGrid *kitGrid() const;
    void changeComponent();
    void deleteComponent();

    // "点击查看或上传照片".
    void openPhoto();

    // The kit code the components are kept under: the placeholder while a
    // new goods is entered, else the goods's code.
    QString kitCode() const;

    // Chooses the first item of a drop-down list: opens the dictionary window.
    void addDictionaryEntry(DictionaryKind kind);

protected:
    GoodsEditDialog(Context &ctx, Mode mode, QWidget *parent);
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    // Fills the lists and loads what the window opens with; false when it
    // cannot work (no classes).
    bool prepare();
    void clearFields();
    void fillList(DictionaryKind kind, const QString &select = QString());
    GoodsInput input() const;
    virtual void saved(const QString &code) = 0;

    Context &m_ctx;
    Mode m_mode;
    QString m_code;          // the goods being modified
    int m_classCid = 0;
    QString m_classCode;
    bool m_openingLoaded = false;

    QLineEdit *m_className;
    QLineEdit *m_codeEdit;
    QLineEdit *m_name;
    QLineEdit *m_spec;
    QComboBox *m_unit;
    QComboBox *m_colour;
    QComboBox *m_shelf;
    NumberEdit *m_priceIn;
    NumberEdit *m_priceOut;
    NumberEdit *m_minStock;
    NumberEdit *m_opening;
    QLineEdit *m_maker;
    QLineEdit *m_note;
    QLineEdit *m_barcode;   // "条形码"
    QCheckBox *m_kit;
    QGroupBox *m_kitGroup;
    GoodsKitPanel *m_kitPanel = nullptr;
    GoodsClassView *m_tree;

private:
    QGroupBox *buildGoodsGroup();
    void buildClassPanel();
    void placePanels();
    void hidePanels();
    QComboBox *listOf(DictionaryKind kind) const;
    void dictionaryChosen(DictionaryKind kind, int index);

    QFrame *m_classPanel;
    TF_Spxxgl_Pic *m_photo = nullptr;
};

// "增加商品" from the goods window: stays open for the next goods.
class TF_Spxxgl_Add : public GoodsEditDialog
{
    Q_OBJECT
public:
    explicit TF_Spxxgl_Add(Context &ctx, QWidget *parent = nullptr);

protected:
    void saved(const QString &code) override;
};

// "增加商品" from a document window: hands the new code back and closes.
class TF_Cgjh_Goods_Add : public GoodsEditDialog
{
    Q_OBJECT
public:
    explicit TF_Cgjh_Goods_Add(Context &ctx, QWidget *parent = nullptr);
    // The code saved during the last opening; empty when none was.
    QString newCode() const { return m_newCode; }

protected:
    void showEvent(QShowEvent *event) override;
    void saved(const QString &code) override;

private:
    QString m_newCode;
};

// "修改配件": the goods current in the goods window.
class TF_Spxxgl_Modi : public GoodsEditDialog
{
    Q_OBJECT
public:
    explicit TF_Spxxgl_Modi(Context &ctx, QWidget *parent = nullptr);
    // Loads the goods; false (with the box shown) when it cannot be read.
    bool setGoods(const QString &code);
    bool openingEditable() const;

protected:
    void showEvent(QShowEvent *event) override;
    void saved(const QString &code) override;
};
