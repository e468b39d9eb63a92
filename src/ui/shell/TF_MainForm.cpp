/*
 * Runs the main window: the header, six groups of menu tiles, the status bar, and the way from a
 * click to a dialog. A tile goes through runMenuButton(), which checks the role's right, to
 * openWindow(), which takes the dialog from the registry and runs it through m_runModal. start()
 * applies the skin and runs the login; a login starts a short timer for the startup windows.
 * activate() reloads the settings and adjusts the backup timer when the window becomes active.
 * closeEvent() sets m_exiting once the exit is confirmed, which ends further activation.
 */
#include "TF_MainForm.h"

#include "TF_Login.h"
#include "TF_MainFormArt.h"
#include "TF_MainFormMenu.h"
#include "core/Comm.h"
#include "core/Context.h"
#include "core/Errors.h"
#include "core/InstallSettings.h"
#include "core/Schema.h"
#include "core/SystemParameters.h"
#include "maintenance/Backup.h"
#include "maintenance/LedgerUpgrade.h"
#include "ui/common/KeyNavigation.h"
#include "ui/common/Prompter.h"
#include "ui/help/HelpWindows.h"
#include "users/Rights.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QDateTime>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressDialog>
#include <QPainter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOption>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const QString kNotOpenText = u"该功能尚未开放"_s;
const QString kExitQuestion = u"是否要退出系统？"_s;
const QString kExitLog = u"退出系统"_s;
const QString kExpertText = u"管理软件  Pelora是专家"_s;

// The central area: the "bg" picture tiled over the whole window, under
// whatever the skin lays over it (#mainBackdrop: a dark skin darkens it).
class Backdrop : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        // Made at the first paint and kept for later ones; a pixmap cannot be created before the
        // application object exists, so it must not become a global.
        static const QPixmap tile = mainBackgroundTile();
        QPainter p(this);
        p.drawTiledPixmap(rect(), tile);
        // A plain QWidget subclass with its own paintEvent() gets no style sheet background by
        // itself. Drawing PE_Widget lets the skin's rule for this widget appear, and it has to
        // come after the tiles to lie over them.
        QStyleOption option;
        option.initFrom(this);
        style()->drawPrimitive(QStyle::PE_Widget, &option, &p, this);
    }
};

// A status-bar pane or label that opens an address when clicked.
class LinkLabel : public QLabel
{
public:
    LinkLabel(const QString &text, std::function<void()> onClick, QWidget *parent)
        : QLabel(text, parent), m_onClick(std::move(onClick))
    {
        setCursor(Qt::PointingHandCursor);
    }

protected:
    // The event is not looked at, so it makes no difference which mouse button was released.
    void mouseReleaseEvent(QMouseEvent *) override
    {
        if (m_onClick)
            m_onClick();
    }

private:
    std::function<void()> m_onClick;
};

QToolButton *flatButton(const QString &name, const QString &text, QWidget *parent)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(text);
    b->setAutoRaise(true);
    b->setCursor(Qt::PointingHandCursor);
    // Marks the button for fitButtons(), which skips tool buttons without this property.
    b->setProperty("fitted", true);
    return b;
}

} // namespace

TF_MainForm::TF_MainForm(Context &ctx, QWidget *parent)
    : QMainWindow(parent), m_ctx(ctx)
{
    setObjectName(u"TF_MainForm"_s);
    registerAllWindows(m_registry);
    m_runModal = [](QDialog *w) { w->exec(); };
    m_openUrl = [](const QUrl &url) { return QDesktopServices::openUrl(url); };
    // Must be read before buildUi(), because the help pane built there shows the address.
    m_web = InstallSettings::load(ctx.db.homeDir()).publisherWeb;

    m_startupTimer.setSingleShot(true);
    connect(&m_startupTimer, &QTimer::timeout, this, &TF_MainForm::onStartupTick);
    connect(&m_backupTimer, &QTimer::timeout, this, &TF_MainForm::backupNow);
    m_clock.setInterval(1000);
    auto tick = [this] { m_paneClock->setText(QDateTime::currentDateTime().toString(u"yyyy-MM-dd hh:mm:ss"_s)); };
    connect(&m_clock, &QTimer::timeout, this, tick);

    buildUi();
    setWindowTitle(caption());
    installEnterPressesButtons(this);
    resize(1024, 700);
    m_clock.start();
    // Fills the clock pane at once; the timer's first tick comes only after a second. The pane
    // exists only after buildUi().
    tick();
}

