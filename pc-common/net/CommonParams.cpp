#include "CommonParams.h"

#include <QDateTime>

QString CommonParams::timestamp()
{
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
