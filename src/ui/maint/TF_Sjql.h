#pragma once

#include <QDialog>

struct Context;
class QRadioButton;
class QStackedWidget;
class TF_Guide;

// "软件数据清理(系统初始化)": the choice between the cleanup by hand and the
// setup guide, then the cleanup itself with a copy offered first.
class TF_Sjql : public QDialog
{
    Q_OBJECT
public:
    explicit TF_Sjql(Context &ctx, QWidget *parent = nullptr);
    void confirmWay();     // "确定(F5)"
    void confirmCleanup(); // "确定(F6)"

    QStackedWidget *panels() const { return m_panels; }
    QRadioButton *byHand() const { return m_byHand; }
    QRadioButton *byGuide() const { return m_byGuide; }
    QRadioButton *keepBasics() const { return m_keepBasics; }
    QRadioButton *deleteAll() const { return m_deleteAll; }
    TF_Guide *guide();

protected:
    void showEvent(QShowEvent *event) override;

private:
    Context &m_ctx;
    QStackedWidget *m_panels;
    QRadioButton *m_byHand;
    QRadioButton *m_byGuide;
    QRadioButton *m_keepBasics;
    QRadioButton *m_deleteAll;
    TF_Guide *m_guide = nullptr;
};
