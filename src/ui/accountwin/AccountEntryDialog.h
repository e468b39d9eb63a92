#pragma once

#include "accounts/AccountEntries.h"

#include <QDialog>

struct Context;
class MoneyEdit;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;

// The dialog of an entry window ("增加应付款" and its siblings): number,
// date, the partner with its latest balance, the amount and a note.
// "确定(F5)" writes through the logic and closes; a refusal (a zero amount
// first of all) keeps it open with the focus on the field at fault.
class AccountEntryDialog : public QDialog
{
    Q_OBJECT
public:
    AccountEntryDialog(Context &ctx, EntryKind kind, QWidget *parent = nullptr);

    // Prepares a new entry for the partner; false when the number cannot be
    // read (the error was shown).
    bool prepareAdd(const QString &partnerCode, const QString &partnerName);
    // Prepares the change of a stored entry.
    bool prepareModify(const EntryRow &row);

    // "确定(F5)".
    void confirm();

    QLineEdit *numberEdit() const { return m_number; }
    QDateEdit *dateEdit() const { return m_date; }
    QLineEdit *partnerEdit() const { return m_partner; }
    MoneyEdit *balanceEdit() const { return m_balance; }
    MoneyEdit *amountEdit() const { return m_amount; }
    QLineEdit *noteEdit() const { return m_note; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool showBalance(const QString &partnerCode);

    Context &m_ctx;
    EntryKind m_kind;
    qint64 m_id = 0; // the entry being changed; 0 when adding
    QString m_partnerCode;
    QLineEdit *m_number;
    QDateEdit *m_date;
    QLineEdit *m_partner;
    MoneyEdit *m_balance;
    MoneyEdit *m_amount;
    QLineEdit *m_note;
};
