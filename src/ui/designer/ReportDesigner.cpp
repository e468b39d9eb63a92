/*
 * Builds the designer dialog around one edit model and adds what reaches outside it: clipboard,
 * picture files, the template file and the preview. Tool bar, field list and view pass their edits
 * to the model, whose changed signal makes the scene redraw. The undo stack's clean state stands
 * for "same as the file": save() and restoreDefault() set it, and reject() reads it to decide
 * whether to ask before closing.
 */
#include "ReportDesigner.h"

#include "DesignerPanel.h"
#include "DesignerScene.h"
#include "DesignerView.h"
#include "core/Context.h"
#include "core/Database.h"
#include "reports/DesignerPreview.h"
#include "reports/DocumentForms.h"
#include "reports/ReportData.h"
#include "reports/ReportPicture.h"
#include "reports/ReportTemplate.h"
#include "ui/common/Prompter.h"
#include "ui/reports/ReportPreview.h"

#include <QBuffer>
#include <QCheckBox>
#include <QClipboard>
#include <QFileDialog>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTreeWidget>
#include <QUndoStack>
#include <QVBoxLayout>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// The list of fields and variables: a drag carries the expression as text.
class FieldTree : public QTreeWidget
{
protected:
    QMimeData *mimeData(const QList<QTreeWidgetItem *> &items) const override
    {
        // The two headings have no parent and get no text, so the view does not accept them when
        // they are dragged.
        QMimeData *m = QTreeWidget::mimeData(items);
        if (m && !items.isEmpty() && items.first()->parent())
            m->setText(items.first()->text(0));
        return m;
    }
};

} // namespace

ReportDesigner::ReportDesigner(Context &ctx, const QString &baseName, QWidget *parent)
    : QDialog(parent), m_ctx(ctx)
{
    setObjectName(u"ReportDesigner"_s);
    Report report = loadDocumentTemplate(ctx.db.homeDir(), baseName, &m_problem);
    // The loader explains itself in fallbackNote. The note for a missing file is the one case that
    // is not treated as a problem.
    const bool unreadable = !report.fallbackNote.isEmpty() && report.fallbackNote != missingTemplateNote();
    if (!unreadable)
        m_problem.clear();   // a missing file is no error: the built-in layout opens
    // Cleared before the model takes the report, so the note enters neither the undo steps nor
    // what save() passes on.
    report.fallbackNote.clear();
    // The model comes first because the scene and the panel are built on a reference to it.
    m_model = new ReportEditModel(baseName, report, this);
    m_scene = new DesignerScene(*m_model, ctx.db.homeDir(), this);
    m_view = new DesignerView(this, m_scene);
    m_panel = new DesignerPanel(*m_model, this);
    connect(m_model, &ReportEditModel::changed, m_scene, &DesignerScene::rebuild);
    setWindowTitle(u"报表设计 - "_s + report.name);

    auto *tabs = new QTabWidget;
    tabs->addTab(m_panel->objectPanel(), u"属性"_s);
    tabs->addTab(m_panel->pagePanel(), u"页面"_s);
    m_fields = new FieldTree;
    m_fields->setObjectName(u"tv_Fields"_s);
    m_fields->setHeaderHidden(true);
    m_fields->setDragEnabled(true);
    {
        // Two headings with the expressions beneath them. Having a parent is what tells an
        // expression from a heading, for dragging and for the double-click. The list is filled
        // once here, from the layout as it was opened.
        auto *data = new QTreeWidgetItem(m_fields, {report.dataSetName});
        for (const QString &e : m_model->fieldExpressions())
            new QTreeWidgetItem(data, {e});
        auto *vars = new QTreeWidgetItem(m_fields, {u"变量"_s});
        for (const QString &e : m_model->variableExpressions())
            new QTreeWidgetItem(vars, {e});
        m_fields->expandAll();
    }
    // The list's own drag carries the expression; double-click drops it into the current band.
    connect(m_fields, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) {
        // The text goes to the band's top left corner; a double-click on a heading adds nothing.
        if (item->parent())
            m_model->addText(m_model->currentBand(), QPointF(0, 0), item->text(0));
    });
    // The list gives drags but takes no drops, so its entries cannot be rearranged.
    m_fields->setDragDropMode(QAbstractItemView::DragOnly);
    tabs->addTab(m_fields, u"字段和变量"_s);

    auto *split = new QSplitter;
    split->addWidget(m_view);
    split->addWidget(tabs);
    // Extra width goes to the drawing and not to the tabs.
    split->setStretchFactor(0, 1);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(buildToolBar());
    layout->addWidget(split, 1);
    resize(1100, 720);

    // The model sent its first changed signal from its constructor, before the scene was
    // connected, so the first drawing has to be asked for.
    m_scene->rebuild();
    // The arrow keys and Delete work at once, without a click on the page.
    m_view->setFocus();
}

QGraphicsScene *ReportDesigner::scene() const
{
    return m_scene;
}

const Report &ReportDesigner::report() const
{
    return m_model->report();
}

QString ReportDesigner::baseName() const
{
    return m_model->baseName();
}

