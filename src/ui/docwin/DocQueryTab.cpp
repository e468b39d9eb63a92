// The query tab: posted documents in three views, viewing, printing,
// exporting and unposting them.

#include "DocQueryTab.h"

#include "DocumentWindow.h"

#include "DocPartnerPanel.h"
#include "DocViewGrid.h"
#include "DocWindowTexts.h"
#include "core/Context.h"
#include "core/DisplayFormats.h"
#include "documents/DocumentKind.h"
#include "reports/DocumentListPrint.h"
#include "ui/common/DateRangeBar.h"
#include "ui/common/InputFilter.h"
#include "ui/common/Prompter.h"
#include "ui/settings/DialogButtons.h"
#include "ui/settings/GuardedAction.h"

#include <QAction>
#include <QButtonGroup>
#include <QComboBox>
#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QVBoxLayout>


using namespace Qt::StringLiterals;

namespace {

// Puts a main widget above a box that holds a heading line and the detail grid, divided by a
// movable splitter. The label comes from the caller, who keeps the pointer to change its text
// later, while the caption is fixed and left out when empty. The returned splitter has no parent
// yet; the caller's stack takes it over.
QWidget *withDetail(QWidget *top, QLabel *label, const QString &caption, DocViewGrid *detail)
{
    auto *split = new QSplitter(Qt::Vertical);
    split->addWidget(top);
    auto *box = new QWidget;
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *head = new QHBoxLayout;
    head->addWidget(label);
    if (!caption.isEmpty())
        head->addWidget(new QLabel(caption));
    head->addStretch(1);
    layout->addLayout(head);
    layout->addWidget(detail, 1);
    split->addWidget(box);
    return split;
}

} // namespace

