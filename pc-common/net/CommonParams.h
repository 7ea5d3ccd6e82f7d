#pragma once
#include <QMap>
#include <QString>
#include <QVariant>

// The parameters most platform calls carry, under the names and in the
// forms the platform checks. Sign after adding them (LuHttpClientUtils).
class CommonParams
{
public:
    using Params = QMap<QString, QVariant>;

    // Local time now as "yyyyMMddhhmmss".
    static QString timestamp();
    // "token", and "timestamp" of now.
    static void addTokenAndTime(Params &params, const QString &token);
    // "apiVersion" and "appVersion".
    static void addVersions(Params &params, const QString &apiVersion, const QString &appVersion);
    // What every GET of the small-group platform carries in "Common-Params":
    // "apiVersion", "appVersion" and "timestamp" of now, signed ("sign",
    // upper case). The token travels in X-AUTH-TOKEN and is not signed.
    static Params signedMiniParams(const QString &apiVersion, const QString &appVersion);
};
