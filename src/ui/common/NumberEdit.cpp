#include "NumberEdit.h"

#include "DataGrid.h"
#include "core/ValueText.h"

#include <QDoubleValidator>
#include <QLocale>

NumberEdit::NumberEdit(QWidget *parent)
    : QLineEdit(parent)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto *validator = new QDoubleValidator(this);
    validator->setNotation(QDoubleValidator::StandardNotation);
    validator->setLocale(QLocale::c());
    setValidator(validator);
    connect(this, &QLineEdit::editingFinished, this, &NumberEdit::commitTyped);
    showValue();
}

void NumberEdit::setValue(double value)
{
    const double v = roundTo(value, m_format.decimals);
    const bool changed = v != m_value;
    m_value = v;
    showValue();
    if (changed)
        emit valueChanged(m_value);
}

void NumberEdit::setFormat(const EditFormat &format)
{
    m_format = format;
    static_cast<QDoubleValidator *>(const_cast<QValidator *>(validator()))->setDecimals(format.decimals);
    setMaxLength(format.maxLength > 0 ? format.maxLength : 32767);
    setValue(m_value);
    showValue();
}

QString NumberEdit::formattedText() const
{
    if (m_format.displayFormat.isEmpty())
        return QString::number(m_value, 'f', m_format.decimals);
    return formatNumber(m_value, m_format.displayFormat);
}

void NumberEdit::showValue()
{
    const QSignalBlocker block(this);
    if (hasFocus())
        setText(m_value == 0 ? QString() : decimalText(m_value));
    else
        setText(formattedText());
}

void NumberEdit::commitTyped()
{
    if (!hasFocus())
        return;
    bool ok = false;
    const double typed = text().trimmed().toDouble(&ok);
    setValue(ok ? typed : 0);
}

void NumberEdit::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    showValue();
    selectAll();
}

void NumberEdit::focusOutEvent(QFocusEvent *event)
{
    bool ok = false;
    const double typed = text().trimmed().toDouble(&ok);
    QLineEdit::focusOutEvent(event);
    setValue(ok ? typed : 0);
    showValue();
}

MoneyEdit::MoneyEdit(QWidget *parent)
    : NumberEdit(parent)
{
    setFormat(moneyEditFormat(2));
}

QtyEdit::QtyEdit(QWidget *parent)
    : NumberEdit(parent)
{
    // Two fixed decimals with a leading zero: "#.00" would show zero as ".00".
    EditFormat f = qtyEditFormat(2);
    f.displayFormat = QStringLiteral("0.00;-0.00");
    setFormat(f);
}

void applyMoneyFormat(NumberEdit *edit, int moneySetting)
{
    if (decimalsSettingApplies(moneySetting))
        edit->setFormat(moneyEditFormat(moneySetting));
}

void applyQtyFormat(NumberEdit *edit, int qtySetting)
{
    if (decimalsSettingApplies(qtySetting))
        edit->setFormat(qtyEditFormat(qtySetting));
}

void applyMoneyColumnFormat(DataGrid *grid, const QStringList &columns, int moneySetting)
{
    grid->setMoneyColumns(columns, moneySetting);
}

void applyQtyColumnFormat(DataGrid *grid, const QStringList &columns, int qtySetting)
{
    grid->setQtyColumns(columns, qtySetting);
}
