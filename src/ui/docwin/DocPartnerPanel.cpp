/*
 * Builds a panel that lists the partners of a document kind and reports the one the user settles
 * on. The constructor lays out the buttons for the given use and partner side, reload() fills the
 * grid, and popUp() brings the hidden panel to the front. Every way of accepting a row ends in
 * confirm(), which hides the panel and emits chosen() for the picker or filterChosen() for the
 * filter. reload() must have run before there is a row to confirm, since neither the constructor
 * nor popUp() loads one.
 */
#include "DocPartnerPanel.h"

#include "DocViewGrid.h"
#include "DocWindowTexts.h"
#include "core/Context.h"
#include "documents/DocumentKind.h"
#include "documents/DocumentViews.h"
#include "ui/common/InputFilter.h"
#include "ui/partners/PartnerPick.h"
#include "ui/settings/DialogButtons.h"
#include "ui/settings/GuardedAction.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QStyleOption>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// The context and the kind are kept as references, so both must outlive the panel. The search
// field is created for the picker alone; m_search stays null in the filter use and is tested
// before use elsewhere.
DocPartnerPanel::DocPartnerPanel(Context &ctx, const DocumentKind &kind, Use use, QWidget *parent)
    : QFrame(parent), m_ctx(ctx), m_kind(kind), m_use(use), m_grid(new DocViewGrid(ctx))
{
    const bool customers = kind.partner == DocPartner::Customer;
    const DocWindowTexts &texts = docWindowTexts(kind);
    if (customers)
        setObjectName(use == Use::Picker ? u"RzPanelKh"_s : u"RzPanel_Kh2"_s);
    else
        setObjectName(use == Use::Picker ? u"RzPanelGhs"_s : u"RzPanel_Ghs2"_s);
    setProperty("panel", true);
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    m_grid->setObjectName(use == Use::Picker ? u"grid_Ghs"_s : u"grid_Ghs2"_s);
    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    QList<QPushButton *> buttons;
    if (use == Use::Picker) {
        m_search = new QLineEdit;
        m_search->setObjectName(u"tGhsKey"_s);
        m_search->setToolTip(u"输入编号,名称,拼音简码,联系电话,联系地址进行查询"_s);
        installInputFilter(m_search);
        top->addWidget(new QLabel(texts.pickerSearchLabel));
        top->addWidget(m_search, 1);
        QList<QPair<QString, QString>> names;
        // A return names only partners that exist: no add button there.
        const bool adds = !texts.pickerAddButton.isEmpty();
        if (adds)
            names << qMakePair(texts.pickerAddButton, u"btn_AddGhs"_s);
        names << qMakePair(u"修改(F9)"_s, u"btn_ModiGhs"_s) << qMakePair(u"确定(F5)"_s, u"btn_OkGhs"_s)
              << qMakePair(u"退出(Esc)"_s, u"btn_CloseGhs"_s);
        // The buttons come back in the order of the names, and the connections below rely on that.
        // With an add button the indexes are 0 add, 1 modify, 2 confirm, 3 close; without it
        // modify moves to 0. The running index i covers both cases, so a new name needs its
        // connect at the same place in the sequence.
        buttons = addButtonRow(top, this, names);
        int i = 0;
        if (adds)
            connect(buttons[i++], &QPushButton::clicked, this, &DocPartnerPanel::addPartner);
        connect(buttons[i++], &QPushButton::clicked, this, &DocPartnerPanel::modifyFocused);
        connect(buttons[i++], &QPushButton::clicked, this, &DocPartnerPanel::confirm);
        connect(buttons[i++], &QPushButton::clicked, this, &QWidget::hide);
        connect(m_search, &QLineEdit::textChanged, this, &DocPartnerPanel::filter);
    } else if (customers) {
        // The customer filter offers no "all" or "listed" choice.
        buttons = addButtonRow(top, this, {{u"确定(F5)"_s, u"btn_OkGhs2"_s}, {u"退出(Esc)"_s, u"btn_CloseGhs2"_s}},
                               false);
        connect(buttons[0], &QPushButton::clicked, this, &DocPartnerPanel::confirm);
        connect(buttons[1], &QPushButton::clicked, this, &QWidget::hide);
    } else {
        buttons = addButtonRow(top, this,
                               {{u"查询全部供货商"_s, u"btn_AllGhs"_s},
                                {u"查询当前列表中的供货商"_s, u"btn_ListedGhs"_s},
                                {u"确定(F5)"_s, u"btn_OkGhs2"_s},
                                {u"退出(Esc)"_s, u"btn_CloseGhs2"_s}},
                               false);
        // These two choices need no row: they hide the panel and send a fixed phrase through the
        // signal that otherwise carries a partner's name.
        connect(buttons[0], &QPushButton::clicked, this, [this] {
            hide();
            emit filterChosen(u"全部供货商"_s);
        });
        connect(buttons[1], &QPushButton::clicked, this, [this] {
            hide();
            emit filterChosen(u"当前供货商"_s);
        });
        connect(buttons[2], &QPushButton::clicked, this, &DocPartnerPanel::confirm);
        connect(buttons[3], &QPushButton::clicked, this, &QWidget::hide);
    }
    layout->addLayout(top);
    layout->addWidget(m_grid, 1);
    connect(m_grid, &DataGrid::rowActivated, this, &DocPartnerPanel::confirm);
    // A child widget would otherwise appear together with its parent; the panel has to stay out of
    // sight until popUp().
    hide();
}