QUndoStack *ReportDesigner::undoStack() const
{
    return m_model->undoStack();
}

QLineEdit *ReportDesigner::textEdit() const
{
    return m_panel->textEdit();
}

QDoubleSpinBox *ReportDesigner::fontSizeEdit() const
{
    return m_panel->fontSizeEdit();
}

QComboBox *ReportDesigner::dateFormatEdit() const
{
    return m_panel->dateFormatEdit();
}

void ReportDesigner::copySelection()
{
    // With nothing selected the model returns null and the clipboard keeps what it had. Otherwise
    // the clipboard takes ownership of the object.
    if (QMimeData *mime = m_model->copySelection())
        QGuiApplication::clipboard()->setMimeData(mime);
}

void ReportDesigner::paste()
{
    m_model->paste(QGuiApplication::clipboard()->mimeData());
}

bool ReportDesigner::addPicture(int band, const QString &file)
{
    // The image is read even when only its path will be kept: it proves that the file is readable
    // and gives the proportions.
    const QImage image = readRasterPicture(file);
    if (image.isNull()) {
        Prompter::instance().error(this, u"无法读取图片文件：%1"_s.arg(file));
        return false;
    }
    // The size of 40 by 40 is provisional and is replaced below.
    ReportItem item = ReportItem::picture(0, 0, 40, 40, picturePathInFolder(file, m_ctx.db.homeDir()));
    if (item.pictureFile.isEmpty()) {
        // Outside the program folder: the template carries the picture itself.
        QBuffer buffer(&item.pictureData);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        // The limit applies to the PNG just written, not to the chosen file, because a small JPEG
        // can grow a lot when it is stored as PNG.
        if (item.pictureData.size() > kMostPictureBytes) {
            Prompter::instance().error(this, u"图片太大，不能放入报表：%1"_s.arg(file));
            return false;
        }
    }
    // 40 mm on its longer side, in its own proportions.
    const QSizeF size = QSizeF(image.size()).scaled(QSizeF(40, 40), Qt::KeepAspectRatio);
    // 800 by 200 pixels become 40 by 10 mm. A strip of 30 by 4000 pixels would be 0.3 mm wide and
    // round to 0, so each side is at least 1 mm.
    item.rect.setSize(QSizeF(std::max(1.0, std::round(size.width())), std::max(1.0, std::round(size.height()))));
    m_model->addItem(band, item);
    return true;
}

// The stack is marked clean only after the file has been written. After a failure it stays
// modified, and reject() uses the false result to keep the designer open.
bool ReportDesigner::save()
{
    try {
        saveDocumentTemplate(m_ctx.db.homeDir(), baseName(), report());
    } catch (const std::exception &e) {
        Prompter::instance().error(this, QString::fromStdString(e.what()));
        return false;
    }
    undoStack()->setClean();
    return true;
}

void ReportDesigner::restoreDefault(bool ask)
{
    if (ask && Prompter::instance().askYesNo(this, u"确定要把“%1”恢复为默认格式吗？当前的修改将丢失。"_s.arg(report().name))
                   != Prompter::Yes)
        return;
    try {
        // The file goes first: if that fails, the layout on screen and its undo steps are
        // untouched.
        restoreDocumentTemplate(m_ctx.db.homeDir(), baseName());
    } catch (const std::exception &e) {
        Prompter::instance().error(this, QString::fromStdString(e.what()));
        return;
    }
    // The old steps hold whole reports, and undoing one would bring the discarded layout back.
    // setReport() below bypasses the stack, so the restore is no step itself and cannot be undone.
    undoStack()->clear();
    Report shipped = builtinDocumentReport(baseName());
    shipped.pictureFolder = m_ctx.db.homeDir();
    m_model->setReport(shipped, {});
    undoStack()->setClean();
}

void ReportDesigner::previewData(ReportData *data, QHash<QString, QString> *variables) const
{
    designerPreviewData(m_ctx, baseName(), m_model->fieldExpressions(), data, variables);
}

void ReportDesigner::preview()
{
    ReportData data;
    QHash<QString, QString> vars;
    try {
        // Collecting the data may throw; then a message is shown instead of a preview.
        previewData(&data, &vars);
    } catch (const std::exception &e) {
        Prompter::instance().error(this, QString::fromStdString(e.what()));
        return;
    }
    // The report comes from the model and not from the file, so edits that are not yet saved show
    // in the preview.
    showReportPreview(report(), data, vars, this);
}

// Esc, the window's close button and the exit button all arrive here, so this is the one place
// that guards unsaved edits. Cancel and a failed save leave the dialog open; No closes it and
// drops the edits.
void ReportDesigner::reject()
{
    if (!undoStack()->isClean()) {
        switch (Prompter::instance().askYesNoCancel(this, u"报表格式已修改，是否保存？"_s)) {
        case Prompter::Yes:
            if (!save())
                return;
            break;
        case Prompter::No:
            break;
        case Prompter::Cancel:
            return;
        }
    }
    QDialog::reject();
}

// QDialog answers Enter by pressing its default button, and the tool bar consists of push buttons,
// so the key is swallowed here.
void ReportDesigner::keyPressEvent(QKeyEvent *event)
{
    // Enter must not close the designer; Esc does (through reject()).
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        return;
    QDialog::keyPressEvent(event);
}

