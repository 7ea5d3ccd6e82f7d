/*
 * Asks the platform for the preferred servers with one signed form post and keeps the "data" array
 * of the answer in the run-time state. The versions and the token come from the connection object
 * passed in, but the host comes from the lesson record, so the record's API base has to be settled
 * before this step runs.
 */
#include "ResetIpSettingFile.h"

#include "pc-common/log/mask/LogMask.h"
#include "pc-common/net/LuHttpClientUtils.h"
#include "pc-common/net/NetRequest.h"
#include "StudentData.h"
#include "TemporaryParameter.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QUrl>

namespace onetoone_sitin {

// The leading "::" is needed: inside this namespace the bare name means this class and not the
// shared base.
ResetIpSettingFile::ResetIpSettingFile(QObject *parent)
    : ::ResetIpSettingFile(parent)
{
}

void ResetIpSettingFile::fetchList(const QJsonObject &connection)
{
    QMap<QString, QVariant> params;
    params.insert(QStringLiteral("apiVersion"), connection.value(QStringLiteral("apiVersion")).toString());
    params.insert(QStringLiteral("appVersion"), connection.value(QStringLiteral("appVersion")).toString());
    params.insert(QStringLiteral("token"), connection.value(QStringLiteral("token")).toString());
    params.insert(QStringLiteral("userType"), QStringLiteral("STU"));
    // Values percent-encoded, the signature over the raw ones.
    const QByteArray body = LuHttpClientUtils::encodedSignedQuery(params);

    const QString apiUrl = StudentData::gestance()->m_apiUrl;
    NetRequest request(QUrl(QStringLiteral("http://") + apiUrl + QStringLiteral("/app/netWork/getIPList?")));
    request.request().setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
    request.setTimeout(waitMs());
    const NetReply reply = request.post(body);

    // A reply that is not JSON, or has no "data" array, falls through these conversions as an
    // empty list. It is still stored, so a failed request replaces an earlier list with an empty
    // one.
    const QJsonArray list = QJsonDocument::fromJson(reply.body).object().value(QStringLiteral("data")).toArray();
    TemporaryParameter::gestance()->m_preferredAddresses = list.toVariantList();
    qDebug().noquote() << "优选ip列表：" << apiUrl << LogMask::apply(QString::fromUtf8(reply.body))
                       << LogMask::apply(QString::fromUtf8(body))
                       << QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact));
}

} // namespace onetoone_sitin
