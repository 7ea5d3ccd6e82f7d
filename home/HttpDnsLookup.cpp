/*
 * Wraps one request to the service around HttpDnsCodec: the same settings key enciphers the host
 * and deciphers the answer, and raw answer, text and address are all returned.
 */
#include "HttpDnsLookup.h"

#include "HttpDnsCodec.h"
#include "LuHttpClient.h"
#include "platform/os/LumoSettings.h"

HttpDnsLookup::Result HttpDnsLookup::resolve(LuHttpClient *client, const QString &domain)
{
    const QByteArray key = LumoSettings::text(QStringLiteral("Home/httpDnsDesKey")).toLatin1();
    const QString query = QStringLiteral("dn=%1&id=191&ttl=1").arg(HttpDnsCodec::encodeHost(domain, key));
    Result result;
    // A silent service is an empty answer, and so no address.
    result.answer = client->httpGetPlain(QStringLiteral("http://")
                                         + LumoSettings::text(QStringLiteral("Home/httpDnsServiceAddress"))
                                         + QStringLiteral("/d?") + query);
    result.text = HttpDnsCodec::decodeAnswer(result.answer, key);
    result.address = result.text.section(QLatin1Char(','), 0, 0).section(QLatin1Char(';'), 0, 0);
    return result;
}
