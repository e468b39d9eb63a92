// The pending tab: saved documents, their corrections and their posting.

#include "DocumentWindow.h"

#include "GoodsPickerDialog.h"
#include "DocLineDialog.h"
#include "DocPartnerPanel.h"
#include "PostingDialog.h"
#include "DocViewGrid.h"
#include "DocWindowTexts.h"
#include "core/Context.h"
#include "core/Errors.h"
#include "ui/common/InputFilter.h"
#include "ui/common/Prompter.h"
#include "ui/settings/DialogButtons.h"
#include "ui/settings/GuardedAction.h"

#include <QApplication>
#include <QDateTime>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// Lays the page out from top to bottom: explanatory note, search row, the list over its lines,
// progress row, buttons. Nothing is queried here; the grids get their rows when searchPending
// runs. The widgets go into members that the slots below read, so the page must be built before
// any of those slots is called.
QWidget *DocumentWindow::buildPendingTab()
{
    const DocWindowTexts &texts = docWindowTexts(m_kind);
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    // The explanation reads as one note: its lines share one panel.
    if (!texts.pendingExplanation.isEmpty()) {
        auto *note = new QFrame;
        note->setObjectName(u"pendingNote"_s);
        note->setProperty("panel", true);
        auto *noteLayout = new QVBoxLayout(note);
        noteLayout->setSpacing(2);
        for (const QString &line : texts.pendingExplanation)
            noteLayout->addWidget(new QLabel(line));
        layout->addWidget(note);
    }
    auto *search = new QHBoxLayout;
    search->addWidget(new QLabel(texts.pendingKeyLabel));
    m_pendingKey = new QLineEdit;
    m_pendingKey->setObjectName(u"tchkKey"_s);
    installInputFilter(m_pendingKey);
    search->addWidget(m_pendingKey, 1);
    // Kinds without a partner label get no partner field, so code that reads m_pendingPartner has
    // to test it for null first, as searchPending does. The button beside it also depends on
    // partnerFilterPanel, since its handlers use m_filterPanel without a test.
    if (!texts.pendingPartnerLabel.isEmpty()) {
        search->addWidget(new QLabel(texts.pendingPartnerLabel));
        m_pendingPartner = new QLineEdit;
        m_pendingPartner->setObjectName(u"tGhsName"_s);
        installInputFilter(m_pendingPartner);
        search->addWidget(m_pendingPartner, 1);
        if (texts.partnerFilterPanel) {
            auto *more = new QToolButton;
            more->setObjectName(u"btn_Ghs2"_s);
            more->setText(u"…"_s);
            search->addWidget(more);
            // The button filters by an empty text on purpose: it offers the unfiltered panel
            // whatever the field contains at that moment.
            connect(more, &QToolButton::clicked, this, [this] {
                m_filterPanel->filter(QString());
                m_filterPanel->popUp();
            });
            // textEdited fires only for the user's own edits, so a setText from code does not open
            // the panel. The focus goes back to the field last, after the popup, so that typing
            // can continue.
            connect(m_pendingPartner, &QLineEdit::textEdited, this, [this](const QString &text) {
                m_filterPanel->filter(text);
                m_filterPanel->popUp();
                m_pendingPartner->setFocus();
            });
        }
    }
    const auto searchButton = addButtonRow(search, page, {{u"查询(F2)"_s, u"btn_Search2"_s}}, false);
    connect(searchButton[0], &QPushButton::clicked, this, &DocumentWindow::searchPending);
    layout->addLayout(search);

    auto *split = new QSplitter(Qt::Vertical);
    m_pendingGrid = new DocViewGrid(m_ctx);
    m_pendingGrid->setObjectName(u"grid_Shdj"_s);
    auto *linesBox = new QWidget;
    auto *linesLayout = new QVBoxLayout(linesBox);
    linesLayout->setContentsMargins(0, 0, 0, 0);
    m_pendingPartnerLabel = new QLabel;
    m_pendingPartnerLabel->setObjectName(u"lbl_ShdjPartner"_s);
    linesLayout->addWidget(m_pendingPartnerLabel);
    m_pendingLines = new DocViewGrid(m_ctx);
    m_pendingLines->setObjectName(u"grid_Shsp"_s);
    linesLayout->addWidget(m_pendingLines, 1);
    split->addWidget(m_pendingGrid);
    split->addWidget(linesBox);
    layout->addWidget(split, 1);

    m_progress = new QProgressBar;
    m_progress->setObjectName(u"progress_Post"_s);
    m_stop = new QPushButton(u"停止审核"_s);
    m_stop->setObjectName(u"btn_StopPost"_s);
    // Push buttons in a dialog are auto-default unless told otherwise, and Enter could then end a
    // posting run by accident.
    m_stop->setAutoDefault(false);
    auto *progressRow = new QHBoxLayout;
    progressRow->addWidget(m_progress, 1);
    progressRow->addWidget(m_stop);
    // The bar and the stop button are visible only during a run; postAllPending shows both and
    // hides them again.
    m_progress->hide();
    m_stop->hide();
    connect(m_stop, &QPushButton::clicked, this, &DocumentWindow::stopPosting);
    layout->addLayout(progressRow);

    auto *buttons = new QHBoxLayout;
    // The connections below address the buttons by their position in this list, so a caption
    // inserted in the middle shifts every index after it.
    const auto row = addButtonRow(buttons, page,
                                  {{u"新增商品"_s, u"btn_AddSp"_s},
                                   {u"修改商品"_s, u"btn_ModiSp"_s},
                                   {u"删除商品"_s, u"btn_DelSp"_s},
                                   {u"查看单据"_s, u"btn_ViewDj"_s},
                                   {u"删除单据"_s, u"btn_DelDj"_s},
                                   {u"审核数据"_s, u"btn_Check"_s},
                                   {u"打印"_s, u"btn_Prin2"_s},
                                   {u"导出"_s, u"btn_Export2"_s},
                                   {u"退出"_s, u"btn_Close2"_s}});
    // The buttons that work on lines, in the order add, modify, delete. showPendingLines relies on
    // that order when it switches 1 and 2 separately from 0.
    m_pendingLineButtons = {row[0], row[1], row[2]};
    connect(row[0], &QPushButton::clicked, this, &DocumentWindow::pendingAddGoods);
    connect(row[1], &QPushButton::clicked, this, &DocumentWindow::pendingModifyLine);
    connect(row[2], &QPushButton::clicked, this, &DocumentWindow::pendingDeleteLine);
    connect(row[3], &QPushButton::clicked, this, &DocumentWindow::viewPending);
    connect(row[4], &QPushButton::clicked, this, &DocumentWindow::deletePending);
    connect(row[5], &QPushButton::clicked, this, &DocumentWindow::postAllPending);
    connect(row[6], &QPushButton::clicked, this, &DocumentWindow::printPendingList);
    connect(row[7], &QPushButton::clicked, this, [this] { m_pendingGrid->exportRows(this); });
    connect(row[8], &QPushButton::clicked, this, &DocumentWindow::reject);
    layout->addLayout(buttons);

    // Context menus of the list and of the lines.
    auto *listMenu = new QMenu(this);
    // The menu posts only the focused document, while the button above posts the whole list. The
    // same action carries different access letters in the three menus: viewing is X in the first
    // two and Y in the last.
    if (m_kind.hasPostingDialog) {
        listMenu->addAction(u"单据审核(&W)"_s, this, &DocumentWindow::postFocusedPending);
        listMenu->addAction(u"删除单据(&Y)"_s, this, &DocumentWindow::deletePending);
        listMenu->addAction(u"查看单据(&X)"_s, this, &DocumentWindow::viewPending);
        listMenu->addAction(u"导出Excel表(&E)"_s, this, [this] { m_pendingGrid->exportRows(this); });
        listMenu->addAction(u"打印(&Z)"_s, this, &DocumentWindow::printPendingList);
    } else if (m_kind.countTotals) {
        listMenu->addAction(u"查看单据(&X)"_s, this, &DocumentWindow::viewPending);
        listMenu->addAction(u"删除单据(&Y)"_s, this, &DocumentWindow::deletePending);
        listMenu->addAction(u"审核单据(&Z)"_s, this, &DocumentWindow::postFocusedPending);
    } else {
        listMenu->addAction(u"查看单据(&Y)"_s, this, &DocumentWindow::viewPending);
        listMenu->addAction(m_kind.family == DocFamily::Department ? u"单据审核(&Z)"_s : u"审核单据(&Z)"_s, this,
                            &DocumentWindow::postFocusedPending);
    }
    m_pendingGrid->setContextMenu(listMenu);
    auto *linesMenu = new QMenu(this);
    linesMenu->addAction(u"增加商品(&X)"_s, this, &DocumentWindow::pendingAddGoods);
    linesMenu->addAction(u"修改商品(&Y)"_s, this, &DocumentWindow::pendingModifyLine);
    linesMenu->addAction(u"删除商品 (&Z)"_s, this, &DocumentWindow::pendingDeleteLine);
    m_pendingLines->setContextMenu(linesMenu);

    // Moving through the list reloads the lines, which keeps the lower grid on the focused
    // document. The line actions depend on this, because they take the line's id from that grid
    // alone.
    connect(m_pendingGrid, &DataGrid::currentRowChanged, this, &DocumentWindow::showPendingLines);
    connect(m_pendingGrid, &DataGrid::rowActivated, this, &DocumentWindow::viewPending);
    connect(m_pendingLines, &DataGrid::rowActivated, this, &DocumentWindow::pendingModifyLine);
    return page;
}

