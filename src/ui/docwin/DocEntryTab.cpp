// The entry tab: one document built line by line and saved pending.

#include "DocEntryTab.h"

#include "DocLineDialog.h"
#include "DocPartnerPanel.h"
#include "DocViewGrid.h"
#include "DocWindowTexts.h"
#include "DocumentWindow.h"
#include "GoodsPickerDialog.h"
#include "KitIssueDialog.h"
#include "ScanCatcher.h"
#include "core/Comm.h"
#include "core/Context.h"
#include "core/Errors.h"
#include "core/MoneyCapitals.h"
#include "core/Numbering.h"
#include "documents/DocumentEntry.h"
#include "documents/ScanEntry.h"
#include "masterdata/Dictionary.h"
#include "reports/DocumentPrint.h"
#include "reports/ReportTemplate.h"
#include "ui/common/InputFilter.h"
#include "ui/common/NumberEdit.h"
#include "ui/common/Prompter.h"
#include "ui/goods/GoodsPick.h"
#include "ui/partners/PartnerPick.h"
#include "ui/settings/DialogButtons.h"
#include "ui/settings/GuardedAction.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The entry in the department list that is an action and not a department: choosing it opens the
// department window, and partnerText() treats it as no choice.
const QString kNewDepartment = DocumentWindow::newDepartmentItem();

} // namespace

