#pragma once

#include "AccountQueryWindow.h"
#include "accounts/AccountEntries.h"

class DataGrid;
class AccountEntryDialog;
class QStandardItemModel;

// "应付款登记", "付款登记", "应收款登记", "收款登记": the entries or
// settlements of one kind for a period, added, changed and deleted through
// the kind's dialog, printed and exported. One class, told its kind.
class AccountEntryWindow : public AccountQueryWindow
{
    Q_OBJECT
public:
    AccountEntryWindow(Context &ctx, EntryKind kind, QWidget *parent = nullptr);

    DataGrid *grid() const { return m_grid; }
    AccountEntryDialog *dialog() const { return m_dialog; }
    const QList<EntryRow> &rows() const { return m_rows; }

    // "增加", "修改" (also a double click), "删除", "打印", "导出".
    void addEntry();
    void modifyEntry();
    void deleteEntry();
    void printList();
    void exportList();

protected:
    void runSearch(const QString &partnerCode, bool nothing) override;

private:
    void fillGrid();
    int currentIndex() const;

    EntryKind m_kind;
    QStandardItemModel *m_model;
    DataGrid *m_grid;
    AccountEntryDialog *m_dialog;
    QList<EntryRow> m_rows;
};
