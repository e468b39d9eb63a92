#pragma once

#include <QString>

// How much punctuation cleanSqlText normalises. The short form keeps the
// characters that names and passwords commonly contain (brackets, plus,
// minus, slash); the full form serves search keys and dictionary names.
enum class CleanForm { Full, Short };

// Replaces the quote and punctuation characters of typed text by their
// full-width forms (or drops them), so stored names and search keys never
// carry them. Values are still bound as parameters; this is normalisation,
// not protection.
QString cleanSqlText(const QString &text, CleanForm form = CleanForm::Full);

// Refuses typed text that holds control characters (C0 and C1, escape, bell,
// tab, DEL) or text-direction marks: stored raw they garble lists, printed
// forms and terminals, and a direction override can make one code read as
// another. Notes may keep their line breaks (allowLineBreaks).
// `fieldLabel` names the field in the refusal, e.g. "商品名称"; `field` is
// the refusal's field key (RefusalField in Errors.h).
void refuseControlCharacters(const QString &text, const QString &fieldLabel,
                             bool allowLineBreaks = false, const QString &field = QString());
