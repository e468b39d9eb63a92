#pragma once

#include "core/DisplayFormats.h"

#include <QLineEdit>

class DataGrid;

// The currency and quantity edits: a number typed plainly while the edit has
// the focus and shown in its display format ("￥,0.00;-￥,0.00", "#.000;-#.000"
// …) otherwise. The value is rounded to the edit's decimals when typing ends.
class NumberEdit : public QLineEdit
{
    Q_OBJECT
    Q_PROPERTY(double value READ value WRITE setValue NOTIFY valueChanged USER true)
public:
    explicit NumberEdit(QWidget *parent = nullptr);

    double value() const { return m_value; }
    void setValue(double value);
    // Decimals, maximum length (0: none) and display format.
    void setFormat(const EditFormat &format);
    EditFormat format() const { return m_format; }
    // The text shown while the edit does not have the focus.
    QString formattedText() const;

signals:
    void valueChanged(double value);

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void commitTyped();
    void showValue();

    EditFormat m_format;
    double m_value = 0;
};

// A currency edit with the money format of two decimals.
class MoneyEdit : public NumberEdit
{
    Q_OBJECT
public:
    explicit MoneyEdit(QWidget *parent = nullptr);
};

// A quantity edit with two decimals until the settings say otherwise.
class QtyEdit : public NumberEdit
{
    Q_OBJECT
public:
    explicit QtyEdit(QWidget *parent = nullptr);
};

// The decimals settings applied to controls. Each acts only when the setting
// is 3, 4 or 5 and otherwise leaves the control's own two decimals.
void applyMoneyFormat(NumberEdit *edit, int moneySetting);
void applyQtyFormat(NumberEdit *edit, int qtySetting);
// Grid columns: money columns as currency; footer sums by the summary formats.
void applyMoneyColumnFormat(DataGrid *grid, const QStringList &columns, int moneySetting);
void applyQtyColumnFormat(DataGrid *grid, const QStringList &columns, int qtySetting);
