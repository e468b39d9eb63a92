#include "GridDelegates.h"

#include "core/DisplayFormats.h"

NumberDelegate::NumberDelegate(Kind kind, int setting, QObject *parent)
    : QStyledItemDelegate(parent), m_kind(kind), m_setting(setting)
{
}

QString NumberDelegate::text(Kind kind, int setting, const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return QString();
    // Numbers, Decimals and numeric texts read exactly; other texts as they are.
    const std::optional<Decimal> v = Decimal::fromStored(value);
    if (!v)
        return value.toString();
    if (kind == Money)
        return formatMoney(*v, setting);
    // Quantities keep their own text until the settings ask for fixed decimals.
    return decimalsSettingApplies(setting) ? formatQty(*v, setting) : v->toString();
}

QString NumberDelegate::displayText(const QVariant &value, const QLocale &) const
{
    return text(m_kind, m_setting, value);
}

void NumberDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    option->displayAlignment = Qt::AlignRight | Qt::AlignVCenter;
}
