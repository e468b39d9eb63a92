#include "ReportDesigner.h"

#include "DesignerView.h"
#include "core/Context.h"
#include "core/Errors.h"
#include "documents/DocumentKind.h"
#include "reports/DocumentForms.h"
#include "reports/DocumentPrint.h"
#include "reports/ReportData.h"
#include "reports/ReportPicture.h"
#include "reports/ReportRenderer.h"
#include "reports/ReportTemplate.h"
#include "ui/common/Prompter.h"
#include "ui/reports/ReportPreview.h"

#include <QBuffer>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QCryptographicHash>
#include <QFileDialog>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMenu>
#include <QRubberBand>
#include <QDoubleSpinBox>
#include <QDate>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QSplitter>
#include <QTabWidget>
#include <QTreeWidget>
#include <QUndoStack>
#include <QVBoxLayout>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

constexpr double kCaption = 5;     // mm: the strip naming a band above its area
constexpr double kPointMm = 25.4 / 72;
// Objects on the clipboard: a JSON list of {"band": name, "item": object}.
const QString kItemsMime = u"application/x-pelora-report-items"_s;
constexpr int kMostPastedItems = 500;

// The bands in the order they print (and the designer draws them).
constexpr BandKind kPrintOrder[] = {BandKind::ReportTitle, BandKind::PageHeader, BandKind::ColumnHeader,
                                    BandKind::MasterData,  BandKind::ReportSummary, BandKind::PageFooter};

// Last first, so taking one out leaves the places of those still to come.
QList<ItemRef> lastFirst(QList<ItemRef> refs)
{
    std::sort(refs.begin(), refs.end(), [](const ItemRef &a, const ItemRef &b) {
        return a.band != b.band ? a.band > b.band : a.item > b.item;
    });
    return refs;
}

QString bandCaption(BandKind kind)
{
    switch (kind) {
    case BandKind::ReportTitle: return u"报表标题"_s;
    case BandKind::PageHeader: return u"页眉"_s;
    case BandKind::ColumnHeader: return u"列标题"_s;
    case BandKind::MasterData: return u"明细数据"_s;
    case BandKind::ReportSummary: return u"报表合计"_s;
    case BandKind::PageFooter: return u"页脚"_s;
    }
    return {};
}