TF_MainForm::~TF_MainForm() = default;

void TF_MainForm::fitButtons()
{
    // A skin's min-height would otherwise let the layout squeeze a button
    // below what its icon and label need (the label then runs into the
    // icon); the window's minimum size follows from these.
    for (QToolButton *b : findChildren<QToolButton *>()) {
        if (!b->property("fitted").toBool())
            continue;
        // Takes the larger of the hint and the button's own "leastWidth": a hint of 80 by 70 with
        // a least width of 96 gives 96 by 70. Without that property the width counts as 0, and the
        // hint stands.
        const QSize least = b->sizeHint().expandedTo(QSize(b->property("leastWidth").toInt(), 0));
        // Setting an unchanged size is skipped, as this runs at every showing and every style or
        // font change.
        if (b->minimumSize() != least)
            b->setMinimumSize(least);
    }
}

void TF_MainForm::showEvent(QShowEvent *event)
{
    fitButtons();
    QMainWindow::showEvent(event);
}

void TF_MainForm::changeEvent(QEvent *event)
{
    // Every window is polished anew when the skin changes; fit once all are.
    if (event->type() == QEvent::StyleChange || event->type() == QEvent::FontChange)
        QTimer::singleShot(0, this, &TF_MainForm::fitButtons);
    QMainWindow::changeEvent(event);
}

// --- layout ---------------------------------------------------------------

void TF_MainForm::buildUi()
{
    auto *central = new Backdrop(this);
    central->setObjectName(u"mainBackdrop"_s);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(buildHeader());
    layout->addWidget(buildGroups(), 1);

    auto *foot = new QHBoxLayout;
    foot->setContentsMargins(16, 4, 16, 6);
    auto *expertLeft = new LinkLabel(kExpertText, [this] { openWebsite(); }, central);
    expertLeft->setObjectName(u"lblExpertBottom"_s);
    foot->addWidget(expertLeft);
    foot->addStretch(1);
    layout->addLayout(foot);
    setCentralWidget(central);
    buildStatusBar();
}

QWidget *TF_MainForm::buildHeader()
{
    // Colours of what sits on the banner: the skins, by object name.
    auto *band = new BrandBanner(QString(), QString(), QSize(800, 64), this);
    band->setObjectName(u"mainBanner"_s);
    auto *row = new QHBoxLayout(band);
    row->setContentsMargins(18, 8, 14, 8);

    auto *title = new QLabel(u"Pelora 通用进销存管理系统"_s, band);
    QFont f = title->font();
    f.setPointSizeF(f.pointSizeF() * 1.6);
    f.setBold(true);
    title->setFont(f);
    title->setObjectName(u"lblTitle"_s);
    row->addWidget(title);
    row->addStretch(1);

    auto *right = new QVBoxLayout;
    right->setSpacing(2);
    auto *expert = new LinkLabel(kExpertText, [this] { openWebsite(); }, band);
    expert->setObjectName(u"lblExpertTop"_s);
    expert->setAlignment(Qt::AlignRight);
    right->addWidget(expert);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(4);
    // The array lives only during this call; connect() copies the action into the connection, so
    // the buttons keep working afterwards.
    const struct { const char16_t *name, *text; std::function<void()> action; } tops[] = {
        {u"btn_Bqjl", u"便签记录", [this] { openWindow(u"TF_Bqjl"_s); }},
        {u"btn_Login", u"切换操作员", [this] { changeOperator(); }},
        {u"btn_ModiPwd", u"修改密码", [this] { openWindow(u"TF_PwdModi"_s); }},
        {u"btn_Rjbz", u"软件帮助", [this] { openWindow(u"TF_Rjbz"_s); }},
        {u"btn_Tcxt", u"退出系统", [this] { close(); }},
    };
    for (const auto &t : tops) {
        QToolButton *b = flatButton(QString::fromUtf16(t.name), QString::fromUtf16(t.text), band);
        b->setProperty("bannerButton", true);
        connect(b, &QToolButton::clicked, this, t.action);
        buttons->addWidget(b);
    }
    right->addLayout(buttons);
    row->addLayout(right);
    return band;
}

