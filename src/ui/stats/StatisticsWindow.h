#pragma once

#include "reports/ListReport.h"
#include "statistics/StatisticsViews.h"

#include <QDialog>

class DataGrid;
class DateRangeBar;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QStandardItemModel;
class QTabWidget;
class QToolButton;
class StatisticsChart;
class StatisticsPageModel;

// The statistics windows TF_Rktj, TF_Rkthtj, TF_Cktj, TF_Cktktj, the
// statements TF_Shdzd and TF_Fhdzd and the margins TF_Xsmltj: one window
// driven by its view. A date range with its quick menu, a partner field with
// its picker panel, a goods key, "查询(F2)"; the grid with its footer and the
// "数据过滤" menu; "查看单据", "打印", "导出"; and a chart tab drawn from the
// rows the grid shows.
class StatisticsWindow : public QDialog
{
    Q_OBJECT
public:
    StatisticsWindow(Context &ctx, StatisticsView view, QWidget *parent = nullptr);

    StatisticsView view() const { return m_view; }
    DataGrid *grid() const { return m_grid; }
    StatisticsChart *chart() const { return m_chart; }
    DateRangeBar *range() const { return m_range; }
    QLineEdit *partnerEdit() const { return m_partnerEdit; }
    QLineEdit *keyEdit() const { return m_key; }
    QFrame *picker() const { return m_picker; }
    DataGrid *pickerGrid() const { return m_pickerGrid; }
    QTabWidget *tabs() const { return m_tabs; }
    QMenu *filterMenu() const { return m_filterMenu; }
    QString chosenPartner() const { return m_partner; }
    // The grid's rows: those loaded so far of the query and the filter menu's
    // entry (more load as the grid scrolls), with the totals of them all.
    StatisticsPageModel *pageModel() const { return m_model; }
    const StatisticsTotals &totals() const { return m_totals; }
    // Rows read at a time (500 unless a test asks for fewer).
    void setPageSize(int rows);

    // "查询(F2)".
    void runQuery();
    // A "数据过滤" entry by its index in the menu.
    void applyFilterEntry(int index);
    // The picker: shown filtered by the partner field's text, or unfiltered.
    void showPicker(bool filtered);
    // "确定(F5)" of the picker: the focused partner becomes the chosen one.
    void choosePartner();
    // "查看单据" on the current row.
    void viewDocument();
    // "打印": the preview of listReport().
    void printList();
    // The printed list: the query's rows, whatever the filter menu keeps.
    ListReport listReport() const;
    // "导出": every row the grid's query and filter menu keep, loaded or not,
    // in the grid's columns (.xls, .xlsx or .csv by the extension).
    void exportTo(const QString &path) const;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void loadPartners();
    void fillGrid();
    void setupGridColumns();
    void placePicker();

    Context &m_ctx;
    StatisticsView m_view;
    const StatisticsViewInfo &m_info;
    DateRangeBar *m_range;
    QLineEdit *m_partnerEdit;
    QToolButton *m_partnerButton;
    QLineEdit *m_key;
    QTabWidget *m_tabs;
    DataGrid *m_grid;
    StatisticsPageModel *m_model;
    StatisticsChart *m_chart;
    QMenu *m_filterMenu;
    QFrame *m_picker;
    DataGrid *m_pickerGrid;
    QStandardItemModel *m_pickerModel;
    QList<StatisticsPartner> m_partners;
    QList<StatisticsPartner> m_pickerShown;
    QString m_partner;
    QString m_filterFlag;
    StatisticsFilter m_filter;
    StatisticsTotals m_totals;
};
