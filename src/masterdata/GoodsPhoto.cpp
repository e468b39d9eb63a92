/*
 * Keeps one JPEG per goods in the picture folder under the database's home directory, named after
 * the goods code. save and remove check the goods entry right and refuse a code that cannot serve
 * as a file name; discard checks no right and skips such a code. save builds the new picture in a
 * temporary file and then puts it in the old one's place.
 */
#include "GoodsPhoto.h"

#include "GoodsAccess.h"

#include "core/Context.h"
#include "core/Errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtGui/QImage>

namespace GoodsPhoto {

namespace {

QString pictureDir(const Context &ctx)
{
    return QDir(ctx.db.homeDir()).filePath(QStringLiteral("picture"));
}

// The file is named after the code: a code with a path in it is no name.
bool isFileName(const QString &goodsCode)
{
    // The leading dot rules out names such as ".."; a dot further on, as in "A.1", is allowed.
    return !goodsCode.trimmed().isEmpty() && !goodsCode.contains(QLatin1Char('/'))
        && !goodsCode.contains(QLatin1Char('\\')) && !goodsCode.startsWith(QLatin1Char('.'));
}

void requireCode(const QString &goodsCode)
{
    if (!isFileName(goodsCode))
        throw Refusal(QStringLiteral("请选择商品类别！"));
}

} // namespace

QString path(const Context &ctx, const QString &goodsCode)
{
    return QDir(pictureDir(ctx)).filePath(goodsCode + QStringLiteral(".jpg"));
}

bool exists(const Context &ctx, const QString &goodsCode)
{
    // An empty code would otherwise ask for a file called ".jpg".
    return !goodsCode.isEmpty() && QFileInfo::exists(path(ctx, goodsCode));
}

bool save(Context &ctx, const QString &goodsCode, const QString &sourceFile)
{
    requireGoodsEntry(ctx);
    requireCode(goodsCode);
    // Only the extension decides, whatever its letter case: "a.JPG" is taken, "a.jpeg" is not.
    const QString suffix = QFileInfo(sourceFile).suffix().toLower();
    if (suffix != QLatin1String("jpg") && suffix != QLatin1String("bmp") && suffix != QLatin1String("gif"))
        return false;
    if (!QDir().mkpath(pictureDir(ctx)))
        throw DbError(QStringLiteral("cannot create %1").arg(pictureDir(ctx)));

    const QString target = path(ctx, goodsCode);
    // The chosen file is already the stored photo, so there is nothing to copy.
    if (QFileInfo(sourceFile).absoluteFilePath() == QFileInfo(target).absoluteFilePath())
        return true;
    // Written beside the target first, so a failure leaves the old photo.
    const QString temp = target + QStringLiteral(".part");
    // QFile::copy does not overwrite, so a temporary file left from an earlier attempt would make
    // it fail.
    QFile::remove(temp);
    if (suffix == QLatin1String("jpg")) {
        QFile source(sourceFile);
        if (!source.copy(temp))
            throw DbError(source.errorString());
    } else {
        QImage image(sourceFile);
        if (image.isNull())
            throw DbError(QStringLiteral("cannot read image %1").arg(sourceFile));
        // The format is named because Qt cannot derive it from the ".part" ending.
        if (!image.save(temp, "JPEG", 85)) {
            QFile::remove(temp);
            throw DbError(QStringLiteral("cannot write %1").arg(target));
        }
    }
    // QFile::rename does not replace an existing file, so the target has to go first.
    QFile::remove(target);
    if (!QFile::rename(temp, target)) {
        QFile::remove(temp);
        throw DbError(QStringLiteral("cannot write %1").arg(target));
    }
    return true;
}

void remove(Context &ctx, const QString &goodsCode)
{
    requireGoodsEntry(ctx);
    // No goods chosen means nothing to clear; other unusable codes are refused below.
    if (goodsCode.trimmed().isEmpty())
        return;
    requireCode(goodsCode);
    QFile::remove(path(ctx, goodsCode));
}

void discard(const Context &ctx, const QString &goodsCode)
{
    if (isFileName(goodsCode))
        QFile::remove(path(ctx, goodsCode));
}

} // namespace GoodsPhoto