// Which filter fields exist depends on the texts and the kind. Each field that is not created
// leaves its pointer null, and filter(), clearFilters() and the setters test for that.
DocQueryTab::DocQueryTab(DocumentWindow &window)
    : m_window(window), m_ctx(window.context()), m_kind(window.kind()), m_posting(m_ctx, m_kind)
{
    const DocWindowTexts &texts = docWindowTexts(m_kind);
    QWidget *page = this;
    auto *layout = new QVBoxLayout(page);
    auto *filters = new QHBoxLayout;
    m_range = new DateRangeBar;
    m_range->setObjectName(u"range_Query"_s);
    m_range->setLabel(texts.queryDateLabel);
    filters->addWidget(m_range);
    if (!texts.queryDepartmentLabel.isEmpty()) {
        filters->addWidget(new QLabel(texts.queryDepartmentLabel));
        m_department = new QComboBox;
        m_department->setObjectName(u"comDept3"_s);
        filters->addWidget(m_department);
    }
    if (!texts.queryKeyLabel.isEmpty()) {
        m_keyLabel = new QLabel(texts.queryKeyLabel);
        m_keyLabel->setObjectName(u"lDisp"_s);
        filters->addWidget(m_keyLabel);
        m_key = new QLineEdit;
        m_key->setObjectName(u"tKey3"_s);
        installInputFilter(m_key);
        filters->addWidget(m_key);
        // Return in this field searches at once; merely typing does not query.
        connect(m_key, &QLineEdit::returnPressed, this, &DocQueryTab::search);
    }
    if (DocumentViews::keyIsPartnerOrNumber(m_kind)) {
        // One field for the partner or the number ("回车键开始查询"), for the
        // kinds whose query key is either, as on the command line.
        filters->addWidget(new QLabel(texts.queryEitherLabel));
        m_either = new QLineEdit;
        m_either->setObjectName(u"tchkKey3"_s);
        m_either->setToolTip(u"回车键开始查询"_s);
        installInputFilter(m_either);
        filters->addWidget(m_either);
        connect(m_either, &QLineEdit::returnPressed, this, &DocQueryTab::search);
    }
    if (!texts.queryPartnerLabel.isEmpty()) {
        filters->addWidget(new QLabel(texts.queryPartnerLabel));
        m_partner = new QLineEdit;
        m_partner->setObjectName(u"tGhsname3"_s);
        installInputFilter(m_partner);
        filters->addWidget(m_partner);
        if (texts.partnerFilterPanel)
            m_window.attachPartnerFilter(filters, m_partner, u"btn_Ghs3"_s);
    }
    const auto search = addButtonRow(filters, page, {{u"查询(F2)"_s, u"btn_Search3"_s}}, false);
    connect(search[0], &QPushButton::clicked, this, &DocQueryTab::search);
    // Picking a quick date also starts the search, so the new range takes effect without the
    // search button.
    connect(m_range, &DateRangeBar::quickDateChosen, this, &DocQueryTab::search);
    filters->addStretch(1);
    layout->addLayout(filters);

    auto *choice = new QHBoxLayout;
    auto *group = new QButtonGroup(page);
    // The position in this list serves as the button's group id and, plus one, as the number in
    // its object name. The display order is kept apart in order, so the entries here should not be
    // moved to change what the user sees first.
    const QList<QPair<QString, DocumentView>> views{{u"单据表"_s, DocumentView::Documents},
                                                    {u"明细表"_s, DocumentView::Lines},
                                                    {u"汇总表"_s, DocumentView::ByGoods}};
    // Some windows list the summary first; the buttons keep their names.
    const QList<int> order = texts.summaryFirst ? QList<int>{2, 1, 0} : QList<int>{0, 1, 2};
    // With the summary first, i runs 2, 1, 0: the leftmost button is the summary, yet it is still
    // named rb_View3 and has group id 2.
    for (int i : order) {
        auto *b = new QRadioButton(views[i].first);
        b->setObjectName(u"rb_View"_s + QString::number(i + 1));
        group->addButton(b, i);
        choice->addWidget(b);
        m_viewButtons[int(views[i].second)] = b;
        const DocumentView v = views[i].second;
        // A button is made for each view even where the goods view is not offered, only hidden, so
        // setView() can check it without testing for null.
        b->setVisible(texts.goodsView || v != DocumentView::ByGoods);
        // The handler hangs on clicked, which setChecked() does not emit. setView() can therefore
        // check the button itself without calling itself again.
        connect(b, &QRadioButton::clicked, this, [this, v] { setView(v); });
    }
    choice->addStretch(1);
    layout->addLayout(choice);

    m_docGrid = new DocViewGrid(m_ctx);
    m_docGrid->setObjectName(u"grid_GhsDJ"_s);
    m_docDetail = new DocViewGrid(m_ctx);
    m_docDetail->setObjectName(u"grid_DjDetail"_s);
    m_docDetail->setSummed(false);
    m_docLabel = new QLabel;
    m_docLabel->setObjectName(u"lbl_DjDetail"_s);
    m_goodsGrid = new DocViewGrid(m_ctx);
    m_goodsGrid->setObjectName(u"grid_GoodsHZ"_s);
    m_goodsDetail = new DocViewGrid(m_ctx);
    m_goodsDetail->setObjectName(u"grid_GoodsDetail"_s);
    m_goodsLabel = new QLabel;
    m_goodsLabel->setObjectName(u"lbl_GoodsDetail"_s);
    m_ledgerGrid = new DocViewGrid(m_ctx);
    m_ledgerGrid->setObjectName(u"grid_GoodsList"_s);
    m_views = new QStackedWidget;
    // The order of the pages must follow the numeric values of DocumentView, since setView() uses
    // the view as the index into this stack.
    m_views->addWidget(withDetail(m_docGrid, m_docLabel, u"单据的详细信息："_s, m_docDetail));
    m_views->addWidget(m_ledgerGrid);
    m_views->addWidget(withDetail(m_goodsGrid, m_goodsLabel, QString(), m_goodsDetail));
    layout->addWidget(m_views, 1);

    auto *buttons = new QHBoxLayout;
    const auto row = addButtonRow(buttons, page,
                                  {{u"查看单据"_s, u"btn_View3"_s},
                                   {u"打印"_s, u"btn_Prin3"_s},
                                   {u"导出"_s, u"btn_Export3"_s},
                                   {u"取消审核"_s, u"btn_UnCheck"_s},
                                   {u"退出"_s, u"btn_Close3"_s}});
    connect(row[0], &QPushButton::clicked, this, &DocQueryTab::viewDocument);
    connect(row[1], &QPushButton::clicked, this, &DocQueryTab::print);
    connect(row[2], &QPushButton::clicked, this, &DocQueryTab::exportRows);
    connect(row[3], &QPushButton::clicked, this, &DocQueryTab::unpostAll);
    connect(row[4], &QPushButton::clicked, &m_window, &DocumentWindow::reject);
    // Kept because setUnpostEnabled() switches it and unpostFocused() reads its state to learn
    // whether unposting is allowed.
    m_unpostButton = row[3];
    layout->addLayout(buttons);

    auto *menu = new QMenu(this);
    menu->addAction(u"查看单据(&Y)"_s, this, &DocQueryTab::viewDocument);
    // The action is remembered so that setUnpostEnabled() can switch it together with the button.
    m_unpostActions << menu->addAction(u"取消审核(&Z)"_s, this, &DocQueryTab::unpostFocused);
    // In the goods view the menu belongs to the lower grid: its rows carry a document number, and
    // that is the grid activeNumber() reads there.
    for (DocViewGrid *g : {m_docGrid, m_goodsDetail})
        g->setContextMenu(menu);
    auto *ledgerMenu = new QMenu(this);
    // The same action objects are added to this menu, not copies, so disabling the unpost action
    // once holds for both menus. The first menu must be filled before this line.
    ledgerMenu->addActions(menu->actions());
    if (m_kind.profit == ProfitRule::Sale) {
        // The ledger view keeps the profit of each line hidden; the clerk
        // may show it here.
        ledgerMenu->addSeparator();
        m_profitAction = ledgerMenu->addAction(u"显示利润(&P)"_s);
        m_profitAction->setCheckable(true);
        connect(m_profitAction, &QAction::toggled, this, &DocQueryTab::showProfit);
    }
    m_ledgerGrid->setContextMenu(ledgerMenu);
    // The signal only says that a row was activated; the number comes from activeNumber(). A
    // double click in the detail of the document view therefore opens the document focused in the
    // grid above it.
    for (DocViewGrid *g : {m_docGrid, m_goodsDetail, m_ledgerGrid, m_docDetail})
        connect(g, &DataGrid::rowActivated, this, &DocQueryTab::viewDocument);
    // The upper grids drive their details. search() calls the same two methods itself, so the
    // detail is also right after a load that left no row to focus.
    connect(m_docGrid, &DataGrid::currentRowChanged, this, &DocQueryTab::showDocumentDetail);
    connect(m_goodsGrid, &DataGrid::currentRowChanged, this, &DocQueryTab::showGoodsDetail);
}

