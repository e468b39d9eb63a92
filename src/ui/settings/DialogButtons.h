#pragma once

#include <QList>
#include <QPair>
#include <QString>

class QHBoxLayout;
class QPushButton;
class QWidget;

// A row of push buttons, right-aligned (or left-aligned, for a tool row),
// none of which takes Enter for itself: Enter moves between fields. Each
// entry is {text, objectName}; the buttons come back in the same order.
QList<QPushButton *> addButtonRow(QHBoxLayout *row, QWidget *parent,
                                  const QList<QPair<QString, QString>> &buttons, bool alignRight = true);
