#pragma once

#include <QDialog>

struct Context;
class QCheckBox;
class QLabel;
class QPushButton;

// "采集照片": the photo of one goods, chosen from a file. There is no camera
// support, so "拍照" stays disabled.
class TF_Spxxgl_Pic : public QDialog
{
    Q_OBJECT
public:
    explicit TF_Spxxgl_Pic(Context &ctx, QWidget *parent = nullptr);

    // Opens on the goods: its stored photo when there is one.
    void setGoods(const QString &code);
    // "选择" without the file dialog: the picture to store.
    bool loadSource(const QString &file);
    void choose();
    // "保存": stores a chosen picture, then closes.
    void save();
    // "清除照片".
    void clearPhoto();

    QLabel *imageBox() const { return m_image; }
    bool hasImage() const;

private:
    Context &m_ctx;
    QString m_code;
    QString m_source;   // the chosen file; empty while nothing was chosen
    QLabel *m_image;
    QCheckBox *m_stretch;
};
