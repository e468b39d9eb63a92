/*
 * Builds the form for one account entry and writes it, as a new entry or as the change of a stored
 * one. The widgets are made once; before each showing the caller runs prepareAdd or prepareModify,
 * which fill the fields and set m_id, and confirm uses m_id to choose between the two writes.
 * Calls into AccountEntries run inside runGuarded, whose false result stops the preparation or
 * keeps the dialog open. What is saved is m_partnerCode; the partner's name is there for display.
 */
#include "AccountEntryDialog.h"

#include "EntryTexts.h"
#include "core/Context.h"
#include "core/Errors.h"
#include "ui/common/KeyNavigation.h"
#include "ui/common/NumberEdit.h"
#include "ui/common/Prompter.h"
#include "ui/settings/DialogButtons.h"
#include "ui/settings/GuardedAction.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

AccountEntryDialog::AccountEntryDialog(Context &ctx, EntryKind kind, QWidget *parent)
    : QDialog(parent), m_ctx(ctx), m_kind(kind)
{
    const EntryTexts &t = entryTexts(kind);
    setObjectName(t.dialogName);
    setWindowTitle(t.addCaption);

    m_number = new QLineEdit(this);
    m_number->setObjectName(u"edt_Djh"_s);
    m_number->setReadOnly(true);
    // Fields that are read-only here also refuse the focus, so the keyboard moves just between the
    // fields the user can fill.
    m_number->setFocusPolicy(Qt::NoFocus);
    m_date = new QDateEdit(this);
    m_date->setObjectName(u"edt_Date"_s);
    m_date->setDisplayFormat(u"yyyy-MM-dd"_s);
    m_date->setCalendarPopup(true);

    auto *group = new QGroupBox(t.partnerGroup, this);
    group->setObjectName(u"grp_Partner"_s);
    m_partner = new QLineEdit(group);
    m_partner->setObjectName(u"edt_PartnerName"_s);
    m_partner->setReadOnly(true);
    m_partner->setFocusPolicy(Qt::NoFocus);
    m_balance = new MoneyEdit(group);
    m_balance->setObjectName(u"edt_Balance"_s);
    m_balance->setReadOnly(true);
    m_balance->setFocusPolicy(Qt::NoFocus);
    auto *groupForm = new QFormLayout(group);
    groupForm->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    groupForm->addRow(partnerTraits(entryPartnerKind(kind)).nameLabel + u"："_s, m_partner);
    groupForm->addRow(t.balanceLabel, m_balance);

    m_amount = new MoneyEdit(this);
    m_amount->setObjectName(u"edt_Amount"_s);
    m_amount->setLabel(entryKindTraits(kind).label);
    auto *amountRow = new QHBoxLayout;
    amountRow->addWidget(m_amount, 1);
    amountRow->addWidget(new QLabel(u"元"_s, this));
    m_note = new QLineEdit(this);
    m_note->setObjectName(u"edt_Note"_s);

    // Two separate forms, so that the partner group can stand between the date and the amount.
    auto *form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    form->addRow(u"单据编号："_s, m_number);
    form->addRow(u"开单日期："_s, m_date);
    auto *lower = new QFormLayout;
    lower->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lower->addRow(t.amountLabel, amountRow);
    lower->addRow(u"备注："_s, m_note);

    auto *buttons = new QHBoxLayout;
    // The buttons come back in the order of this list, and the indices below depend on it.
    const auto made = addButtonRow(buttons, this, {{u"确定(F5)"_s, u"btn_Ok"_s}, {u"退出(Esc)"_s, u"btn_Exit"_s}});
    connect(made[0], &QPushButton::clicked, this, &AccountEntryDialog::confirm);
    connect(made[1], &QPushButton::clicked, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(group);
    layout->addLayout(lower);
    layout->addStretch(1);
    layout->addLayout(buttons);

    // Esc needs no binding of its own, as QDialog already rejects on it.
    bindKey(this, Qt::Key_F5, [this] { confirm(); });
    installEnterNavigation(this);
    // Each call starts at the widget where the previous one ended, which QWidget::setTabOrder
    // needs to form a single chain.
    setTabOrder(m_date, m_amount);
    setTabOrder(m_amount, m_note);
    setTabOrder(m_note, made[0]);
    resize(400, 330);
}

// Applies the money format at each preparation, so a dialog that is reused follows the current
// moneyDecimals setting. It covers the amount as well as the balance, and both prepare methods
// return its result as their own.
bool AccountEntryDialog::showBalance(const QString &partnerCode)
{
    applyMoneyFormat(m_balance, m_ctx.settings.moneyDecimals);
    applyMoneyFormat(m_amount, m_ctx.settings.moneyDecimals);
    return runGuarded(this, [&] {
        m_balance->setDecimalValue(AccountEntries::latestBalance(m_ctx, m_kind, partnerCode));
    });
}

bool AccountEntryDialog::prepareAdd(const QString &partnerCode, const QString &partnerName)
{
    const EntryTexts &t = entryTexts(m_kind);
    setWindowTitle(t.addCaption);
    // Zero sends confirm to AccountEntries::add. Without this reset, adding after a change would
    // write over the entry changed before.
    m_id = 0;
    m_partnerCode = partnerCode;
    m_partner->setText(partnerName);
    m_amount->setDecimalValue(Decimal());
    m_note->clear();
    m_date->setDate(QDate::currentDate());
    // The number shown is a preview; confirm replaces it with the one that add returns.
    if (!runGuarded(this, [&] { m_number->setText(AccountEntries::nextNumber(m_ctx, m_kind)); }))
        return false;
    return showBalance(partnerCode);
}

bool AccountEntryDialog::prepareModify(const EntryRow &row)
{
    const EntryTexts &t = entryTexts(m_kind);
    setWindowTitle(t.modiCaption);
    m_id = row.id;
    m_partnerCode = row.partnerCode;
    m_partner->setText(row.partnerName);
    m_number->setText(row.number);
    // The stored date has to be plain text in this pattern, without a time part, or fromString
    // yields an invalid date. confirm writes it back in the same pattern.
    m_date->setDate(QDate::fromString(row.date, u"yyyy-MM-dd"_s));
    m_note->setText(row.note);
    m_amount->setDecimalValue(row.amount);
    return showBalance(row.partnerCode);
}

// Runs at each showing, so a reused dialog starts at the amount and not at the field left last.
void AccountEntryDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    focusField(m_amount);
}

void AccountEntryDialog::confirm()
{
    const EntryInput input{m_partnerCode, m_amount->decimalValue(), m_date->date().toString(u"yyyy-MM-dd"_s), m_note->text()};
    const FaultField fault = faultByField({{RefusalField::Amount, m_amount},
                                           {RefusalField::Note, m_note},
                                           {RefusalField::Date, m_date}});
    // accept follows a successful write. After a refusal m_id and the input are unchanged, so the
    // user can correct the field and confirm again.
    const bool done = runGuarded(this, [&] {
        if (m_id == 0)
            m_number->setText(AccountEntries::add(m_ctx, m_kind, input));
        else
            AccountEntries::modify(m_ctx, m_id, input);
    }, fault);
    if (done)
        accept();
}
