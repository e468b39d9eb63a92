// Reading .xlsx workbooks: the zip through minizip (from memory), the parts
// through QXmlStreamReader.

#include "CellFormats.h"
#include "WorkbookFiles.h"
#include "WorkbookFormats.h"

#include <QDir>
#include <QHash>
#include <QIODevice>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <cmath>
#include <cstring>
#include <memory>
#include <unzip.h>

namespace {

constexpr int MaxRow = 1048576;
// The XML reader holds a whole text or tag before handing it over; a cell
// text is at most 32,767 characters, so a longer run without markup is no
// table's and is refused before it fills the memory.
constexpr qint64 MaxMarkupRun = 1024 * 1024;
constexpr int MaxColumn = 16384;

// --- minizip over a device ---------------------------------------------------

voidpf ZCALLBACK devOpen(voidpf opaque, const void *, int)
{
    return opaque;
}

uLong ZCALLBACK devRead(voidpf, voidpf stream, void *buf, uLong size)
{
    const qint64 n = static_cast<QIODevice *>(stream)->read(static_cast<char *>(buf), qint64(size));
    return n < 0 ? 0 : uLong(n);
}

uLong ZCALLBACK devWrite(voidpf, voidpf, const void *, uLong)
{
    return 0;
}

ZPOS64_T ZCALLBACK devTell(voidpf, voidpf stream)
{
    return ZPOS64_T(static_cast<QIODevice *>(stream)->pos());
}

long ZCALLBACK devSeek(voidpf, voidpf stream, ZPOS64_T offset, int origin)
{
    auto *d = static_cast<QIODevice *>(stream);
    const qint64 size = d->size();
    qint64 base = 0;
    if (origin == ZLIB_FILEFUNC_SEEK_CUR)
        base = d->pos();
    else if (origin == ZLIB_FILEFUNC_SEEK_END)
        base = size;
    else if (origin != ZLIB_FILEFUNC_SEEK_SET)
        return -1;
    if (offset > ZPOS64_T(size))
        return -1;
    const qint64 target = base + qint64(offset);
    if (target < 0 || target > size)
        return -1;
    return d->seek(target) ? 0 : -1;
}

int ZCALLBACK devClose(voidpf, voidpf)
{
    return 0; // the caller owns the device
}

int ZCALLBACK devError(voidpf, voidpf)
{
    return 0;
}

[[noreturn]] void corrupt()
{
    refuseRead(QStringLiteral("文件已损坏或不完整"));
}

// One zip entry as a device that inflates as the XML reader asks for more, so
// a part is never held whole. Past MaxPartBytes it ends early and says so:
// what the entry declares is refused at once, what it really inflates to is
// counted, since a declared size may lie.
class PartDevice : public QIODevice
{
public:
    explicit PartDevice(unzFile zip)
        : m_zip(zip)
    {
        open(QIODevice::ReadOnly);
    }
    ~PartDevice() override
    {
        if (m_zip)
            unzCloseCurrentFile(m_zip);
    }

    bool isSequential() const override { return true; }
    bool atEnd() const override { return m_finished && QIODevice::atEnd(); }
    bool overLimit() const { return m_overLimit; }
    bool overLongText() const { return m_overLongText; }
    bool failed() const { return m_failed; }