QWidget *TF_MainForm::buildGroups()
{
    auto *area = new QWidget(this);
    area->setObjectName(u"groupArea"_s);
    auto *row = new QHBoxLayout(area);
    row->setContentsMargins(12, 12, 12, 4);
    row->setSpacing(12);

    auto *left = new QFrame(area);
    left->setObjectName(u"groupBar"_s);
    left->setProperty("panel", true);
    auto *leftCol = new QVBoxLayout(left);
    leftCol->setContentsMargins(6, 8, 6, 8);
    leftCol->setSpacing(6);
    // A QButtonGroup is exclusive by default, so checking one group button releases the one before
    // it.
    auto *exclusive = new QButtonGroup(this);
    for (int g = 1; g <= 6; ++g) {
        QToolButton *b = flatButton(u"menu%1_btn"_s.arg(g), mainMenuGroupNames().at(g - 1), left);
        b->setIcon(groupIcon(g));
        b->setIconSize(QSize(40, 40));
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        b->setCheckable(true);
        b->setProperty("leastWidth", 96);
        b->setProperty("groupButton", true);
        exclusive->addButton(b, g);
        connect(b, &QToolButton::clicked, this, [this, g] { showGroup(g); });
        leftCol->addWidget(b);
        // Appended in group order: showGroup() finds the button of group g at index g - 1.
        m_groupButtons << b;
    }
    leftCol->addStretch(1);
    row->addWidget(left);

    m_groups = new QStackedWidget(area);
    for (int g = 1; g <= 6; ++g)
        m_groups->addWidget(buildGroupPage(g));
    row->addWidget(m_groups, 1);
    // Has to come after both loops, since it uses the group buttons as well as the pages.
    showGroup(1);
    return area;
}

QWidget *TF_MainForm::buildGroupPage(int group)
{
    auto *page = new QFrame(this);
    page->setObjectName(u"groupPage%1"_s.arg(group));
    page->setProperty("panel", true);
    auto *row = new QHBoxLayout(page);
    row->setContentsMargins(20, 16, 12, 16);

    auto *body = new QVBoxLayout;
    auto *title = new QLabel(mainMenuGroupNames().at(group - 1), page);
    QFont tf = title->font();
    tf.setPointSizeF(tf.pointSizeF() * 1.3);
    tf.setBold(true);
    title->setFont(tf);
    title->setObjectName(u"groupTitle"_s);
    title->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    body->addWidget(title);
    body->addSpacing(8);

    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(18);
    grid->setVerticalSpacing(14);
    grid->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    int n = 0;
    QString usedGlyphs;
    for (const MainMenuEntry &e : mainMenuEntries()) {
        // This entry gets no tile; it is added to the right edge of group 6 further down.
        if (e.group != group || e.button == u"btn_Menu6_Right5"_s)
            continue;
        QToolButton *b = flatButton(e.button, e.caption, page);
        // Tiles of one group show different characters ("采购入库", "采购退货" → 采, 退).
        QChar glyph = e.caption.at(0);
        // The third character is tried before the second, because captions that begin with the
        // same word differ only after it. When all the characters tried are taken, the caption's
        // first one is used again.
        for (int i : {0, 2, 3, 1}) {
            if (i < e.caption.size() && !usedGlyphs.contains(e.caption.at(i))) {
                glyph = e.caption.at(i);
                break;
            }
        }
        usedGlyphs += glyph;
        b->setIcon(tileIcon(QString(glyph), group));
        b->setIconSize(QSize(56, 56));
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        b->setProperty("leastWidth", 118);
        b->setProperty("tile", true);
        const QString name = e.button;
        connect(b, &QToolButton::clicked, this, [this, name] { runMenuButton(name); });
        // Four tiles to a row, filled from the left: the sixth tile has n = 5 and goes to row 1,
        // column 1. n counts only the tiles placed, so skipped entries leave no gaps.
        grid->addWidget(b, n / 4, n % 4);
        ++n;
    }
    body->addLayout(grid);
    body->addStretch(1);
    row->addLayout(body, 1);

    // Shortcuts on the right edge.
    auto *side = new QVBoxLayout;
    side->setSpacing(4);
    auto *sideTitle = new QLabel(u"常用功能"_s, page);
    sideTitle->setObjectName(u"sideTitle"_s);
    side->addWidget(sideTitle);
    // `button` only names the new button; caption and action come from the entry `actsAs`, which
    // must be one that mainMenuEntry() knows. A click therefore passes the same check of rights as
    // the tile itself.
    auto addShortcut = [&](const QString &button, const QString &actsAs) {
        const MainMenuEntry *target = mainMenuEntry(actsAs);
        QToolButton *b = flatButton(button, target->caption, page);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        b->setProperty("leastWidth", 110);
        b->setProperty("shortcutButton", true);
        connect(b, &QToolButton::clicked, this, [this, actsAs] { runMenuButton(actsAs); });
        side->addWidget(b);
    };
    for (const MainMenuShortcut &s : mainMenuShortcuts())
        if (s.group == group)
            addShortcut(s.button, s.actsAs);
    if (group == 6)
        addShortcut(u"btn_Menu6_Right5"_s, u"btn_Menu6_Right5"_s);
    side->addStretch(1);
    row->addLayout(side);
    return page;
}

