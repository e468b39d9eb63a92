/*
 * Creates a row of named buttons, with a stretch on one side to push them to the other.
 */
#include "DialogButtons.h"

#include <QHBoxLayout>
#include <QPushButton>

QList<QPushButton *> addButtonRow(QHBoxLayout *row, QWidget *parent, const QList<QPair<QString, QString>> &buttons,
                                  bool alignRight)
{
    if (alignRight)
        row->addStretch(1);
    QList<QPushButton *> made;
    for (const auto &[text, name] : buttons) {
        auto *b = new QPushButton(text, parent);
        b->setObjectName(name);
        // In a QDialog push buttons are auto-default and would otherwise react to Enter.
        b->setAutoDefault(false);
        row->addWidget(b);
        made << b;
    }
    if (!alignRight)
        row->addStretch(1);
    return made;
}
