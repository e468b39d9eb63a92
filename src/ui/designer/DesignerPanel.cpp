/*
 * Builds two forms of input widgets and ties them to the report model in both directions. A change
 * by the user runs a handler that edits the model through changeSelected(), applyFormat(),
 * setBandHeight() or replaceReport(). Whenever the model signals a change, refresh() writes the
 * first selected object, the current band's height and the page settings back into the widgets.
 * Filling a widget can emit the same signal as typing into it, so refresh() raises m_refreshing
 * meanwhile and the handlers it could set off return at once.
 */
#include "DesignerPanel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRegularExpression>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

QDoubleSpinBox *mmBox(double max = 2000)
{
    auto *box = new QDoubleSpinBox;
    box->setRange(0, max);
    box->setDecimals(1);
    box->setSingleStep(1);
    // Without keyboard tracking valueChanged waits until the typing is finished: entering 120
    // makes one edit, not three for 1, 12 and 120.
    box->setKeyboardTracking(false);
    return box;
}

} // namespace

DesignerPanel::DesignerPanel(ReportEditModel &model, QObject *parent) : QObject(parent), m_model(model)
{
    // Both panels have to exist before the first refresh(), which writes to the widgets of both
    // without testing for null.
    m_objectPanel = buildObjectPanel();
    m_pagePanel = buildPagePanel();
    connect(&m_model, &ReportEditModel::changed, this, &DesignerPanel::refresh);
    refresh();
}

