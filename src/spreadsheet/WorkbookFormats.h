#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <deque>

class QIODevice;

// The format readers behind WorkbookReader.h. Each gives a sheet as the cells
// it holds; WorkbookReader turns them into a table.
struct SparseCell
{
    int row = 0;
    int column = 0;
    QVariant value; // QString, double (always finite) or bool
};

struct SparseSheet
{
    QString name;
    // A deque grows without copying what it holds, and gives its memory back
    // as the table takes the cells over.
    std::deque<SparseCell> cells;
};

// What one read may take, whatever a file claims. An import needs far less,
// and these keep a crafted or oversized file from taking the memory and time
// of the whole machine: every part a reader unpacks or copies (a zip entry of
// an .xlsx, a stream of an .xls) stays within MaxPartBytes; a sheet holds at
// most MaxSheetCells cells in its used range; the texts kept (shared strings
// and cell texts) hold at most MaxTextCharacters characters together.
constexpr qint64 MaxPartBytes = 64LL * 1024 * 1024;
constexpr qsizetype MaxSheetCells = 1'000'000;
constexpr qint64 MaxTextCharacters = 16'000'000;

// The refusals of these limits; each states its limit.
[[noreturn]] void refusePartTooLarge();
[[noreturn]] void refuseTooManyCells();
[[noreturn]] void refuseTooMuchText();
// A text far beyond what a cell holds: refused before it is read whole.
[[noreturn]] void refuseTextTooLong();

// Counts what one read keeps against the limits above.
class ReadBudget
{
public:
    void addCell()
    {
        if (++m_cells > MaxSheetCells)
            refuseTooManyCells();
    }
    // A sheet cannot use more distinct texts than it has cells.
    void addSharedString(qsizetype characters)
    {
        if (++m_sharedStrings > MaxSheetCells)
            refuseTooManyCells();
        addText(characters);
    }
    void addText(qsizetype characters)
    {
        m_text += characters;
        if (m_text > MaxTextCharacters)
            refuseTooMuchText();
    }

private:
    qsizetype m_cells = 0;
    qsizetype m_sharedStrings = 0;
    qint64 m_text = 0;
};

// Both read the file through a random-access device (a file or a buffer),
// unpacking only the parts they need, one at a time. `sheetName` empty: the
// first sheet.

// Excel 97-2003: BIFF8 in a compound file.
QStringList xlsSheetNames(QIODevice &file);
SparseSheet readXlsSheet(QIODevice &file, const QString &sheetName);

// Office Open XML: a zip of XML parts.
QStringList xlsxSheetNames(QIODevice &zip);
SparseSheet readXlsxSheet(QIODevice &zip, const QString &sheetName);
