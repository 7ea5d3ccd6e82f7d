/*
 * Encrypts a text with a key from a per-user file and turns it back. protect gets the key from
 * readOrMakeKey, while unprotect uses readKey, so reading a stored text does not create a key. The
 * marker is both the prefix that isProtected looks for and authenticated data for the cipher, so
 * changing kMarker cuts off the texts stored before. The path in overridePath is shared by all
 * calls and has no lock, so it has to be set before other threads use the class.
 */
#include "UserSecret.h"

#include "platform/os/PrivateFile.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <memory>

namespace {
// AES-256 reads exactly 32 key bytes from a bare pointer, so no key of another length may reach
// the cipher calls.
constexpr int kKeyBytes = 32;
// The nonce and tag sizes are part of the stored layout: with other values unprotect would cut
// existing texts in the wrong places.
constexpr int kNonceBytes = 12;
constexpr int kTagBytes = 16;

QString &overridePath()
{
    static QString path;
    return path;
}

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

QByteArray marker()
{
    return QByteArray(UserSecret::kMarker);
}
}

QString UserSecret::keyFilePath()
{
    if (!overridePath().isEmpty())
        return overridePath();
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/lumo/user.key");
}

void UserSecret::setKeyFilePath(const QString &path)
{
    overridePath() = path;
}

bool UserSecret::isProtected(const QString &stored)
{
    return stored.startsWith(QLatin1String(kMarker));
}

QByteArray UserSecret::readKey()
{
    QFile f(keyFilePath());
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    // Asks for one byte too many so that an overlong file is noticed: 33 bytes give size 33 and
    // are refused, while reading just 32 would accept the start of the file as a key.
    const QByteArray key = f.read(kKeyBytes + 1);
    return key.size() == kKeyBytes ? key : QByteArray();
}

QByteArray UserSecret::readOrMakeKey()
{
    QByteArray key = readKey();
    if (!key.isEmpty())
        return key;
    const QString path = keyFilePath();
    const QString folder = QFileInfo(path).absolutePath();
    key.resize(kKeyBytes);
    if (RAND_bytes(reinterpret_cast<unsigned char *>(key.data()), kKeyBytes) != 1)
        return QByteArray();
    // A damaged key protects nothing any more: it is replaced.
    if (!PrivateFile::makeFolder(folder) || !PrivateFile::write(path, key)) {
        qDebug() << "UserSecret::readOrMakeKey cannot write" << path;
        // The unsaved key is dropped, because a text protected with it could not be opened later.
        return QByteArray();
    }
    return key;
}

QString UserSecret::protect(const QString &clear)
{
    const QByteArray key = readOrMakeKey();
    if (key.isEmpty())
        return QString();
    const QByteArray plain = clear.toUtf8();
    // Each text gets a fresh nonce, since GCM loses its protection when a nonce is used twice with
    // one key. Protecting the same text again therefore gives a different result, so stored texts
    // cannot be compared to see whether the secrets match.
    QByteArray nonce(kNonceBytes, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char *>(nonce.data()), kNonceBytes) != 1)
        return QString();
    CipherContext ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    QByteArray cipher(plain.size() + kTagBytes, '\0');
    int len = 0;
    int total = 0;
    const QByteArray aad = marker();
    auto *out = reinterpret_cast<unsigned char *>(cipher.data());
    // The order matters: choose the cipher, set the nonce length, then give key and nonce, then
    // the marker, then the text. The update with a null output only authenticates the marker; the
    // len it sets is overwritten by the next update, so total counts cipher text alone.
    if (!ctx || EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1
        || EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, kNonceBytes, nullptr) != 1
        || EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, reinterpret_cast<const unsigned char *>(key.constData()),
                              reinterpret_cast<const unsigned char *>(nonce.constData())) != 1
        || EVP_EncryptUpdate(ctx.get(), nullptr, &len, reinterpret_cast<const unsigned char *>(aad.constData()),
                             aad.size()) != 1
        || EVP_EncryptUpdate(ctx.get(), out, &len, reinterpret_cast<const unsigned char *>(plain.constData()),
                             plain.size()) != 1)
        return QString();
    total = len;
    if (EVP_EncryptFinal_ex(ctx.get(), out + total, &len) != 1)
        return QString();
    total += len;
    // GCM does not pad: 10 bytes of text give total 10, the tag fills bytes 10 to 25, and with the
    // nonce that makes 38 bytes, or 52 Base64 characters after the marker.
    if (EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTagBytes, out + total) != 1)
        return QString();
    cipher.resize(total + kTagBytes);
    return QString::fromLatin1(marker() + (nonce + cipher).toBase64());
}

QString UserSecret::unprotect(const QString &stored, bool *ok)
{
    if (ok)
        *ok = true;
    if (!isProtected(stored))
        return stored;
    // From here on every early return means failure; *ok becomes true again only after the tag has
    // matched.
    if (ok)
        *ok = false;
    // fromBase64 skips invalid characters without an error, so damage shows up later, as too few
    // bytes or a tag that does not match.
    const QByteArray raw = QByteArray::fromBase64(stored.mid(int(qstrlen(kMarker))).toLatin1());
    const QByteArray key = readKey();
    if (key.isEmpty() || raw.size() < kNonceBytes + kTagBytes)
        return QString();
    const QByteArray nonce = raw.left(kNonceBytes);
    const QByteArray tag = raw.right(kTagBytes);
    const QByteArray cipher = raw.mid(kNonceBytes, raw.size() - kNonceBytes - kTagBytes);
    QByteArray plain(cipher.size() + 16, '\0');
    CipherContext ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    int len = 0;
    const QByteArray aad = marker();
    auto *out = reinterpret_cast<unsigned char *>(plain.data());
    if (!ctx || EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1
        || EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, kNonceBytes, nullptr) != 1
        || EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr, reinterpret_cast<const unsigned char *>(key.constData()),
                              reinterpret_cast<const unsigned char *>(nonce.constData())) != 1
        || EVP_DecryptUpdate(ctx.get(), nullptr, &len, reinterpret_cast<const unsigned char *>(aad.constData()),
                             aad.size()) != 1
        || EVP_DecryptUpdate(ctx.get(), out, &len, reinterpret_cast<const unsigned char *>(cipher.constData()),
                             cipher.size()) != 1)
        return QString();
    int total = len;
    // The tag must be set before EVP_DecryptFinal_ex, which compares it. Until then plain holds
    // unconfirmed bytes, so nothing of it is returned if the marker, nonce, cipher text, tag or
    // key differs.
    if (EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTagBytes,
                            const_cast<char *>(tag.constData())) != 1
        || EVP_DecryptFinal_ex(ctx.get(), out + total, &len) != 1)
        return QString();
    total += len;
    plain.resize(total);
    if (ok)
        *ok = true;
    return QString::fromUtf8(plain);
}