QWidget *DesignerPanel::buildObjectPanel()
{
    auto *panel = new QWidget;
    auto *form = new QFormLayout(panel);
    m_text = new QLineEdit;
    m_text->setObjectName(u"ed_Text"_s);
    form->addRow(u"文本/表达式"_s, m_text);
    // Comes on Enter or when the box loses focus, so a new text is one edit however many keys it
    // took.
    QObject::connect(m_text, &QLineEdit::editingFinished, this, [this] {
        if (m_refreshing) return;
        const QString t = m_text->text();
        // The kind is tested per object: in a mixed selection lines, rectangles and pictures keep
        // their text as it is.
        m_model.changeSelected([t](ReportItem &i) {
            if (i.kind == ItemKind::Text || i.kind == ItemKind::Barcode)
                i.text = t;
        }, u"文本"_s);
    });
    m_font = new QComboBox;
    m_font->setObjectName(u"cb_Font"_s);
    // The empty family means "no font of its own"; ObjectItem::paint() then falls back to the
    // report's font.
    m_font->addItem(u"（报表字体）"_s, QString());
    for (const QString &f : QFontDatabase::families())
        m_font->addItem(f, f);
    form->addRow(u"字体"_s, m_font);
    // activated is emitted for the user's choice only, not for setCurrentIndex(), so this handler
    // needs no m_refreshing test.
    QObject::connect(m_font, &QComboBox::activated, this, [this] {
        const QString f = m_font->currentData().toString();
        m_model.changeSelected([f](ReportItem &i) { i.fontFamily = f; }, u"字体"_s);
    });
    m_size = new QDoubleSpinBox;
    m_size->setObjectName(u"ed_FontSize"_s);
    m_size->setRange(1, 500);
    m_size->setDecimals(1);
    m_size->setKeyboardTracking(false);
    form->addRow(u"字号"_s, m_size);
    QObject::connect(m_size, &QDoubleSpinBox::valueChanged, this, [this](double v) {
        if (m_refreshing) return;
        m_model.changeSelected([v](ReportItem &i) { i.fontSize = v; }, u"字号"_s, u"size"_s);
    });
    m_bold = new QCheckBox(u"粗体"_s);
    m_wrap = new QCheckBox(u"自动换行"_s);
    auto *flags = new QHBoxLayout;
    flags->addWidget(m_bold);
    flags->addWidget(m_wrap);
    form->addRow(QString(), flags);
    QObject::connect(m_bold, &QCheckBox::toggled, this, [this](bool on) {
        if (m_refreshing) return;
        m_model.changeSelected([on](ReportItem &i) { i.bold = on; }, u"粗体"_s);
    });
    QObject::connect(m_wrap, &QCheckBox::toggled, this, [this](bool on) {
        if (m_refreshing) return;
        m_model.changeSelected([on](ReportItem &i) { i.wordWrap = on; }, u"自动换行"_s);
    });
    m_hAlign = new QComboBox;
    m_hAlign->addItem(u"左"_s, int(Qt::AlignLeft));
    m_hAlign->addItem(u"中"_s, int(Qt::AlignHCenter));
    m_hAlign->addItem(u"右"_s, int(Qt::AlignRight));
    m_vAlign = new QComboBox;
    m_vAlign->addItem(u"上"_s, int(Qt::AlignTop));
    m_vAlign->addItem(u"中"_s, int(Qt::AlignVCenter));
    m_vAlign->addItem(u"下"_s, int(Qt::AlignBottom));
    auto *aligns = new QHBoxLayout;
    aligns->addWidget(m_hAlign);
    aligns->addWidget(m_vAlign);
    form->addRow(u"对齐"_s, aligns);
    auto alignChanged = [this] {
        if (m_refreshing) return;
        // The alignment is written as one value from both boxes, so the selected objects take the
        // horizontal and the vertical setting shown, whichever box was changed.
        const Qt::Alignment a = Qt::Alignment(m_hAlign->currentData().toInt() | m_vAlign->currentData().toInt());
        m_model.changeSelected([a](ReportItem &i) { i.align = a; }, u"对齐方式"_s);
    };
    QObject::connect(m_hAlign, &QComboBox::activated, this, alignChanged);
    QObject::connect(m_vAlign, &QComboBox::activated, this, alignChanged);
    auto *frames = new QHBoxLayout;
    const QList<QPair<QString, int>> sides = {{u"左"_s, FrameLeft}, {u"上"_s, FrameTop}, {u"右"_s, FrameRight},
                                              {u"下"_s, FrameBottom}};
    for (const auto &[caption, side] : sides) {
        auto *box = new QCheckBox(caption);
        frames->addWidget(box);
        m_frame << box;
        // Only the bit of this side is set or cleared, so objects with different frames keep their
        // other sides: left and top without top leaves left.
        QObject::connect(box, &QCheckBox::toggled, this, [this, side](bool on) {
            if (m_refreshing) return;
            m_model.changeSelected([side, on](ReportItem &i) { i.frame = on ? (i.frame | side) : (i.frame & ~side); },
                           u"边框"_s);
        });
    }
    form->addRow(u"边框"_s, frames);
    m_lineWidth = mmBox(10);
    // Overrides the single decimal of mmBox(), with which a line of 0.18 mm would show as 0.2.
    m_lineWidth->setDecimals(2);
    m_lineWidth->setSingleStep(0.1);
    form->addRow(u"线宽(mm)"_s, m_lineWidth);
    QObject::connect(m_lineWidth, &QDoubleSpinBox::valueChanged, this, [this](double v) {
        if (m_refreshing) return;
        m_model.changeSelected([v](ReportItem &i) { i.lineWidth = v; }, u"线宽"_s, u"lineWidth"_s);
    });
    // Number format: the ":N" ending of each bracketed expression.
    m_decimals = new QComboBox;
    m_decimals->setObjectName(u"cb_Decimals"_s);
    // -1 can be no number of decimals, so it marks "no format"; refresh() looks up the same value
    // when the text has none.
    m_decimals->addItem(u"原样"_s, -1);
    for (int n = 0; n <= 4; ++n)
        m_decimals->addItem(u"%1 位小数"_s.arg(n), n);
    form->addRow(u"数字格式"_s, m_decimals);
    QObject::connect(m_decimals, &QComboBox::activated, this, [this] {
        const int n = m_decimals->currentData().toInt();
        // An empty ending takes the format away; 2 gives ":2", as in [x:2]. The flag is false for
        // number formats and true for date formats.
        m_model.applyFormat(n < 0 ? QString() : u":%1"_s.arg(n), false, u"数字格式"_s);
    });
    // Date format: the ':"form"' ending; the list holds the usual forms, any other may be typed.
    m_dateFormat = new QComboBox;
    m_dateFormat->setObjectName(u"cb_DateFormat"_s);
    m_dateFormat->setEditable(true);
    // Keeps a typed form out of the list, where Enter would otherwise add it.
    m_dateFormat->setInsertPolicy(QComboBox::NoInsert);
    m_dateFormat->addItem(u"原样"_s);
    for (const QString &form : {u"yyyy-MM-dd"_s, u"yyyy年MM月dd日"_s, u"yyyy年M月d日"_s, u"yyyy/MM/dd"_s,
                                u"yy-MM-dd"_s, u"MM-dd"_s, u"yyyy-MM-dd HH:mm"_s})
        m_dateFormat->addItem(form);
    form->addRow(u"日期格式"_s, m_dateFormat);
    auto dateChosen = [this] {
        if (m_refreshing) return;
        // A quote would end the form too early and a closing bracket the whole expression, so both
        // are dropped before the text is put between quotes.
        QString chosen = m_dateFormat->currentText().trimmed().remove(u'"').remove(u']');
        if (chosen == m_dateFormat->itemText(0))
            chosen.clear();
        // Both signals below lead here: picking an entry edits the model, and leaving the box
        // afterwards reports the same text again. refresh() has stored the new form by then, so
        // the second call stops here.
        if (chosen == m_shownDateFormat)
            return;   // left the box without a change
        // yyyy-MM-dd becomes :"yyyy-MM-dd", the quoted ending that firstFormat in refresh() reads
        // back.
        m_model.applyFormat(chosen.isEmpty() ? QString() : u":\"%1\""_s.arg(chosen), true, u"日期格式"_s);
    };
    QObject::connect(m_dateFormat, &QComboBox::activated, this, dateChosen);
    QObject::connect(m_dateFormat->lineEdit(), &QLineEdit::editingFinished, this, dateChosen);
    const QStringList geo = {u"左(mm)"_s, u"上(mm)"_s, u"宽(mm)"_s, u"高(mm)"_s};
    for (int k = 0; k < 4; ++k) {
        auto *box = mmBox();
        // The first two boxes are positions, which may lie left of or above the band's origin; the
        // other two are sizes and start at 0.
        box->setMinimum(k < 2 ? -1000 : 0);
        m_geometry << box;
        form->addRow(geo[k], box);
        QObject::connect(box, &QDoubleSpinBox::valueChanged, this, [this, k](double v) {
            if (m_refreshing) return;
            m_model.changeSelected([k, v](ReportItem &i) {
                // Moving keeps the size: an object at 10 with width 30 moved to 20 is still 30
                // wide, while setLeft() would hold the right edge and leave 20.
                if (k == 0) i.rect.moveLeft(v);
                if (k == 1) i.rect.moveTop(v);
                if (k == 2) i.rect.setWidth(v);
                if (k == 3) i.rect.setHeight(v);
            }, u"位置"_s, u"geometry%1"_s.arg(k));
        });
    }
    m_bandHeight = mmBox();
    m_bandHeight->setObjectName(u"ed_BandHeight"_s);
    form->addRow(u"栏高(mm)"_s, m_bandHeight);
    QObject::connect(m_bandHeight, &QDoubleSpinBox::valueChanged, this, [this](double v) {
        if (m_refreshing) return;
        m_model.setBandHeight(v);
    });
    return panel;
}

