/*
 * A guide of five steps kept as pages of a stacked widget. next() does the work that belongs to
 * leaving a step: it loads the company data after step 1, saves them after step 2 and clears data
 * after step 3, and steps 2 and 3 give way only once their action has succeeded. The current step
 * is not stored but read from the stack, where pages count from 0 and steps from 1. showStep()
 * changes the page and the bold title together, so every move should go through it.
 */
#include "TF_Guide.h"

#include "TF_Backup.h"
#include "core/Context.h"
#include "core/Errors.h"
#include "maintenance/Cleanup.h"
#include "ui/common/KeyNavigation.h"
#include "ui/common/Prompter.h"
#include "ui/settings/DialogButtons.h"
#include "ui/settings/GuardedAction.h"
#include "ui/shell/TF_MainForm.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The order must match that in which the constructor adds the pages, since showStep() uses one
// index for both.
const char16_t *const kStepTitles[] = {u"第一步：使用方式", u"第二步：单位信息", u"第三步：清理数据",
                                       u"第四步：基本信息", u"第五步：建立库存"};

// The texts mark their line breaks with bare carriage returns, which are turned into line feeds
// for the label.
QLabel *wrapped(const QString &text)
{
    auto *label = new QLabel(QString(text).replace(u'\r', u'\n'));
    label->setWordWrap(true);
    return label;
}

// A step's page: its note on top, its content, its buttons at the bottom.
QWidget *stepPage(const QString &note, QLayout *content, QHBoxLayout *buttons)
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    auto *noteLabel = wrapped(note);
    noteLabel->setObjectName(u"lbl_StepNote"_s);
    layout->addWidget(noteLabel);
    layout->addLayout(content);
    layout->addStretch(1);
    layout->addLayout(buttons);
    return page;
}

} // namespace

