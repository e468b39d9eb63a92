#pragma once

#include <QByteArray>
#include <QString>

class QTextDocument;

// The memo's file format: RTF as word processors read and write it, limited
// to what the memo editor holds: paragraphs with their alignment, and runs of
// text with font, size, bold, italic, underline, strike-out and colour.
// Characters outside ASCII are written as \uN? escapes, so the file is plain
// 7-bit text whatever the language.
namespace NoteRtf {

QByteArray write(const QTextDocument &document);
// Replaces the document's content with the RTF text. Reads what write()
// produces and the common subset of other writers (\'hh in the declared code
// page, \uN, nested groups); destinations it does not know are skipped.
void read(const QByteArray &rtf, QTextDocument &document);

// <home>/note.rtf
QString filePath(const QString &home);
// Loads the memo; false (document left empty) when there is no file yet.
// Throws DbError with the file error when the file exists but cannot be read.
bool load(const QString &home, QTextDocument &document);
// Replaces the memo file with the document; throws DbError with the file
// error when it cannot be written.
void save(const QString &home, const QTextDocument &document);

} // namespace NoteRtf
