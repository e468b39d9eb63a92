/*
 * Edits one formatted memo, loaded from the home directory when the window is shown and written
 * back when it closes, without a separate save command. Changing a format control merges that one
 * property into the selection or the typing format. In the other direction, a cursor move copies
 * font, size, bold, italic and underline back to the controls with their signals blocked, so that
 * showing a format does not apply it.
 */
#include "TF_Bqjl.h"

#include "NoteRtf.h"
#include "core/Context.h"
#include "ui/common/KeyNavigation.h"
#include "ui/settings/GuardedAction.h"

#include <QComboBox>
#include <QDateTime>
#include <QFontComboBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The memo opens in the Song face; where no font answers to "宋体" the
// CJK serif face stands in.
QFont songFont()
{
    const QStringList families = QFontDatabase::families();
    for (const QString &name : {u"宋体"_s, u"SimSun"_s, u"Noto Serif CJK SC"_s, u"AR PL UMing CN"_s}) {
        if (families.contains(name))
            return QFont(name);
    }
    // None of the names is installed, so the font is requested by name anyway and Qt chooses a
    // substitute.
    return QFont(u"宋体"_s);
}

QIcon swatch(const QColor &colour)
{
    QPixmap pixmap(14, 14);
    pixmap.fill(colour);
    QPainter p(&pixmap);
    p.setPen(QColor(0, 0, 0, 90));
    // An outline drawn with a one-pixel pen extends one pixel beyond the given width and height,
    // so 13 by 13 covers pixels 0 to 13, the outer edge of the 14-pixel square.
    p.drawRect(0, 0, 13, 13);
    return QIcon(pixmap);
}

QToolButton *toggleButton(const QString &text, const QString &name, QWidget *parent)
{
    auto *b = new QToolButton(parent);
    b->setText(text);
    b->setObjectName(name);
    b->setCheckable(true);
    b->setMinimumWidth(30);
    QFont f = b->font();
    if (text == u"B"_s)
        f.setBold(true);
    else if (text == u"I"_s)
        f.setItalic(true);
    else
        f.setUnderline(true);
    b->setFont(f);
    return b;
}

} // namespace

