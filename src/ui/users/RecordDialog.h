#pragma once

#include "ui/settings/GuardedAction.h"

#include <QDialog>

struct Context;
class QHBoxLayout;
class QLineEdit;

// The add or modify dialog of a list window: fills its controls each time it
// opens, with the focus on the name; "确定(F5)" saves and closes, "取消(Esc)"
// closes; Enter moves to the next field.
class RecordDialog : public QDialog
{
    Q_OBJECT
public:
    // The code of the record the last save added (empty when it modified).
    QString addedCode() const { return m_added; }

protected:
    RecordDialog(Context &ctx, const QString &caption, QLineEdit *name, QWidget *parent);
    void showEvent(QShowEvent *event) override;

    // Fills the controls when the dialog opens.
    virtual void fill() = 0;
    // Writes what the controls hold; throws Refusal/DbError.
    virtual void store() = 0;

    // The field a refusal of store() is about; the name unless a dialog
    // knows better. The focus goes back there after the message.
    virtual FaultField faultField() const;

    // The row "确定(F5)" "取消(Esc)", wired.
    QHBoxLayout *okCancelButtons();

    Context &m_ctx;
    QLineEdit *m_name;
    QString m_added;

private:
    void save();
};
