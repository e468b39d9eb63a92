// The pending tab: saved documents, their corrections and their posting.

#include "DocPendingTab.h"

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
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// m_window, m_ctx and m_kind are declared ahead of the three engine objects, which are built from
// them. Members are initialised in order of declaration, so that order in the class must be kept.
DocPendingTab::DocPendingTab(DocumentWindow &window)
    : m_window(window), m_ctx(window.context()), m_kind(window.kind()), m_entry(m_ctx, m_kind),
      m_headers(m_ctx, m_kind), m_posting(m_ctx, m_kind)
{
    const DocWindowTexts &texts = docWindowTexts(m_kind);
    QWidget *page = this;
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
    m_key = new QLineEdit;
    m_key->setObjectName(u"tchkKey"_s);
    installInputFilter(m_key);
    search->addWidget(m_key, 1);
    // Kinds without a partner label get no partner field. m_partner then stays null, which is why
    // search(), clearFilters() and setPartnerText() test it first.
    if (!texts.pendingPartnerLabel.isEmpty()) {
        search->addWidget(new QLabel(texts.pendingPartnerLabel));
        m_partner = new QLineEdit;
        m_partner->setObjectName(u"tGhsName"_s);
        installInputFilter(m_partner);
        search->addWidget(m_partner, 1);
        if (texts.partnerFilterPanel)
            m_window.attachPartnerFilter(search, m_partner, u"btn_Ghs2"_s);
    }
    const auto searchButton = addButtonRow(search, page, {{u"查询(F2)"_s, u"btn_Search2"_s}}, false);
    connect(searchButton[0], &QPushButton::clicked, this, &DocPendingTab::search);
    layout->addLayout(search);

    auto *split = new QSplitter(Qt::Vertical);
    m_grid = new DocViewGrid(m_ctx);
    m_grid->setObjectName(u"grid_Shdj"_s);
    auto *linesBox = new QWidget;
    auto *linesLayout = new QVBoxLayout(linesBox);
    linesLayout->setContentsMargins(0, 0, 0, 0);
    m_partnerLabel = new QLabel;
    m_partnerLabel->setObjectName(u"lbl_ShdjPartner"_s);
    linesLayout->addWidget(m_partnerLabel);
    m_lines = new DocViewGrid(m_ctx);
    m_lines->setObjectName(u"grid_Shsp"_s);
    linesLayout->addWidget(m_lines, 1);
    split->addWidget(m_grid);
    split->addWidget(linesBox);
    layout->addWidget(split, 1);

    // The bar and the stop button take part in the layout from the start but are hidden; postAll()
    // shows them for the length of a run.
    m_progress = new QProgressBar;
    m_progress->setObjectName(u"progress_Post"_s);
    m_stop = new QPushButton(u"停止审核"_s);
    m_stop->setObjectName(u"btn_StopPost"_s);
    m_stop->setAutoDefault(false);
    auto *progressRow = new QHBoxLayout;
    progressRow->addWidget(m_progress, 1);
    progressRow->addWidget(m_stop);
    m_progress->hide();
    m_stop->hide();
    connect(m_stop, &QPushButton::clicked, this, &DocPendingTab::stopPosting);
    layout->addLayout(progressRow);

    auto *buttons = new QHBoxLayout;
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
    // The order add, modify, delete matters: showLines() addresses modify as index 1 and delete as
    // index 2.
    m_lineButtons = {row[0], row[1], row[2]};
    connect(row[0], &QPushButton::clicked, this, &DocPendingTab::addGoods);
    connect(row[1], &QPushButton::clicked, this, &DocPendingTab::modifyLine);
    connect(row[2], &QPushButton::clicked, this, &DocPendingTab::deleteLine);
    connect(row[3], &QPushButton::clicked, this, &DocPendingTab::view);
    connect(row[4], &QPushButton::clicked, this, &DocPendingTab::deleteDocument);
    connect(row[5], &QPushButton::clicked, this, &DocPendingTab::postAll);
    connect(row[6], &QPushButton::clicked, this, &DocPendingTab::printList);
    connect(row[7], &QPushButton::clicked, this, [this] { m_grid->exportRows(this); });
    connect(row[8], &QPushButton::clicked, &m_window, &DocumentWindow::reject);
    layout->addLayout(buttons);

    // Context menus of the list and of the lines.
    auto *listMenu = new QMenu(this);
    // The menu's entries, their order and their shortcut letters depend on the kind, but the
    // handlers are the same ones the buttons use. Posting from here goes to postFocused(), for one
    // document, while the button in the row below the grids runs postAll().
    if (m_kind.hasPostingDialog) {
        listMenu->addAction(u"单据审核(&W)"_s, this, &DocPendingTab::postFocused);
        listMenu->addAction(u"删除单据(&Y)"_s, this, &DocPendingTab::deleteDocument);
        listMenu->addAction(u"查看单据(&X)"_s, this, &DocPendingTab::view);
        listMenu->addAction(u"导出Excel表(&E)"_s, this, [this] { m_grid->exportRows(this); });
        listMenu->addAction(u"打印(&Z)"_s, this, &DocPendingTab::printList);
    } else if (m_kind.countTotals) {
        listMenu->addAction(u"查看单据(&X)"_s, this, &DocPendingTab::view);
        listMenu->addAction(u"删除单据(&Y)"_s, this, &DocPendingTab::deleteDocument);
        listMenu->addAction(u"审核单据(&Z)"_s, this, &DocPendingTab::postFocused);
    } else {
        listMenu->addAction(u"查看单据(&Y)"_s, this, &DocPendingTab::view);
        listMenu->addAction(m_kind.family == DocFamily::Department ? u"单据审核(&Z)"_s : u"审核单据(&Z)"_s, this,
                            &DocPendingTab::postFocused);
    }
    m_grid->setContextMenu(listMenu);
    auto *linesMenu = new QMenu(this);
    linesMenu->addAction(u"增加商品(&X)"_s, this, &DocPendingTab::addGoods);
    linesMenu->addAction(u"修改商品(&Y)"_s, this, &DocPendingTab::modifyLine);
    linesMenu->addAction(u"删除商品 (&Z)"_s, this, &DocPendingTab::deleteLine);
    m_lines->setContextMenu(linesMenu);

    // Moving through the list reloads the lines below it, so the lower grid follows the focused
    // document.
    connect(m_grid, &DataGrid::currentRowChanged, this, &DocPendingTab::showLines);
    connect(m_grid, &DataGrid::rowActivated, this, &DocPendingTab::view);
    connect(m_lines, &DataGrid::rowActivated, this, &DocPendingTab::modifyLine);
}

