/*
 * Checks a CMS-signed installer and hands back the data inside it. verify loads the authorities
 * from a PEM file, parses the signed data, checks signature and certificate chain, and then
 * requires exactly one signer with the expected common name. Every failing step returns at once
 * with error set; content and valid are filled only at the end, so callers must look at valid
 * first.
 */
#include "InstallerSignature.h"

#include <QFile>

#include <openssl/bio.h>
#include <openssl/cms.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <memory>

namespace {

// Free fixes only the type of the deleter; the function itself must still be passed to the
// constructor. It must return void, which BIO_free_all does and BIO_free does not.
template <typename T, void (*Free)(T *)>
using Owned = std::unique_ptr<T, decltype(Free)>;

QString lastError(const char *what)
{
    // Takes the oldest queued error, then clears the rest so that it cannot turn up in a later
    // message. With an empty queue the result is just the text of what.
    const unsigned long code = ERR_get_error();
    char text[256] = {0};
    if (code)
        ERR_error_string_n(code, text, sizeof text);
    ERR_clear_error();
    return QString::fromLatin1(what) + (code ? QStringLiteral(": ") + QString::fromLatin1(text) : QString());
}

QString commonName(X509 *cert)
{
    X509_NAME *subject = X509_get_subject_name(cert);
    // Starting at -1 searches from the beginning, so the first common name counts if there are
    // several. The subject and its entries belong to cert and are not freed here.
    const int at = X509_NAME_get_index_by_NID(subject, NID_commonName, -1);
    if (at < 0)
        return QString();
    ASN1_STRING *value = X509_NAME_ENTRY_get_data(X509_NAME_get_entry(subject, at));
    unsigned char *utf8 = nullptr;
    const int length = ASN1_STRING_to_UTF8(&utf8, value);
    if (length < 0)
        return QString();
    const QString name = QString::fromUtf8(reinterpret_cast<const char *>(utf8), length);
    OPENSSL_free(utf8);
    return name;
}

} // namespace

InstallerSignature::Result InstallerSignature::verify(const QByteArray &signedData, const QString &authorityPemPath,
                                                      const QString &expectedPublisher)
{
    Result result;
    // Needed because commonName returns an empty text for a signer without a common name, which
    // would equal an empty expected name.
    if (expectedPublisher.isEmpty()) {
        result.error = QStringLiteral("no expected publisher is set");
        return result;
    }
    QFile authorityFile(authorityPemPath);
    if (!authorityFile.open(QIODevice::ReadOnly)) {
        result.error = QStringLiteral("the certificate authority cannot be read: ") + authorityPemPath;
        return result;
    }
    const QByteArray authorityPem = authorityFile.readAll();

    Owned<X509_STORE, X509_STORE_free> store(X509_STORE_new(), &X509_STORE_free);
    // The BIO reads from authorityPem without copying it, so the array must outlive the BIO; the
    // same goes for signedData below.
    Owned<BIO, BIO_free_all> authorityBio(BIO_new_mem_buf(authorityPem.constData(), authorityPem.size()), &BIO_free_all);
    int authorities = 0;
    while (X509 *cert = PEM_read_bio_X509(authorityBio.get(), nullptr, nullptr, nullptr)) {
        authorities += X509_STORE_add_cert(store.get(), cert) == 1 ? 1 : 0;
        // The store holds its own reference to an added certificate, so ours is released in each
        // round.
        X509_free(cert);
    }
    ERR_clear_error(); // the end of the PEM text reads as an error
    if (authorities == 0) {
        result.error = QStringLiteral("no certificate authority in ") + authorityPemPath;
        return result;
    }

    Owned<BIO, BIO_free_all> in(BIO_new_mem_buf(signedData.constData(), signedData.size()), &BIO_free_all);
    Owned<CMS_ContentInfo, CMS_ContentInfo_free> cms(d2i_CMS_bio(in.get(), nullptr), &CMS_ContentInfo_free);
    if (!cms) {
        result.error = lastError("not a signed installer");
        return result;
    }
    Owned<BIO, BIO_free_all> out(BIO_new(BIO_s_mem()), &BIO_free_all);
    // With no extra certificates given, the signer's certificate has to come from the message, and
    // with no separate data given, the content must be embedded. CMS_BINARY keeps the line endings
    // as they are, so out gets the exact signed bytes.
    if (CMS_verify(cms.get(), nullptr, store.get(), nullptr, out.get(), CMS_BINARY) != 1) {
        result.error = lastError("the signature does not verify");
        return result;
    }
    // get0: the certificates belong to the CMS object; only the stack is ours.
    STACK_OF(X509) *signers = CMS_get0_signers(cms.get());
    const int count = signers ? sk_X509_num(signers) : 0;
    if (count == 1)
        result.signer = commonName(sk_X509_value(signers, 0));
    // Released before the count is judged, so that both ways on free the stack; a null stack is
    // allowed.
    sk_X509_free(signers);
    if (count != 1) {
        result.error = QStringLiteral("not exactly one signer");
        return result;
    }
    // The comparison is exact, including case. On a mismatch signer stays filled in although valid
    // is not set.
    if (result.signer != expectedPublisher) {
        result.error = QStringLiteral("signed by \"%1\", not by the expected publisher").arg(result.signer);
        return result;
    }
    char *data = nullptr;
    const long size = BIO_get_mem_data(out.get(), &data);
    // Copies the bytes, because data points into the buffer of out, which is freed on return.
    result.content = QByteArray(data, int(size));
    result.valid = true;
    return result;
}