// Gives the grid that search() fills for a view, which is also the one printed and exported. It is
// not the place to read a document number: in the goods view activeNumber() uses the detail grid
// instead.
DocViewGrid *DocQueryTab::grid(DocumentView view) const
{
    switch (view) {
    case DocumentView::Documents: return m_docGrid;
    case DocumentView::Lines: return m_ledgerGrid;
    case DocumentView::ByGoods: return m_goodsGrid;
    }
    return m_docGrid;
}

// Switches the view and queries for it at once. m_view has to be set first, because
// updateKeyLabel() and search() both read it.
void DocQueryTab::setView(DocumentView view)
{
    m_view = view;
    m_viewButtons[int(view)]->setChecked(true);
    m_views->setCurrentIndex(int(view));
    updateKeyLabel();
    search();
}

// The keyword field says what it is matched against in the view shown.
void DocQueryTab::updateKeyLabel()
{
    if (!m_keyLabel)
        return;
    const DocWindowTexts &texts = docWindowTexts(m_kind);
    QString caption = DocumentViews::keywordCaption(m_kind, m_view);
    // A caption given for the kind and view comes first. Without one, the document view uses the
    // general key label; the other views use the goods label, or the general one where the goods
    // label is empty.
    if (caption.isEmpty())
        caption = m_view == DocumentView::Documents || texts.queryKeyGoodsLabel.isEmpty() ? texts.queryKeyLabel
                                                                                           : texts.queryKeyGoodsLabel;
    m_keyLabel->setText(caption);
}

// Serves both the menu action and calls from outside, so it also sets the check mark. Kinds
// without the profit action ignore it.
void DocQueryTab::showProfit(bool shown)
{
    if (!m_profitAction)
        return;
    {
        // When called from elsewhere, setChecked() would emit toggled and enter this method a
        // second time, with a second query. The blocker ends with the block, before the search.
        const QSignalBlocker block(m_profitAction);
        m_profitAction->setChecked(shown);
    }
    // The choice is remembered in the action's check mark, so in another view nothing needs
    // reloading now; the next search reads it.
    if (m_view == DocumentView::Lines)
        search();
}

namespace {

// The profit and its rate, which the ledger view keeps hidden; the rate
// reads as a percentage with two decimals, not as money.
void showProfitColumns(ViewTable &t)
{
    for (ViewColumn &c : t.columns)
        if (c.field == u"lr"_s || c.field == u"lrl"_s)
            c.shown = true;
    // The column index is negative when the table has no rate; the method then returns and leaves
    // the rows untouched.
    const int rate = t.column(u"lrl"_s);
    if (rate < 0)
        return;
    // The column type and the values change together: the cells become ready text, so the column
    // must no longer be formatted as its former type.
    t.columns[rate].type = ViewValue::Text;
    for (QVariantList &r : t.rows)
        r[rate] = rateText(Decimal::fromVariant(r.value(rate)));
}

} // namespace

