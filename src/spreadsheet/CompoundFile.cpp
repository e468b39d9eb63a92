/*
 * Packs named streams into one compound file image in memory. Streams under 4096 bytes are
 * collected in a mini stream of 64-byte units, larger ones get sectors of their own. All sizes are
 * computed first, then sector numbers are handed out in a fixed order: FAT, DIFAT, directory, mini
 * FAT, mini stream, large streams. Only then is the buffer allocated and filled, so the counting,
 * numbering and copying steps must agree on which streams are large.
 */
#include "CompoundFile.h"

#include <QtEndian>
#include <algorithm>
#include <functional>

namespace {

constexpr quint32 FreeSect = 0xFFFFFFFF;
constexpr quint32 EndOfChain = 0xFFFFFFFE;
constexpr quint32 FatSect = 0xFFFFFFFD;
constexpr quint32 DifSect = 0xFFFFFFFC;
constexpr quint32 NoStream = 0xFFFFFFFF;
constexpr int SectorSize = 512;
constexpr int MiniSectorSize = 64;
constexpr int MiniStreamCutoff = 4096;
constexpr int EntrySize = 128;
constexpr int HeaderFatSlots = 109;
constexpr int IdsPerSector = SectorSize / 4;

// Rounds up: 130 bytes in units of 64 need 3, and 0 bytes need none.
qsizetype sectorsFor(qsizetype bytes, qsizetype unit)
{
    return (bytes + unit - 1) / unit;
}

void put16(char *at, quint16 v) { qToLittleEndian(v, at); }
void put32(char *at, quint32 v) { qToLittleEndian(v, at); }

struct Entry
{
    QString name;
    quint8 type = 0; // 2 stream, 5 root
    quint32 left = NoStream, right = NoStream, child = NoStream;
    quint32 start = EndOfChain;
    quint32 size = 0;
};

void writeEntry(char *at, const Entry &e)
{
    // Clearing first leaves the unused name space and fields at zero. The links are written even
    // for an unused entry, because 0 would be a valid entry number.
    memset(at, 0, EntrySize);
    put32(at + 0x44, e.left);
    put32(at + 0x48, e.right);
    put32(at + 0x4C, e.child);
    if (e.type == 0)
        return;
    // The name field has 64 bytes, room for 31 UTF-16 units and a closing zero. The length stored
    // below is in bytes and includes that zero: "Root Entry" gives 22.
    const QString name = e.name.left(31);
    for (int i = 0; i < name.size(); ++i)
        put16(at + 2 * i, name.at(i).unicode());
    put16(at + 0x40, quint16((name.size() + 1) * 2));
    at[0x42] = char(e.type);
    at[0x43] = 1; // black
    put32(at + 0x74, e.start);
    put32(at + 0x78, e.size);
}

// Siblings are kept in a binary search tree ordered by name length first,
// then by the upper-cased name.
bool entryLess(const QString &a, const QString &b)
{
    if (a.size() != b.size())
        return a.size() < b.size();
    return a.toUpper() < b.toUpper();
}

} // namespace

