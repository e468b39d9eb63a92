/*
 * Two dialogs that copy the account set in use: TF_Backup with all backup settings and a restore
 * tab, TF_Backup2 with just the folder and the backup on exit. Each showing loads the stored
 * settings into the widgets, so edits left by a cancelled visit do not come back. Confirming, by
 * button or F5, hands the widgets' values and a progress callback to the maintenance functions
 * through runGuarded(), and the success message appears only when that returns true. Both dialogs
 * have a note panel laid over the page, which has to be closed before the dialog can be.
 */
#include "TF_Backup.h"

#include "CopyProgressBar.h"
#include "core/Context.h"
#include "maintenance/Backup.h"
#include "maintenance/Restore.h"
#include "ui/common/KeyNavigation.h"
#include "ui/common/Prompter.h"
#include "ui/settings/DialogButtons.h"
#include "ui/settings/GuardedAction.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// Shared by both dialogs. It belongs to no layout, so placeNote() has to give it its geometry. The
// class stays outside the unnamed namespace because TF_Backup.h declares it and keeps pointers to
// it.
class BackupNotePanel : public QFrame
{
public:
    explicit BackupNotePanel(QWidget *parent) : QFrame(parent)
    {
        setObjectName(u"pnl_Note"_s);
        setFrameShape(QFrame::StyledPanel);
        // It lies over the settings: the window's own colour hides them (the
        // skins' panels are see-through).
        setAutoFillBackground(true);
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(new QLabel(u"说明："_s, this));
        auto *text = new QLabel(u"          自动进行备份的“时间间隔”是指软件持续运行的时间(即，每次打开\r到第一次关闭)。比如设置为“每隔1小时备份一次”，那么软件打开后开始\r计时，计够一个小时，就会自动备份一次数据。如果中间重新打开软件，\r将会重新从零开始计时。"_s,
                                this);
        // The text breaks its lines with bare carriage returns.
        text->setText(text->text().replace(u'\r', u'\n'));
        text->setWordWrap(true);
        text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        layout->addWidget(text, 1);
        auto *row = new QHBoxLayout;
        QPushButton *close = addButtonRow(row, this, {{u"关闭(Esc)"_s, u"btn_NoteClose"_s}}).first();
        layout->addLayout(row);
        connect(close, &QPushButton::clicked, this, &QWidget::hide);
        // Hidden explicitly, since a child that was never hidden would appear together with its
        // dialog.
        hide();
    }
};

namespace {

// The picture that opens the explanation.
QToolButton *noteButton(QWidget *owner, BackupNotePanel *panel)
{
    auto *button = new QToolButton(owner);
    button->setObjectName(u"img_Note"_s);
    button->setIcon(owner->style()->standardIcon(QStyle::SP_MessageBoxQuestion));
    button->setAutoRaise(true);
    // raise() is needed because widgets that join the dialog after the panel are stacked above it.
    QObject::connect(button, &QToolButton::clicked, panel, [panel] {
        panel->show();
        panel->raise();
    });
    return button;
}

// Leaves 16 pixels at the left, top and right and 56 at the bottom: in a dialog of 500 by 300 the
// panel starts at 16,16 and measures 468 by 228.
void placeNote(QWidget *owner, BackupNotePanel *panel)
{
    // Over the tab, clear of the window's own buttons.
    panel->setGeometry(owner->rect().adjusted(16, 16, -16, -56));
}

QLineEdit *folderLine()
{
    auto *edit = new QLineEdit;
    edit->setObjectName(u"edt_Path"_s);
    return edit;
}

QProgressBar *bar(const QString &name)
{
    auto *b = new QProgressBar;
    b->setObjectName(name);
    // Matches the percentages that progressOn() passes to setValue().
    b->setRange(0, 100);
    return b;
}

} // namespace

