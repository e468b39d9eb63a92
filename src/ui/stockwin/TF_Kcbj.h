#pragma once

#include "stock/StockQueries.h"

#include <QDialog>

class DataGrid;
class QLineEdit;
class GridRowsModel;
struct Context;

// "库存报警": the goods whose stock is below their minimum, lowest stock
// first. Also opened once after the login when the reminder is switched on.
class TF_Kcbj : public QDialog
{
    Q_OBJECT
public:
    explicit TF_Kcbj(Context &ctx, QWidget *parent = nullptr);

    DataGrid *grid() const { return m_grid; }
    QLineEdit *keyEdit() const { return m_key; }
    const QList<StockAlarmRow> &rows() const { return m_rows; }

    // "查询(F2)".
    void search();
    void printList();

protected:
    void showEvent(QShowEvent *event) override;

private:
    Context &m_ctx;
    QLineEdit *m_key;
    DataGrid *m_grid;
    GridRowsModel *m_model;
    QList<StockAlarmRow> m_rows;
};
