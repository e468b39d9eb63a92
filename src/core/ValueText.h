#pragma once

#include <QString>
#include <QVariant>

// How values read back from the database look as text, in one place:
// NULL → "", a number → its shortest decimal text ("12.5", "100", "-0.3"; a
// Decimal exactly),
// anything else → its text. Bit columns read through bitText() as "True"/"False".
QString valueText(const QVariant &value);
QString bitText(const QVariant &value);
// A flag test that accepts "1"/"True" as on and "0"/"False"/"" as off.
bool isOn(const QString &text);
// The shortest decimal text of a double, never in exponent form. Money and
// quantities are Decimals: their text is Decimal::toString.
QString decimalText(double value);
