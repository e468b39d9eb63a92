#include "NumberEdit.h"

#include "KeyNavigation.h"
#include "Prompter.h"
#include "core/ValueText.h"

#include <QDoubleValidator>
#include <QFocusEvent>
#include <QLocale>
#include <QTimer>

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
    // A window key pressed while typing here acts on what was typed.
    commitTypingBeforeActions();
}

std::optional<Decimal> NumberEdit::parseTyped(const QString &text, const QString &label, QString *refusal)
{
    const QString t = text.trimmed();
    bool hasDigit = false;
    for (QChar c : t)
        hasDigit = hasDigit || c.isDigit();
    // What is left of a number being typed ("", "-", ".") means nothing yet.
    static const QStringList unfinished{QString(), QStringLiteral("-"), QStringLiteral("+"), QStringLiteral("."),
                                        QStringLiteral("-."), QStringLiteral("+.")};
    if (!hasDigit && unfinished.contains(t))
        return Decimal();
    std::optional<Decimal> d = Decimal::parse(t);
    if (!d && refusal)
        *refusal = numberOutOfRangeText(label);
    return d;
}

int NumberEdit::storedDecimals() const
{
    // Five decimals on screen still store four.
    return qBound(0, m_format.decimals, 4);
}

void NumberEdit::setDecimalValue(Decimal value)
{
    const Decimal v = value.rounded(storedDecimals());
    const bool changed = v != m_value;
    m_value = v;
    showValue();
    if (changed)
        emit valueChanged(m_value);
}

void NumberEdit::refuse(const QString &text)
{
    if (m_refusing)
        return;
    m_refusing = true;
    emit refused(text);
    // Not from inside a focus change: the box and the return of the focus
    // come once the event that ended the typing is over. The typed text
    // comes back selected, to be corrected or overtyped.
    const QString typed = this->text();
    QTimer::singleShot(0, this, [this, text, typed] {
        Prompter::instance().info(this, text);
        setFocus(Qt::OtherFocusReason);
        {
            const QSignalBlocker block(this);
            setText(typed);
        }
        selectAll();
        m_refusing = false;
    });
}

void NumberEdit::setFormat(const EditFormat &format)
{
    m_format = format;
    static_cast<QDoubleValidator *>(const_cast<QValidator *>(validator()))->setDecimals(format.decimals);
    setMaxLength(format.maxLength > 0 ? format.maxLength : 32767);
    setDecimalValue(m_value);
    showValue();
}

QString NumberEdit::formattedText() const
{
    if (m_format.displayFormat.isEmpty())
        return formatNumber(m_value, m_format.decimals > 0 ? QStringLiteral("0.") + QString(m_format.decimals, u'0') : QStringLiteral("0"));
    return formatNumber(m_value, m_format.displayFormat);
}

void NumberEdit::showValue()
{
    const QSignalBlocker block(this);
    if (hasFocus())
        setText(m_value.isZero() ? QString() : m_value.toString());
    else
        setText(formattedText());
}

void NumberEdit::commitTyped()
{
    if (hasFocus())
        commitTyping();
}

bool NumberEdit::commitTyping(bool quiet)
{
    return commitText(text(), quiet);
}

bool NumberEdit::commitText(const QString &typed, bool quiet)
{
    if (m_refusing)
        return false;
    // The value's own display (the edit was not typed into since it was set
    // while another window had the focus) is no typing.
    if (typed == formattedText())
        return true;
    QString refusal;
    const std::optional<Decimal> value = parseTyped(typed, m_label, &refusal);
    if (!value) {
        if (!quiet)
            refuse(refusal);
        return false;
    }
    setDecimalValue(*value);
    return true;
}

void NumberEdit::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    if (m_refusing)
        return;
    // Back from another window: what was being typed stays; a value set
    // meanwhile is shown for typing, as on entering the edit.
    const bool windowChange = event->reason() == Qt::ActiveWindowFocusReason
                              || event->reason() == Qt::PopupFocusReason;
    if (windowChange && text() != formattedText())
        return;
    showValue();
    selectAll();
}

void NumberEdit::focusOutEvent(QFocusEvent *event)
{
    const QString typed = text();
    QLineEdit::focusOutEvent(event);
    // Another window (a message box, a pop-up) taking the focus does not end the typing.
    const bool windowChange = event->reason() == Qt::ActiveWindowFocusReason
                              || event->reason() == Qt::PopupFocusReason;
    if (m_refusing || windowChange)
        return;
    if (commitText(typed, false))
        showValue();
}

MoneyEdit::MoneyEdit(QWidget *parent)
    : NumberEdit(parent)
{
    setFormat(moneyEditFormat(2));
}

namespace {
// The quantity format with a leading zero: "#.00" would show zero as ".00".
EditFormat qtyFieldFormat(int setting)
{
    EditFormat f = qtyEditFormat(setting);
    f.displayFormat.replace(QStringLiteral("#."), QStringLiteral("0."));
    return f;
}
} // namespace

QtyEdit::QtyEdit(QWidget *parent)
    : NumberEdit(parent)
{
    setFormat(qtyFieldFormat(2));
}

void applyMoneyFormat(NumberEdit *edit, int moneySetting)
{
    if (decimalsSettingApplies(moneySetting))
        edit->setFormat(moneyEditFormat(moneySetting));
}

void applyQtyFormat(NumberEdit *edit, int qtySetting)
{
    if (decimalsSettingApplies(qtySetting))
        edit->setFormat(qtyFieldFormat(qtySetting));
}

QString qtyFieldText(const Decimal &quantity, int qtySetting)
{
    const int setting = decimalsSettingApplies(qtySetting) ? qtySetting : 2;
    return formatNumber(quantity, qtyFieldFormat(setting).displayFormat);
}