    // Closes the entry once the reader saw all of it; a CRC mismatch shows here.
    bool closeEntry()
    {
        const int rc = unzCloseCurrentFile(m_zip);
        m_zip = nullptr;
        return rc == UNZ_OK;
    }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        if (m_finished)
            return -1;
        if (maxSize <= 0)
            return 0; // minizip would take a read of nothing for the end
        const int n = unzReadCurrentFile(m_zip, data, unsigned(std::min<qint64>(maxSize, 1 << 20)));
        if (n < 0) {
            m_failed = m_finished = true;
            return -1;
        }
        if (n == 0) {
            m_finished = true;
            return -1;
        }
        m_inflated += n;
        if (m_inflated > MaxPartBytes) {
            m_overLimit = m_finished = true;
            return -1;
        }
        for (const char *p = data, *end = data + n; p < end;) {
            const void *open = memchr(p, '<', size_t(end - p));
            if (!open) {
                m_run += end - p;
                break;
            }
            m_run = 0;
            p = static_cast<const char *>(open) + 1;
        }
        if (m_run > MaxMarkupRun) {
            m_overLongText = m_finished = true;
            return -1;
        }
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    unzFile m_zip;
    qint64 m_inflated = 0;
    qint64 m_run = 0; // bytes since the last '<'
    bool m_overLongText = false;
    bool m_finished = false;
    bool m_failed = false;
    bool m_overLimit = false;
};

class ZipArchive
{
public:
    explicit ZipArchive(QIODevice &device)
    {
        zlib_filefunc64_def io{};
        io.zopen64_file = devOpen;
        io.zread_file = devRead;
        io.zwrite_file = devWrite;
        io.ztell64_file = devTell;
        io.zseek64_file = devSeek;
        io.zclose_file = devClose;
        io.zerror_file = devError;
        io.opaque = &device;
        m_handle.reset(unzOpen2_64("workbook", &io));
        m_zip = m_handle.get();
        if (!m_zip)
            corrupt();
        // Part names are case-insensitive.
        for (int rc = unzGoToFirstFile(m_zip); rc == UNZ_OK; rc = unzGoToNextFile(m_zip)) {
            char name[1024];
            unz_file_info64 info;
            if (unzGetCurrentFileInfo64(m_zip, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK)
                corrupt();
            unz64_file_pos pos;
            if (unzGetFilePos64(m_zip, &pos) != UNZ_OK)
                corrupt();
            m_entries.insert(QString::fromUtf8(name).toLower(), pos);
            if (m_entries.size() > 100000)
                corrupt();
        }
    }
    ZipArchive(const ZipArchive &) = delete;
    ZipArchive &operator=(const ZipArchive &) = delete;

    bool contains(const QString &part) const { return m_entries.contains(part.toLower()); }

    // The part, to be read before the next one is opened.
    std::unique_ptr<PartDevice> open(const QString &part)
    {
        auto it = m_entries.find(part.toLower());
        if (it == m_entries.end())
            corrupt();
        if (unzGoToFilePos64(m_zip, &*it) != UNZ_OK)
            corrupt();
        unz_file_info64 info;
        if (unzGetCurrentFileInfo64(m_zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
            corrupt();
        if (info.flag & 1)
            refuseRead(QStringLiteral("文件设有密码保护，请在Excel中取消密码后再试"));
        if (info.uncompressed_size > ZPOS64_T(MaxPartBytes))
            refusePartTooLarge();
        if (unzOpenCurrentFile(m_zip) != UNZ_OK)
            corrupt();
        return std::make_unique<PartDevice>(m_zip);
    }

private:
    // Closed also when the constructor throws.
    std::unique_ptr<void, int (*)(unzFile)> m_handle{nullptr, unzClose};
    unzFile m_zip = nullptr;
    QHash<QString, unz64_file_pos> m_entries;
};

// --- the package's parts ---------------------------------------------------

// Parses one part with `parse(xml)`, which may stop before its end. A part
// cut short by the limit is refused as too large, not as damaged.
template<typename Parse>
void parsePart(ZipArchive &zip, const QString &part, Parse parse)
{
    const std::unique_ptr<PartDevice> device = zip.open(part);
    {
        QXmlStreamReader xml(device.get());
        parse(xml);
        if (device->overLimit())
            refusePartTooLarge();
        if (device->overLongText())
            refuseTextTooLong();
        if (xml.hasError() || device->failed())
            corrupt();
        if (!xml.atEnd())
            return;
    }
    if (!device->closeEntry())
        corrupt();
}

QString resolvePart(const QString &fromPart, const QString &target)
{
    if (target.startsWith(QLatin1Char('/')))
        return QDir::cleanPath(target.mid(1));
    const qsizetype slash = fromPart.lastIndexOf(QLatin1Char('/'));
    const QString dir = slash < 0 ? QString() : fromPart.left(slash + 1);
    return QDir::cleanPath(dir + target);
}

QString relsPartOf(const QString &part)
{
    const qsizetype slash = part.lastIndexOf(QLatin1Char('/'));
    return part.left(slash + 1) + QStringLiteral("_rels/") + part.mid(slash + 1) + QStringLiteral(".rels");
}

struct Relationship
{
    QString type; // the last segment of the type URI: "worksheet", "sharedStrings", ...
    QString target;
};

QHash<QString, Relationship> readRelationships(ZipArchive &zip, const QString &part)
{
    QHash<QString, Relationship> rels;
    const QString relsPart = relsPartOf(part);
    if (!zip.contains(relsPart))
        return rels;
    parsePart(zip, relsPart, [&](QXmlStreamReader &xml) {
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == QLatin1String("Relationship")) {
                const QXmlStreamAttributes a = xml.attributes();
                if (a.value(QLatin1String("TargetMode")) == QLatin1String("External"))
                    continue;
                const QString type = a.value(QLatin1String("Type")).toString();
                rels.insert(a.value(QLatin1String("Id")).toString(),
                            {type.mid(type.lastIndexOf(QLatin1Char('/')) + 1),
                             resolvePart(part, a.value(QLatin1String("Target")).toString())});
                if (rels.size() > 100000)
                    corrupt();
            }
        }
    });
    return rels;
}

// Texts may hold characters escaped as _xHHHH_ (a carriage return as _x000D_).
QString unescapeText(QString text)
{
    if (!text.contains(QLatin1String("_x")))
        return text;
    static const QRegularExpression escape(QStringLiteral("_x([0-9A-Fa-f]{4})_"));
    QString out;
    qsizetype last = 0;
    for (auto it = escape.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out += QStringView(text).mid(last, m.capturedStart() - last);
        out += QChar(char16_t(m.captured(1).toUInt(nullptr, 16)));
        last = m.capturedEnd();
    }
    out += QStringView(text).mid(last);
    return out;
}

// The text of an <si> or <is> element: its <t> runs, without phonetic runs.
QString readRichText(QXmlStreamReader &xml)
{
    QString text;
    int phonetic = 0;
    const QString end = xml.name().toString();
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (xml.name() == QLatin1String("rPh"))
                ++phonetic;
            else if (xml.name() == QLatin1String("t") && phonetic == 0)
                text += unescapeText(xml.readElementText(QXmlStreamReader::IncludeChildElements));
        } else if (xml.isEndElement()) {
            if (xml.name() == QLatin1String("rPh"))
                --phonetic;
            else if (xml.name() == end)
                break;
        }
    }
    return text;
}