// Reloads the list with the current filter and then the lines. Every correction, deletion and
// posting on this tab ends here, so the grids are read again instead of being patched in place.
void DocumentWindow::searchPending()
{
    if (m_filterPanel)
        m_filterPanel->hide();
    ViewFilter f;
    f.keyword = m_pendingKey->text();
    // A text that names no partner leaves f.partner at its default, so a caption standing for all
    // partners is not searched for as if it were a name.
    if (m_pendingPartner && isPartnerText(m_pendingPartner->text()))
        f.partner = m_pendingPartner->text();
    // After a failed query the rows of the previous search are dropped; otherwise the clerk could
    // delete or post from a list that no longer matches the filter.
    if (!runGuarded(this, [&] { m_pendingGrid->showTable(DocumentViews::pendingList(m_ctx, m_kind, f)); }))
        m_pendingGrid->clearRows();
    // Called directly so that the lines and buttons are brought up to date even if loading the
    // list signalled no change of row, for example when it came back empty.
    showPendingLines();
}

void DocumentWindow::showPendingLines()
{
    const QString number = m_pendingGrid->currentText(u"djh"_s);
    // An empty number counts as no document, even when the list has rows, so no lines are
    // requested for it.
    const bool rows = m_pendingGrid->hasRows() && !number.isEmpty();
    // All three buttons follow the document first; modify and delete are narrowed below once its
    // lines are known. A document with no lines thus ends with add enabled and the other two
    // disabled.
    for (QPushButton *b : m_pendingLineButtons)
        b->setEnabled(rows);
    if (!rows) {
        m_pendingPartnerLabel->clear();
        m_pendingLines->clearRows();
        return;
    }
    m_pendingPartnerLabel->setText(docWindowTexts(m_kind).partnerLabel + m_pendingGrid->currentText(u"partner_name"_s));
    runGuarded(this, [&] { m_pendingLines->showTable(DocumentViews::documentLines(m_ctx, m_kind, number)); });
    // Nothing to modify or delete in a document without lines.
    m_pendingLineButtons[1]->setEnabled(m_pendingLines->hasRows());
    m_pendingLineButtons[2]->setEnabled(m_pendingLines->hasRows());
}

