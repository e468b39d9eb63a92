#pragma once

#include <QString>

// The amount written in Chinese capital numerals as printed on documents
// ("壹仟零伍元叁角", "壹佰元整", "负伍角"). Works on the decimal text itself, so
// no binary rounding can change a fen: the amount is cut (not rounded) after
// the second decimal. Returns an empty text for anything that is not a plain
// decimal number (thousands separators, currency signs, a second point) and
// for an amount of zero fen.
QString moneyToCapitals(const QString &amount);