// Builds the widgets and their connections only; number, date, lines and defaults are filled in by
// open(). Which fields exist depends on the document kind and its texts, so the department box,
// partner field, picker, total, paid and settlement fields may be missing, and the other methods
// test those pointers before use.
DocEntryTab::DocEntryTab(DocumentWindow &window)
    : m_window(window), m_ctx(window.context()), m_kind(window.kind()), m_entry(m_ctx, m_kind),
      m_headers(m_ctx, m_kind)
{
    const DocWindowTexts &texts = docWindowTexts(m_kind);
    QWidget *page = this;
    auto *layout = new QVBoxLayout(page);

    if (!texts.title.isEmpty()) {
        auto *title = new QLabel(texts.title);
        title->setObjectName(u"lbl_Title"_s);
        QFont f = title->font();
        f.setPointSizeF(f.pointSizeF() * 1.6);
        f.setBold(true);
        title->setFont(f);
        title->setAlignment(Qt::AlignCenter);
        layout->addWidget(title);
    }

    auto *head = new QHBoxLayout;
    head->addWidget(new QLabel(u"单号"_s));
    m_numberLabel = new QLabel;
    m_numberLabel->setObjectName(u"jsn"_s);
    head->addWidget(m_numberLabel);
    head->addSpacing(16);
    head->addWidget(new QLabel(texts.dateLabel));
    m_date = new QDateEdit;
    m_date->setObjectName(u"dateCg"_s);
    m_date->setDisplayFormat(u"yyyy-MM-dd"_s);
    m_date->setCalendarPopup(true);
    head->addWidget(m_date);
    head->addSpacing(16);
    if (!texts.partnerLabel.isEmpty())
        head->addWidget(new QLabel(texts.partnerLabel));
    // A form gets either the department box or the partner field with its button, never both.
    // partnerText() and chosenPartner() decide by m_department which of them to read.
    if (m_kind.partner == DocPartner::Department) {
        m_department = new QComboBox;
        m_department->setObjectName(u"comDept"_s);
        m_department->setMinimumWidth(160);
        head->addWidget(m_department);
        connect(m_department, &QComboBox::activated, this, [this](int index) {
            if (m_department->itemText(index) != kNewDepartment)
                return;
            // Deselecting first keeps the action entry from standing as the chosen department
            // while the window is open.
            m_department->setCurrentIndex(-1);
            // The department window hands a name back only to the openers it
            // knows: the production entry ("scrk") and the requisition entry ("bmly").
            const bool production = m_kind.family == DocFamily::Production;
            const QString picked = pickFromDictionary(m_ctx, DictionaryKind::Department,
                                                      production ? u"scrk"_s : u"bmly"_s, this);
            // The window may have changed the departments, so the list is filled anew before the
            // returned name is looked up. A name that is not in the list gives index -1, which
            // leaves nothing selected.
            DocumentWindow::fillDepartments(m_ctx, m_kind, m_department, false, this);
            if (!picked.isEmpty())
                m_department->setCurrentIndex(m_department->findText(picked));
        });
    } else if (m_kind.partner != DocPartner::None) {
        m_partnerEdit = new QLineEdit;
        m_partnerEdit->setObjectName(m_kind.partner == DocPartner::Customer ? u"tkh"_s : u"tghs"_s);
        m_partnerEdit->setToolTip(u"输入编号,名称,拼音简码,联系电话,联系地址进行查询"_s);
        m_partnerEdit->setMinimumWidth(200);
        installInputFilter(m_partnerEdit);
        m_partnerButton = new QToolButton;
        m_partnerButton->setObjectName(u"btn_Ghs"_s);
        m_partnerButton->setText(u"…"_s);
        head->addWidget(m_partnerEdit);
        head->addWidget(m_partnerButton);
    }
    head->addStretch(1);
    layout->addLayout(head);

    m_scanRow = new QWidget;
    auto *scanRow = new QHBoxLayout(m_scanRow);
    scanRow->setContentsMargins(0, 0, 0, 0);
    scanRow->addWidget(new QLabel(u"扫描条码："_s));
    m_scan = new QLineEdit;
    m_scan->setObjectName(u"edt_Scan"_s);
    m_scan->setMaxLength(80);
    scanRow->addWidget(m_scan, 1);
    layout->addWidget(m_scanRow);
    m_scanRow->hide();
    m_catcher = new ScanCatcher(this, m_scan, ScanCatcher::fromSettings(m_ctx.db.homeDir()));
    connect(m_catcher, &ScanCatcher::scanned, this, &DocEntryTab::scanBarcode);

    m_grid = new DocViewGrid(m_ctx);
    m_grid->setObjectName(u"cxGridView"_s);
    layout->addWidget(m_grid, 1);

    auto *buttons = new QHBoxLayout;
    // The order and the conditions of this list must match the connections below, which find each
    // button by its position.
    QList<QPair<QString, QString>> names{{texts.addGoodsButton, u"btnAddOld"_s}};
    if (texts.newGoodsButton)
        names << qMakePair(u"新商品添加(F9)"_s, u"btnAddNew"_s);
    names << qMakePair(u"修改"_s, u"btnModi"_s) << qMakePair(u"删除"_s, u"btnDel"_s)
          << qMakePair(u"打印"_s, u"btnPrin"_s);
    if (!texts.kitButton.isEmpty())
        names << qMakePair(texts.kitButton, u"btnAddNew"_s);
    if (texts.importButton)
        names << qMakePair(texts.importCaption, u"btnInOut"_s);
    const QList<QPushButton *> row = addButtonRow(buttons, page, names, false);
    // Walks the buttons in the order they were named above. With a new-goods button the change
    // button is row[2], without it row[1]; a button added to only one of the two places would
    // shift the action of all that follow.
    int i = 0;
    connect(row[i++], &QPushButton::clicked, this, &DocEntryTab::addOldGoods);
    if (texts.newGoodsButton)
        connect(row[i++], &QPushButton::clicked, this, &DocEntryTab::addNewGoods);
    m_btnModi = row[i++];
    m_btnDel = row[i++];
    m_btnPrin = row[i++];
    connect(m_btnModi, &QPushButton::clicked, this, &DocEntryTab::modifyLine);
    connect(m_btnDel, &QPushButton::clicked, this, &DocEntryTab::deleteLine);
    connect(m_btnPrin, &QPushButton::clicked, this, &DocEntryTab::print);
    if (!texts.kitButton.isEmpty())
        connect(row[i++], &QPushButton::clicked, this, &DocEntryTab::issueKit);
    if (texts.importButton) {
        row[i]->setToolTip(u"模板中标题为红色的列,要求必须输入！"_s);
        connect(row[i++], &QPushButton::clicked, this, &DocEntryTab::importDocument);
    }
    layout->addLayout(buttons);

    auto *bottom = new QGridLayout;
    auto *amountRow = new QHBoxLayout;
    m_yuan = new QLabel(u"￥"_s);
    m_amount = new QLabel(u"0"_s);
    m_amount->setObjectName(u"yfje"_s);
    amountRow->addWidget(m_yuan);
    amountRow->addWidget(m_amount);
    if (m_kind.countTotals) {
        // A count has no money: the book and the counted quantity instead.
        m_yuan->hide();
        m_amount->hide();
        m_bookTotal = new QLabel(u"0"_s);
        m_bookTotal->setObjectName(u"lkcsl"_s);
        m_countedTotal = new QLabel(u"0"_s);
        m_countedTotal->setObjectName(u"lpdsl"_s);
        amountRow->addWidget(new QLabel(texts.bookTotalLabel));
        amountRow->addWidget(m_bookTotal);
        amountRow->addSpacing(24);
        amountRow->addWidget(new QLabel(texts.countedTotalLabel));
        amountRow->addWidget(m_countedTotal);
    } else {
        bottom->addWidget(new QLabel(texts.amountLabel), 0, 0);
    }
    // The editable total takes the place of the amount label. The hidden label is still filled by
    // amountsChanged(), as print() takes the sum in capitals from its text.
    if (texts.editableTotal) {
        m_yuan->hide();
        m_amount->hide();
        m_total = new MoneyEdit;
        m_total->setObjectName(u"tsfje"_s);
        m_total->setLabel(texts.amountLabel.chopped(1));
        m_total->setMaximumWidth(160);
        amountRow->addWidget(m_total);
    }
    amountRow->addStretch(1);
    bottom->addLayout(amountRow, 0, 1);
    if (!texts.paidLabel.isEmpty()) {
        bottom->addWidget(new QLabel(texts.paidLabel), 0, 2);
        m_paid = new MoneyEdit;
        // Money received from a customer, paid to a supplier.
        m_paid->setObjectName(m_kind.partner == DocPartner::Customer ? u"tssje"_s : u"tsfje"_s);
        m_paid->setLabel(texts.paidLabel.chopped(1));
        m_paid->setMinimumWidth(140);
        bottom->addWidget(m_paid, 0, 3);
    }
    if (texts.settlementBox) {
        m_settlement = new QComboBox;
        m_settlement->setObjectName(u"comJsfs"_s);
        // Wide enough for "余款记入应付帐" whatever the skin's font.
        m_settlement->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        m_settlement->setMinimumContentsLength(8);
        bottom->addWidget(m_settlement, 0, 4);
    } else if (!texts.fixedSettlement.isEmpty()) {
        auto *fixed = new QLabel(texts.fixedSettlement);
        fixed->setObjectName(u"lbl_Jsfs"_s);
        bottom->addWidget(fixed, 0, 4);
    }
    bottom->addWidget(new QLabel(u"备         注："_s), 1, 0);
    m_note = new QLineEdit;
    m_note->setObjectName(u"tnote"_s);
    installInputFilter(m_note);
    bottom->addWidget(m_note, 1, 1, 1, 4);
    bottom->setColumnStretch(1, 1);
    layout->addLayout(bottom);

    auto *end = new QHBoxLayout;
    const auto closing = addButtonRow(end, page, {{u"保存(F5)"_s, u"btnOK"_s}, {u"退出(Esc)"_s, u"btnCancel"_s}});
    connect(closing[0], &QPushButton::clicked, this, [this] { save(); });
    connect(closing[1], &QPushButton::clicked, &m_window, &DocumentWindow::reject);
    layout->addLayout(end);
    // Enter walks the fields the clerk types in and ends on "保存(F5)"; the
    // partner button, the grid and the line buttons follow in the Tab order
    // only, so that Enter neither opens the picker nor stops in the grid.
    QList<QWidget *> walk{m_date};
    // Fields this form lacks are null and are left out, so the tab order below links existing
    // widgets only.
    for (QWidget *field : std::initializer_list<QWidget *>{m_department, m_partnerEdit, m_total, m_paid,
                                                             m_settlement, m_note})
        if (field)
            walk << field;
    walk << closing[0] << closing[1];
    for (qsizetype i = 1; i < walk.size(); ++i)
        QWidget::setTabOrder(walk[i - 1], walk[i]);

    m_menu = new QMenu(this);
    m_menu->addAction(texts.entryMenu.value(0), this, &DocEntryTab::addOldGoods);
    QAction *modi = m_menu->addAction(texts.entryMenu.value(1), this, &DocEntryTab::modifyLine);
    QAction *del = m_menu->addAction(texts.entryMenu.value(2), this, &DocEntryTab::deleteLine);
    // Checked at each opening, because lines come and go while the menu itself is built once.
    connect(m_menu, &QMenu::aboutToShow, this, [this, modi, del] {
        modi->setEnabled(m_grid->hasRows());
        del->setEnabled(m_grid->hasRows());
    });
    m_grid->setContextMenu(m_menu);
    connect(m_grid, &DataGrid::rowActivated, this, &DocEntryTab::modifyLine);

    if (m_partnerEdit) {
        m_picker = new DocPartnerPanel(m_ctx, m_kind, DocPartnerPanel::Use::Picker, page);
        connect(m_picker, &DocPartnerPanel::chosen, this, &DocEntryTab::choosePartner);
        connect(m_partnerButton, &QToolButton::clicked, this, [this] {
            // The button offers the whole list, so an earlier search is dropped from both the
            // search field and the filter.
            m_picker->searchEdit()->clear();
            m_picker->filter(QString());
            m_picker->popUp();
        });
        // A supplier field opens the picker as the clerk types; a customer
        // field is only text until a customer is confirmed in the picker.
        if (m_kind.partner == DocPartner::Supplier)
            connect(m_partnerEdit, &QLineEdit::textEdited, this, [this](const QString &text) {
                // textEdited comes from typing only, so the setText() in choosePartner() and
                // open() does not pop the picker up again.
                m_picker->filter(text);
                m_picker->popUp();
                // The focus goes back to the field so that the next key extends the search text.
                m_partnerEdit->setFocus();
            });
    }
    connect(m_date, &QDateEdit::dateChanged, this, &DocEntryTab::setEntryDate);
}


