/*
 * Turns reports into JSON text and back, and reads and writes them as files. Writing walks report,
 * bands and items and leaves out many values that equal their defaults; reading passes the same
 * tree through one Reader, which swaps a bad value for a fallback and keeps the first message, so
 * validity is decided once at the end. Both directions share the name tables, so spellings cannot
 * drift apart. On top sit the per-form functions, which load a template or fall back to the
 * built-in layout, and save or restore one by name.
 */
#include "reports/ReportTemplate.h"

#include "core/Errors.h"
#include "reports/DocumentForms.h"
#include "reports/ReportPicture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

namespace {

// Written by reportToJson and compared exactly by reportFromJson, so changing it makes every
// template already on disk unreadable.
const QLatin1String kFormat("pelora-report");
// The reader accepts this number and anything lower, and refuses higher ones. Raise it when a
// file's meaning changes in a way an older program would misread.
constexpr int kVersion = 1;

struct BandName
{
    BandKind kind;
    const char *name;
};
// Searched by kind when writing and by name when reading. The names are part of the file format. A
// kind without an entry here would be written with an empty name, which the reader then refuses as
// an unknown band.
constexpr BandName kBandNames[] = {
    {BandKind::ReportTitle, "reportTitle"},   {BandKind::PageHeader, "pageHeader"},
    {BandKind::ColumnHeader, "columnHeader"}, {BandKind::MasterData, "masterData"},
    {BandKind::ReportSummary, "reportSummary"},
    {BandKind::PageFooter, "pageFooter"},
};

// Gives an empty string for a kind that is not in the table.
QString bandName(BandKind kind)
{
    for (const BandName &b : kBandNames) {
        if (b.kind == kind)
            return QLatin1String(b.name);
    }
    return {};
}

// Packs the side bits into letters, always in the order l, t, r, b: FrameLeft | FrameBottom
// becomes "lb" and no bits give "". Reader::item turns the letters back into bits.
QString frameText(int frame)
{
    QString s;
    if (frame & FrameLeft)
        s += QLatin1Char('l');
    if (frame & FrameTop)
        s += QLatin1Char('t');
    if (frame & FrameRight)
        s += QLatin1Char('r');
    if (frame & FrameBottom)
        s += QLatin1Char('b');
    return s;
}

// One alignment flag and its spelling in the file. AlignTable fixes the length at three, so a
// table passed by reference keeps its size and the range loops work on it.
struct AlignName
{
    Qt::AlignmentFlag flag;
    const char *name;
};
using AlignTable = AlignName[3];
constexpr AlignTable kHorizontal = {{Qt::AlignLeft, "left"}, {Qt::AlignHCenter, "center"}, {Qt::AlignRight, "right"}};
constexpr AlignTable kVertical = {{Qt::AlignTop, "top"}, {Qt::AlignVCenter, "middle"}, {Qt::AlignBottom, "bottom"}};
// These two indexes serve writer and reader alike: the writer drops the key when the name is the
// one at the index, and the reader puts that entry back when the key is absent. Reordering a table
// means adjusting its index.
constexpr int kLeftIndex = 0;     // default of kHorizontal
constexpr int kMiddleIndex = 1;   // default of kVertical

// Looks at one axis only, because horizontal and vertical flags are separate bits: AlignRight |
// AlignVCenter gives "right" with kHorizontal and "middle" with kVertical. A value with no flag
// from the table gets the fallback's name, so `fallback` must be a valid index, 0 to 2.
QString alignName(Qt::Alignment a, const AlignTable &table, int fallback)
{
    for (const AlignName &e : table) {
        if (a & e.flag)
            return QLatin1String(e.name);
    }
    return QLatin1String(table[fallback].name);
}

} // namespace

