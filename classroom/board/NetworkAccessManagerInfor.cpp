/*
 * Fetches three kinds of lesson data by HTTP POST and turns each reply into maps that later calls
 * look up by name or number. A request function starts the post and remembers its reply; when that
 * finishes, takeBody filters it and the body is emitted as a signal, which this object parses
 * itself. Parsing clears the old maps, refills them and then announces the result. Until the
 * matching reply has arrived, lookups find nothing. RoomState supplies the current document and
 * page and receives each document's children.
 */
#include "NetworkAccessManagerInfor.h"

#include "pc-common/net/CommonParams.h"
#include "classroom/core/LessonValues.h"
#include "pc-common/net/LuHttpClientUtils.h"
#include "classroom/services/LuServiceRequest.h"
#include "pc-common/net/NetRequest.h"
#include "classroom/core/RoomState.h"
#include "classroom/core/TemporaryParameter.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>
#include <QUrl>

namespace {

// The object of a reply text; empty when it is no JSON object.
QJsonObject objectOf(const QString &text)
{
    return LuServiceRequest::toObject(text.toUtf8());
}

QString apiBase()
{
    return QStringLiteral("http://") + LessonValues::current().apiUrl;
}

} // namespace

NetworkAccessManagerInfor::NetworkAccessManagerInfor(QObject *parent)
    : QObject(parent)
{
    // Connected before anyone outside can connect. Direct slots run in connection order, so the
    // maps are already refilled when another listener in this thread gets the same signal.
    connect(this, &NetworkAccessManagerInfor::sigCoursewareName, this, &NetworkAccessManagerInfor::onSigCoursewareName);
    connect(this, &NetworkAccessManagerInfor::sigVideoName, this, &NetworkAccessManagerInfor::onSigVideoName);
    connect(this, &NetworkAccessManagerInfor::sigGifUrlPathName, this, &NetworkAccessManagerInfor::onSigGifUrlPathName);
}

// Replies still in flight go with this object, unheard (NetRequest's owner).
NetworkAccessManagerInfor::~NetworkAccessManagerInfor() = default;

// Works from one copy of the lesson values, so that ids, versions and token belong to the same
// lesson.
NetworkAccessManagerInfor::Params NetworkAccessManagerInfor::listParams()
{
    const LessonValues lesson = LessonValues::current();
    Params params;
    // The lesson teacher's courseware list.
    params.insert(QStringLiteral("userId"), lesson.teacherId);
    params.insert(QStringLiteral("lessonId"), lesson.lessonId);
    params.insert(QStringLiteral("type"), QStringLiteral("TEA"));
    CommonParams::addVersions(params, lesson.apiVersion, lesson.appVersion);
    CommonParams::addTokenAndTime(params, lesson.token);
    return params;
}

QByteArray NetworkAccessManagerInfor::signedListBody(const Params &params)
{
    return LuHttpClientUtils::encodedSignedQuery(params, LuHttpClientUtils::Latin1);
}

// Returns the started reply, which the caller must store as the latest of its kind, because
// takeBody accepts only that one. The member function passed as finished is called with this reply
// when it ends, on success and on error alike.
QNetworkReply *NetworkAccessManagerInfor::post(const QString &path, const QByteArray &body,
                                               void (NetworkAccessManagerInfor::*finished)(QNetworkReply *))
{
    NetRequest request(QUrl(apiBase() + path));
    request.request().setHeader(QNetworkRequest::ContentLengthHeader, body.size());
    // What the network stack would pick anyway; set so it need not warn.
    request.request().setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
    request.setTimeout(0); // as before: the newest reply of a kind counts, whenever it comes
    QNetworkReply *reply = request.startPost(body, this);
    connect(reply, &QNetworkReply::finished, this, [this, reply, finished] { (this->*finished)(reply); });
    return reply;
}

// Assigning m_docReply makes an earlier request stale at once; it is not aborted here, only
// ignored when it finishes.
void NetworkAccessManagerInfor::requestStuLessonDocList(Params params)
{
    m_docReply = post(QStringLiteral("/lesson/getStuLessonDocList?"), signedListBody(params),
                      &NetworkAccessManagerInfor::replyFinished);
}

void NetworkAccessManagerInfor::requestMediaList(Params params)
{
    m_mediaReply = post(QStringLiteral("/lesson/getMediaList?"), signedListBody(params),
                        &NetworkAccessManagerInfor::replyVideoFinished);
}

void NetworkAccessManagerInfor::getCoursewareNameInfor()
{
    requestStuLessonDocList(listParams());
}

void NetworkAccessManagerInfor::getVideoNameInfor()
{
    requestMediaList(listParams());
}

