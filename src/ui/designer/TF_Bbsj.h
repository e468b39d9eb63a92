#pragma once

#include <QDialog>

struct Context;
class ReportDesigner;

// "报表设计": one button per printed document form and one for the barcode
// labels; each opens the designer on that form's template file.
class TF_Bbsj : public QDialog
{
    Q_OBJECT
public:
    explicit TF_Bbsj(Context &ctx, QWidget *parent = nullptr);
    // The designer of the form with this base name, not yet shown.
    ReportDesigner *makeDesigner(const QString &baseName);
    // Opens the designer modally, after telling why a damaged file was set aside.
    void design(const QString &baseName);

private:
    Context &m_ctx;
};
