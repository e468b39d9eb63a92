/*
 * Runs a statistics query over a date range, a partner and a goods key, and shows the result as a
 * paged grid, footer totals and a chart. runQuery freezes the query bar into m_filter; fillGrid
 * then reads the totals, restarts the model with them and hands the chart a source for the same
 * query. A filter menu entry repeats fillGrid with a flag added. Export and printing go back to
 * the database for all rows, while the partner picker only sets the code that the next query uses.
 */
#include "StatisticsWindow.h"

#include "StatisticsChart.h"
#include "StatisticsPageModel.h"
#include "StatisticsPrint.h"

#include "core/Context.h"
#include "ui/common/DataGrid.h"
#include "ui/common/DateRangeBar.h"
#include "ui/common/InputFilter.h"
#include "ui/common/KeyNavigation.h"
#include "ui/common/NumberEdit.h"
#include "ui/common/Prompter.h"
#include "ui/reports/ReportPreview.h"
#include "ui/settings/DialogButtons.h"
#include "ui/settings/GuardedAction.h"
#include "spreadsheet/WorkbookWriter.h"


#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The picker is for choosing only, so its cells must not open an editor on a double click or key
// press.
QStandardItem *textItem(const QString &text)
{
    auto *item = new QStandardItem(text);
    item->setEditable(false);
    return item;
}

} // namespace