TF_Guide::TF_Guide(Context &ctx, QWidget *parent) : QDialog(parent), m_ctx(ctx), m_steps(new QStackedWidget)
{
    setObjectName(u"TF_Guide"_s);
    setWindowTitle(u"使用向导"_s);

    // Each step's buttons: "上一步" where there is a step before, the step's
    // own forward button, and the guide's "取消(Esc)".
    auto buttonRow = [this](const QString &forward, bool withBack, QPushButton **forwardOut = nullptr) {
        auto *row = new QHBoxLayout;
        QList<QPair<QString, QString>> list;
        if (withBack)
            list.append({u"上一步"_s, u"btn_Back"_s});
        list.append({forward, u"btn_Next"_s});
        list.append({u"取消(Esc)"_s, u"btn_Cancel"_s});
        const auto made = addButtonRow(row, this, list);
        // The position of each button depends on "上一步": with it the forward button is made[1] and
        // cancel made[2], without it they are made[0] and made[1].
        int i = 0;
        if (withBack)
            connect(made[i++], &QPushButton::clicked, this, &TF_Guide::back);
        connect(made[i], &QPushButton::clicked, this, &TF_Guide::next);
        // Only step 1 asks for its forward button, because the caption there changes with the
        // choice.
        if (forwardOut)
            *forwardOut = made[i];
        connect(made[i + 1], &QPushButton::clicked, this, &TF_Guide::reject);
        return row;
    };

    // Step 1: the way of use.
    {
        auto *content = new QVBoxLayout;
        m_use[0] = new QRadioButton(u"我要使用软件自带的数据来熟悉它的功能"_s);
        m_use[1] = new QRadioButton(u"我要正式使用本系统，并进行系统初始化"_s);
        for (int i = 0; i < 2; ++i) {
            m_use[i]->setObjectName(u"rb_Use%1"_s.arg(i + 1));
            content->addWidget(m_use[i]);
        }
        auto *row = buttonRow(u"确定"_s, false, &m_firstButton);
        // With the first choice the button ends the guide, with the second it leads on, and the
        // caption says which. Watching one of the two is enough, as radio buttons on the same page
        // exclude each other.
        connect(m_use[1], &QRadioButton::toggled, this,
                [this](bool on) { m_firstButton->setText(on ? u"下一步"_s : u"确定"_s); });
        m_steps->addWidget(stepPage(u"注：第一步，选择使用方式"_s, content, row));
    }
    // Step 2: the company.
    {
        auto *form = new QFormLayout;
        form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // next() reads and fills the edits by these positions: 0 full name, 1 short name, 2
        // telephone, 3 address. A new order here needs the same change there.
        const QString labels[] = {u"公司全名："_s, u"公司简称："_s, u"联系电话："_s, u"联系地址："_s};
        for (int i = 0; i < 4; ++i) {
            m_company[i] = new QLineEdit;
            m_company[i]->setObjectName(u"edt_Company%1"_s.arg(i + 1));
            form->addRow(labels[i], m_company[i]);
        }
        m_steps->addWidget(stepPage(u"注：第二步，填写用户信息(用户可以不填写)！"_s, form, buttonRow(u"下一步"_s, true)));
    }
    // Step 3: the cleanup.
    {
        auto *content = new QVBoxLayout;
        auto *warning = new QLabel(u"提醒："_s + QString(u"此操作是危险操作，将会删除数据库中您所选中项对应的数据信息。\r建议您在清理数据库之前，先"_s).replace(u'\r', u'\n')
                                   + u"<a href=\"backup\">对数据库进行备份</a>"_s + u"操作。"_s);
        warning->setObjectName(u"lbl_Warning"_s);
        warning->setTextFormat(Qt::RichText);
        warning->setWordWrap(true);
        // The label does not open the link itself but emits linkActivated(). The target is not
        // examined, so any further link in this text would open the backup as well.
        connect(warning, &QLabel::linkActivated, this, [this] { backupWindow()->exec(); });
        content->addWidget(warning);
        const QString texts[] = {u"我要清除所有数据，然后重新录入。仅保留admin用户，且密码设置为空。"_s,
                                 u"我准备保留商品基本信息(不包括库存信息)和操作员信息，其它的都清除。"_s,
                                 u"我需要保留供货商、客户、操作员信息，其它的都清除。"_s,
                                 u"跳出该步骤，不清除任何数据。"_s};
        // The positions carry the meaning in next(): 0 to 2 choose a kind of cleanup, 3 skips it.
        // Texts and cases have to be reordered together.
        for (int i = 0; i < 4; ++i) {
            m_clean[i] = new QRadioButton(texts[i]);
            m_clean[i]->setObjectName(u"rb_Clean%1"_s.arg(i + 1));
            content->addWidget(m_clean[i]);
        }
        m_steps->addWidget(stepPage(u"注：第三步，清除当前数据库中的数据！"_s, content, buttonRow(u"下一步"_s, true)));
    }
    // Step 4: the basic data, in the order of their numbers.
    {
        auto *content = new QVBoxLayout;
        const QPair<QString, QString> windows[] = {{u"（1）设置操作员"_s, u"TF_Admin"_s},
                                                   {u"（2）设置供货商信息"_s, u"TF_Ghsgl"_s},
                                                   {u"（3）设置客户信息"_s, u"TF_Khgl"_s},
                                                   {u"（4）设置商品信息"_s, u"TF_Spxxgl"_s},
                                                   {u"（5）系统参数设置"_s, u"TF_Xtcs"_s}};
        for (int i = 0; i < 5; ++i) {
            m_basic[i] = new QPushButton(windows[i].first);
            m_basic[i]->setObjectName(u"btn_Basic%1"_s.arg(i + 1));
            // Buttons in a QDialog are auto-default unless told otherwise; without this, Enter
            // could open one of these windows.
            m_basic[i]->setAutoDefault(false);
            // A copy for the lambda, since the array is local to this block and gone by the time
            // the button is clicked.
            const QString name = windows[i].second;
            connect(m_basic[i], &QPushButton::clicked, this, [this, name] { openWindow(name); });
            content->addWidget(m_basic[i]);
        }
        m_steps->addWidget(stepPage(u"注：第四步，设置基础数据(请根据按钮上面的数字序号进行设置)！"_s, content,
                                    buttonRow(u"下一步"_s, true)));
    }
    // Step 5: the first purchase.
    {
        auto *content = new QVBoxLayout;
        auto *purchase = new QRadioButton(u"我有新的采购业务，进行商品采购开单操作。"_s);
        purchase->setObjectName(u"rb_Purchase"_s);
        purchase->setChecked(true);
        content->addWidget(purchase);
        m_steps->addWidget(stepPage(QString(), content, buttonRow(u"完成"_s, true)));
    }

    auto *stepList = new QVBoxLayout;
    for (const char16_t *title : kStepTitles) {
        auto *label = new QLabel(QString::fromUtf16(title));
        m_stepLabels << label;
        stepList->addWidget(label);
    }
    stepList->addStretch(1);
    auto *stepPanel = new QGroupBox;
    stepPanel->setProperty("panel", true);
    stepPanel->setLayout(stepList);

    auto *title = new QLabel(u"欢迎使用Pelora进销存管理系统"_s);
    title->setObjectName(u"lbl_Title"_s);
    QFont big = title->font();
    // Relative to the font in use: 10 points become 14.
    big.setPointSizeF(big.pointSizeF() * 1.4);
    big.setBold(true);
    title->setFont(big);
    auto *foot = wrapped(u"注：本向导适用于刚接触Pelora软件的用户。目的在于为用户展现软件的设置及使用顺序。"_s);
    foot->setObjectName(u"lbl_Foot"_s);

    auto *body = new QHBoxLayout;
    body->addWidget(stepPanel);
    body->addWidget(m_steps, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addLayout(body, 1);
    layout->addWidget(foot);
    installEnterNavigation(this);
    resize(640, 400);
}

// Made on first use and kept. The guide is its parent and deletes it, and each exec() reads the
// settings again in the window's showEvent().
TF_Backup2 *TF_Guide::backupWindow()
{
    if (!m_backup)
        m_backup = new TF_Backup2(m_ctx, this);
    return m_backup;
}

int TF_Guide::step() const
{
    return m_steps->currentIndex() + 1;
}

// Every showing starts over at step 1 with the first choices set. The company edits are not
// touched here, since next() fills them on the way to step 2.
void TF_Guide::showEvent(QShowEvent *event)
{
    m_use[0]->setChecked(true);
    // Set directly rather than left to the toggled() handler, which runs only if the second choice
    // had been checked.
    m_firstButton->setText(u"确定"_s);
    m_clean[0]->setChecked(true);
    showStep(1);
    QDialog::showEvent(event);
}

// Takes a step from 1 to 5; step 3, for example, shows page 2 and makes the third title bold. The
// others are set back to normal in the same loop.
void TF_Guide::showStep(int step)
{
    m_steps->setCurrentIndex(step - 1);
    for (int i = 0; i < m_stepLabels.size(); ++i) {
        QFont f = m_stepLabels[i]->font();
        f.setBold(i == step - 1);
        m_stepLabels[i]->setFont(f);
    }
}

// Only turns the page: company data already saved stay saved and cleared data stay cleared. Going
// forward again runs the step's action again.
void TF_Guide::back()
{
    if (step() > 1)
        showStep(step() - 1);
}

void TF_Guide::next()
{
    Prompter &prompter = Prompter::instance();
    switch (step()) {
    case 1:
        if (m_use[0]->isChecked()) {
            accept();
            return;
        }
        // Runs on every pass from step 1, so company data typed but not saved before going back
        // are replaced by the stored ones.
        runGuarded(this, [this] {
            const GuideCompany c = readGuideCompany(m_ctx);
            m_company[0]->setText(c.name);
            m_company[1]->setText(c.shortName);
            m_company[2]->setText(c.tele);
            m_company[3]->setText(c.address);
        });
        showStep(2);
        m_company[0]->setFocus();
        return;
    case 2: {
        // Filled by position, in the order name, short name, telephone, address.
        const GuideCompany c{m_company[0]->text(), m_company[1]->text(), m_company[2]->text(), m_company[3]->text()};
        // Ties each key a refusal may carry to its edit, so that the user is led to the entry at
        // fault.
        const FaultField fault = faultByField({{RefusalField::CompanyName, m_company[0]},
                                               {RefusalField::CompanyShortName, m_company[1]},
                                               {RefusalField::Tele, m_company[2]},
                                               {RefusalField::Address, m_company[3]}});
        if (runGuarded(this, [&] { saveGuideCompany(m_ctx, c); }, fault))
            showStep(3);
        return;
    }
    case 3: {
        // Skipping is asked about too, but makes neither a copy nor a cleanup.
        if (m_clean[3]->isChecked()) {
            if (prompter.askYesNo(this, u"您确定不清除任何数据，准备进行下一步吗？"_s) == Prompter::Yes)
                showStep(4);
            return;
        }
        if (prompter.askYesNo(this, u"您确定要进行数据清理操做吗？"_s) != Prompter::Yes)
            return;
        // The fourth choice has been dealt with above, so when neither of the first two is checked
        // the third must be, and the last branch needs no test.
        const CleanupKind kind = m_clean[0]->isChecked()   ? CleanupKind::All
                                 : m_clean[1]->isChecked() ? CleanupKind::KeepGoods
                                                           : CleanupKind::KeepBasics;
        // The guide asks no backup question of its own: the copy is always
        // made, in the home folder, before anything is cleared.
        if (runGuarded(this, [&] {
                // The order matters: if the copy throws, runCleanup() is not reached, nothing is
                // cleared and the guide stays on step 3.
                cleanupSafetyCopy(m_ctx);
                runCleanup(m_ctx, kind);
            }))
            showStep(4);
        return;
    }
    // Nothing is checked here, so the basic data windows may be left unopened.
    case 4:
        showStep(5);
        return;
    // Step 5, the last one, closes the guide as accepted.
    default:
        accept();
    }
}

// An opener, where one is set, takes the name and nothing else is tried. Otherwise the nearest
// main form among the parents supplies its registry, and the window runs modally with that form as
// parent. The message below covers both a missing main form and a name for which the registry
// returns null.
void TF_Guide::openWindow(const QString &name)
{
    if (m_opener) {
        m_opener(name);
        return;
    }
    for (QWidget *w = parentWidget(); w; w = w->parentWidget()) {
        if (auto *main = qobject_cast<TF_MainForm *>(w)) {
            if (QDialog *window = main->registry().window(name, m_ctx, main)) {
                window->exec();
                return;
            }
            // The nearest main form decides; parents beyond it are not searched.
            break;
        }
    }
    Prompter::instance().info(this, u"该功能尚未开放"_s);
}
