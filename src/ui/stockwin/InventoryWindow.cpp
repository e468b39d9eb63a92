/*
 * Lays out the query form and banded grid the inventory windows share, and gathers its fields into
 * an InventoryFilter. The run button, F2, Return in the key field, a quick date, a chosen class
 * and each showing all lead to run(), which hands that filter to the subclass's runQuery() to fill
 * m_model. The class is held twice, as a code in m_classCode for the query and as a name in the
 * field for the eye, so both must change together.
 */
#include "InventoryWindow.h"

#include "StockWindowParts.h"
#include "core/Context.h"
#include "ui/common/DataGrid.h"
#include "ui/common/DateRangeBar.h"
#include "ui/common/GridRowsModel.h"
#include "ui/common/KeyNavigation.h"
#include "ui/settings/DialogButtons.h"
#include "ui/settings/GuardedAction.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace stockwin;

InventoryWindow::InventoryWindow(Context &ctx, const QString &runText, const QStringList &headings,
                                 const QStringList &captions, const QList<QPair<QString, int>> &bands,
                                 QWidget *parent)
    : QDialog(parent), m_ctx(ctx), m_model(new GridRowsModel(this)), m_dates(new DateRangeBar(this)),
      m_classField(new ClassField(this)), m_key(new QLineEdit(this)), m_panel(new ClassPanel(this)),
      m_grid(new DataGrid(this))
{
    auto *buttons = new QHBoxLayout;
    const auto made = addButtonRow(buttons, this, {{u"导出"_s, u"btn_Export"_s}, {u"退出"_s, u"btn_Exit"_s}}, false);
    connect(made[0], &QPushButton::clicked, this, [this] { m_grid->exportRows(this); });
    connect(made[1], &QPushButton::clicked, this, &QDialog::reject);

    m_dates->setLabel(u"查询日期："_s);
    connect(m_dates, &DateRangeBar::quickDateChosen, this, &InventoryWindow::run);
    m_classField->setObjectName(u"edt_Class"_s);
    m_classField->setMinimumWidth(140);
    connect(m_classField, &ClassField::clicked, m_panel, &QWidget::show);
    m_key->setObjectName(u"tkey"_s);
    m_key->setMinimumWidth(140);
    connect(m_key, &QLineEdit::returnPressed, this, &InventoryWindow::run);
    auto *runButton = new QPushButton(runText, this);
    runButton->setObjectName(u"btn_Run"_s);
    // A QDialog may press an auto-default button on Return, which would run the query a second
    // time on top of returnPressed from the key field.
    runButton->setAutoDefault(false);
    connect(runButton, &QPushButton::clicked, this, &InventoryWindow::run);

    auto *query = new QHBoxLayout;
    query->addWidget(m_dates);
    query->addSpacing(8);
    query->addWidget(new QLabel(u"商品类别："_s, this));
    query->addWidget(m_classField);
    query->addSpacing(8);
    query->addWidget(new QLabel(u"商品相关信息："_s, this));
    query->addWidget(m_key);
    query->addWidget(runButton);
    query->addStretch(1);

    m_panel->setMinimumHeight(220);
    m_panel->hide();
    connect(m_panel, &ClassPanel::chosen, this, &InventoryWindow::chooseClass);

    m_header = BandedHeader::install(m_grid, bands);
    m_model->setHeadings(headings, captions);
    m_grid->setObjectName(u"grid"_s);
    m_grid->setModel(m_model);
    m_grid->setCountCaption(u"记录数："_s);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addLayout(query);
    layout->addWidget(m_panel);
    layout->addWidget(m_grid, 1);

    // With the panel open, F2 confirms the class instead; the query still runs, because confirm()
    // emits chosen() and chooseClass() ends in run().
    bindKey(this, Qt::Key_F2, [this] {
        if (m_panel->isVisible())
            m_panel->confirm();
        else
            run();
    });
    installEnterPressesButtons(this);
    resize(1100, 600);
}

QLineEdit *InventoryWindow::classEdit() const
{
    return m_classField;
}

InventoryFilter InventoryWindow::filter() const
{
    return {m_dates->fromText(), m_dates->toText(), m_classCode, m_key->text()};
}

void InventoryWindow::showEvent(QShowEvent *event)
{
    // The resets come before run(), which reads these fields through filter(). Loading the panel
    // selects the root but does not emit chosen(), so m_classCode has to be cleared here.
    m_classField->clear();
    m_key->clear();
    m_classCode.clear();
    m_dates->setCurrentMonth();
    m_panel->hide();
    runGuarded(this, [this] { m_panel->load(m_ctx); });
    run();
    QDialog::showEvent(event);
}

void InventoryWindow::run()
{
    m_grid->setFilterText(QString());
    runQuery(filter());
    m_grid->refreshFooter();
}

void InventoryWindow::chooseClass(const QString &code, const QString &name)
{
    m_classCode = code;
    m_classField->setText(name);
    m_panel->hide();
    run();
}

void InventoryWindow::reject()
{
    // Escape and "退出" both arrive here, since reject() is virtual; while the panel is open they
    // close just the panel, and a second press closes the window.
    if (m_panel->isVisible()) {
        m_panel->hide();
        return;
    }
    QDialog::reject();
}
