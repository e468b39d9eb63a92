#pragma once

#include <QString>
#include <QStringList>
#include <optional>

class Database;
struct Context;

// Copies the company row (jxc_company), the parameter row (jxc_xtcs) and the
// backup row (jxc_backup) into ctx.settings. The first row of each counts;
// a missing row reads as empty texts and zeros.
void loadSystemParameters(Context &ctx);
// What the main window does each time it becomes active: reloads the system
// parameters, and rebuilds the stock summary's scratch table when someone
// dropped it.
void reloadOnActivation(Context &ctx);
// The jxc_xtcs columns loadSystemParameters keeps in Settings::params.
QStringList loadedParameterColumns();

// What the system-settings window (TF_Xtcs, "系统设置") shows and saves.
struct XtcsValues
{
    QString companyName;            // c_name      "公司全名："
    QString companyShortName;       // c_jc        "公司简名："
    QString companyTele;            // c_tele      "联系电话："
    QString companyAddress;         // c_address   "联系地址："
    int moneyDecimals = 2;          // cs_xsws     "系统金额小数位数："
    int quantityDecimals = 0;       // cs_cbjs     "系统数量小数位数："
    bool returnOnlySupplied = true; // cs_ct
    bool returnOnlySold = true;     // cs_xt
    bool allowPriceChange = true;   // cs_xgdj
    bool allowZeroStock = true;     // cs_kc
    bool autoGoodsCode = true;      // cs_spbh
    bool showAlarm = true;          // cs_tx
    bool showDailyTip = true;       // cs_mryt
    // Left unset, saving keeps what is stored (callers that do not show them).
    std::optional<bool> useBarcodes;    // cs_barcode
    std::optional<bool> uniqueBarcodes; // cs_barunique
};

// The values the window opens with, read from the tables.
XtcsValues readSystemSettings(Database &db);

// The field keys of the two decimals settings, beside those of core/Errors.h.
namespace RefusalField {
inline const QString MoneyDecimals = QStringLiteral("money_decimals");
inline const QString QuantityDecimals = QStringLiteral("quantity_decimals");
} // namespace RefusalField

// Saves the window's values in one transaction and reloads ctx.settings.
// Refuses "公司信息必须填写！" when the company's full or short name is empty
// (nothing is written); each refusal names its field (the first empty name
// for that one). The company texts are trimmed and cleaned (short
// form). Only the window's parameter columns change (the barcode options
// only when set): the others keep
// their stored values. A missing company or parameter row is created.
void saveSystemSettings(Context &ctx, const XtcsValues &values);