void DocumentWindow::pendingAddGoods()
{
    if (!m_pendingGrid->hasRows())
        return;
    // The picker writes into the document itself: its confirm copies the chosen rows under the
    // number passed here. That is why the result of exec is not looked at and the list is simply
    // reloaded.
    GoodsPickerDialog picker(m_ctx, m_kind, m_pendingGrid->currentText(u"djh"_s),
                             m_pendingGrid->currentText(u"partner_sn"_s), this);
    picker.exec();
    searchPending();
}

void DocumentWindow::pendingModifyLine()
{
    // Having rows does not mean that one is focused, so the current row is tested as well.
    if (!m_pendingLines->hasRows() || m_pendingLines->currentRow() < 0)
        return;
    // The dialog starts from the values in the grid, and the id tells it which stored line is
    // being corrected.
    DocLineDialog::Target target;
    target.mode = DocLineDialog::Mode::PendingLine;
    target.id = m_pendingLines->current(u"id"_s).toLongLong();
    target.goods = m_pendingLines->currentText(u"g_sn"_s);
    target.price = Decimal::fromVariant(m_pendingLines->current(u"dj"_s));
    target.quantity = Decimal::fromVariant(m_pendingLines->current(u"sl"_s));
    DocLineDialog dialog(m_ctx, m_kind, target, this);
    dialog.exec();
    searchPending();
}

void DocumentWindow::pendingDeleteLine()
{
    if (!m_pendingLines->hasRows() || m_pendingLines->currentRow() < 0)
        return;
    // Only an explicit Yes goes on to delete the line; any other answer leaves it alone.
    if (Prompter::instance().askYesNo(this, u"您确定要删除当前选中的商品吗！"_s) != Prompter::Yes)
        return;
    const qint64 id = m_pendingLines->current(u"id"_s).toLongLong();
    runGuarded(this, [&] { m_entry.deleteLine(id); });
    searchPending();
}

void DocumentWindow::deletePending()
{
    if (!m_pendingGrid->hasRows())
        return;
    // The number is taken before the question, so the document deleted is the one that was focused
    // when the clerk asked for it.
    const QString number = m_pendingGrid->currentText(u"djh"_s);
    if (Prompter::instance().askYesNo(this, u"您确定要删除“待审核”单据吗！"_s) == Prompter::Yes)
        runGuarded(this, [&] { m_headers.deleteDocument(number); });
    searchPending();
}

