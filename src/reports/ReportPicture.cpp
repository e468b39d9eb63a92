/*
 * Finds and reads the image of a picture item, and turns a chosen file into a path a template can
 * store. loadReportPicture tries the embedded bytes first and otherwise resolves the path below
 * the folder and passes it to readRasterPicture. Failures come back as a null image or an empty
 * string, not as an exception.
 */
#include "reports/ReportPicture.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QRegularExpression>

bool isSafePicturePath(const QString &path)
{
    if (path.trimmed().isEmpty() || path.size() > 1024)
        return false;
    for (QChar c : path) {
        if (c.unicode() < 0x20 || c == QLatin1Char(':'))
            return false;
    }
    if (path.startsWith(QLatin1Char('/')) || path.startsWith(QLatin1Char('\\')) || QDir::isAbsolutePath(path))
        return false;
    static const QRegularExpression separators(QStringLiteral("[/\\\\]"));
    // Splits at both kinds of slash and compares whole parts: "a/../b" is refused, while "a..b"
    // passes.
    for (const QString &part : path.split(separators)) {
        if (part.trimmed() == QLatin1String(".."))
            return false;
    }
    return true;
}

bool isPng(const QByteArray &bytes)
{
    return bytes.startsWith(QByteArrayLiteral("\x89PNG\r\n\x1a\n"));
}

QImage loadReportPicture(const ReportItem &item, const QString &folder)
{
    if (item.kind != ItemKind::Picture)
        return {};
    // Embedded bytes decide alone: if they are refused or damaged, the file name is not tried.
    if (!item.pictureData.isEmpty()) {
        if (!isPng(item.pictureData) || item.pictureData.size() > kMostPictureBytes)
            return {};
        QByteArray bytes = item.pictureData;
        QBuffer buffer(&bytes);
        QImageReader reader(&buffer, "png");
        return reader.read();
    }
    if (folder.isEmpty() || !isSafePicturePath(item.pictureFile))
        return {};
    // The checked text could still lead out through a link: compare where
    // the file really is with where the folder really is.
    const QString root = QDir(folder).canonicalPath();
    const QFileInfo info(QDir(folder).filePath(QString(item.pictureFile).replace(QLatin1Char('\\'), QLatin1Char('/'))));
    const QString real = info.canonicalFilePath();
    // The added slash keeps a sibling out: with the root "/app/data", "/app/data2/x.png" does not
    // match.
    if (root.isEmpty() || real.isEmpty() || !real.startsWith(root + QLatin1Char('/')) || !QFileInfo(real).isFile())
        return {};
    return readRasterPicture(real);
}

QImage readRasterPicture(const QString &path)
{
    // Raster formats only: a vector picture may name further files to load.
    static const QList<QByteArray> raster = {"png", "jpeg", "jpg", "bmp", "gif"};
    QImageReader reader(path);
    // Makes format() go by the file's bytes, so a misleading suffix does not decide which reader
    // is used.
    reader.setDecideFormatFromContent(true);
    if (!raster.contains(reader.format().toLower()))
        return {};
    return reader.read();
}

QString picturePathInFolder(const QString &file, const QString &folder)
{
    // Both paths have their links resolved before they are compared, so "/app/pic/logo.png" in
    // "/app" gives "pic/logo.png". A file that does not exist gives an empty string.
    const QString root = QDir(folder).canonicalPath();
    const QString real = QFileInfo(file).canonicalFilePath();
    if (root.isEmpty() || real.isEmpty() || !real.startsWith(root + QLatin1Char('/')))
        return {};
    const QString relative = QDir(root).relativeFilePath(real);
    return isSafePicturePath(relative) ? relative : QString();
}