// Collects the fields as they stand at the moment of the call. Fields that do not exist for the
// kind leave their part of the filter at its default.
ViewFilter DocQueryTab::filter() const
{
    ViewFilter f;
    f.from = m_range->fromText();
    f.to = m_range->toText();
    if (m_partner && isPartnerFilterText(m_partner->text()))
        f.partner = m_partner->text();
    // The department is passed in the same member as the partner. Where the box exists its current
    // data replaces whatever the partner field gave, so this must stay after the test above.
    if (m_department)
        f.partner = m_department->currentData().toString();
    if (m_key)
        f.keyword = m_key->text();
    // A return window's one field names the partner or the number.
    if (m_either)
        f.partnerOrNumber = m_either->text();
    return f;
}

// Loads the current view from the filter fields and then refreshes its detail. Only the grid of
// the view shown is filled; the other views are loaded when setView() switches to them.
void DocQueryTab::search()
{
    if (m_window.filterPanel())
        m_window.filterPanel()->hide();
    m_docLabel->clear();
    DocViewGrid *grid = this->grid(m_view);
    // The grid's own text filter works on rows already loaded. Left in place it would go on hiding
    // rows of the new result, so it is emptied before the table arrives.
    grid->setFilterText(QString());
    if (!runGuarded(this, [&] {
            // The table is a local copy, so the profit columns can be changed before it is shown.
            // The profit action is null for kinds that do not offer it.
            ViewTable t = DocumentViews::view(m_ctx, m_kind, m_view, filter());
            if (m_profitAction && m_profitAction->isChecked())
                showProfitColumns(t);
            grid->showTable(t);
        }))
        grid->clearRows();
    // Both details are refreshed after a failed query too, when the cleared grid makes them clear
    // themselves. The ledger view has no detail.
    if (m_view == DocumentView::Documents)
        showDocumentDetail();
    else if (m_view == DocumentView::ByGoods)
        showGoodsDetail();
}

void DocQueryTab::showDocumentDetail()
{
    // With no focused document the label and the detail are cleared, so they cannot show the lines
    // of a document that has left the list.
    if (!m_docGrid->hasRows() || m_docGrid->currentRow() < 0) {
        m_docLabel->clear();
        m_docDetail->clearRows();
        return;
    }
    const QString number = m_docGrid->currentText(u"djh"_s);
    m_docLabel->setText(number + u" "_s + m_docGrid->currentText(u"partner_name"_s));
    runGuarded(this, [&] { m_docDetail->showTable(DocumentViews::documentDetail(m_ctx, m_kind, number)); });
}

void DocQueryTab::showGoodsDetail()
{
    if (!m_goodsGrid->hasRows() || m_goodsGrid->currentRow() < 0) {
        m_goodsLabel->clear();
        m_goodsDetail->clearRows();
        return;
    }
    // Where the summary is split by department, the detail is that
    // department's lines of the goods; its title is the label.
    runGuarded(this, [&] {
        // The summary table and the row index are passed on whole, not just a goods code, so that
        // the query can take whatever else identifies the row, such as its department.
        const ViewTable t =
            DocumentViews::summaryDetail(m_ctx, m_kind, m_goodsGrid->table(), m_goodsGrid->currentRow(), filter());
        m_goodsLabel->setText(t.title);
        m_goodsDetail->showTable(t);
    });
}

// Returns the number of the document the user means in the current view, or an empty string when
// no row is focused. Callers must treat the empty string as nothing to do.
QString DocQueryTab::activeNumber() const
{
    DocViewGrid *grid = m_view == DocumentView::Documents ? m_docGrid
                   : m_view == DocumentView::ByGoods   ? m_goodsDetail
                                                       : m_ledgerGrid;
    if (!grid->hasRows() || grid->currentRow() < 0)
        return QString();
    return grid->currentText(u"djh"_s);
}

void DocQueryTab::viewDocument()
{
    const QString number = activeNumber();
    // A row of another kind (a return in the receipts' summary) is not shown here.
    if (number.isEmpty() || !number.startsWith(m_kind.code))
        return;
    m_window.previewStored(number);
}

