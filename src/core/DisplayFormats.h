#pragma once

#include "Decimal.h"

#include <QString>

// Display formats of money and quantities, from the decimals settings
// (cs_xsws for money, cs_cbjs for quantities). A setting of 3, 4 or 5 sets
// that many decimals; any other value keeps the controls' own two decimals.
// The widgets apply these; the functions here only compute them.

// True when the setting changes the controls' formats (3, 4 or 5).
bool decimalsSettingApplies(int setting);
// The decimals shown for a setting: the setting when it applies, else 2.
int displayDecimals(int setting);

// What a money or quantity edit takes: decimals, maximum length (0: the
// control's own, no limit) and display format.
struct EditFormat
{
    int decimals = 2;
    int maxLength = 0;
    QString displayFormat;
};

// Money edits and grid columns: "￥,0.000;-￥,0.000" for 3.
EditFormat moneyEditFormat(int setting);
QString moneyDisplayFormat(int setting);
// Footer sums of money columns: "#.000;-#.000" for 3.
QString moneySummaryFormat(int setting);
// Quantity edits: "#.000;-#.000" for 3 (from cs_cbjs).
EditFormat qtyEditFormat(int setting);
QString qtyDisplayFormat(int setting);
// Footer sums of quantity columns.
QString qtySummaryFormat(int setting);

// Formats a number by such a format: up to three sections (positive;
// negative;zero) separated by ";"; in a section "0" is a digit always shown,
// "#" a digit shown when significant, "." the decimal point, "," anywhere in
// the integer part turns on thousands separators; other characters are
// copied. A negative value without its own section gets a leading "-".
// Rounds the exact value half away from zero to the section's decimals
// (beyond the four a Decimal holds, the digits are zeros).
QString formatNumber(Decimal value, const QString &format);

// The two in one: a value shown as the settings want it.
QString formatMoney(Decimal value, int moneySetting);
QString formatQty(Decimal value, int qtySetting);
