/*
 * Declares the year-end dialog, whose accessors expose the year box, period label and grid that
 * its closing and export actions work on.
 */
#pragma once

#include <QDialog>

struct Context;
class DataGrid;
class QLabel;
class QSpinBox;
class QStandardItemModel;

// "年终结算": closes a year and lists the closing records.
class TF_Nzjs : public QDialog
{
    Q_OBJECT
public:
    explicit TF_Nzjs(Context &ctx, QWidget *parent = nullptr);
    void runClosing();   // "确定(F5)"
    void exportRecords(); // "导出(F3)"

    QSpinBox *yearBox() const { return m_year; }
    QLabel *periodLabel() const { return m_period; }
    DataGrid *grid() const { return m_grid; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void reload();

    // Held by reference, so the context must outlive the dialog.
    Context &m_ctx;
    QSpinBox *m_year;
    QLabel *m_period;
    QStandardItemModel *m_model;
    DataGrid *m_grid;
};
