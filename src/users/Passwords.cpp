/*
 * Turns typed passwords into Argon2id strings and checks typed text against a stored value in
 * either form. hash and matches both send the text through normalise first, so trimming and
 * cleaning cannot make them disagree. The two cost limits are shared by the whole process and read
 * at each hash.
 */
#include "Passwords.h"

#include "core/CleanText.h"
#include "core/Database.h"
#include "core/Errors.h"

#include <QByteArray>
#include <atomic>
#include <sodium.h>

namespace {

std::atomic<unsigned long long> g_opsLimit{crypto_pwhash_OPSLIMIT_INTERACTIVE};
std::atomic<size_t> g_memLimit{crypto_pwhash_MEMLIMIT_INTERACTIVE};

void ensureSodium()
{
    // sodium_init is safe to call repeatedly; it returns 1 once already done.
    static const int state = sodium_init();
    // The static keeps the first result, so after a failed start each later call throws as well.
    if (state < 0)
        throw DbError(QStringLiteral("libsodium could not be initialised"));
}

} // namespace

namespace Passwords {

QString normalise(const QString &typed)
{
    return cleanSqlText(typed.trimmed(), CleanForm::Short);
}

QString hash(const QString &typed)
{
    ensureSodium();
    const QByteArray plain = normalise(typed).toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str_alg(out, plain.constData(), static_cast<unsigned long long>(plain.size()),
                              g_opsLimit.load(), g_memLimit.load(), crypto_pwhash_ALG_ARGON2ID13)
        != 0)
        throw DbError(QStringLiteral("out of memory while hashing a password"));
    // The string is zero-terminated ASCII and carries its own salt and cost, so one column is
    // enough to verify it later.
    return QString::fromLatin1(out);
}

bool isHashed(const QString &stored)
{
    return stored.startsWith(QLatin1String("$argon2"));
}

bool matches(const QString &typed, const QString &stored)
{
    const QString plain = normalise(typed);
    if (!isHashed(stored))
        return plain == stored;
    ensureSodium();
    const QByteArray bytes = plain.toUtf8();
    const QByteArray hashed = stored.toLatin1();
    return crypto_pwhash_str_verify(hashed.constData(), bytes.constData(),
                                    static_cast<unsigned long long>(bytes.size()))
           == 0;
}

void useMinimalCostForTests()
{
    g_opsLimit = crypto_pwhash_argon2id_OPSLIMIT_MIN;
    g_memLimit = crypto_pwhash_argon2id_MEMLIMIT_MIN;
}

void hashPlainPasswords(Database &db)
{
    QList<QPair<qint64, QString>> plain;
    {
        // The inner block ends this query before the first update touches the same table; the rows
        // to change wait in the list. Rows already hashed are left out, so a second run changes
        // nothing.
        QSqlQuery q = db.openSelect(QStringLiteral("select id, a_pwd from jxc_admin"));
        while (q.next()) {
            const QString stored = q.value(1).toString();
            if (!isHashed(stored))
                plain.append({q.value(0).toLongLong(), stored});
        }
    }
    for (const auto &[id, stored] : plain)
        db.runSql(QStringLiteral("update jxc_admin set a_pwd = ? where id = ?"), {hash(stored), id});
}

} // namespace Passwords