// Resets the tab to a fresh entry. It can run again on the same tab: the timer is made only once,
// the settlement list is cleared before it is filled, and the previous number is handed to
// holdNumber(). The number has to be held before the lines and amounts are read, since both are
// looked up by it.
void DocEntryTab::open()
{
    const QDate today = QDate::currentDate();
    if (m_picker)
        m_picker->hide();
    if (m_paid) {
        applyMoneyFormat(m_paid, m_ctx.settings.moneyDecimals);
        m_paid->setDecimalValue(Decimal());
    }
    if (m_total) {
        applyMoneyFormat(m_total, m_ctx.settings.moneyDecimals);
        m_total->setDecimalValue(Decimal());
    }
    m_note->clear();
    m_amount->setText(u"0"_s);
    // Hidden until amountsChanged() finds lines, so an empty entry shows a bare 0.
    m_yuan->hide();
    // These steps share one guard: if finding the default partner throws, no number is asked for
    // and m_number keeps its former value.
    runGuarded(this, [&] {
        m_partnerCode = m_headers.defaultPartner();
        if (m_partnerEdit)
            m_partnerEdit->setText(m_headers.partnerName(m_partnerCode));
        m_number = m_entry.holdNumber(m_number);
    });
    // While the window is open it shows that it lives, or its number and
    // its picker's rows would be taken for a crashed program's.
    if (!m_holdTimer) {
        m_holdTimer = new QTimer(this);
        // Holds counts in seconds, QTimer in milliseconds.
        m_holdTimer->setInterval(Holds::touchSeconds * 1000);
        connect(m_holdTimer, &QTimer::timeout, this, &DocEntryTab::keepNumber);
    }
    // Starting a timer that already runs only begins its interval afresh, so opening again does
    // not double the ticks.
    m_holdTimer->start();
    if (m_department)
        DocumentWindow::fillDepartments(m_ctx, m_kind, m_department, false, this);
    if (m_settlement) {
        m_settlement->clear();
        for (const SettlementItem &item : settlementText(docWindowTexts(m_kind).settlementList))
            m_settlement->addItem(item.text);
        // The first entry is the default. save() passes the index on as the mode, so the order of
        // the list carries meaning.
        m_settlement->setCurrentIndex(0);
    }
    {
        // Without the block, setting today's date would emit dateChanged, and setEntryDate() would
        // renumber the entry whose number was held just above. The braces end the block before the
        // clerk can change the date.
        const QSignalBlocker block(m_date);
        m_date->setDate(today);
    }
    m_numberLabel->setText(m_number);
    if (m_picker)
        m_picker->reload();
    reloadLines();
    amountsChanged();
    const bool scanning = m_ctx.settings.paramOn(u"cs_barcode"_s);
    // The row and the catcher follow the same setting, so codes are caught only while the scan
    // field can be seen.
    m_scanRow->setVisible(scanning);
    m_catcher->setActive(scanning);
    m_scan->clear();
    if (scanning)
        m_scan->setFocus();
}

