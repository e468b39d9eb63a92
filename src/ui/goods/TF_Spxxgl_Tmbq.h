#pragma once

#include <QDialog>
#include <optional>

class QRadioButton;
class QSpinBox;

// "条码标签": how many barcode labels each goods gets, typed by the clerk
// (the count field has the focus: type the number, Enter prints) or as many
// as its stock holds (Alt+K). Esc prints nothing.
class TF_Spxxgl_Tmbq : public QDialog
{
    Q_OBJECT
public:
    explicit TF_Spxxgl_Tmbq(QWidget *parent = nullptr);

    // The typed count, or none for the stock quantity.
    std::optional<int> count() const;

    QSpinBox *countEdit() const { return m_count; }
    QRadioButton *typedButton() const { return m_typed; }
    QRadioButton *stockButton() const { return m_stock; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QRadioButton *m_typed;
    QRadioButton *m_stock;
    QSpinBox *m_count;
};
