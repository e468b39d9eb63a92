// Reading .xlsx workbooks: the zip through minizip (from memory), the parts
// through QXmlStreamReader.

#include "CellFormats.h"
#include "WorkbookFiles.h"
#include "WorkbookFormats.h"

#include <QDir>
#include <QHash>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <cmath>
#include <memory>
#include <unzip.h>

namespace {

constexpr qint64 MaxPartSize = 256LL * 1024 * 1024;
constexpr int MaxRow = 1048576;
constexpr int MaxColumn = 16384;

// --- minizip over a byte array --------------------------------------------

struct MemoryStream
{
    const QByteArray *data;
    qint64 pos = 0;
};

voidpf ZCALLBACK memOpen(voidpf opaque, const void *, int)
{
    return new MemoryStream{static_cast<const QByteArray *>(opaque)};
}

uLong ZCALLBACK memRead(voidpf, voidpf stream, void *buf, uLong size)
{
    auto *s = static_cast<MemoryStream *>(stream);
    const qint64 left = std::max<qint64>(0, s->data->size() - s->pos);
    const qint64 n = std::min<qint64>(left, qint64(size));
    if (n > 0)
        memcpy(buf, s->data->constData() + s->pos, size_t(n));
    s->pos += n;
    return uLong(n);
}

uLong ZCALLBACK memWrite(voidpf, voidpf, const void *, uLong)
{
    return 0;
}

ZPOS64_T ZCALLBACK memTell(voidpf, voidpf stream)
{
    return ZPOS64_T(static_cast<MemoryStream *>(stream)->pos);
}

long ZCALLBACK memSeek(voidpf, voidpf stream, ZPOS64_T offset, int origin)
{
    auto *s = static_cast<MemoryStream *>(stream);
    qint64 base = 0;
    if (origin == ZLIB_FILEFUNC_SEEK_CUR)
        base = s->pos;
    else if (origin == ZLIB_FILEFUNC_SEEK_END)
        base = s->data->size();
    else if (origin != ZLIB_FILEFUNC_SEEK_SET)
        return -1;
    if (offset > ZPOS64_T(s->data->size()))
        return -1;
    const qint64 target = base + qint64(offset);
    if (target < 0 || target > s->data->size())
        return -1;
    s->pos = target;
    return 0;
}

int ZCALLBACK memClose(voidpf, voidpf stream)
{
    delete static_cast<MemoryStream *>(stream);
    return 0;
}

int ZCALLBACK memError(voidpf, voidpf)
{
    return 0;
}

[[noreturn]] void corrupt()
{
    refuseRead(QStringLiteral("文件已损坏或不完整"));
}

class ZipArchive
{
public:
    explicit ZipArchive(const QByteArray &data)
        : m_data(data)
    {
        zlib_filefunc64_def io{};
        io.zopen64_file = memOpen;
        io.zread_file = memRead;
        io.zwrite_file = memWrite;
        io.ztell64_file = memTell;
        io.zseek64_file = memSeek;
        io.zclose_file = memClose;
        io.zerror_file = memError;
        io.opaque = const_cast<QByteArray *>(&m_data);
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

    QByteArray read(const QString &part)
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
        if (unzOpenCurrentFile(m_zip) != UNZ_OK)
            corrupt();
        QByteArray out;
        char buf[65536];
        for (;;) {
            const int n = unzReadCurrentFile(m_zip, buf, sizeof buf);
            if (n < 0) {
                unzCloseCurrentFile(m_zip);
                corrupt();
            }
            if (n == 0)
                break;
            if (out.size() + n > MaxPartSize) {
                unzCloseCurrentFile(m_zip);
                refuseRead(QStringLiteral("表格过大"));
            }
            out.append(buf, n);
        }
        if (unzCloseCurrentFile(m_zip) != UNZ_OK) // a CRC mismatch shows here
            corrupt();
        return out;
    }

private:
    QByteArray m_data;
    // Closed also when the constructor throws.
    std::unique_ptr<void, int (*)(unzFile)> m_handle{nullptr, unzClose};
    unzFile m_zip = nullptr;
    QHash<QString, unz64_file_pos> m_entries;
};

// --- the package's parts ---------------------------------------------------

void checkXml(const QXmlStreamReader &xml)
{
    if (xml.hasError())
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
    QXmlStreamReader xml(zip.read(relsPart));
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
        }
    }
    checkXml(xml);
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

