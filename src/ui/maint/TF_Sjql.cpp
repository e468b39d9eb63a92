/*
 * Leads the user to a cleanup of the account set in two stacked panels. The first panel chooses
 * between working by hand and the setup guide; by hand moves on to the second panel, while the
 * guide replaces this dialog altogether. The second panel chooses how much to delete, offers a
 * backup copy, asks once more and then runs the cleanup. Each showing starts again at the first
 * panel with the milder choices set.
 */
#include "TF_Sjql.h"

#include "TF_Guide.h"
#include "core/Context.h"
#include "maintenance/Cleanup.h"
#include "ui/common/KeyNavigation.h"
#include "ui/common/Prompter.h"
#include "ui/settings/DialogButtons.h"
#include "ui/settings/GuardedAction.h"

#include <QDir>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QLabel *noteLabel(const QString &text)
{
    // The texts break their lines with bare carriage returns.
    auto *label = new QLabel(QString(text).replace(u'\r', u'\n'));
    label->setWordWrap(true);
    return label;
}

} // namespace

TF_Sjql::TF_Sjql(Context &ctx, QWidget *parent)
    : QDialog(parent), m_ctx(ctx), m_panels(new QStackedWidget(this)),
      m_byHand(new QRadioButton(u"我对软件很熟悉，直接进入数据清理界面，手动处理。"_s)),
      m_byGuide(new QRadioButton(u"我对软件不是特别了解，打开使用向导按步骤进行。"_s)),
      m_keepBasics(new QRadioButton(u"保留基本信息"_s)), m_deleteAll(new QRadioButton(u"删除所有数据(admin密码为空)"_s))
{
    setObjectName(u"TF_Sjql"_s);
    setWindowTitle(u"软件数据清理(系统初始化)"_s);
    m_byHand->setObjectName(u"rb_ByHand"_s);
    m_byGuide->setObjectName(u"rb_ByGuide"_s);
    m_keepBasics->setObjectName(u"rb_KeepBasics"_s);
    m_deleteAll->setObjectName(u"rb_DeleteAll"_s);

    auto *first = new QWidget;
    {
        auto *layout = new QVBoxLayout(first);
        auto *group = new QGroupBox(u"操作方式选择"_s);
        auto *g = new QVBoxLayout(group);
        // Radio buttons exclude each other within one parent widget. Each pair has its own group
        // box, so a choice on one panel does not clear the choice on the other.
        g->addWidget(m_byHand);
        g->addWidget(m_byGuide);
        layout->addWidget(group);
        layout->addWidget(new QLabel(u"说明："_s));
        layout->addWidget(noteLabel(u"该功能用于对软件现有数据库进行清理维护。用户可以\r根据自己的实际情况，选择上面不同的操作方式。"_s));
        layout->addStretch(1);
        auto *buttons = new QHBoxLayout;
        const auto made = addButtonRow(buttons, first, {{u"退出(Esc)"_s, u"btn_Exit1"_s}, {u"确定(F5)"_s, u"btn_Ok1"_s}});
        connect(made[0], &QPushButton::clicked, this, &TF_Sjql::reject);
        connect(made[1], &QPushButton::clicked, this, &TF_Sjql::confirmWay);
        layout->addLayout(buttons);
    }
    auto *second = new QWidget;
    {
        auto *layout = new QVBoxLayout(second);
        auto *group = new QGroupBox(u"操作方式选择"_s);
        auto *g = new QVBoxLayout(group);
        g->addWidget(new QLabel(u"提示："_s));
        g->addWidget(new QLabel(u"1：系统初始化将删除所有营业数据；"_s));
        g->addWidget(new QLabel(u"2：数据删除后将不可恢复；"_s));
        g->addSpacing(8);
        g->addWidget(m_keepBasics);
        g->addWidget(m_deleteAll);
        layout->addWidget(group);
        layout->addStretch(1);
        auto *buttons = new QHBoxLayout;
        const auto made = addButtonRow(buttons, second, {{u"退出(Esc)"_s, u"btn_Exit2"_s}, {u"确定(F6)"_s, u"btn_Ok2"_s}});
        connect(made[0], &QPushButton::clicked, this, &TF_Sjql::reject);
        connect(made[1], &QPushButton::clicked, this, &TF_Sjql::confirmCleanup);
        layout->addLayout(buttons);
    }
    // The order of adding fixes the indexes: 0 is the choice of way, 1 the cleanup. The shortcuts,
    // confirmWay() and showEvent() rely on these numbers.
    m_panels->addWidget(first);
    m_panels->addWidget(second);

    // Both shortcuts belong to the whole dialog, so each tests the visible panel first. F5 on the
    // cleanup panel does nothing and cannot confirm a deletion.
    bindKey(this, Qt::Key_F5, [this] {
        if (m_panels->currentIndex() == 0)
            confirmWay();
    });
    bindKey(this, Qt::Key_F6, [this] {
        if (m_panels->currentIndex() == 1)
            confirmCleanup();
    });
    installEnterNavigation(this);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_panels);
    resize(460, 280);
}

// The guide is created at the first call and kept for later ones. It gets this dialog's parent as
// its own, because this dialog is hidden while the guide runs.
TF_Guide *TF_Sjql::guide()
{
    if (!m_guide)
        m_guide = new TF_Guide(m_ctx, parentWidget());
    return m_guide;
}

void TF_Sjql::showEvent(QShowEvent *event)
{
    // Resets what an earlier showing left behind, so deleting everything has to be chosen anew
    // each time.
    m_panels->setCurrentIndex(0);
    m_byGuide->setChecked(true);
    m_keepBasics->setChecked(true);
    QDialog::showEvent(event);
    m_byGuide->setFocus();
}

void TF_Sjql::confirmWay()
{
    if (m_byHand->isChecked()) {
        m_panels->setCurrentIndex(1);
        m_keepBasics->setFocus();
        return;
    }
    // This dialog disappears first, then exec() blocks until the guide closes. reject() follows
    // whatever the guide returned, so callers see Accepted only after a cleanup done here.
    hide();
    guide()->exec();
    reject();
}

void TF_Sjql::confirmCleanup()
{
    Prompter &prompter = Prompter::instance();
    // Any answer but Yes goes on without a copy. The copy is made before the final question, so it
    // remains even if the user then declines the deletion.
    if (prompter.askYesNo(this, u"系统初始化之前建议先备份数据库，现在是否备份数据库？"_s) == Prompter::Yes) {
        QString copy;
        // No cleanup without the copy that was asked for.
        if (!runGuarded(this, [&] { copy = cleanupSafetyCopy(m_ctx); }))
            return;
        prompter.info(this, u"备份成功！备份文件保存在"_s + QDir::toNativeSeparators(copy));
    }
    // Declining here closes the dialog as rejected with no data deleted.
    if (prompter.askYesNo(this, u"是否要删除所有营业数据？"_s) != Prompter::Yes) {
        reject();
        return;
    }
    const CleanupKind kind = m_deleteAll->isChecked() ? CleanupKind::All : CleanupKind::KeepBasics;
    // A failed cleanup leaves the dialog open on this panel, with no completion message, so the
    // user can try again or leave.
    if (!runGuarded(this, [&] { runCleanup(m_ctx, kind); }))
        return;
    prompter.info(this, u"删除完成！"_s);
    accept();
}
