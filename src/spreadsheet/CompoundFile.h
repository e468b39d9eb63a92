#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// The compound file container (OLE2 structured storage, version 3, 512-byte
// sectors) that holds the streams of an .xls workbook.
struct CompoundStream
{
    QString name;
    QByteArray data;
};

// A complete compound file with the given streams below the root storage.
// Small streams go to the mini stream; past 109 FAT sectors (about 7 MB) the
// FAT is chained through DIFAT sectors.
QByteArray buildCompoundFile(const QList<CompoundStream> &streams);