StatisticsWindow::StatisticsWindow(Context &ctx, StatisticsView view, QWidget *parent)
    : QDialog(parent), m_ctx(ctx), m_view(view), m_info(statisticsView(view)), m_range(new DateRangeBar),
      m_partnerEdit(new QLineEdit), m_partnerButton(new QToolButton), m_key(new QLineEdit), m_tabs(new QTabWidget),
      m_grid(new DataGrid), m_model(new StatisticsPageModel(ctx, view, this)), m_chart(new StatisticsChart(m_info.margins)),
      m_filterMenu(new QMenu(this)), m_picker(new QFrame(this)), m_pickerGrid(new DataGrid),
      m_pickerModel(new QStandardItemModel(this))
{
    setObjectName(m_info.window);
    setWindowTitle(m_info.caption);
    resize(980, 600);

    // The query bar.
    m_range->setLabel(u"查询时间："_s);
    m_partnerEdit->setObjectName(u"tGhsName"_s);
    m_partnerButton->setObjectName(u"btn_Ghs"_s);
    m_partnerButton->setText(u"…"_s);
    m_key->setObjectName(u"tKey"_s);
    installInputFilter(m_key);
    auto *query = new QPushButton(u"查询(F2)"_s);
    query->setObjectName(u"btn_Query"_s);
    // In a dialog, Enter in a field would otherwise press an auto-default button; here Enter
    // belongs to installEnterNavigation.
    query->setAutoDefault(false);
    auto *queryRow = new QHBoxLayout;
    queryRow->addWidget(m_range);
    queryRow->addWidget(new QLabel(m_info.partnerLabel));
    queryRow->addWidget(m_partnerEdit, 1);
    queryRow->addWidget(m_partnerButton);
    queryRow->addWidget(new QLabel(u"商品名称或编码："_s));
    queryRow->addWidget(m_key, 1);
    queryRow->addWidget(query);

    // The buttons.
    auto *buttonRow = new QHBoxLayout;
    // The buttons are reached by their position further down (2 carries the filter menu, 4 closes
    // the window), so a new or moved entry means adjusting those indexes.
    const QList<QPushButton *> buttons = addButtonRow(buttonRow, this,
                                                      {{u"查看单据"_s, u"btn_View"_s},
                                                       {u"打印"_s, u"btn_Print"_s},
                                                       {u"数据过滤"_s, u"btn_Filter"_s},
                                                       {u"导出"_s, u"btn_Export"_s},
                                                       {u"退出"_s, u"btn_Exit"_s}},
                                                      false);
    for (int i = 0; i < m_info.filterMenu.size(); ++i) {
        QAction *a = m_filterMenu->addAction(m_info.filterMenu.at(i).text);
        // The entry's index is captured by value and looked up again in m_info.filterMenu, so the
        // menu must keep the order of that list.
        connect(a, &QAction::triggered, this, [this, i] { applyFilterEntry(i); });
    }
    buttons.at(2)->setMenu(m_filterMenu);

    // The grid and the chart.
    m_grid->setObjectName(u"grid"_s);
    // Pages load as the grid scrolls; the footer and the chart cover every row.
    m_grid->setFetchAll(false);
    m_grid->setModel(m_model);
    // The grid asks for the file; the export holds every row, loaded or not.
    m_grid->setExportWriter([this](const QString &path) { exportTo(path); });
    setupGridColumns();
    m_tabs->addTab(m_grid, u"明细"_s);
    m_tabs->addTab(m_chart, u"图表"_s);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(queryRow);
    layout->addLayout(buttonRow);
    layout->addWidget(m_tabs, 1);

    // The partner picker: a panel over the window.
    m_picker->setObjectName(u"partnerPicker"_s);
    // The picker is a child of the window but in no layout, so it can lie over the grid;
    // placePicker has to give it its position and size.
    m_picker->setProperty("panel", true);
    m_picker->setFrameShape(QFrame::StyledPanel);
    m_picker->setAutoFillBackground(true);
    m_pickerModel->setHorizontalHeaderLabels(
        {u"编号"_s, m_info.partnerNameCaption, u"联系人"_s, u"联系电话"_s, u"联系地址"_s});
    m_pickerGrid->setModel(m_pickerModel);
    auto *pickerButtons = new QHBoxLayout;
    const QList<QPushButton *> pick =
        addButtonRow(pickerButtons, m_picker, {{u"确定(F5)"_s, u"btn_PickOk"_s}, {u"退出(Esc)"_s, u"btn_PickExit"_s}});
    auto *pickerLayout = new QVBoxLayout(m_picker);
    pickerLayout->addWidget(m_pickerGrid, 1);
    pickerLayout->addLayout(pickerButtons);
    // Hidden explicitly, because a child widget would otherwise appear together with the window.
    m_picker->hide();

    connect(query, &QPushButton::clicked, this, &StatisticsWindow::runQuery);
    connect(m_range, &DateRangeBar::quickDateChosen, this, &StatisticsWindow::runQuery);
    // The button offers all partners, whatever the field contains; typing offers the matching
    // ones.
    connect(m_partnerButton, &QToolButton::clicked, this, [this] { showPicker(false); });
    connect(pick.at(0), &QPushButton::clicked, this, &StatisticsWindow::choosePartner);
    connect(pick.at(1), &QPushButton::clicked, m_picker, &QWidget::hide);
    connect(m_pickerGrid, &DataGrid::rowActivated, this, [this](int) { choosePartner(); });
    connect(buttons.at(0), &QPushButton::clicked, this, &StatisticsWindow::viewDocument);
    connect(buttons.at(1), &QPushButton::clicked, this, &StatisticsWindow::printList);
    connect(buttons.at(3), &QPushButton::clicked, this, [this] { m_grid->exportRows(this); });
    connect(buttons.at(4), &QPushButton::clicked, this, &QDialog::reject);
    connect(m_grid, &DataGrid::rowActivated, this, [this](int) { viewDocument(); });
    m_partnerEdit->installEventFilter(this);
    // A key released in the field shows the picker (eventFilter); a word the
    // input method hands over comes without a key of its own and shows it here.
    connect(m_partnerEdit, &QLineEdit::textEdited, this, [this] { showPicker(true); });

    installEnterNavigation(this);
    bindKey(this, Qt::Key_F2, [this] { runQuery(); });
    // F5 counts only while the picker is open; otherwise a row left selected in the hidden picker
    // would be chosen and queried.
    bindKey(this, Qt::Key_F5, [this] {
        if (m_picker->isVisible())
            choosePartner();
    });
    // Esc closes the window, the picker open or not.
    bindKey(this, Qt::Key_Escape, [this] { reject(); });
}

void StatisticsWindow::setupGridColumns()
{
    // The decimals come from the settings, while the columns come from the same definition as the
    // model's headings, so grid and model agree on their order.
    const int money = m_ctx.settings.moneyDecimals;
    const int qty = m_ctx.settings.quantityDecimals;
    m_grid->setViewColumns(statisticsColumns(m_info), money, qty);
    m_grid->setCountCaption(u"记录数："_s, u"单据号"_s);
}

void StatisticsWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A spontaneous event comes from the window system, such as restoring a minimized window; the
    // user's range, partner and result must survive that.
    if (event->spontaneous())
        return;
    // The opening routine, each time the window is shown.
    m_range->setCurrentMonth();
    m_partnerEdit->clear();
    m_partner.clear();
    // Range and partner are reset before the query, which reads them.
    loadPartners();
    runQuery();
}