// A text as the page shows it: a column of the data set by its name alone
// ([g_name] for [frxDBDataset1."g_name"]), so narrow cells stay readable.
QString shownText(const QString &text)
{
    static const QRegularExpression column(uR"re(\w+\s*\.\s*"([^"]*)")re"_s);
    return QString(text).replace(column, uR"(\1)"_s);
}

bool holdsExpression(const QString &text)
{
    static const QRegularExpression expression(uR"re(\[[^\[\]]+\])re"_s);
    return expression.match(text).hasMatch();
}

// One template object drawn to scale. Its geometry is the model's; while
// the mouse drags, pos() and m_grow carry the not yet committed change.
class ObjectItem : public QGraphicsItem
{
public:
    ObjectItem(const ReportItem &item, QPointF origin, const QString &reportFont, bool selected,
               const QImage &picture = {})
        : m_item(item), m_origin(origin), m_font(reportFont), m_selected(selected), m_picture(picture)
    {
        setZValue(selected ? 2 : 1);
    }

    QRectF box() const
    {
        QRectF r = m_item.rect.translated(m_origin);
        if (m_item.kind == ItemKind::Line)
            r = r.normalized();
        r.setSize(r.size() + QSizeF(m_grow.x(), m_grow.y()));
        return r;
    }
    void setGrow(QPointF grow)
    {
        prepareGeometryChange();
        m_grow = grow;
    }
    QRectF boundingRect() const override { return box().adjusted(-1, -1, 1, 1); }

    void paint(QPainter *p, const QStyleOptionGraphicsItem *, QWidget *) override
    {
        const QRectF r = box();
        QPen pen(Qt::black, std::max(m_item.lineWidth, 0.1));
        p->setPen(pen);
        switch (m_item.kind) {
        case ItemKind::Line: {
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
                p->setPen(QPen(QColor(180, 180, 180), 0));
                p->drawLine(r.topLeft(), r.bottomRight());
                p->drawLine(r.topRight(), r.bottomLeft());
            } else {
                QRectF target(QPointF(), QSizeF(m_picture.size()).scaled(r.size(), Qt::KeepAspectRatio));
                target.moveCenter(r.center());
                p->drawImage(target, m_picture);
                p->setPen(QPen(QColor(180, 180, 180), 0, Qt::DotLine));
                p->drawRect(r);
            }
            break;
        case ItemKind::Text: {
            // Set large and scaled down: a font of a pixel or two is hinted
            // into heavy strokes that read as bold.
            constexpr int kBase = 64;
            QFont f;
            f.setFamilies(reportFontFamilies(m_item.fontFamily.isEmpty() ? m_font : m_item.fontFamily));
            f.setPixelSize(kBase);
            f.setBold(m_item.bold);
            p->save();
            const double scale = m_item.fontSize * kPointMm / kBase;
            p->setClipRect(r, Qt::IntersectClip);   // as the print cuts a text to its box
            p->translate(r.topLeft());
            p->scale(scale, scale);
            p->setFont(f);
            if (holdsExpression(m_item.text))
                p->setPen(QColor(0, 60, 150));   // printed with its values in place
            const QString shown = shownText(m_item.text);
            const QRectF inner(0.3 / scale, 0, (r.width() - 0.6) / scale, r.height() / scale);
            p->drawText(inner, int(m_item.align) | (m_item.wordWrap ? Qt::TextWordWrap : 0), shown);
            p->restore();
            if (m_item.frame & FrameLeft) p->drawLine(r.topLeft(), r.bottomLeft());
            if (m_item.frame & FrameTop) p->drawLine(r.topLeft(), r.topRight());
            if (m_item.frame & FrameRight) p->drawLine(r.topRight(), r.bottomRight());
            if (m_item.frame & FrameBottom) p->drawLine(r.bottomLeft(), r.bottomRight());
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
            p->drawRect(QRectF(r.bottomRight() - QPointF(1, 1), QSizeF(1.6, 1.6)));
        }
    }

private:
    ReportItem m_item;
    QPointF m_origin;
    QString m_font;
    bool m_selected;
    QImage m_picture;
    QPointF m_grow;
};

// The list of fields and variables: a drag carries the expression as text.
class FieldTree : public QTreeWidget
{
protected:
    QMimeData *mimeData(const QList<QTreeWidgetItem *> &items) const override
    {
        QMimeData *m = QTreeWidget::mimeData(items);
        if (m && !items.isEmpty() && items.first()->parent())
            m->setText(items.first()->text(0));
        return m;
    }
};

// A step of the undo stack: the whole report before and after, with the
// selection of each side.
} // namespace

class ReportEdit : public QUndoCommand
{
public:
    ReportEdit(ReportDesigner *d, Report before, QList<ItemRef> beforeSel, Report after,
               QList<ItemRef> afterSel, const QString &text, const QString &mergeKey = {})
        : QUndoCommand(text), m_d(d), m_before(std::move(before)), m_after(std::move(after)),
          m_beforeSel(std::move(beforeSel)), m_afterSel(std::move(afterSel)), m_mergeKey(mergeKey)
    {
    }
    void undo() override { m_d->setReport(m_before, m_beforeSel); }
    void redo() override { m_d->setReport(m_after, m_afterSel); }

    // The steps of a spin box: one change of one property of the same objects.
    int id() const override { return m_mergeKey.isEmpty() ? -1 : 1; }
    bool mergeWith(const QUndoCommand *other) override
    {
        const auto *next = static_cast<const ReportEdit *>(other);
        if (next->m_mergeKey != m_mergeKey || next->m_beforeSel != m_afterSel)
            return false;
        m_after = next->m_after;
        m_afterSel = next->m_afterSel;
        setObsolete(m_after == m_before);   // stepped back to where it began
        return true;
    }

private:
    ReportDesigner *m_d;
    Report m_before, m_after;
    QList<ItemRef> m_beforeSel, m_afterSel;
    QString m_mergeKey;
};

namespace {

// The form's expressions, as its shipped layout uses them.
void collectExpressions(const Report &r, QStringList *fields, QStringList *variables)
{
    static const QRegularExpression bracket(u"\\[([^\\[\\]]+)\\]"_s);
    static const QRegularExpression column(u"^frxDBDataset1\\.\"([^\"]+)\"(:\\d+)?$"_s);
    static const QRegularExpression name(u"^[A-Za-z_][A-Za-z0-9_]*$"_s);
    for (const ReportBand &b : r.bands) {
        for (const ReportItem &item : b.items) {
            auto it = bracket.globalMatch(item.text);
            while (it.hasNext()) {
                const QString inner = it.next().captured(1);
                if (const auto m = column.match(inner); m.hasMatch()) {
                    const QString e = u"[frxDBDataset1.\"%1\"]"_s.arg(m.captured(1));
                    if (!fields->contains(e))
                        fields->append(e);
                } else if (name.match(inner).hasMatch() && !variables->contains(u"["_s + inner + u"]"_s)) {
                    variables->append(u"["_s + inner + u"]"_s);
                }
            }
        }
    }
}


QDoubleSpinBox *mmBox(double max = 2000)
{
    auto *box = new QDoubleSpinBox;
    box->setRange(0, max);
    box->setDecimals(1);
    box->setSingleStep(1);
    box->setKeyboardTracking(false);
    return box;
}

} // namespace

ReportDesigner::ReportDesigner(Context &ctx, const QString &baseName, QWidget *parent)
    : QDialog(parent), m_ctx(ctx), m_base(baseName), m_undo(new QUndoStack(this)),
      m_scene(new QGraphicsScene(this)), m_view(new DesignerView(this, m_scene))
{
    setObjectName(u"ReportDesigner"_s);
    m_report = loadDocumentTemplate(ctx.db.homeDir(), baseName, &m_problem);
    const bool unreadable = !m_report.fallbackNote.isEmpty() && m_report.fallbackNote != missingTemplateNote();
    if (!unreadable)
        m_problem.clear();   // a missing file is no error: the built-in layout opens
    m_report.fallbackNote.clear();
    setWindowTitle(u"报表设计 - "_s + m_report.name);

    auto *tabs = new QTabWidget;
    tabs->addTab(buildPanel(), u"属性"_s);
    tabs->addTab(buildPagePanel(), u"页面"_s);
    m_fields = new FieldTree;
    m_fields->setObjectName(u"tv_Fields"_s);
    m_fields->setHeaderHidden(true);
    m_fields->setDragEnabled(true);
    {
        auto *data = new QTreeWidgetItem(m_fields, {m_report.dataSetName});
        for (const QString &e : fieldExpressions())
            new QTreeWidgetItem(data, {e});
        auto *vars = new QTreeWidgetItem(m_fields, {u"变量"_s});
        for (const QString &e : variableExpressions())
            new QTreeWidgetItem(vars, {e});
        m_fields->expandAll();
    }
    // The list's own drag carries the expression; double-click drops it into the current band.
    connect(m_fields, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) {
        if (item->parent())
            addText(currentBand(), QPointF(0, 0), item->text(0));
    });
    m_fields->setDragDropMode(QAbstractItemView::DragOnly);
    tabs->addTab(m_fields, u"字段和变量"_s);

    auto *split = new QSplitter;
    split->addWidget(m_view);
    split->addWidget(tabs);
    split->setStretchFactor(0, 1);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(buildToolBar());
    layout->addWidget(split, 1);
    resize(1100, 720);

    rebuildScene();
    refreshPanel();
    m_view->setFocus();
}

// ---------------------------------------------------------------- the model

QStringList ReportDesigner::fieldExpressions() const
{
    QStringList fields, variables;
    collectExpressions(builtinDocumentReport(m_base), &fields, &variables);
    collectExpressions(m_report, &fields, &variables);
    for (const char *c : {"g_sn", "g_name", "gg_name", "color_name", "dw_name", "g_sptm", "gl_djh", "a_name"}) {
        const QString e = u"[frxDBDataset1.\"%1\"]"_s.arg(QLatin1String(c));
        if (!fields.contains(e))
            fields.append(e);
    }
    return fields;
}

QStringList ReportDesigner::variableExpressions() const
{
    QStringList fields, variables;
    collectExpressions(builtinDocumentReport(m_base), &fields, &variables);
    collectExpressions(m_report, &fields, &variables);
    for (const char *v : {"comName", "comTele", "comAddress", "jhDate", "Note", "PAGE#", "TOTALPAGES#", "LINE#", "COUNT#"}) {
        const QString e = u"["_s + QLatin1String(v) + u"]"_s;
        if (!variables.contains(e))
            variables.append(e);
    }
    return variables;
}

void ReportDesigner::setReport(const Report &report, const QList<ItemRef> &selection)
{
    m_report = report;
    m_selection.clear();
    for (const ItemRef &r : selection) {
        if (r.band >= 0 && r.band < m_report.bands.size() && r.item >= 0
            && r.item < m_report.bands[r.band].items.size())
            m_selection.append(r);
    }
    rebuildScene();
    refreshPanel();
}

void ReportDesigner::push(const Report &after, const QList<ItemRef> &afterSelection, const QString &what,
                          const QString &mergeKey)
{
    m_undo->push(new ReportEdit(this, m_report, m_selection, after, afterSelection, what, mergeKey));
}

void ReportDesigner::replaceReport(const Report &report, const QString &what, const QString &mergeKey)
{
    if (report == m_report)
        return;
    push(report, m_selection, what, mergeKey);
}

void ReportDesigner::select(const QList<ItemRef> &items)
{
    setReport(m_report, items);
}

int ReportDesigner::currentBand() const
{
    if (!m_selection.isEmpty())
        return m_selection.first().band;
    for (int i = 0; i < m_report.bands.size(); ++i) {
        if (m_report.bands[i].kind == BandKind::MasterData)
            return i;
    }
    return m_report.bands.isEmpty() ? -1 : 0;
}

void ReportDesigner::setSnap(bool on)
{
    m_snap = on;
}

double ReportDesigner::snap(double v) const
{
    return m_snap ? std::round(v / m_grid) * m_grid : v;
}

void ReportDesigner::moveSelection(double dx, double dy, int toBand)
{
    if (m_selection.isEmpty())
        return;
    Report r = m_report;
    if (toBand < 0 || toBand >= r.bands.size()) {
        for (const ItemRef &ref : m_selection) {
            QRectF &rect = r.bands[ref.band].items[ref.item].rect;
            const QPointF moved(snap(std::min(rect.left(), rect.right()) + dx) - std::min(rect.left(), rect.right()),
                                snap(std::min(rect.top(), rect.bottom()) + dy) - std::min(rect.top(), rect.bottom()));
            rect.translate(moved);
        }
        replaceReport(r, u"移动"_s);
        return;
    }
    // Into another band: the same place on the page, kept inside the band's height.
    QList<ReportItem> moving;
    for (const ItemRef &ref : lastFirst(m_selection)) {
        ReportItem item = r.bands[ref.band].items.takeAt(ref.item);
        const QRectF box = item.rect.normalized().translated(QPointF(dx, dy) + bandOrigin(ref.band)
                                                             - bandOrigin(toBand));
        const double room = std::max(0.0, r.bands[toBand].height - box.height());
        const QPointF to(snap(box.left()), std::clamp(snap(box.top()), 0.0, room));
        item.rect.translate(to - item.rect.normalized().topLeft());
        moving.prepend(item);
    }
    QList<ItemRef> moved;
    for (const ReportItem &item : moving) {
        r.bands[toBand].items.append(item);
        moved.append({toBand, int(r.bands[toBand].items.size()) - 1});
    }
    push(r, moved, u"移到%1"_s.arg(bandCaption(r.bands[toBand].kind)));
}

void ReportDesigner::resizeSelection(double dw, double dh)
{
    if (m_selection.isEmpty())
        return;
    Report r = m_report;
    for (const ItemRef &ref : m_selection) {
        ReportItem &item = r.bands[ref.band].items[ref.item];
        QRectF &rect = item.rect;
        if (item.kind == ItemKind::Line) {
            rect.setRight(snap(rect.right() + dw));
            rect.setBottom(snap(rect.bottom() + dh));
        } else {
            rect.setWidth(std::max(m_snap ? m_grid : 0.5, snap(rect.right() + dw) - rect.left()));
            rect.setHeight(std::max(m_snap ? m_grid : 0.5, snap(rect.bottom() + dh) - rect.top()));
        }
    }
    replaceReport(r, u"改变大小"_s);
}

void ReportDesigner::alignSelection(Qt::Alignment edge)
{
    if (m_selection.isEmpty())
        return;
    Report r = m_report;
    // Alone, an object is centred in its band (a title over the page's
    // width); together, the others line up with the first.
    const bool alone = m_selection.size() == 1;
    const ItemRef first = m_selection.first();
    const QRectF lead = alone ? QRectF(0, 0, r.page.printableWidth(), r.bands[first.band].height)
                              : r.bands[first.band].items[first.item].rect.normalized();
    if (alone)
        edge &= Qt::AlignHCenter | Qt::AlignVCenter;
    for (const ItemRef &ref : alone ? m_selection : m_selection.mid(1)) {
        QRectF &rect = r.bands[ref.band].items[ref.item].rect;
        const QRectF n = rect.normalized();
        QPointF by;
        if (edge & Qt::AlignLeft) by.setX(lead.left() - n.left());
        if (edge & Qt::AlignRight) by.setX(lead.right() - n.right());
        if (edge & Qt::AlignHCenter) by.setX(lead.center().x() - n.center().x());
        if (edge & Qt::AlignTop) by.setY(lead.top() - n.top());
        if (edge & Qt::AlignBottom) by.setY(lead.bottom() - n.bottom());
        if (edge & Qt::AlignVCenter) by.setY(lead.center().y() - n.center().y());
        rect.translate(by);
    }
    replaceReport(r, alone ? u"居中"_s : u"对齐"_s);
}

void ReportDesigner::deleteSelection()
{
    if (m_selection.isEmpty())
        return;
    Report r = m_report;
    for (const ItemRef &ref : lastFirst(m_selection))
        r.bands[ref.band].items.removeAt(ref.item);
    push(r, {}, u"删除"_s);
}

void ReportDesigner::copySelection()
{
    if (m_selection.isEmpty())
        return;
    QJsonArray list;
    QStringList texts;
    for (const ItemRef &ref : m_selection) {
        const ReportItem &item = m_report.bands[ref.band].items[ref.item];
        list.append(QJsonObject{{u"band"_s, bandKindName(m_report.bands[ref.band].kind)},
                                {u"item"_s, reportItemToJson(item)}});
        if (item.kind == ItemKind::Text)
            texts << item.text;
    }
    auto *mime = new QMimeData;
    mime->setData(kItemsMime, QJsonDocument(list).toJson(QJsonDocument::Compact));
    mime->setText(texts.join(u'\n'));
    QGuiApplication::clipboard()->setMimeData(mime);
}

void ReportDesigner::paste()
{
    const QMimeData *mime = QGuiApplication::clipboard()->mimeData();
    if (!mime || m_report.bands.isEmpty())
        return;
    // What another program put there is outside input: every object passes
    // the template's own checks, and what fails them is left out.
    QList<QPair<std::optional<BandKind>, ReportItem>> items;
    if (mime->hasFormat(kItemsMime)) {
        const QJsonArray list = QJsonDocument::fromJson(mime->data(kItemsMime)).array();
        for (const QJsonValue &v : list) {
            if (items.size() >= kMostPastedItems)
                break;
            const QJsonObject o = v.toObject();
            if (const std::optional<ReportItem> item = reportItemFromJson(o.value(u"item"_s).toObject()))
                items.append({bandKindFromName(o.value(u"band"_s).toString()), *item});
        }
    } else if (const QString text = mime->text().trimmed(); !text.isEmpty()) {
        items.append({std::nullopt, ReportItem::textItem(0, 0, 30, 6, text.left(2000))});
    }
    if (items.isEmpty())
        return;
    Report r = m_report;
    QList<ItemRef> pasted;
    const int target = currentBand();
    for (auto [kind, item] : items) {
        // Into the band it came from when this form has it, else the current band.
        int band = target;
        for (int i = 0; kind && i < r.bands.size(); ++i) {
            if (r.bands[i].kind == *kind)
                band = i;
        }
        item.rect.translate(2 * m_grid, 2 * m_grid);
        r.bands[band].items.append(item);
        pasted.append({band, int(r.bands[band].items.size()) - 1});
    }
    push(r, pasted, u"粘贴"_s);
}

QList<BandKind> ReportDesigner::missingBands() const
{
    QList<BandKind> missing;
    for (BandKind k : kPrintOrder) {
        if (!m_report.band(k))
            missing << k;
    }
    return missing;
}

void ReportDesigner::addBand(BandKind kind)
{
    if (m_report.band(kind))
        return;
    Report r = m_report;
    // In print order, so the saved file reads top to bottom.
    int at = 0;
    while (at < r.bands.size() && int(r.bands[at].kind) < int(kind))
        ++at;
    ReportBand band;
    band.kind = kind;
    band.height = kind == BandKind::MasterData ? 6 : 8;
    r.bands.insert(at, band);
    QList<ItemRef> selection = m_selection;
    for (ItemRef &ref : selection) {
        if (ref.band >= at)
            ++ref.band;
    }
    push(r, selection, u"添加%1"_s.arg(bandCaption(kind)));
}

QList<ItemRef> ReportDesigner::itemsInside(const QRectF &sceneRect) const
{
    // QRectF::contains refuses boxes without width or height: compare the edges.
    const QRectF frame = sceneRect.normalized();
    QList<ItemRef> inside;
    for (int b = 0; b < m_report.bands.size(); ++b) {
        for (int i = 0; i < m_report.bands[b].items.size(); ++i) {
            const QRectF box = sceneBox({b, i});
            if (box.left() >= frame.left() && box.right() <= frame.right() && box.top() >= frame.top()
                && box.bottom() <= frame.bottom())
                inside.append({b, i});
        }
    }
    return inside;
}

void ReportDesigner::addItem(int band, const ReportItem &item)
{
    if (band < 0 || band >= m_report.bands.size())
        return;
    Report r = m_report;
    ReportItem placed = item;
    placed.rect.moveTopLeft(QPointF(snap(item.rect.left()), snap(item.rect.top())));
    r.bands[band].items.append(placed);
    push(r, {{band, int(r.bands[band].items.size()) - 1}}, u"添加"_s);
}

void ReportDesigner::addText(int band, QPointF pos, const QString &text)
{
    addItem(band, ReportItem::textItem(pos.x(), pos.y(), 30, 6, text));
}

bool ReportDesigner::addPicture(int band, const QString &file)
{
    const QImage image = readRasterPicture(file);
    if (image.isNull()) {
        Prompter::instance().error(this, u"无法读取图片文件：%1"_s.arg(file));
        return false;
    }
    ReportItem item = ReportItem::picture(0, 0, 40, 40, picturePathInFolder(file, m_ctx.db.homeDir()));
    if (item.pictureFile.isEmpty()) {
        // Outside the program folder: the template carries the picture itself.
        QBuffer buffer(&item.pictureData);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        if (item.pictureData.size() > kMostPictureBytes) {
            Prompter::instance().error(this, u"图片太大，不能放入报表：%1"_s.arg(file));
            return false;
        }
    }
    // 40 mm on its longer side, in its own proportions.
    const QSizeF size = QSizeF(image.size()).scaled(QSizeF(40, 40), Qt::KeepAspectRatio);
    item.rect.setSize(QSizeF(std::max(1.0, std::round(size.width())), std::max(1.0, std::round(size.height()))));
    addItem(band, item);
    return true;
}

void ReportDesigner::changeSelected(const std::function<void(ReportItem &)> &change, const QString &what,
                                    const QString &mergeKey)
{
    if (m_selection.isEmpty())
        return;
    Report r = m_report;
    for (const ItemRef &ref : m_selection)
        change(r.bands[ref.band].items[ref.item]);
    replaceReport(r, what, mergeKey);
}

// Sets one format on every bracketed expression of the selected texts:
// ":N" (decimals) or ':"form"' (a date). An empty suffix takes away only
// the formats of its own kind, so "as it stands" for dates keeps the decimals.
void ReportDesigner::applyFormat(const QString &suffix, bool date, const QString &what)
{
    static const QRegularExpression expr(uR"re(\[([^\[\]:]+)(:\d+|:"[^"\]]*")?\])re"_s);
    changeSelected([&suffix, date](ReportItem &i) {
        if (i.kind != ItemKind::Text)
            return;
        QString out;
        qsizetype pos = 0;
        for (auto it = expr.globalMatch(i.text); it.hasNext();) {
            const auto m = it.next();
            const QString old = m.captured(2);
            const bool oldIsDate = old.startsWith(u":\""_s);
            const QString kept = suffix.isEmpty() && !old.isEmpty() && oldIsDate != date ? old : suffix;
            out += i.text.mid(pos, m.capturedStart() - pos) + u'[' + m.captured(1) + kept + u']';
            pos = m.capturedEnd();
        }
        i.text = out + i.text.mid(pos);
    }, what);
}

