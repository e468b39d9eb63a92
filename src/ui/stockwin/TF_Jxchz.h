#pragma once

#include "InventoryWindow.h"

// "进销存汇总表": one line per goods moved in the period, with its balance
// before, inbound and outbound totals, and balance at the end.
class TF_Jxchz : public InventoryWindow
{
    Q_OBJECT
public:
    explicit TF_Jxchz(Context &ctx, QWidget *parent = nullptr);

    const QList<InventorySummaryRow> &rows() const { return m_rows; }

protected:
    void runQuery(const InventoryFilter &filter) override;

private:
    QList<InventorySummaryRow> m_rows;
};
