#pragma once

#include "core/Decimal.h"
#include "core/ViewColumns.h"
#include "spreadsheet/SheetData.h"

#include <QHash>
#include <QPointer>
#include <QSortFilterProxyModel>
#include <QStringList>
#include <QWidget>
#include <functional>

class QAbstractItemModel;
#include <QMenu>
class QTableView;
class GridFooter;
class NumberDelegate;

// Keeps the rows in which at least one of the chosen columns contains the
// key (case-insensitive); every row when the key is empty.
class GridFilterModel : public QSortFilterProxyModel
{
    Q_OBJECT
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;
    void setFilterColumns(const QList<int> &columns);
    QList<int> filterColumns() const { return m_columns; }
    void setFilterKey(const QString &key);
    QString filterKey() const { return m_key; }

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    QList<int> m_columns;
    QString m_key;
};

// The grid every list window uses: a table view over a model from the logic
// layer, a footer with the row count and column sums, a contains-filter over
// named columns, number formats from the decimals settings, and the export
// of the shown rows to a workbook.
//
// Columns are named by their heading (the model's horizontal header text) or,
// for query models, by their field name.
class DataGrid : public QWidget
{
    Q_OBJECT
public:
    explicit DataGrid(QWidget *parent = nullptr);
    ~DataGrid() override;

    QTableView *view() const { return m_view; }
    // The model is not owned; query models are fetched completely so that the
    // count and the sums cover every row.
    void setModel(QAbstractItemModel *model);
    QAbstractItemModel *model() const { return m_source; }
    GridFilterModel *filterModel() const { return m_proxy; }

    // Source column of a heading or field name; -1 when unknown.
    int columnOf(const QString &name) const;

    // Money columns show "￥,0.00;-￥,0.00" (more decimals by the setting).
    void setMoneyColumns(const QStringList &names, int moneySetting);
    // Quantity columns show the quantity decimals when the setting asks for them.
    void setQtyColumns(const QStringList &names, int qtySetting);
    // All three from the view's description of its columns (by caption):
    // money and prices in the money format, quantities in the quantity
    // format, the summed money and quantity columns in the footer.
    void setViewColumns(const QList<ViewColumn> &columns, int moneySetting, int qtySetting);
    // Columns whose footer shows the sum of the shown rows; money columns in
    // the money summary format, quantity columns in the quantity one.
    void setSumColumns(const QStringList &names);
    // The count cell of the footer: caption + count under the named column
    // (the first shown column when empty). Default "记录数：".
    void setCountCaption(const QString &caption, const QString &underColumn = QString());
    void setHiddenColumns(const QStringList &names);

    void setFilterColumns(const QStringList &names);
    void setFilterText(const QString &key);

    // Rows shown (after the filter).
    int rowCount() const;
    Decimal sum(const QString &name) const;
    // The footer text under a column ("" when none).
    QString footerText(const QString &name) const;

    // Source row of the current row; -1 when none.
    int currentRow() const;
    void setCurrentRow(int sourceRow);
    QVariant value(int sourceRow, const QString &name) const;

    // The shown rows and columns as a worksheet: numbers stay numbers.
    SheetData sheetData(const QString &sheetName = QString()) const;

    // "导出": runs the export handler when the grid has rows. The default
    // handler asks for an .xls file in a save dialog and writes the sheet.
    using ExportHandler = std::function<void(DataGrid &grid, QWidget *parent)>;
    void setExportHandler(ExportHandler handler) { m_exportHandler = std::move(handler); }
    void exportRows(QWidget *parent = nullptr);
    // Writes the shown rows to `path` (.xls, .xlsx or .csv by its extension).
    void exportTo(const QString &path) const;
    // What the default handler writes to the chosen file: the shown rows
    // (exportTo) unless the owner, whose grid may hold only some of its rows,
    // writes them itself.
    using ExportWriter = std::function<void(const QString &path)>;
    void setExportWriter(ExportWriter writer) { m_exportWriter = std::move(writer); }
    void writeExport(const QString &path) const;

    // Shown at a right click on a row (after contextMenuRequested).
    void setContextMenu(QMenu *menu) { m_menu = menu; }

    // Marks the footer for recounting (the grid does it on every model
    // change). The count and sums are taken once, when the footer is next
    // painted or read, however many rows arrived one at a time before.
    void refreshFooter();

    // Sizes the columns to their headings and to the rows that fit on the
    // screen (never more rows, however long the list). The grid does it when
    // a model is set or reset and when the first screenful of rows changes;
    // rows paged in later keep the widths.
    void sizeColumns();

    // A model that reads its rows a page at a time as the view scrolls
    // (canFetchMore/fetchMore) is left to do so: the grid no longer reads
    // every row when the model is set or reset. On by default.
    void setFetchAll(bool on) { m_fetchAll = on; }
    // The footer's count and sums as the owner computed them over every row
    // (the loaded rows of a paged model are only some of them). Sums are by
    // column name; a summed column missing from `sums` shows nothing. Stays
    // until clearFooterTotals().
    void setFooterTotals(qint64 count, const QHash<QString, Decimal> &sums);
    void clearFooterTotals();

signals:
    void rowActivated(int sourceRow);        // double click or Enter
    void currentRowChanged(int sourceRow);
    void contextMenuRequested(int sourceRow, const QPoint &globalPos);

private:
    friend class GridFooter;
    // The footer's texts by column, counted anew when marked stale.
    const QHash<int, QString> &footerTexts() const;
    int footerCountColumn() const;
    void scheduleColumnSizing();
    int screenRows() const;
    void applyColumnSetup();
    void fetchEveryRow();
    QList<int> columnsOf(const QStringList &names) const;
    int countColumn() const;
    QString sumText(int column, Decimal value) const;

    QTableView *m_view = nullptr;
    GridFooter *m_footer = nullptr;
    GridFilterModel *m_proxy = nullptr;
    QPointer<QAbstractItemModel> m_source;
    QPointer<QMenu> m_menu;
    QStringList m_moneyNames, m_qtyNames, m_sumNames, m_filterNames, m_hiddenNames;
    int m_moneySetting = 2;
    int m_qtySetting = 0;
    QString m_countCaption;
    QString m_countColumnName;
    QHash<int, NumberDelegate *> m_delegates;
    ExportHandler m_exportHandler;
    ExportWriter m_exportWriter;
    bool m_fetching = false;
    bool m_fetchAll = true;
    bool m_footerTotals = false;
    qint64 m_footerCount = 0;
    QHash<QString, Decimal> m_footerSums;
    mutable QHash<int, QString> m_footerTexts;
    mutable int m_footerCountColumn = -1;
    mutable bool m_footerStale = true;
    bool m_sizingPending = false;
};
