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
};
