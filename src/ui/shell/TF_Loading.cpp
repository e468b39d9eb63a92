/*
 * Shows a splash dialog that changes its text by a timer and closes itself. showEvent() sets the
 * first text and starts the timer; step() shows the second text after one second, the third after
 * two, and accepts the dialog after three.
 */
#include "TF_Loading.h"

#include "TF_MainFormArt.h"

#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;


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
    layout->addWidget(new BrandBanner(u"Pelora 通用进销存"_s, u"进货 · 销售 · 库存 · 往来帐款"_s, QSize(400, 150), this));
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
    // Starts the count anew, so a second showing runs through all the texts again.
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
        // A timer left running would call accept() again a second later.
        m_timer.stop();
        accept();
    }
}