// names is the finished request body, sent as UTF-8 without the parameters or signature of the
// list requests.
void NetworkAccessManagerInfor::getGifName(QString names)
{
    m_gifReply = post(QStringLiteral("/version/getEmotion?"), names.toUtf8(), &NetworkAccessManagerInfor::replyGifFinished);
}

// A stale reply is dropped before its error is looked at, so an old failure cannot clear the newer
// request: if A is replaced by B and A ends first, A differs from current and B stays awaited. On
// false no signal follows, so the maps keep their earlier contents.
bool NetworkAccessManagerInfor::takeBody(QNetworkReply *reply, QPointer<QNetworkReply> &current, const char *method,
                                         QString *body)
{
    if (!reply)
        return false;
    // Deletion waits for the event loop, so the reply can still be read below.
    reply->deleteLater();
    if (reply != current) {
        qDebug().noquote() << "NetworkAccessManagerInfor::" << method << "a newer request replaced this reply";
        return false;
    }
    current.clear();
    if (reply->error() != QNetworkReply::NoError) {
        qDebug().noquote() << "NetworkAccessManagerInfor::" << method << "error" << reply->error() << reply->errorString();
        return false;
    }
    *body = QString::fromUtf8(reply->readAll());
    return true;
}

void NetworkAccessManagerInfor::replyFinished(QNetworkReply *reply)
{
    QString body;
    if (takeBody(reply, m_docReply, "replyFinished", &body))
        emit sigCoursewareName(body);
}

void NetworkAccessManagerInfor::replyVideoFinished(QNetworkReply *reply)
{
    QString body;
    if (takeBody(reply, m_mediaReply, "replyVideoFinished", &body))
        emit sigVideoName(body);
}

void NetworkAccessManagerInfor::replyGifFinished(QNetworkReply *reply)
{
    QString body;
    if (takeBody(reply, m_gifReply, "replyGifFinished", &body))
        emit sigGifUrlPathName(body);
}

// A body without usable data still clears the groups and reports 0. A repeated groupId, or a
// repeated id within a group, replaces the earlier entry, so the number emitted counts distinct
// groups.
void NetworkAccessManagerInfor::onSigGifUrlPathName(QString contents)
{
    m_emotionGroups.clear();
    const QJsonObject reply = objectOf(contents);
    if (reply.contains(QLatin1String("data"))) {
        const QJsonObject data = reply.value(QLatin1String("data")).toObject();
        if (data.contains(QLatin1String("emotions"))) {
            const QJsonArray groups = data.value(QLatin1String("emotions")).toArray();
            for (const QJsonValue &groupValue : groups) {
                const QJsonObject group = groupValue.toObject();
                QMap<int, QString> emotions;
                const QJsonArray entries = group.value(QLatin1String("ets")).toArray();
                for (const QJsonValue &entryValue : entries) {
                    const QJsonObject entry = entryValue.toObject();
                    emotions.insert(LuServiceRequest::wholeInt(entry.value(QLatin1String("id"))),
                                    entry.value(QLatin1String("url")).toString());
                }
                m_emotionGroups.insert(group.value(QLatin1String("groupId")).toString(), emotions);
            }
        }
    }
    emit sigSenGroundNum(m_emotionGroups.size());
}

// nums counts from 0 while the group keys are looked up from "1": nums 0 reads group "1", nums 4
// group "5". Widening to qint64 keeps the addition from overflowing at the largest int. The urls
// come in ascending id order; an unknown group gives an empty list.
QList<QString> NetworkAccessManagerInfor::getGifUrlPath(int nums)
{
    return m_emotionGroups.value(QString::number(qint64(nums) + 1)).values();
}

// m_docNames keeps the order of the reply, while the maps hold one entry per name: when two
// documents share a name, the list shows both and the lookups find the later one.
void NetworkAccessManagerInfor::onSigCoursewareName(QString infor)
{
    m_docChildren.clear();
    m_docNames.clear();
    m_docIds.clear();
    const QJsonObject reply = objectOf(infor);
    if (reply.contains(QLatin1String("data"))) {
        const QJsonArray docs = reply.value(QLatin1String("data")).toArray();
        for (const QJsonValue &docValue : docs) {
            const QJsonObject doc = docValue.toObject();
            const QString name = doc.value(QLatin1String("docName")).toString();
            QStringList children;
            const QJsonArray childDocs = doc.value(QLatin1String("childDocs")).toArray();
            for (const QJsonValue &child : childDocs)
                children.append(LuServiceRequest::idText(child.toObject().value(QLatin1String("docId"))));
            m_docIds.insert(name, LuServiceRequest::idText(doc.value(QLatin1String("docId"))));
            m_docChildren.insert(name, children);
            m_docNames.append(name);
        }
    }
    // Shared before the signal, so its receivers already see the new children in RoomState.
    RoomState::current()->m_coursewareChildren = m_docChildren;
    emit sigCoursewareNameList(m_docNames);
}

