#pragma once

#include "InventoryWindow.h"

// "进销存明细表": every ledger row of the period with its inbound or
// outbound side and the balance after it.
class TF_Jxcmx : public InventoryWindow
{
    Q_OBJECT
public:
    explicit TF_Jxcmx(Context &ctx, QWidget *parent = nullptr);

    const QList<InventoryDetailRow> &rows() const { return m_rows; }

protected:
    void runQuery(const InventoryFilter &filter) override;

private:
    QList<InventoryDetailRow> m_rows;
};