QStringList readSharedStrings(const QByteArray &data)
{
    QStringList strings;
    QXmlStreamReader xml(data);
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("si")) {
            strings.append(readRichText(xml));
            if (strings.size() > MaxSheetCells)
                refuseRead(QStringLiteral("表格过大"));
        }
    }
    checkXml(xml);
    return strings;
}

// Whether each cell format (s="n") shows a date.
QList<bool> readDateStyles(const QByteArray &data)
{
    QHash<int, bool> customDate;
    QList<bool> styles;
    QXmlStreamReader xml(data);
    bool inCellXfs = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const QXmlStreamAttributes a = xml.attributes();
            if (xml.name() == QLatin1String("numFmt"))
                customDate.insert(a.value(QLatin1String("numFmtId")).toInt(),
                                  isDateFormatCode(a.value(QLatin1String("formatCode")).toString()));
            else if (xml.name() == QLatin1String("cellXfs"))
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
    checkXml(xml);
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
    QXmlStreamReader xml(zip.read(workbookPart));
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
        }
    }
    checkXml(xml);
    return info;
}

SparseSheet readWorksheet(const QByteArray &data, const QStringList &strings, const QList<bool> &dateStyles,
                          bool date1904)
{
    SparseSheet sheet;
    QXmlStreamReader xml(data);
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
            if (type == QLatin1String("s")) {
                bool ok = false;
                const qsizetype index = v.trimmed().toLongLong(&ok);
                if (!ok || index < 0 || index >= strings.size())
                    corrupt();
                value = strings[index];
            } else if (type == QLatin1String("inlineStr") || type == QLatin1String("str")
                       || type == QLatin1String("e") || type == QLatin1String("d")) {
                value = type == QLatin1String("inlineStr") ? v : unescapeText(v);
            } else if (type == QLatin1String("b")) {
                value = v.trimmed() == QLatin1String("1") || v.trimmed() == QLatin1String("true");
            } else {
                bool ok = false;
                const double number = v.trimmed().toDouble(&ok);
                if (!ok)
                    value = v;
                else if (style >= 0 && style < dateStyles.size() && dateStyles[style])
                    value = dateText(number, date1904);
                else
                    value = number;
            }
            if (value.metaType().id() == QMetaType::QString && value.toString().isEmpty())
                continue;
            if (sheet.cells.size() >= MaxSheetCells)
                refuseRead(QStringLiteral("表格过大"));
            sheet.cells.append({row, column, value});
        }
    }
    checkXml(xml);
    return sheet;
}

} // namespace

QStringList xlsxSheetNames(const QByteArray &zip)
{
    ZipArchive archive(zip);
    return readWorkbookInfo(archive).names;
}

SparseSheet readXlsxSheet(const QByteArray &zip, const QString &sheetName)
{
    ZipArchive archive(zip);
    const WorkbookInfo info = readWorkbookInfo(archive);
    const int index = findSheet(info.names, sheetName);
    QStringList strings;
    if (!info.sharedStringsPart.isEmpty() && archive.contains(info.sharedStringsPart))
        strings = readSharedStrings(archive.read(info.sharedStringsPart));
    QList<bool> dateStyles;
    if (!info.stylesPart.isEmpty() && archive.contains(info.stylesPart))
        dateStyles = readDateStyles(archive.read(info.stylesPart));
    if (!archive.contains(info.parts[index]))
        corrupt();
    SparseSheet sheet = readWorksheet(archive.read(info.parts[index]), strings, dateStyles, info.date1904);
    sheet.name = info.names[index];
    return sheet;
}
