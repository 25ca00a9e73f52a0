/*
 * Hashes and checks passwords with PBKDF2-HMAC-SHA256 over a 16-byte random salt. HashPassword
 * always writes 20000 iterations. VerifyPassword reads the iteration count and salt back from the
 * stored string, so strings with other counts still verify. PasswordMatches falls back to exact
 * text equality for a stored value not in that form.
 */
#include "PasswordHash.h"
#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <QStringList>

namespace {

QByteArray pbkdf2(const QByteArray& password, const QByteArray& salt, int iterations)
{
    // One block of PBKDF2-HMAC-SHA256 (32 bytes).
    QMessageAuthenticationCode mac(QCryptographicHash::Sha256, password);
    mac.addData(salt);
    // This is block index 1 as a 4-byte big-endian integer. Only this first block is made, so the
    // hash is always 32 bytes.
    mac.addData(QByteArray::fromHex("00000001"));
    QByteArray u = mac.result();
    QByteArray t = u;
    for (int i = 1; i < iterations; ++i) {
        mac.reset();
        mac.addData(u);
        u = mac.result();
        for (int k = 0; k < t.size(); ++k)
            t[k] = char(t[k] ^ u[k]);
    }
    return t;
}

constexpr int kIterations = 20000;

}

QString HashPassword(const QString& password)
{
    QByteArray salt(16, Qt::Uninitialized);
    for (char& c : salt)
        c = char(QRandomGenerator::system()->bounded(256));
    const QByteArray h = pbkdf2(password.toUtf8(), salt, kIterations);
    return QStringLiteral("pbkdf2$%1$%2$%3").arg(kIterations).arg(QString::fromLatin1(salt.toHex()), QString::fromLatin1(h.toHex()));
}

bool IsPasswordHash(const QString& stored) { return stored.startsWith(QStringLiteral("pbkdf2$")) && stored.count(QLatin1Char('$')) == 3; }

bool VerifyPassword(const QString& password, const QString& stored)
{
    if (!IsPasswordHash(stored))
        return false;
    // IsPasswordHash has checked for exactly three '$', so p holds four parts and p[1] to p[3]
    // exist.
    const QStringList p = stored.split(QLatin1Char('$'));
    const int it = p[1].toInt();
    if (it <= 0)
        return false;
    const QByteArray h = pbkdf2(password.toUtf8(), QByteArray::fromHex(p[2].toLatin1()), it);
    const QByteArray want = QByteArray::fromHex(p[3].toLatin1());
    if (h.size() != want.size())
        return false;
    // ORs every byte difference together instead of returning at the first mismatch.
    unsigned char diff = 0;
    for (int i = 0; i < h.size(); ++i)
        diff |= static_cast<unsigned char>(h[i] ^ want[i]);
    return diff == 0;
}

bool PasswordMatches(const QString& typed, const QString& stored)
{
    return IsPasswordHash(stored) ? VerifyPassword(typed, stored) : typed == stored;
}