// ---------------------------------------------------------------- the tool bar

QWidget *ReportDesigner::buildToolBar()
{
    auto *bar = new QWidget;
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    // Each button brings its own lambda type, hence the auto parameter. The helper captures by
    // reference and is used only while the bar is being built.
    auto add = [&](const QString &text, const QString &name, auto slot) {
        auto *b = new QPushButton(text);
        b->setObjectName(name);
        // Without focus a click leaves the keyboard with the view, so the arrows and Delete go on
        // acting on the selection.
        b->setFocusPolicy(Qt::NoFocus);
        connect(b, &QPushButton::clicked, this, slot);
        row->addWidget(b);
        return b;
    };
    // New objects go to the band of the first selected object, or to the data band when nothing is
    // selected. If the report has no band, currentBand() is -1 and the model adds nothing.
    add(u"文本"_s, u"btn_Text"_s, [this] { m_model->addText(m_model->currentBand(), QPointF(0, 0), u"文本"_s); });
    add(u"线条"_s, u"btn_Line"_s, [this] { m_model->addItem(m_model->currentBand(), ReportItem::line(0, 1, 40, 1)); });
    add(u"矩形"_s, u"btn_Rect"_s, [this] { m_model->addItem(m_model->currentBand(), ReportItem::rectangle(0, 0, 40, 10)); });
    add(u"条形码"_s, u"btn_Barcode"_s, [this] {
        m_model->addItem(m_model->currentBand(), ReportItem::barcode(0, 0, 50, 20, u"[frxDBDataset1.\"g_sptm\"]"_s));
    });
    add(u"图片"_s, u"btn_Picture"_s, [this] {
        const QString file = QFileDialog::getOpenFileName(this, u"选择图片"_s, m_ctx.db.homeDir() + u"/picture"_s,
                                                          u"图片 (*.png *.jpg *.jpeg *.bmp *.gif)"_s);
        if (!file.isEmpty())
            addPicture(m_model->currentBand(), file);
    });
    // The slot is empty because the menu attached below does the work.
    QPushButton *bands = add(u"添加栏"_s, u"btn_AddBand"_s, [] {});
    auto *bandMenu = new QMenu(bands);
    bands->setMenu(bandMenu);
    connect(bandMenu, &QMenu::aboutToShow, this, [this, bandMenu] {
        // Filled each time it opens, since adding, undoing and restoring change which bands are
        // missing.
        bandMenu->clear();
        for (BandKind kind : m_model->missingBands())
            bandMenu->addAction(bandCaption(kind), this, [this, kind] { m_model->addBand(kind); });
        // A disabled entry explains why there is nothing to choose.
        if (bandMenu->isEmpty())
            bandMenu->addAction(u"（各栏都已存在）"_s)->setEnabled(false);
    });
    add(u"删除"_s, u"btn_Delete"_s, [this] { m_model->deleteSelection(); });
    add(u"复制"_s, u"btn_Copy"_s, [this] { copySelection(); });
    add(u"粘贴"_s, u"btn_Paste"_s, [this] { paste(); });
    add(u"撤销"_s, u"btn_Undo"_s, [this] { undoStack()->undo(); });
    add(u"重做"_s, u"btn_Redo"_s, [this] { undoStack()->redo(); });
    add(u"左对齐"_s, u"btn_AlignLeft"_s, [this] { m_model->alignSelection(Qt::AlignLeft); });
    add(u"右对齐"_s, u"btn_AlignRight"_s, [this] { m_model->alignSelection(Qt::AlignRight); });
    add(u"顶对齐"_s, u"btn_AlignTop"_s, [this] { m_model->alignSelection(Qt::AlignTop); });
    add(u"底对齐"_s, u"btn_AlignBottom"_s, [this] { m_model->alignSelection(Qt::AlignBottom); });
    add(u"水平居中"_s, u"btn_AlignHCenter"_s, [this] { m_model->alignSelection(Qt::AlignHCenter); });
    add(u"垂直居中"_s, u"btn_AlignVCenter"_s, [this] { m_model->alignSelection(Qt::AlignVCenter); });
    auto *snapBox = new QCheckBox(u"对齐网格"_s);
    snapBox->setObjectName(u"cb_Snap"_s);
    // Set before the connection is made, so the model hears only of later changes; the tick has to
    // agree with the state the model starts in.
    snapBox->setChecked(true);
    snapBox->setFocusPolicy(Qt::NoFocus);
    connect(snapBox, &QCheckBox::toggled, m_model, &ReportEditModel::setSnap);
    row->addWidget(snapBox);
    row->addStretch(1);
    add(u"预览"_s, u"btn_Preview"_s, [this] { preview(); });
    add(u"保存"_s, u"btn_Save"_s, [this] { save(); });
    add(u"恢复默认"_s, u"btn_Default"_s, [this] { restoreDefault(); });
    // The same way out as Esc, including the question about unsaved changes.
    add(u"退出(Esc)"_s, u"btn_Exit"_s, [this] { reject(); });
    return bar;
}