TF_Backup::TF_Backup(Context &ctx, QWidget *parent)
    : QDialog(parent), m_ctx(ctx), m_tabs(new QTabWidget(this)), m_folder(folderLine()),
      m_backupBar(bar(u"bar_Backup"_s)), m_auto(new QCheckBox(u"自动备份"_s)), m_hours(new QSpinBox),
      m_exit(new QCheckBox(u"系统退出时自动备份"_s)), m_restoreFile(new QLineEdit), m_restoreBar(bar(u"bar_Restore"_s)),
      m_note(nullptr)
{
    setObjectName(u"TF_Backup"_s);
    setWindowTitle(u"备份/恢复数据库"_s);
    m_auto->setObjectName(u"chk_Auto"_s);
    m_exit->setObjectName(u"chk_Exit"_s);
    m_hours->setObjectName(u"edt_Hours"_s);
    // The spin box clamps to this range, so a stored 0 would show as 1 and a stored 30 as 24, and
    // a backup would then pass on the clamped value.
    m_hours->setRange(1, 24);
    m_restoreFile->setObjectName(u"edt_RestoreFile"_s);

    auto *backupPage = new QWidget;
    auto *form = new QFormLayout(backupPage);
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    form->setContentsMargins(20, 18, 20, 12);
    form->setVerticalSpacing(12);
    form->addRow(u"备份路径："_s, pathRow(this, m_folder, PathKind::Folder, u"选择备份目录"_s));
    form->addRow(u"备份进度："_s, m_backupBar);
    auto *autoRow = new QHBoxLayout;
    autoRow->addWidget(m_auto);
    autoRow->addSpacing(12);
    autoRow->addWidget(new QLabel(u"每隔"_s));
    autoRow->addWidget(m_hours);
    autoRow->addWidget(new QLabel(u"小时备份一次"_s));
    autoRow->addStretch(1);
    form->addRow(autoRow);
    auto *exitRow = new QHBoxLayout;
    exitRow->addWidget(m_exit);
    exitRow->addStretch(1);
    form->addRow(exitRow);
    m_tabs->addTab(backupPage, u"备份数据"_s);

    auto *restorePage = new QWidget;
    auto *restoreForm = new QFormLayout(restorePage);
    restoreForm->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    restoreForm->setContentsMargins(20, 18, 20, 12);
    restoreForm->setVerticalSpacing(12);
    restoreForm->addRow(u"恢复文件："_s, pathRow(this, m_restoreFile, PathKind::OpenFile, QString()));
    restoreForm->addRow(u"恢复进度："_s, m_restoreBar);
    m_tabs->addTab(restorePage, u"恢复数据"_s);
    m_tabs->addTab(new QWidget, u"压缩修复数据库"_s);

    // Created only now, so m_note is null during the earlier part of the constructor. The button
    // that opens it joins exitRow behind the stretch and so sits at the right edge.
    m_note = new BackupNotePanel(this);
    exitRow->addWidget(noteButton(this, m_note));

    auto *buttons = new QHBoxLayout;
    const auto made = addButtonRow(buttons, this, {{u"确定(F5)"_s, u"btn_Ok"_s}, {u"退出(Esc)"_s, u"btn_Exit"_s}});
    connect(made[0], &QPushButton::clicked, this, &TF_Backup::confirm);
    // The same virtual reject() that QDialog calls for Esc, so this button also hides an open note
    // first and closes the dialog on the next press.
    connect(made[1], &QPushButton::clicked, this, &TF_Backup::reject);
    connect(m_auto, &QCheckBox::toggled, m_hours, &QWidget::setEnabled);
    // Index 1 is the restore page. Each time it is entered the file and the bar are emptied, so a
    // file picked before a change of tabs has to be picked again.
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int index) {
        if (index == 1) {
            m_restoreFile->clear();
            m_restoreBar->setValue(0);
        }
    });
    bindKey(this, Qt::Key_F5, [this] { confirm(); });
    installEnterNavigation(this);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs, 1);
    layout->addLayout(buttons);
    resize(500, 300);
}

// Defined here rather than in the header, because the conversion to QWidget needs the complete
// BackupNotePanel, which only this source file has.
QWidget *TF_Backup::notePanel() const
{
    return m_note;
}

void TF_Backup::showEvent(QShowEvent *event)
{
    // Neutral values go in first, so that a failed read of the settings below does not leave those
    // of an earlier showing on screen. The restore tab needs no reset here, as entering it clears
    // it.
    m_tabs->setCurrentIndex(0);
    m_folder->clear();
    m_auto->setChecked(false);
    m_exit->setChecked(false);
    m_hours->setValue(1);
    m_hours->setEnabled(false);
    m_backupBar->setValue(0);
    m_note->hide();
    runGuarded(this, [this] {
        const BackupSettings s = readBackupSettings(m_ctx.db);
        m_folder->setText(s.folder);
        m_auto->setChecked(s.autoBackup);
        m_hours->setValue(s.hours);
        m_exit->setChecked(s.onExit);
        // Set directly as well, since toggled() is silent when the box already has the stored
        // state.
        m_hours->setEnabled(s.autoBackup);
    });
    QDialog::showEvent(event);
    placeNote(this, m_note);
    m_folder->setFocus();
}

void TF_Backup::reject()
{
    // Esc closes the explanation first.
    if (m_note->isVisible()) {
        m_note->hide();
        return;
    }
    QDialog::reject();
}

