/*
 * Covers the session with a frameless dialog that ends only through accept(), which unlock() calls
 * once unlockScreen has passed the typed password. The button, F5 and Enter in the password field
 * all lead to unlock(). Every showing takes the operator's name from the session and empties the
 * field. The padlock picture is painted in code.
 */
#include "TF_Xtsd.h"

#include "core/Context.h"
#include "ui/common/KeyNavigation.h"
#include "ui/settings/GuardedAction.h"
#include "users/PasswordChange.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// A padlock on a soft square: the lock's picture.
QPixmap lockPicture()
{
    // All coordinates below are pixels in this 96 by 96 square, with the lock centred on x = 48.
    const int s = 96;
    QPixmap pixmap(s, s);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x2f, 0x6f, 0xbf));
    p.drawRoundedRect(QRectF(0, 0, s, s), 18, 18);
    p.setPen(QPen(Qt::white, 7, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    QPainterPath shackle;
    shackle.moveTo(33, 46);
    shackle.lineTo(33, 34);
    // The arc's box is centred on (48, 34), so it begins at (33, 34), where the line ended. The
    // negative sweep runs clockwise over the top to (63, 34), from where the last line goes down.
    shackle.arcTo(QRectF(33, 19, 30, 30), 180, -180);
    shackle.lineTo(63, 46);
    p.drawPath(shackle);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    // Painted after the shackle and starting at y = 44, so it covers the shackle's ends at y = 46.
    p.drawRoundedRect(QRectF(25, 44, 46, 34), 6, 6);
    p.setBrush(QColor(0x2f, 0x6f, 0xbf));
    // The keyhole uses the background colour: a circle around (48, 58) and a slot from y = 60 to
    // 70 that overlaps it.
    p.drawEllipse(QPointF(48, 58), 5, 5);
    p.drawRect(QRectF(46, 60, 4, 10));
    return pixmap;
}

} // namespace

TF_Xtsd::TF_Xtsd(Context &ctx, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), m_ctx(ctx), m_operator(new QLabel(this)),
      m_password(new QLineEdit(this))
{
    setObjectName(u"TF_Xtsd"_s);
    setWindowTitle(u"系统锁定"_s);

    auto *picture = new QLabel(this);
    picture->setPixmap(lockPicture());
    picture->setAlignment(Qt::AlignCenter);

    auto *title = new QLabel(u"系统已锁定，请输入密码解锁"_s, this);
    QFont titleFont = title->font();
    // Scales the inherited size, so a 9-point font becomes 10.8 points.
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.2);
    titleFont.setBold(true);
    title->setFont(titleFont);

    m_operator->setObjectName(u"lbl_Operator"_s);
    m_password->setObjectName(u"edt_Password"_s);
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setMaxLength(16);
    auto *form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    form->addRow(u"操作员："_s, m_operator);
    form->addRow(u"密  码："_s, m_password);

    auto *unlockButton = new QPushButton(u"解    锁(F5)"_s, this);
    unlockButton->setObjectName(u"btn_Unlock"_s);
    // Enter in the password field already reaches unlock() through returnPressed; an auto-default
    // button could be pressed by the same key and run it a second time.
    unlockButton->setAutoDefault(false);

    auto *right = new QVBoxLayout;
    right->addWidget(title);
    right->addSpacing(6);
    right->addLayout(form);
    right->addSpacing(6);
    right->addWidget(unlockButton, 0, Qt::AlignRight);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(20);
    layout->addWidget(picture, 0, Qt::AlignTop);
    layout->addLayout(right, 1);

    // A frame of its own, since the window has none from the window manager.
    setStyleSheet(u"TF_Xtsd { border: 1px solid palette(mid); }"_s);

    connect(unlockButton, &QPushButton::clicked, this, &TF_Xtsd::unlock);
    connect(m_password, &QLineEdit::returnPressed, this, &TF_Xtsd::unlock);
    bindKey(this, Qt::Key_F5, [this] { unlock(); });
    // The password confirms on Enter itself; Enter on the button presses it.
    installEnterPressesButtons(this);
    setMinimumWidth(420);
}

void TF_Xtsd::showEvent(QShowEvent *event)
{
    m_operator->setText(m_ctx.session.operatorName);
    m_password->clear();
    m_password->setFocus();
    QDialog::showEvent(event);
}

// QDialog sends both the Esc key and a close event through reject(), so not calling the base
// version here is what keeps the window open.
void TF_Xtsd::reject()
{
    // Esc and closing from outside leave the lock in place.
}

void TF_Xtsd::unlock()
{
    if (runGuarded(this, [this] { unlockScreen(m_ctx, m_password->text()); })) {
        accept();
        return;
    }
    // After a failed attempt the field is emptied and focused, so the next try starts from
    // nothing.
    m_password->clear();
    m_password->setFocus();
}
