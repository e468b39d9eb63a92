#pragma once

#include "stock/StockQueries.h"

#include <QDialog>

class DataGrid;
class DateRangeBar;
class QMenu;
class QPushButton;
class GridRowsModel;
struct Context;

// "商品库存明细表()": the ledger rows of one goods in a date range, newest
// first, with "单据过滤" narrowing the loaded rows to one document kind.
class TF_Kccx_Mx : public QDialog
{
    Q_OBJECT
public:
    explicit TF_Kccx_Mx(Context &ctx, QWidget *parent = nullptr);

    // The goods whose rows are listed; set before the window is shown.
    void setGoods(const QString &code, const QString &name);
    QString goods() const { return m_code; }

    DataGrid *grid() const { return m_grid; }
    DateRangeBar *dates() const { return m_dates; }
    QMenu *filterMenu() const { return m_filterMenu; }

    // "查询" (and every entry of the date menu): the filter is cleared.
    void search();
    // "单据过滤": keeps the loaded rows of one ledger flag ("" for all).
    void filterFlag(const QString &flag);
    QString currentFlag() const { return m_flag; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void fill();

    Context &m_ctx;
    DateRangeBar *m_dates;
    QMenu *m_filterMenu;
    DataGrid *m_grid;
    GridRowsModel *m_model;
    QString m_code;
    QString m_flag;
    QList<StockMovementRow> m_rows;
    QList<int> m_shown;  // rows of m_rows the flag filter keeps
};
