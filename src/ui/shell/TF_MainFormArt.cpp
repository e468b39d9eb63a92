/*
 * Paints the shell's pictures with QPainter. The icon functions start from canvas(), take their
 * colour from groupColor() so that a group's icon and its tiles match, and return a finished
 * QIcon. drawBox() and drawArrow() work with whatever pen, brush and scale the caller has set on
 * the painter. BrandBanner paints itself on each paint event from the texts it was given when
 * constructed.
 */
#include "TF_MainFormArt.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace {
// A new QPixmap has undefined contents, so it is cleared first; the corners outside a rounded tile
// then stay see-through.
QPixmap canvas(int size)
{
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    return pm;
}

// The lid line lies 35% down the box: for a box at y 18 with height 14 it is drawn at y 22.9.
void drawBox(QPainter &p, const QRectF &r)
{
    p.drawRoundedRect(r, 2, 2);
    p.drawLine(QPointF(r.left(), r.top() + r.height() * 0.35), QPointF(r.right(), r.top() + r.height() * 0.35));
}

// The two barbs run back 6 units from the tip, 0.45 radians (about 26 degrees) to either side of
// the shaft. For an arrow from (20, 6) to (20, 16) they end near (17.4, 10.6) and (22.6, 10.6).
void drawArrow(QPainter &p, QPointF from, QPointF to)
{
    p.drawLine(from, to);
    const double angle = std::atan2(to.y() - from.y(), to.x() - from.x());
    const double head = 0.45;
    const double len = 6;
    p.drawLine(to, to - QPointF(std::cos(angle - head) * len, std::sin(angle - head) * len));
    p.drawLine(to, to - QPointF(std::cos(angle + head) * len, std::sin(angle + head) * len));
}
} // namespace

QPixmap mainBackgroundTile()
{
    QPixmap pm(64, 64);
    pm.fill(QColor(0xee, 0xf3, 0xf9));
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0xdf, 0xe8, 0xf3), 1));
    // The step of 16 divides the tile size of 64, so the diagonals join up between neighbouring
    // tiles: the line from i = 48 leaves the right edge at y 48, where the one from i = -16 enters
    // on the left. Starting at -64 covers the upper left half.
    for (int i = -64; i < 128; i += 16)
        p.drawLine(i, 64, i + 64, 0);
    return pm;
}

QColor groupColor(int group)
{
    static const QColor colors[] = {QColor(0x2b, 0x7b, 0xd6), QColor(0xe0, 0x7b, 0x24), QColor(0x2f, 0x9e, 0x6e),
                                    QColor(0x7a, 0x5c, 0xc8), QColor(0xc8, 0x45, 0x5a), QColor(0x4f, 0x6d, 0x8a)};
    // Groups count from 1. Numbers outside 1..6 are clamped, so 0 gives the first colour and 9 the
    // sixth.
    return colors[qBound(1, group, 6) - 1];
}