QImage ReportDesigner::pictureOf(const ReportItem &item)
{
    const QByteArray key = item.pictureData.isEmpty()
                               ? item.pictureFile.toUtf8()
                               : QCryptographicHash::hash(item.pictureData, QCryptographicHash::Sha1);
    auto it = m_pictures.constFind(key);
    if (it == m_pictures.constEnd())
        it = m_pictures.insert(key, loadReportPicture(item, m_ctx.db.homeDir()));
    return it.value();
}

// ---------------------------------------------------------------- files

bool ReportDesigner::save()
{
    try {
        saveDocumentTemplate(m_ctx.db.homeDir(), m_base, m_report);
    } catch (const std::exception &e) {
        Prompter::instance().error(this, QString::fromStdString(e.what()));
        return false;
    }
    m_undo->setClean();
    return true;
}

void ReportDesigner::restoreDefault(bool ask)
{
    if (ask && Prompter::instance().askYesNo(this, u"确定要把“%1”恢复为默认格式吗？当前的修改将丢失。"_s.arg(m_report.name))
                   != Prompter::Yes)
        return;
    try {
        restoreDocumentTemplate(m_ctx.db.homeDir(), m_base);
    } catch (const std::exception &e) {
        Prompter::instance().error(this, QString::fromStdString(e.what()));
        return;
    }
    m_undo->clear();
    Report shipped = builtinDocumentReport(m_base);
    shipped.pictureFolder = m_ctx.db.homeDir();
    setReport(shipped, {});
    m_undo->setClean();
}