void StatisticsWindow::loadPartners()
{
    // A read that throws never reaches the assignment, so the picker keeps the list it had.
    runGuarded(this, [this] { m_partners = statisticsPartners(m_ctx, m_view); });
}

void StatisticsWindow::setPageSize(int rows)
{
    // Takes effect with the next page; rows already loaded stay.
    m_model->setPageSize(rows);
}

void StatisticsWindow::runQuery()
{
    m_picker->hide();
    // m_partner holds the code of the chosen partner, the field only its name. Emptying the field
    // is how the user drops the partner, so the code has to go with it.
    if (m_partnerEdit->text().trimmed().isEmpty())
        m_partner.clear();
    // A new query starts without the filter entry chosen for the last one.
    m_filterFlag.clear();
    // The inputs are copied once. Later pages, the chart and the export work from this copy, so
    // typing in the bar changes nothing until the next query.
    m_filter = StatisticsFilter{m_range->fromText(), m_range->toText(), m_partner, m_key->text()};
    fillGrid();
}

// Narrows the last query rather than starting a new one: m_filter stays as it is, and edits made
// in the bar since then are not picked up. A second entry replaces the first instead of adding to
// it.
void StatisticsWindow::applyFilterEntry(int index)
{
    if (index < 0 || index >= m_info.filterMenu.size())
        return;
    m_filterFlag = m_info.filterMenu.at(index).flag;
    fillGrid();
}

void StatisticsWindow::fillGrid()
{
    StatisticsTotals totals;
    // The totals come first because the model needs their count to know when to stop, and the
    // footer must cover rows that are not loaded yet.
    if (!runGuarded(this, [&] { totals = statisticsTotals(m_ctx, m_view, m_filter, m_filterFlag); })) {
        // Nothing half-shown: an empty grid rather than the last query's rows.
        m_totals = {};
        m_model->clear();
        m_grid->setFooterTotals(0, {});
        m_chart->setGroupSource({});
        return;
    }
    m_totals = totals;
    m_model->restart(m_filter, m_filterFlag, totals);
    // The first screen at once; the view asks for the rest as it scrolls.
    m_model->fetchMore({});
    // The sums are keyed by column caption, so each key must match the grid's heading exactly.
    // Which captions exist depends on the margins: "销售额" in one layout is "总金额" in the other.
    QHash<QString, Decimal> sums{{u"数量"_s, totals.quantity}};
    if (m_info.margins) {
        sums.insert(u"销售额"_s, totals.amount);
        sums.insert(u"成本额"_s, totals.costAmount);
        sums.insert(u"毛利"_s, totals.profit);
    } else {
        sums.insert(u"总金额"_s, totals.amount);
    }
    m_grid->setFooterTotals(totals.count, sums);
    // Copies for the chart, which asks again whenever the grouping or the skin changes; it must
    // then sum the query it was given, not a filter that is just being replaced.
    const StatisticsFilter filter = m_filter;
    const QString flag = m_filterFlag;
    // Setting the source draws at once, so the groups are read even while the chart's tab is
    // hidden.
    m_chart->setGroupSource([this, filter, flag](StatisticsGrouping grouping) {
        QList<StatisticsGroup> groups;
        // After a failure the list is still empty, and the chart is drawn without bars.
        runGuarded(this, [&] { groups = groupStatistics(m_ctx, m_view, filter, flag, grouping); });
        return groups;
    });
}

void StatisticsWindow::showPicker(bool filtered)
{
    // m_pickerShown keeps the partners in the order of the picker's rows; choosePartner relies on
    // that to turn a row number into a partner.
    m_pickerShown = filtered ? filterPartners(m_partners, m_partnerEdit->text()) : m_partners;
    m_pickerModel->removeRows(0, m_pickerModel->rowCount());
    for (const StatisticsPartner &p : m_pickerShown)
        m_pickerModel->appendRow(
            {textItem(p.code), textItem(p.name), textItem(p.contact), textItem(p.tele), textItem(p.address)});
    m_pickerGrid->refreshFooter();
    // With the first row selected, F5 takes the best candidate at hand without a click.
    if (!m_pickerShown.isEmpty())
        m_pickerGrid->setCurrentRow(0);
    placePicker();
    m_picker->show();
    m_picker->raise();
}

