/*
 * Previews the stored photo of a goods and lets the clerk replace or remove it. Choosing a file
 * just shows it and remembers its path in m_source; the store is written when save runs. Clearing,
 * by contrast, removes the stored photo at once. setGoods has to come first, because m_code names
 * the goods for both.
 */
#include "TF_Spxxgl_Pic.h"

#include "core/Context.h"
#include "core/Errors.h"
#include "masterdata/GoodsPhoto.h"
#include "ui/common/KeyNavigation.h"
#include "ui/settings/DialogButtons.h"
#include "ui/settings/GuardedAction.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TF_Spxxgl_Pic::TF_Spxxgl_Pic(Context &ctx, QWidget *parent)
    : QDialog(parent), m_ctx(ctx), m_image(new QLabel), m_stretch(new QCheckBox(u"平铺"_s))
{
    setObjectName(u"TF_Spxxgl_Pic"_s);
    setWindowTitle(u"采集照片"_s);
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);

    m_image->setObjectName(u"img_Photo"_s);
    m_image->setAlignment(Qt::AlignCenter);
    auto *imageBox = new QFrame;
    imageBox->setFixedSize(320, 240);
    imageBox->setFrameShape(QFrame::StyledPanel);
    auto *boxLayout = new QVBoxLayout(imageBox);
    boxLayout->setContentsMargins(1, 1, 1, 1);
    boxLayout->addWidget(m_image);
    auto *video = new QFrame;
    video->setObjectName(u"pnl_Video"_s);
    video->setFixedSize(320, 240);
    video->setFrameShape(QFrame::StyledPanel);
    auto *pictures = new QHBoxLayout;
    pictures->addWidget(imageBox);
    pictures->addWidget(video);

    auto *clear = new QLabel(u"<a href=\"clear\">清除照片</a>"_s);
    clear->setObjectName(u"lbl_Clear"_s);
    clear->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    connect(clear, &QLabel::linkActivated, this, &TF_Spxxgl_Pic::clearPhoto);

    m_stretch->setObjectName(u"chk_Stretch"_s);
    // Checked, the picture is scaled to fill the label, whatever its proportions; unchecked, it is
    // drawn centred at its own size.
    connect(m_stretch, &QCheckBox::toggled, m_image, &QLabel::setScaledContents);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(clear);
    buttons->addWidget(m_stretch);
    const auto made = addButtonRow(buttons, this,
                                   {{u"拍照"_s, u"btn_Camera"_s}, {u"保存"_s, u"btn_Save"_s},
                                    {u"选择"_s, u"btn_Choose"_s}, {u"退出"_s, u"btn_Exit"_s}});
    made[0]->setEnabled(false);
    connect(made[1], &QPushButton::clicked, this, &TF_Spxxgl_Pic::save);
    connect(made[2], &QPushButton::clicked, this, &TF_Spxxgl_Pic::choose);
    connect(made[3], &QPushButton::clicked, this, &TF_Spxxgl_Pic::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(pictures);
    layout->addLayout(buttons);
}

void TF_Spxxgl_Pic::setGoods(const QString &code)
{
    m_code = code;
    // The dialog can be opened on one goods after another. A path left over from the previous one
    // would make save store that picture under the new code.
    m_source.clear();
    m_stretch->setChecked(true);
    m_image->setScaledContents(true);
    m_image->clear();
    runGuarded(this, [&] {
        if (GoodsPhoto::exists(m_ctx, code))
            m_image->setPixmap(QPixmap(GoodsPhoto::path(m_ctx, code)));
    });
}

bool TF_Spxxgl_Pic::hasImage() const
{
    // The pixmap is null after clear() and also when the stored file could not be decoded, so both
    // count as no image.
    return !m_image->pixmap().isNull();
}

bool TF_Spxxgl_Pic::loadSource(const QString &file)
{
    QPixmap picture(file);
    // Throwing inside runGuarded reports the unreadable file like other refusals and yields false.
    // The picture shown and m_source keep their earlier values.
    if (picture.isNull())
        return runGuarded(this, [&] { throw Refusal(u"文件“%1”不是可以读取的图片！"_s.arg(file)); });
    m_image->setPixmap(picture);
    m_source = file;
    return true;
}

void TF_Spxxgl_Pic::choose()
{
    const QString file =
        QFileDialog::getOpenFileName(this, QString(), QString(), u"(*.bmp;*.jpg;*.gif)"_s);
    // An empty name means the file dialog was cancelled, which leaves the present choice alone.
    if (!file.isEmpty())
        loadSource(file);
}

void TF_Spxxgl_Pic::save()
{
    // With no file chosen there is nothing to write and the dialog simply closes. If storing
    // fails, it stays open and m_source is kept, so the clerk can try again.
    if (!m_source.isEmpty() && !runGuarded(this, [&] { GoodsPhoto::save(m_ctx, m_code, m_source); }))
        return;
    accept();
}

void TF_Spxxgl_Pic::clearPhoto()
{
    m_image->clear();
    // The chosen file is forgotten too; otherwise a later save would store it again after the
    // removal.
    m_source.clear();
    runGuarded(this, [&] { GoodsPhoto::remove(m_ctx, m_code); });
}