void ReportDesigner::previewData(ReportData *data, QHash<QString, QString> *variables) const
{
    // The newest stored document of the kind this form prints, when there is one.
    for (const DocumentKind *kind : documentKinds()) {
        try {
            if (documentFormName(*kind) != m_base)
                continue;
            const QString number = m_ctx.db.queryValue(
                u"select gl_djh from %1 where gl_djh like ? order by id desc limit 1"_s.arg(kind->headerTable),
                {kind->code + u"%"_s});
            if (!number.isEmpty()) {
                *data = documentPrintData(m_ctx, number);
                *variables = documentPrintVariables(m_ctx, number);
                return;
            }
        } catch (const std::exception &) {
            // A kind without a printed form, or no stored document to show: the demo rows below.
        }
    }
    QStringList columns;
    static const QRegularExpression column(u"\"([^\"]+)\""_s);
    for (const QString &e : fieldExpressions())
        columns << column.match(e).captured(1);
    *data = ReportData(columns);
    for (int row = 1; row <= 3; ++row) {
        QVariantList values;
        for (const QString &c : columns) {
            if (c.endsWith(u"_sl"_s) || c.endsWith(u"_dj"_s) || c.endsWith(u"_zje"_s) || c == u"sj"_s)
                values << row * 2;
            else if (c == u"g_name"_s)
                values << u"示例商品%1"_s.arg(row);
            else
                values << c.toUpper();
        }
        data->addRow(values);
    }
    *variables = m_ctx.settings.companyPrintVariables();
    variables->insert(u"jhDate"_s, QDate::currentDate().toString(u"yyyy-MM-dd"_s));
}

