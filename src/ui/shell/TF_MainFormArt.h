#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>

// The main window's pictures, drawn at run time so that nothing is shipped
// or downloaded: the tiled background, the six group icons and the tiles.
QPixmap mainBackgroundTile();
QColor groupColor(int group);
QIcon groupIcon(int group, int size = 40);
// A rounded tile in the group's colour with the first character of the caption.
QIcon tileIcon(const QString &caption, int group, int size = 56);