// Writes the geometry first, in a form that depends on the kind, then the keys that only some
// kinds have. The result can be read back by Reader::item, both inside a template and alone
// through reportItemFromJson.
QJsonObject reportItemToJson(const ReportItem &item)
{
    // A fresh item supplies the defaults to compare with, and Reader::item falls back to those of
    // a fresh item too. Changing a default in ReportItem therefore also changes how existing files
    // without that key are read.
    const ReportItem defaults;
    QJsonObject o;
    switch (item.kind) {
    case ItemKind::Line:
        o[QStringLiteral("type")] = QStringLiteral("line");
        o[QStringLiteral("x1")] = item.rect.left();
        o[QStringLiteral("y1")] = item.rect.top();
        // For a QRectF, right() is x + width, so the end point survives even when the line runs
        // backwards: from x 190 to x 0 the width is -190 and right() gives 0.
        o[QStringLiteral("x2")] = item.rect.right();
        o[QStringLiteral("y2")] = item.rect.bottom();
        break;
    case ItemKind::Rect:
    case ItemKind::Text:
    case ItemKind::Picture:
    case ItemKind::Barcode:
        o[QStringLiteral("type")] = item.kind == ItemKind::Rect      ? QStringLiteral("rect")
                                    : item.kind == ItemKind::Picture ? QStringLiteral("picture")
                                    : item.kind == ItemKind::Barcode ? QStringLiteral("barcode")
                                                                     : QStringLiteral("text");
        o[QStringLiteral("x")] = item.rect.x();
        o[QStringLiteral("y")] = item.rect.y();
        o[QStringLiteral("w")] = item.rect.width();
        o[QStringLiteral("h")] = item.rect.height();
        break;
    }
    if (item.kind == ItemKind::Text) {
        o[QStringLiteral("text")] = item.text;
        if (!item.fontFamily.isEmpty())
            o[QStringLiteral("font")] = item.fontFamily;
        if (item.fontSize != defaults.fontSize)
            o[QStringLiteral("size")] = item.fontSize;
        if (item.bold)
            o[QStringLiteral("bold")] = true;
        // Compared by name, not by flag, so an item with no horizontal flag at all counts as
        // left-aligned and the key is left out.
        const QString h = alignName(item.align, kHorizontal, kLeftIndex);
        if (h != QLatin1String(kHorizontal[kLeftIndex].name))
            o[QStringLiteral("align")] = h;
        const QString v = alignName(item.align, kVertical, kMiddleIndex);
        if (v != QLatin1String(kVertical[kMiddleIndex].name))
            o[QStringLiteral("valign")] = v;
        if (item.wordWrap)
            o[QStringLiteral("wrap")] = true;
        if (item.frame != FrameNone)
            o[QStringLiteral("frame")] = frameText(item.frame);
    }
    if (item.kind == ItemKind::Barcode)
        o[QStringLiteral("text")] = item.text;
    if (item.kind == ItemKind::Picture) {
        // Embedded data wins over a file name, so at most one of the two keys is written. Base64
        // is plain ASCII, which makes the Latin-1 conversion lossless.
        if (!item.pictureData.isEmpty())
            o[QStringLiteral("png")] = QString::fromLatin1(item.pictureData.toBase64());
        else
            o[QStringLiteral("file")] = item.pictureFile;
    }
    if (item.lineWidth != defaults.lineWidth)
        o[QStringLiteral("lineWidth")] = item.lineWidth;
    return o;
}

namespace {

// No paper, band or item of a real form comes near 10 m; no text needs more than 500 pt.
constexpr double kLargest = 10000;
constexpr double kLargestFont = 500;
// Keeps the column count small enough for the cast to int in band().
constexpr double kMostColumns = 100;

// Reading: every failure becomes a message naming the place.
class Reader
{
public:
    // Empty as long as everything read so far was valid. Nothing resets it, so each document or
    // single item needs a Reader of its own, and the caller must test it before using the result.
    QString error;

