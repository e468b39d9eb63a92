#pragma once

#include "reports/Report.h"

#include <QByteArray>
#include <QImage>
#include <QString>

// Picture objects name a file of the program folder or carry PNG bytes. A
// template is outside input: its path may only ever name a file below the
// program folder, and that file is only ever read as an image.

// The most PNG bytes a template may carry for one picture.
constexpr qsizetype kMostPictureBytes = 8 * 1024 * 1024;

// A path a template may hold: relative, without "..", without a drive or
// scheme (no ':'), without control characters.
bool isSafePicturePath(const QString &path);

bool isPng(const QByteArray &bytes);

// The image the item shows, or a null image when it has none that can be
// read (missing file, damaged bytes, a path that would leave the folder).
QImage loadReportPicture(const ReportItem &item, const QString &folder);

// A PNG, JPEG, BMP or GIF file's image, judged by its content; a null image
// for anything else.
QImage readRasterPicture(const QString &path);

// The path of `file` relative to `folder` when the file lies below it, else "".
QString picturePathInFolder(const QString &file, const QString &folder);
