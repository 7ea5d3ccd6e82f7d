#pragma once

#include <QMap>
#include <QObject>
#include <QString>
#include <QVariant>

// The request-signing recipe shared by every caller of the platform:
// parameters in key order (QMap orders by UTF-16 code unit, so "Zeta" comes
// before "alpha"), joined as key=value with "&" and no URL encoding, then MD5.
class LuHttpClientUtils : public QObject
{
    Q_OBJECT
public:
    // Which bytes of the joined text the digest covers. Most endpoints take
    // UTF-8; a few older ones were signed over Latin-1 and still are.
    enum TextEncoding { Utf8, Latin1 };

    explicit LuHttpClientUtils(QObject *parent = nullptr);

    static QString joinParams(const QMap<QString, QVariant> &params);
    // Lower-case hex; callers upper-case it where the endpoint wants that.
    static QString getMd5(const QString &text);
    static QString getMd5Latin1(const QString &text);

    // Upper-case MD5 of joinParams(params) inserted as "sign" (computed before
    // the insert, so it never covers itself; an old "sign" is left out).
    static void addSign(QMap<QString, QVariant> &params, TextEncoding encoding = Utf8);
    // joinParams(params) + "&sign=" + its upper-case MD5, for bodies and queries.
    static QString signedQuery(const QMap<QString, QVariant> &params, TextEncoding encoding = Utf8);
    // The same signature for a URL query or form body: every key and value
    // percent-encoded (but the characters in `keep`), "sign" last. The digest
    // covers the raw values, as the platform checks them.
    static QByteArray encodedSignedQuery(const QMap<QString, QVariant> &params, TextEncoding encoding = Utf8,
                                         const QByteArray &keep = QByteArray());
};