    // The upper bound keeps a hand-edited figure (a font of 1e9 points, a page
    // a kilometre long) from reaching the renderer, which would grind or overflow.
    double number(const QJsonObject &o, const char *key, double fallback, const QString &where,
                  double min = -kLargest, double max = kLargest)
    {
        // Only an absent key takes the fallback quietly. A JSON null, a number in quotes or a
        // figure outside min to max is an error; both bounds themselves are allowed.
        const QJsonValue v = o.value(QLatin1String(key));
        if (v.isUndefined())
            return fallback;
        if (!v.isDouble() || v.toDouble() < min || v.toDouble() > max) {
            fail(where + QLatin1Char('.') + QLatin1String(key) + QStringLiteral(": invalid number"));
            return fallback;
        }
        return v.toDouble();
    }
    QString text(const QJsonObject &o, const char *key, const QString &fallback, const QString &where)
    {
        const QJsonValue v = o.value(QLatin1String(key));
        if (v.isUndefined())
            return fallback;
        if (!v.isString()) {
            fail(where + QLatin1Char('.') + QLatin1String(key) + QStringLiteral(": not a text"));
            return fallback;
        }
        return v.toString();
    }
    // An absent key means false. For a value of the wrong type toBool() also gives false, so
    // reading can go on after the failure is noted.
    bool flag(const QJsonObject &o, const char *key, const QString &where)
    {
        const QJsonValue v = o.value(QLatin1String(key));
        if (v.isUndefined())
            return false;
        if (!v.isBool())
            fail(where + QLatin1Char('.') + QLatin1String(key) + QStringLiteral(": not true/false"));
        return v.toBool();
    }
    // An absent key makes text() return the fallback's own name, which the loop then finds like
    // any other. Names must match exactly, including case.
    Qt::Alignment alignment(const QJsonObject &o, const char *key, const AlignTable &table,
                            int fallback, const QString &where)
    {
        const QString name = text(o, key, QLatin1String(table[fallback].name), where);
        for (const AlignName &e : table) {
            if (name == QLatin1String(e.name))
                return e.flag;
        }
        fail(where + QLatin1Char('.') + QLatin1String(key) + QStringLiteral(": unknown alignment \"")
             + name + QLatin1Char('"'));
        return table[fallback].flag;
    }
    void fail(const QString &message)
    {
        // Only the first message is kept. Reading continues with fallback values after a failure,
        // and later complaints may be mere consequences of the first.
        if (error.isEmpty())
            error = message;
    }

    // Reads the type first, since it decides which geometry keys count. An unknown type returns
    // early with a default item; the recorded error keeps that item from being used. `where` is
    // the place put in front of messages, such as "bands[0].items[2]".
    ReportItem item(const QJsonObject &o, const QString &where)
    {
        ReportItem item;
        const QString type = text(o, "type", QString(), where);
        if (type == QLatin1String("line")) {
            item.kind = ItemKind::Line;
            // End points may be negative and in either order, as a line has a direction; the boxes
            // below must have a width and height of at least 0.
            item.rect = QRectF(QPointF(number(o, "x1", 0, where), number(o, "y1", 0, where)),
                               QPointF(number(o, "x2", 0, where), number(o, "y2", 0, where)));
        } else if (type == QLatin1String("text") || type == QLatin1String("rect")
                   || type == QLatin1String("picture") || type == QLatin1String("barcode")) {
            item.kind = type == QLatin1String("text")      ? ItemKind::Text
                        : type == QLatin1String("picture") ? ItemKind::Picture
                        : type == QLatin1String("barcode") ? ItemKind::Barcode
                                                           : ItemKind::Rect;
            item.rect = QRectF(number(o, "x", 0, where), number(o, "y", 0, where),
                               number(o, "w", 0, where, 0), number(o, "h", 0, where, 0));
        } else {
            fail(where + QStringLiteral(".type: unknown item type \"") + type + QLatin1Char('"'));
            return item;
        }
        item.lineWidth = number(o, "lineWidth", item.lineWidth, where, 0, 10);
        if (item.kind == ItemKind::Picture)
            picture(o, item, where);
        if (item.kind == ItemKind::Barcode)
            item.text = text(o, "text", QString(), where);
        if (item.kind != ItemKind::Text)
            return item;

        item.text = text(o, "text", QString(), where);
        item.fontFamily = text(o, "font", QString(), where);
        item.fontSize = number(o, "size", item.fontSize, where, 1, kLargestFont);
        item.bold = flag(o, "bold", where);
        item.wordWrap = flag(o, "wrap", where);

        // One flag per axis is combined and replaces the item's default alignment as a whole, so
        // no default flag lingers beside the one read.
        Qt::Alignment align = alignment(o, "align", kHorizontal, kLeftIndex, where);
        align |= alignment(o, "valign", kVertical, kMiddleIndex, where);
        item.align = align;

        // Letters may come in any order and repeat, since each one only sets a bit: "bl" and "lbl"
        // give the same frame.
        for (QChar c : text(o, "frame", QString(), where)) {
            switch (c.unicode()) {
            case 'l': item.frame |= FrameLeft; break;
            case 't': item.frame |= FrameTop; break;
            case 'r': item.frame |= FrameRight; break;
            case 'b': item.frame |= FrameBottom; break;
            default: fail(where + QStringLiteral(".frame: unknown side \"") + c + QLatin1Char('"'));
            }
        }
        return item;
    }

