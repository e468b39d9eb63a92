/*
 * Joins an entry, a pending and a query tab into one dialog for a single kind of document. The
 * constructor builds the tabs and wires them to the shared filter panel and the function keys;
 * each showing by the program then resets the date range, rights and entry, and closing settles
 * unsaved lines before it releases the reserved number. Keys go first to an open partner panel and
 * then to the tab in front. The many one-line methods pass calls on to the tab that does the work,
 * so the tabs and other callers can speak to the window alone.
 */
#include "DocumentWindow.h"

#include "DocEntryTab.h"
#include "DocPartnerPanel.h"
#include "DocPendingTab.h"
#include "DocQueryTab.h"
#include "DocViewGrid.h"
#include "DocWindowTexts.h"
#include "core/Comm.h"
#include "core/Context.h"
#include "core/DisplayFormats.h"
#include "documents/HeldLines.h"
#include "reports/DocumentPrint.h"
#include "ui/common/DateRangeBar.h"
#include "ui/common/KeyNavigation.h"
#include "ui/common/Prompter.h"
#include "ui/reports/ReportPreview.h"
#include "ui/settings/GuardedAction.h"

#include <QComboBox>
#include <QDate>
#include <QLineEdit>
#include <QShowEvent>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// One opener for all document windows. Returning a reference to the local static lets
// setImportOpener() replace it in place, and it exists from its first use whatever the start-up
// order.
DocumentWindow::ImportOpener &DocumentWindow::importOpener()
{
    static ImportOpener opener;
    return opener;
}

void DocumentWindow::setImportOpener(ImportOpener opener)
{
    importOpener() = std::move(opener);
}

DocumentWindow::DocumentWindow(Context &ctx, const DocumentKind &kind, QWidget *parent)
    : QDialog(parent), m_ctx(ctx), m_kind(kind)
{
    const DocWindowTexts &texts = docWindowTexts(kind);
    setObjectName(texts.windowName);
    setWindowTitle(kind.caption);
    // The default way to show a print job. preview() calls whatever this member holds, so the
    // on-screen preview can be replaced without touching the callers.
    m_preview = [](const PrintJob &job, QWidget *parent) {
        showReportPreview(job.report, job.data, job.variables, parent);
    };

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(u"cxTab"_s);
    // The tabs receive a window that is still being built: the entry tab exists when the other two
    // are made, but the filter panel does not yet, and none of the forwarding methods works before
    // its own tab is assigned.
    m_entryTab = new DocEntryTab(*this);
    m_pendingTab = new DocPendingTab(*this);
    m_queryTab = new DocQueryTab(*this);
    // value() yields an empty caption for a missing entry, where indexing would go out of range.
    m_tabs->addTab(m_entryTab, texts.tabs.value(0));
    m_tabs->addTab(m_pendingTab, texts.tabs.value(1));
    m_tabs->addTab(m_queryTab, texts.tabs.value(2));
    m_tabs->widget(0)->setObjectName(u"cxTab1"_s);
    m_tabs->widget(1)->setObjectName(u"cxTab2"_s);
    m_tabs->widget(2)->setObjectName(u"cxTab3"_s);

    if (texts.partnerFilterPanel) {
        m_filterPanel = new DocPartnerPanel(ctx, kind, DocPartnerPanel::Use::Filter, this);
        connect(m_filterPanel, &DocPartnerPanel::filterChosen, this, [this](const QString &text) {
            // The panel is hidden on each change of tab, so the tab in front is the one it was
            // opened from. The text goes into the field first and the search follows.
            if (m_tabs->currentIndex() == 1) {
                m_pendingTab->setPartnerText(text);
                m_pendingTab->search();
            } else {
                m_queryTab->setPartnerText(text);
                m_queryTab->search();
            }
        });
    }

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(m_tabs);
    // Connected only after the pages are added, because adding the first page already changes the
    // current index and would run this too early. Going back to the entry tab hides the filter
    // panel and leaves the entry as it was.
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int index) {
        if (m_filterPanel)
            m_filterPanel->hide();
        if (index == 1) {
            m_pendingTab->clearFilters();
            m_pendingTab->search();
        } else if (index == 2) {
            m_queryTab->clearFilters();
            // The requisition windows open their query on the current month.
            if (m_kind.family == DocFamily::Department)
                m_queryTab->rangeBar()->setCurrentMonth();
            // Comes last, so that the view is chosen with the fields already emptied and, for
            // departments, the month already set.
            m_queryTab->setView(DocumentView::Documents);
        }
    });
    bindKeys();
    installEnterNavigation(this);
    resize(1000, 640);
}

