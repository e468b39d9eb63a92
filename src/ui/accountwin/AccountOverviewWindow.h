#pragma once

#include "AccountQueryWindow.h"
#include "accounts/AccountOverview.h"

class DataGrid;
class QRadioButton;
class QStackedWidget;
class QStandardItemModel;

// "应付款管理" and "应收款管理": the account ledger of a period per partner,
// as a detail view ("明细表", an opening line and the period's rows with
// their running balance) or a summary view ("汇总表", the period's totals).
// Read-only; prints and exports the active view.
class AccountOverviewWindow : public AccountQueryWindow
{
    Q_OBJECT
public:
    AccountOverviewWindow(Context &ctx, OverviewSide side, QWidget *parent = nullptr);

    QRadioButton *summaryChoice() const { return m_summaryChoice; }
    QRadioButton *detailChoice() const { return m_detailChoice; }
    DataGrid *detailGrid() const { return m_detailGrid; }
    DataGrid *summaryGrid() const { return m_summaryGrid; }
    bool showsDetail() const;
    const OverviewDetail &detailRows() const { return m_detail; }
    const OverviewSummary &summaryRows() const { return m_summary; }

    // "打印", "导出" of the active view.
    void printView();
    void exportView();

protected:
    void runSearch(const QString &partnerCode, bool nothing) override;
    void opening() override;

private:
    void chooseView();

    OverviewSide m_side;
    QRadioButton *m_summaryChoice;
    QRadioButton *m_detailChoice;
    QStackedWidget *m_views;
    QStandardItemModel *m_detailModel;
    QStandardItemModel *m_summaryModel;
    DataGrid *m_detailGrid;
    DataGrid *m_summaryGrid;
    OverviewDetail m_detail;
    OverviewSummary m_summary;
};