    // The path is refused here, before anything could try to open it.
    void picture(const QJsonObject &o, ReportItem &item, const QString &where)
    {
        const QString png = text(o, "png", QString(), where);
        item.pictureFile = text(o, "file", QString(), where);
        if (!png.isEmpty()) {
            // Checked on the text length, before memory is spent on decoding. Base64 turns 3 bytes
            // into 4 characters, and the extra 4 leave room for a padded last group: a limit of
            // 301 bytes would allow 301 / 3 * 4 + 4 = 404 characters.
            if (png.size() > kMostPictureBytes / 3 * 4 + 4) {
                fail(where + QStringLiteral(".png: picture too large"));
                return;
            }
            // Without the abort option Qt skips characters that are not Base64, and damaged text
            // would decode to different bytes instead of failing.
            const auto decoded = QByteArray::fromBase64Encoding(png.toLatin1(),
                                                                QByteArray::AbortOnBase64DecodingErrors);
            if (!decoded || !isPng(*decoded))
                fail(where + QStringLiteral(".png: not a PNG picture"));
            else
                item.pictureData = *decoded;
            // With an embedded picture the file name is dropped unchecked, so it must not stay in
            // the item, where something could open it later.
            item.pictureFile.clear();
        } else if (!isSafePicturePath(item.pictureFile)) {
            fail(where + QStringLiteral(".file: not a path inside the program folder \"") + item.pictureFile
                 + QLatin1Char('"'));
        }
    }

    ReportBand band(const QJsonObject &o, const QString &where)
    {
        ReportBand band;
        // An unknown name leaves the default kind in place. That may also trip the second-band
        // check in reportFromJson, but the message from here came first and stands.
        const QString name = text(o, "band", QString(), where);
        bool known = false;
        for (const BandName &b : kBandNames) {
            if (name == QLatin1String(b.name)) {
                band.kind = b.kind;
                known = true;
            }
        }
        if (!known)
            fail(where + QStringLiteral(".band: unknown band \"") + name + QLatin1Char('"'));
        band.height = number(o, "height", band.height, where, 0);
        band.stretch = flag(o, "stretch", where);
        // The range is checked before the cast, so the value fits an int; a fraction is cut off,
        // 2.7 becoming 2.
        band.columns = int(number(o, "columns", 1, where, 1, kMostColumns));
        band.columnWidth = number(o, "columnWidth", 0, where, 0);
        const QJsonValue items = o.value(QStringLiteral("items"));
        if (!items.isUndefined() && !items.isArray())
            fail(where + QStringLiteral(".items: not a list"));
        // toArray() gives an empty list for an absent or wrong value, so the loop simply does not
        // run and the band has no items.
        const QJsonArray list = items.toArray();
        for (int i = 0; i < list.size(); ++i) {
            const QString at = where + QStringLiteral(".items[%1]").arg(i);
            if (!list.at(i).isObject())
                fail(at + QStringLiteral(": not an object"));
            else
                band.items.append(item(list.at(i).toObject(), at));
        }
        return band;
    }
};

} // namespace

QString templateFileName(const QString &baseName)
{
    return baseName + QStringLiteral(".report.json");
}

QString templatePath(const QString &homeDir, const QString &baseName)
{
    return QDir(homeDir).filePath(QStringLiteral("report/") + templateFileName(baseName));
}

