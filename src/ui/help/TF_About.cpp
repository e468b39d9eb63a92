/*
 * Shows a painted picture with the program's name and version above a link to the publisher's web
 * address. The picture is drawn once, in the constructor, while the address is read again at each
 * show. The window has no frame, so an event filter on the picture label turns a click into
 * closing.
 */
#include "TF_About.h"

#include "core/Context.h"
#include "core/InstallSettings.h"
#include "core/Version.h"

#include <QEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QPixmap aboutPicture()
{
    const QSize size(420, 200);
    QPixmap pixmap(size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, size.width(), size.height());
    sky.setColorAt(0, QColor(0x1f, 0x4e, 0x8c));
    sky.setColorAt(1, QColor(0x3a, 0x8d, 0xd0));
    // A new pixmap has undefined content, so the gradient has to cover all of it before anything
    // else is drawn.
    p.fillRect(pixmap.rect(), sky);
    // Three stacked boxes: goods coming in, kept and going out.
    const QColor box(255, 255, 255, 60);
    p.setPen(QPen(QColor(255, 255, 255, 140), 2));
    p.setBrush(box);
    // The lower box starts at y 96 and the two upper ones end at 94 (46 + 48 and 56 + 38). The
    // 2-pixel outlines reach one pixel out on each side, so the boxes appear to rest on each
    // other.
    p.drawRoundedRect(QRectF(300, 96, 70, 56), 6, 6);
    p.drawRoundedRect(QRectF(340, 46, 60, 48), 6, 6);
    p.drawRoundedRect(QRectF(262, 56, 72, 38), 6, 6);

    p.setPen(Qt::white);
    QFont title(u"Noto Sans CJK SC"_s);
    title.setPixelSize(40);
    title.setBold(true);
    p.setFont(title);
    p.drawText(QRectF(28, 40, 300, 56), Qt::AlignLeft | Qt::AlignVCenter, u"Pelora"_s);
    QFont sub(u"Noto Sans CJK SC"_s);
    sub.setPixelSize(20);
    p.setFont(sub);
    p.drawText(QRectF(30, 96, 300, 32), Qt::AlignLeft | Qt::AlignVCenter, u"通用进销存管理系统"_s);
    // The painter keeps its own copy of the font, so a new size takes effect only with another
    // setFont.
    sub.setPixelSize(13);
    p.setFont(sub);
    p.setPen(QColor(255, 255, 255, 200));
    p.drawText(QRectF(30, 150, 360, 24), Qt::AlignLeft | Qt::AlignVCenter, u"采购 · 销售 · 库存 · 往来帐款"_s);
    p.drawText(QRectF(30, 172, 360, 20), Qt::AlignLeft | Qt::AlignVCenter, u"版本 %1"_s.arg(programVersion()));
    return pixmap;
}

} // namespace

TF_About::TF_About(Context &ctx, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), m_ctx(ctx), m_picture(new QLabel(this)),
      m_link(new QLabel(this))
{
    setObjectName(u"TF_About"_s);
    setWindowTitle(u"关于软件"_s);
    m_picture->setObjectName(u"img_About"_s);
    m_picture->setPixmap(aboutPicture());
    m_picture->setCursor(Qt::PointingHandCursor);
    // A QLabel has no clicked signal, so its mouse events are watched through eventFilter.
    m_picture->installEventFilter(this);
    m_link->setObjectName(u"lbl_Web"_s);
    m_link->setOpenExternalLinks(true);
    m_link->setAlignment(Qt::AlignCenter);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 10);
    layout->addWidget(m_picture);
    layout->addWidget(m_link);
    setStyleSheet(u"TF_About { border: 1px solid palette(mid); }"_s);
}

void TF_About::showEvent(QShowEvent *event)
{
    const QString web = InstallSettings::load(m_ctx.db.homeDir()).publisherWeb;
    // Escaping keeps a quote or ampersand in the address from breaking the markup. Passing both
    // values in one arg call also means a sequence such as %20 in the address is not taken for a
    // placeholder.
    m_link->setText(u"<a href=\"%1\">%2</a>"_s.arg(web.toHtmlEscaped(), web.toHtmlEscaped()));
    QDialog::showEvent(event);
}

bool TF_About::eventFilter(QObject *watched, QEvent *event)
{
    // Any mouse button counts, and the event is consumed once the window is accepted.
    if (watched == m_picture && event->type() == QEvent::MouseButtonRelease) {
        accept();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
