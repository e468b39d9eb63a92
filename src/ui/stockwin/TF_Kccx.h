#pragma once

#include "stock/StockQueries.h"

#include <QDialog>

namespace stockwin {
class BandedHeader;
class ClassField;
class ClassPanel;
} // namespace stockwin

class DataGrid;
class QLineEdit;
class QPushButton;
class StockQueryModel;
class TF_Kccx_Mx;
struct Context;

// "库存查询": every goods with its stock, narrowed by class (sub-classes
// included) and a key; rows below their minimum stock drawn red.
class TF_Kccx : public QDialog
{
    Q_OBJECT
public:
    explicit TF_Kccx(Context &ctx, QWidget *parent = nullptr);

    DataGrid *grid() const { return m_grid; }
    stockwin::ClassPanel *classPanel() const { return m_panel; }
    QLineEdit *keyEdit() const { return m_key; }
    QLineEdit *classEdit() const;
    // The rows read so far: the list is read a page at a time as it scrolls.
    const QList<StockQueryRow> &rows() const;
    // Whether a row of the grid (source row) is drawn in the warning colour.
    bool rowMarked(int sourceRow) const;

    // "查询(F2)".
    void search();
    // "确定" of the class panel for the class with that code and name.
    void chooseClass(const QString &code, const QString &name);
    // "查看明细": the movements of the current goods; the window is returned
    // shown modelessly when `modal` is false (tests), else run modally.
    TF_Kccx_Mx *showMovements(bool modal = true);
    void printList();
    void exportList();

    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fill(const QList<qint64> &goods);
    void showListTotals();
    void readAllRows();

    Context &m_ctx;
    stockwin::ClassField *m_classField;
    QLineEdit *m_key;
    stockwin::ClassPanel *m_panel;
    DataGrid *m_grid;
    StockQueryModel *m_model;
    TF_Kccx_Mx *m_movements = nullptr;
    QString m_classCode;
    qint64 m_count = 0;  // goods of the last search
    Decimal m_stock;     // their stock
};
