/*
 * Builds a dialog for the quantity, price and, for some kinds, discount rate of one goods, and
 * writes the result as a document line or a picker row. The constructor first completes the target
 * from the stored row, then lays out the fields by document kind, fills them, and only then
 * connects the signals. While the clerk types, the discounted price and total are worked out again
 * through the same line calculation the entry code provides. Confirming gathers the fields into
 * one input and sends it to the entry lines or the goods picker according to the mode. The dialog
 * closes only when that write reports success.
 */
#include "DocLineDialog.h"

#include "DocWindowTexts.h"
#include "DocViewGrid.h"
#include "core/Context.h"
#include "core/Errors.h"
#include "documents/DocumentEngine.h"
#include "documents/DocumentEntry.h"
#include "documents/DocumentViews.h"
#include "ui/common/KeyNavigation.h"
#include "ui/common/NumberEdit.h"
#include "ui/common/Prompter.h"
#include "ui/settings/DialogButtons.h"
#include "ui/settings/GuardedAction.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QTableView>
#include <QPushButton>
#include <QVBoxLayout>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

// The quantity field of purchases and production takes no minus sign.
class NoMinus : public QObject
{
public:
    using QObject::QObject;

protected:
    // Returning true ends the key press here, so the field never sees the minus sign; everything
    // else goes on to the base class.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->text() == u"-"_s)
            return true;
        return QObject::eventFilter(watched, event);
    }
};

// Runs `action` when the watched widget receives the focus.
class OnFocusIn : public QObject
{
public:
    // Installing an event filter does not hand over ownership, so the parent passed here is what
    // deletes the filter.
    OnFocusIn(QObject *parent, std::function<void()> action) : QObject(parent), m_action(std::move(action)) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The action runs on every focus-in, before the widget handles the event itself. The event
        // is then passed on, so the widget still takes the focus normally.
        if (event->type() == QEvent::FocusIn)
            m_action();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_action;
};

// Sales, returns, requisitions and counts take a minus sign in the quantity
// (a return of a negative quantity is a sale; a count refuses it with its
// own text); purchases and production ignore the key.
bool quantityTakesMinus(const DocumentKind &kind)
{
    return kind.partner != DocPartner::Supplier && kind.priceRule != PriceRule::AverageCost;
}

// The value an edit shows while it is being typed into: the typed text when
// it is a number, else the edit's value.
Decimal typedValue(const NumberEdit *edit)
{
    QString refusal;
    // Only the field with the focus can hold text still being typed, so the others give their
    // stored value even when their text parses. The refusal text is dropped on purpose: half-typed
    // input is no reason for a message.
    if (const auto v = NumberEdit::parseTyped(edit->text(), edit->label(), &refusal); v && edit->hasFocus())
        return *v;
    return edit->decimalValue();
}

} // namespace

