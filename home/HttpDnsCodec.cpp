#include "HttpDnsCodec.h"

#include <QDebug>

#include <openssl/evp.h>
#include <openssl/provider.h>

namespace {

// DES lives in the legacy provider. It is loaded into a library context of
// our own, with the default provider beside it, so that the process-wide
// context (and every TLS connection) stays as the system configures it.
class DesContext
{
public:
    DesContext()
    {
        m_context = OSSL_LIB_CTX_new();
        if (!m_context)
            return;
        m_legacy = OSSL_PROVIDER_load(m_context, "legacy");
        m_default = OSSL_PROVIDER_load(m_context, "default");
        if (m_legacy && m_default)
            m_cipher = EVP_CIPHER_fetch(m_context, "DES-ECB", nullptr);
        if (!m_cipher)
            qCritical() << "HttpDnsCodec: DES-ECB is not available";
    }
    ~DesContext()
    {
        EVP_CIPHER_free(m_cipher);
        if (m_default)
            OSSL_PROVIDER_unload(m_default);
        if (m_legacy)
            OSSL_PROVIDER_unload(m_legacy);
        OSSL_LIB_CTX_free(m_context);
    }
    const EVP_CIPHER *cipher() const { return m_cipher; }

private:
    OSSL_LIB_CTX *m_context = nullptr;
    OSSL_PROVIDER *m_legacy = nullptr;
    OSSL_PROVIDER *m_default = nullptr;
    EVP_CIPHER *m_cipher = nullptr;
};

const EVP_CIPHER *des()
{
    static DesContext context;
    return context.cipher();
}

// Whole blocks only, no padding of its own; empty on any failure.
QByteArray run(const QByteArray &input, const QByteArray &key, bool encrypt)
{
    if (key.size() != 8 || !des() || input.size() % 8 != 0)
        return QByteArray();
    EVP_CIPHER_CTX *ctx = EVP_CIPHER_CTX_new();
    if (!ctx)
        return QByteArray();
    QByteArray output(input.size() + 8, '\0');
    int written = 0;
    int last = 0;
    const auto *k = reinterpret_cast<const unsigned char *>(key.constData());
    bool ok = EVP_CipherInit_ex2(ctx, des(), k, nullptr, encrypt ? 1 : 0, nullptr) == 1
              && EVP_CIPHER_CTX_set_padding(ctx, 0) == 1
              && EVP_CipherUpdate(ctx, reinterpret_cast<unsigned char *>(output.data()), &written,
                                  reinterpret_cast<const unsigned char *>(input.constData()), input.size()) == 1
              && EVP_CipherFinal_ex(ctx, reinterpret_cast<unsigned char *>(output.data()) + written, &last) == 1;
    EVP_CIPHER_CTX_free(ctx);
    if (!ok)
        return QByteArray();
    output.resize(written + last);
    return output;
}

} // namespace

QString HttpDnsCodec::encodeHost(const QString &host, const QByteArray &key)
{
    QByteArray plain = host.toLatin1();
    const int n = 8 - plain.size() % 8;
    plain.append(QByteArray(n, char(n)));
    return QString::fromLatin1(run(plain, key, true).toHex());
}

QString HttpDnsCodec::decodeAnswer(const QByteArray &hex, const QByteArray &key)
{
    QByteArray cipher = QByteArray::fromHex(hex.trimmed());
    cipher.truncate(cipher.size() - cipher.size() % 8);
    QByteArray plain = run(cipher, key, false);
    // Valid padding only: a last byte of 1..8 repeated that often.
    if (!plain.isEmpty()) {
        const int n = quint8(plain.back());
        if (n >= 1 && n <= 8 && n <= plain.size() && plain.endsWith(QByteArray(n, char(n))))
            plain.chop(n);
    }
    return QString::fromUtf8(plain);
}
