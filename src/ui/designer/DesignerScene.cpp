/*
 * Draws the report under design on a scene whose unit is one millimetre. rebuild() throws the
 * whole scene away and makes it anew from the model: paper and grid, a caption strip and an
 * outline for each band, and an ObjectItem for each object, which paints itself according to its
 * kind. setGrow() stretches a single object without a rebuild. Loaded pictures are cached by the
 * scene and survive rebuilding.
 */
#include "DesignerScene.h"

#include "reports/BarcodeLabels.h"
#include "reports/ReportPicture.h"
#include "reports/ReportRenderer.h"

#include <QCryptographicHash>
#include <QGraphicsSimpleTextItem>
#include <QPainter>
#include <QRegularExpression>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

constexpr double kPointMm = 25.4 / 72;

// A text as the page shows it: a column of the data set by its name alone
// ([g_name] for [frxDBDataset1."g_name"]), so narrow cells stay readable.
QString shownText(const QString &text)
{
    static const QRegularExpression column(uR"re(\w+\s*\.\s*"([^"]*)")re"_s);
    return QString(text).replace(column, uR"(\1)"_s);
}

// Needs at least one character between the brackets, so a bare [] counts as plain text.
bool holdsExpression(const QString &text)
{
    static const QRegularExpression expression(uR"re(\[[^\[\]]+\])re"_s);
    return expression.match(text).hasMatch();
}

} // namespace


ObjectItem::ObjectItem(const ReportItem &item, QPointF origin, const QString &reportFont, bool selected,
                   const QImage &picture)
    : m_item(item), m_origin(origin), m_font(reportFont), m_selected(selected), m_picture(picture)
{
    // Puts a selected object over its neighbours, so that its outline and handle are not hidden.
    setZValue(selected ? 2 : 1);
}

QRectF ObjectItem::box() const
{
    QRectF r = m_item.rect.translated(m_origin);
    // A line may run up or to the left and then has a negative width or height; a rectangle for
    // bounds and outlines needs positive ones.
    if (m_item.kind == ItemKind::Line)
        r = r.normalized();
    r.setSize(r.size() + QSizeF(m_grow.x(), m_grow.y()));
    return r;
}
void ObjectItem::setGrow(QPointF grow)
{
    // Has to come before m_grow changes, while the scene can still ask for the old bounds.
    prepareGeometryChange();
    m_grow = grow;
}

void ObjectItem::paint(QPainter *p, const QStyleOptionGraphicsItem *, QWidget *)
{
    const QRectF r = box();
    // The floor of 0.1 mm also avoids a pen of width 0, which Qt draws one pixel wide at any zoom
    // instead of scaling it.
    QPen pen(Qt::black, std::max(m_item.lineWidth, 0.1));
    p->setPen(pen);
    switch (m_item.kind) {
    case ItemKind::Line: {
        // Taken from the raw rectangle, not from box(): normalised, a line of width 20 and height
        // -10 would fall to the right instead of rising.
        QRectF l = m_item.rect.translated(m_origin);
        l.setSize(l.size() + QSizeF(m_grow.x(), m_grow.y()));
        p->drawLine(l.topLeft(), l.bottomRight());
        break;
    }
    case ItemKind::Rect:
        p->drawRect(r);
        break;
    case ItemKind::Picture:
        if (m_picture.isNull()) {
            // Nothing to show (missing file): the print leaves an empty frame.
            p->drawRect(r);
            // Width 0 is wanted here: guide lines stay one pixel thin however far the view is
            // zoomed.
            p->setPen(QPen(QColor(180, 180, 180), 0));
            p->drawLine(r.topLeft(), r.bottomRight());
            p->drawLine(r.topRight(), r.bottomLeft());
        } else {
            // The largest size that keeps the proportions: a 400 x 200 picture in a 40 x 40 box is
            // drawn 40 x 20, centred.
            QRectF target(QPointF(), QSizeF(m_picture.size()).scaled(r.size(), Qt::KeepAspectRatio));
            target.moveCenter(r.center());
            p->drawImage(target, m_picture);
            p->setPen(QPen(QColor(180, 180, 180), 0, Qt::DotLine));
            p->drawRect(r);
        }
        break;
    case ItemKind::Barcode: {
        // A sample symbol shows the place and proportions; the print encodes
        // each row's value. Drawn at a tenth of a millimetre, so the digits
        // under the bars get a font size of whole units.
        constexpr double kFine = 10;
        // An expression has no value while designing, so it counts as empty and the sample is
        // drawn. A fixed text is tried first and gives way to the sample when paintBarcode()
        // returns false.
        const QString value = holdsExpression(m_item.text) ? QString() : m_item.text.trimmed();
        p->save();
        p->scale(1 / kFine, 1 / kFine);
        // The factor cancels the painter's scale: a box of 40 x 15 mm is painted as 400 x 150
        // units and lands at its true size.
        const QRectF fine(r.topLeft() * kFine, r.size() * kFine);
        if (value.isEmpty() || !BarcodeLabels::paintBarcode(*p, fine, value))
            BarcodeLabels::paintBarcode(*p, fine, u"6901234567892"_s);
        p->restore();
        p->setPen(QPen(QColor(0, 60, 150), 0, Qt::DotLine));
        p->setBrush(Qt::NoBrush);
        p->drawRect(r);
        break;
    }
    case ItemKind::Text: {
        // Set large and scaled down: a font of a pixel or two is hinted
        // into heavy strokes that read as bold.
        constexpr int kBase = 64;
        QFont f;
        f.setFamilies(reportFontFamilies(m_item.fontFamily.isEmpty() ? m_font : m_item.fontFamily));
        f.setPixelSize(kBase);
        f.setBold(m_item.bold);
        p->save();
        // Takes the 64 pixel font to its size in millimetres: 12 points are 12 * 25.4 / 72 = 4.23
        // mm, and 4.23 / 64 gives about 0.066.
        const double scale = m_item.fontSize * kPointMm / kBase;
        // Set before the translation and scaling, because r is in scene coordinates.
        p->setClipRect(r, Qt::IntersectClip);   // as the print cuts a text to its box
        p->translate(r.topLeft());
        p->scale(scale, scale);
        p->setFont(f);
        if (holdsExpression(m_item.text))
            p->setPen(QColor(0, 60, 150));   // printed with its values in place
        const QString shown = shownText(m_item.text);
        // Lengths in millimetres are divided by the scale, as the painter now counts in font
        // pixels. The text keeps 0.3 mm free at the left and right, hence 0.6 off the width.
        const QRectF inner(0.3 / scale, 0, (r.width() - 0.6) / scale, r.height() / scale);
        p->drawText(inner, int(m_item.align) | (m_item.wordWrap ? Qt::TextWordWrap : 0), shown);
        // Ends clip and scale and brings back the black pen of the line width, which the frame
        // sides below rely on.
        p->restore();
        if (m_item.frame & FrameLeft) p->drawLine(r.topLeft(), r.bottomLeft());
        if (m_item.frame & FrameTop) p->drawLine(r.topLeft(), r.topRight());
        if (m_item.frame & FrameRight) p->drawLine(r.topRight(), r.bottomRight());
        if (m_item.frame & FrameBottom) p->drawLine(r.bottomLeft(), r.bottomRight());
        // A text without a frame gets a dotted outline, so its box can be seen in the designer.
        if (m_item.frame == FrameNone) {
            p->setPen(QPen(QColor(180, 180, 180), 0, Qt::DotLine));
            p->drawRect(r);
        }
        break;
    }
    }
    if (m_selected) {
        p->setPen(QPen(QColor(0, 90, 200), 0, Qt::DashLine));
        p->setBrush(Qt::NoBrush);
        p->drawRect(r);
        p->setBrush(QColor(0, 90, 200));
        // The handle starts 1 mm inside the corner and ends 0.6 mm outside it, which the item's
        // bounding rectangle has to allow for.
        p->drawRect(QRectF(r.bottomRight() - QPointF(1, 1), QSizeF(1.6, 1.6)));
    }
}


DesignerScene::DesignerScene(const ReportEditModel &model, const QString &homeDir, QObject *parent)
    : QGraphicsScene(parent), m_model(model), m_homeDir(homeDir)
{
}

QImage DesignerScene::pictureOf(const ReportItem &item)
{
    // Embedded bytes go by their hash, so equal pictures share one entry and changed bytes get a
    // new one; a linked picture goes by its file name.
    const QByteArray key = item.pictureData.isEmpty()
                               ? item.pictureFile.toUtf8()
                               : QCryptographicHash::hash(item.pictureData, QCryptographicHash::Sha1);
    auto it = m_pictures.constFind(key);
    if (it == m_pictures.constEnd())
        it = m_pictures.insert(key, loadReportPicture(item, m_homeDir));
    return it.value();
}

void DesignerScene::rebuild()
{
    // Deletes the items too, so no pointer to an ObjectItem may be kept across a rebuild.
    clear();
    const Report &report = m_model.report();
    const QSizeF page = report.page.size();
    const double width = report.page.printableWidth();
    const double left = report.page.margins.left();
    const QFont captionFont(report.fontFamily);
    // Drawn in print order, whatever order the file lists them in.
    for (int i : m_model.bandsInPrintOrder()) {
        const ReportBand &b = report.bands[i];
        // The origin is the top of the band's own area; its caption strip lies directly above,
        // kCaption high.
        const double top = m_model.bandOrigin(i).y();
        const double y = top - ReportEditModel::kCaption;
        auto *caption = addRect(QRectF(left, y, width, ReportEditModel::kCaption), Qt::NoPen, QColor(225, 230, 240));
        caption->setZValue(0.5);
        auto *label = addSimpleText(bandCaption(b.kind));
        QFont f = captionFont;
        f.setPixelSize(30);   // 3 mm, set large: tiny pixel sizes are hinted into bold strokes
        label->setFont(f);
        label->setScale(0.1);
        label->setPos(left + 1, y + 0.8);
        label->setZValue(0.6);
        auto *area = addRect(QRectF(left, top, width, b.height), QPen(QColor(160, 170, 190), 0, Qt::DashLine));
        area->setZValue(0.4);
    }
    const double height = m_model.pageHeight();
    auto *paper = addRect(QRectF(0, 0, page.width(), height), QPen(Qt::gray, 0), Qt::white);
    // Stacking goes by these values, not by the order of adding: paper -1, grid -0.5, band outline
    // 0.4, strip 0.5, caption 0.6, objects 1 or 2. The paper can therefore come after the bands.
    paper->setZValue(-1);
    // The grid, faint, every 5 mm so it stays readable at any zoom.
    QPen grid(QColor(235, 235, 235), 0);
    for (double x = 0; x <= page.width(); x += 5)
        addLine(x, 0, x, height, grid)->setZValue(-0.5);
    for (double gy = 0; gy <= height; gy += 5)
        addLine(0, gy, page.width(), gy, grid)->setZValue(-0.5);

    const QList<ItemRef> selection = m_model.selection();
    // Runs by index in report.bands, not in print order, because the ItemRef values of the
    // selection hold those indices.
    for (int b = 0; b < report.bands.size(); ++b) {
        const QList<ReportItem> &items = report.bands[b].items;
        for (int i = 0; i < items.size(); ++i)
            addItem(new ObjectItem(items[i], m_model.bandOrigin(b), report.fontFamily,
                                   selection.contains(ItemRef{b, i}),
                                   items[i].kind == ItemKind::Picture ? pictureOf(items[i]) : QImage()));
    }
    // Leaves 5 mm around the paper: a page 210 wide gives a scene from -5 to 215.
    setSceneRect(QRectF(-5, -5, page.width() + 10, height + 10));
}
