/*
 * Two helpers for the maintenance windows: one turns a progress bar into a callback for a running
 * copy, the other builds a row of a path edit and its "..." button.
 */
#include "CopyProgressBar.h"

#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QProgressBar>
#include <QToolButton>

using namespace Qt::StringLiterals;

CopyProgress progressOn(QProgressBar *bar)
{
    // The callback keeps the bare pointer, so the bar must outlive the copy that calls it.
    return [bar](int percent) {
        bar->setValue(percent);
        bar->repaint();
    };
}

QHBoxLayout *pathRow(QWidget *owner, QLineEdit *edit, PathKind kind, const QString &dialogTitle)
{
    auto *row = new QHBoxLayout;
    row->setSpacing(4);
    auto *pick = new QToolButton(owner);
    pick->setObjectName(u"btn_Path"_s);
    pick->setText(u"..."_s);
    row->addWidget(edit, 1);
    row->addWidget(pick);
    QObject::connect(pick, &QToolButton::clicked, owner, [owner, edit, kind, dialogTitle] {
        const QString chosen = kind == PathKind::Folder
            ? QFileDialog::getExistingDirectory(owner, dialogTitle, edit->text())
            : QFileDialog::getOpenFileName(owner, dialogTitle, edit->text());
        // A cancelled dialog returns an empty string; the path already in the edit then stays.
        if (!chosen.isEmpty())
            edit->setText(QDir::toNativeSeparators(chosen));
    });
    return row;
}
