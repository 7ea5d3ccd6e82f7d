/*
 * Works out the API base for the channels and sends their form posts. getRunUrl reads the
 * environment file beside the program, falls back to the configured default and derives the
 * environment type from the result. postSigned completes and signs the parameters, then posts them
 * through httpPostForm, which blocks the caller until an answer or the time-out.
 */
#include "ChannelHttpUtils.h"

#include "pc-common/net/CommonParams.h"
#include "pc-common/net/LuHttpClientUtils.h"
#include "platform/os/LumoSettings.h"
#include "pc-common/net/NetRequest.h"
#include "platform/os/ProgramPath.h"
#include "pc-common/net/RunEnvironmentFile.h"

#include <QDebug>
#include <QJsonDocument>

ChannelHttpUtils *ChannelHttpUtils::getInstance()
{
    static ChannelHttpUtils utils;
    return &utils;
}

ChannelHttpUtils::ChannelHttpUtils() = default;

void ChannelHttpUtils::resetCaches()
{
    m_cache[0].clear();
    m_cache[1].clear();
    m_environmentType.clear();
}

QString ChannelHttpUtils::getRunUrl(int selector, const QString &appPath, const QString &appName)
{
    Q_UNUSED(appName) // the file lies beside the program, whatever its name
    const bool cached = selector == 0 || selector == 1;
    // A cached answer returns before the environment type is touched, so the type stays that of
    // the base worked out last.
    if (cached && !m_cache[selector].isEmpty())
        return m_cache[selector];

    const QString defaultBase = LumoSettings::text(QStringLiteral("Environment/defaultApiUrl"));
    QString base;
    if (cached) {
        const RunEnvironmentFile env(ProgramPath::besideOf(appPath, QStringLiteral("Dodud.dll")));
        base = env.selectedBase(selector == 0 ? QStringLiteral("Study") : QStringLiteral("V2.4"));
    }
    // Reached when the file selects nothing, and for selectors other than 0 and 1, which skip the
    // file and the cache.
    if (base.isEmpty())
        base = defaultBase;

    m_environmentType = environmentTypeOf(base);
    // An empty base is not kept in effect: the isEmpty test above makes the next call look again.
    if (cached)
        m_cache[selector] = base;
    return base;
}

QString ChannelHttpUtils::getCurrentEnvironmentType() const
{
    return m_environmentType;
}

QString ChannelHttpUtils::environmentTypeOf(const QString &base)
{
    return RunEnvironmentFile::environmentTypeOf(base);
}

QByteArray ChannelHttpUtils::httpPostForm(const QString &url, const QMap<QString, QVariant> &params)
{
    NetRequest request{QUrl(url)};
    // The wait is bounded: a platform that never answers must not hold the classroom.
    request.setTimeout(m_postTimeoutMs);
    const NetReply reply = request.post(NetRequest::formOf(params));
    if (reply.ok())
        return reply.body;
    qDebug() << "ChannelHttpUtils::httpPostForm failed" << (reply.answered() ? reply.errorString : QStringLiteral("time out"));
    emit onRequstTimerOut();
    return QByteArray();
}

QJsonObject ChannelHttpUtils::postSigned(const QString &url, QMap<QString, QVariant> params, const QString &token)
{
    // The signature comes last so that it covers token and time. The map is a copy, so the
    // caller's stays unsigned.
    CommonParams::addTokenAndTime(params, token);
    LuHttpClientUtils::addSign(params);
    return QJsonDocument::fromJson(httpPostForm(url, params)).object();
}