// Shared strings count against the limits too: the table may be far
// larger than the sheet that uses it.
QStringList readSharedStrings(ZipArchive &zip, const QString &part, ReadBudget &budget)
{
    QStringList strings;
    parsePart(zip, part, [&](QXmlStreamReader &xml) {
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == QLatin1String("si")) {
                strings.append(readRichText(xml));
                budget.addSharedString(strings.last().size());
            }
        }
    });
    return strings;
}

// Whether each cell format (s="n") shows a date.
QList<bool> readDateStyles(ZipArchive &zip, const QString &part)
{
    QHash<int, bool> customDate;
    QList<bool> styles;
    parsePart(zip, part, [&](QXmlStreamReader &xml) {
        bool inCellXfs = false;
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement()) {
                const QXmlStreamAttributes a = xml.attributes();
                if (xml.name() == QLatin1String("numFmt")) {
                    customDate.insert(a.value(QLatin1String("numFmtId")).toInt(),
                                      isDateFormatCode(a.value(QLatin1String("formatCode")).toString()));
                    if (customDate.size() > 100000)
                        corrupt();
                } else if (xml.name() == QLatin1String("cellXfs"))
                    inCellXfs = true;
                else if (inCellXfs && xml.name() == QLatin1String("xf")) {
                    const int id = a.value(QLatin1String("numFmtId")).toInt();
                    styles.append(customDate.contains(id) ? customDate.value(id) : isBuiltInDateFormat(id));
                    if (styles.size() > 100000)
                        corrupt();
                }
            } else if (xml.isEndElement() && xml.name() == QLatin1String("cellXfs"))
                inCellXfs = false;
        }
    });
    return styles;
}

