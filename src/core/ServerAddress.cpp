/*
 * Turns a PostgreSQL address into its fields and back, and refuses input that does not fit. Fields
 * entered separately are trimmed, written as one address by toString() and read back by parse(),
 * so they meet the same rules as an address typed whole. Nothing here connects to a server.
 */
#include "ServerAddress.h"

#include "Errors.h"

#include <QUrl>
#include <QUrlQuery>

namespace {

const QString kScheme = QStringLiteral("postgresql");

[[noreturn]] void refuse(const QString &text, const QString &what)
{
    // One arg() call fills both places, so an escape such as %2F inside the address is not taken
    // for the place marker %2.
    throw Refusal(QStringLiteral("数据库服务器地址“%1”%2").arg(text, what));
}

// An address with a password is never repeated back: it would show it.
[[noreturn]] void refusePassword()
{
    throw Refusal(QStringLiteral("数据库服务器地址中不能含有密码：密码写在PostgreSQL的密码文件或PGPASSWORD中，或在登录时输入。"));
}

} // namespace

ServerAddress ServerAddress::fromParts(const QString &host, int port, const QString &database, const QString &user)
{
    ServerAddress a;
    a.host = host.trimmed();
    a.port = port;
    a.database = database.trimmed();
    a.user = user.trimmed();
    if (a.host.isEmpty())
        throw Refusal(QStringLiteral("请输入数据库服务器的主机名或地址！"), RefusalField::Address);
    if (a.database.isEmpty())
        throw Refusal(QStringLiteral("请输入数据库名称！"), DatabaseField);
    // Read back through the one parser, which refuses what an address
    // cannot hold.
    try {
        return parse(a.toString());
    } catch (const Refusal &r) {
        // parse() ties its refusals to no field, so the text is thrown again with the address
        // field.
        throw Refusal(r.text(), RefusalField::Address);
    }
}

bool ServerAddress::looksLikeServer(const QString &text)
{
    const QString t = text.trimmed();
    return t.startsWith(kScheme + QStringLiteral("://"), Qt::CaseInsensitive)
        || t.startsWith(QStringLiteral("postgres://"), Qt::CaseInsensitive);
}

ServerAddress ServerAddress::parse(const QString &text)
{
    const QString t = text.trimmed();
    if (!looksLikeServer(t))
        refuse(t, QStringLiteral("不是postgresql://开头的地址！"));
    const QUrl url(t, QUrl::StrictMode);
    if (!url.isValid())
        refuse(t, QStringLiteral("的写法不正确！"));
    // "u:@h" has an empty password but still a colon before the last '@', so it is refused too.
    // Without an '@' the section is empty, and the colons of "[::1]:5432" do not count.
    if (!url.password().isEmpty() || url.authority().section(QLatin1Char('@'), 0, -2).contains(QLatin1Char(':')))
        refusePassword();
    if (url.hasFragment())
        refuse(t, QStringLiteral("的写法不正确！"));

    ServerAddress a;
    a.user = url.userName();
    a.host = url.host();
    a.port = url.port(0);
    a.database = url.path().mid(1);
    // The path arrives decoded, so a name written as "a%2Fb" is refused like "a/b".
    if (url.path().isEmpty() || a.database.isEmpty() || a.database.contains(QLatin1Char('/')))
        refuse(t, QStringLiteral("中没有数据库名！"));

    const QUrlQuery query(url);
    for (const auto &[key, value] : query.queryItems(QUrl::FullyDecoded)) {
        if (key == QLatin1String("host")) {
            if (!a.host.isEmpty() || !value.startsWith(QLatin1Char('/')))
                refuse(t, QStringLiteral("的host参数只能是一个套接字目录（以/开头），且不能与主机名同时给出！"));
            a.host = value;
        } else if (key == QLatin1String("port")) {
            bool ok = false;
            const int port = value.toInt(&ok);
            // A port other than 0 already read, from "h:5432" or an earlier parameter, makes this
            // one a duplicate.
            if (!ok || port <= 0 || port > 65535 || a.port != 0)
                refuse(t, QStringLiteral("的端口不正确！"));
            a.port = port;
        } else if (key == QLatin1String("password")) {
            refusePassword();
        } else {
            refuse(t, QStringLiteral("含有不支持的参数“%1”！").arg(key));
        }
    }
    if (a.port < 0 || a.port > 65535)
        refuse(t, QStringLiteral("的端口不正确！"));
    return a;
}

QString ServerAddress::toString() const
{
    const auto enc = [](const QString &v, const char *keep = "") {
        return QString::fromLatin1(QUrl::toPercentEncoding(v, QByteArray(keep)));
    };
    const bool socket = host.startsWith(QLatin1Char('/'));
    QString s = kScheme + QStringLiteral("://");
    if (!user.isEmpty())
        s += enc(user) + QLatin1Char('@');
    if (!socket) {
        // host() gives an IPv6 address without its brackets; "::1" needs them back, or its colons
        // would run into the port.
        s += host.contains(QLatin1Char(':')) ? QLatin1Char('[') + host + QLatin1Char(']') : enc(host);
        if (port > 0)
            s += QLatin1Char(':') + QString::number(port);
    }
    s += QLatin1Char('/') + enc(database);
    if (socket) {
        // A socket folder cannot stand before the path, so folder and port go where parse() looks
        // for them: "/shop?host=/run/postgresql&port=5433".
        s += QStringLiteral("?host=") + enc(host, "/");
        if (port > 0)
            s += QStringLiteral("&port=") + QString::number(port);
    }
    return s;
}

ServerAddress ServerAddress::withDatabase(const QString &name) const
{
    ServerAddress a = *this;
    // Taken as given, without the trimming and checks of fromParts().
    a.database = name;
    return a;
}