// Acts on the tab in front and leaves the dialog open afterwards. On the third tab neither branch
// applies and nothing happens.
void TF_Backup::confirm()
{
    if (m_tabs->currentIndex() == 0)
        backUp();
    else if (m_tabs->currentIndex() == 1)
        restore();
}

void TF_Backup::backUp()
{
    m_backupBar->setValue(0);
    // Filled by position: folder, automatic backup, hours, backup on exit. The order must stay
    // that of the fields in BackupSettings.
    const BackupSettings s{m_folder->text(), m_auto->isChecked(), m_hours->value(), m_exit->isChecked()};
    // The key of the refusal is ignored: whatever is refused, the folder is the field offered for
    // correction.
    const FaultField fault = [this](const QString &) -> QWidget * { return m_folder; };
    if (runGuarded(this, [&] { backupWithSettings(m_ctx, s, progressOn(m_backupBar)); }, fault))
        Prompter::instance().info(this, u"备份完成！"_s);
}

void TF_Backup::restore()
{
    m_restoreBar->setValue(0);
    // As in backUp(), one field answers for every refusal, here the file to restore from.
    const FaultField fault = [this](const QString &) -> QWidget * { return m_restoreFile; };
    if (runGuarded(this, [&] { restoreCurrentAccountSet(m_ctx, m_restoreFile->text(), progressOn(m_restoreBar)); },
                   fault))
        Prompter::instance().info(this, u"恢复完成！"_s);
}

// Built like the backup page of TF_Backup but without the interval settings. The tab widget stays
// local, since its single page means confirm() never has to ask which one is in front.
TF_Backup2::TF_Backup2(Context &ctx, QWidget *parent)
    : QDialog(parent), m_ctx(ctx), m_folder(folderLine()), m_bar(bar(u"bar_Backup"_s)),
      m_exit(new QCheckBox(u"系统退出时自动备份"_s)), m_note(nullptr)
{
    setObjectName(u"TF_Backup2"_s);
    setWindowTitle(u"备份当前数据库"_s);
    m_exit->setObjectName(u"chk_Exit"_s);
    auto *tabs = new QTabWidget(this);
    auto *page = new QWidget;
    auto *form = new QFormLayout(page);
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    form->setContentsMargins(20, 18, 20, 12);
    form->setVerticalSpacing(12);
    form->addRow(u"备份路径："_s, pathRow(this, m_folder, PathKind::Folder, u"选择备份目录"_s));
    form->addRow(u"备份进度："_s, m_bar);
    m_note = new BackupNotePanel(this);
    auto *exitRow = new QHBoxLayout;
    exitRow->addWidget(m_exit);
    exitRow->addStretch(1);
    exitRow->addWidget(noteButton(this, m_note));
    form->addRow(exitRow);
    tabs->addTab(page, u"备份数据"_s);

    auto *buttons = new QHBoxLayout;
    const auto made = addButtonRow(buttons, this, {{u"确定(F5)"_s, u"btn_Ok"_s}, {u"退出(Esc)"_s, u"btn_Exit"_s}});
    connect(made[0], &QPushButton::clicked, this, &TF_Backup2::confirm);
    connect(made[1], &QPushButton::clicked, this, &TF_Backup2::reject);
    bindKey(this, Qt::Key_F5, [this] { confirm(); });
    installEnterNavigation(this);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tabs, 1);
    layout->addLayout(buttons);
    resize(480, 240);
}

void TF_Backup2::showEvent(QShowEvent *event)
{
    m_bar->setValue(0);
    m_note->hide();
    // The widgets are filled only after the read has succeeded; if it throws, folder and check box
    // keep what they showed before. That matters where one instance is shown repeatedly, as
    // TF_Guide does.
    runGuarded(this, [this] {
        const BackupSettings s = readBackupSettings(m_ctx.db);
        m_folder->setText(s.folder);
        m_exit->setChecked(s.onExit);
    });
    QDialog::showEvent(event);
    placeNote(this, m_note);
    m_folder->setFocus();
}

// Follows TF_Backup::reject(): the first call hides an open note, the next closes the dialog.
void TF_Backup2::reject()
{
    if (m_note->isVisible()) {
        m_note->hide();
        return;
    }
    QDialog::reject();
}

// Hands over only the folder and the exit choice. The automatic backup and its hours have no
// widgets here, so no values for them are passed.
void TF_Backup2::confirm()
{
    m_bar->setValue(0);
    const FaultField fault = [this](const QString &) -> QWidget * { return m_folder; };
    if (runGuarded(this, [&] { backupWithExitSetting(m_ctx, m_folder->text(), m_exit->isChecked(), progressOn(m_bar)); },
                   fault))
        Prompter::instance().info(this, u"备份完成！"_s);
}