// "AB12" → column 27, row 11 (0-based); false when the reference is malformed.
bool parseCellReference(QStringView ref, int &row, int &column)
{
    qsizetype i = 0;
    int col = 0;
    while (i < ref.size() && ref.at(i).isLetter() && ref.at(i).unicode() < 128) {
        col = col * 26 + (ref.at(i).toUpper().unicode() - 'A' + 1);
        if (col > MaxColumn)
            return false;
        ++i;
    }
    if (i == 0 || i == ref.size())
        return false;
    bool ok = false;
    const int r = ref.mid(i).toInt(&ok);
    if (!ok || r < 1 || r > MaxRow)
        return false;
    row = r - 1;
    column = col - 1;
    return true;
}

struct WorkbookInfo
{
    QStringList names;
    QStringList parts;
    QString sharedStringsPart;
    QString stylesPart;
    bool date1904 = false;
};

WorkbookInfo readWorkbookInfo(ZipArchive &zip)
{
    QString workbookPart;
    for (const Relationship &r : readRelationships(zip, QString()))
        if (r.type == QLatin1String("officeDocument"))
            workbookPart = r.target;
    if (workbookPart.isEmpty())
        workbookPart = QStringLiteral("xl/workbook.xml");
    if (!zip.contains(workbookPart))
        refuseRead(QStringLiteral("文件不是Excel工作簿"));

    WorkbookInfo info;
    const QHash<QString, Relationship> rels = readRelationships(zip, workbookPart);
    for (const Relationship &r : rels) {
        if (r.type == QLatin1String("sharedStrings"))
            info.sharedStringsPart = r.target;
        else if (r.type == QLatin1String("styles"))
            info.stylesPart = r.target;
    }
    parsePart(zip, workbookPart, [&](QXmlStreamReader &xml) {
        while (!xml.atEnd()) {
            xml.readNext();
            if (!xml.isStartElement())
                continue;
            const QXmlStreamAttributes attributes = xml.attributes();
            if (xml.name() == QLatin1String("workbookPr")) {
                const auto v = attributes.value(QLatin1String("date1904"));
                info.date1904 = v == QLatin1String("1") || v == QLatin1String("true");
            } else if (xml.name() == QLatin1String("sheet")) {
                QString id;
                for (const QXmlStreamAttribute &a : attributes)
                    if (a.name() == QLatin1String("id") && !a.namespaceUri().isEmpty())
                        id = a.value().toString();
                const Relationship r = rels.value(id);
                // Chart sheets and dialog sheets hold no table.
                if (r.type != QLatin1String("worksheet"))
                    continue;
                info.names.append(attributes.value(QLatin1String("name")).toString());
                info.parts.append(r.target);
                if (info.names.size() > 100000)
                    corrupt();
            }
        }
    });
    return info;
}

