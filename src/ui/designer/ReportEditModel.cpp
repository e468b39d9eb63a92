/*
 * Edits a report by copying it: a method changes a copy of m_report and pushes a command that
 * holds report and selection before and after. QUndoStack runs redo() during the push, and that
 * calls setReport(), where the report is replaced, the selection checked, the band positions
 * worked out and changed sent. Selecting calls setReport() directly and leaves no undo step.
 * Objects are placed in millimetres from their band's corner, and bandOrigin() converts to the
 * page. An ItemRef is a pair of indices, so an edit that adds, removes or shifts entries must push
 * a selection that fits the new report.
 */
#include "ReportEditModel.h"

#include "reports/DocumentForms.h"
#include "reports/ReportTemplate.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeData>
#include <QRegularExpression>
#include <QUndoStack>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// The most objects one paste takes from the clipboard; the rest are left out.
constexpr int kMostPastedItems = 500;

// The bands in the order they print (and the designer draws them).
constexpr BandKind kPrintOrder[] = {BandKind::ReportTitle, BandKind::PageHeader, BandKind::ColumnHeader,
                                    BandKind::MasterData,  BandKind::ReportSummary, BandKind::PageFooter};

// Last first, so taking one out leaves the places of those still to come.
QList<ItemRef> lastFirst(QList<ItemRef> refs)
{
    // (0,1), (0,3), (1,0) become (1,0), (0,3), (0,1): once item 3 is out, index 1 still means the
    // same object.
    std::sort(refs.begin(), refs.end(), [](const ItemRef &a, const ItemRef &b) {
        return a.band != b.band ? a.band > b.band : a.item > b.item;
    });
    return refs;
}