// Books one scanned code under the entry's number and redraws the lines. The field is emptied
// before anything else so that the next code does not run into this one, and each way out past the
// empty-text check gives it the focus again for the next scan.
void DocEntryTab::scanBarcode(const QString &text)
{
    m_scan->clear();
    if (text.trimmed().isEmpty())
        return;
    if (!partnerChosenToAdd()) {
        QApplication::beep();
        m_scan->setFocus();
        return;
    }
    // Comes before the scan because it may change m_number, which the scan below reads when it
    // runs.
    keepNumber();
    const QString partner = chosenPartner();
    runGuarded(this, [&] {
        try {
            // The booking takes a confirmed flag and the question is asked by a separate function,
            // so ScanEntry::scan() is handed no window.
            runConfirmed(
                [&](bool confirmed) { return ScanEntry::scan(m_ctx, m_kind, m_number, partner, text, confirmed); },
                [this](const QString &question) {
                    return Prompter::instance().askYesNo(this, question) == Prompter::Yes;
                });
        } catch (const Refusal &) {
            // The beep tells a clerk who looks at the goods and not at the screen. The refusal is
            // thrown on so that runGuarded() still deals with it.
            QApplication::beep();
            throw;
        }
    });
    reloadLines();
    amountsChanged();
    m_scan->setFocus();
}

