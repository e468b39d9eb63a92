/*
 * Lets the user edit the company data and the system parameters in a dialog with two tabs. The
 * constructor only builds the controls; showEvent() fills them from the database, and save()
 * gathers them into one XtcsValues for saveSystemSettings(). Reading and writing both go through
 * runGuarded(), which turns a Refusal or a DbError into a message. A new parameter therefore needs
 * its control in the constructor and a line in both showEvent() and save().
 */
#include "TF_Xtcs.h"

#include "core/Context.h"
#include "core/Errors.h"
#include "core/SystemParameters.h"
#include "ui/common/KeyNavigation.h"
#include "ui/settings/GuardedAction.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The box has no parent of its own, so `layout` must already sit on a widget: that widget then
// owns the box and deletes it.
QCheckBox *addCheck(QVBoxLayout *layout, const QString &text, const QString &name)
{
    auto *box = new QCheckBox(text);
    box->setObjectName(name);
    layout->addWidget(box);
    return box;
}

QSpinBox *decimalsBox(const QString &name)
{
    auto *box = new QSpinBox;
    box->setObjectName(name);
    // QSpinBox pulls a value outside the range to the nearer end: a stored 8 would show as 6, and
    // save() would then hand over 6.
    box->setRange(0, 6);
    box->setMaximumWidth(90);
    return box;
}

} // namespace

TF_Xtcs::TF_Xtcs(Context &ctx, QWidget *parent)
    : QDialog(parent), m_ctx(ctx), m_tabs(new QTabWidget(this))
{
    setObjectName(u"TF_Xtcs"_s);
    setWindowTitle(u"系统设置"_s);

    auto *company = new QWidget;
    auto *form = new QFormLayout(company);
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    form->setContentsMargins(24, 20, 24, 20);
    form->setVerticalSpacing(12);
    m_name = new QLineEdit;
    m_shortName = new QLineEdit;
    m_tele = new QLineEdit;
    m_address = new QLineEdit;
    m_name->setObjectName(u"edt_Name"_s);
    m_shortName->setObjectName(u"edt_Jc"_s);
    m_tele->setObjectName(u"edt_Tele"_s);
    m_address->setObjectName(u"edt_Address"_s);
    form->addRow(u"公司全名："_s, m_name);
    form->addRow(u"公司简名："_s, m_shortName);
    form->addRow(u"联系电话："_s, m_tele);
    form->addRow(u"联系地址："_s, m_address);
    m_tabs->addTab(company, u"公司信息"_s);

    auto *params = new QWidget;
    auto *paramsLayout = new QVBoxLayout(params);
    paramsLayout->setContentsMargins(16, 14, 16, 14);
    auto *group = new QGroupBox(u"参数设置"_s);
    auto *groupLayout = new QVBoxLayout(group);
    auto *numbers = new QFormLayout;
    numbers->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_moneyDecimals = decimalsBox(u"edt_Xsws"_s);
    m_quantityDecimals = decimalsBox(u"edt_Cbjs"_s);
    numbers->addRow(u"系统金额小数位数："_s, m_moneyDecimals);
    numbers->addRow(u"系统数量小数位数："_s, m_quantityDecimals);
    groupLayout->addLayout(numbers);
    groupLayout->addSpacing(6);
    m_ct = addCheck(groupLayout, u"采购退货时只能退该供货商供应的商品"_s, u"chk_Ct"_s);
    m_xt = addCheck(groupLayout, u"销售退货时只能退向该客户销售过的商品"_s, u"chk_Xt"_s);
    m_xgdj = addCheck(groupLayout, u"销售时允许修改销售单价"_s, u"chk_Xgdj"_s);
    m_kc = addCheck(groupLayout, u"库存为零时允许采购退货、销售"_s, u"chk_Kc"_s);
    m_spbh = addCheck(groupLayout, u"增加商品基本信息时商品自动编号"_s, u"chk_Spbh"_s);
    m_tx = addCheck(groupLayout, u"程序启动时弹出提醒窗口"_s, u"chk_Tx"_s);
    m_mryt = addCheck(groupLayout, u"程序启动时显示每日一贴"_s, u"chk_Mryt"_s);
    m_barcode = addCheck(groupLayout, u"使用条形码（单据中扫描条码录入商品）"_s, u"chk_Barcode"_s);
    m_barunique = addCheck(groupLayout, u"一个条形码只能对应一个商品"_s, u"chk_Barunique"_s);
    paramsLayout->addWidget(group);
    paramsLayout->addStretch(1);
    m_tabs->addTab(params, u"系统参数"_s);

    auto *ok = new QPushButton(u"确定(F5)"_s);
    auto *cancel = new QPushButton(u"取消(Esc)"_s);
    ok->setObjectName(u"btn_Ok"_s);
    cancel->setObjectName(u"btn_Cancel"_s);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs, 1);
    layout->addLayout(buttons);

    // The button and F5 both end in save(), so the same messages apply to both. Cancel goes to
    // reject(), which drops the edits; the next showing reads the stored values again.
    connect(ok, &QPushButton::clicked, this, &TF_Xtcs::save);
    connect(cancel, &QPushButton::clicked, this, &TF_Xtcs::reject);
    bindKey(this, Qt::Key_F5, [this] { save(); });
    installEnterNavigation(this);
    resize(460, 470);
}

