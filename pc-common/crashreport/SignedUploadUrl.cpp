/*
 * Builds the signed upload address and a form of it fit for logs. The caller puts the timestamp
 * into the parameters before logUpload(), because the query is signed from the map as passed in.
 */
#include "SignedUploadUrl.h"

#include "pc-common/net/LuHttpClientUtils.h"

#include <QDateTime>
#include <QVariant>

QString SignedUploadUrl::timestampNow()
{
    // Without an AM/PM mark, hh counts 00 to 23.
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmss"));
}

QUrl SignedUploadUrl::logUpload(const QString &apiBase, const QMap<QString, QString> &params)
{
    QMap<QString, QVariant> values;
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        values.insert(it.key(), it.value());
    const QString text = QStringLiteral("http://") + apiBase + QStringLiteral("/log/logUpload?")
                         + QString::fromLatin1(LuHttpClientUtils::encodedSignedQuery(values));
    return QUrl(text, QUrl::TolerantMode);
}

QString SignedUploadUrl::masked(const QUrl &url)
{
    const QString text = url.toString(QUrl::FullyEncoded);
    const int q = text.indexOf(QLatin1Char('?'));
    if (q < 0)
        return text;
    // "a=1&token=xy&sign=9F" becomes "a=1&token=***&sign=***". Names match in full and in this
    // case only.
    QStringList pairs = text.mid(q + 1).split(QLatin1Char('&'));
    for (QString &pair : pairs) {
        if (pair.startsWith(QLatin1String("token=")) || pair.startsWith(QLatin1String("sign=")))
            pair = pair.left(pair.indexOf(QLatin1Char('=')) + 1) + QStringLiteral("***");
    }
    return text.left(q + 1) + pairs.join(QLatin1Char('&'));
}