void ReportDesigner::preview()
{
    ReportData data;
    QHash<QString, QString> vars;
    try {
        previewData(&data, &vars);
    } catch (const std::exception &e) {
        Prompter::instance().error(this, QString::fromStdString(e.what()));
        return;
    }
    showReportPreview(m_report, data, vars, this);
}

void ReportDesigner::reject()
{
    if (!m_undo->isClean()) {
        switch (Prompter::instance().askYesNoCancel(this, u"报表格式已修改，是否保存？"_s)) {
        case Prompter::Yes:
            if (!save())
                return;
            break;
        case Prompter::No:
            break;
        case Prompter::Cancel:
            return;
        }
    }
    QDialog::reject();
}

void ReportDesigner::keyPressEvent(QKeyEvent *event)
{
    // Enter must not close the designer; Esc does (through reject()).
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        return;
    QDialog::keyPressEvent(event);
}

// ---------------------------------------------------------------- drawing

QPointF ReportDesigner::bandOrigin(int band) const
{
    return QPointF(m_report.page.margins.left(), m_bandTops.value(band));
}

void ReportDesigner::rebuildScene()
{
    m_scene->clear();
    m_bandTops.clear();
    const QSizeF page = m_report.page.size();
    const double width = m_report.page.printableWidth();
    double y = m_report.page.margins.top();
    QList<double> tops(m_report.bands.size());
    // Drawn in print order, whatever order the file lists them in.
    QList<int> order;
    for (BandKind k : kPrintOrder) {
        for (int i = 0; i < m_report.bands.size(); ++i) {
            if (m_report.bands[i].kind == k)
                order << i;
        }
    }
    const QFont captionFont(m_report.fontFamily);
    for (int i : order) {
        const ReportBand &b = m_report.bands[i];
        auto *caption = m_scene->addRect(QRectF(m_report.page.margins.left(), y, width, kCaption), Qt::NoPen,
                                         QColor(225, 230, 240));
        caption->setZValue(0.5);
        auto *label = m_scene->addSimpleText(bandCaption(b.kind));
        QFont f = captionFont;
        f.setPixelSize(30);   // 3 mm, set large: tiny pixel sizes are hinted into bold strokes
        label->setFont(f);
        label->setScale(0.1);
        label->setPos(m_report.page.margins.left() + 1, y + 0.8);
        label->setZValue(0.6);
        y += kCaption;
        tops[i] = y;
        auto *area = m_scene->addRect(QRectF(m_report.page.margins.left(), y, width, b.height),
                                      QPen(QColor(160, 170, 190), 0, Qt::DashLine));
        area->setZValue(0.4);
        y += b.height;
    }
    m_bandTops = tops;
    const double height = std::max(page.height(), y + m_report.page.margins.bottom());
    auto *paper = m_scene->addRect(QRectF(0, 0, page.width(), height), QPen(Qt::gray, 0), Qt::white);
    paper->setZValue(-1);
    // The grid, faint, every 5 mm so it stays readable at any zoom.
    QPen grid(QColor(235, 235, 235), 0);
    for (double x = 0; x <= page.width(); x += 5)
        m_scene->addLine(x, 0, x, height, grid)->setZValue(-0.5);
    for (double gy = 0; gy <= height; gy += 5)
        m_scene->addLine(0, gy, page.width(), gy, grid)->setZValue(-0.5);

    for (int b = 0; b < m_report.bands.size(); ++b) {
        const QList<ReportItem> &items = m_report.bands[b].items;
        for (int i = 0; i < items.size(); ++i)
            m_scene->addItem(new ObjectItem(items[i], bandOrigin(b), m_report.fontFamily,
                                            m_selection.contains(ItemRef{b, i}),
                                            items[i].kind == ItemKind::Picture ? pictureOf(items[i]) : QImage()));
    }
    m_scene->setSceneRect(QRectF(-5, -5, page.width() + 10, height + 10));
}

QRectF ReportDesigner::sceneBox(ItemRef ref) const
{
    return m_report.bands[ref.band].items[ref.item].rect.normalized().translated(bandOrigin(ref.band));
}

ItemRef ReportDesigner::itemAt(QPointF pos) const
{
    // The topmost (last drawn) object whose box, widened a little, holds the point.
    for (int b = int(m_report.bands.size()) - 1; b >= 0; --b) {
        const QList<ReportItem> &items = m_report.bands[b].items;
        for (int i = int(items.size()) - 1; i >= 0; --i) {
            if (sceneBox({b, i}).adjusted(-0.8, -0.8, 0.8, 0.8).contains(pos))
                return {b, i};
        }
    }
    return {};
}

int ReportDesigner::bandAt(QPointF pos, QPointF *inBand) const
{
    for (int b = 0; b < m_report.bands.size(); ++b) {
        const QPointF o = bandOrigin(b);
        if (pos.y() >= o.y() - kCaption && pos.y() < o.y() + m_report.bands[b].height) {
            if (inBand)
                *inBand = QPointF(std::max(0.0, pos.x() - o.x()), std::max(0.0, pos.y() - o.y()));
            return b;
        }
    }
    return -1;
}

// ---------------------------------------------------------------- panels

