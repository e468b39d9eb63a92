#pragma once

#include "RecordListWindow.h"
#include "users/Operators.h"

#include <optional>

class QAction;
class QLineEdit;
class QMenu;
class TF_Admin_Add;
class TF_Admin_Modi;

// "操作员设置": the operators with their roles; add, modify, delete, and
// copy/paste of an operator with his role and password.
class TF_Admin : public RecordListWindow
{
    Q_OBJECT
public:
    explicit TF_Admin(Context &ctx, QWidget *parent = nullptr);

    // The dialogs, created on first use and reused.
    TF_Admin_Add *addDialog();
    TF_Admin_Modi *modifyDialog();

    void search();
    void copyCurrent();
    void paste();

protected:
    void showEvent(QShowEvent *event) override;
    QList<QStringList> fetchRows() override;
    RecordDialog *addRecordDialog() override;
    RecordDialog *modifyRecordDialog(int index) override;

private:
    QList<OperatorRow> m_rows;
    QLineEdit *m_search;
    QMenu *m_menu;
    QAction *m_pasteAction;
    std::optional<CopiedOperator> m_copied;
    TF_Admin_Add *m_add = nullptr;
    TF_Admin_Modi *m_modify = nullptr;
};
