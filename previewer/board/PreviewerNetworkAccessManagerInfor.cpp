/*
 * Wraps one classroom object for QML: calls for documents and emotion pictures go straight to it,
 * and its signals are sent on from here. The media list takes a longer way: getVideoNameInfor()
 * posts the request, replyVideoFinished() filters the reply, the classroom's parser reads it, and
 * its signal comes back to offerMedia(), which pairs names with addresses. addWorkOrder() stands
 * apart from that chain and waits for its reply or timeout.
 */
#include "PreviewerNetworkAccessManagerInfor.h"

#include "pc-common/net/LuHttpClientUtils.h"
#include "classroom/services/LuServiceRequest.h"
#include "pc-common/net/NetRequest.h"
#include "classroom/board/NetworkAccessManagerInfor.h" // the classroom's
#include "classroom/core/TemporaryParameter.h"
#include "previewer/core/LuHttpClient.h"
#include "previewer/core/StudentData.h"

#include <QDateTime>
#include <QDebug>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>
#include <QUrl>

namespace previewer {

namespace {
using Shared = ::NetworkAccessManagerInfor;

QString timestamp()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmss"));
}
} // namespace

// m_shared is a child of this object, so it needs no deletion in the destructor.
NetworkAccessManagerInfor::NetworkAccessManagerInfor(QObject *parent)
    : QObject(parent)
    , m_shared(new Shared(this))
    , m_apiHost(LuHttpClient::getRunUrl(1))
{
    // Signal-to-signal connections: what the classroom object emits leaves this object unchanged.
    connect(m_shared, &Shared::sendRetInfor, this, &NetworkAccessManagerInfor::sendRetInfor);
    connect(m_shared, &Shared::sigCoursewareName, this, &NetworkAccessManagerInfor::sigCoursewareName);
    connect(m_shared, &Shared::sigGifUrlPathName, this, &NetworkAccessManagerInfor::sigGifUrlPathName);
    connect(m_shared, &Shared::sigSenGroundNum, this, &NetworkAccessManagerInfor::sigSenGroundNum);
    connect(m_shared, &Shared::sigCoursewareNameList, this, &NetworkAccessManagerInfor::sigCoursewareNameList);
    connect(m_shared, &Shared::sigSendCoursewareNameInfor, this, &NetworkAccessManagerInfor::sigSendCoursewareNameInfor);
    // The media signal cannot be passed straight on: it carries a list of names, while the view
    // expects a JSON array with addresses.
    connect(m_shared, &Shared::sigSendVideoNameInfor, this, &NetworkAccessManagerInfor::offerMedia);
}

NetworkAccessManagerInfor::~NetworkAccessManagerInfor() = default;

void NetworkAccessManagerInfor::replyFinished(QNetworkReply *reply)
{
    m_shared->replyFinished(reply);
}

void NetworkAccessManagerInfor::replyGifFinished(QNetworkReply *reply)
{
    m_shared->replyGifFinished(reply);
}

void NetworkAccessManagerInfor::onSigGifUrlPathName(QString contents)
{
    m_shared->onSigGifUrlPathName(contents);
}

void NetworkAccessManagerInfor::onSigCoursewareName(QString infor)
{
    m_shared->onSigCoursewareName(infor);
}

void NetworkAccessManagerInfor::onSigVideoName(QString infor)
{
    // The classroom's parser fills the three media maps, then offers them.
    m_shared->onSigVideoName(infor);
}

void NetworkAccessManagerInfor::getGifName(QString names)
{
    m_shared->getGifName(names);
}

QList<QString> NetworkAccessManagerInfor::getGifUrlPath(int nums)
{
    return m_shared->getGifUrlPath(nums);
}

void NetworkAccessManagerInfor::getCoursewareNameInfor()
{
    m_shared->getCoursewareNameInfor();
}

void NetworkAccessManagerInfor::sendCoursewareNameInfor(QString names)
{
    m_shared->sendCoursewareNameInfor(names);
}

// Returns at once; the result comes later through sigVideoName and sigSendVideoNameInfor.
void NetworkAccessManagerInfor::getVideoNameInfor()
{
    const QByteArray body = Shared::signedListBody(Shared::listParams());
    NetRequest request(QUrl(QStringLiteral("http://") + m_apiHost + QStringLiteral("/lesson/getTrailAndVoice?")));
    request.request().setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
    request.setTimeout(0); // the newest reply counts, whenever it comes
    // The QPointer is null when no request is running or the old reply has been destroyed.
    if (m_mediaReply) {
        // Disconnected first, so the superseded reply can no longer reach the lambda below while
        // it waits for deletion.
        m_mediaReply->disconnect(this);
        m_mediaReply->deleteLater();
    }
    QNetworkReply *reply = request.startPost(body, this);
    m_mediaReply = reply;
    // The lambda keeps its own reply, so that replyVideoFinished() can compare it with the newest
    // one.
    connect(reply, &QNetworkReply::finished, this, [this, reply] { replyVideoFinished(reply); });
}