void DocPartnerPanel::reload()
{
    runGuarded(this, [&] {
        ViewTable t = DocumentViews::partnerChoices(m_ctx, m_kind);
        // The picker shows the type, the filter panel the code.
        for (ViewColumn &c : t.columns) {
            // Visibility is set on the local table before showTable() receives it. For a supplier
            // picker this hides the code and shows the type; for a filter panel it is the other
            // way round, and a customer picker shows neither.
            if (c.field == u"code"_s)
                c.shown = m_use == Use::Filter;
            if (c.field == u"type"_s)
                c.shown = m_use == Use::Picker && m_kind.partner == DocPartner::Supplier;
        }
        m_grid->showTable(t);
        // The text filter works by column caption and does not look at c.shown, so the picker
        // still finds a partner by the code it hides. Contact and type are left out of the match.
        QStringList filterColumns;
        for (const ViewColumn &c : t.columns)
            if (c.field != u"contact"_s && c.field != u"type"_s)
                filterColumns << c.caption;
        m_grid->setFilterColumns(filterColumns);
    });
}

void DocPartnerPanel::filter(const QString &text)
{
    // The fixed phrases stand for a choice and not for a partner's name. Taken literally they
    // would be searched for in the rows, so they become an empty filter text instead.
    QString t = text.trimmed();
    if (t == u"全部供货商"_s || t == u"当前供货商"_s || t == u"全部客户"_s || t == u"当前客户"_s)
        t.clear();
    m_grid->setFilterText(t);
}

void DocPartnerPanel::paintEvent(QPaintEvent *event)
{
    // The skins draw panels see-through; lying over the entry tab, the panel
    // would show the fields beneath its own. An opaque base first, then the
    // skin's panel over it.
    {
        // The painter lives in its own block so that it has ended before QFrame::paintEvent()
        // opens another one on the same widget.
        QPainter p(this);
        QColor base = (parentWidget() ? parentWidget() : this)->palette().color(QPalette::Window);
        base.setAlpha(255);
        p.fillRect(rect(), base);
        QStyleOption opt;
        opt.initFrom(this);
        style()->drawPrimitive(QStyle::PE_Widget, &opt, &p, this);
    }
    QFrame::paintEvent(event);
}

void DocPartnerPanel::popUp()
{
    // The margins leave a strip of the parent free. In a parent of 800 by 600 the panel starts at
    // 8,40 and measures 784 by 552. The geometry is taken at each call, so it fits the parent's
    // size at that moment.
    if (parentWidget())
        setGeometry(parentWidget()->rect().adjusted(8, 40, -8, -8));
    show();
    raise();
    if (m_search)
        m_search->setFocus();
    else
        m_grid->view()->setFocus();
}

void DocPartnerPanel::confirm()
{
    // Without a focused row nothing is emitted and the panel stays open, for instance when the
    // search text matches no partner.
    if (m_grid->rowCount() == 0 || m_grid->currentRow() < 0)
        return;
    const QString code = m_grid->currentText(u"code"_s);
    const QString name = m_grid->currentText(u"name"_s);
    // The panel is hidden before the signal goes out, so a receiver that moves the focus or opens
    // a dialog does not find it still on top.
    hide();
    if (m_use == Use::Picker)
        emit chosen(code, name);
    else
        emit filterChosen(name);
}

void DocPartnerPanel::modifyFocused()
{
    if (m_grid->rowCount() == 0 || m_grid->currentRow() < 0)
        return;
    // The grid is read again only when the dialog returns true; otherwise the rows and the focus
    // stay as they were.
    if (modifyPartnerDialog(m_ctx, m_kind.partner == DocPartner::Customer ? PartnerKind::Customer : PartnerKind::Supplier, m_grid->currentText(u"code"_s), this))
        reload();
}

void DocPartnerPanel::addPartner()
{
    addPartnerDialog(m_ctx, m_kind.partner == DocPartner::Customer ? PartnerKind::Customer : PartnerKind::Supplier, this);
    reload();
}