// Each handler looks at the panels and the current tab when the key is pressed, not when it is
// bound. An open panel takes the key before the tab does, and the picker is tested for null
// because a window may have none.
void DocumentWindow::bindKeys()
{
    bindKey(this, Qt::Key_F9, [this] {
        // With the picker open F9 edits the partner in focus; otherwise it adds new goods, and
        // only for kinds that have that button.
        if (partnerPicker() && partnerPicker()->isVisible())
            partnerPicker()->modifyFocused();
        else if (m_tabs->currentIndex() == 0 && docWindowTexts(m_kind).newGoodsButton)
            addNewGoods();
    });
    bindKey(this, Qt::Key_F8, [this] {
        if (partnerPicker() && partnerPicker()->isVisible() && !docWindowTexts(m_kind).pickerAddButton.isEmpty())
            partnerPicker()->addPartner();
    });
    // Sales and requisitions save from any tab (their save question says
    // what is about to happen); the other windows from the entry tab.
    bindKey(this, Qt::Key_F5, [this] {
        // The order matters: with a panel open F5 confirms the choice in it, and only with both
        // closed does it save the document.
        if (partnerPicker() && partnerPicker()->isVisible())
            partnerPicker()->confirm();
        else if (m_filterPanel && m_filterPanel->isVisible())
            m_filterPanel->confirm();
        else if (m_tabs->currentIndex() == 0 || docWindowTexts(m_kind).saveKeyOnEveryTab)
            saveEntry();
    });
    // The kit issue: the sales window from any tab, the requisition window
    // from its entry tab only.
    if (!docWindowTexts(m_kind).kitButton.isEmpty())
        bindKey(this, Qt::Key_F3, [this] {
            // The customer test cannot let a sales return in: its kit caption is empty, so F3 is
            // never bound there.
            if (m_kind.partner == DocPartner::Customer || m_tabs->currentIndex() == 0)
                issueKit();
        });
    // F2 means "find" or "add" by place: the picker's search field, goods on the entry tab, a
    // search on the other two.
    bindKey(this, Qt::Key_F2, [this] {
        if (partnerPicker() && partnerPicker()->isVisible())
            partnerPicker()->searchEdit()->setFocus();
        else if (m_tabs->currentIndex() == 0)
            addOldGoods();
        else if (m_tabs->currentIndex() == 1)
            searchPending();
        else
            searchQuery();
    });
}

void DocumentWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for instance when a minimised window is
    // restored. Resetting then would disturb an entry in progress, so only a showing by the
    // program starts afresh.
    if (!event->spontaneous())
        openEntryState();
}

void DocumentWindow::applyRights()
{
    // Starts as false, so if the rights cannot be read the pending tab stays hidden and unposting
    // stays disabled.
    bool pending = false;
    runGuarded(this, [&] { pending = getRoleRights(m_ctx, m_kind.rightColumn, m_kind.pendingRight); });
    m_tabs->setTabVisible(1, pending);
    m_queryTab->setUnpostEnabled(pending);
}

void DocumentWindow::openEntryState()
{
    const QDate today = QDate::currentDate();
    // A requisition window leaves its other tabs as they are: each searches
    // when it is selected.
    const bool requisition = m_kind.partner == DocPartner::Department;
    // Returns with an account look back to the start of the previous month: on 10 January 2025 the
    // range is 1 December 2024 to 10 January 2025. Taking the first of the month before
    // subtracting keeps the day valid in short months.
    if (m_kind.isReturn && m_kind.hasAccount())
        m_queryTab->rangeBar()->setRange(QDate(today.year(), today.month(), 1).addMonths(-1), today);
    else if (!requisition)
        m_queryTab->rangeBar()->setCurrentMonth();
    // Done before the rights are applied, so that hiding the pending tab never takes away the page
    // in front, which would make the tab widget pick another one.
    m_tabs->setCurrentIndex(0);
    applyRights();
    if (m_filterPanel)
        m_filterPanel->hide();
    m_queryTab->fillDepartments();
    if (m_filterPanel)
        m_filterPanel->reload();
    m_entryTab->open();
    // Depends on applyRights() above having set the tab's visibility; without the right no search
    // is made.
    if (!requisition && m_tabs->isTabVisible(1))
        m_pendingTab->search();
}

// Fills the box with names as text and codes as data. With departments A and B, a filter box reads
// "all", A, B, and an entry box reads A, B, "add new".
void DocumentWindow::fillDepartments(Context &ctx, const DocumentKind &kind, QComboBox *box, bool allItem,
                                     QWidget *parent)
{
    box->clear();
    if (allItem)
        box->addItem(u"所有部门"_s, QString());
    runGuarded(parent, [&] {
        const ViewTable t = DocumentViews::partnerChoices(ctx, kind);
        for (int r = 0; r < t.rows.size(); ++r)
            box->addItem(t.text(r, u"name"_s), t.text(r, u"code"_s));
    });
    // Has an empty code just like the "all" item, so it must be recognised by its text, which is
    // why newDepartmentItem() exists. It is added even if reading the departments failed.
    if (!allItem)
        box->addItem(newDepartmentItem(), QString());
    // In an entry box without departments this selects the "add new" item, the only one there.
    box->setCurrentIndex(0);
}

