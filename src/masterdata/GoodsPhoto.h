#pragma once

#include <QString>

struct Context;

// Goods photos are files, one JPEG per goods: <home>/picture/<code>.jpg.
namespace GoodsPhoto {

QString path(const Context &ctx, const QString &goodsCode);
bool exists(const Context &ctx, const QString &goodsCode);

// "保存": a .jpg is stored as it is; a .bmp or .gif is converted to JPEG; any
// other extension is not stored (false). A file that cannot be read or
// written throws DbError.
bool save(Context &ctx, const QString &goodsCode, const QString &sourceFile);

// "清除照片".
void remove(Context &ctx, const QString &goodsCode);

// Deleting a goods takes its photo along (no rights of its own: the goods
// delete checked them). A code that could name a file elsewhere is skipped.
void discard(const Context &ctx, const QString &goodsCode);

} // namespace GoodsPhoto
