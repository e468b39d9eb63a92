#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// What a view's column holds, from which the window takes its alignment, its
// number format and its footer, and the export its cell type: money and
// quantities are Decimals, shown with the money or quantity decimals and
// summed under the grid; a price is money per unit, shown as money and never
// summed; texts and dates are texts.
enum class ViewValue { Text, Money, Quantity, Price, Date };

// One column of a view, in a small list per view kept in the view's logic.
struct ViewColumn
{
    QString field;   // the row's field name, stable for code and tests
    QString caption; // the grid's heading
    ViewValue type = ViewValue::Text;
    bool shown = true;
    // Money and quantity columns are summed under the grid unless a column
    // says otherwise (a running balance, a stock limit).
    bool summed = true;

    bool isNumber() const { return type == ViewValue::Money || type == ViewValue::Quantity || type == ViewValue::Price; }
    bool isSummed() const { return summed && (type == ViewValue::Money || type == ViewValue::Quantity); }
};

// The captions of the columns, in order.
inline QStringList captionsOf(const QList<ViewColumn> &columns)
{
    QStringList out;
    for (const ViewColumn &c : columns)
        out << c.caption;
    return out;
}
