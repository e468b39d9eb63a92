#pragma once

#include "maintenance/Backup.h"

class QProgressBar;

// The copy's progress shown on `bar` as it happens: the bar is drawn at
// once, since the copy runs on the window's own thread.
CopyProgress progressOn(QProgressBar *bar);

// A line edit with a button beside it that picks a folder or a file.
class QLineEdit;
class QHBoxLayout;
class QWidget;
enum class PathKind { Folder, OpenFile };
QHBoxLayout *pathRow(QWidget *owner, QLineEdit *edit, PathKind kind, const QString &dialogTitle);