void TF_Xtcs::showEvent(QShowEvent *event)
{
    // The dialog may have been closed on the second tab. The first has to be in front, because
    // m_name, which takes the focus below, is on it.
    m_tabs->setCurrentIndex(0);
    runGuarded(this, [&] {
        // The settings are read as a whole before the first control changes, so a failed read
        // leaves the controls as they were.
        const XtcsValues v = readSystemSettings(m_ctx.db);
        m_name->setText(v.companyName);
        m_shortName->setText(v.companyShortName);
        m_tele->setText(v.companyTele);
        m_address->setText(v.companyAddress);
        m_moneyDecimals->setValue(v.moneyDecimals);
        m_quantityDecimals->setValue(v.quantityDecimals);
        m_ct->setChecked(v.returnOnlySupplied);
        m_xt->setChecked(v.returnOnlySold);
        m_xgdj->setChecked(v.allowPriceChange);
        m_kc->setChecked(v.allowZeroStock);
        m_spbh->setChecked(v.autoGoodsCode);
        m_tx->setChecked(v.showAlarm);
        m_mryt->setChecked(v.showDailyTip);
        // The two barcode values can be absent, unlike the others; an absent one shows as
        // unchecked. save() assigns them a plain bool, so there they always have a value.
        m_barcode->setChecked(v.useBarcodes.value_or(false));
        m_barunique->setChecked(v.uniqueBarcodes.value_or(false));
    });
    m_name->setFocus();
    QDialog::showEvent(event);
}

void TF_Xtcs::save()
{
    // The texts go over as typed, without trimming or checks; an objection to them has to come
    // back as a Refusal from saveSystemSettings().
    XtcsValues v;
    v.companyName = m_name->text();
    v.companyShortName = m_shortName->text();
    v.companyTele = m_tele->text();
    v.companyAddress = m_address->text();
    v.moneyDecimals = m_moneyDecimals->value();
    v.quantityDecimals = m_quantityDecimals->value();
    v.returnOnlySupplied = m_ct->isChecked();
    v.returnOnlySold = m_xt->isChecked();
    v.allowPriceChange = m_xgdj->isChecked();
    v.allowZeroStock = m_kc->isChecked();
    v.autoGoodsCode = m_spbh->isChecked();
    v.showAlarm = m_tx->isChecked();
    v.showDailyTip = m_mryt->isChecked();
    v.useBarcodes = m_barcode->isChecked();
    v.uniqueBarcodes = m_barunique->isChecked();
    // Maps the text fields and number boxes only. A refusal with another key finds no widget here,
    // so a new field that can be refused needs its own pair.
    const FaultField fault = faultByField({{RefusalField::CompanyName, m_name},
                                           {RefusalField::CompanyShortName, m_shortName},
                                           {RefusalField::Tele, m_tele},
                                           {RefusalField::Address, m_address},
                                           {RefusalField::MoneyDecimals, m_moneyDecimals},
                                           {RefusalField::QuantityDecimals, m_quantityDecimals}});
    // Closes only when the save ran through; after a refusal or an error the dialog stays open
    // with the input for another try.
    if (runGuarded(this, [&] { saveSystemSettings(m_ctx, v); }, fault))
        accept();
}
