#pragma once

#include "ReportDesigner.h"

#include <QGraphicsView>

// The drawing surface: click to select (Ctrl adds), drag a frame over empty
// paper to select what lies inside it, drag to move (into another band when
// dropped there), drag the corner handle to resize, arrows move by one grid
// step (Shift+arrows resize); fields dropped from the list become texts
// where they land.
class DesignerView : public QGraphicsView
{
    Q_OBJECT

public:
    DesignerView(ReportDesigner *designer, QGraphicsScene *scene);

    // Scene distance (mm) that counts as "on the handle".
    static constexpr double kHandle = 2.0;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    // The page fills the width it is given, within readable bounds.
    void resizeEvent(QResizeEvent *event) override;

private:
    enum class Drag { None, Move, Resize, Frame };
    ReportDesigner *m_designer;
    Drag m_drag = Drag::None;
    QPointF m_start;
    QPointF m_delta;
    int m_grabBand = -1;
    bool m_adding = false;          // Ctrl held: the frame adds to the selection
    QPoint m_frameStart;            // viewport pixels
    class QRubberBand *m_frame = nullptr;
};
