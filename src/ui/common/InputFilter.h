#pragma once

#include <QObject>

class QLineEdit;

// Typed punctuation that several entry fields discard: the characters with
// codes 33 to 47 except "*", and "?" and "@". Pasted or programmatic text is
// left alone (the logic cleans what it stores).
bool isDiscardedInputChar(QChar c);

// An event filter that drops such key presses; one per edit, owned by it.
class InputFilter : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

// Installs the filter on an edit.
void installInputFilter(QLineEdit *edit);
