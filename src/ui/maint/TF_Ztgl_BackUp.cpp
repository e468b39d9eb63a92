/*
 * Copies one account set to a backup folder or back from a backup file, with a progress bar. The
 * shared base builds the form and runs the confirmation, while the two subclasses supply the copy
 * itself and the closing message. The caller must pass the set with setAccountSet() before showing
 * the dialog, because showEvent() fills the labels from it.
 */
#include "TF_Ztgl_BackUp.h"

#include "core/Context.h"
#include "maintenance/Restore.h"
#include "ui/common/KeyNavigation.h"
#include "ui/common/Prompter.h"
#include "ui/common/WindowPlacement.h"
#include "ui/settings/DialogButtons.h"
#include "ui/settings/GuardedAction.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

AccountSetCopyDialog::AccountSetCopyDialog(Context &ctx, const QString &caption, PathKind kind, QWidget *parent)
    : QDialog(parent), m_ctx(ctx), m_path(new QLineEdit), m_bar(new QProgressBar), m_name(new QLabel),
      m_note(new QLabel)
{
    setWindowTitle(caption);
    m_path->setObjectName(u"edt_Path"_s);
    m_bar->setObjectName(u"bar_Progress"_s);
    m_bar->setRange(0, 100);
    m_name->setObjectName(u"lbl_Name"_s);
    m_note->setObjectName(u"lbl_Note"_s);

    auto *info = new QGroupBox(u"帐套信息"_s);
    auto *infoForm = new QFormLayout(info);
    infoForm->addRow(u"帐套名称："_s, m_name);
    infoForm->addRow(u"备        注："_s, m_note);

    auto *form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The kind selects the sort of path row: the backup asks for a folder and passes a title for
    // it, the restore asks for an existing file and passes an empty title.
    form->addRow(u"备份位置："_s, pathRow(this, m_path, kind,
                                        kind == PathKind::Folder ? u"选择备份目录"_s : QString()));
    form->addRow(u"备份进度："_s, m_bar);

    auto *buttons = new QHBoxLayout;
    const auto made = addButtonRow(buttons, this, {{u"确定(F5)"_s, u"btn_Ok"_s}, {u"退出(Esc)"_s, u"btn_Exit"_s}});
    connect(made[0], &QPushButton::clicked, this, &AccountSetCopyDialog::confirm);
    connect(made[1], &QPushButton::clicked, this, &QDialog::reject);
    bindKey(this, Qt::Key_F5, [this] { confirm(); });
    installEnterNavigation(this);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(info);
    layout->addLayout(form);
    layout->addStretch(1);
    layout->addLayout(buttons);
    resize(440, 240);
}

void AccountSetCopyDialog::showEvent(QShowEvent *event)
{
    // The dialog can be shown repeatedly for different sets, so the path and progress of the last
    // run are cleared and the labels filled anew.
    m_path->clear();
    m_bar->setValue(0);
    m_name->setText(m_row.name);
    m_note->setText(m_row.note);
    m_path->setFocus();
    QDialog::showEvent(event);
    placeOverParent(this);
}

void AccountSetCopyDialog::confirm()
{
    // A failed attempt may have left the bar part of the way along; the next one starts from 0.
    m_bar->setValue(0);
    // The path is the only input here, so every refusal points to it, whatever field name it
    // carries.
    const FaultField fault = [this](const QString &) -> QWidget * { return m_path; };
    // On failure the dialog stays open with the path still entered, so it can be corrected and
    // confirmed again.
    if (!runGuarded(this, [this] { copy(); }, fault))
        return;
    Prompter::instance().info(this, doneText());
    accept();
}

TF_Ztgl_BackUp::TF_Ztgl_BackUp(Context &ctx, QWidget *parent)
    : AccountSetCopyDialog(ctx, u"帐套数据备份到文件"_s, PathKind::Folder, parent)
{
    setObjectName(u"TF_Ztgl_BackUp"_s);
}

void TF_Ztgl_BackUp::copy()
{
    // The path is the destination folder here; the set's number says what to copy.
    backUpAccountSet(m_ctx, m_row.number, m_path->text(), progressOn(m_bar));
}

QString TF_Ztgl_BackUp::doneText() const
{
    return u"备份完成！"_s;
}

TF_Ztgl_Restore::TF_Ztgl_Restore(Context &ctx, QWidget *parent)
    : AccountSetCopyDialog(ctx, u"从备份文件恢复帐套数据"_s, PathKind::OpenFile, parent)
{
    setObjectName(u"TF_Ztgl_Restore"_s);
}

void TF_Ztgl_Restore::copy()
{
    // The roles are reversed: the path is the source file, and the set with this number receives
    // the data.
    restoreAccountSet(m_ctx, m_row.number, m_path->text(), progressOn(m_bar));
}

QString TF_Ztgl_Restore::doneText() const
{
    return u"恢复完成！"_s;
}
