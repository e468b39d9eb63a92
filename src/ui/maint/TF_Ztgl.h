#pragma once

#include "maintenance/AccountSets.h"
#include "ui/users/RecordListWindow.h"

class TF_Ztgl_Add;
class TF_Ztgl_Modi;
class TF_Ztgl_BackUp;
class TF_Ztgl_Restore;

// "帐套管理": the account sets of the catalogue; adds, renames, deletes,
// backs up and restores them.
class TF_Ztgl : public RecordListWindow
{
    Q_OBJECT
public:
    explicit TF_Ztgl(Context &ctx, QWidget *parent = nullptr);

    void backUpCurrent();
    void restoreCurrent();

protected:
    QList<QStringList> fetchRows() override;
    RecordDialog *addRecordDialog() override;
    RecordDialog *modifyRecordDialog(int index) override;

private:
    QList<AccountSet> m_rows;
    TF_Ztgl_Add *m_add = nullptr;
    TF_Ztgl_Modi *m_modify = nullptr;
    TF_Ztgl_BackUp *m_backup = nullptr;
    TF_Ztgl_Restore *m_restore = nullptr;
};