SparseSheet readWorksheet(ZipArchive &zip, const QString &part, const QStringList &strings,
                          const QList<bool> &dateStyles, bool date1904, ReadBudget &budget)
{
    SparseSheet sheet;
    parsePart(zip, part, [&](QXmlStreamReader &xml) {
        int row = -1, column = -1;
        while (!xml.atEnd()) {
            xml.readNext();
            if (!xml.isStartElement())
                continue;
            if (xml.name() == QLatin1String("row")) {
                const auto r = xml.attributes().value(QLatin1String("r"));
                bool ok = true;
                row = r.isEmpty() ? row + 1 : r.toInt(&ok) - 1;
                if (!ok || row < 0 || row >= MaxRow)
                    corrupt();
                column = -1;
            } else if (xml.name() == QLatin1String("c")) {
                const QXmlStreamAttributes a = xml.attributes();
                const auto ref = a.value(QLatin1String("r"));
                if (ref.isEmpty()) {
                    row = std::max(row, 0);
                    ++column;
                } else if (!parseCellReference(ref, row, column)) {
                    corrupt();
                }
                if (column >= MaxColumn)
                    corrupt();
                const QString type = a.value(QLatin1String("t")).toString();
                const int style = a.value(QLatin1String("s")).toInt();
                QString v;
                bool hasValue = false;
                while (!xml.atEnd()) {
                    xml.readNext();
                    if (xml.isEndElement() && xml.name() == QLatin1String("c"))
                        break;
                    if (!xml.isStartElement())
                        continue;
                    if (xml.name() == QLatin1String("v")) {
                        v = xml.readElementText(QXmlStreamReader::IncludeChildElements);
                        hasValue = true;
                    } else if (xml.name() == QLatin1String("is")) {
                        v = readRichText(xml);
                        hasValue = true;
                    } else {
                        xml.skipCurrentElement();
                    }
                }
                if (!hasValue)
                    continue;
                QVariant value;
                bool shared = false;
                if (type == QLatin1String("s")) {
                    bool ok = false;
                    const qsizetype index = v.trimmed().toLongLong(&ok);
                    if (!ok || index < 0 || index >= strings.size())
                        corrupt();
                    value = strings[index];
                    shared = true;
                } else if (type == QLatin1String("inlineStr") || type == QLatin1String("str")
                           || type == QLatin1String("e") || type == QLatin1String("d")) {
                    value = type == QLatin1String("inlineStr") ? v : unescapeText(v);
                } else if (type == QLatin1String("b")) {
                    value = v.trimmed() == QLatin1String("1") || v.trimmed() == QLatin1String("true");
                } else {
                    bool ok = false;
                    const double number = v.trimmed().toDouble(&ok);
                    // "nan", "inf" or an overflow stay the text they are, which
                    // no caller takes for a number.
                    if (!ok || !std::isfinite(number))
                        value = v;
                    else if (style >= 0 && style < dateStyles.size() && dateStyles[style])
                        value = dateText(number, date1904);
                    else
                        value = number;
                }
                if (value.metaType().id() == QMetaType::QString) {
                    const qsizetype length = value.toString().size();
                    if (length == 0)
                        continue;
                    if (!shared)
                        budget.addText(length);
                }
                budget.addCell();
                sheet.cells.push_back({row, column, std::move(value)});
            }
        }
    });
    return sheet;
}

} // namespace

QStringList xlsxSheetNames(QIODevice &zip)
{
    ZipArchive archive(zip);
    return readWorkbookInfo(archive).names;
}

SparseSheet readXlsxSheet(QIODevice &zip, const QString &sheetName)
{
    ZipArchive archive(zip);
    const WorkbookInfo info = readWorkbookInfo(archive);
    const int index = findSheet(info.names, sheetName);
    ReadBudget budget;
    QStringList strings;
    if (!info.sharedStringsPart.isEmpty() && archive.contains(info.sharedStringsPart))
        strings = readSharedStrings(archive, info.sharedStringsPart, budget);
    QList<bool> dateStyles;
    if (!info.stylesPart.isEmpty() && archive.contains(info.stylesPart))
        dateStyles = readDateStyles(archive, info.stylesPart);
    if (!archive.contains(info.parts[index]))
        corrupt();
    SparseSheet sheet = readWorksheet(archive, info.parts[index], strings, dateStyles, info.date1904, budget);
    sheet.name = info.names[index];
    return sheet;
}