// Reads the list again from the filter fields and then the lines of the focused document. The
// editing, deleting and posting methods end here, so that both grids show what is stored and not
// what the tab assumed.
void DocPendingTab::search()
{
    if (m_window.filterPanel())
        m_window.filterPanel()->hide();
    ViewFilter f;
    f.keyword = m_key->text();
    // The partner field may hold text that is not meant as a filter; only what
    // isPartnerFilterText() accepts reaches the query, and otherwise f.partner keeps its default.
    if (m_partner && isPartnerFilterText(m_partner->text()))
        f.partner = m_partner->text();
    // When the query fails the grid is emptied, so the rows of an earlier search cannot be taken
    // for the result of this one.
    if (!runGuarded(this, [&] { m_grid->showTable(DocumentViews::pendingList(m_ctx, m_kind, f)); }))
        m_grid->clearRows();
    // Called outright and not left to the row signal, so the label, the lines and the buttons are
    // also brought up to date when the list has come back empty or was cleared.
    showLines();
}

// Brings the lower half of the tab in line with the focused document. An empty number counts as no
// document: the label and lines are cleared and the three line buttons are disabled.
void DocPendingTab::showLines()
{
    const QString number = m_grid->currentText(u"djh"_s);
    const bool rows = m_grid->hasRows() && !number.isEmpty();
    // The buttons are first set by whether there is a document at all. Adding goods needs no more
    // than that, while modify and delete are set again once the lines are loaded.
    for (QPushButton *b : m_lineButtons)
        b->setEnabled(rows);
    if (!rows) {
        m_partnerLabel->clear();
        m_lines->clearRows();
        return;
    }
    m_partnerLabel->setText(docWindowTexts(m_kind).partnerLabel + m_grid->currentText(u"partner_name"_s));
    runGuarded(this, [&] { m_lines->showTable(DocumentViews::documentLines(m_ctx, m_kind, number)); });
    // Nothing to modify or delete in a document without lines.
    m_lineButtons[1]->setEnabled(m_lines->hasRows());
    m_lineButtons[2]->setEnabled(m_lines->hasRows());
}

void DocPendingTab::addGoods()
{
    // The line button is disabled when the list is empty, but the context menu entry leads here as
    // well, so the check is repeated.
    if (!m_grid->hasRows())
        return;
    GoodsPickerDialog picker(m_ctx, m_kind, m_grid->currentText(u"djh"_s),
                             m_grid->currentText(u"partner_sn"_s), this);
    picker.exec();
    // The list is read again whatever the dialog returned, since its result is not examined here.
    search();
}

void DocPendingTab::modifyLine()
{
    // The helper works on the focused row of m_lines and answers whether a reload is needed, so a
    // cancelled change leaves the grids and their focus alone.
    if (DocLineDialog::changeCurrentLine(m_ctx, m_kind, DocLineDialog::Mode::PendingLine, m_lines, this))
        search();
}

void DocPendingTab::deleteLine()
{
    if (!m_lines->hasRows() || m_lines->currentRow() < 0)
        return;
    if (Prompter::instance().askYesNo(this, u"您确定要删除当前选中的商品吗！"_s) != Prompter::Yes)
        return;
    // The line is identified by its stored id, not by its row in the grid. The id is read before
    // the deletion and the reload, while the row is still there.
    const qint64 id = m_lines->current(u"id"_s).toLongLong();
    runGuarded(this, [&] { m_entry.deleteLine(id); });
    search();
}