DocLineDialog::DocLineDialog(Context &ctx, const DocumentKind &kind, const Target &target, QWidget *parent)
    : QDialog(parent), m_ctx(ctx), m_kind(kind), m_target(target), m_quantity(new QtyEdit), m_price(new MoneyEdit)
{
    const DocWindowTexts &texts = docWindowTexts(kind);
    setObjectName(texts.windowName + u"_Sele"_s);
    setWindowTitle(texts.lineDialogCaption);
    const bool count = kind.priceRule == PriceRule::BookStock;
    const bool saleHistory = kind.priceRule == PriceRule::SalePrice;

    // A changed row shows its own values; those the caller did not hand over
    // are read from the row.
    runGuarded(this, [&] {
        // A missing rate counts only for kinds that enter one. changeCurrentLine sets price and
        // quantity but no rate, so for such a kind the row is still read to find it.
        if (m_target.price && m_target.quantity && (m_target.rate || !kind.rateEntered))
            return;
        std::optional<Decimal> price, quantity, rate;
        // EntryNew and PickerAdd match neither branch, as they have no stored row yet. Their
        // values stay empty and the defaults further down apply.
        if (m_target.mode == Mode::EntryLine || m_target.mode == Mode::PendingLine) {
            if (const auto line = EntryLines(ctx, kind).readLine(m_target.id)) {
                price = line->price;
                quantity = line->quantity;
                rate = line->rate;
            }
        } else if (m_target.mode == Mode::PickerRow) {
            for (const ScratchRow &r : GoodsPicker(ctx, kind).scratchRows())
                if (r.id == m_target.id) {
                    price = r.price;
                    quantity = r.quantity;
                    rate = r.rate;
                }
        }
        // Values handed over by the caller win over those read from the row; only the gaps are
        // filled.
        if (!m_target.price)
            m_target.price = price;
        if (!m_target.quantity)
            m_target.quantity = quantity;
        if (!m_target.rate && kind.rateEntered)
            m_target.rate = rate;
    });

    const DocumentViews::GoodsInfo info = DocumentViews::goodsInfo(ctx, target.goods);
    // Kept as the clerk sees it on opening, because confirm passes this figure along with the
    // input and not a freshly read one.
    m_shownStock = info.stock;
    auto *group = new QGroupBox(u"商品信息"_s);
    auto *form = new QFormLayout(group);
    auto label = [&](const QString &caption, const QString &value, const QString &name) {
        auto *l = new QLabel(value);
        l->setObjectName(name);
        form->addRow(caption, l);
    };
    label(u"商品编号："_s, info.code, u"lbl_Sn"_s);
    label(u"商品名称："_s, info.name, u"lbl_Name"_s);
    label(u"规格型号："_s, info.spec, u"lbl_Spec"_s);
    label(u"单        位："_s, info.unit, u"lbl_Unit"_s);
    label(u"颜        色："_s, info.color, u"lbl_Color"_s);
    label(u"备        注："_s, info.note, u"lbl_Note"_s);
    label(u"生产厂商："_s, info.maker, u"lbl_Maker"_s);
    label(u"当前库存："_s, qtyFieldText(info.stock, ctx.settings.quantityDecimals), u"lbl_Kc"_s);
    if (texts.purchaseHistory)
        label(u"上次进价："_s, u"￥"_s + info.lastPurchasePrice.toString() + u"元"_s, u"lbl_Scjj"_s);

    m_quantity->setObjectName(u"tsl"_s);
    m_quantity->setLabel(u"数量"_s);
    // The filter is a child of the field it watches, so both go together.
    if (!quantityTakesMinus(kind))
        m_quantity->installEventFilter(new NoMinus(m_quantity));
    applyQtyFormat(m_quantity, ctx.settings.quantityDecimals);
    m_price->setObjectName(kind.rateEntered || saleHistory ? u"tgsj"_s : u"tgpjjj"_s);
    m_price->setLabel(u"单价"_s);
    applyMoneyFormat(m_price, ctx.settings.moneyDecimals);

    auto withYuan = [](QWidget *field) {
        auto *row = new QHBoxLayout;
        row->addWidget(field, 1);
        row->addWidget(new QLabel(u"元"_s));
        return row;
    };
    auto *input = new QGroupBox;
    auto *inputForm = new QFormLayout(input);
    // The order of these branches matters: a sales kind with a rate must be caught by the rate
    // branch before the plain sales history branch, which is then left with the returns.
    if (count) {
        // A count line's price is the book quantity: only the counted quantity is typed.
        m_price->setParent(input);
        m_price->hide();
        inputForm->addRow(u"盘点数量："_s, m_quantity);
    } else if (kind.rateEntered) {
        // The rate field, its hint and both result labels are created together, so a non-null
        // m_rate also tells the later code that the labels exist.
        m_rate = new NumberEdit;
        m_rate->setObjectName(u"tdzl"_s);
        m_rate->setLabel(u"打折率"_s);
        m_rate->setFormat({2, 0, u"0.00;0.00"_s});
        m_rateHint = new QLabel(u"1为不打折,0.8为打8折"_s);
        m_rateHint->setObjectName(u"lbl_RateHint"_s);
        m_rateHint->hide();
        m_rate->installEventFilter(new OnFocusIn(m_rate, [this] { m_rateHint->show(); }));
        m_discounted = new QLabel;
        m_discounted->setObjectName(u"lzhj"_s);
        m_total = new QLabel;
        m_total->setObjectName(u"lzje"_s);
        auto *rateRow = new QHBoxLayout;
        rateRow->addWidget(m_rate, 1);
        rateRow->addWidget(m_rateHint);
        inputForm->addRow(texts.priceLabel, m_price);
        inputForm->addRow(u"打折率："_s, rateRow);
        inputForm->addRow(u"数量："_s, m_quantity);
        inputForm->addRow(u"折后单价："_s, withYuan(m_discounted));
        inputForm->addRow(u"总计："_s, withYuan(m_total));
    } else if (saleHistory) {
        // The sales return: its price first, in yuan.
        inputForm->addRow(texts.priceLabel, withYuan(m_price));
        inputForm->addRow(u"数量："_s, m_quantity);
    } else {
        inputForm->addRow(u"数量："_s, m_quantity);
        inputForm->addRow(texts.priceLabel, m_price);
    }

    DocumentPart part(ctx, kind);
    // Read-only stops the clerk from typing, but the price can still be set by the code below.
    m_price->setReadOnly(!part.priceEditable());
    runGuarded(this, [&] {
        const GoodsRow goods = part.readGoods(target.goods);
        // Requisition lines are priced anew at the reference price whenever they change.
        const bool repriced = kind.priceRule == PriceRule::ReferencePrice;
        // A changed line stored at 12.50 opens with 12.50, whatever the goods' default price is
        // now. With no stored price, or under the reference price rule, the default is taken
        // instead.
        m_price->setDecimalValue(m_target.price && !repriced ? *m_target.price : part.defaultLinePrice(goods));
        // The first match wins: the line's own quantity, then the book quantity for counts, then 1
        // for departments and customers. For other kinds the field is left as it was created.
        if (m_target.quantity)
            m_quantity->setDecimalValue(*m_target.quantity);
        else if (count)
            m_quantity->setDecimalValue(goods.kc); // the count starts at the book quantity
        else if (kind.partner == DocPartner::Department || kind.partner == DocPartner::Customer)
            m_quantity->setDecimalValue(Decimal(1)); // one piece until the clerk says otherwise
    });
    // Without a stored rate the line starts at 1, meaning no discount.
    if (m_rate)
        m_rate->setDecimalValue(m_target.rate.value_or(Decimal(1)));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(input);
    if (texts.purchaseHistory || saleHistory) {
        m_history = new DocViewGrid(ctx);
        m_history->setObjectName(texts.purchaseHistory ? u"grid_JhLs"_s : u"grid_XsLs"_s);
        m_history->setSummed(false);
        // The history is loaded under a guard of its own, apart from the filling of the input
        // fields.
        runGuarded(this, [&] {
            m_history->showTable(texts.purchaseHistory
                                     ? DocumentViews::purchaseHistory(ctx, target.goods)
                                     : DocumentViews::salesHistory(ctx, target.goods));
        });
        m_history->setMinimumHeight(160);
        layout->addWidget(m_history, 1);
    }
    auto *row = new QHBoxLayout;
    // The buttons come back in the order listed, and the code below relies on it: index 0
    // confirms, index 1 leaves.
    const auto buttons = addButtonRow(row, this, {{u"确定(F5)"_s, u"btn_Ok"_s}, {u"退出(Esc)"_s, u"btn_Cancel"_s}});
    layout->addLayout(row);
    connect(buttons[0], &QPushButton::clicked, this, &DocLineDialog::confirm);
    connect(buttons[1], &QPushButton::clicked, this, &QDialog::reject);
    // Connected only after the fields are filled, so recompute does not run on half-set values;
    // the call after the loop shows the first figures. Kinds without a rate must stay unconnected,
    // because recompute uses m_rate and the result labels unchecked.
    if (m_rate) {
        for (NumberEdit *edit : {m_price, m_rate, m_quantity}) {
            connect(edit, &QLineEdit::textChanged, this, &DocLineDialog::recompute);
            connect(edit, &NumberEdit::valueChanged, this, &DocLineDialog::recompute);
        }
        recompute();
    }
    // Enter walks the fields in the order they are shown and then reaches
    // "确定(F5)"; the history grid comes last, so that Enter never ends in it.
    QList<QWidget *> order;
    if (m_rate)
        order = {m_price, m_rate, m_quantity};
    else if (count)
        order = {m_quantity};
    else if (saleHistory)
        order = {m_price, m_quantity};
    else
        order = {m_quantity, m_price};
    order << buttons[0] << buttons[1];
    if (m_history)
        order << m_history->view();
    // Links each widget to the next, which chains the whole list. This has to come after the
    // layouts are in place, since Qt needs both widgets of a pair in the same window.
    for (qsizetype i = 0; i + 1 < order.size(); ++i)
        setTabOrder(order[i], order[i + 1]);
    bindKey(this, Qt::Key_F5, [this] { confirm(); });
    installEnterNavigation(this);
    // The quantity gets the focus even where the price comes first in the tab order.
    m_quantity->setFocus();
    resize(460, m_history ? 600 : count ? 340 : 420);
}