// Reads the lines stored under m_number and rebuilds the whole grid. The document kind picks one
// of four layouts; in each, the values of a row must stand in the same order as the columns. The
// amounts below the grid are not touched here, that is the work of amountsChanged().
void DocEntryTab::reloadLines()
{
    ViewTable t;
    using C = ViewColumn;
    // Carries the key of the line: deleteLine() reads it back from the current row by this column
    // name.
    const C id{u"id"_s, u"id"_s, ViewValue::Text, false};
    const C name{u"g_name"_s, u"商品名称"_s}, unit{u"dw_name"_s, u"单位"_s}, spec{u"gg_name"_s, u"规格型号"_s},
        color{u"color_name"_s, u"颜色"_s};
    // If reading fails, the list stays empty, so the grid is shown without rows and the line
    // buttons disappear.
    const QList<EntryLine> lines = [&] {
        QList<EntryLine> l;
        runGuarded(this, [&] { l = m_entry.entryLines(m_number); });
        return l;
    }();
    if (m_kind.countTotals) {
        // A count line holds the book quantity where other lines hold a price.
        t.columns = {id, {u"g_sn"_s, u"商品编号"_s}, name, unit, spec, color,
                     {u"sl"_s, u"盘点数量"_s, ViewValue::Quantity}, {u"dj"_s, u"库存数量"_s, ViewValue::Quantity}};
        for (const EntryLine &l : lines)
            t.rows << QVariantList{l.id, l.code, l.name, l.unit, l.spec, l.color, l.quantity.variant(),
                                   l.price.variant()};
    } else if (m_kind.family == DocFamily::Department) {
        t.columns = {id, {u"g_sn"_s, u"商品编号"_s}, name, unit, spec,
                     {u"dj"_s, u"单价"_s, ViewValue::Money}, {u"sl"_s, u"领用数量"_s, ViewValue::Quantity},
                     {u"zje"_s, u"总成本"_s, ViewValue::Money}};
        for (const EntryLine &l : lines)
            t.rows << QVariantList{l.id, l.code, l.name, l.unit, l.spec, l.price.variant(), l.quantity.variant(),
                                   l.amount.variant()};
    } else if (m_kind.rateEntered) {
        // The discounted price is not stored: price × rate, as every grid shows it.
        t.columns = {id, {u"g_sn"_s, u"g_sn"_s, ViewValue::Text, false}, name, unit, spec, color,
                     {u"dj"_s, u"单价"_s, ViewValue::Money}, {u"dzl"_s, u"折扣"_s},
                     {u"sj"_s, u"折后价"_s, ViewValue::Money}, {u"sl"_s, u"数量"_s, ViewValue::Quantity},
                     {u"zje"_s, u"总金额"_s, ViewValue::Money}};
        runGuarded(this, [&] {
            // A price of 50 at a rate of 0.8 gives 40 as the discounted price. If the calculation
            // throws, the rows made so far stay in the table and are still shown.
            for (const EntryLine &l : lines)
                t.rows << QVariantList{l.id, l.code, l.name, l.unit, l.spec, l.color, l.price.variant(),
                                       rateText(l.rate), (l.price * l.rate).variant(), l.quantity.variant(),
                                       l.amount.variant()};
        });
    } else {
        // For a department the same amount column is headed as cost, for other partners as a sum
        // of money.
        const bool cost = m_kind.partner == DocPartner::Department;
        t.columns = {id, {u"g_sn"_s, u"g_sn"_s, ViewValue::Text, false}, name, unit, spec, color,
                     {u"dj"_s, u"单价"_s, ViewValue::Money}, {u"sl"_s, u"数量"_s, ViewValue::Quantity},
                     {u"zje"_s, cost ? u"总成本"_s : u"总金额"_s, ViewValue::Money}};
        for (const EntryLine &l : lines)
            t.rows << QVariantList{l.id, l.code, l.name, l.unit, l.spec, l.color, l.price.variant(),
                                   l.quantity.variant(), l.amount.variant()};
    }
    // A count shows its totals in the labels below the grid instead.
    m_grid->setSummed(!m_kind.countTotals);
    m_grid->showTable(t);
    // Changing, deleting and printing need a line, so their buttons are there only while the grid
    // has rows.
    const bool any = m_grid->hasRows();
    m_btnModi->setVisible(any);
    m_btnDel->setVisible(any);
    m_btnPrin->setVisible(any);
}

