#include "TF_Loading.h"

#include "TF_MainFormArt.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
class LoadingPicture : public QWidget
{
public:
    using QWidget::QWidget;
    QSize sizeHint() const override { return {400, 150}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QLinearGradient g(0, 0, width(), height());
        g.setColorAt(0, QColor(0x1b, 0x4f, 0x8f));
        g.setColorAt(1, QColor(0x3b, 0x8e, 0xd8));
        p.fillRect(rect(), g);
        for (int i = 1; i <= 3; ++i) {
            const QIcon icon = groupIcon(i, 34);
            p.drawPixmap(24 + (i - 1) * 42, 24, icon.pixmap(34, 34));
        }
        QFont f = font();
        f.setPointSizeF(f.pointSizeF() * 1.9);
        f.setBold(true);
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(rect().adjusted(24, 66, -24, -10), Qt::AlignLeft | Qt::AlignTop, u"Pelora 通用进销存"_s);
    }
};
} // namespace

TF_Loading::TF_Loading(QWidget *parent)
    : QDialog(parent, Qt::SplashScreen | Qt::WindowStaysOnTopHint)
{
    setObjectName(u"TF_Loading"_s);
    setWindowTitle(u"Pelora通用进销存"_s);
    m_lMsg = new QLabel(this);
    m_lMsg->setObjectName(u"lMsg"_s);
    m_lMsg->setContentsMargins(16, 8, 16, 10);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(new LoadingPicture(this));
    layout->addWidget(m_lMsg);
    m_timer.setInterval(1000);
    connect(&m_timer, &QTimer::timeout, this, &TF_Loading::step);
}

QString TF_Loading::message() const
{
    return m_lMsg->text();
}

void TF_Loading::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    m_steps = 0;
    m_lMsg->setText(u"正在装载系统......"_s);
    m_timer.start();
}

void TF_Loading::step()
{
    ++m_steps;
    if (m_steps == 1) {
        m_lMsg->setText(u"正在设置环境参数......"_s);
    } else if (m_steps == 2) {
        m_lMsg->setText(u"系统即将启动......"_s);
    } else {
        m_timer.stop();
        accept();
    }
}
