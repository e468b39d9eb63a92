#pragma once

#include <QDialog>
#include <functional>

struct Context;
class QTabWidget;
class QTextBrowser;
class TF_About;
class TF_Mryt;
class QUrl;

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
    // How a web address is opened (the system's browser unless replaced);
    // false when nothing could open it.
    using UrlOpener = std::function<bool(const QUrl &)>;
    void setUrlOpener(UrlOpener opener) { m_openUrl = std::move(opener); }
    // "技术支持": the publisher's website in the browser; without a browser
    // the local help page in the window, or a message when that is missing too.
    void openSupport();

protected:
    void showEvent(QShowEvent *event) override;

private:
    // readme.htm into the first tab; false (and the tab says so) when missing.
    bool showLocalHelp();
    void openTips();
    void openAbout();
    QString webAddress() const;

    Context &m_ctx;
    QTabWidget *m_tabs;
    QTextBrowser *m_local;
    QTextBrowser *m_help;
    QTextBrowser *m_feedback;
    UrlOpener m_openUrl;
    TF_Mryt *m_tips = nullptr;
    TF_About *m_about = nullptr;
};