// After every change of the entry lines: the amount, the paid field that
// follows it, and a return's lock on its partner.
void DocEntryTab::amountsChanged()
{
    EntryAmounts a;
    runGuarded(this, [&] { a = m_entry.entryAmounts(m_number); });
    const bool lines = a.lineCount > 0;
    if (m_kind.countTotals) {
        m_bookTotal->setText(a.book.toString());
        m_countedTotal->setText(a.counted.toString());
        // A count ends here: it has no money fields to fill, and the partner lock below is not
        // applied to it.
        return;
    }
    m_amount->setText(lines ? a.amount.toString() : u"0"_s);
    if (m_total)
        m_total->setDecimalValue(a.amount);
    else
        m_yuan->setVisible(lines);
    // Each change of the lines sets the paid sum to the full amount again: if the lines come to
    // 120 and the clerk typed 100, adding a line worth 30 puts 150 here. A part payment is
    // therefore entered after the last line.
    if (m_paid)
        m_paid->setDecimalValue(a.amount);
    if (docWindowTexts(m_kind).partnerLockedWithLines && m_partnerEdit) {
        // The button goes together with the field, or the partner could still be changed through
        // the picker while lines exist.
        m_partnerEdit->setEnabled(!lines);
        m_partnerButton->setVisible(!lines);
    }
}

// Renews the hold on the number, both on every timer tick and before an action that adds lines.
// The entry may answer with a different number; then the label, lines and amounts are brought up
// to date. Callers must therefore read m_number after this call, not before. Database errors and
// refusals end it without a message, as a tick should not interrupt the clerk, and m_number stays
// as it was.
void DocEntryTab::keepNumber()
{
    QString kept = m_number;
    try {
        Holds::touch(m_ctx);
        kept = m_entry.keepNumber(m_number);
    } catch (const DbError &) {
        return; // another program writing: the next tick tries again
    } catch (const Refusal &) {
        return;
    }
    // With the number unchanged nothing is redrawn, so an ordinary tick leaves a paid sum the
    // clerk has typed alone.
    if (kept == m_number)
        return;
    m_number = kept;
    m_numberLabel->setText(m_number);
    reloadLines();
    amountsChanged();
}

// Sets the code and the visible name together. The code is what save() passes on through
// chosenPartner(); typing in the field changes only the text.
void DocEntryTab::choosePartner(const QString &code, const QString &name)
{
    m_partnerCode = code;
    if (m_partnerEdit)
        m_partnerEdit->setText(name);
}

// Asks for a number that fits the new date and shows the lines stored under it. If renumbering
// fails, m_number keeps its value and the label shows the old number again. The amounts are not
// recalculated here, so a typed paid sum stays.
void DocEntryTab::setEntryDate(const QDate &date)
{
    runGuarded(this, [&] { m_number = m_entry.renumberForDate(m_number, date.toString(u"yyyy-MM-dd"_s)); });
    m_numberLabel->setText(m_number);
    reloadLines();
}

// The partner as the clerk sees it, used to tell whether one is given at all; the code to store
// comes from chosenPartner(). It is empty for the new-department entry and for kinds without a
// partner.
QString DocEntryTab::partnerText() const
{
    if (m_department)
        return m_department->currentText() == kNewDepartment ? QString() : m_department->currentText().trimmed();
    if (m_partnerEdit)
        return m_partnerEdit->text().trimmed();
    return QString();
}

