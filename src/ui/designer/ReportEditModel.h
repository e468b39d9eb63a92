#pragma once

// The designer's edit model, without widgets: one printed form's layout,
// the selected objects, the undo stack and every edit the designer offers
// (move, resize, align, delete, copy and paste, bands, objects, formats).
// Every change goes through the undo stack as a whole-report snapshot, so
// undo gives back exactly the layout that was there; the steps of one spin
// box on the same objects count as one change. Positions are millimetres:
// an object's box is its rectangle in its band, a "scene" position is on
// the page as the designer draws it (each band below a caption strip).

#include "reports/Report.h"

#include <QList>
#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QStringList>

#include <functional>
#include <optional>

class QMimeData;
class QUndoStack;

// Where an object sits in the report: its band's index in Report::bands and
// its index in that band's items.
struct ItemRef
{
    int band = -1;
    int item = -1;
    bool operator==(const ItemRef &) const = default;
};

class ReportEditModel : public QObject
{
    Q_OBJECT

public:
    // The strip naming a band above its area, in mm.
    static constexpr double kCaption = 5;
    // The MIME type of objects on the clipboard: a JSON list of {"band": name, "item": object}.
    static QString itemsMimeType();

    ReportEditModel(const QString &baseName, const Report &report, QObject *parent = nullptr);

    const Report &report() const { return m_report; }
    QString baseName() const { return m_base; }
    QUndoStack *undoStack() const { return m_undo; }

    // The grid objects snap to, in millimetres; 0 turns snapping off.
    double gridStep() const { return m_snap ? m_grid : 0; }
    void setSnap(bool on) { m_snap = on; }

    QList<ItemRef> selection() const { return m_selection; }
    void select(const QList<ItemRef> &items);
    // The band a new object goes into: the selection's, else the detail band.
    int currentBand() const;

    // Layout: the bands drawn in print order, each below its caption.
    QList<int> bandsInPrintOrder() const;
    QPointF bandOrigin(int band) const;
    double pageHeight() const;   // the drawn paper: at least the page, else all bands
    QRectF sceneBox(ItemRef ref) const;
    ItemRef itemAt(QPointF scenePos) const;
    int bandAt(QPointF scenePos, QPointF *inBand = nullptr) const;
    // The objects lying wholly inside the scene rectangle.
    QList<ItemRef> itemsInside(const QRectF &sceneRect) const;

    // Every edit below is one undo step. Edits with the same non-empty
    // mergeKey that follow one another on the same selection become one step.
    void replaceReport(const Report &report, const QString &what, const QString &mergeKey = {});
    // Without an undo step (opening, restoring the shipped layout).
    void setReport(const Report &report, const QList<ItemRef> &selection);
    // Moves by the distance; with `toBand` (another band's index) the
    // objects go into that band, keeping where they are on the page.
    void moveSelection(double dxMm, double dyMm, int toBand = -1);
    void resizeSelection(double dwMm, double dhMm);
    // To the first selected object; a single object is centred in its band
    // (Qt::AlignHCenter, Qt::AlignVCenter).
    void alignSelection(Qt::Alignment edge);
    void deleteSelection();
    // The selected objects for the clipboard (our own MIME type, plus the
    // texts); nullptr without a selection. The caller owns the data.
    QMimeData *copySelection() const;
    // Objects copied by a designer, else plain text as a new text object.
    void paste(const QMimeData *mime);
    // A band of a kind the form lacks, in its place in print order.
    void addBand(BandKind kind);
    QList<BandKind> missingBands() const;
    // A new object in band `band` at its rectangle's place (mm from the band's corner); selected.
    void addItem(int band, const ReportItem &item);
    void addText(int band, QPointF pos, const QString &text);
    void changeSelected(const std::function<void(ReportItem &)> &change, const QString &what,
                        const QString &mergeKey = {});
    // Sets one format on every bracketed expression of the selected texts:
    // ":N" (decimals) or ':"form"' (a date). An empty suffix takes away only
    // the formats of its own kind.
    void applyFormat(const QString &suffix, bool date, const QString &what);
    void setBandHeight(double height);

    // The data-set fields and variables this form's prints provide, as the
    // bracketed expressions a text item takes.
    QStringList fieldExpressions() const;
    QStringList variableExpressions() const;

signals:
    // The layout or the selection changed: redraw, refresh the panels.
    void changed();

private:
    friend class ReportEdit;
    void push(const Report &after, const QList<ItemRef> &afterSelection, const QString &what,
              const QString &mergeKey = {});
    double snap(double v) const;

    QString m_base;
    Report m_report;
    QList<ItemRef> m_selection;
    QList<double> m_bandTops;   // scene y of each band's drawing area
    double m_bottom = 0;        // scene y below the last band
    QUndoStack *m_undo;
    bool m_snap = true;
    double m_grid = 1;
};

// A band's caption in the designer: "报表标题", "明细数据" …
QString bandCaption(BandKind kind);