void DocumentWindow::postAllPending()
{
    // m_posting_ is the flag of a running batch, m_posting the object that posts. The flag is
    // needed because processEvents below lets clicks through, and a second click on the posting
    // button would otherwise start a run inside the first.
    if (!m_pendingGrid->hasRows() || m_posting_)
        return;
    if (Prompter::instance().askYesNo(
            this, u"您的操作将审核当前所有未审核的单据，确认吗？\r\n\r\n（如需审核某个单据，请按右键！）"_s)
        == Prompter::No)
        return;
    // The numbers are copied out before the run starts, since the grid may be reloaded while the
    // window answers events. The batch covers the listed documents, so a search filter narrows it.
    QStringList numbers;
    const ViewTable &t = m_pendingGrid->table();
    for (int r = 0; r < t.rows.size(); ++r)
        numbers << t.text(r, u"djh"_s);
    // Each document is posted in its own transaction; between two of them the
    // window answers, so that "停止审核" can end the run there.
    m_posting_ = true;
    // Cleared for each run; left over from a stopped one, it would end the loop before the first
    // document.
    m_stopRequested = false;
    m_progress->setRange(0, int(numbers.size()));
    m_progress->setValue(0);
    m_progress->show();
    m_stop->show();
    QStringList failures;
    // The flag is read between documents. If the stop button is clicked during the second of five,
    // that document is finished, the click is handled in processEvents, and documents three to
    // five stay pending.
    for (int i = 0; i < numbers.size() && !m_stopRequested; ++i) {
        // Each document has its own try block, so a refusal or database error in one is noted and
        // the run goes on to the next.
        try {
            m_posting.checkDj(numbers[i]);
        } catch (const Refusal &r) {
            failures << failureText(numbers[i], r.text());
        } catch (const DbError &e) {
            failures << failureText(numbers[i], e.message());
        }
        // Refused documents count as well, so an unstopped run fills the bar: with three documents
        // it goes 1, 2, 3.
        m_progress->setValue(i + 1);
        // Lets the bar repaint and delivers a click on the stop button; without it stopPosting
        // could not run before the loop was over.
        QApplication::processEvents();
    }
    m_progress->hide();
    m_stop->hide();
    m_posting_ = false;
    // The refusals of the documents left pending, together at the end.
    if (!failures.isEmpty())
        Prompter::instance().info(this, failures.join(QString()).trimmed());
    searchPending();
}

// One document's refusal in a batch's closing message. A text that names
// its document (a count's) stands alone; others get the number in front.
// Each ends in a blank line, as the count's texts do.
QString DocumentWindow::failureText(const QString &number, const QString &message) const
{
    // For number D7, the message "no stock" becomes "D7：no stock" plus the blank line, while "D7
    // differs" is kept without a second number. The closing line breaks are added only if missing,
    // so joined texts stay evenly spaced.
    QString text = message.contains(number) ? message : number + u"："_s + message;
    if (!text.endsWith(u"\r\n\r\n"_s))
        text += u"\r\n\r\n"_s;
    return text;
}

void DocumentWindow::stopPosting()
{
    // Only leaves a request for the loop in postAllPending; documents already posted in that run
    // stay posted.
    m_stopRequested = true;
}

void DocumentWindow::postFocusedPending()
{
    if (!m_pendingGrid->hasRows())
        return;
    // Read before any dialog opens, so both branches act on the document that was focused when the
    // action began.
    const QString number = m_pendingGrid->currentText(u"djh"_s);
    // Kinds with a posting dialog leave both the confirmation and the posting to it; the others
    // ask a plain question and post directly. The list is reloaded either way, even after a
    // cancel.
    if (m_kind.hasPostingDialog) {
        PostingDialog dialog(m_ctx, m_kind, number, this);
        dialog.exec();
    } else if (Prompter::instance().askYesNo(this, u"您确定要审核当前选中的单据吗！"_s) != Prompter::No) {
        runGuarded(this, [&] { m_posting.checkDj(number); });
    }
    searchPending();
}

void DocumentWindow::viewPending()
{
    if (!m_pendingGrid->hasRows())
        return;
    previewStored(m_pendingGrid->currentText(u"djh"_s));
}

void DocumentWindow::printPendingList()
{
    if (!m_pendingGrid->hasRows())
        return;
    // Prints the rows as the grid holds them, without a new query, so the paper matches the
    // screen. The header line carries the time of printing, not of the search.
    runGuarded(this, [&] {
        preview(listJob(m_pendingGrid->table(),
                        {u"打印时间："_s + QDateTime::currentDateTime().toString(u"yyyy-MM-dd hh:mm:ss"_s)}));
    });
}
