#pragma once

#include <QDialog>
#include <QList>
#include <QStringList>

struct Context;
class DataGrid;
class QHBoxLayout;
class RecordDialog;
class QStandardItemModel;

// The logic's entry points for one kind of record, each taking its code.
struct RecordLogic
{
    void (*checkModifiable)(Context &, const QString &);
    void (*checkDeletable)(Context &, const QString &);
    QString (*deleteQuestion)();
    void (*remove)(Context &, const QString &);
};

// A window that lists records by code in a grid and adds, modifies and
// deletes them through its buttons "增加", "修改", "删除", "退出" (double-click
// modifies). A subclass supplies the records and the dialogs, the logic the
// checks; this keeps the current record across reloads and makes every
// refusal of a delete come before the question, so a refused delete asks
// nothing.
class RecordListWindow : public QDialog
{
    Q_OBJECT
public:
    DataGrid *grid() const { return m_grid; }

    void reload();
    void addRecord();
    void modifyCurrent();
    void deleteCurrent();

protected:
    // `columns` are the grid's captions; the first shows the record's code.
    RecordListWindow(Context &ctx, const RecordLogic &logic, const QStringList &columns, QWidget *parent);
    void showEvent(QShowEvent *event) override;

    // Reads the records (throws Refusal/DbError) and returns their cells in
    // column order; index i stays record i until the next reload.
    virtual QList<QStringList> fetchRows() = 0;
    // The add dialog, ready to open.
    virtual RecordDialog *addRecordDialog() = 0;
    // The modify dialog, set on record `index`.
    virtual RecordDialog *modifyRecordDialog(int index) = 0;

    // The dialog in `slot`, created on first use and reused.
    template<typename Dialog>
    Dialog *reused(Dialog *&slot)
    {
        if (!slot)
            slot = new Dialog(m_ctx, this);
        return slot;
    }

    // The current record's index, or -1.
    int currentIndex() const;
    // Makes the record with this code current (the first one if it is gone).
    void selectCode(const QString &code);
    // "增加", "修改", "删除", "退出", wired to the actions above.
    QHBoxLayout *actionButtons();

    Context &m_ctx;

private:
    QString currentCode() const;

    RecordLogic m_logic;
    QStandardItemModel *m_model;
    DataGrid *m_grid;
    QList<QStringList> m_cells;
};
