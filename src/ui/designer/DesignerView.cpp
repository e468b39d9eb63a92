/*
 * Turns mouse, keyboard and drop events into calls on the designer. A press decides what kind of
 * drag begins and keeps it in m_drag; moving only shifts the drawn objects or the rubber band, and
 * the release makes the one change to the model, so a whole drag is a single undo step. Object
 * positions are scene millimetres, while the selection frame is kept in viewport pixels until it
 * is released. The arrow keys take the same move and resize calls as the mouse.
 */
#include "DesignerView.h"

#include "DesignerScene.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QRubberBand>
#include <QUndoStack>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;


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
    // A scene without width would make the division below meaningless.
    if (width <= 0)
        return;
    // Pixels per millimetre, with 4 pixels to spare: a page 210 mm wide in a viewport of 844
    // pixels gets 840 / 210 = 4. A viewport of 1300 pixels would give about 6.2 and is held at 5,
    // and a very narrow one stays at 2 and scrolls.
    const double fit = std::clamp((viewport()->width() - 4) / width, 2.0, 5.0);
    // Replaces the transform instead of multiplying it, so repeated resizing does not add up.
    setTransform(QTransform::fromScale(fit, fit));
}

void DesignerView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QGraphicsView::mousePressEvent(event);
    setFocus();
    const QPointF at = mapToScene(event->position().toPoint());
    const ItemRef hit = m_designer->model().itemAt(at);
    QList<ItemRef> sel = m_designer->selection();
    if (hit.band < 0) {
        // Empty paper: a frame selects what it encloses; a plain click clears.
        m_drag = Drag::Frame;
        // Ctrl is read at the press; letting go of it during the drag changes nothing.
        m_adding = event->modifiers() & Qt::ControlModifier;
        m_frameStart = event->position().toPoint();
        // Made on the first use and kept for later drags; the viewport owns it.
        if (!m_frame)
            m_frame = new QRubberBand(QRubberBand::Rectangle, viewport());
        m_frame->setGeometry(QRect(m_frameStart, QSize()));
        m_frame->show();
        return;
    }
    // Ctrl toggles the object and starts no drag, so the moves that follow go to the base class.
    if (event->modifiers() & Qt::ControlModifier) {
        if (sel.contains(hit)) sel.removeAll(hit); else sel.append(hit);
        m_designer->select(sel);
        m_drag = Drag::None;
        return;
    }
    // A press on an object that is already selected keeps the selection, so that a group can be
    // dragged by one of its members.
    if (!sel.contains(hit))
        m_designer->select({hit});
    const QRectF box = m_designer->sceneBox(hit);
    // With the corner at (50, 30), a press at (49, 29) is 1.4 mm away and resizes; one at (48, 28)
    // is 2.8 mm away and moves.
    m_drag = (QLineF(at, box.bottomRight()).length() < kHandle) ? Drag::Resize : Drag::Move;
    m_grabBand = hit.band;
    m_start = at;
    // A press without any movement must reach the release with a null distance.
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
    // Measured from the press, not from the last event, so rounding to the grid does not add up
    // over a long drag. On a 1 mm grid 2.6 mm becomes 3.
    m_delta = at - m_start;
    if (step > 0)
        m_delta = QPointF(std::round(m_delta.x() / step) * step, std::round(m_delta.y() / step) * step);
    // Only the selected objects follow the mouse; the model changes on release.
    for (QGraphicsItem *g : scene()->items()) {
        // The cast below relies on this test: nothing but an ObjectItem may be given z 2.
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
    // Reset before the returns below, so the drag is over whichever way this ends.
    m_drag = Drag::None;
    if (drag == Drag::Frame) {
        m_frame->hide();
        const QRect pixels = QRect(m_frameStart, event->position().toPoint()).normalized();
        // Without Ctrl the list starts empty, which is how a plain click on paper clears the
        // selection.
        QList<ItemRef> chosen = m_adding ? m_designer->selection() : QList<ItemRef>();
        // Press and release on one pixel give a rectangle of 1 by 1, which is a click. Either
        // direction is enough, so a flat frame along a line counts.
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
    // A click, or a drag that rounded to no grid step, leaves the model and the undo stack alone.
    if (m_delta.isNull())
        return;
    if (drag == Drag::Move) {
        // Let go over another band: the objects change band.
        const int band = m_designer->bandAt(mapToScene(event->position().toPoint()));
        // The pointer decides the band, not the object's box. -1 means stay, both for the band the
        // drag began in and for a release outside the bands.
        m_designer->moveSelection(m_delta.x(), m_delta.y(), band >= 0 && band != m_grabBand ? band : -1);
    } else
        m_designer->resizeSelection(m_delta.x(), m_delta.y());
}

void DesignerView::keyPressEvent(QKeyEvent *event)
{
    // With the grid off the arrows still need a distance.
    const double step = m_designer->gridStep() > 0 ? m_designer->gridStep() : 0.5;
    QPointF by;
    switch (event->key()) {
    case Qt::Key_Left: by = {-step, 0}; break;
    case Qt::Key_Right: by = {step, 0}; break;
    case Qt::Key_Up: by = {0, -step}; break;
    case Qt::Key_Down: by = {0, step}; break;
    case Qt::Key_Delete: m_designer->deleteSelection(); return;
    default:
        // The standard shortcuts differ between platforms, so they are matched as sequences and
        // not as keys.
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
    // An opening bracket marks an expression as the field list sends it; other text is not taken.
    if (event->mimeData()->text().startsWith(u'['))
        event->acceptProposedAction();
}

void DesignerView::dragMoveEvent(QDragMoveEvent *event)
{
    // The base class would leave the answer to the objects under the cursor. Here the whole view
    // accepts, and dropEvent() looks for the band.
    event->acceptProposedAction();
}

void DesignerView::dropEvent(QDropEvent *event)
{
    const QString text = event->mimeData()->text();
    if (!text.startsWith(u'['))
        return;
    QPointF inBand;
    // inBand is measured from the band's own corner and is not negative, so a drop on the caption
    // strip lands at the band's top.
    const int band = m_designer->bandAt(mapToScene(event->position().toPoint()), &inBand);
    if (band < 0)
        return;
    m_designer->addText(band, inBand, text);
    event->acceptProposedAction();
}
