/*
 * Shows messages and questions through one replaceable prompter, which callers reach by
 * instance(). The default one opens modal message boxes, all built by runBox, and maps the pressed
 * button to an answer. The scripted one opens nothing: it records the texts and takes its answers
 * from a queue, so code that asks can run unattended.
 */
#include "Prompter.h"

#include <QAbstractButton>
#include <QMessageBox>

namespace {
// Returns the owning pointer by reference so that install() can replace it; the default is created
// on first use.
std::unique_ptr<Prompter> &current()
{
    static std::unique_ptr<Prompter> p = std::make_unique<MessageBoxPrompter>();
    return p;
}

const QString kInfoCaption = QStringLiteral("系统提示");
const QString kQuestionCaption = QStringLiteral("信息提醒");
} // namespace

QString Prompter::infoCaption()
{
    return kInfoCaption;
}

QString Prompter::questionCaption()
{
    return kQuestionCaption;
}

Prompter &Prompter::instance()
{
    return *current();
}

// Hands the previous prompter to the caller, who can install it again later. If the result is
// dropped, that prompter is destroyed and references from instance() dangle. The new one must not
// be null, as instance() dereferences it unchecked.
std::unique_ptr<Prompter> Prompter::install(std::unique_ptr<Prompter> prompter)
{
    std::unique_ptr<Prompter> old = std::move(current());
    current() = std::move(prompter);
    return old;
}

namespace {
// A box placed by the program, not the window manager: centred on its
// window (a frameless one, as the lock window, leaves the placement to the
// window manager otherwise), and wide enough for its caption beside the
// title bar's icon and buttons.
class PlacedBox : public QMessageBox
{
public:
    using QMessageBox::QMessageBox;

protected:
    void showEvent(QShowEvent *event) override
    {
        // The box takes its size here; it is mapped only afterwards.
        QMessageBox::showEvent(event);
        const int titleRoom = 200;
        const int wide = fontMetrics().horizontalAdvance(windowTitle()) + titleRoom;
        // A caption 150 pixels wide needs 350, so a box of 300 is widened. This comes before the
        // centring, which uses the final width.
        if (width() < wide)
            setFixedWidth(wide);
        // The parent may be a single field, so the box is centred on the window around it. A
        // hidden window gives no useful position and is ignored.
        if (QWidget *p = parentWidget(); p && p->window()->isVisible()) {
            const QRect on = p->window()->frameGeometry();
            move(on.center() - QPoint(width() / 2, height() / 2));
        }
    }
};

// The boxes are built by hand so that the buttons read in Chinese whatever
// translations the platform has installed.
int runBox(QWidget *parent, QMessageBox::Icon icon, const QString &caption, const QString &text,
           QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton)
{
    PlacedBox box(icon, caption, text, buttons, parent);
    const struct { QMessageBox::StandardButton button; const char16_t *text; } names[] = {
        {QMessageBox::Ok, u"确定"}, {QMessageBox::Yes, u"是(&Y)"}, {QMessageBox::No, u"否(&N)"},
        {QMessageBox::Cancel, u"取消"}};
    // button() returns null for a button this box does not have, so one table serves all the
    // boxes.
    for (const auto &n : names)
        if (QAbstractButton *b = box.button(n.button))
            b->setText(QString::fromUtf16(n.text));
    box.setDefaultButton(defaultButton);
    // Esc and closing the box give the most cautious answer on offer: Cancel if present, otherwise
    // No.
    if (buttons & QMessageBox::Cancel)
        box.setEscapeButton(QMessageBox::Cancel);
    else if (buttons & QMessageBox::No)
        box.setEscapeButton(QMessageBox::No);
    return box.exec();
}
} // namespace

void MessageBoxPrompter::info(QWidget *parent, const QString &text)
{
    runBox(parent, QMessageBox::Information, kInfoCaption, text, QMessageBox::Ok, QMessageBox::Ok);
}

void MessageBoxPrompter::error(QWidget *parent, const QString &text)
{
    runBox(parent, QMessageBox::Critical, kInfoCaption, text, QMessageBox::Ok, QMessageBox::Ok);
}

Prompter::Answer MessageBoxPrompter::askYesNo(QWidget *parent, const QString &text, const QString &caption)
{
    const int b = runBox(parent, QMessageBox::Question, caption, text,
                         QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
    return b == QMessageBox::Yes ? Yes : No;
}

Prompter::Answer MessageBoxPrompter::askYesNoCancel(QWidget *parent, const QString &text)
{
    const int b = runBox(parent, QMessageBox::Question, kQuestionCaption, text,
                         QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes);
    if (b == QMessageBox::Yes)
        return Yes;
    // Whatever is neither Yes nor No counts as Cancel.
    return b == QMessageBox::No ? No : Cancel;
}

void ScriptedPrompter::info(QWidget *, const QString &text)
{
    // Errors go into this same list, in the order shown.
    shown << text;
}

void ScriptedPrompter::error(QWidget *, const QString &text)
{
    shown << text;
}

Prompter::Answer ScriptedPrompter::askYesNo(QWidget *, const QString &text, const QString &caption)
{
    asked << text;
    askedCaptions << caption;
    // Answers are used up in order, and an empty queue means Yes: with only No queued, the first
    // question gets No and the second Yes.
    return answers.isEmpty() ? Yes : answers.takeFirst();
}

Prompter::Answer ScriptedPrompter::askYesNoCancel(QWidget *, const QString &text)
{
    asked << text;
    askedCaptions << kQuestionCaption;
    return answers.isEmpty() ? Yes : answers.takeFirst();
}
