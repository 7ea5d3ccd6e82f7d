#pragma once
#include <QByteArray>
#include <QString>

// The enciphered query and answer of the public DNS-over-HTTP service:
// DES in ECB mode with an 8-byte key, PKCS#5 padding, lower-case hex.
class HttpDnsCodec
{
public:
    // The host name enciphered as lower-case hex; empty when the key is not 8 bytes.
    static QString encodeHost(const QString &host, const QByteArray &key);
    // The answer's hex deciphered block by block (a trailing partial block is
    // dropped) as UTF-8, with valid padding removed.
    static QString decodeAnswer(const QByteArray &hex, const QByteArray &key);
};
