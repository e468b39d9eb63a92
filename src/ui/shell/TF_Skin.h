#pragma once

#include <QDialog>

struct Context;
class QListWidget;

// "更换皮肤": choosing a name shows that skin at once; "确定更换" keeps it
// for the next start too.
class TF_Skin : public QDialog
{
    Q_OBJECT
public:
    explicit TF_Skin(Context &ctx, QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void skinChosen();
    void confirm();

    Context &m_ctx;
    QListWidget *m_list;
};
