#pragma once

#include <QGroupBox>

#include <functional>

struct Context;
class DataGrid;
class QFrame;
class QLineEdit;
class QStandardItemModel;
class TF_Spxxgl_Sele;

// "配料信息" of the goods editor: the components of a kit with their
// quantities, the goods picker that adds one (a panel laid over the whole
// editor) and the component dialog that adds or changes one. The kit code
// the components are kept under comes from the editor.
class GoodsKitPanel : public QGroupBox
{
    Q_OBJECT
public:
    // `overlay` is the window the picker panel covers.
    GoodsKitPanel(Context &ctx, QWidget *overlay, std::function<QString()> kitCode);

    // The goods picker, filtered by `text`.
    void showPicker(const QString &text = QString());
    // "确定(F5)" in the picker: the component dialog for its current goods.
    void confirmPicker();
    void changeComponent();
    void deleteComponent();

    QFrame *pickerPanel() const { return m_pickerPanel; }
    DataGrid *pickerGrid() const { return m_pickerGrid; }
    DataGrid *kitGrid() const { return m_kitGrid; }
    void placePicker(const QRect &area);

    // A new goods: no key, disabled, the placeholder's components.
    void clear();
    void reloadKit();
    void reloadPicker();

private:
    void buildPickerPanel(QWidget *overlay);

    Context &m_ctx;
    std::function<QString()> m_kitCode;
    QLineEdit *m_kitKey;
    QStandardItemModel *m_kitModel;
    DataGrid *m_kitGrid;
    QFrame *m_pickerPanel = nullptr;
    QLineEdit *m_pickerKey;
    QStandardItemModel *m_pickerModel;
    DataGrid *m_pickerGrid;
    TF_Spxxgl_Sele *m_component = nullptr;
};
