#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QWidget>

// The main window's pictures, drawn at run time so that nothing is shipped
// or downloaded: the tiled background, the six group icons and the tiles.
QPixmap mainBackgroundTile();
QColor groupColor(int group);
QIcon groupIcon(int group, int size = 40);
// A rounded tile in the group's colour with the first character of the caption.
QIcon tileIcon(const QString &caption, int group, int size = 56);

// The blue band with the program's name that heads the login, the loading
// window and the main window. Title and subtitle may be empty.
class BrandBanner : public QWidget
{
public:
    BrandBanner(const QString &title, const QString &subtitle, QSize hint, QWidget *parent = nullptr);
    // The given size, or more when what is laid out on the band needs it.
    QSize sizeHint() const override { return m_hint.expandedTo(QWidget::sizeHint()); }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QString m_title;
    QString m_subtitle;
    QSize m_hint;
};
