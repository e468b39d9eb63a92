/*
 * Offers help from a local page and from the publisher's web address. Each show starts on the
 * local page with the two web tabs hidden; their buttons fill and reveal them through showWebTab.
 * The support button tries the system's browser first and falls back to the local page, then to a
 * message. The web address is read from the install settings whenever it is needed.
 */
#include "TF_Rjbz.h"

#include "HelpWindows.h"
#include "TF_About.h"
#include "core/Context.h"
#include "core/InstallSettings.h"
#include "ui/common/KeyNavigation.h"
#include "ui/common/Prompter.h"
#include "ui/settings/DialogButtons.h"
#include "ui/shell/TF_Mryt.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The values are tab indexes and must match the order of the addTab calls in the constructor.
// Hiding a tab does not renumber the others.
enum Tab { OnlineTab = 0, HelpTab = 1, FeedbackTab = 2 };

QTextBrowser *browser(const QString &name)
{
    auto *b = new QTextBrowser;
    b->setObjectName(name);
    b->setOpenExternalLinks(true);
    return b;
}

} // namespace

TF_Rjbz::TF_Rjbz(Context &ctx, QWidget *parent)
    : QDialog(parent), m_ctx(ctx), m_tabs(new QTabWidget(this)), m_local(browser(u"web_Local"_s)),
      m_help(browser(u"web_Help"_s)), m_feedback(browser(u"web_Feedback"_s))
{
    setObjectName(u"TF_Rjbz"_s);
    setWindowTitle(u"软件帮助"_s);
    // A local page's links to other local pages open inside the window.
    m_local->setOpenLinks(true);
    // The result matters: openSupport takes false as a sign that no browser could be started and
    // falls back to the local page.
    m_openUrl = [](const QUrl &url) { return QDesktopServices::openUrl(url); };

    auto *buttons = new QHBoxLayout;
    // The returned buttons are used by position below, so a change in this list must be matched in
    // the connect calls.
    const auto made = addButtonRow(buttons, this,
                                   {{u"技术支持"_s, u"btn_Support"_s}, {u"客户反馈"_s, u"btn_Feedback"_s},
                                    {u"软件帮助"_s, u"btn_Help"_s}, {u"每日一贴"_s, u"btn_Mryt"_s},
                                    {u"关于软件"_s, u"btn_About"_s}},
                                   false);

    m_tabs->setObjectName(u"tabs_Help"_s);
    m_tabs->addTab(m_local, u"在线帮助"_s);
    m_tabs->addTab(m_help, u"软件帮助"_s);
    m_tabs->addTab(m_feedback, u"客户反馈"_s);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(m_tabs, 1);

    connect(made[0], &QPushButton::clicked, this, &TF_Rjbz::openSupport);
    connect(made[1], &QPushButton::clicked, this, [this] { showWebTab(FeedbackTab); });
    connect(made[2], &QPushButton::clicked, this, [this] { showWebTab(HelpTab); });
    connect(made[3], &QPushButton::clicked, this, &TF_Rjbz::openTips);
    connect(made[4], &QPushButton::clicked, this, &TF_Rjbz::openAbout);
    installEnterPressesButtons(this);
    resize(860, 620);
}

QString TF_Rjbz::webAddress() const
{
    return InstallSettings::load(m_ctx.db.homeDir()).publisherWeb;
}

void TF_Rjbz::showEvent(QShowEvent *event)
{
    // Tabs revealed during an earlier showing are hidden again, as the window may be reopened.
    m_tabs->setTabVisible(HelpTab, false);
    m_tabs->setTabVisible(FeedbackTab, false);
    m_tabs->setCurrentIndex(OnlineTab);
    showLocalHelp();
    QDialog::showEvent(event);
}

bool TF_Rjbz::showLocalHelp()
{
    const QString readme = QDir(m_ctx.db.homeDir()).filePath(u"readme.htm"_s);
    if (!QFileInfo::exists(readme)) {
        // The path is escaped because it becomes part of an HTML page.
        m_local->setHtml(u"<p>%1</p>"_s.arg(missingHelpText(readme).toHtmlEscaped()));
        return false;
    }
    m_local->setSource(QUrl::fromLocalFile(readme));
    // setSource does not read a page again when its address is already the current one. The reload
    // picks up an edited file, and replaces the missing-file text once the file exists.
    m_local->reload();
    return true;
}

void TF_Rjbz::showWebTab(int index)
{
    // The publisher's pages are on the web: the tab offers the address, the
    // system's browser shows it.
    QTextBrowser *target = index == FeedbackTab ? m_feedback : m_help;
    const QString web = webAddress().toHtmlEscaped();
    const QString what = index == FeedbackTab ? u"意见和建议"_s : u"帮助文档和常见问题"_s;
    target->setHtml(u"<h3>%1</h3><p>%2在 Pelora 网站上：</p><p><a href=\"%3\">%3</a></p>"
                    "<p>点击上面的地址，在浏览器中打开。</p>"_s
                        .arg(m_tabs->tabText(index), what, web));
    m_tabs->setTabVisible(index, true);
    m_tabs->setCurrentIndex(index);
}

void TF_Rjbz::openSupport()
{
    const QString web = webAddress();
    // An empty address skips the browser altogether.
    if (!web.isEmpty() && m_openUrl(QUrl(web)))
        return;
    // Without a browser the local page is the help at hand.
    m_tabs->setCurrentIndex(OnlineTab);
    if (showLocalHelp())
        return;
    // Reached when neither the browser nor the local page is available, so one message names both
    // the web address and the missing file.
    Prompter::instance().info(
        this, noBrowserText(web) + u"\n"_s
                  + missingHelpText(QDir(m_ctx.db.homeDir()).filePath(u"readme.htm"_s)));
}

void TF_Rjbz::openTips()
{
    // Created on first use and then kept for later clicks; as a child of this window it is deleted
    // along with it.
    if (!m_tips)
        m_tips = new TF_Mryt(m_ctx, this);
    m_tips->exec();
}

void TF_Rjbz::openAbout()
{
    // Reusing the window is fine for the address too, since TF_About reads it again on each show.
    if (!m_about)
        m_about = new TF_About(m_ctx, this);
    m_about->exec();
}
