#pragma once

// The import windows of the purchase, sales and stock count entry tabs: step
// one reads a workbook and judges its rows, step two shows the verdicts and
// imports the good rows into the opener's entry document.
//
// The opener (the entry tab's "单据导入" / "盘点数据导入") takes the window
// from the registry by its name, tells it the entry document and runs it:
//
//     auto *w = qobject_cast<DocumentImportWindow *>(registry.window("TF_Cgjh_Import", ctx, this));
//     w->setEntryNumber(number);
//     if (w->exec() == QDialog::Accepted)   // lines were added: reload the entry grid
//         ...
//
// or, with the registry at hand, runDocumentImport() in ImportWindows.h.

#include "imports/DocumentImport.h"

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QStandardItemModel;
class DataGrid;
struct Context;

class DocumentImportWindow : public QDialog
{
    Q_OBJECT

public:
    DocumentImportWindow(Context &ctx, const DocumentKind &kind, QWidget *parent = nullptr);

    // The entry document that receives the lines (its reserved number).
    void setEntryNumber(const QString &number) { m_number = number; }
    QString entryNumber() const { return m_number; }

    // "打开文件(F2)" after the file dialog: reads and judges the rows.
    bool readFile(const QString &path);
    // "下一步(&N)", "上一步(&P)", "导入(F5)".
    void showVerdicts();
    void showStepOne();
    bool importRows();

    int importedLines() const { return m_imported; }
    const DocumentImportRows &rows() const { return m_rows; }
    DataGrid *grid() const { return m_grid; }
    QPushButton *nextButton() const { return m_next; }
    bool onVerdicts() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void fillGrid();
    void openFile();

    Context &m_ctx;
    const DocumentKind &m_kind;
    QString m_number;
    DocumentImportRows m_rows;
    int m_imported = 0;

    QStackedWidget *m_steps = nullptr;
    QPushButton *m_next = nullptr;
    DataGrid *m_grid = nullptr;
    QStandardItemModel *m_model = nullptr;
    QProgressBar *m_progress = nullptr;
};

// The three windows, named as the openers ask for them.
class TF_Cgjh_Import : public DocumentImportWindow
{
    Q_OBJECT
public:
    explicit TF_Cgjh_Import(Context &ctx, QWidget *parent = nullptr);
};

class TF_Spxs_Import : public DocumentImportWindow
{
    Q_OBJECT
public:
    explicit TF_Spxs_Import(Context &ctx, QWidget *parent = nullptr);
};

class TF_Kcpd_Import : public DocumentImportWindow
{
    Q_OBJECT
public:
    explicit TF_Kcpd_Import(Context &ctx, QWidget *parent = nullptr);
};