QWidget *DesignerPanel::buildPagePanel()
{
    auto *panel = new QWidget;
    auto *form = new QFormLayout(panel);
    const QStringList captions = {u"纸宽(mm)"_s, u"纸高(mm)"_s, u"左边距(mm)"_s, u"上边距(mm)"_s,
                                  u"右边距(mm)"_s, u"下边距(mm)"_s};
    // The index k ties each caption to its case in the switch below and to its place in pageValues
    // in refresh(); a new field has to be added at the same position in all three.
    for (int k = 0; k < captions.size(); ++k) {
        // Paper sides go up to 2000 mm, margins up to 200 mm.
        auto *box = mmBox(k < 2 ? 2000 : 200);
        m_page << box;
        form->addRow(captions[k], box);
        QObject::connect(box, &QDoubleSpinBox::valueChanged, this, [this, k](double v) {
            if (m_refreshing) return;
            // The page is edited on a copy of the whole report, which then replaces the model's;
            // the other page fields go back as they were.
            Report r = m_model.report();
            ReportPage &p = r.page;
            switch (k) {
            case 0: p.paperSize.setWidth(v); break;
            case 1: p.paperSize.setHeight(v); break;
            case 2: p.margins.setLeft(v); break;
            case 3: p.margins.setTop(v); break;
            case 4: p.margins.setRight(v); break;
            case 5: p.margins.setBottom(v); break;
            }
            m_model.replaceReport(r, u"页面"_s, u"page%1"_s.arg(k));
        });
    }
    m_landscape = new QCheckBox(u"横向"_s);
    form->addRow(QString(), m_landscape);
    QObject::connect(m_landscape, &QCheckBox::toggled, this, [this](bool on) {
        if (m_refreshing) return;
        Report r = m_model.report();
        r.page.landscape = on;
        m_model.replaceReport(r, u"页面"_s);
    });
    return panel;
}