TF_Bqjl::TF_Bqjl(Context &ctx, QWidget *parent)
    : QDialog(parent), m_ctx(ctx), m_editor(new QTextEdit(this)), m_search(new QLineEdit(this)),
      m_font(new QFontComboBox(this)), m_size(new QSpinBox(this)), m_colour(new QComboBox(this)),
      m_bold(toggleButton(u"B"_s, u"btn_Bold"_s, this)), m_italic(toggleButton(u"I"_s, u"btn_Italic"_s, this)),
      m_underline(toggleButton(u"U"_s, u"btn_Underline"_s, this))
{
    setObjectName(u"TF_Bqjl"_s);
    setWindowTitle(u"便签记录"_s);

    auto *searchRow = new QHBoxLayout;
    searchRow->addWidget(new QLabel(u"请输入要查找的文字信息："_s, this));
    m_search->setObjectName(u"edt_Search"_s);
    searchRow->addWidget(m_search, 1);
    auto *findButton = new QPushButton(u"查找(F5)"_s, this);
    findButton->setObjectName(u"btn_Find"_s);
    // Push buttons in a QDialog are auto-default otherwise, and Enter in the search field could
    // then press this one as the dialog's default.
    findButton->setAutoDefault(false);
    searchRow->addWidget(findButton);

    m_font->setObjectName(u"cmb_Font"_s);
    m_font->setMinimumWidth(170);
    m_size->setObjectName(u"edt_Size"_s);
    m_size->setRange(8, 36);
    m_colour->setObjectName(u"cmb_Colour"_s);
    const QList<QPair<QString, QColor>> colours = {
        {u"黑色"_s, Qt::black},           {u"红色"_s, QColor(0xc6, 0x28, 0x28)}, {u"蓝色"_s, QColor(0x15, 0x65, 0xc0)},
        {u"绿色"_s, QColor(0x2e, 0x7d, 0x32)}, {u"橙色"_s, QColor(0xe6, 0x5c, 0x00)}, {u"紫色"_s, QColor(0x6a, 0x1b, 0x9a)},
        {u"棕色"_s, QColor(0x6d, 0x4c, 0x41)}, {u"灰色"_s, QColor(0x61, 0x61, 0x61)},
    };
    // The colour is stored as item data, where the change handler reads it back. Filling the list
    // before that handler is connected matters, since the first item added becomes current and
    // would otherwise trigger formatting.
    for (const auto &[name, colour] : colours)
        m_colour->addItem(swatch(colour), name, colour);
    auto *clock = new QToolButton(this);
    clock->setObjectName(u"btn_Time"_s);
    clock->setText(u"时间"_s);
    clock->setToolTip(u"在便签前插入当前时间"_s);

    auto *formatRow = new QHBoxLayout;
    formatRow->addWidget(new QLabel(u"字体"_s, this));
    formatRow->addWidget(m_font);
    formatRow->addSpacing(8);
    formatRow->addWidget(new QLabel(u"大小"_s, this));
    formatRow->addWidget(m_size);
    formatRow->addSpacing(8);
    formatRow->addWidget(m_colour);
    formatRow->addSpacing(8);
    formatRow->addWidget(m_bold);
    formatRow->addWidget(m_italic);
    formatRow->addWidget(m_underline);
    formatRow->addSpacing(8);
    formatRow->addWidget(clock);
    formatRow->addStretch(1);

    m_editor->setObjectName(u"edt_Note"_s);
    m_editor->setAcceptRichText(true);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(searchRow);
    layout->addLayout(formatRow);
    layout->addWidget(m_editor, 1);

    connect(findButton, &QPushButton::clicked, this, &TF_Bqjl::find);
    connect(clock, &QToolButton::clicked, this, &TF_Bqjl::stampTime);
    // toggled also fires when code changes the state, not just on a click, which is why
    // showCursorFormat() blocks it. Each handler sets a single property in an otherwise empty
    // format, so merging it leaves the other properties alone.
    connect(m_bold, &QToolButton::toggled, this, [this](bool on) {
        QTextCharFormat f;
        f.setFontWeight(on ? QFont::Bold : QFont::Normal);
        mergeFormat(f);
    });
    connect(m_italic, &QToolButton::toggled, this, [this](bool on) {
        QTextCharFormat f;
        f.setFontItalic(on);
        mergeFormat(f);
    });
    connect(m_underline, &QToolButton::toggled, this, [this](bool on) {
        QTextCharFormat f;
        f.setFontUnderline(on);
        mergeFormat(f);
    });
    connect(m_font, &QFontComboBox::currentFontChanged, this, [this](const QFont &font) {
        QTextCharFormat f;
        f.setFontFamilies({font.family()});
        mergeFormat(f);
    });
    connect(m_size, &QSpinBox::valueChanged, this, [this](int size) {
        QTextCharFormat f;
        f.setFontPointSize(size);
        mergeFormat(f);
    });
    connect(m_colour, &QComboBox::currentIndexChanged, this, [this] {
        QTextCharFormat f;
        f.setForeground(m_colour->currentData().value<QColor>());
        mergeFormat(f);
    });
    connect(m_editor, &QTextEdit::cursorPositionChanged, this, &TF_Bqjl::showCursorFormat);
    bindKey(this, Qt::Key_F5, [this] { find(); });
    installEnterPressesButtons(this);
    resize(720, 520);
}

void TF_Bqjl::showEvent(QShowEvent *event)
{
    // The window can be shown again, so the text of the previous showing is dropped before the
    // defaults are set.
    m_editor->clear();
    {
        // Setting the controls must not format the empty editor twice.
        const QSignalBlocker b1(m_font), b2(m_size), b3(m_colour);
        m_size->setValue(12);
        m_font->setCurrentFont(songFont());
        m_colour->setCurrentIndex(0);
    }
    QFont base = songFont();
    base.setPointSize(12);
    // The default font applies to text that carries no font of its own, while the format set below
    // applies to what is typed.
    m_editor->document()->setDefaultFont(base);
    QTextCharFormat typing;
    typing.setFontFamilies({base.family()});
    typing.setFontPointSize(12);
    typing.setForeground(QColor(Qt::black));
    // An empty document has no characters to hold a format, so the font, size and colour for the
    // first typed text are set on the editor.
    m_editor->setCurrentCharFormat(typing);
    runGuarded(this, [this] { NoteRtf::load(m_ctx.db.homeDir(), *m_editor->document()); });
    m_search->clear();
    // Comes after loading so that the cursor lands behind the memo's text; if it moves, the cursor
    // signal also brings the controls in line with the format there.
    m_editor->moveCursor(QTextCursor::End);
    m_editor->setFocus();
    QDialog::showEvent(event);
}

