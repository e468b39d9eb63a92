#pragma once

#include <QHash>
#include <QString>

// The settings held in memory, filled from jxc_company, jxc_xtcs and jxc_backup
// by loadSystemParameters (SystemParameters.h).
struct Settings
{
    QString companyName;      // c_name  → print variable "comName"
    QString companyTele;      // c_tele  → "comTele"
    QString companyAddress;   // c_address → "comAddress"
    QString companyShortName; // c_jc

    // The parameter columns of jxc_xtcs as read back as text ("True"/"False",
    // digits, or "").
    QHash<QString, QString> params;
    QString param(const QString &column) const { return params.value(column); }
    // Only "0" and "False" are off, as the checks that consult these columns test.
    bool paramOn(const QString &column) const;

    int moneyDecimals = 2;      // cs_xsws
    int quantityDecimals = 0;   // cs_cbjs
    QString quantityDecimalsText;

    int backupHours = 0;        // back_sj
    QString backupAuto;         // "1" when on
    QString backupOnExit;       // "1" when on

    // The company variables every printed form receives, raw (the report
    // engine quotes them): "comName", "comTele", "comAddress".
    QHash<QString, QString> companyPrintVariables() const;

    // Typed readings of the parameters the documents consult.
    // cs_kc "库存为零时允许采购退货、销售".
    bool allowZeroStock() const { return paramOn(QStringLiteral("cs_kc")); }
    // The pickers' zero-stock rule also needs whole quantities off (cs_cbjs not "1").
    bool zeroStockPickable() const;
    // cs_cgdj: 0 the average cost, 1 the last purchase price, 2 the reference price.
    int purchasePriceRule() const { return param(QStringLiteral("cs_cgdj")).trimmed().toInt(); }
    // cs_xsdj "1": a new sale line starts at the goods' last sale price.
    bool lastSalePriceFirst() const { return param(QStringLiteral("cs_xsdj")).trimmed() == QLatin1String("1"); }
    // cs_xgdj: the sales return's line price may be typed.
    bool returnPriceEditable() const { return paramOn(QStringLiteral("cs_xgdj")); }
    // cs_ct: a purchase return offers only goods the supplier delivered.
    bool returnOnlyDelivered() const { return paramOn(QStringLiteral("cs_ct")); }
    // cs_xt: a sales return offers only goods sold to the customer.
    bool returnOnlySoldToCustomer() const { return paramOn(QStringLiteral("cs_xt")); }
    // The decimals a quantity is kept with (cs_cbjs 3 or 4, else the edits' 2).
    int quantityDecimalPlaces() const;
};