void DocLineDialog::recompute()
{
    // Half-typed text ("", "-") leaves the figures as they were.
    for (const NumberEdit *edit : {m_price, m_rate, m_quantity})
        if (edit->text().trimmed().isEmpty())
            return;
    // Read through typedValue so that the figures follow each keystroke in the focused field.
    const Decimal price = typedValue(m_price);
    const Decimal rate = typedValue(m_rate);
    const Decimal quantity = typedValue(m_quantity);
    // The same figure the line will store. A product beyond what a column
    // holds shows nothing here; confirming says why.
    try {
        EntryLines lines(m_ctx, m_kind);
        // A quantity of 1 gives the price of one piece after discount. The total is worked out
        // from the entered price and rate, not from the label: 10 at rate 0.8 shows 8 per piece,
        // and 24 for a quantity of 3.
        m_discounted->setText(lines.lineAmount(price, rate, Decimal(1)).toString());
        m_total->setText(lines.lineAmount(price, rate, quantity).toString());
    } catch (const Refusal &) {
        // The first label may already be set when the total is refused, so both are cleared and no
        // lone figure remains.
        m_discounted->clear();
        m_total->clear();
    }
}

bool DocLineDialog::changeCurrentLine(Context &ctx, const DocumentKind &kind, Mode mode, const DocViewGrid *grid,
                                      QWidget *parent)
{
    if (!grid->hasRows() || grid->currentRow() < 0)
        return false;
    Target target;
    target.mode = mode;
    target.id = grid->current(u"id"_s).toLongLong();
    target.goods = grid->currentText(u"g_sn"_s);
    target.price = Decimal::fromVariant(grid->current(u"dj"_s));
    target.quantity = Decimal::fromVariant(grid->current(u"sl"_s));
    DocLineDialog dialog(ctx, kind, target, parent);
    dialog.exec();
    // True means that a line was current and the dialog was shown, even if the clerk left it
    // without changing anything.
    return true;
}

