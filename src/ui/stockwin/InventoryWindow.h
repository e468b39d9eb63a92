#pragma once

#include "stock/InventoryReports.h"

#include <QDialog>

namespace stockwin {
class BandedHeader;
class ClassField;
class ClassPanel;
} // namespace stockwin

class DataGrid;
class DateRangeBar;
class QLineEdit;
class QPushButton;
class GridRowsModel;
class QVBoxLayout;
struct Context;

// What the inventory detail and summary share: "查询日期：" with the
// quick-date menu, "商品类别：" with the class panel (only the goods filed
// directly under the class), "商品相关信息：", the run button (F2), "导出",
// "退出", and a banded grid. Each showing starts over: this month, the root
// class, no key, and a run.
class InventoryWindow : public QDialog
{
    Q_OBJECT
public:
    DataGrid *grid() const { return m_grid; }
    DateRangeBar *dates() const { return m_dates; }
    stockwin::ClassPanel *classPanel() const { return m_panel; }
    QLineEdit *classEdit() const;
    QLineEdit *keyEdit() const { return m_key; }
    stockwin::BandedHeader *header() const { return m_header; }
    InventoryFilter filter() const;

    // The run button ("查询(F2)" / "汇总(F2)").
    void run();
    // "确定" of the class panel.
    void chooseClass(const QString &code, const QString &name);

    void reject() override;

protected:
    // `headings` must be unique (the grid names its columns by them);
    // `captions` are what the header shows under each band.
    InventoryWindow(Context &ctx, const QString &runText, const QStringList &headings, const QStringList &captions,
                    const QList<QPair<QString, int>> &bands, QWidget *parent);

    virtual void runQuery(const InventoryFilter &filter) = 0;

    void showEvent(QShowEvent *event) override;

    Context &m_ctx;
    GridRowsModel *m_model;

private:
    DateRangeBar *m_dates;
    stockwin::ClassField *m_classField;
    QLineEdit *m_key;
    stockwin::ClassPanel *m_panel;
    DataGrid *m_grid;
    stockwin::BandedHeader *m_header;
    QString m_classCode;
};