QString DocumentWindow::newDepartmentItem()
{
    return u"添加新部门..."_s;
}

// Both Escape and the close button of a dialog end up here. An open panel uses up the call, so
// closing may take several steps: first the picker, then the filter panel, then the window itself.
void DocumentWindow::reject()
{
    if (partnerPicker() && partnerPicker()->isVisible()) {
        partnerPicker()->hide();
        return;
    }
    if (m_filterPanel && m_filterPanel->isVisible()) {
        m_filterPanel->hide();
        return;
    }
    // Lines in the entry grid are what counts as unsaved; a document with only a date, partner or
    // note closes without a question.
    if (entryGrid()->hasRows()) {
        switch (Prompter::instance().askYesNoCancel(this, u"当前单据还未保存，是否保存？"_s)) {
        case Prompter::Yes:
            saveEntry();
            break;
        case Prompter::No:
            m_entryTab->discardLines();
            break;
        case Prompter::Cancel:
            // Leaves before the held lines and the number are given up, so the entry goes on
            // unchanged.
            return;
        }
    }
    // The sales window takes the held sales lines with it when it closes.
    if (m_kind.holdsLines)
        runGuarded(this, [&] { clearHeldLines(m_ctx); });
    // Stands after every early return, so the reserved number is given back only when the window
    // really closes.
    m_entryTab->releaseNumber();
    QDialog::reject();
}

void DocumentWindow::preview(const PrintJob &job)
{
    if (m_preview)
        m_preview(job, this);
}

void DocumentWindow::previewStored(const QString &number)
{
    // The job is built inside the guard too, so a failure while reading the stored document is
    // handled there and no preview opens.
    runGuarded(this, [&] { preview(documentPrintJob(m_ctx, number)); });
}

// Turns a grid's table into a list report without showing it; the caller passes the result to
// preview().
PrintJob DocumentWindow::listJob(const ViewTable &table, const QStringList &headerLines) const
{
    ListReport list;
    list.title = table.title;
    list.headerLines = headerLines;
    for (const ViewColumn &c : table.columns) {
        // Hidden columns are skipped here and shownRows() leaves them out of the rows, so captions
        // and cells stay in step.
        if (!c.shown)
            continue;
        ListColumn col;
        col.caption = c.caption;
        if (c.type != ViewValue::Text) {
            col.align = Qt::AlignRight | Qt::AlignVCenter;
            col.summed = true;
            col.decimals = c.type == ViewValue::Money ? displayDecimals(m_ctx.settings.moneyDecimals)
                                                      : (decimalsSettingApplies(m_ctx.settings.quantityDecimals)
                                                             ? m_ctx.settings.quantityDecimals
                                                             : -1);
        }
        list.columns << col;
    }
    list.rows = table.shownRows();
    list.totalsCaption = u"合计"_s;
    list.showCount = true;
    return buildListReport(list);
}

// Tells a partner's name from the fixed phrases for all or the current supplier or customer, which
// must not be searched for as names. The match is exact after trimming: " 全部客户 " is no filter,
// while "全部" alone is. A new phrase of this sort has to be added here.
bool isPartnerFilterText(const QString &text)
{
    const QString t = text.trimmed();
    return !t.isEmpty() && t != u"全部供货商"_s && t != u"当前供货商"_s && t != u"全部客户"_s && t != u"当前客户"_s;
}

QString documentFailureText(const QString &number, const QString &message)
{
    // Puts the number in front only if the message lacks it: "A1" with "库存不足" gives "A1：库存不足". An
    // empty number counts as contained, so the message then stays as it is.
    QString text = message.contains(number) ? message : number + u"："_s + message;
    // Ends the text with exactly the one blank line it needs, so that several failures can be
    // strung together.
    if (!text.endsWith(u"\r\n\r\n"_s))
        text += u"\r\n\r\n"_s;
    return text;
}

// ---- what the tabs do, by the window's names --------------------------------