void DocLineDialog::confirm()
{
    LineInput in;
    in.goods = m_target.goods;
    in.quantity = m_quantity->decimalValue();
    in.price = m_price->decimalValue();
    // For kinds without a rate field the input keeps its default rate.
    if (m_rate)
        in.rate = m_rate->decimalValue();
    in.shownStock = m_shownStock;
    // The input is gathered once, before any question is asked, so a write after the clerk's
    // answer uses the same values as the one before it.
    const auto write = [&](bool confirmed) -> QStringList {
        switch (m_target.mode) {
        case Mode::EntryNew: return EntryLines(m_ctx, m_kind).addLine(m_target.number, in, confirmed);
        // Both kinds of line are changed by their id alone, so they share one path.
        case Mode::EntryLine:
        case Mode::PendingLine: return EntryLines(m_ctx, m_kind).modifyLine(m_target.id, in, confirmed);
        // The last argument asks for the picker's own stock test, hence the negation: goods just
        // created in the picker pass false.
        case Mode::PickerAdd:
            return GoodsPicker(m_ctx, m_kind).addScratchLine(in, confirmed, m_target.partner, !m_target.newGoods);
        case Mode::PickerRow: return GoodsPicker(m_ctx, m_kind).modifyScratchLine(m_target.id, in, confirmed);
        }
        return {};
    };
    // Stays false when the write is refused or the clerk does not answer yes, which leaves the
    // dialog open with the typed values.
    bool done = false;
    runGuarded(
        this,
        [&] {
            done = runConfirmed(write, [this](const QString &question) {
                return Prompter::instance().askYesNo(this, question) == Prompter::Yes;
            });
        },
        faultByField({{RefusalField::Rate, m_rate}, {RefusalField::Quantity, m_quantity}}));
    if (done)
        accept();
}
