/*
 * Asks the platform for the classroom server list and leaves it in TemporaryParameter. The base
 * class supplies the connection values and the wait, while this class builds the signed form,
 * posts it and reduces the reply to a JSON array. Failures are not reported to the caller; they
 * show only as an empty list.
 */
#include "ResetIpSettingFile.h"

#include "pc-common/log/mask/LogMask.h"
#include "LuHttpClient.h"
#include "pc-common/net/LuHttpClientUtils.h"
#include "pc-common/net/NetRequest.h"
#include "classroom/core/TemporaryParameter.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QUrl>

namespace previewer {

ResetIpSettingFile::ResetIpSettingFile(QObject *parent)
    : ResetIpSettingFile(LuHttpClient::getInstance()->baseUrl(), parent)
{
}

ResetIpSettingFile::ResetIpSettingFile(const QString &base, QObject *parent)
    : ::ResetIpSettingFile(OwnClient{}, parent)
    , m_base(base)
{
}

void ResetIpSettingFile::fetchList(const QJsonObject &connection)
{
    // QMap iterates in key order, so the order of the inserts below has no effect on the
    // parameters.
    QMap<QString, QVariant> params;
    // A value that is missing or not a JSON string becomes an empty string, and its parameter is
    // still put in the map.
    params.insert(QStringLiteral("apiVersion"), connection.value(QStringLiteral("apiVersion")).toString());
    params.insert(QStringLiteral("appVersion"), connection.value(QStringLiteral("appVersion")).toString());
    params.insert(QStringLiteral("token"), connection.value(QStringLiteral("token")).toString());
    params.insert(QStringLiteral("userType"), QStringLiteral("STU"));
    // Values percent-encoded, the signature over the raw ones.
    const QByteArray body = LuHttpClientUtils::encodedSignedQuery(params);

    // m_base carries host and path without a scheme, so the scheme is added here.
    NetRequest request(QUrl(QStringLiteral("http://") + m_base + QStringLiteral("/app/netWork/getIPList?")));
    request.request().setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
    request.setTimeout(waitMs());
    const NetReply reply = request.post(body);

    // Silence, an error or a body without a "data" list leave no list.
    const QJsonArray list = reply.ok()
        ? QJsonDocument::fromJson(reply.body).object().value(QStringLiteral("data")).toArray()
        : QJsonArray();
    // Assigned after a failure too, so addresses from an earlier fetch do not linger.
    TemporaryParameter::gestance()->m_serverAddressItems = list.toVariantList();
    // The reply body passes through LogMask before it reaches the log.
    qDebug().noquote() << "ResetIpSettingFile::fetchList" << m_base << LogMask::apply(QString::fromUtf8(reply.body))
                       << QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact));
}

} // namespace previewer
