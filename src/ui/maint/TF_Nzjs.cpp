/*
 * Runs the year-end closing for a chosen year and lists the closing records in a read-only grid.
 * The button and F5 both lead to runClosing, which checks the year, asks the user, runs the
 * closing and reads the list again. The year box drives the period label, and every showing of the
 * dialog resets both to the current year and reloads the grid. Database work goes through
 * runGuarded, whose result decides whether the next step happens.
 */
#include "TF_Nzjs.h"

#include "core/Context.h"
#include "maintenance/YearEnd.h"
#include "ui/common/DataGrid.h"
#include "ui/common/KeyNavigation.h"
#include "ui/common/Prompter.h"
#include "ui/settings/DialogButtons.h"
#include "ui/settings/GuardedAction.h"

#include <QApplication>
#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TF_Nzjs::TF_Nzjs(Context &ctx, QWidget *parent)
    : QDialog(parent), m_ctx(ctx), m_year(new QSpinBox), m_period(new QLabel), m_model(new QStandardItemModel(this)),
      m_grid(new DataGrid(this))
{
    setObjectName(u"TF_Nzjs"_s);
    setWindowTitle(u"年终结算"_s);
    m_year->setObjectName(u"tyear"_s);
    m_period->setObjectName(u"ldate"_s);

    auto *explanation = new QLabel(u"年终结算前一定要备份数据库。结算年份及之前的数据将被删除。\n"
                                   "年终结算将结算年份及之前的所有营业数据合并成一条综合数据，并删除营业数据；结算后不能再查询该年及之前的营业数据。\n"
                                   "进行年终结算可以提高系统运行速度。\n"
                                   "所有的应收应付款（不分日期）将被删除，并结转为供货商、客户的年初应收应付款。"_s);
    explanation->setObjectName(u"Label1"_s);
    explanation->setWordWrap(true);
    auto *tip = new QLabel(u"提示：结算时需要较长时间，请耐心等待。"_s);
    tip->setObjectName(u"lbl_Tip"_s);

    auto *yearRow = new QHBoxLayout;
    yearRow->addWidget(new QLabel(u"结算年份："_s));
    yearRow->addWidget(m_year);
    yearRow->addSpacing(24);
    yearRow->addWidget(new QLabel(u"结算时间："_s));
    yearRow->addWidget(m_period);
    yearRow->addStretch(1);

    QStringList headings{u"id"_s};
    // The headings are the hidden id plus the closing captions. reload() builds its rows in the
    // same order, so captions, cells and id must change together.
    headings << closingRecordCaptions();
    m_model->setHorizontalHeaderLabels(headings);
    m_grid->setObjectName(u"grid_Nzjs"_s);
    m_grid->setModel(m_model);
    m_grid->view()->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The id stays in the model as column 0 but is not shown to the user.
    m_grid->setHiddenColumns({u"id"_s});
    m_grid->setViewColumns(closingRecordColumns(), m_ctx.settings.moneyDecimals, m_ctx.settings.quantityDecimals);

    auto *buttons = new QHBoxLayout;
    const auto made = addButtonRow(buttons, this, {{u"确定(F5)"_s, u"btn_Ok"_s}, {u"导出(F3)"_s, u"btn_Export"_s},
                                                   {u"退出(Esc)"_s, u"btn_Exit"_s}});
    connect(made[0], &QPushButton::clicked, this, &TF_Nzjs::runClosing);
    connect(made[1], &QPushButton::clicked, this, &TF_Nzjs::exportRecords);
    connect(made[2], &QPushButton::clicked, this, &TF_Nzjs::reject);
    // Shows the calendar year being closed: 2023 gives "2023-01-01至2023-12-31".
    connect(m_year, &QSpinBox::valueChanged, this, [this](int year) {
        m_period->setText(QString::number(year) + u"-01-01至"_s + QString::number(year) + u"-12-31"_s);
    });
    bindKey(this, Qt::Key_F5, [this] { runClosing(); });
    bindKey(this, Qt::Key_F3, [this] { exportRecords(); });
    installEnterNavigation(this);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(explanation);
    layout->addWidget(tip);
    layout->addLayout(yearRow);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);
    resize(760, 480);
}

void TF_Nzjs::showEvent(QShowEvent *event)
{
    const int current = QDate::currentDate().year();
    // Years from 2000 to the current one can be chosen; a later year cannot be entered.
    m_year->setRange(2000, current);
    m_year->setValue(current);
    // Written directly as well, because valueChanged stays silent when the box already holds this
    // year.
    m_period->setText(QString::number(current) + u"-01-01至"_s + QString::number(current) + u"-12-31"_s);
    reload();
    QDialog::showEvent(event);
    m_year->setFocus();
}

void TF_Nzjs::reload()
{
    runGuarded(this, [this] {
        // The records are read before the old rows are removed, so a failed read leaves the grid
        // as it was.
        const QList<YearEndRecord> records = closingRecords(m_ctx.db);
        m_model->removeRows(0, m_model->rowCount());
        for (const YearEndRecord &r : records) {
            QList<QStandardItem *> items{new QStandardItem(QString::number(r.id))};
            for (const QVariant &cell : closingRecordCells(r)) {
                auto *item = new QStandardItem;
                // The cell goes in as a QVariant instead of text, so a number keeps its type in
                // the model.
                item->setData(cell, Qt::DisplayRole);
                items << item;
            }
            m_model->appendRow(items);
        }
    });
    m_grid->refreshFooter();
}

void TF_Nzjs::runClosing()
{
    const int year = m_year->value();
    // The year is checked before the question, so the user is not asked to confirm a closing that
    // would be refused.
    if (!runGuarded(this, [&] { requireYearEndPossible(m_ctx, year); }))
        return;
    if (Prompter::instance().askYesNo(this, u"您确定要进行年终结算吗！"_s) != Prompter::Yes)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool done = runGuarded(this, [&] { runYearEnd(m_ctx, year); });
    // The override cursor is a stack in Qt: each set needs one restore. runGuarded reports failure
    // by its result, so this line is reached in both cases.
    QApplication::restoreOverrideCursor();
    // The list is read again after a failure too; only the closing message depends on success.
    reload();
    if (done)
        Prompter::instance().info(this, u"结算完成！"_s);
}

void TF_Nzjs::exportRecords()
{
    m_grid->exportRows(this);
}