void DocQueryTab::print()
{
    DocViewGrid *grid = this->grid(m_view);
    if (!grid->hasRows())
        return;
    const QString range = m_range->fromText() + u"至"_s + m_range->toText();
    const QString now = QDateTime::currentDateTime().toString(u"yyyy-MM-dd hh:mm:ss"_s);
    // The printed list holds the rows the grid shows (after its own filter).
    ViewTable shown = grid->table();
    // The counts differ only when the grid's filter hides rows. With five rows loaded and the
    // second and fifth shown, proxy rows 0 and 1 map to source rows 1 and 4, and those two replace
    // the list. The change is made to the local copy, so the grid keeps its full table.
    if (grid->rowCount() != shown.rows.size()) {
        QList<QVariantList> kept;
        for (int r = 0; r < grid->filterModel()->rowCount(); ++r)
            kept << shown.rows.value(grid->filterModel()->mapToSource(grid->filterModel()->index(r, 0)).row());
        shown.rows = kept;
    }
    const QStringList header = m_view == DocumentView::Documents
                                   ? QStringList{u"统计日期："_s + range, u"打印时间："_s + now}
                                   : QStringList{u"查询日期："_s + range, u"打印日期："_s + now};
    runGuarded(this, [&] {
        // The document lists of the kinds that settle an account have a
        // layout of their own; the other lists print the grid.
        std::optional<PrintJob> own;
        // own stays empty for the ledger and the goods summary, and may also come back empty from
        // documentListJob(); in either case the general list layout with the header built above is
        // used.
        if (m_view == DocumentView::Documents)
            own = documentListJob(m_kind, shown, m_range->fromText(), m_range->toText(), now,
                                  displayDecimals(m_ctx.settings.moneyDecimals));
        m_window.preview(own ? *own : m_window.listJob(shown, header));
    });
}

void DocQueryTab::exportRows()
{
    grid(m_view)->exportRows(this);
}

void DocQueryTab::unpostAll()
{
    // The bulk command works on the rows of the document list alone, so in the other views it
    // explains this and stops before asking anything.
    if (m_view != DocumentView::Documents) {
        Prompter::instance().info(this, u"批量取消只能在单据表进行！\r\n\r\n（如需取消审核某个单据，请按右键！）"_s);
        return;
    }
    if (!m_docGrid->hasRows())
        return;
    if (Prompter::instance().askYesNo(
            this, u"您的操作将取消当前所有已审核的单据，确认吗？\r\n\r\n（如需取消审核某个单据，请按右键！）"_s)
        == Prompter::No)
        return;
    QStringList numbers;
    const ViewTable &t = m_docGrid->table();
    for (int r = 0; r < t.rows.size(); ++r)
        numbers << t.text(r, u"djh"_s);
    QStringList failures;
    // The numbers go to the engine in one call, which returns a result for each document. Unlike
    // the posting run of the pending tab there is no progress bar and no stop in between.
    runGuarded(this, [&] {
        for (const PostResult &r : m_posting.unCheck(numbers))
            if (!r.done)
                failures << documentFailureText(r.number, r.message);
    });
    // Documents that could not be unposted are reported together in one message, before the reload
    // below replaces the list.
    if (!failures.isEmpty())
        Prompter::instance().info(this, failures.join(QString()).trimmed());
    search();
}

void DocQueryTab::unpostFocused()
{
    // The menu action is normally disabled along with the button; the button's state is tested
    // again here so that a direct call obeys the same rule.
    if (!m_unpostButton->isEnabled())
        return;
    const QString number = activeNumber();
    if (number.isEmpty())
        return;
    if (Prompter::instance().askYesNo(this, u"您确定要取消审核当前选中的单据吗！"_s) != Prompter::Yes)
        return;
    // Only this window's own documents: a return's ledger row is left alone.
    if (number.startsWith(m_kind.code))
        runGuarded(this, [&] { m_posting.unCheck(number); });
    search();
}

// Switches the button and the remembered menu actions together, so that the two ways to unpost do
// not differ.
void DocQueryTab::setUnpostEnabled(bool enabled)
{
    if (m_unpostButton)
        m_unpostButton->setEnabled(enabled);
    for (QAction *a : m_unpostActions)
        a->setEnabled(enabled);
}

// Empties the text fields only. The date range and the chosen department stay, and no search is
// started.
void DocQueryTab::clearFilters()
{
    if (m_partner)
        m_partner->clear();
    if (m_either)
        m_either->clear();
    if (m_key)
        m_key->clear();
}

void DocQueryTab::setPartnerText(const QString &text)
{
    // Only fills the field; the caller starts the search. Kinds without a partner field ignore the
    // text.
    if (m_partner)
        m_partner->setText(text);
}

void DocQueryTab::fillDepartments()
{
    // Kinds without a department label have no box to fill. filter() reads the current entry's
    // data, not its caption, so the entries must carry the value to be matched.
    if (m_department)
        DocumentWindow::fillDepartments(m_ctx, m_kind, m_department, true, this);
}