void TF_MainForm::buildStatusBar()
{
    QStatusBar *bar = statusBar();
    // Either makes a plain label from `text` or takes a ready one in `label`; in that case `text`
    // is not used.
    auto pane = [&](const QString &name, const QString &text, QLabel *label = nullptr) {
        if (!label)
            label = new QLabel(text, bar);
        label->setObjectName(name);
        label->setContentsMargins(6, 0, 6, 0);
        bar->addWidget(label);
        return label;
    };
    m_paneZt = pane(u"paneZt"_s, u"Pelora软件"_s);
    m_paneOperator = pane(u"paneOperator"_s, u"操作员："_s);
    m_paneClock = pane(u"paneClock"_s, QString());
    pane(u"paneLock"_s, u"按F2键锁定屏幕"_s);
    m_paneHelp = pane(u"paneHelp"_s, QString(), new LinkLabel(QString(), [this] { openWebsite(); }, bar));
    updateStatusPanes();
}

void TF_MainForm::updateStatusPanes()
{
    // Before the first login the two panes keep the texts they were built with.
    if (m_ctx.session.loggedIn()) {
        m_paneOperator->setText(u"操作员："_s + m_ctx.session.operatorName);
        m_paneZt->setText(u"当前帐套:"_s + m_ctx.session.accountSetName);
    }
    m_paneHelp->setText(u"按F1键查看帮助文档  "_s + m_web + u"        专注完美 近乎苛求"_s);
}

QString TF_MainForm::caption() const
{
    return u"Pelora通用进销存管理系统 ["_s + m_ctx.settings.companyShortName + u"] 2013V1"_s;
}

int TF_MainForm::currentGroup() const
{
    return m_groups->currentIndex() + 1;
}

void TF_MainForm::showGroup(int group)
{
    // Other numbers are ignored; both lookups below need an index from 0 to 5.
    if (group < 1 || group > 6)
        return;
    m_groups->setCurrentIndex(group - 1);
    // setChecked() does not emit clicked(), so this does not call showGroup() again.
    m_groupButtons.at(group - 1)->setChecked(true);
}

// --- start, login, activation --------------------------------------------

TF_Login *TF_MainForm::loginWindow()
{
    // Made at first use and then kept, so that loggedIn() is connected once and not again at every
    // change of operator.
    if (!m_login) {
        m_login = new TF_Login(m_ctx, this);
        connect(m_login, &TF_Login::loggedIn, this, &TF_MainForm::onLoggedIn);
    }
    return m_login;
}

bool TF_MainForm::start()
{
    // A skin that cannot be read is reported, and the start goes on with the login.
    if (m_applySkin) {
        try {
            m_applySkin(m_ctx);
        } catch (const DbError &e) {
            Prompter::instance().error(nullptr, e.message());
        }
    }
    TF_Login *login = loginWindow();
    login->setOpenerTag(QString());
    m_runModal(login);
    // False tells the caller that nobody logged in; the main window has not been shown by this
    // function then.
    if (!login->loginDone())
        return false;
    show();
    activate();
    return true;
}

void TF_MainForm::onLoggedIn()
{
    updateStatusPanes();
    // loggedIn() arrives while the login window is still open. The delay lets confirm() close it
    // before the startup windows appear. A change of operator comes through here too, so those
    // windows can appear again.
    m_startupTimer.start(200);
}

void TF_MainForm::changeOperator()
{
    TF_Login *login = loginWindow();
    // Set before the window runs, because its reject() reads the tag: with "hb" a cancel returns
    // to the previous operator and does not end the program.
    login->setOpenerTag(u"hb"_s);
    m_runModal(login);
    login->setOpenerTag(QString());
}