bool TF_Bqjl::saveNote()
{
    // False means the write failed and runGuarded() caught the error.
    return runGuarded(this, [this] { NoteRtf::save(m_ctx.db.homeDir(), *m_editor->document()); });
}

// QDialog sends accept(), reject() and with it Esc and the close box through done(), so this
// single override covers them all.
void TF_Bqjl::done(int result)
{
    // However the window closes, the memo is kept; a write error is shown
    // and the window closes anyway, as the text cannot be kept otherwise.
    saveNote();
    QDialog::done(result);
}

void TF_Bqjl::mergeFormat(const QTextCharFormat &format)
{
    // Merging touches only the properties set in the format: making red 20-point text bold keeps
    // it red and at 20 points. Without a selection, existing characters stay as they are and only
    // the format for the next typed text changes.
    QTextCursor cursor = m_editor->textCursor();
    if (cursor.hasSelection())
        cursor.mergeCharFormat(format);
    m_editor->mergeCurrentCharFormat(format);
}

void TF_Bqjl::showCursorFormat()
{
    const QTextCharFormat f = m_editor->currentCharFormat();
    // Without the blockers, showing a format would apply it: with a selection reaching from plain
    // into bold text, checking the bold button would make the whole selection bold.
    const QSignalBlocker b1(m_bold), b2(m_italic), b3(m_underline), b4(m_size), b5(m_font);
    // Any weight above Normal counts as bold, so a demi-bold run also checks the button.
    m_bold->setChecked(f.fontWeight() > QFont::Normal);
    m_italic->setChecked(f.fontItalic());
    m_underline->setChecked(f.fontUnderline());
    // A size of 0 means the format sets none, and the box keeps its value. Otherwise the size is
    // rounded and limited to the box's range: 10.5 shows as 11 and 48 as 36, while the text keeps
    // its real size.
    if (f.fontPointSize() > 0)
        m_size->setValue(qRound(f.fontPointSize()));
    // Only the first family is shown, as the rest are fallbacks; a format without families leaves
    // the box unchanged.
    const QStringList families = f.fontFamilies().toStringList();
    if (!families.isEmpty())
        m_font->setCurrentFont(QFont(families.first()));
}

void TF_Bqjl::stampTime()
{
    // Without an AM/PM part in the pattern, hh counts from 00 to 23, so half past two in the
    // afternoon becomes 14:30.
    const QString text = QDateTime::currentDateTime().toString(u"yyyy-MM-dd hh:mm"_s) + m_editor->toPlainText();
    m_editor->setPlainText(text);
}

void TF_Bqjl::find()
{
    // Trimming makes a search text of blanks count as empty, and the method then returns without
    // moving the cursor.
    const QString word = m_search->text().trimmed();
    if (word.isEmpty())
        return;
    // The search starts at position 0 and ignores case. Whole words take precedence over earlier
    // partial matches: in "concatenate cat", searching for "cat" selects position 12, not the
    // match at position 3.
    QTextCursor found = m_editor->document()->find(word, 0, QTextDocument::FindWholeWords);
    // Chinese text has no spaces between words: a word inside a sentence is
    // only found as part of it.
    if (found.isNull())
        found = m_editor->document()->find(word, 0);
    if (!found.isNull()) {
        // The found cursor carries the match as its selection, so setting it highlights the word
        // in the editor and scrolls to it.
        m_editor->setTextCursor(found);
        m_editor->setFocus();
    }
    // Nothing found: the cursor stays where it was.
}