void NetworkAccessManagerInfor::replyVideoFinished(QNetworkReply *reply)
{
    if (!reply)
        return;
    reply->deleteLater();
    // As a public slot this can be handed another reply; one that is not the current request is
    // released and ignored.
    if (reply != m_mediaReply)
        return;
    // Cleared before the signals below, so a receiver that starts a new request does not have its
    // pointer wiped.
    m_mediaReply.clear();
    if (reply->error() != QNetworkReply::NoError) {
        qDebug().noquote() << "NetworkAccessManagerInfor::replyVideoFinished error" << reply->error();
        return;
    }
    const QByteArray body = reply->readAll();
    const QJsonObject object = LuServiceRequest::toObject(body);
    // An empty or missing list stops here: the parser is not called and no signal goes out.
    if (body.isEmpty() || object.value(QLatin1String("data")).toArray().isEmpty())
        return;
    const QString text = QString::fromUtf8(body);
    // The raw text goes out before it is parsed; the parse then leads to offerMedia().
    emit sigVideoName(text);
    onSigVideoName(text);
}

void NetworkAccessManagerInfor::setFileUrlName()
{
    m_shared->setFileUrlName();
}

// Looks each name up in the classroom object, so its media maps must be filled before this runs.
// The array keeps the order of the names, and an empty list is still signalled, as an empty array.
void NetworkAccessManagerInfor::offerMedia(const QStringList &names)
{
    QJsonArray offered;
    for (const QString &name : names) {
        offered.append(QJsonObject{{QStringLiteral("fileName"), name},
                                   {QStringLiteral("fileUrl"), m_shared->getVideoFileUrlName(name)}});
    }
    emit sigSendVideoNameInfor(offered);
}

QString NetworkAccessManagerInfor::getVideoFileUrlName(QString names)
{
    return m_shared->getVideoFileUrlName(names);
}

// Blocks the caller until the server answers or the timeout passes. The picture addresses in
// fileList travel as "imgUrl".
void NetworkAccessManagerInfor::addWorkOrder(QString questionType, QString urgentType, QString content, QString fileList)
{
    const StudentData *record = StudentData::getInstance();
    const QMap<QString, QVariant> params{
        {QStringLiteral("apiVersion"), record->m_apiVersion},
        {QStringLiteral("appDeviceInfo"), record->m_deviceInfo},
        {QStringLiteral("appIp"), m_appIp},
        {QStringLiteral("appNetwork"), TemporaryParameter::gestance()->m_networkDescription},
        {QStringLiteral("appSource"), QStringLiteral("LUMO")},
        {QStringLiteral("appSysInfo"), QStringLiteral("WIN")},
        {QStringLiteral("appVersion"), record->m_appVersion},
        {QStringLiteral("content"), content},
        {QStringLiteral("imgUrl"), fileList},
        {QStringLiteral("lessonFid"), record->m_lessonId},
        {QStringLiteral("loginUserId"), record->m_teacher.userId},
        {QStringLiteral("questionType"), questionType},
        {QStringLiteral("timestamp"), timestamp()},
        {QStringLiteral("token"), record->m_token},
        {QStringLiteral("urgentType"), urgentType},
    };
    NetRequest request(QUrl(QStringLiteral("http://") + m_apiHost + QStringLiteral("/tea/workorder/addWorkOrder?")));
    request.request().setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
    request.setTimeout(m_workOrderTimeoutMs);
    // Signed over UTF-8; every value percent-encoded in the body ("&" and "=" in the text stay its own).
    const NetReply reply = request.post(LuHttpClientUtils::encodedSignedQuery(params, LuHttpClientUtils::Utf8));
    const QJsonObject object = LuServiceRequest::toObject(reply.body);
    // Both fields must agree: result in exact lower case, message in any case. A missing field or
    // an unreadable reply reads as an empty text and counts as failure, which is logged without a
    // signal.
    if (object.value(QLatin1String("result")).toString() == QLatin1String("success")
        && object.value(QLatin1String("message")).toString().toUpper() == QLatin1String("SUCCESS")) {
        emit sigAddWorkOrder();
        return;
    }
    qDebug().noquote() << "NetworkAccessManagerInfor::addWorkOrder"
                       << QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

} // namespace previewer
