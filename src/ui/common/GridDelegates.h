#pragma once

#include <QStyledItemDelegate>

// Shows the numbers of a grid column as the decimals settings want them:
// money columns as currency ("￥,0.00;-￥,0.00" and its wider forms),
// quantity columns with the quantity decimals. Empty cells and texts that are
// not numbers are shown as they are. Numbers are right-aligned.
class NumberDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    enum Kind { Money, Quantity };

    NumberDelegate(Kind kind, int setting, QObject *parent = nullptr);
    Kind kind() const { return m_kind; }
    int setting() const { return m_setting; }
    void setSetting(int setting) { m_setting = setting; }

    // The text a cell of this kind shows for `value`.
    static QString text(Kind kind, int setting, const QVariant &value);

    QString displayText(const QVariant &value, const QLocale &locale) const override;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    Kind m_kind;
    int m_setting;
};
