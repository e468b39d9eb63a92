#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

// The format readers behind WorkbookReader.h. Each gives a sheet as the cells
// it holds; WorkbookReader turns them into a table.
struct SparseCell
{
    int row = 0;
    int column = 0;
    QVariant value; // QString, double or bool
};

struct SparseSheet
{
    QString name;
    QList<SparseCell> cells;
};

// No reader keeps more cells than this, whatever a file claims.
constexpr qsizetype MaxSheetCells = 5'000'000;

// Excel 97-2003, read by freexl from a file.
QStringList xlsSheetNames(const QString &path);
// `sheetName` empty: the first sheet.
SparseSheet readXlsSheet(const QString &path, const QString &sheetName);

// Office Open XML, read from the zip held in memory.
QStringList xlsxSheetNames(const QByteArray &zip);
SparseSheet readXlsxSheet(const QByteArray &zip, const QString &sheetName);