QWidget *ReportDesigner::buildToolBar()
{
    auto *bar = new QWidget;
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    auto add = [&](const QString &text, const QString &name, auto slot) {
        auto *b = new QPushButton(text);
        b->setObjectName(name);
        b->setFocusPolicy(Qt::NoFocus);
        connect(b, &QPushButton::clicked, this, slot);
        row->addWidget(b);
        return b;
    };
    add(u"文本"_s, u"btn_Text"_s, [this] { addText(currentBand(), QPointF(0, 0), u"文本"_s); });
    add(u"线条"_s, u"btn_Line"_s, [this] { addItem(currentBand(), ReportItem::line(0, 1, 40, 1)); });
    add(u"矩形"_s, u"btn_Rect"_s, [this] { addItem(currentBand(), ReportItem::rectangle(0, 0, 40, 10)); });
    add(u"图片"_s, u"btn_Picture"_s, [this] {
        const QString file = QFileDialog::getOpenFileName(this, u"选择图片"_s, m_ctx.db.homeDir() + u"/picture"_s,
                                                          u"图片 (*.png *.jpg *.jpeg *.bmp *.gif)"_s);
        if (!file.isEmpty())
            addPicture(currentBand(), file);
    });
    QPushButton *bands = add(u"添加栏"_s, u"btn_AddBand"_s, [] {});
    auto *bandMenu = new QMenu(bands);
    bands->setMenu(bandMenu);
    connect(bandMenu, &QMenu::aboutToShow, this, [this, bandMenu] {
        bandMenu->clear();
        for (BandKind kind : missingBands())
            bandMenu->addAction(bandCaption(kind), this, [this, kind] { addBand(kind); });
        if (bandMenu->isEmpty())
            bandMenu->addAction(u"（各栏都已存在）"_s)->setEnabled(false);
    });
    add(u"删除"_s, u"btn_Delete"_s, [this] { deleteSelection(); });
    add(u"复制"_s, u"btn_Copy"_s, [this] { copySelection(); });
    add(u"粘贴"_s, u"btn_Paste"_s, [this] { paste(); });
    add(u"撤销"_s, u"btn_Undo"_s, [this] { m_undo->undo(); });
    add(u"重做"_s, u"btn_Redo"_s, [this] { m_undo->redo(); });
    add(u"左对齐"_s, u"btn_AlignLeft"_s, [this] { alignSelection(Qt::AlignLeft); });
    add(u"右对齐"_s, u"btn_AlignRight"_s, [this] { alignSelection(Qt::AlignRight); });
    add(u"顶对齐"_s, u"btn_AlignTop"_s, [this] { alignSelection(Qt::AlignTop); });
    add(u"底对齐"_s, u"btn_AlignBottom"_s, [this] { alignSelection(Qt::AlignBottom); });
    add(u"水平居中"_s, u"btn_AlignHCenter"_s, [this] { alignSelection(Qt::AlignHCenter); });
    add(u"垂直居中"_s, u"btn_AlignVCenter"_s, [this] { alignSelection(Qt::AlignVCenter); });
    auto *snapBox = new QCheckBox(u"对齐网格"_s);
    snapBox->setObjectName(u"cb_Snap"_s);
    snapBox->setChecked(true);
    snapBox->setFocusPolicy(Qt::NoFocus);
    connect(snapBox, &QCheckBox::toggled, this, &ReportDesigner::setSnap);
    row->addWidget(snapBox);
    row->addStretch(1);
    add(u"预览"_s, u"btn_Preview"_s, [this] { preview(); });
    add(u"保存"_s, u"btn_Save"_s, [this] { save(); });
    add(u"恢复默认"_s, u"btn_Default"_s, [this] { restoreDefault(); });
    add(u"退出(Esc)"_s, u"btn_Exit"_s, [this] { reject(); });
    return bar;
}

QWidget *ReportDesigner::buildPanel()
{
    auto *panel = new QWidget;
    auto *form = new QFormLayout(panel);
    m_text = new QLineEdit;
    m_text->setObjectName(u"ed_Text"_s);
    form->addRow(u"文本/表达式"_s, m_text);
    connect(m_text, &QLineEdit::editingFinished, this, [this] {
        if (m_refreshing) return;
        const QString t = m_text->text();
        changeSelected([t](ReportItem &i) { if (i.kind == ItemKind::Text) i.text = t; }, u"文本"_s);
    });
    m_font = new QComboBox;
    m_font->setObjectName(u"cb_Font"_s);
    m_font->addItem(u"（报表字体）"_s, QString());
    for (const QString &f : QFontDatabase::families())
        m_font->addItem(f, f);
    form->addRow(u"字体"_s, m_font);
    connect(m_font, &QComboBox::activated, this, [this] {
        const QString f = m_font->currentData().toString();
        changeSelected([f](ReportItem &i) { i.fontFamily = f; }, u"字体"_s);
    });
    m_size = new QDoubleSpinBox;
    m_size->setObjectName(u"ed_FontSize"_s);
    m_size->setRange(1, 500);
    m_size->setDecimals(1);
    m_size->setKeyboardTracking(false);
    form->addRow(u"字号"_s, m_size);
    connect(m_size, &QDoubleSpinBox::valueChanged, this, [this](double v) {
        if (m_refreshing) return;
        changeSelected([v](ReportItem &i) { i.fontSize = v; }, u"字号"_s, u"size"_s);
    });
    m_bold = new QCheckBox(u"粗体"_s);
    m_wrap = new QCheckBox(u"自动换行"_s);
    auto *flags = new QHBoxLayout;
    flags->addWidget(m_bold);
    flags->addWidget(m_wrap);
    form->addRow(QString(), flags);
    connect(m_bold, &QCheckBox::toggled, this, [this](bool on) {
        if (m_refreshing) return;
        changeSelected([on](ReportItem &i) { i.bold = on; }, u"粗体"_s);
    });
    connect(m_wrap, &QCheckBox::toggled, this, [this](bool on) {
        if (m_refreshing) return;
        changeSelected([on](ReportItem &i) { i.wordWrap = on; }, u"自动换行"_s);
    });
    m_hAlign = new QComboBox;
    m_hAlign->addItem(u"左"_s, int(Qt::AlignLeft));
    m_hAlign->addItem(u"中"_s, int(Qt::AlignHCenter));
    m_hAlign->addItem(u"右"_s, int(Qt::AlignRight));
    m_vAlign = new QComboBox;
    m_vAlign->addItem(u"上"_s, int(Qt::AlignTop));
    m_vAlign->addItem(u"中"_s, int(Qt::AlignVCenter));
    m_vAlign->addItem(u"下"_s, int(Qt::AlignBottom));
    auto *aligns = new QHBoxLayout;
    aligns->addWidget(m_hAlign);
    aligns->addWidget(m_vAlign);
    form->addRow(u"对齐"_s, aligns);
    auto alignChanged = [this] {
        if (m_refreshing) return;
        const Qt::Alignment a = Qt::Alignment(m_hAlign->currentData().toInt() | m_vAlign->currentData().toInt());
        changeSelected([a](ReportItem &i) { i.align = a; }, u"对齐方式"_s);
    };
    connect(m_hAlign, &QComboBox::activated, this, alignChanged);
    connect(m_vAlign, &QComboBox::activated, this, alignChanged);
    auto *frames = new QHBoxLayout;
    const QList<QPair<QString, int>> sides = {{u"左"_s, FrameLeft}, {u"上"_s, FrameTop}, {u"右"_s, FrameRight},
                                              {u"下"_s, FrameBottom}};
    for (const auto &[caption, side] : sides) {
        auto *box = new QCheckBox(caption);
        frames->addWidget(box);
        m_frame << box;
        connect(box, &QCheckBox::toggled, this, [this, side](bool on) {
            if (m_refreshing) return;
            changeSelected([side, on](ReportItem &i) { i.frame = on ? (i.frame | side) : (i.frame & ~side); },
                           u"边框"_s);
        });
    }
    form->addRow(u"边框"_s, frames);
    m_lineWidth = mmBox(10);
    m_lineWidth->setDecimals(2);
    m_lineWidth->setSingleStep(0.1);
    form->addRow(u"线宽(mm)"_s, m_lineWidth);
    connect(m_lineWidth, &QDoubleSpinBox::valueChanged, this, [this](double v) {
        if (m_refreshing) return;
        changeSelected([v](ReportItem &i) { i.lineWidth = v; }, u"线宽"_s, u"lineWidth"_s);
    });
    // Number format: the ":N" ending of each bracketed expression.
    m_decimals = new QComboBox;
    m_decimals->setObjectName(u"cb_Decimals"_s);
    m_decimals->addItem(u"原样"_s, -1);
    for (int n = 0; n <= 4; ++n)
        m_decimals->addItem(u"%1 位小数"_s.arg(n), n);
    form->addRow(u"数字格式"_s, m_decimals);
    connect(m_decimals, &QComboBox::activated, this, [this] {
        const int n = m_decimals->currentData().toInt();
        applyFormat(n < 0 ? QString() : u":%1"_s.arg(n), false, u"数字格式"_s);
    });
    // Date format: the ':"form"' ending; the list holds the usual forms, any other may be typed.
    m_dateFormat = new QComboBox;
    m_dateFormat->setObjectName(u"cb_DateFormat"_s);
    m_dateFormat->setEditable(true);
    m_dateFormat->setInsertPolicy(QComboBox::NoInsert);
    m_dateFormat->addItem(u"原样"_s);
    for (const QString &form : {u"yyyy-MM-dd"_s, u"yyyy年MM月dd日"_s, u"yyyy年M月d日"_s, u"yyyy/MM/dd"_s,
                                u"yy-MM-dd"_s, u"MM-dd"_s, u"yyyy-MM-dd HH:mm"_s})
        m_dateFormat->addItem(form);
    form->addRow(u"日期格式"_s, m_dateFormat);
    auto dateChosen = [this] {
        if (m_refreshing) return;
        QString chosen = m_dateFormat->currentText().trimmed().remove(u'"').remove(u']');
        if (chosen == m_dateFormat->itemText(0))
            chosen.clear();
        if (chosen == m_shownDateFormat)
            return;   // left the box without a change
        applyFormat(chosen.isEmpty() ? QString() : u":\"%1\""_s.arg(chosen), true, u"日期格式"_s);
    };
    connect(m_dateFormat, &QComboBox::activated, this, dateChosen);
    connect(m_dateFormat->lineEdit(), &QLineEdit::editingFinished, this, dateChosen);
    const QStringList geo = {u"左(mm)"_s, u"上(mm)"_s, u"宽(mm)"_s, u"高(mm)"_s};
    for (int k = 0; k < 4; ++k) {
        auto *box = mmBox();
        box->setMinimum(k < 2 ? -1000 : 0);
        m_geometry << box;
        form->addRow(geo[k], box);
        connect(box, &QDoubleSpinBox::valueChanged, this, [this, k](double v) {
            if (m_refreshing) return;
            changeSelected([k, v](ReportItem &i) {
                if (k == 0) i.rect.moveLeft(v);
                if (k == 1) i.rect.moveTop(v);
                if (k == 2) i.rect.setWidth(v);
                if (k == 3) i.rect.setHeight(v);
            }, u"位置"_s, u"geometry%1"_s.arg(k));
        });
    }
    m_bandHeight = mmBox();
    m_bandHeight->setObjectName(u"ed_BandHeight"_s);
    form->addRow(u"栏高(mm)"_s, m_bandHeight);
    connect(m_bandHeight, &QDoubleSpinBox::valueChanged, this, [this](double v) {
        if (m_refreshing || currentBand() < 0) return;
        Report r = m_report;
        r.bands[currentBand()].height = v;
        replaceReport(r, u"栏高"_s, u"bandHeight%1"_s.arg(currentBand()));
    });
    return panel;
}

