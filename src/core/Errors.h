#pragma once

#include <QString>
#include <stdexcept>

// A failed statement or file operation. Carries the engine's own message.
class DbError : public std::runtime_error
{
public:
    explicit DbError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

// The system refuses a user action; `text` is the message shown to the user
// ("系统提示" box in the windows, stderr + exit 1 on the command line).
class Refusal : public std::runtime_error
{
public:
    explicit Refusal(const QString &text)
        : std::runtime_error(text.toStdString()), m_text(text) {}
    QString text() const { return m_text; }

private:
    QString m_text;
};
