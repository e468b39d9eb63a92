/*
 * Supplies the pieces that the document and goods import dialogs share, so that both show the same
 * pictures, offer the same file types and block input alike while an import writes. The functions
 * keep no state of their own.
 */
#include "ImportParts.h"

#include "core/Context.h"
#include "ui/settings/GuardedAction.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QIcon>
#include <QLabel>
#include <QProgressBar>
#include <QStyle>
#include <QUrl>

// The href is a mere placeholder: the click arrives as linkActivated, and the lambda opens the
// path worked out here, when the label is built.
QLabel *templateLink(Context &ctx, const QString &fileName, QWidget *parent)
{
    auto *link = new QLabel(QStringLiteral("<a href=\"template\">软件提供的Excel模板</a>"), parent);
    link->setObjectName(QStringLiteral("urlExcel"));
    link->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    const QString path = QDir(ctx.db.homeDir()).filePath(QStringLiteral("模板文件/") + fileName);
    QObject::connect(link, &QLabel::linkActivated, link,
                     [path] { QDesktopServices::openUrl(QUrl::fromLocalFile(path)); });
    return link;
}

// Two numberings share one switch. Goods status 2 becomes 1 and gives the tick, while document
// status 1 gives the warning; a number outside the expected range falls to the critical picture.
QIcon statusIcon(int status, bool goodsList)
{
    QStyle *style = QApplication::style();
    if (goodsList)
        --status; // 1 waiting, 2 imported, 3 failed → 0, 1, 2
    switch (status) {
    case 0:
        return goodsList ? style->standardIcon(QStyle::SP_ArrowRight) : style->standardIcon(QStyle::SP_DialogApplyButton);
    case 1:
        return goodsList ? style->standardIcon(QStyle::SP_DialogApplyButton)
                         : style->standardIcon(QStyle::SP_MessageBoxWarning);
    default:
        return style->standardIcon(QStyle::SP_MessageBoxCritical);
    }
}

// The window is disabled during the work, so it cannot be started twice. Enabling it and hiding
// the bar come after runGuarded and thus also follow a run it reports as failed.
bool runWithProgress(QWidget *window, QProgressBar *bar, const std::function<void(const ProgressSink &)> &work)
{
    bar->setValue(0);
    bar->show();
    window->setEnabled(false);
    const bool done = runGuarded(window, [&] {
        work([bar](int done, int total) {
            // A maximum of 0 would turn the bar into a busy indicator, so an empty import counts
            // as 1.
            bar->setMaximum(std::max(total, 1));
            bar->setValue(done);
            // Draw the bar, but take no clicks while the import writes.
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
    });
    window->setEnabled(true);
    bar->hide();
    return done;
}

QString chooseImportFile(QWidget *parent)
{
    return QFileDialog::getOpenFileName(parent, QString(), QString(),
                                        QStringLiteral("(*.xls *.xlsx *.csv);;(*.xls)"));
}
