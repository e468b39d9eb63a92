#include "DocLineDialog.h"

#include "DocWindowTexts.h"
#include "DocViewGrid.h"
#include "core/Context.h"
#include "documents/DocumentEngine.h"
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
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The quantity field takes no minus sign.
class NoMinus : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->text() == u"-"_s)
            return true;
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

DocLineDialog::DocLineDialog(Context &ctx, const DocumentKind &kind, const Target &target, QWidget *parent)
    : QDialog(parent), m_ctx(ctx), m_kind(kind), m_target(target), m_quantity(new QtyEdit), m_price(new MoneyEdit)
{
    const DocWindowTexts &texts = docWindowTexts(kind);
    setObjectName(texts.windowName + u"_Sele"_s);
    setWindowTitle(texts.lineDialogCaption);

    const DocumentViews::GoodsInfo info = DocumentViews::goodsInfo(ctx, target.goods);
    auto *group = new QGroupBox;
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
    label(u"当前库存："_s, formatQty(info.stock.toDouble(), ctx.settings.quantityDecimals), u"lbl_Kc"_s);
    if (texts.purchaseHistory)
        label(u"上次进价："_s, u"￥"_s + info.lastPurchasePrice.toString() + u"元"_s, u"lbl_Scjj"_s);

    m_quantity->setObjectName(u"tsl"_s);
    m_quantity->setLabel(u"数量"_s);
    m_quantity->installEventFilter(new NoMinus(m_quantity));
    applyQtyFormat(m_quantity, ctx.settings.quantityDecimals);
    m_price->setObjectName(u"tgpjjj"_s);
    m_price->setLabel(u"单价"_s);
    applyMoneyFormat(m_price, ctx.settings.moneyDecimals);
    form->addRow(u"数量："_s, m_quantity);
    form->addRow(texts.priceLabel, m_price);

    DocumentPart part(ctx, kind);
    m_price->setReadOnly(!part.priceEditable());
    runGuarded(this, [&] {
        const GoodsRow goods = part.readGoods(target.goods);
        m_price->setDecimalValue(target.price.value_or(part.defaultLinePrice(goods)));
    });
    if (target.quantity)
        m_quantity->setDecimalValue(*target.quantity);
    else if (kind.partner == DocPartner::Department)
        m_quantity->setDecimalValue(Decimal(1)); // production lines start at one piece

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(group);
    if (texts.purchaseHistory) {
        auto *history = new DocViewGrid(ctx);
        history->setObjectName(u"grid_JhLs"_s);
        history->setSummed(false);
        runGuarded(this, [&] { history->showTable(DocumentViews::purchaseHistory(ctx, target.goods)); });
        history->setMinimumHeight(160);
        layout->addWidget(history, 1);
    }
    auto *row = new QHBoxLayout;
    const auto buttons = addButtonRow(row, this, {{u"确定(F5)"_s, u"btn_Ok"_s}, {u"退出(Esc)"_s, u"btn_Cancel"_s}});
    layout->addLayout(row);
    connect(buttons[0], &QPushButton::clicked, this, &DocLineDialog::confirm);
    connect(buttons[1], &QPushButton::clicked, this, &QDialog::reject);
    bindKey(this, Qt::Key_F5, [this] { confirm(); });
    installEnterNavigation(this);
    m_quantity->setFocus();
    resize(440, texts.purchaseHistory ? 560 : 380);
}

void DocLineDialog::confirm()
{
    LineInput in;
    in.goods = m_target.goods;
    in.quantity = m_quantity->decimalValue();
    in.price = m_price->decimalValue();
    bool confirmed = false;
    const auto write = [&]() -> QStringList {
        switch (m_target.mode) {
        case Mode::EntryNew: return EntryLines(m_ctx, m_kind).addLine(m_target.number, in, confirmed);
        case Mode::EntryLine:
        case Mode::PendingLine: return EntryLines(m_ctx, m_kind).modifyLine(m_target.id, in, confirmed);
        case Mode::PickerAdd: return GoodsPicker(m_ctx, m_kind).addScratchLine(in, confirmed, m_target.partner);
        case Mode::PickerRow: return GoodsPicker(m_ctx, m_kind).modifyScratchLine(m_target.id, in, confirmed);
        }
        return {};
    };
    bool done = false;
    runGuarded(
        this,
        [&] {
            const QStringList questions = write();
            for (const QString &q : questions)
                if (Prompter::instance().askYesNo(this, q) != Prompter::Yes)
                    return;
            if (!questions.isEmpty()) {
                confirmed = true;
                write();
            }
            done = true;
        },
        [this](const QString &text) -> QWidget * { return text.contains(u"数量"_s) ? m_quantity : nullptr; });
    if (done)
        accept();
}