QWidget *ReportDesigner::buildPagePanel()
{
    auto *panel = new QWidget;
    auto *form = new QFormLayout(panel);
    const QStringList captions = {u"纸宽(mm)"_s, u"纸高(mm)"_s, u"左边距(mm)"_s, u"上边距(mm)"_s,
                                  u"右边距(mm)"_s, u"下边距(mm)"_s};
    for (int k = 0; k < captions.size(); ++k) {
        auto *box = mmBox(k < 2 ? 2000 : 200);
        m_page << box;
        form->addRow(captions[k], box);
        connect(box, &QDoubleSpinBox::valueChanged, this, [this, k](double v) {
            if (m_refreshing) return;
            Report r = m_report;
            ReportPage &p = r.page;
            switch (k) {
            case 0: p.paperSize.setWidth(v); break;
            case 1: p.paperSize.setHeight(v); break;
            case 2: p.margins.setLeft(v); break;
            case 3: p.margins.setTop(v); break;
            case 4: p.margins.setRight(v); break;
            case 5: p.margins.setBottom(v); break;
            }
            replaceReport(r, u"页面"_s, u"page%1"_s.arg(k));
        });
    }
    m_landscape = new QCheckBox(u"横向"_s);
    form->addRow(QString(), m_landscape);
    connect(m_landscape, &QCheckBox::toggled, this, [this](bool on) {
        if (m_refreshing) return;
        Report r = m_report;
        r.page.landscape = on;
        replaceReport(r, u"页面"_s);
    });
    return panel;
}

void ReportDesigner::refreshPanel()
{
    m_refreshing = true;
    const bool one = !m_selection.isEmpty();
    const ReportItem item = one ? m_report.bands[m_selection.first().band].items[m_selection.first().item] : ReportItem();
    for (QWidget *w : std::initializer_list<QWidget *>{m_text, m_font, m_size, m_bold, m_wrap, m_hAlign, m_vAlign,
                                                       m_lineWidth, m_decimals, m_dateFormat})
        w->setEnabled(one);
    for (auto *w : m_frame) w->setEnabled(one);
    for (auto *w : m_geometry) w->setEnabled(one);
    // A picture shows where it comes from; its bytes are not text to edit.
    m_text->setReadOnly(item.kind == ItemKind::Picture);
    m_text->setText(item.kind != ItemKind::Picture ? item.text
                    : item.pictureData.isEmpty()   ? item.pictureFile
                                                   : u"（嵌入图片）"_s);
    m_font->setCurrentIndex(std::max(0, m_font->findData(item.fontFamily)));
    m_size->setValue(item.fontSize);
    m_bold->setChecked(item.bold);
    m_wrap->setChecked(item.wordWrap);
    m_hAlign->setCurrentIndex(std::max(0, m_hAlign->findData(int(item.align & Qt::AlignHorizontal_Mask))));
    m_vAlign->setCurrentIndex(std::max(0, m_vAlign->findData(int(item.align & Qt::AlignVertical_Mask))));
    const int sides[] = {FrameLeft, FrameTop, FrameRight, FrameBottom};
    for (int k = 0; k < 4; ++k)
        m_frame[k]->setChecked(item.frame & sides[k]);
    m_lineWidth->setValue(item.lineWidth);
    // The formats of the first expression of the text.
    static const QRegularExpression firstFormat(uR"re(\[[^\[\]:]+(?::(\d+)|:"([^"\]]*)")?\])re"_s);
    const QRegularExpressionMatch format = firstFormat.match(item.kind == ItemKind::Text ? item.text : QString());
    m_decimals->setCurrentIndex(std::max(0, m_decimals->findData(format.hasCaptured(1) ? format.captured(1).toInt() : -1)));
    m_shownDateFormat = format.hasCaptured(2) ? format.captured(2) : QString();
    m_dateFormat->setCurrentText(format.hasCaptured(2) ? format.captured(2) : m_dateFormat->itemText(0));
    m_geometry[0]->setValue(item.rect.left());
    m_geometry[1]->setValue(item.rect.top());
    m_geometry[2]->setValue(item.rect.width());
    m_geometry[3]->setValue(item.rect.height());
    const int band = currentBand();
    m_bandHeight->setEnabled(band >= 0);
    m_bandHeight->setValue(band >= 0 ? m_report.bands[band].height : 0);
    const ReportPage &p = m_report.page;
    const double pageValues[] = {p.paperSize.width(), p.paperSize.height(), p.margins.left(), p.margins.top(),
                                 p.margins.right(), p.margins.bottom()};
    for (int k = 0; k < m_page.size(); ++k)
        m_page[k]->setValue(pageValues[k]);
    m_landscape->setChecked(p.landscape);
    m_refreshing = false;
}

