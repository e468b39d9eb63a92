#pragma once

#include <QDialog>

struct Context;
class QTabWidget;
class QTextBrowser;
class TF_About;
class TF_Mryt;

// "软件帮助": the local help page readme.htm, the publisher's pages, the daily
// tips and the about window.
class TF_Rjbz : public QDialog
{
    Q_OBJECT
public:
    explicit TF_Rjbz(Context &ctx, QWidget *parent = nullptr);

    QTabWidget *tabs() const { return m_tabs; }
    QTextBrowser *localHelp() const { return m_local; }
    void showWebTab(int index);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void openSupport();
    void openTips();
    void openAbout();
    QString webAddress() const;

    Context &m_ctx;
    QTabWidget *m_tabs;
    QTextBrowser *m_local;
    QTextBrowser *m_help;
    QTextBrowser *m_feedback;
    TF_Mryt *m_tips = nullptr;
    TF_About *m_about = nullptr;
};
