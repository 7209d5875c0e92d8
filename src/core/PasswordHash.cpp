/*
 * Stores passwords as Argon2 strings made by libsodium and checks typed ones against Argon2,
 * PBKDF2-SHA256 or plain stored values, told apart by prefix. After a match, needsRehash() tells
 * the caller whether to store a new hash(). Both read the shared work level, so setWork() also
 * changes which Argon2 strings count as outdated.
 */
#include "PasswordHash.h"

#include "AppError.h"

#include <QMessageAuthenticationCode>
#include <QStringList>

#include <sodium.h>

#include <atomic>

namespace PasswordHash {
namespace {
const QString kPbkdf2Scheme = QStringLiteral("pbkdf2-sha256$");
const QString kArgon2Scheme = QStringLiteral(crypto_pwhash_STRPREFIX);
std::atomic<Work> gWork{Work::Interactive};

struct Limits {
    unsigned long long ops;
    size_t mem;
};

Limits limits()
{
    if (gWork == Work::Least)
        return {crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN};
    return {crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE};
}

// libsodium is set up once per process, before its first use.
void sodiumReady()
{
    // sodium_init() returns 1 when already set up, hence >= 0; the static makes concurrent first
    // callers wait for one call.
    static const bool ready = sodium_init() >= 0;
    if (!ready)
        throw AppError(QStringLiteral("密码组件无法启动"));
}

bool isArgon2(const QString& stored) { return stored.startsWith(kArgon2Scheme); }
bool isPbkdf2(const QString& stored) { return stored.startsWith(kPbkdf2Scheme); }

bool constantTimeEqual(const QByteArray& a, const QByteArray& b)
{
    if (a.size() != b.size())
        return false;
    // Differences are gathered without an early exit, so the time taken does not show where the
    // first one lies.
    unsigned char diff = 0;
    for (int i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

bool verifyPbkdf2(const QString& stored, const QString& plain)
{
    // Scheme, iteration count, salt and key; base64 has no '$', so a whole record splits into
    // exactly four.
    const QStringList parts = stored.split(QLatin1Char('$'));
    if (parts.size() != 4)
        return false;
    bool ok = false;
    const int iterations = parts[1].toInt(&ok);
    if (!ok || iterations < 1 || iterations > 10000000)
        return false;
    const QByteArray salt = QByteArray::fromBase64(parts[2].toLatin1());
    const QByteArray expected = QByteArray::fromBase64(parts[3].toLatin1());
    // An empty key would equal the zero-length key derived below, and every password would match.
    if (expected.isEmpty())
        return false;
    return constantTimeEqual(pbkdf2Sha256(plain.toUtf8(), salt, iterations, int(expected.size())), expected);
}
}

void setWork(Work work) { gWork = work; }

QString hash(const QString& plain)
{
    // No password stays an empty text, which verify() compares directly and needsRehash() leaves
    // alone.
    if (plain.isEmpty())
        return QStringLiteral("");
    sodiumReady();
    const QByteArray password = plain.toUtf8();
    const Limits l = limits();
    // The text written here carries its own salt and limits, so verify() works whatever the
    // current work level.
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, password.constData(), static_cast<unsigned long long>(password.size()), l.ops, l.mem)
        != 0)
        throw AppError(QStringLiteral("内存不足，无法保存密码"));
    return QString::fromLatin1(out);
}

bool verify(const QString& stored, const QString& plain)
{
    if (isArgon2(stored)) {
        sodiumReady();
        const QByteArray text = stored.toUtf8();
        const QByteArray password = plain.toUtf8();
        return crypto_pwhash_str_verify(text.constData(), password.constData(),
                                        static_cast<unsigned long long>(password.size()))
            == 0;
    }
    if (isPbkdf2(stored))
        return verifyPbkdf2(stored, plain);
    return stored == plain; // empty = no password; otherwise an older plain value
}

bool isHashed(const QString& stored) { return isArgon2(stored) || isPbkdf2(stored); }

bool needsRehash(const QString& stored)
{
    if (stored.isEmpty())
        return false;
    if (!isArgon2(stored))
        return true;
    sodiumReady();
    const QByteArray text = stored.toUtf8();
    const Limits l = limits();
    // Nonzero covers both other limits and a string libsodium cannot read (-1).
    return crypto_pwhash_str_needs_rehash(text.constData(), l.ops, l.mem) != 0;
}

QByteArray pbkdf2Sha256(const QByteArray& password, const QByteArray& salt, int iterations, int keyLength)
{
    QByteArray out;
    QMessageAuthenticationCode mac(QCryptographicHash::Sha256, password);
    // Blocks count from 1 and give 32 bytes each: a 40-byte key takes two, cut from 64 at the end.
    for (quint32 block = 1; out.size() < keyLength; ++block) {
        QByteArray counter(4, '\0');
        counter[0] = char((block >> 24) & 0xff);
        counter[1] = char((block >> 16) & 0xff);
        counter[2] = char((block >> 8) & 0xff);
        counter[3] = char(block & 0xff);
        mac.reset();
        mac.addData(salt);
        mac.addData(counter);
        QByteArray u = mac.result();
        QByteArray t = u;
        // Starts at 1 because the first round is done above; reset() keeps the key.
        for (int i = 1; i < iterations; ++i) {
            mac.reset();
            mac.addData(u);
            u = mac.result();
            for (int k = 0; k < t.size(); ++k)
                t[k] = char(t[k] ^ u[k]);
        }
        out += t;
    }
    return out.left(keyLength);
}
}
