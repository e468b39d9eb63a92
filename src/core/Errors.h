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

// The keys by which a refusal names the one field it is about, so that a
// window puts the focus on that field without reading the message.
namespace RefusalField {
inline const QString Quantity = QStringLiteral("quantity");
inline const QString Rate = QStringLiteral("rate");
inline const QString Amount = QStringLiteral("amount");
inline const QString Partner = QStringLiteral("partner");
inline const QString Date = QStringLiteral("date");
inline const QString Note = QStringLiteral("note");
inline const QString GoodsCode = QStringLiteral("goods_code");
inline const QString Name = QStringLiteral("name");
inline const QString Spec = QStringLiteral("spec");
inline const QString Unit = QStringLiteral("unit");
inline const QString Colour = QStringLiteral("colour");
inline const QString Shelf = QStringLiteral("shelf");
inline const QString Maker = QStringLiteral("maker");
inline const QString GoodsClass = QStringLiteral("goods_class");
inline const QString MinStock = QStringLiteral("min_stock");
inline const QString Contact = QStringLiteral("contact");
inline const QString Tele = QStringLiteral("tele");
inline const QString Address = QStringLiteral("address");
inline const QString PartnerType = QStringLiteral("partner_type");
inline const QString Zone = QStringLiteral("zone");
inline const QString Role = QStringLiteral("role");
inline const QString CompanyName = QStringLiteral("company_name");
inline const QString CompanyShortName = QStringLiteral("company_short_name");
inline const QString CurrentPassword = QStringLiteral("current_password");
inline const QString PasswordConfirm = QStringLiteral("password_confirm");
} // namespace RefusalField

// The system refuses a user action; `text` is the message shown to the user
// ("系统提示" box in the windows, stderr + exit 1 on the command line).
// `field` (a RefusalField key) names the field the refusal is about when it
// is about one; empty otherwise.
class Refusal : public std::runtime_error
{
public:
    explicit Refusal(const QString &text, const QString &field = QString())
        : std::runtime_error(text.toStdString()), m_text(text), m_field(field) {}
    QString text() const { return m_text; }
    QString field() const { return m_field; }

private:
    QString m_text;
    QString m_field;
};
