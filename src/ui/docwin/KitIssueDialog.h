#pragma once

#include <QString>

class QWidget;
struct Context;
struct DocumentKind;

// The kit issue of a sales entry document: the kit dialog, the component
// stock question, then the entry lines replaced by the components.
// True when lines were written; *note gets the note text to show.
bool issueKit(Context &ctx, const DocumentKind &kind, const QString &number,
              QString *note, QWidget *parent);
