#pragma once

#include "PartnerDialogs.h"

#include "masterdata/PartnerBook.h"
#include "reports/ListReport.h"

#include <QDialog>
#include <QList>
#include <QStringList>

struct Context;
class DataGrid;
class QAction;
class QLineEdit;
class QMenu;
class QStandardItemModel;

// The supplier or customer list: all partners by id, forbidden ones
// included, with the key search (F2), the field search, add, modify (also a
// double click), delete, the forbid toggle of the pop-up menu, print and
// export.
class PartnerListWindow : public QDialog
{
    Q_OBJECT
public:
    DataGrid *grid() const { return m_grid; }
    QMenu *popupMenu() const { return m_menu; }
    QAction *forbidAction() const { return m_forbid; }
    PartnerKind kind() const { return m_kind; }

    void reload();
    void keySearch();
    void showAll();
    void fieldSearch();
    // Filters by the fields as the search window would.
    void applyFieldSearch(const PartnerSearchKeys &keys);
    void addPartner();
    void modifyCurrent();
    void deleteCurrent();
    void toggleForbidden();
    void print();
    void exportRows();

    // The code of the current row ("" when none); makes a code current.
    QString currentCode() const;
    void selectCode(const QString &code);
    // The list print of the rows the grid shows.
    PrintJob printJob() const;

protected:
    PartnerListWindow(Context &ctx, PartnerKind kind, QWidget *parent);
    void showEvent(QShowEvent *event) override;

private:
    struct Row
    {
        QString code;
        QVariantList cells;  // in the model's column order
        bool forbidden = false;
    };
    void fillModel();
    void prepareMenu();
    PartnerAddDialog *addDialog();
    PartnerModifyDialog *modifyDialog();
    PartnerSearchDialog *searchDialog();

    Context &m_ctx;
    PartnerKind m_kind;
    QStandardItemModel *m_model;
    DataGrid *m_grid;
    QLineEdit *m_key;
    QMenu *m_menu;
    QAction *m_forbid;
    QList<Row> m_rows;        // every partner, by id
    QList<int> m_shown;       // model row → index into m_rows
    PartnerSearchKeys m_fields;
    PartnerAddDialog *m_add = nullptr;
    PartnerModifyDialog *m_modify = nullptr;
    PartnerSearchDialog *m_search = nullptr;
};

class TF_Ghsgl : public PartnerListWindow
{
    Q_OBJECT
public:
    explicit TF_Ghsgl(Context &ctx, QWidget *parent = nullptr);
};

class TF_Khgl : public PartnerListWindow
{
    Q_OBJECT
public:
    explicit TF_Khgl(Context &ctx, QWidget *parent = nullptr);
};
