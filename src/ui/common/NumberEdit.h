#pragma once

#include "core/Decimal.h"
#include "core/DisplayFormats.h"

#include <QLineEdit>
#include <optional>


// The currency and quantity edits: a number typed plainly while the edit has
// the focus and shown in its display format ("￥,0.00;-￥,0.00", "#.000;-#.000"
// …) otherwise. The value is an exact Decimal, rounded to the edit's
// decimals when typing ends. A number that is not finite or lies beyond what
// a stored column holds is refused: the value stays as it was, the edit
// keeps the focus with the text selected, and the "系统提示" box says why.
class NumberEdit : public QLineEdit
{
    Q_OBJECT
    Q_PROPERTY(Decimal value READ decimalValue WRITE setDecimalValue NOTIFY valueChanged USER true)
public:
    explicit NumberEdit(QWidget *parent = nullptr);

    Decimal decimalValue() const { return m_value; }
    // Rounded to the edit's stored decimals. There is no double way in: a
    // number from elsewhere becomes a Decimal first (Decimal::fromDouble
    // refuses what is not finite).
    void setDecimalValue(Decimal value);
    // What the edit holds, named in its refusal ("单价", "数量"); "数值" by default.
    void setLabel(const QString &label) { m_label = label; }
    QString label() const { return m_label; }
    // The typed text as a number: empty or sign-only text is 0; nothing
    // (and `refusal` set) when it is not a number in range.
    static std::optional<Decimal> parseTyped(const QString &text, const QString &label, QString *refusal);
    // Decimals, maximum length (0: none) and display format.
    void setFormat(const EditFormat &format);
    EditFormat format() const { return m_format; }
    // The text shown while the edit does not have the focus.
    QString formattedText() const;
    // Ends the typing as leaving the edit would: the text on screen becomes
    // the value. False when the text is refused; the box says why unless
    // `quiet`, and the value stays as it was.
    bool commitTyping(bool quiet = false);

signals:
    void valueChanged(const Decimal &value);
    // A typed or set number was refused; `text` is the message shown.
    void refused(const QString &text);

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void commitTyped();
    bool commitText(const QString &typed, bool quiet);
    void showValue();
    int storedDecimals() const;
    void refuse(const QString &text);

    EditFormat m_format;
    Decimal m_value;
    QString m_label = QStringLiteral("数值");
    bool m_refusing = false;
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
// A quantity as the quantity edits show it (a stock beside them): zero is
// "0.00", not ".00".
QString qtyFieldText(const Decimal &quantity, int qtySetting);
