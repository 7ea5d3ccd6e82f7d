#pragma once
#include <QByteArray>
#include <QString>

class LuHttpClient;

// A classroom-server domain resolved by the public DNS-over-HTTP service:
// the enciphered query "dn=<host>&id=191&ttl=1" to "/d" of the service in
// the settings, over plain HTTP and bounded like every GET of the client.
class HttpDnsLookup
{
public:
    struct Result
    {
        QByteArray answer; // as received
        QString text;      // deciphered
        QString address;   // text up to the first ",", of that up to the first ";"
    };

    static Result resolve(LuHttpClient *client, const QString &domain);
};