QByteArray buildCompoundFile(const QList<CompoundStream> &streams)
{
    const qsizetype n = streams.size();
    // Entry 0 is the root and stream i is entry i + 1; the directory is written in this order, so
    // these positions are also the ids used in the tree links.
    QList<Entry> entries(n + 1);
    entries[0].name = QStringLiteral("Root Entry");
    entries[0].type = 5;

    // Small streams first into the mini stream.
    QByteArray mini;
    QList<quint32> miniFat;
    for (qsizetype i = 0; i < n; ++i) {
        const QByteArray &data = streams[i].data;
        Entry &e = entries[i + 1];
        e.name = streams[i].name;
        e.type = 2;
        e.size = quint32(data.size());
        // An empty stream keeps start at EndOfChain and size 0 and takes up no sector.
        if (data.isEmpty() || data.size() >= MiniStreamCutoff)
            continue;
        const quint32 first = quint32(miniFat.size());
        const qsizetype count = sectorsFor(data.size(), MiniSectorSize);
        // Each mini FAT slot names the next unit of its stream. For 130 bytes starting at unit 0
        // the slots are 1, 2 and EndOfChain, and 62 zero bytes fill up the last unit.
        for (qsizetype k = 0; k < count; ++k)
            miniFat.append(k + 1 < count ? first + quint32(k) + 1 : EndOfChain);
        e.start = first;
        mini.append(data);
        mini.append(QByteArray(count * MiniSectorSize - data.size(), '\0'));
    }

    const qsizetype dirSectors = sectorsFor((n + 1) * EntrySize, SectorSize);
    const qsizetype miniFatSectors = sectorsFor(miniFat.size() * 4, SectorSize);
    const qsizetype miniStreamSectors = sectorsFor(mini.size(), SectorSize);
    qsizetype bigSectors = 0;
    for (const CompoundStream &s : streams)
        if (s.data.size() >= MiniStreamCutoff)
            bigSectors += sectorsFor(s.data.size(), SectorSize);
    const qsizetype content = dirSectors + miniFatSectors + miniStreamSectors + bigSectors;

    // The FAT must also cover its own sectors and the DIFAT sectors.
    qsizetype fatSectors = 0, difatSectors = 0;
    // Adding FAT sectors can itself call for another one, so this repeats until the counts settle:
    // 128 content sectors first need 1, then 129 sectors need 2, and 130 still need 2.
    for (;;) {
        const qsizetype total = content + fatSectors + difatSectors;
        const qsizetype f = sectorsFor(total, IdsPerSector);
        const qsizetype d = f > HeaderFatSlots ? sectorsFor(f - HeaderFatSlots, IdsPerSector - 1) : 0;
        if (f == fatSectors && d == difatSectors)
            break;
        fatSectors = f;
        difatSectors = d;
    }
    const qsizetype totalSectors = content + fatSectors + difatSectors;

    // Slots beyond the last used sector stay marked as free.
    QList<quint32> fat(fatSectors * IdsPerSector, FreeSect);
    quint32 next = 0;
    for (qsizetype i = 0; i < fatSectors; ++i)
        fat[next++] = FatSect;
    const quint32 firstDifat = difatSectors ? next : EndOfChain;
    for (qsizetype i = 0; i < difatSectors; ++i)
        fat[next++] = DifSect;
    // Hands out the next count sectors as one consecutive run and returns its first number, or
    // EndOfChain for none. Because runs have no gaps, the copying below can write each one as a
    // single block.
    auto chain = [&](qsizetype count) {
        const quint32 first = next;
        for (qsizetype k = 0; k < count; ++k, ++next)
            fat[next] = k + 1 < count ? next + 1 : EndOfChain;
        return count ? first : EndOfChain;
    };
    const quint32 dirStart = chain(dirSectors);
    const quint32 miniFatStart = chain(miniFatSectors);
    entries[0].start = chain(miniStreamSectors);
    entries[0].size = quint32(mini.size());
    // Must select the same streams as the bigSectors count above, or next would run past the
    // sectors reserved.
    for (qsizetype i = 0; i < n; ++i)
        if (streams[i].data.size() >= MiniStreamCutoff)
            entries[i + 1].start = chain(sectorsFor(streams[i].data.size(), SectorSize));

    // A balanced tree of the root's children.
    QList<quint32> order;
    for (qsizetype i = 1; i <= n; ++i)
        order.append(quint32(i));
    std::sort(order.begin(), order.end(),
              [&](quint32 a, quint32 b) { return entryLess(entries[a].name, entries[b].name); });
    // Takes the middle of the sorted range as the parent and builds each half below it, which
    // keeps the order and the depth low. entries is not resized here, so the reference e stays
    // valid through the recursion.
    std::function<quint32(qsizetype, qsizetype)> tree = [&](qsizetype lo, qsizetype hi) -> quint32 {
        if (lo > hi)
            return NoStream;
        const qsizetype mid = (lo + hi) / 2;
        Entry &e = entries[order[mid]];
        e.left = tree(lo, mid - 1);
        e.right = tree(mid + 1, hi);
        return order[mid];
    };
    entries[0].child = tree(0, n - 1);

    // The extra sector is the header, so sector 0 starts at byte 512. The zero fill also provides
    // the padding after the mini stream and large streams.
    QByteArray file((1 + totalSectors) * SectorSize, '\0');
    char *h = file.data();
    const char signature[] = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
    memcpy(h, signature, 8);
    put16(h + 0x18, 0x003E);
    put16(h + 0x1A, 0x0003);
    put16(h + 0x1C, 0xFFFE);
    // Sector sizes are stored as powers of two: 2^9 is 512 and 2^6 is 64.
    put16(h + 0x1E, 9);
    put16(h + 0x20, 6);
    put32(h + 0x2C, quint32(fatSectors));
    put32(h + 0x30, dirStart);
    put32(h + 0x38, MiniStreamCutoff);
    put32(h + 0x3C, miniFatStart);
    put32(h + 0x40, quint32(miniFatSectors));
    put32(h + 0x44, firstDifat);
    put32(h + 0x48, quint32(difatSectors));
    // The FAT was numbered first, so FAT sector i is simply sector i.
    for (int i = 0; i < HeaderFatSlots; ++i)
        put32(h + 0x4C + 4 * i, i < fatSectors ? quint32(i) : FreeSect);

    auto sector = [&](qsizetype index) { return file.data() + (1 + index) * SectorSize; };
    for (qsizetype i = 0; i < fat.size(); ++i)
        put32(sector(i / IdsPerSector) + 4 * (i % IdsPerSector), fat[i]);
    // DIFAT sectors: 127 FAT sector numbers each, then the next DIFAT sector.
    for (qsizetype d = 0; d < difatSectors; ++d) {
        char *s = sector(fatSectors + d);
        for (int k = 0; k < IdsPerSector - 1; ++k) {
            // The header holds numbers 0 to 108, so the first DIFAT sector begins with 109 and the
            // second with 236.
            const qsizetype fatIndex = HeaderFatSlots + d * (IdsPerSector - 1) + k;
            put32(s + 4 * k, fatIndex < fatSectors ? quint32(fatIndex) : FreeSect);
        }
        put32(s + 4 * (IdsPerSector - 1), d + 1 < difatSectors ? quint32(fatSectors + d + 1) : EndOfChain);
    }
    // Directory sectors hold four entries each; places after the last stream are written as unused
    // entries, so 2 streams plus the root leave one.
    for (qsizetype i = 0; i < dirSectors * (SectorSize / EntrySize); ++i)
        writeEntry(sector(dirStart) + i * EntrySize, i <= n ? entries[i] : Entry{});
    for (qsizetype i = 0; i < miniFat.size(); ++i)
        put32(sector(miniFatStart) + 4 * i, miniFat[i]);
    for (qsizetype i = miniFat.size(); i < miniFatSectors * IdsPerSector; ++i)
        put32(sector(miniFatStart) + 4 * i, FreeSect);
    if (!mini.isEmpty())
        memcpy(sector(entries[0].start), mini.constData(), mini.size());
    for (qsizetype i = 0; i < n; ++i)
        if (streams[i].data.size() >= MiniStreamCutoff)
            memcpy(sector(entries[i + 1].start), streams[i].data.constData(), streams[i].data.size());
    return file;
}
