#pragma once

#include <QDialog>
#include <QTimer>

class QLabel;

// The loading window shown while the program starts: three texts one second
// apart, then it closes. The program formats every date itself as
// "yyyy-MM-dd", so nothing of the system's regional settings is touched.
class TF_Loading : public QDialog
{
    Q_OBJECT
public:
    explicit TF_Loading(QWidget *parent = nullptr);
    QString message() const;
    // One step of the 1-second timer (public for tests).
    void step();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QLabel *m_lMsg;
    QTimer m_timer;
    int m_steps = 0;
};
