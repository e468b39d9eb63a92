#pragma once

#include <QDialog>

struct Context;
class QLabel;

// The about window: a picture and the publisher's web address. A click on
// the picture or Esc closes it.
class TF_About : public QDialog
{
    Q_OBJECT
public:
    explicit TF_About(Context &ctx, QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Context &m_ctx;
    QLabel *m_picture;
    QLabel *m_link;
};
