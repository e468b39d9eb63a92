#pragma once

#include "ReportEditModel.h"

#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QHash>
#include <QImage>

// One template object drawn to scale. Its geometry is the model's; while
// the mouse drags, pos() and the grow distance carry the not yet committed
// change. Selected objects lie at z 2.
class ObjectItem : public QGraphicsItem
{
public:
    ObjectItem(const ReportItem &item, QPointF origin, const QString &reportFont, bool selected,
               const QImage &picture = {});

    QRectF box() const;
    void setGrow(QPointF grow);
    QRectF boundingRect() const override { return box().adjusted(-1, -1, 1, 1); }
    void paint(QPainter *p, const QStyleOptionGraphicsItem *, QWidget *) override;

private:
    ReportItem m_item;
    QPointF m_origin;
    QString m_font;
    bool m_selected;
    QImage m_picture;
    QPointF m_grow;
};

// The page with its bands drawn to scale (scene units are millimetres) and
// the objects of the template on them, redrawn from the model.
class DesignerScene : public QGraphicsScene
{
    Q_OBJECT

public:
    DesignerScene(const ReportEditModel &model, const QString &homeDir, QObject *parent = nullptr);
    void rebuild();

private:
    QImage pictureOf(const ReportItem &item);

    const ReportEditModel &m_model;
    QString m_homeDir;
    QHash<QByteArray, QImage> m_pictures;   // read once per file or embedded picture
};