void TF_MainForm::onStartupTick()
{
    m_startupTimer.stop();
    offerLedgerRepair();
    // The registry is asked first because openWindow() would otherwise greet the user with the
    // "not open yet" message.
    if (m_ctx.settings.paramOn(u"cs_mryt"_s) && m_registry.has(u"TF_Mryt"_s))
        openWindow(u"TF_Mryt"_s);
    if (!m_ctx.settings.paramOn(u"cs_tx"_s) || !m_registry.has(u"TF_Kcbj"_s))
        return;
    // A role without the alarm's right is not shown it, nor told so at start.
    const MainMenuEntry *alarm = mainMenuEntry(u"btn_Menu3_Btn6"_s);
    bool allowed = false;
    try {
        // granted() and not hasRight(), which would show the refusal. If the rights cannot be
        // read, `allowed` stays false and the alarm is not opened.
        allowed = alarm && granted(*alarm);
    } catch (const DbError &e) {
        Prompter::instance().error(this, e.message());
    }
    if (allowed)
        openWindow(u"TF_Kcbj"_s);
}

// Stock values written by an older version were recomputed from a rounded
// average; the first operator who may repair them is asked once.
void TF_MainForm::offerLedgerRepair()
{
    if (!ledgerRepairDue(m_ctx))
        return;
    Prompter &prompter = Prompter::instance();
    if (prompter.askYesNo(this, u"本帐套的库存金额是按舍入后的平均成本计算的，可能与实际进货金额有出入。\n"
                                u"是否先备份数据库，再按进货金额重新计算库存台帐？"_s)
        != Prompter::Yes) {
        // Any answer other than Yes counts as declining.
        declineLedgerRepair(m_ctx);
        return;
    }
    // The empty button text leaves the dialog without a cancel button, so the user cannot break
    // off the run from it.
    QProgressDialog progress(u"正在备份数据库并重新计算库存台帐..."_s, QString(), 0, 100, this);
    progress.setWindowModality(Qt::WindowModal);
    // Shows the dialog at once instead of after Qt's default delay.
    progress.setMinimumDuration(0);
    progress.setValue(0);
    try {
        const LedgerRepairResult result = repairOldLedger(m_ctx, [&](int percent) {
            // The copy reports its progress; the replay that follows has none.
            if (percent >= 100)
                progress.setRange(0, 0);
            else
                progress.setValue(percent);
        });
        // Closed before the result box opens, here and in both error branches, so that the two do
        // not stand on the screen together.
        progress.close();
        prompter.info(this, u"库存台帐已重新计算，共修正%1个数值。\n计算前的数据已备份到：%2"_s
                                .arg(result.repaired)
                                .arg(QDir::toNativeSeparators(result.safetyCopy)));
    } catch (const Refusal &r) {
        progress.close();
        prompter.info(this, r.text());
    } catch (const DbError &e) {
        progress.close();
        prompter.error(this, e.message());
    }
}

bool TF_MainForm::event(QEvent *event)
{
    // Nothing is reloaded before a login or once the exit is confirmed. Returning from another
    // window can bring this event too, so activate() must bear being called often.
    if (event->type() == QEvent::WindowActivate && m_ctx.session.loggedIn() && !m_exiting)
        activate();
    return QMainWindow::event(event);
}

void TF_MainForm::activate()
{
    // The show() below can bring another WindowActivate while this call is still running; the flag
    // turns that nested call away.
    if (m_activating)
        return;
    m_activating = true;
    try {
        reloadOnActivation(m_ctx);
    } catch (const DbError &e) {
        // An account set that is closed for maintenance: the settings stay as they were.
        qWarning("activation: %s", qPrintable(e.message()));
    }
    setWindowTitle(caption());
    updateStatusPanes();

    const Settings &s = m_ctx.settings;
    if (s.backupAuto == u"1"_s && s.backupHours >= 1) {
        // Hours to milliseconds: 2 hours give 7200000. As activate() runs so often, restarting the
        // timer here each time could put the backup off again and again.
        const int interval = s.backupHours * 3600000;
        // The same setting again leaves a running count alone.
        if (!m_backupTimer.isActive() || m_backupTimer.interval() != interval)
            m_backupTimer.start(interval);
    } else {
        m_backupTimer.stop();
    }
    if (!isVisible())
        show();
    m_activating = false;
}

// --- opening windows ------------------------------------------------------

bool TF_MainForm::openWindow(const QString &name, const QString &caption)
{
    if (!m_registry.has(name)) {
        Prompter::instance().info(this, kNotOpenText);
        return false;
    }
    QDialog *w = nullptr;
    try {
        w = m_registry.window(name, m_ctx, this);
    } catch (const Refusal &e) {
        Prompter::instance().info(this, e.text());
        return false;
    } catch (const DbError &e) {
        Prompter::instance().error(this, e.message());
        return false;
    }
    // No window and no exception: ends without a message.
    if (!w)
        return false;
    if (!caption.isEmpty())
        w->setWindowTitle(caption);
    m_runModal(w);
    // True means that the window was opened and run, not that the user confirmed anything in it.
    return true;
}

