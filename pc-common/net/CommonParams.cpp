/*
 * Builds the parameters that calls share: small helpers insert named values into a map, and
 * signedMiniParams combines them and signs the result.
 */
#include "CommonParams.h"

#include "LuHttpClientUtils.h"

#include <QDateTime>

QString CommonParams::timestamp()
{
    // Without an AM/PM marker, hh counts 00 to 23.
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmss"));
}

void CommonParams::addTokenAndTime(Params &params, const QString &token)
{
    params.insert(QStringLiteral("token"), token);
    params.insert(QStringLiteral("timestamp"), timestamp());
}

void CommonParams::addVersions(Params &params, const QString &apiVersion, const QString &appVersion)
{
    params.insert(QStringLiteral("apiVersion"), apiVersion);
    params.insert(QStringLiteral("appVersion"), appVersion);
}

CommonParams::Params CommonParams::signedMiniParams(const QString &apiVersion, const QString &appVersion)
{
    Params params;
    addVersions(params, apiVersion, appVersion);
    params.insert(QStringLiteral("timestamp"), timestamp());
    // Signing comes last, because the digest covers only what is already in the map.
    LuHttpClientUtils::addSign(params);
    return params;
}
