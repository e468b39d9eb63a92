#pragma once

#include "users/Operators.h"

#include <QDialog>
#include <optional>

struct Context;
class DataGrid;
class QAction;
class QLineEdit;
class QMenu;
class QStandardItemModel;
class TF_Admin_Add;
class TF_Admin_Modi;

// "操作员设置": the operators with their roles; add, modify, delete, and
// copy/paste of an operator with his role and password.
class TF_Admin : public QDialog
{
    Q_OBJECT
public:
    explicit TF_Admin(Context &ctx, QWidget *parent = nullptr);

    DataGrid *grid() const { return m_grid; }
    // The dialogs, created on first use and reused.
    TF_Admin_Add *addDialog();
    TF_Admin_Modi *modifyDialog();

    void reload();
    void search();
    void addOperatorRow();
    void modifyCurrent();
    void deleteCurrent();
    void copyCurrent();
    void paste();

protected:
    void showEvent(QShowEvent *event) override;

private:
    std::optional<OperatorRow> currentOperator() const;
    void selectCode(const QString &code);

    Context &m_ctx;
    QList<OperatorRow> m_rows;
    QStandardItemModel *m_model;
    DataGrid *m_grid;
    QLineEdit *m_search;
    QMenu *m_menu;
    QAction *m_pasteAction;
    std::optional<CopiedOperator> m_copied;
    TF_Admin_Add *m_add = nullptr;
    TF_Admin_Modi *m_modify = nullptr;
};
