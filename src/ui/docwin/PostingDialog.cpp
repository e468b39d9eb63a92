/*
 * Shows a pending document's header and posts it with the values the user may still change. The
 * constructor reads the header once and spreads it over read-only labels and three editable
 * fields: paid amount, settlement mode and note. Nothing is written until post collects those
 * fields and hands them to DocumentPosting under the stored document number.
 */
#include "PostingDialog.h"

#include "DocWindowTexts.h"
#include "core/Comm.h"
#include "core/Context.h"
#include "documents/DocumentEngine.h"
#include "ui/common/KeyNavigation.h"
#include "ui/common/NumberEdit.h"
#include "ui/settings/DialogButtons.h"
#include "ui/settings/GuardedAction.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

PostingDialog::PostingDialog(Context &ctx, const DocumentKind &kind, const QString &number, QWidget *parent)
    : QDialog(parent), m_ctx(ctx), m_kind(kind), m_number(number), m_paid(new MoneyEdit), m_mode(new QComboBox),
      m_note(new QPlainTextEdit)
{
    const DocWindowTexts &texts = docWindowTexts(kind);
    setObjectName(texts.windowName + u"_Check"_s);
    setWindowTitle(u"单据审核确认"_s);
    // Declared outside the guarded call because the partner's name is looked up through it further
    // down. If the header read fails, h keeps its default values and the form is still built from
    // them.
    DocumentHeaders headers(ctx, kind);
    DocHeader h;
    runGuarded(this, [&] { h = headers.readHeader(number); });

    auto *group = new QGroupBox(u"待审核单据信息"_s);
    auto *form = new QFormLayout(group);
    auto label = [&](const QString &caption, const QString &value, const QString &name) {
        auto *l = new QLabel(value);
        l->setObjectName(name);
        form->addRow(caption, l);
    };
    label(u"单据编号："_s, number, u"lbl_Djh"_s);
    label(u"开单日期："_s, h.date, u"lbl_Date"_s);
    label(texts.postingAmountLabel, formatMoney(h.payable, ctx.settings.moneyDecimals), u"lbl_Yfje"_s);
    label(texts.postingPartnerLabel, headers.partnerName(h.partner), u"lbl_Partner"_s);
    label(u"操  作  员："_s, h.operatorName, u"lbl_Operator"_s);

    m_paid->setObjectName(u"tsfje"_s);
    // The field's own label is the row caption without its last character, so the caption must
    // hold at least one.
    m_paid->setLabel(texts.postingPaidLabel.chopped(1));
    applyMoneyFormat(m_paid, ctx.settings.moneyDecimals);
    m_paid->setDecimalValue(h.paid);
    auto *paidRow = new QHBoxLayout;
    paidRow->addWidget(m_paid);
    paidRow->addWidget(new QLabel(u"元"_s));
    form->addRow(texts.postingPaidLabel, paidRow);
    m_mode->setObjectName(u"comJsfs"_s);
    // The combo box stores no separate code: the position in this list is the mode. A header mode
    // of 2 selects the third entry, and post sends 2 back, so the order of the entries matters.
    for (const SettlementItem &item : settlementText(texts.settlementList))
        m_mode->addItem(item.text);
    // Must follow the filling loop, since an empty combo box cannot take an index.
    m_mode->setCurrentIndex(h.mode);
    form->addRow(u"结算方式："_s, m_mode);
    m_note->setObjectName(u"tnote"_s);
    m_note->setPlainText(h.note);
    m_note->setMaximumHeight(80);
    form->addRow(u"单据备注："_s, m_note);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(group);
    auto *row = new QHBoxLayout;
    const auto buttons = addButtonRow(row, this, {{u"审核通过(F5)"_s, u"btn_Ok"_s}, {u"取消(Esc)"_s, u"btn_Cancel"_s}});
    layout->addLayout(row);
    connect(buttons[0], &QPushButton::clicked, this, &PostingDialog::post);
    connect(buttons[1], &QPushButton::clicked, this, &QDialog::reject);
    bindKey(this, Qt::Key_F5, [this] { post(); });
    installEnterNavigation(this);
    m_paid->setFocus();
    resize(400, 380);
}

void PostingDialog::post()
{
    CheckValues v;
    v.paid = m_paid->decimalValue();
    v.mode = m_mode->currentIndex();
    v.note = m_note->toPlainText();
    // The dialog closes only when the guarded save succeeds. After a failure it stays open with
    // the user's entries, ready for another try.
    if (runGuarded(this, [&] { DocumentPosting(m_ctx, m_kind).saveCheckedValueTab2(m_number, v); }))
        accept();
}