// Holds back adding only for kinds whose texts ask for a partner first. For the others the clerk
// may add lines before naming one, and save() makes the check for every kind that has a partner.
bool DocEntryTab::partnerChosenToAdd()
{
    if (docWindowTexts(m_kind).partnerNeededToAdd && partnerText().isEmpty()) {
        Prompter::instance().info(this, m_kind.noPartnerText);
        return false;
    }
    return true;
}

void DocEntryTab::addOldGoods()
{
    if (!partnerChosenToAdd())
        return;
    const QString partner = chosenPartner();
    // Comes before the picker is built, because the picker is given m_number and this call may
    // change it.
    keepNumber();
    GoodsPickerDialog picker(m_ctx, m_kind, m_number, partner, this);
    picker.exec();
    // The picker's result is not looked at, so the lines are read again however it was closed.
    reloadLines();
    amountsChanged();
}

void DocEntryTab::addNewGoods()
{
    // Keeps the rule also for a caller that does not come through the button, which such a form
    // does not have.
    if (!docWindowTexts(m_kind).newGoodsButton)
        return;
    const QString code = addGoodsForDocument(m_ctx, this);
    // An empty code means there are no new goods to enter, so no line dialog follows.
    if (code.isEmpty())
        return;
    keepNumber();
    DocLineDialog::Target target;
    target.mode = DocLineDialog::Mode::EntryNew;
    target.goods = code;
    // Read after keepNumber(), so the new line goes under the number held now.
    target.number = m_number;
    DocLineDialog dialog(m_ctx, m_kind, target, this);
    dialog.exec();
    reloadLines();
    amountsChanged();
}

// Reached from the button, the menu and the activation of a grid row. When the dialog reports no
// change, nothing is reloaded and a typed paid sum stays.
void DocEntryTab::modifyLine()
{
    if (!DocLineDialog::changeCurrentLine(m_ctx, m_kind, DocLineDialog::Mode::EntryLine, m_grid, this))
        return;
    reloadLines();
    amountsChanged();
}

void DocEntryTab::deleteLine()
{
    // There may be rows without a current one, and then there is no id to delete.
    if (!m_grid->hasRows() || m_grid->currentRow() < 0)
        return;
    if (Prompter::instance().askYesNo(this, docWindowTexts(m_kind).deleteLineQuestion) != Prompter::Yes)
        return;
    // The line is deleted by its stored id, not by its place in the grid. If that is refused, the
    // reload below shows the line still there.
    const qint64 id = m_grid->current(u"id"_s).toLongLong();
    runGuarded(this, [&] { m_entry.deleteLine(id); });
    reloadLines();
    amountsChanged();
}

// Previews the entry before it is saved: the lines come from the database under m_number, while
// date, note and partner name are taken from the fields as they stand on the screen.
void DocEntryTab::print()
{
    if (!m_grid->hasRows())
        return;
    runGuarded(this, [&] {
        PrintJob job;
        job.report = loadDocumentTemplate(m_ctx.db.homeDir(), documentFormName(m_kind));
        job.data = documentPrintData(m_ctx, m_number);
        const QHash<QString, QString> company = m_ctx.settings.companyPrintVariables();
        // The company's values go in first: insert() replaces an existing key, so a document value
        // of the same name set below wins.
        for (auto it = company.begin(); it != company.end(); ++it)
            job.variables.insert(it.key(), it.value());
        job.variables.insert(u"jhDate"_s, m_date->date().toString(u"yyyy-MM-dd"_s));
        job.variables.insert(u"Note"_s, m_note->text());
        if (m_kind.partner == DocPartner::Department) {
            job.variables.insert(u"deName"_s, m_department->currentText());
        } else if (m_kind.partner != DocPartner::None) {
            // The template's variable names depend on the partner: a supplier's name goes into
            // "ghsName", a customer's into "khName".
            const QString prefix = m_kind.partner == DocPartner::Supplier ? u"ghs"_s : u"kh"_s;
            // Contact, telephone and address are not on the screen, so they are looked up by
            // m_partnerCode; the name is taken from the field.
            const ViewTable partners = DocumentViews::partnerChoices(m_ctx, m_kind);
            int row = -1;
            for (int r = 0; r < partners.rows.size(); ++r)
                if (partners.text(r, u"code"_s) == m_partnerCode)
                    row = r;
            job.variables.insert(prefix + u"Name"_s, m_partnerEdit->text().trimmed());
            job.variables.insert(prefix + u"Lxr"_s, partners.text(row, u"contact"_s));
            job.variables.insert(prefix + u"Tele"_s, partners.text(row, u"tele"_s));
            job.variables.insert(prefix + u"Address"_s, partners.text(row, u"address"_s));
            job.variables.insert(u"yf"_s, moneyToCapitals(m_amount->text()));
            // A form without a paid field prints zero in capitals.
            const Decimal paid = m_paid ? m_paid->decimalValue() : Decimal();
            job.variables.insert(u"sf"_s, moneyToCapitals(paid.rounded(2).toString()));
        }
        m_window.preview(job);
    });
}

