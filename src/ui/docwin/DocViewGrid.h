#pragma once

#include "documents/DocumentViews.h"
#include "ui/common/DataGrid.h"

class QStandardItemModel;
struct Context;

// A grid over one of the document lists: hidden fields stay hidden, money
// and quantity columns follow the decimals settings and are summed in the
// footer, and the row under the cursor reads back by field name.
class DocViewGrid : public DataGrid
{
    Q_OBJECT
public:
    explicit DocViewGrid(Context &ctx, QWidget *parent = nullptr);

    // Shows the rows and keeps the current row where it was when it still exists.
    void showTable(const ViewTable &table);
    void clearRows();
    const ViewTable &table() const { return m_table; }
    // The current row's value of a field; empty when there is no current row.
    QVariant current(const QString &field) const;
    QString currentText(const QString &field) const { return current(field).toString(); }
    bool hasRows() const { return !m_table.rows.isEmpty(); }
    // Whether the footer sums the number columns (the detail grids do not).
    void setSummed(bool summed) { m_summed = summed; }

private:
    Context &m_ctx;
    QStandardItemModel *m_model;
    ViewTable m_table;
    bool m_summed = true;
};

// A rate as the grids show it: two decimals ("0.80", "12.50").
QString rateText(Decimal rate);