void DocPendingTab::deleteDocument()
{
    if (!m_grid->hasRows())
        return;
    // The number is copied before the question is asked and used for the deletion afterwards, so
    // the document deleted is the one that was focused when the command was given.
    const QString number = m_grid->currentText(u"djh"_s);
    if (Prompter::instance().askYesNo(this, u"您确定要删除“待审核”单据吗！"_s) == Prompter::Yes)
        runGuarded(this, [&] { m_headers.deleteDocument(number); });
    search();
}

void DocPendingTab::postAll()
{
    // Events are processed during a run, so the button can be clicked again before the first run
    // has ended. m_postingRun turns such a second call away.
    if (!m_grid->hasRows() || m_postingRun)
        return;
    if (Prompter::instance().askYesNo(
            this, u"您的操作将审核当前所有未审核的单据，确认吗？\r\n\r\n（如需审核某个单据，请按右键！）"_s)
        == Prompter::No)
        return;
    // The numbers are copied out before the loop. The grid may be reloaded while events are
    // processed, and the run must not depend on its table any longer.
    QStringList numbers;
    const ViewTable &t = m_grid->table();
    for (int r = 0; r < t.rows.size(); ++r)
        numbers << t.text(r, u"djh"_s);
    // Each document is posted in its own transaction; between two of them the
    // window answers, so that "停止审核" can end the run there.
    m_postingRun = true;
    // A stop request left over from an earlier run would end this one before its first document,
    // so the flag is cleared here.
    m_stopRequested = false;
    m_progress->setRange(0, int(numbers.size()));
    m_progress->setValue(0);
    m_progress->show();
    m_stop->show();
    QStringList failures;
    // The stop flag is looked at before each document. With three documents and a stop during the
    // events after the second, i becomes 2, the condition fails, and the third stays unposted
    // while the first two keep their result.
    for (int i = 0; i < numbers.size() && !m_stopRequested; ++i) {
        // The errors are caught inside the loop, so a refused document is noted with its number
        // and the run goes on to the next one.
        try {
            m_posting.checkDj(numbers[i]);
        } catch (const Refusal &r) {
            failures << documentFailureText(numbers[i], r.text());
        } catch (const DbError &e) {
            failures << documentFailureText(numbers[i], e.message());
        }
        // Progress counts documents handled, refused ones included, so a run that is not stopped
        // ends at the full range.
        m_progress->setValue(i + 1);
        // Without this call neither the bar would be redrawn nor a click on the stop button
        // delivered until the loop was over.
        QApplication::processEvents();
    }
    m_progress->hide();
    m_stop->hide();
    m_postingRun = false;
    // The refusals of the documents left pending, together at the end.
    if (!failures.isEmpty())
        Prompter::instance().info(this, failures.join(QString()).trimmed());
    // Posted documents drop out of the pending list, so it is read again once, after the run and
    // not after each document.
    search();
}

void DocPendingTab::stopPosting()
{
    // Only raises the flag. A checkDj() call in progress is not interrupted, and postAll() sees
    // the flag when it reaches its next document.
    m_stopRequested = true;
}

void DocPendingTab::postFocused()
{
    if (!m_grid->hasRows())
        return;
    const QString number = m_grid->currentText(u"djh"_s);
    // Kinds with a posting dialog leave the posting and its questions to that dialog; the others
    // ask once and post directly. The list is read again in both cases, even after a refusal.
    if (m_kind.hasPostingDialog) {
        PostingDialog dialog(m_ctx, m_kind, number, this);
        dialog.exec();
    } else if (Prompter::instance().askYesNo(this, u"您确定要审核当前选中的单据吗！"_s) != Prompter::No) {
        runGuarded(this, [&] { m_posting.checkDj(number); });
    }
    search();
}

void DocPendingTab::view()
{
    if (!m_grid->hasRows())
        return;
    m_window.previewStored(m_grid->currentText(u"djh"_s));
}

void DocPendingTab::printList()
{
    if (!m_grid->hasRows())
        return;
    // Building the list and showing the preview both run under the guard, so an error in either is
    // handled there and does not leave the slot.
    runGuarded(this, [&] {
        m_window.preview(m_window.listJob(m_grid->table(),
                        {u"打印时间："_s + QDateTime::currentDateTime().toString(u"yyyy-MM-dd hh:mm:ss"_s)}));
    });
}

void DocPendingTab::clearFilters()
{
    // Clears the fields without searching; the grids keep their rows until search() is called.
    m_key->clear();
    if (m_partner)
        m_partner->clear();
}

void DocPendingTab::setPartnerText(const QString &text)
{
    // For kinds without a partner field the text is dropped. As with clearFilters(), setting it
    // does not start a search.
    if (m_partner)
        m_partner->setText(text);
}