// The page is the one remembered for this docId, or 1 when there is none, and travels as text. An
// unknown name still sends a message, with an empty docId and an empty urls array.
void NetworkAccessManagerInfor::sendCoursewareNameInfor(QString names)
{
    const QStringList children = m_docChildren.value(names);
    const QString docId = m_docIds.value(names);
    const QString pageIndex = QString::number(RoomState::current()->m_coursewarePageIndex.value(docId, 1));
    const QString teacherId = QString::fromLatin1(QUrl::toPercentEncoding(LessonValues::current().teacherId));

    QJsonArray urls;
    for (const QString &child : children) {
        // Both values are filled in one pass. A plus sign in teacherId is encoded as %2B; with two
        // chained arg calls the %2 in it would be taken for the second place marker.
        urls.append(apiBase() + QStringLiteral("/lesson/viewStuLessonDoc?userId=%1&docId=%2")
                                    .arg(teacherId, QString::fromLatin1(QUrl::toPercentEncoding(child))));
    }
    QJsonObject content;
    content.insert(QStringLiteral("docId"), docId);
    content.insert(QStringLiteral("pageIndex"), pageIndex);
    content.insert(QStringLiteral("urls"), urls);
    QJsonObject message;
    message.insert(QStringLiteral("command"), QStringLiteral("courware"));
    message.insert(QStringLiteral("domain"), QStringLiteral("draw"));
    message.insert(QStringLiteral("content"), content);
    emit sigSendCoursewareNameInfor(LuServiceRequest::compact(message));
}

void NetworkAccessManagerInfor::onSigVideoName(QString infor)
{
    m_lessonMedia.clear();
    m_docMedia.clear();
    m_pageMedia.clear();
    const QJsonObject reply = objectOf(infor);
    if (reply.contains(QLatin1String("data"))) {
        const QJsonArray media = reply.value(QLatin1String("data")).toArray();
        for (const QJsonValue &value : media) {
            const QJsonObject medium = value.toObject();
            const QString type = medium.value(QLatin1String("mediaType")).toString();
            const QString fileUrl = medium.value(QLatin1String("fileUrl")).toString();
            const QString docFid = LuServiceRequest::idText(medium.value(QLatin1String("docFid")));
            const QString pageNo = LuServiceRequest::idText(medium.value(QLatin1String("pageNo")));
            const QString docName = medium.value(QLatin1String("docName")).toString();
            // The three tests are independent substring matches, so a type containing two of the
            // words is filed in both maps. Document and page media are keyed by docFid, which
            // setFileUrlName filters on.
            if (type.contains(QLatin1String("LESSON")))
                m_lessonMedia.insert(docName, fileUrl);
            if (type.contains(QLatin1String("DOC")))
                m_docMedia.insert(docFid, qMakePair(docName, fileUrl));
            if (type.contains(QLatin1String("PAGE")))
                m_pageMedia.insert(docFid, DocFileInfo(pageNo, docName, fileUrl));
        }
    }
    setFileUrlName();
}

// Selects the media on offer: lesson media unconditionally, document media by docFid, page media
// by docFid and page number. The state is read during the call, so a change of document or page
// shows only after another call.
void NetworkAccessManagerInfor::setFileUrlName()
{
    m_offeredMedia.clear();
    QStringList names;
    const TemporaryParameter *state = RoomState::current();
    for (auto it = m_lessonMedia.cbegin(); it != m_lessonMedia.cend(); ++it) {
        m_offeredMedia.insert(it.key(), it.value());
        names.append(it.key());
    }
    for (auto it = m_docMedia.cbegin(); it != m_docMedia.cend(); ++it) {
        if (it.key() != state->m_currentCoursewareId)
            continue;
        m_offeredMedia.insert(it.value().first, it.value().second);
        names.append(it.value().first);
    }
    for (auto it = m_pageMedia.cbegin(); it != m_pageMedia.cend(); ++it) {
        // pageNo is text compared as a number: "3" matches page 3, and text that is no number
        // counts as 0.
        if (it.key() != state->m_currentCoursewareId || it.value().pageNo.toInt() != state->m_currentPageNo)
            continue;
        // Page media are inserted last, so under a shared name their url replaces that of lesson
        // or document media, while names lists the name once for each.
        m_offeredMedia.insert(it.value().docName, it.value().fileUrl);
        names.append(it.value().docName);
    }
    emit sigSendVideoNameInfor(names);
}

QString NetworkAccessManagerInfor::getVideoFileUrlName(QString names)
{
    return m_offeredMedia.value(names);
}