void DesignerPanel::refresh()
{
    // Without the flag, showing another selection would count as input and write the first
    // object's values to the others selected. Nothing between here and the reset at the end may
    // return early, or the guarded handlers would stay silent for good.
    m_refreshing = true;
    const Report &report = m_model.report();
    const QList<ItemRef> selection = m_model.selection();
    // True for one or more objects: the first fills the boxes, though an edit goes to the whole
    // selection. With nothing selected a default ReportItem fills them and they are disabled.
    const bool one = !selection.isEmpty();
    const ReportItem item = one ? report.bands[selection.first().band].items[selection.first().item] : ReportItem();
    for (QWidget *w : std::initializer_list<QWidget *>{m_text, m_font, m_size, m_bold, m_wrap, m_hAlign, m_vAlign,
                                                       m_lineWidth, m_decimals, m_dateFormat})
        w->setEnabled(one);
    for (auto *w : m_frame) w->setEnabled(one);
    for (auto *w : m_geometry) w->setEnabled(one);
    // A picture shows where it comes from; its bytes are not text to edit.
    m_text->setReadOnly(item.kind == ItemKind::Picture);
    m_text->setText(item.kind != ItemKind::Picture ? item.text
                    : item.pictureData.isEmpty()   ? item.pictureFile
                                                   : u"（嵌入图片）"_s);
    // findData() gives -1 for a family that is not in the list, and the box then shows its first
    // entry. That changes the display only; the object keeps its family name.
    m_font->setCurrentIndex(std::max(0, m_font->findData(item.fontFamily)));
    m_size->setValue(item.fontSize);
    m_bold->setChecked(item.bold);
    m_wrap->setChecked(item.wordWrap);
    // align holds both directions as bits, and the masks split them: AlignRight with AlignVCenter
    // gives AlignRight for this box and AlignVCenter for the next.
    m_hAlign->setCurrentIndex(std::max(0, m_hAlign->findData(int(item.align & Qt::AlignHorizontal_Mask))));
    m_vAlign->setCurrentIndex(std::max(0, m_vAlign->findData(int(item.align & Qt::AlignVertical_Mask))));
    const int sides[] = {FrameLeft, FrameTop, FrameRight, FrameBottom};
    for (int k = 0; k < 4; ++k)
        m_frame[k]->setChecked(item.frame & sides[k]);
    m_lineWidth->setValue(item.lineWidth);
    // The formats of the first expression of the text.
    static const QRegularExpression firstFormat(uR"re(\[[^\[\]:]+(?::(\d+)|:"([^"\]]*)")?\])re"_s);
    const QRegularExpressionMatch format = firstFormat.match(item.kind == ItemKind::Text ? item.text : QString());
    m_decimals->setCurrentIndex(std::max(0, m_decimals->findData(format.hasCaptured(1) ? format.captured(1).toInt() : -1)));
    // Kept for dateChosen, which compares the box with it to tell a real change from merely
    // leaving the box.
    m_shownDateFormat = format.hasCaptured(2) ? format.captured(2) : QString();
    m_dateFormat->setCurrentText(format.hasCaptured(2) ? format.captured(2) : m_dateFormat->itemText(0));
    m_geometry[0]->setValue(item.rect.left());
    m_geometry[1]->setValue(item.rect.top());
    m_geometry[2]->setValue(item.rect.width());
    m_geometry[3]->setValue(item.rect.height());
    const int band = m_model.currentBand();
    // A negative band means there is no current one; the box then shows 0 and is disabled, so
    // report.bands is not indexed with it.
    m_bandHeight->setEnabled(band >= 0);
    m_bandHeight->setValue(band >= 0 ? report.bands[band].height : 0);
    const ReportPage &p = report.page;
    // Same order as the captions in buildPagePanel(), since m_page was filled in that order.
    const double pageValues[] = {p.paperSize.width(), p.paperSize.height(), p.margins.left(), p.margins.top(),
                                 p.margins.right(), p.margins.bottom()};
    for (int k = 0; k < m_page.size(); ++k)
        m_page[k]->setValue(pageValues[k]);
    m_landscape->setChecked(p.landscape);
    m_refreshing = false;
}

