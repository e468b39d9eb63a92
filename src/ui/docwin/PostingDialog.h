#pragma once

#include <QDialog>

class MoneyEdit;
class QComboBox;
class QPlainTextEdit;
struct Context;
struct DocumentKind;

// "单据审核确认" (TF_Cgjh_Check): posts one pending document after the user
// has set its paid amount, settlement mode and note.
class PostingDialog : public QDialog
{
    Q_OBJECT
public:
    PostingDialog(Context &ctx, const DocumentKind &kind, const QString &number, QWidget *parent = nullptr);

    MoneyEdit *paidEdit() const { return m_paid; }
    QComboBox *modeBox() const { return m_mode; }
    QPlainTextEdit *noteEdit() const { return m_note; }
    // "审核通过(F5)".
    void post();

private:
    Context &m_ctx;
    const DocumentKind &m_kind;
    QString m_number;
    MoneyEdit *m_paid;
    QComboBox *m_mode;
    QPlainTextEdit *m_note;
};