QIcon groupIcon(int group, int size)
{
    QPixmap pm = canvas(size);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // All coordinates below are on a 40 by 40 grid. The scale also applies to pens and fonts: at
    // size 20 the 2.2 pen becomes 1.1 pixels wide.
    p.scale(size / 40.0, size / 40.0);
    p.setBrush(groupColor(group));
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRectF(1, 1, 38, 38), 9, 9);
    p.setPen(QPen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    switch (group) {
    case 1: // goods going into the store
        drawBox(p, QRectF(10, 18, 20, 14));
        drawArrow(p, QPointF(20, 6), QPointF(20, 16));
        break;
    case 2: // goods leaving the store
        drawBox(p, QRectF(10, 18, 20, 14));
        drawArrow(p, QPointF(20, 16), QPointF(20, 5));
        break;
    case 3: // stacked stock
        drawBox(p, QRectF(7, 21, 12, 11));
        drawBox(p, QRectF(21, 21, 12, 11));
        drawBox(p, QRectF(14, 9, 12, 11));
        break;
    case 4: { // bar chart
        // The axis needs the white pen, so it is drawn before the pen is switched off for the
        // solid bars. The bars all end at y 31, just above it.
        p.drawLine(QPointF(8, 32), QPointF(32, 32));
        p.setBrush(Qt::white);
        p.setPen(Qt::NoPen);
        p.drawRect(QRectF(10, 22, 5, 9));
        p.drawRect(QRectF(17.5, 14, 5, 17));
        p.drawRect(QRectF(25, 9, 5, 22));
        break;
    }
    case 5: { // money owed and paid
        p.drawEllipse(QPointF(20, 20), 12, 12);
        QFont f;
        f.setPixelSize(15);
        f.setBold(true);
        p.setFont(f);
        p.drawText(QRectF(8, 8, 24, 24), Qt::AlignCenter, QStringLiteral("¥"));
        break;
    }
    // Also reached by numbers outside 1..6: group 0 gets the gear on the first group's colour,
    // because groupColor() clamps and this switch does not.
    default: { // a gear
        QPainterPath gear;
        for (int i = 0; i < 8; ++i) {
            const double a = i * M_PI / 4;
            const QPointF c(20 + std::cos(a) * 11, 20 + std::sin(a) * 11);
            gear.addEllipse(c, 3.2, 3.2);
        }
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        // The body is drawn separately from the teeth, since a path's default odd-even fill would
        // leave their overlaps empty. The hub comes last, in the background colour, to look like a
        // hole.
        p.drawPath(gear);
        p.drawEllipse(QPointF(20, 20), 10.5, 10.5);
        p.setBrush(groupColor(group));
        p.drawEllipse(QPointF(20, 20), 4.5, 4.5);
        break;
    }
    }
    return QIcon(pm);
}

QIcon tileIcon(const QString &caption, int group, int size)
{
    QPixmap pm = canvas(size);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, size);
    g.setColorAt(0, groupColor(group).lighter(125));
    g.setColorAt(1, groupColor(group));
    p.setBrush(g);
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRectF(2, 2, size - 4, size - 4), size / 5.0, size / 5.0);
    QFont f;
    // Multiplying before dividing keeps the integer result close: size 56 gives 504 / 20 = 25
    // pixels.
    f.setPixelSize(size * 9 / 20);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRectF(0, 0, size, size), Qt::AlignCenter, caption.left(1));
    return QIcon(pm);
}

BrandBanner::BrandBanner(const QString &title, const QString &subtitle, QSize hint, QWidget *parent)
    : QWidget(parent), m_title(title), m_subtitle(subtitle), m_hint(hint)
{
    // What sits on the band reads white without a skin; the skins say the
    // same by object name.
    QPalette pal = palette();
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
        pal.setColor(role, Qt::white);
    // White button text needs a dark button, so this is the blue the band's gradient starts with.
    pal.setColor(QPalette::Button, QColor(0x1b, 0x4f, 0x8f));
    setPalette(pal);
}

void BrandBanner::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, width(), height());
    // Dark enough at both ends for white text (contrast above 4.5).
    g.setColorAt(0, QColor(0x1b, 0x4f, 0x8f));
    g.setColorAt(1, QColor(0x25, 0x63, 0xa8));
    p.fillRect(rect(), g);
    p.setPen(QColor(255, 255, 255, 28));
    for (int i = 0; i < 4; ++i)
        p.drawEllipse(QPoint(width() - 40, height() / 2), 30 + i * 18, 30 + i * 18);
    // Without a title the subtitle is not drawn either.
    if (m_title.isEmpty())
        return;
    QFont f = font();
    f.setPointSizeF(f.pointSizeF() * 1.7);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    // With a subtitle the title sits on the line at three fifths of the height: in a band 100 high
    // it ends at 60 and the subtitle starts at 64.
    const int mid = m_subtitle.isEmpty() ? height() : height() * 3 / 5;
    p.drawText(QRect(22, 0, width() - 44, mid), Qt::AlignLeft | Qt::AlignBottom, m_title);
    if (m_subtitle.isEmpty())
        return;
    p.setFont(font());
    p.setPen(QColor(230, 240, 255));
    p.drawText(QRect(24, mid + 4, width() - 48, height() - mid - 4), Qt::AlignLeft | Qt::AlignTop, m_subtitle);
}
