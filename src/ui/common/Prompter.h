#pragma once

#include <QString>
#include <QStringList>
#include <memory>

class QWidget;

// Every message box of the program goes through one Prompter: the information
// box "系统提示" and the questions "信息提醒". Tests install a scripted one so
// that no test ever blocks on a modal box.
class Prompter
{
public:
    enum Answer { Yes, No, Cancel };

    virtual ~Prompter() = default;

    // "系统提示", information icon, OK.
    virtual void info(QWidget *parent, const QString &text) = 0;
    // An error box (database or file errors carry the engine's message).
    virtual void error(QWidget *parent, const QString &text) = 0;
    // Yes/No under `caption`: "信息提醒" unless a question is to read as a
    // notice (questionCaption() / infoCaption()).
    virtual Answer askYesNo(QWidget *parent, const QString &text, const QString &caption = questionCaption()) = 0;
    // "信息提醒", Yes/No/Cancel (closing a window with unsaved lines).
    virtual Answer askYesNoCancel(QWidget *parent, const QString &text) = 0;

    // "系统提示", the caption of notices and refusals.
    static QString infoCaption();
    // "信息提醒", the usual caption of questions.
    static QString questionCaption();

    // The prompter in use; a message-box prompter unless one was installed.
    static Prompter &instance();
    // Installs a prompter (tests); returns the previous one.
    static std::unique_ptr<Prompter> install(std::unique_ptr<Prompter> prompter);
};

// The real thing: QMessageBox with the program's captions.
class MessageBoxPrompter : public Prompter
{
public:
    void info(QWidget *parent, const QString &text) override;
    void error(QWidget *parent, const QString &text) override;
    Answer askYesNo(QWidget *parent, const QString &text, const QString &caption = questionCaption()) override;
    Answer askYesNoCancel(QWidget *parent, const QString &text) override;
};

// For tests: records every text shown and answers questions from a queue
// (Yes when the queue is empty).
class ScriptedPrompter : public Prompter
{
public:
    QStringList shown;      // every info/error text, in order
    QStringList asked;      // every question text, in order
    QStringList askedCaptions; // the caption of each of them
    QList<Answer> answers;  // answers to give, front first

    void info(QWidget *parent, const QString &text) override;
    void error(QWidget *parent, const QString &text) override;
    Answer askYesNo(QWidget *parent, const QString &text, const QString &caption = questionCaption()) override;
    Answer askYesNoCancel(QWidget *parent, const QString &text) override;
};
