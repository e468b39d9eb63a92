#include "Prompter.h"

#include <QMessageBox>

namespace {
std::unique_ptr<Prompter> &current()
{
    static std::unique_ptr<Prompter> p = std::make_unique<MessageBoxPrompter>();
    return p;
}

const QString kInfoCaption = QStringLiteral("系统提示");
const QString kQuestionCaption = QStringLiteral("信息提醒");
} // namespace

Prompter &Prompter::instance()
{
    return *current();
}

std::unique_ptr<Prompter> Prompter::install(std::unique_ptr<Prompter> prompter)
{
    std::unique_ptr<Prompter> old = std::move(current());
    current() = std::move(prompter);
    return old;
}

void MessageBoxPrompter::info(QWidget *parent, const QString &text)
{
    QMessageBox::information(parent, kInfoCaption, text);
}

void MessageBoxPrompter::error(QWidget *parent, const QString &text)
{
    QMessageBox::critical(parent, kInfoCaption, text);
}

Prompter::Answer MessageBoxPrompter::askYesNo(QWidget *parent, const QString &text)
{
    const auto b = QMessageBox::question(parent, kQuestionCaption, text, QMessageBox::Yes | QMessageBox::No,
                                         QMessageBox::Yes);
    return b == QMessageBox::Yes ? Yes : No;
}

Prompter::Answer MessageBoxPrompter::askYesNoCancel(QWidget *parent, const QString &text)
{
    const auto b = QMessageBox::question(parent, kQuestionCaption, text,
                                         QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                                         QMessageBox::Yes);
    if (b == QMessageBox::Yes)
        return Yes;
    return b == QMessageBox::No ? No : Cancel;
}

void ScriptedPrompter::info(QWidget *, const QString &text)
{
    shown << text;
}

void ScriptedPrompter::error(QWidget *, const QString &text)
{
    shown << text;
}

Prompter::Answer ScriptedPrompter::askYesNo(QWidget *, const QString &text)
{
    asked << text;
    return answers.isEmpty() ? Yes : answers.takeFirst();
}

Prompter::Answer ScriptedPrompter::askYesNoCancel(QWidget *, const QString &text)
{
    asked << text;
    return answers.isEmpty() ? Yes : answers.takeFirst();
}
