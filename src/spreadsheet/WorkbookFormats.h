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

// Both read the whole file held in memory; `sheetName` empty: the first sheet.

// Excel 97-2003: BIFF8 in a compound file.
QStringList xlsSheetNames(const QByteArray &file);
SparseSheet readXlsSheet(const QByteArray &file, const QString &sheetName);

// Office Open XML: a zip of XML parts.
QStringList xlsxSheetNames(const QByteArray &zip);
SparseSheet readXlsxSheet(const QByteArray &zip, const QString &sheetName);