void DocEntryTab::importDocument()
{
    // The import window is reached through an opener that may be unset; the clerk is then told so
    // and nothing else happens.
    if (!DocumentWindow::importOpener()) {
        Prompter::instance().info(this, u"该功能尚未开放"_s);
        return;
    }
    keepNumber();
    // Only a true result reloads the grid and the amounts, so a cancelled import leaves the typed
    // sums alone.
    if (DocumentWindow::importOpener()(m_ctx, m_kind, m_number, this)) {
        reloadLines();
        amountsChanged();
    }
}

void DocEntryTab::issueKit()
{
    if (docWindowTexts(m_kind).kitButton.isEmpty())
        return;
    QString note;
    keepNumber();
    // The leading :: calls the free function; without it the name would mean this method. The note
    // it fills in replaces the clerk's own, but only when the issue went through.
    if (!::issueKit(m_ctx, m_kind, m_number, &note, this))
        return;
    m_note->setText(note);
    reloadLines();
    amountsChanged();
}

// Checks the entry in turn, asks the clerk, stores the document and opens a fresh entry. It
// returns true only once the document is stored; after a false result the fields still hold what
// was typed.
bool DocEntryTab::save()
{
    const DocWindowTexts &texts = docWindowTexts(m_kind);
    EntryAmounts a;
    // The lines are counted from the database, not from the grid. If they cannot be read, saving
    // stops here, so a failed read is not reported as an empty document.
    if (!runGuarded(this, [&] { a = m_entry.entryAmounts(m_number); }))
        return false;
    if (a.lineCount == 0) {
        Prompter::instance().info(this, m_kind.noLinesText);
        return false;
    }
    if (m_kind.partner != DocPartner::None && partnerText().isEmpty()) {
        Prompter::instance().info(this, m_kind.noPartnerText);
        return false;
    }
    if (Prompter::instance().askYesNo(this, texts.saveQuestion) == Prompter::No)
        return false;
    // A sum the form has no field for is left as SaveInput sets it up.
    SaveInput in;
    in.number = m_number;
    in.partnerCode = chosenPartner();
    in.date = m_date->date().toString(u"yyyy-MM-dd"_s);
    if (m_paid)
        in.paid = m_paid->decimalValue();
    if (m_total)
        in.amount = m_total->decimalValue();
    // A form with a fixed settlement, or none, has no box and passes 0.
    in.mode = m_settlement ? m_settlement->currentIndex() : 0;
    in.note = m_note->text();
    // Links the field a refusal names to the widget that holds it. The cast is needed because the
    // two branches are pointers to different widget classes.
    const FaultField fault = faultByField({{RefusalField::Partner, m_department ? static_cast<QWidget *>(m_department)
                                                                                  : m_partnerEdit},
                                           {RefusalField::Date, m_date},
                                           {RefusalField::Note, m_note}});
    // On a refusal the method leaves before the window is reset, so the clerk can correct the
    // entry and save again.
    if (!runGuarded(this, [&] { m_headers.save(in); }, fault))
        return false;
    m_window.openEntryState();
    return true;
}

// The partner's code for storing. For a department it is the data behind the chosen entry, not its
// text; with nothing selected that data is invalid and gives an empty string.
QString DocEntryTab::chosenPartner() const
{
    return m_department ? m_department->currentData().toString() : m_partnerCode;
}

// Empties the entry by replacing its lines with none. The number stays held; giving it up is left
// to releaseNumber(). If the replacement fails, the reload shows the lines that are still there.
void DocEntryTab::discardLines()
{
    runGuarded(this, [&] { m_entry.replaceEntryLines(m_number, {}); });
    reloadLines();
}

// Its number is free for others again; lines a refused save left stay
// under it and keep it from being taken.
void DocEntryTab::releaseNumber()
{
    // The timer stops first, or a later tick would renew the hold that is given up here. It does
    // not exist yet if open() has never run.
    if (m_holdTimer)
        m_holdTimer->stop();
    runGuarded(this, [&] { m_entry.releaseNumber(m_number); });
}
