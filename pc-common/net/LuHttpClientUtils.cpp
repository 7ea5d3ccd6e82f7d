/*
 * Signs request parameters: joinParams makes one text from the sorted map, an MD5 is taken over
 * its bytes, and the upper-case hex is added as "sign". The three public signing methods differ
 * only in where the result goes: the map, a raw query or a percent-encoded one.
 */
#include "LuHttpClientUtils.h"

#include <QCryptographicHash>
#include <QStringList>
#include <QUrl>

LuHttpClientUtils::LuHttpClientUtils(QObject *parent)
    : QObject(parent)
{
}

QString LuHttpClientUtils::joinParams(const QMap<QString, QVariant> &params)
{
    // Parameters b=2 and a=1 give "a=1&b=2"; an empty map gives an empty text.
    QStringList pairs;
    pairs.reserve(params.size());
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        pairs.append(it.key() + QLatin1Char('=') + QString::fromUtf8(it.value().toByteArray()));
    return pairs.join(QLatin1Char('&'));
}

static QString md5Hex(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
}

QString LuHttpClientUtils::getMd5(const QString &text)
{
    return md5Hex(text.toUtf8());
}

QString LuHttpClientUtils::getMd5Latin1(const QString &text)
{
    // The encoding changes the digest for non-ASCII text: "é" is one byte here but two in UTF-8.
    return md5Hex(text.toLatin1());
}

static QString upperSign(const QString &joined, LuHttpClientUtils::TextEncoding encoding)
{
    const QString digest = encoding == LuHttpClientUtils::Latin1 ? LuHttpClientUtils::getMd5Latin1(joined)
                                                                 : LuHttpClientUtils::getMd5(joined);
    return digest.toUpper();
}

void LuHttpClientUtils::addSign(QMap<QString, QVariant> &params, TextEncoding encoding)
{
    // An old signature must go first, or signing the same map twice would give different results.
    params.remove(QStringLiteral("sign"));
    params.insert(QStringLiteral("sign"), upperSign(joinParams(params), encoding));
}

QString LuHttpClientUtils::signedQuery(const QMap<QString, QVariant> &params, TextEncoding encoding)
{
    const QString joined = joinParams(params);
    return joined + QStringLiteral("&sign=") + upperSign(joined, encoding);
}

QByteArray LuHttpClientUtils::encodedSignedQuery(const QMap<QString, QVariant> &params, TextEncoding encoding,
                                                 const QByteArray &keep)
{
    QMap<QString, QVariant> unsigned_ = params;
    unsigned_.remove(QStringLiteral("sign"));
    QByteArray out;
    for (auto it = unsigned_.cbegin(); it != unsigned_.cend(); ++it) {
        // Each pair brings its own "&", so "sign=" can follow directly. A value "x y" under a is
        // sent as a=x%20y but signed as a=x y.
        out += QUrl::toPercentEncoding(it.key()) + '=' + QUrl::toPercentEncoding(it.value().toString(), keep) + '&';
    }
    return out + "sign=" + upperSign(joinParams(unsigned_), encoding).toLatin1();
}