QString DocumentWindow::reservedNumber() const { return m_entryTab->number(); }
// These pass straight to the entry tab and need it to be assigned, so its own constructor cannot
// use them.
QString DocumentWindow::partnerCode() const { return m_entryTab->partnerCode(); }
void DocumentWindow::choosePartner(const QString &code, const QString &name) { m_entryTab->choosePartner(code, name); }
void DocumentWindow::setEntryDate(const QDate &date) { m_entryTab->setEntryDate(date); }
void DocumentWindow::addOldGoods() { m_entryTab->addOldGoods(); }
void DocumentWindow::addNewGoods() { m_entryTab->addNewGoods(); }
void DocumentWindow::modifyEntryLine() { m_entryTab->modifyLine(); }
void DocumentWindow::deleteEntryLine() { m_entryTab->deleteLine(); }
void DocumentWindow::printEntry() { m_entryTab->print(); }
void DocumentWindow::importDocument() { m_entryTab->importDocument(); }
void DocumentWindow::issueKit() { m_entryTab->issueKit(); }
bool DocumentWindow::saveEntry() { return m_entryTab->save(); }
DocViewGrid *DocumentWindow::entryGrid() const { return m_entryTab->grid(); }
MoneyEdit *DocumentWindow::paidEdit() const { return m_entryTab->paidEdit(); }
MoneyEdit *DocumentWindow::totalEdit() const { return m_entryTab->totalEdit(); }
QComboBox *DocumentWindow::settlementBox() const { return m_entryTab->settlementBox(); }
QLineEdit *DocumentWindow::noteEdit() const { return m_entryTab->noteEdit(); }
// May be null, which is why the callers in this window test it before asking whether it is
// visible.
DocPartnerPanel *DocumentWindow::partnerPicker() const { return m_entryTab->partnerPicker(); }

void DocumentWindow::searchPending() { m_pendingTab->search(); }
void DocumentWindow::pendingAddGoods() { m_pendingTab->addGoods(); }
void DocumentWindow::pendingModifyLine() { m_pendingTab->modifyLine(); }
void DocumentWindow::pendingDeleteLine() { m_pendingTab->deleteLine(); }
void DocumentWindow::deletePending() { m_pendingTab->deleteDocument(); }
void DocumentWindow::postAllPending() { m_pendingTab->postAll(); }
void DocumentWindow::postFocusedPending() { m_pendingTab->postFocused(); }
void DocumentWindow::stopPosting() { m_pendingTab->stopPosting(); }
void DocumentWindow::viewPending() { m_pendingTab->view(); }
void DocumentWindow::printPendingList() { m_pendingTab->printList(); }
DocViewGrid *DocumentWindow::pendingGrid() const { return m_pendingTab->grid(); }
DocViewGrid *DocumentWindow::pendingLinesGrid() const { return m_pendingTab->linesGrid(); }

// The query tab keeps the view, the range and the grids itself; the window holds no copy that
// could fall out of step.
void DocumentWindow::searchQuery() { m_queryTab->search(); }
void DocumentWindow::setView(DocumentView view) { m_queryTab->setView(view); }
DocumentView DocumentWindow::currentView() const { return m_queryTab->currentView(); }
void DocumentWindow::viewQueryDocument() { m_queryTab->viewDocument(); }
void DocumentWindow::printQuery() { m_queryTab->print(); }
void DocumentWindow::exportQuery() { m_queryTab->exportRows(); }
void DocumentWindow::unpostAll() { m_queryTab->unpostAll(); }
void DocumentWindow::unpostFocused() { m_queryTab->unpostFocused(); }
DateRangeBar *DocumentWindow::rangeBar() const { return m_queryTab->rangeBar(); }
DocViewGrid *DocumentWindow::queryGrid(DocumentView view) const { return m_queryTab->grid(view); }
DocViewGrid *DocumentWindow::documentDetailGrid() const { return m_queryTab->documentDetailGrid(); }
DocViewGrid *DocumentWindow::goodsDetailGrid() const { return m_queryTab->goodsDetailGrid(); }
void DocumentWindow::showProfit(bool shown) { m_queryTab->showProfit(shown); }

// Gives a tab's partner field a button and a typing link to the filter panel. Only for kinds with
// partnerFilterPanel set, as the handlers use the panel without a test. They reach it through the
// window when they run, since the panel is created after the tabs.
void DocumentWindow::attachPartnerFilter(QBoxLayout *row, QLineEdit *partner, const QString &buttonName)
{
    auto *more = new QToolButton;
    more->setObjectName(buttonName);
    more->setText(u"…"_s);
    row->addWidget(more);
    connect(more, &QToolButton::clicked, this, [this] {
        m_filterPanel->filter(QString());
        m_filterPanel->popUp();
    });
    // textEdited fires for typing but not for setText(), so writing the chosen partner into the
    // field does not open the panel again.
    connect(partner, &QLineEdit::textEdited, this, [this, partner](const QString &text) {
        m_filterPanel->filter(text);
        m_filterPanel->popUp();
        // Gives the focus back to the field, so that typing continues there while the panel
        // narrows its list.
        partner->setFocus();
    });
}