void StatisticsWindow::placePicker()
{
    const QPoint below = m_partnerEdit->mapTo(this, QPoint(0, m_partnerEdit->height()));
    // The panel is up to 560 wide and keeps 8 pixels from the right edge where it can. In a window
    // 980 wide, a field at x = 300 gives 560 and one at 500 gives 472; one at 700 leaves 272,
    // which is raised to 360.
    const int width = std::min(560, this->width() - below.x() - 8);
    m_picker->setGeometry(std::max(8, below.x()), below.y() + 2, std::max(width, 360), 260);
}

void StatisticsWindow::choosePartner()
{
    const int row = m_pickerGrid->currentRow();
    // With no partner matching, there is no row to take, and the picker stays open.
    if (row < 0 || row >= m_pickerShown.size())
        return;
    const StatisticsPartner &p = m_pickerShown.at(row);
    m_partner = p.code;
    // setText does not emit textEdited, so filling in the name does not open the picker again. The
    // name must be in place before runQuery, which drops the code when the field is blank.
    m_partnerEdit->setText(p.name);
    m_picker->hide();
    runQuery();
}

bool StatisticsWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_partnerEdit && event->type() == QEvent::KeyRelease) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // These keys act on their press, and their release still arrives here. Without the
        // exception, F5 would choose a partner and hide the picker, and letting go of the key
        // would show it again.
        const bool command = key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape
            || key == Qt::Key_Tab || (key >= Qt::Key_F1 && key <= Qt::Key_F12);
        if (!command)
            showPicker(true);
    }
    // The release is only observed; the field still receives it.
    return QDialog::eventFilter(watched, event);
}

void StatisticsWindow::viewDocument()
{
    const int row = m_grid->currentRow();
    // The row is checked against the loaded rows, as the model can hold fewer than the query has.
    if (row < 0 || row >= m_model->rows().size())
        return;
    const QString number = m_model->rows().at(row).number;
    std::optional<PrintJob> job;
    QString problem;
    // Two cases end here: a failure inside runGuarded, and a document kind that this view does not
    // open.
    if (!runGuarded(this, [&] { job = statisticsDocumentJob(m_ctx, m_view, number, &problem); }) || !job)
        return;
    showReportPreview(job->report, job->data, job->variables, this);
}

// Reads from the database without catching anything, so callers wrap it in runGuarded, as
// printList does.
ListReport StatisticsWindow::listReport() const
{
    // The delivery statement prints under the caption it was opened with.
    const QString title = m_view == StatisticsView::DeliveryStatement ? windowTitle() : m_info.caption;
    // Printing needs every row of the query, not the pages loaded so far.
    QList<StatisticsRow> rows;
    // The empty flag leaves the filter menu's choice out: the printout covers the whole query,
    // unlike the export, which passes m_filterFlag.
    forEachStatisticsRow(m_ctx, m_view, m_filter, QString(), [&](const StatisticsRow &r) { rows.append(r); });
    return statisticsListReport(m_view, title, m_range->fromText(), m_range->toText(), rows,
                                QDateTime::currentDateTime());
}

// Called by the grid once the file name is known. Headings and cells come from the model's static
// functions, so the sheet has the grid's columns in the grid's order. It catches nothing itself,
// and a failed read or write passes on to the grid.
void StatisticsWindow::exportTo(const QString &path) const
{
    SheetData sheet;
    sheet.name = validSheetName(windowTitle());
    sheet.headings = StatisticsPageModel::headings(m_info);
    forEachStatisticsRow(m_ctx, m_view, m_filter, m_filterFlag,
                         [&](const StatisticsRow &r) { sheet.rows << StatisticsPageModel::cells(m_info, r); });
    writeWorkbook(path, sheet);
}

void StatisticsWindow::printList()
{
    ListReport list;
    // If the rows cannot be read, no preview opens, rather than one with part of the list.
    if (!runGuarded(this, [&] { list = listReport(); }))
        return;
    const PrintJob job = buildListReport(list);
    // A copy, because the range and the title are added to the variables that the list report
    // brought along.
    ReportVariables vars = job.variables;
    vars.insert(u"date1"_s, m_range->fromText());
    vars.insert(u"date2"_s, m_range->toText());
    vars.insert(u"title"_s, list.title);
    showReportPreview(job.report, job.data, vars, this);
}
