/*
 * Holds the partner list twice, in m_partners and as rows of the grid's model, filled together by
 * load() in the same order. The host window loads it, passes the typed text to filter() and
 * listens to chosen(). Activating a row, the button and the host's F5 all end in confirm().
 */
#include "AccountPartnerPanel.h"

#include "ui/common/DataGrid.h"
#include "ui/settings/DialogButtons.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
// Shared by the header, the hidden columns and the filter columns, which refer to a column by its
// heading text.
const QString initialsHeading = u"简码"_s;
}

AccountPartnerPanel::AccountPartnerPanel(PartnerKind kind, QWidget *parent)
    : QFrame(parent), m_kind(kind), m_model(new QStandardItemModel(this)), m_grid(new DataGrid(this))
{
    setObjectName(u"partnerPanel"_s);
    setProperty("panel", true);
    setFrameShape(QFrame::StyledPanel);
    const QString nameHeading = partnerTraits(kind).nameLabel;
    m_model->setHorizontalHeaderLabels({u"编号"_s, nameHeading, u"联系人"_s, u"联系电话"_s, u"联系地址"_s,
                                        initialsHeading});
    m_grid->setObjectName(u"partnerGrid"_s);
    m_grid->setModel(m_model);
    // Hidden from view yet still among the filter columns, so typing a partner's initials finds
    // it.
    m_grid->setHiddenColumns({initialsHeading});
    m_grid->setFilterColumns({nameHeading, initialsHeading, u"编号"_s});
    connect(m_grid, &DataGrid::rowActivated, this, &AccountPartnerPanel::confirm);

    auto *buttons = new QHBoxLayout;
    const auto made = addButtonRow(buttons, this, {{u"确定(F5)"_s, u"btn_PanelOk"_s}, {u"退出(Esc)"_s, u"btn_PanelExit"_s}});
    connect(made[0], &QPushButton::clicked, this, &AccountPartnerPanel::confirm);
    connect(made[1], &QPushButton::clicked, this, &QWidget::hide);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);
}

void AccountPartnerPanel::load(Context &ctx)
{
    // Read before anything is cleared: if this throws, the former list and the grid's rows both
    // stay as they were.
    m_partners = AccountEntries::panelPartners(ctx, m_kind);
    m_model->removeRows(0, m_model->rowCount());
    for (const AccountEntries::PanelPartner &p : std::as_const(m_partners)) {
        QList<QStandardItem *> items;
        // Same order as the headings set in the constructor.
        for (const QString &cell : {p.code, p.name, p.contact, p.tele, p.address, p.initials})
            items << new QStandardItem(cell);
        m_model->appendRow(items);
    }
    m_grid->refreshFooter();
    m_grid->view()->resizeColumnsToContents();
}

void AccountPartnerPanel::filter(const QString &key)
{
    m_grid->setFilterText(key.trimmed());
    // The first match is ready for F5, so that typing and confirming needs no mouse.
    if (m_grid->currentRow() < 0 && m_grid->rowCount() > 0)
        m_grid->view()->setCurrentIndex(m_grid->view()->model()->index(0, 0));
}

void AccountPartnerPanel::confirm()
{
    const int row = m_grid->currentRow();
    if (row < 0 || row >= m_partners.size())
        return;
    // A copy, so the strings handed to the slots do not depend on m_partners staying unchanged.
    const AccountEntries::PanelPartner p = m_partners.at(row);
    hide();
    emit chosen(p.code, p.name);
}