// The form's expressions, as its shipped layout uses them.
void collectExpressions(const Report &r, QStringList *fields, QStringList *variables)
{
    // The first pattern finds bracketed text without brackets inside it. The second accepts a
    // column with an optional number of decimals, the third a plain name. Whatever fits neither is
    // skipped, among it names ending in #, which variableExpressions() adds itself.
    static const QRegularExpression bracket(u"\\[([^\\[\\]]+)\\]"_s);
    static const QRegularExpression column(u"^frxDBDataset1\\.\"([^\"]+)\"(:\\d+)?$"_s);
    static const QRegularExpression name(u"^[A-Za-z_][A-Za-z0-9_]*$"_s);
    for (const ReportBand &b : r.bands) {
        for (const ReportItem &item : b.items) {
            auto it = bracket.globalMatch(item.text);
            while (it.hasNext()) {
                const QString inner = it.next().captured(1);
                if (const auto m = column.match(inner); m.hasMatch()) {
                    // Rebuilt without the decimals, so [frxDBDataset1."g_name":2] and the same
                    // column without :2 give one entry.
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


} // namespace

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

QString ReportEditModel::itemsMimeType()
{
    return u"application/x-pelora-report-items"_s;
}

// A step of the undo stack: the whole report before and after, with the
// selection of each side.
class ReportEdit : public QUndoCommand
{
public:
    ReportEdit(ReportEditModel *d, Report before, QList<ItemRef> beforeSel, Report after,
               QList<ItemRef> afterSel, const QString &text, const QString &mergeKey = {})
        : QUndoCommand(text), m_d(d), m_before(std::move(before)), m_after(std::move(after)),
          m_beforeSel(std::move(beforeSel)), m_afterSel(std::move(afterSel)), m_mergeKey(mergeKey)
    {
    }
    // Both directions hand over a whole report with its matching selection. redo() also runs when
    // the command is pushed, which is what applies an edit in the first place.
    void undo() override { m_d->setReport(m_before, m_beforeSel); }
    void redo() override { m_d->setReport(m_after, m_afterSel); }

    // The steps of a spin box: one change of one property of the same objects.
    int id() const override { return m_mergeKey.isEmpty() ? -1 : 1; }
    // The stack calls this only for commands with the same id other than -1, and ReportEdit is the
    // class that uses 1 here, so the cast holds.
    bool mergeWith(const QUndoCommand *other) override
    {
        const auto *next = static_cast<const ReportEdit *>(other);
        // The next step must change the same property and start from the selection this one ended
        // with; otherwise it stays a step of its own.
        if (next->m_mergeKey != m_mergeKey || next->m_beforeSel != m_afterSel)
            return false;
        // The old "before" is kept and the newest "after" taken: heights 8 to 9 and 9 to 10 become
        // one step from 8 to 10. Going back to 8 makes the step obsolete, and the stack drops it.
        m_after = next->m_after;
        m_afterSel = next->m_afterSel;
        setObsolete(m_after == m_before);   // stepped back to where it began
        return true;
    }

private:
    ReportEditModel *m_d;
    Report m_before, m_after;
    QList<ItemRef> m_beforeSel, m_afterSel;
    QString m_mergeKey;
};

ReportEditModel::ReportEditModel(const QString &baseName, const Report &report, QObject *parent)
    : QObject(parent), m_base(baseName), m_undo(new QUndoStack(this))
{
    // Set directly, so the opened layout is no undo step and the stack starts clean.
    setReport(report, {});
}

// Every change of the report or the selection passes through here. The list passed in must not be
// m_selection itself, which is emptied before the list is read.
void ReportEditModel::setReport(const Report &report, const QList<ItemRef> &selection)
{
    m_report = report;
    m_selection.clear();
    for (const ItemRef &r : selection) {
        // References that do not fit the new report are dropped. The other methods index with
        // m_selection unchecked and rely on this.
        if (r.band >= 0 && r.band < m_report.bands.size() && r.item >= 0
            && r.item < m_report.bands[r.band].items.size())
            m_selection.append(r);
    }
    // Where each band's area begins, in print order whatever order the file lists them in.
    m_bandTops = QList<double>(m_report.bands.size());
    // Each band is preceded by a caption strip of kCaption. With a top margin of 10 and bands 20
    // and 6 high, the tops are 10 + kCaption and 30 + 2 kCaption, and m_bottom is 36 + 2 kCaption.
    double y = m_report.page.margins.top();
    for (int i : bandsInPrintOrder()) {
        y += kCaption;
        m_bandTops[i] = y;
        y += m_report.bands[i].height;
    }
    m_bottom = y;
    // Sent last, when report, selection and band tops agree, because listeners read them back.
    emit changed();
}

QList<int> ReportEditModel::bandsInPrintOrder() const
{
    // Holds indices into m_report.bands; bands of the same kind keep the order they have in the
    // report.
    QList<int> order;
    for (BandKind k : kPrintOrder) {
        for (int i = 0; i < m_report.bands.size(); ++i) {
            if (m_report.bands[i].kind == k)
                order << i;
        }
    }
    return order;
}

double ReportEditModel::pageHeight() const
{
    // The captions take room that the printed page does not need, so the drawing may outgrow the
    // paper: on a 297 mm page, bands ending at 300 with a bottom margin of 10 give 310.
    return std::max(m_report.page.size().height(), m_bottom + m_report.page.margins.bottom());
}

QPointF ReportEditModel::bandOrigin(int band) const
{
    return QPointF(m_report.page.margins.left(), m_bandTops.value(band));
}

void ReportEditModel::push(const Report &after, const QList<ItemRef> &afterSelection, const QString &what,
                           const QString &mergeKey)
{
    // On return the edit is already applied, since the stack calls redo() at once. The command
    // owns copies of both sides, and the stack owns the command.
    m_undo->push(new ReportEdit(this, m_report, m_selection, after, afterSelection, what, mergeKey));
}

void ReportEditModel::replaceReport(const Report &report, const QString &what, const QString &mergeKey)
{
    // An edit that changes nothing leaves no undo step and does not mark the report as modified.
    // The selection is passed on as it is, so this suits only edits that keep the objects'
    // indices.
    if (report == m_report)
        return;
    push(report, m_selection, what, mergeKey);
}

void ReportEditModel::select(const QList<ItemRef> &items)
{
    // Goes past the undo stack: selecting redraws but cannot be undone and does not count as a
    // modification.
    setReport(m_report, items);
}

int ReportEditModel::currentBand() const
{
    // The selection decides first, then the data band, then the first band; -1 means that the
    // report has no bands.
    if (!m_selection.isEmpty())
        return m_selection.first().band;
    for (int i = 0; i < m_report.bands.size(); ++i) {
        if (m_report.bands[i].kind == BandKind::MasterData)
            return i;
    }
    return m_report.bands.isEmpty() ? -1 : 0;
}

double ReportEditModel::snap(double v) const
{
    // On a 0.5 mm grid 7.3 becomes 7.5.
    return m_snap ? std::round(v / m_grid) * m_grid : v;
}

void ReportEditModel::setBandHeight(double height)
{
    const int band = currentBand();
    if (band < 0)
        return;
    Report r = m_report;
    r.bands[band].height = height;
    // The band's index is part of the merge key, so steps on one band join into one undo step and
    // another band starts a new one.
    replaceReport(r, u"栏高"_s, u"bandHeight%1"_s.arg(band));
}

void ReportEditModel::moveSelection(double dx, double dy, int toBand)
{
    if (m_selection.isEmpty())
        return;
    Report r = m_report;
    // -1 or any index outside the report means that the objects stay in their bands.
    if (toBand < 0 || toBand >= r.bands.size()) {
        for (const ItemRef &ref : m_selection) {
            QRectF &rect = r.bands[ref.band].items[ref.item].rect;
            // The resulting edge is snapped, not the distance: on a 1 mm grid an object at 3.3
            // moved by 1 goes to 4, a shift of 0.7. The smaller edge is used because a line may
            // run leftwards or upwards, and translating keeps its direction.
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
        // From the old band's coordinates to the new one's: an object 5 below a band top at 20,
        // dragged down by 30 to a band at 50, gets 5 + 30 + 20 - 50 = 5.
        const QRectF box = item.rect.normalized().translated(QPointF(dx, dy) + bandOrigin(ref.band)
                                                             - bandOrigin(toBand));
        // An object 6 high in a band of 8 may start between 0 and 2. One taller than the band has
        // no room and starts at the top; the bound must not be negative for std::clamp.
        const double room = std::max(0.0, r.bands[toBand].height - box.height());
        const QPointF to(snap(box.left()), std::clamp(snap(box.top()), 0.0, room));
        item.rect.translate(to - item.rect.normalized().topLeft());
        // The loop runs from last to first, so prepending restores the order in which the objects
        // are drawn.
        moving.prepend(item);
    }
    QList<ItemRef> moved;
    for (const ReportItem &item : moving) {
        // Appended objects lie above those already in the band, and their new indices are the ones
        // to select.
        r.bands[toBand].items.append(item);
        moved.append({toBand, int(r.bands[toBand].items.size()) - 1});
    }
    // Pushed directly because replaceReport() would keep the old references, which no longer fit.
    push(r, moved, u"移到%1"_s.arg(bandCaption(r.bands[toBand].kind)));
}

void ReportEditModel::resizeSelection(double dw, double dh)
{
    if (m_selection.isEmpty())
        return;
    Report r = m_report;
    for (const ItemRef &ref : m_selection) {
        ReportItem &item = r.bands[ref.band].items[ref.item];
        QRectF &rect = item.rect;
        // A line may end to the left of or above its start, so its width and height may become
        // negative.
        if (item.kind == ItemKind::Line) {
            rect.setRight(snap(rect.right() + dw));
            rect.setBottom(snap(rect.bottom() + dh));
        } else {
            // The right edge is snapped and the width follows from it. On a 1 mm grid an object
            // from 10 to 12 shrunk by 5 would get 7 - 10 = -3, and is held at one grid step.
            rect.setWidth(std::max(m_snap ? m_grid : 0.5, snap(rect.right() + dw) - rect.left()));
            rect.setHeight(std::max(m_snap ? m_grid : 0.5, snap(rect.bottom() + dh) - rect.top()));
        }
    }
    replaceReport(r, u"改变大小"_s);
}

void ReportEditModel::alignSelection(Qt::Alignment edge)
{
    if (m_selection.isEmpty())
        return;
    Report r = m_report;
    // Alone, an object is centred in its band (a title over the page's
    // width); together, the others line up with the first.
    const bool alone = m_selection.size() == 1;
    const ItemRef first = m_selection.first();
    // Both rectangles are in band coordinates, so objects in different bands are compared by their
    // distance from their own band's top, not by their place on the page.
    const QRectF lead = alone ? QRectF(0, 0, r.page.printableWidth(), r.bands[first.band].height)
                              : r.bands[first.band].items[first.item].rect.normalized();
    // For a single object the other edges are masked out. Then nothing moves, and replaceReport()
    // drops the edit without an undo step.
    if (alone)
        edge &= Qt::AlignHCenter | Qt::AlignVCenter;
    for (const ItemRef &ref : alone ? m_selection : m_selection.mid(1)) {
        QRectF &rect = r.bands[ref.band].items[ref.item].rect;
        const QRectF n = rect.normalized();
        QPointF by;
        if (edge & Qt::AlignLeft) by.setX(lead.left() - n.left());
        if (edge & Qt::AlignRight) by.setX(lead.right() - n.right());
        // Alone on a printable width of 190, an object from 10 to 40 has its centre at 25 and
        // moves by 95 - 25 = 70, to 80.
        if (edge & Qt::AlignHCenter) by.setX(lead.center().x() - n.center().x());
        if (edge & Qt::AlignTop) by.setY(lead.top() - n.top());
        if (edge & Qt::AlignBottom) by.setY(lead.bottom() - n.bottom());
        if (edge & Qt::AlignVCenter) by.setY(lead.center().y() - n.center().y());
        rect.translate(by);
    }
    replaceReport(r, alone ? u"居中"_s : u"对齐"_s);
}

void ReportEditModel::deleteSelection()
{
    if (m_selection.isEmpty())
        return;
    Report r = m_report;
    for (const ItemRef &ref : lastFirst(m_selection))
        r.bands[ref.band].items.removeAt(ref.item);
    // The selection is emptied because its references would now point at other objects or past the
    // end.
    push(r, {}, u"删除"_s);
}

QMimeData *ReportEditModel::copySelection() const
{
    // The caller owns the returned object, and null stands for an empty selection.
    if (m_selection.isEmpty())
        return nullptr;
    QJsonArray list;
    QStringList texts;
    for (const ItemRef &ref : m_selection) {
        const ReportItem &item = m_report.bands[ref.band].items[ref.item];
        // The band is stored by the name of its kind, because its index may differ in the report
        // that receives it.
        list.append(QJsonObject{{u"band"_s, bandKindName(m_report.bands[ref.band].kind)},
                                {u"item"_s, reportItemToJson(item)}});
        if (item.kind == ItemKind::Text)
            texts << item.text;
    }
    auto *mime = new QMimeData;
    mime->setData(itemsMimeType(), QJsonDocument(list).toJson(QJsonDocument::Compact));
    // Plain text for other programs: one line or more for each text object, nothing for the other
    // kinds.
    mime->setText(texts.join(u'\n'));
    return mime;
}

void ReportEditModel::paste(const QMimeData *mime)
{
    // With at least one band, currentBand() below cannot be -1.
    if (!mime || m_report.bands.isEmpty())
        return;
    // What another program put there is outside input: every object passes
    // the template's own checks, and what fails them is left out.
    QList<QPair<std::optional<BandKind>, ReportItem>> items;
    if (mime->hasFormat(itemsMimeType())) {
        // Data that does not parse gives an empty list, and the paste then ends without a change.
        // It does not fall back to the plain text.
        const QJsonArray list = QJsonDocument::fromJson(mime->data(itemsMimeType())).array();
        for (const QJsonValue &v : list) {
            // Counts the objects accepted, not the entries read.
            if (items.size() >= kMostPastedItems)
                break;
            const QJsonObject o = v.toObject();
            if (const std::optional<ReportItem> item = reportItemFromJson(o.value(u"item"_s).toObject()))
                items.append({bandKindFromName(o.value(u"band"_s).toString()), *item});
        }
    } else if (const QString text = mime->text().trimmed(); !text.isEmpty()) {
        // Plain text has no band of its own and is cut at 2000 characters.
        items.append({std::nullopt, ReportItem::textItem(0, 0, 30, 6, text.left(2000))});
    }
    if (items.isEmpty())
        return;
    Report r = m_report;
    QList<ItemRef> pasted;
    // Taken once, so every object without a matching band goes to the same place.
    const int target = currentBand();
    for (auto [kind, item] : items) {
        // Into the band it came from when this form has it, else the current band.
        int band = target;
        // Without a kind the loop does not run and the current band stays. If several bands have
        // the kind, the last one is used.
        for (int i = 0; kind && i < r.bands.size(); ++i) {
            if (r.bands[i].kind == *kind)
                band = i;
        }
        // Two grid steps right and down, so that a copy does not cover its original.
        item.rect.translate(2 * m_grid, 2 * m_grid);
        r.bands[band].items.append(item);
        pasted.append({band, int(r.bands[band].items.size()) - 1});
    }
    push(r, pasted, u"粘贴"_s);
}

QList<BandKind> ReportEditModel::missingBands() const
{
    QList<BandKind> missing;
    for (BandKind k : kPrintOrder) {
        if (!m_report.band(k))
            missing << k;
    }
    return missing;
}

void ReportEditModel::addBand(BandKind kind)
{
    // A second band of a kind that is already there is not added.
    if (m_report.band(kind))
        return;
    Report r = m_report;
    // In print order, so the saved file reads top to bottom.
    int at = 0;
    // The place follows the numeric values of BandKind, not kPrintOrder, so changing the order of
    // the enum would change where bands are inserted.
    while (at < r.bands.size() && int(r.bands[at].kind) < int(kind))
        ++at;
    ReportBand band;
    band.kind = kind;
    band.height = kind == BandKind::MasterData ? 6 : 8;
    r.bands.insert(at, band);
    QList<ItemRef> selection = m_selection;
    for (ItemRef &ref : selection) {
        // A band inserted at 1 makes the old band 1 into band 2. Without this the selection would
        // point into the wrong band.
        if (ref.band >= at)
            ++ref.band;
    }
    push(r, selection, u"添加%1"_s.arg(bandCaption(kind)));
}

QList<ItemRef> ReportEditModel::itemsInside(const QRectF &sceneRect) const
{
    // QRectF::contains refuses boxes without width or height: compare the edges.
    const QRectF frame = sceneRect.normalized();
    QList<ItemRef> inside;
    for (int b = 0; b < m_report.bands.size(); ++b) {
        for (int i = 0; i < m_report.bands[b].items.size(); ++i) {
            // An object counts only when its whole box lies in the frame; touching the edge from
            // inside is enough.
            const QRectF box = sceneBox({b, i});
            if (box.left() >= frame.left() && box.right() <= frame.right() && box.top() >= frame.top()
                && box.bottom() <= frame.bottom())
                inside.append({b, i});
        }
    }
    return inside;
}

void ReportEditModel::addItem(int band, const ReportItem &item)
{
    // Also catches the -1 that currentBand() gives for a report without bands.
    if (band < 0 || band >= m_report.bands.size())
        return;
    Report r = m_report;
    ReportItem placed = item;
    // Only the corner goes to the grid; the size stays as given. The band's height is not
    // considered.
    placed.rect.moveTopLeft(QPointF(snap(item.rect.left()), snap(item.rect.top())));
    r.bands[band].items.append(placed);
    // The new object becomes the selection, so it can be moved or changed at once.
    push(r, {{band, int(r.bands[band].items.size()) - 1}}, u"添加"_s);
}

void ReportEditModel::addText(int band, QPointF pos, const QString &text)
{
    addItem(band, ReportItem::textItem(pos.x(), pos.y(), 30, 6, text));
}

void ReportEditModel::changeSelected(const std::function<void(ReportItem &)> &change, const QString &what,
                                    const QString &mergeKey)
{
    if (m_selection.isEmpty())
        return;
    // The callback works on a copy. If it leaves every object as it was, replaceReport() sees no
    // difference and makes no undo step.
    Report r = m_report;
    for (const ItemRef &ref : m_selection)
        change(r.bands[ref.band].items[ref.item]);
    replaceReport(r, what, mergeKey);
}

// An empty suffix takes away only the formats of its own kind, so "as it
// stands" for dates keeps the decimals.
void ReportEditModel::applyFormat(const QString &suffix, bool date, const QString &what)
{
    // Group 1 is the expression without its format, group 2 the format with its colon: digits for
    // decimals, or a quoted pattern for a date.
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
            // A suffix that is not empty replaces either kind. An empty one with date set turns
            // [x:"..."] into [x] but keeps [x:2]; without date it is the other way round.
            const QString kept = suffix.isEmpty() && !old.isEmpty() && oldIsDate != date ? old : suffix;
            // The text between the matches is copied as it is, and what follows the last match is
            // added after the loop. A text without expressions therefore comes out the same.
            out += i.text.mid(pos, m.capturedStart() - pos) + u'[' + m.captured(1) + kept + u']';
            pos = m.capturedEnd();
        }
        i.text = out + i.text.mid(pos);
    }, what);
}

QStringList ReportEditModel::fieldExpressions() const
{
    QStringList fields, variables;
    // The shipped layout comes first, then what the edited one adds, so a field stays on offer
    // after its object was deleted. The variables gathered alongside are not used here.
    collectExpressions(builtinDocumentReport(m_base), &fields, &variables);
    collectExpressions(m_report, &fields, &variables);
    // These columns are offered even when neither layout uses them.
    for (const char *c : {"g_sn", "g_name", "gg_name", "color_name", "dw_name", "g_sptm", "gl_djh", "a_name"}) {
        const QString e = u"[frxDBDataset1.\"%1\"]"_s.arg(QLatin1String(c));
        if (!fields.contains(e))
            fields.append(e);
    }
    return fields;
}

QStringList ReportEditModel::variableExpressions() const
{
    QStringList fields, variables;
    collectExpressions(builtinDocumentReport(m_base), &fields, &variables);
    collectExpressions(m_report, &fields, &variables);
    // The names ending in # can enter the list only here, as the pattern for collected names does
    // not allow that character.
    for (const char *v : {"comName", "comTele", "comAddress", "jhDate", "Note", "PAGE#", "TOTALPAGES#", "LINE#", "COUNT#"}) {
        const QString e = u"["_s + QLatin1String(v) + u"]"_s;
        if (!variables.contains(e))
            variables.append(e);
    }
    return variables;
}

QRectF ReportEditModel::sceneBox(ItemRef ref) const
{
    // The indices are not checked, so the reference must fit the current report. Normalizing gives
    // lines drawn backwards an ordinary box.
    return m_report.bands[ref.band].items[ref.item].rect.normalized().translated(bandOrigin(ref.band));
}

ItemRef ReportEditModel::itemAt(QPointF pos) const
{
    // The topmost (last drawn) object whose box, widened a little, holds the point.
    for (int b = int(m_report.bands.size()) - 1; b >= 0; --b) {
        const QList<ReportItem> &items = m_report.bands[b].items;
        for (int i = int(items.size()) - 1; i >= 0; --i) {
            // A level line has a box without height, which QRectF::contains() would refuse; the
            // margin of 0.8 mm on each side makes it possible to hit.
            if (sceneBox({b, i}).adjusted(-0.8, -0.8, 0.8, 0.8).contains(pos))
                return {b, i};
        }
    }
    // Callers recognise a miss by the negative band.
    return {};
}

int ReportEditModel::bandAt(QPointF pos, QPointF *inBand) const
{
    for (int b = 0; b < m_report.bands.size(); ++b) {
        const QPointF o = bandOrigin(b);
        // The caption strip counts as part of its band. The lower edge does not: with the top at
        // 20 and a height of 8, a position of 28 is no longer inside. The horizontal position
        // plays no part.
        if (pos.y() >= o.y() - kCaption && pos.y() < o.y() + m_report.bands[b].height) {
            if (inBand)
                *inBand = QPointF(std::max(0.0, pos.x() - o.x()), std::max(0.0, pos.y() - o.y()));
            return b;
        }
    }
    return -1;
}