// ---------------------------------------------------------------- the view

DesignerView::DesignerView(ReportDesigner *designer, QGraphicsScene *scene)
    : QGraphicsView(scene), m_designer(designer)
{
    setObjectName(u"gv_Design"_s);
    setRenderHint(QPainter::Antialiasing);
    setAcceptDrops(true);
    setFocusPolicy(Qt::StrongFocus);
    scale(3.5, 3.5);   // about true size on a common screen
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void DesignerView::resizeEvent(QResizeEvent *event)
{
    QGraphicsView::resizeEvent(event);
    const double width = scene()->sceneRect().width();
    if (width <= 0)
        return;
    const double fit = std::clamp((viewport()->width() - 4) / width, 2.0, 5.0);
    setTransform(QTransform::fromScale(fit, fit));
}

void DesignerView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QGraphicsView::mousePressEvent(event);
    setFocus();
    const QPointF at = mapToScene(event->position().toPoint());
    const ItemRef hit = m_designer->itemAt(at);
    QList<ItemRef> sel = m_designer->selection();
    if (hit.band < 0) {
        // Empty paper: a frame selects what it encloses; a plain click clears.
        m_drag = Drag::Frame;
        m_adding = event->modifiers() & Qt::ControlModifier;
        m_frameStart = event->position().toPoint();
        if (!m_frame)
            m_frame = new QRubberBand(QRubberBand::Rectangle, viewport());
        m_frame->setGeometry(QRect(m_frameStart, QSize()));
        m_frame->show();
        return;
    }
    if (event->modifiers() & Qt::ControlModifier) {
        if (sel.contains(hit)) sel.removeAll(hit); else sel.append(hit);
        m_designer->select(sel);
        m_drag = Drag::None;
        return;
    }
    if (!sel.contains(hit))
        m_designer->select({hit});
    const QRectF box = m_designer->sceneBox(hit);
    m_drag = (QLineF(at, box.bottomRight()).length() < kHandle) ? Drag::Resize : Drag::Move;
    m_grabBand = hit.band;
    m_start = at;
    m_delta = QPointF();
}

void DesignerView::mouseMoveEvent(QMouseEvent *event)
{
    if (m_drag == Drag::None)
        return QGraphicsView::mouseMoveEvent(event);
    if (m_drag == Drag::Frame) {
        m_frame->setGeometry(QRect(m_frameStart, event->position().toPoint()).normalized());
        return;
    }
    const QPointF at = mapToScene(event->position().toPoint());
    const double step = m_designer->gridStep();
    m_delta = at - m_start;
    if (step > 0)
        m_delta = QPointF(std::round(m_delta.x() / step) * step, std::round(m_delta.y() / step) * step);
    // Only the selected objects follow the mouse; the model changes on release.
    for (QGraphicsItem *g : scene()->items()) {
        if (g->zValue() != 2)
            continue;
        if (m_drag == Drag::Move)
            g->setPos(m_delta);
        else
            static_cast<ObjectItem *>(g)->setGrow(m_delta);
    }
}

void DesignerView::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_drag == Drag::None)
        return QGraphicsView::mouseReleaseEvent(event);
    const Drag drag = m_drag;
    m_drag = Drag::None;
    if (drag == Drag::Frame) {
        m_frame->hide();
        const QRect pixels = QRect(m_frameStart, event->position().toPoint()).normalized();
        QList<ItemRef> chosen = m_adding ? m_designer->selection() : QList<ItemRef>();
        if (pixels.width() > 2 || pixels.height() > 2) {
            const QRectF frame(mapToScene(pixels.topLeft()), mapToScene(pixels.bottomRight()));
            for (const ItemRef &ref : m_designer->itemsInside(frame)) {
                if (!chosen.contains(ref))
                    chosen.append(ref);
            }
        }
        m_designer->select(chosen);
        return;
    }
    if (m_delta.isNull())
        return;
    if (drag == Drag::Move) {
        // Let go over another band: the objects change band.
        const int band = m_designer->bandAt(mapToScene(event->position().toPoint()));
        m_designer->moveSelection(m_delta.x(), m_delta.y(), band >= 0 && band != m_grabBand ? band : -1);
    } else
        m_designer->resizeSelection(m_delta.x(), m_delta.y());
}

void DesignerView::keyPressEvent(QKeyEvent *event)
{
    const double step = m_designer->gridStep() > 0 ? m_designer->gridStep() : 0.5;
    QPointF by;
    switch (event->key()) {
    case Qt::Key_Left: by = {-step, 0}; break;
    case Qt::Key_Right: by = {step, 0}; break;
    case Qt::Key_Up: by = {0, -step}; break;
    case Qt::Key_Down: by = {0, step}; break;
    case Qt::Key_Delete: m_designer->deleteSelection(); return;
    default:
        if (event->matches(QKeySequence::Undo)) { m_designer->undoStack()->undo(); return; }
        if (event->matches(QKeySequence::Redo)) { m_designer->undoStack()->redo(); return; }
        if (event->matches(QKeySequence::Copy)) { m_designer->copySelection(); return; }
        if (event->matches(QKeySequence::Paste)) { m_designer->paste(); return; }
        if (event->matches(QKeySequence::Cut)) { m_designer->copySelection(); m_designer->deleteSelection(); return; }
        return QGraphicsView::keyPressEvent(event);
    }
    if (event->modifiers() & Qt::ShiftModifier)
        m_designer->resizeSelection(by.x(), by.y());
    else
        m_designer->moveSelection(by.x(), by.y());
}

void DesignerView::dragEnterEvent(QDragEnterEvent *event)
{
    if (event->mimeData()->text().startsWith(u'['))
        event->acceptProposedAction();
}

void DesignerView::dragMoveEvent(QDragMoveEvent *event)
{
    event->acceptProposedAction();
}

void DesignerView::dropEvent(QDropEvent *event)
{
    const QString text = event->mimeData()->text();
    if (!text.startsWith(u'['))
        return;
    QPointF inBand;
    const int band = m_designer->bandAt(mapToScene(event->position().toPoint()), &inBand);
    if (band < 0)
        return;
    m_designer->addText(band, inBand, text);
    event->acceptProposedAction();
}
