/*
 * Turns a parameter map into a signed text by walking the sorted map once for the digest and once
 * for the output.
 */
#include "SignedFormText.h"

#include <QUrl>

QString SignedFormText::signOf(const QMap<QString, QVariant> &params, LuHttpClientUtils::TextEncoding encoding)
{
    const QString joined = LuHttpClientUtils::joinParams(params);
    // The encoding selects which MD5 helper digests the joined text.
    const QString digest = encoding == LuHttpClientUtils::Latin1 ? LuHttpClientUtils::getMd5Latin1(joined)
                                                                 : LuHttpClientUtils::getMd5(joined);
    return digest.toUpper();
}

QByteArray SignedFormText::build(const QMap<QString, QVariant> &params, LuHttpClientUtils::TextEncoding encoding)
{
    QByteArray text;
    for (auto it = params.cbegin(); it != params.cend(); ++it) {
        text += QUrl::toPercentEncoding(it.key()) + '=';
        // The same text the signature reads, so both sides agree on the value.
        text += QUrl::toPercentEncoding(QString::fromUtf8(it.value().toByteArray())) + '&';
    }
    // Each pair ends in an ampersand, so sign follows directly; an empty map yields the sign pair
    // alone.
    return text + "sign=" + signOf(params, encoding).toLatin1();
}
