/*
 * Swallows key presses whose text is a single discarded character, before the edit sees them.
 */
#include "InputFilter.h"

#include <QKeyEvent>
#include <QLineEdit>

bool isDiscardedInputChar(QChar c)
{
    const char16_t u = c.unicode();
    // "*" is code 42, inside the range, hence its exception; "-" (45) and "." (46) are dropped.
    return (u >= 33 && u <= 47 && u != u'*') || u == u'?' || u == u'@';
}

bool InputFilter::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const QString text = static_cast<QKeyEvent *>(event)->text();
        if (text.size() == 1 && isDiscardedInputChar(text.at(0)))
            return true;
    }
    return QObject::eventFilter(watched, event);
}

void installInputFilter(QLineEdit *edit)
{
    edit->installEventFilter(new InputFilter(edit));
}