bool TF_MainForm::granted(const MainMenuEntry &entry)
{
    // An entry without a column is open to every role. Otherwise one granted position out of the
    // list is enough, and an empty list grants nothing. Reading the rights can throw DbError,
    // which the callers catch.
    if (entry.column.isEmpty())
        return true;
    for (int p : entry.positions)
        if (getRoleRights(m_ctx, entry.column, p))
            return true;
    return false;
}

bool TF_MainForm::hasRight(const MainMenuEntry &entry)
{
    // The asking variant of granted(): a missing right is told to the user here, so callers just
    // stop on false.
    if (granted(entry))
        return true;
    Prompter::instance().info(this, noRightText(entry.refusal));
    return false;
}

void TF_MainForm::runMenuButton(const QString &button)
{
    const MainMenuEntry *entry = mainMenuEntry(button);
    if (!entry)
        return;
    try {
        if (!hasRight(*entry))
            return;
        // The right of the pressed button has been checked by now; the nested call checks that of
        // the stock query too, so the role needs both. The entry named there must not itself be
        // marked stockQuery, or the calls would not end.
        if (entry->stockQuery) {
            // The group's own position, then exactly what group 3's stock query does.
            runMenuButton(u"img_Menu3_Cangku"_s);
            return;
        }
    } catch (const DbError &e) {
        Prompter::instance().error(this, e.message());
        return;
    }
    // Outside the try block because openWindow() reports its own errors. The empty caption leaves
    // the window's own title alone.
    openWindow(entry->window, entry->setsCaption ? entry->caption : QString());
}

// --- keys, backup, exit -----------------------------------------------------

void TF_MainForm::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_F1:
        openHelp();
        return;
    case Qt::Key_F2:
        openWindow(u"TF_Xtsd"_s);
        return;
    case Qt::Key_Escape:
        // Goes through closeEvent(), so Esc also asks before the program ends.
        close();
        return;
    default:
        QMainWindow::keyPressEvent(event);
    }
}

void TF_MainForm::openHelp()
{
    const QString readme = QDir(m_ctx.db.homeDir()).filePath(u"readme.htm"_s);
    // The system's browser is tried first; only when it cannot be started does the program's own
    // help window come into play.
    if (QFileInfo::exists(readme) && m_openUrl(QUrl::fromLocalFile(readme)))
        return;
    // No browser (or no page): the help window shows the page itself, and
    // says so when the page is missing too.
    if (!QFileInfo::exists(readme)) {
        Prompter::instance().info(this, missingHelpText(readme));
        return;
    }
    openWindow(u"TF_Rjbz"_s);
}

void TF_MainForm::openWebsite()
{
    // An empty address is never passed on; the user gets the same message as when no browser
    // opens.
    if (m_web.isEmpty() || !m_openUrl(QUrl(m_web)))
        Prompter::instance().info(this, noBrowserText(m_web));
}

void TF_MainForm::backupNow()
{
    // Called by the backup timer and by closeEvent(); a failed backup is only logged, so it does
    // not hold up the exit either.
    try {
        backupDatabase(m_ctx);
    } catch (const DbError &e) {
        // Automatic backups never interrupt the work with a message.
        qWarning("backup: %s", qPrintable(e.message()));
    }
}

void TF_MainForm::closeEvent(QCloseEvent *event)
{
    // The exit has already been confirmed: a second close must neither ask again nor write another
    // log entry or backup.
    if (m_exiting) {
        event->accept();
        return;
    }
    if (Prompter::instance().askYesNo(this, kExitQuestion) != Prompter::Yes) {
        event->ignore();
        return;
    }
    try {
        // Written before the backup, so that a copy made on exit is taken after the entry. A
        // failure here does not keep the program open.
        writeLog(m_ctx, kExitLog);
    } catch (const DbError &e) {
        qWarning("exit log: %s", qPrintable(e.message()));
    }
    if (m_ctx.settings.backupOnExit == u"1"_s)
        backupNow();
    // Set only after the question, so an answer of No leaves the window working as before. With
    // the timers stopped, no startup window or backup can begin during the shutdown.
    m_exiting = true;
    m_startupTimer.stop();
    m_backupTimer.stop();
    event->accept();
    emit exitConfirmed();
}