// QJsonObject keeps its keys sorted, so the file lists them alphabetically, not in the order set
// here. Report::fallbackNote and pictureFolder are not written: they describe how a report was
// loaded and are set again by loadDocumentTemplate.
QByteArray reportToJson(const Report &report)
{
    QJsonObject root;
    root[QStringLiteral("format")] = kFormat;
    root[QStringLiteral("version")] = kVersion;
    root[QStringLiteral("name")] = report.name;
    root[QStringLiteral("dataSet")] = report.dataSetName;
    root[QStringLiteral("font")] = report.fontFamily;

    QJsonObject margins;
    margins[QStringLiteral("left")] = report.page.margins.left();
    margins[QStringLiteral("top")] = report.page.margins.top();
    margins[QStringLiteral("right")] = report.page.margins.right();
    margins[QStringLiteral("bottom")] = report.page.margins.bottom();
    QJsonObject page;
    page[QStringLiteral("width")] = report.page.paperSize.width();
    page[QStringLiteral("height")] = report.page.paperSize.height();
    page[QStringLiteral("landscape")] = report.page.landscape;
    page[QStringLiteral("margins")] = margins;
    root[QStringLiteral("page")] = page;

    QJsonArray bands;
    for (const ReportBand &band : report.bands) {
        QJsonObject b;
        b[QStringLiteral("band")] = bandName(band.kind);
        b[QStringLiteral("height")] = band.height;
        // These three are written only when they differ from what Reader::band assumes for an
        // absent key: false, 1 and 0.
        if (band.stretch)
            b[QStringLiteral("stretch")] = true;
        if (band.columns != 1)
            b[QStringLiteral("columns")] = band.columns;
        if (band.columnWidth != 0)
            b[QStringLiteral("columnWidth")] = band.columnWidth;
        QJsonArray items;
        for (const ReportItem &item : band.items)
            items.append(reportItemToJson(item));
        b[QStringLiteral("items")] = items;
        bands.append(b);
    }
    root[QStringLiteral("bands")] = bands;
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

// Works in two stages. Text that is not JSON, has the wrong format or version, or has no band list
// is refused at once; other problems collect in the Reader and are judged after the last band, so
// no partly valid report gets out.
std::optional<Report> reportFromJson(const QByteArray &json, QString *error)
{
    auto failed = [&](const QString &message) -> std::optional<Report> {
        if (error)
            *error = message;
        return std::nullopt;
    };
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return failed(parseError.errorString() + QStringLiteral(" at offset %1").arg(parseError.offset));
    if (!doc.isObject())
        return failed(QStringLiteral("not a report template"));
    const QJsonObject root = doc.object();
    if (root.value(QStringLiteral("format")).toString() != kFormat)
        return failed(QStringLiteral("not a report template (format)"));
    // An absent version reads as 0 and passes; only a number above kVersion is refused.
    if (root.value(QStringLiteral("version")).toInt() > kVersion)
        return failed(QStringLiteral("template version %1 is newer than this program")
                          .arg(root.value(QStringLiteral("version")).toInt()));

    Reader r;
    Report report;
    report.name = r.text(root, "name", QString(), QStringLiteral("report"));
    report.dataSetName = r.text(root, "dataSet", report.dataSetName, QStringLiteral("report"));
    report.fontFamily = r.text(root, "font", report.fontFamily, QStringLiteral("report"));
    // Catches a key that is present but empty as well.
    if (report.fontFamily.isEmpty())
        report.fontFamily = Report::defaultFontFamily();

    // An absent object becomes an empty one, so each key below takes its fallback: a 210 x 297
    // page with margins of 10.
    const QJsonObject page = root.value(QStringLiteral("page")).toObject();
    const QJsonObject margins = page.value(QStringLiteral("margins")).toObject();
    report.page.paperSize = QSizeF(r.number(page, "width", 210, QStringLiteral("page"), 10),
                                   r.number(page, "height", 297, QStringLiteral("page"), 10));
    report.page.landscape = r.flag(page, "landscape", QStringLiteral("page"));
    report.page.margins = QMarginsF(r.number(margins, "left", 10, QStringLiteral("margins"), 0),
                                    r.number(margins, "top", 10, QStringLiteral("margins"), 0),
                                    r.number(margins, "right", 10, QStringLiteral("margins"), 0),
                                    r.number(margins, "bottom", 10, QStringLiteral("margins"), 0));
    const QSizeF size = report.page.size();
    // Strictly less is required, so that some area remains: on a page 210 wide, margins of 105 and
    // 105 already fail. The check needs paper size, orientation and margins to be set first.
    if (report.page.margins.left() + report.page.margins.right() >= size.width()
        || report.page.margins.top() + report.page.margins.bottom() >= size.height())
        r.fail(QStringLiteral("margins: no room left on the page"));

    const QJsonValue bands = root.value(QStringLiteral("bands"));
    if (!bands.isArray())
        return failed(QStringLiteral("bands: missing"));
    const QJsonArray list = bands.toArray();
    for (int i = 0; i < list.size(); ++i) {
        const QString at = QStringLiteral("bands[%1]").arg(i);
        if (!list.at(i).isObject()) {
            r.fail(at + QStringLiteral(": not an object"));
            continue;
        }
        const ReportBand band = r.band(list.at(i).toObject(), at);
        // Looked up before the append; afterwards the search would find the band just added and
        // every band would count as a second one.
        if (report.band(band.kind))
            r.fail(at + QStringLiteral(": a second ") + bandName(band.kind) + QStringLiteral(" band"));
        report.bands.append(band);
    }
    if (!r.error.isEmpty())
        return failed(r.error);
    return report;
}

QString bandKindName(BandKind kind)
{
    return bandName(kind);
}

// The match is exact and case-sensitive; other text gives nullopt.
std::optional<BandKind> bandKindFromName(const QString &name)
{
    for (const BandName &b : kBandNames) {
        if (name == QLatin1String(b.name))
            return b.kind;
    }
    return std::nullopt;
}

// Uses the same Reader::item as a whole template, so limits and picture checks are identical.
// Messages start with "item", as in "item.x: invalid number".
std::optional<ReportItem> reportItemFromJson(const QJsonObject &object, QString *error)
{
    Reader r;
    const ReportItem item = r.item(object, QStringLiteral("item"));
    if (!r.error.isEmpty()) {
        if (error)
            *error = r.error;
        return std::nullopt;
    }
    return item;
}

bool saveReport(const Report &report, const QString &path, QString *error)
{
    // Creates the folder on the first save. Its result is not needed here, because a folder that
    // could not be made shows up as a failing open() below.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    // The order matters: QSaveFile writes to a temporary file and replaces the target only in
    // commit(). If opening or writing fails, commit() is not reached and the old file stays as it
    // was.
    if (!file.open(QIODevice::WriteOnly) || file.write(reportToJson(report)) < 0 || !file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

std::optional<Report> loadReport(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return std::nullopt;
    }
    return reportFromJson(file.readAll(), error);
}

QString missingTemplateNote()
{
    return QStringLiteral("（模板文件缺失，使用内置格式）");
}

QString unreadableTemplateNote()
{
    return QStringLiteral("（模板文件无法读取，使用内置格式）");
}

Report loadDocumentTemplate(const QString &homeDir, const QString &baseName, QString *problem)
{
    // Built even when the template file turns out fine, so an unknown name throws whatever lies on
    // disk, and the fallback is ready for both failure cases.
    Report builtIn = builtinDocumentReport(baseName);   // throws for an unknown name
    const QString path = templatePath(homeDir, baseName);
    QString why;
    // Tested separately from loading so that an absent file gets its own note; one that exists but
    // cannot be opened or parsed goes to the last branch.
    if (!QFileInfo::exists(path)) {
        builtIn.fallbackNote = missingTemplateNote();
        why = path + QStringLiteral(": missing");
    } else if (std::optional<Report> loaded = loadReport(path, &why)) {
        // Cleared on success, so a caller can reuse one string and take a non-empty value as the
        // sign of a fallback.
        if (problem)
            problem->clear();
        // Picture files are named relative to the program folder, so the report must carry that
        // folder. The built-in layout gets it too, further down.
        loaded->pictureFolder = homeDir;
        return *loaded;
    } else {
        builtIn.fallbackNote = unreadableTemplateNote();
        why = path + QStringLiteral(": ") + why;
    }
    if (problem)
        *problem = why;
    builtIn.pictureFolder = homeDir;
    return builtIn;
}

void restoreDocumentTemplate(const QString &homeDir, const QString &baseName)
{
    // The built-in layout is created before the save begins, so an unknown name throws from there
    // and the existing file is not touched.
    saveDocumentTemplate(homeDir, baseName, builtinDocumentReport(baseName));
}

void saveDocumentTemplate(const QString &homeDir, const QString &baseName, const Report &report)
{
    // Checked before a path is built from the name, so an unknown name creates neither a folder
    // nor a file.
    if (!designerFormNames().contains(baseName))
        throw Refusal{QStringLiteral("没有名为“%1”的单据格式！").arg(baseName)};
    QString error;
    // saveReport reports failure by its return value; here it becomes an exception carrying the
    // file error's text.
    if (!saveReport(report, templatePath(homeDir, baseName), &error))
        throw DbError(QStringLiteral("模板文件无法保存：") + error);
}
