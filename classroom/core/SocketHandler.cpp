#include "SocketHandler.h"

#include "ClassroomWords.h"
#include "CompactMessage.h"
#include "ContentReader.h"
#include "LogMask.h"
#include "LuTCPSocket.h"
#include "MessageTransport.h"
#include "ProcessEnd.h"
#include "RoomHistoryFetcher.h"
#include "StudentData.h"
#include "TemporaryParameter.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QMutexLocker>
#include <QNetworkInterface>
#include <QStandardPaths>
#include <QTimer>
#include <QVariantMap>

#include <utility>

using W = ClassroomWords;

namespace {

const QString kNoCmd = QStringLiteral("xxxxxx");
const QString kRecordFile = QStringLiteral("stuClassBegin.dll");
const QString kPageTypeOutOfRange = QStringLiteral("翻页/加页/删页操作类型不在范围内!");
const QString kJsonFailed = QStringLiteral("Error:Json错误,Json解析失败!");

const QString kEnterRoomFrame = QStringLiteral(
    "1#SYSTEM{\"command\":\"enterRoom\",\"content\":{\"qqvoiceVersion\":\"1.8.2\",\"appVersion\":\"%1\","
    "\"recordVersion\":\"3.10.19\",\"MD5Pwd\":\"%2\",\"agoraVersion\":\"1.8\",\"userId\":\"%3\",\"userType\":\"%4\","
    "\"sysInfo\":\"%5\",\"phone\":\"%6\",\"lessonId\":\"%7\",\"deviceInfo\":\"%8\",\"lat\":\"%9\",\"lng\":\"%10\","
    "\"netType\":\"%11\",\"appSource\":\"LUMO\"},\"domain\":\"system\"}");

const QString kAudioQualityFrame = QStringLiteral(
    "0#SYSTEM{\"command\":\"audioQuality\",\"content\":{\"userId\":\"%1\",\"delay\":\"%2\",\"lost\":\"%3\","
    "\"quality\":\"%4\",\"bitrate\":\"%5\",\"supplier\":\"%6\",\"videoType\":\"%7\"},\"domain\":\"system\"}");

// Commands that wait in the send queue for their acknowledgement.
bool isQueued(const QString &cmd)
{
    static const QStringList queued = {W::cmdEnterRoom, W::cmdTrail,    W::cmdDoc,    W::cmdFinish, W::cmdMuteAll,
                                       W::cmdAuth,      W::cmdPage,     W::cmdAv,     W::cmdExitRoom, W::cmdZoom,
                                       W::cmdOperation, W::cmdReward,   W::cmdRoll,   W::cmdResponder, W::cmdTimer};
    return queued.contains(cmd);
}

// Commands that carry sn 0 and leave the counter alone.
bool isUnnumbered(const QString &cmd)
{
    return cmd == W::keyAck || cmd == W::cmdEnterRoom || cmd == W::cmdHb || cmd == W::cmdSynFin
        || cmd == W::cmdPoint;
}

bool isReplayed(const QString &cmd)
{
    static const QStringList replayed = {W::cmdTrail, W::cmdPoint,     W::cmdDoc,  W::cmdAv,        W::cmdAuth,
                                         W::cmdMuteAll, W::cmdPage,    W::cmdPlayAnimation, W::cmdZoom,
                                         W::cmdOperation, W::cmdReward, W::cmdStartClass};
    return replayed.contains(cmd);
}

// Image addresses: absent, or an array of texts.
bool urlsReadable(const QJsonObject &content)
{
    const QJsonValue urls = content.value(W::contentUrls);
    if (urls.isUndefined() || urls.isNull())
        return true;
    if (!urls.isArray())
        return false;
    for (const QJsonValue &url : urls.toArray())
        if (!url.isString())
            return false;
    return true;
}

MessageModel blankPage()
{
    return MessageModel(0, QString(), 1.0, 1.0, QString(), QStringLiteral("1"), 0.0, false);
}

MessageModel insertedPage()
{
    return MessageModel(0, QString(), 1.0, 1.0, QString(), QString(), 0.0, false);
}

void logBadContent(const QString &cmd, const QString &key)
{
    qDebug().noquote() << "SocketHandler::handleClassCommand dropped" << cmd << "with a bad value of" << key;
}

StudentData *student()
{
    return StudentData::gestance();
}

TemporaryParameter *temporary()
{
    return TemporaryParameter::gestance();
}

} // namespace

SocketHandler *SocketHandler::getInstance()
{
    // Lives until the process ends, as the link and the board rely on it.
    static SocketHandler *instance = new SocketHandler();
    return instance;
}

SocketHandler::SocketHandler(MessageTransport *transport, const Timing &timing, QObject *parent)
    : QObject(parent), m_timing(timing)
{
    qRegisterMetaType<MessageModel>("MessageModel");
    qRegisterMetaType<QMap<QString, QString>>("QMap<QString,QString>");
    qRegisterMetaType<QList<QString>>("QList<QString>");

    m_dockPages.insert(W::coursewareDefault, {blankPage()});

    m_sendTimer = new QTimer(this);
    m_sendTimer->setInterval(m_timing.sendIntervalMs);
    connect(m_sendTimer, &QTimer::timeout, this, qOverload<>(&SocketHandler::sendMessage));
    m_resendTimer = new QTimer(this);
    m_resendTimer->setInterval(m_timing.resendCheckMs);
    connect(m_resendTimer, &QTimer::timeout, this, &SocketHandler::reSendMessage);
    m_audioQualityTimer = new QTimer(this);
    m_audioQualityTimer->setInterval(m_timing.audioQualityMs);
    connect(m_audioQualityTimer, &QTimer::timeout, this, &SocketHandler::sendAudioQuality);
    m_lastSendTime = 0;

    restGoodIpList();

    if (transport) {
        m_socket = transport;
    } else {
        m_socket = new LuTCPSocket(this);
        m_ownsSocket = true;
    }
    connect(m_socket, &MessageTransport::readMsg, this, &SocketHandler::readMessage);
    connect(m_socket, &MessageTransport::marsLongLinkStatus, this, &SocketHandler::justNetConnect);
    connect(m_socket, &MessageTransport::marsLongLinkStatus, this, &SocketHandler::justChangeIp);
    connect(m_socket, &MessageTransport::marsLongLinkStatus, this, &SocketHandler::socketPrepareSlot);

    StudentData *sd = student();
    TemporaryParameter *tp = temporary();
    const int code = networkCode(tp->m_networkName);
    m_netType = code == 3 ? QStringLiteral("wifi") : QStringLiteral("cable");
    emit sigInterNetChange(code);

    m_enterRoomMsg = CompactMessage::fillFrame(
        kEnterRoomFrame, {sd->m_appVersion, sd->m_md5Pwd, sd->m_self.userId, W::userTypeValue, sd->m_osName,
                          sd->m_mobileNo, sd->m_lessonId, sd->m_deviceInfo, sd->m_lat, sd->m_lng,
                          QString::number(code)});
    tp->m_currentCoursewareId = m_currentDockId;
    qDebug().noquote() << "==m_enterRoomMsg==" << LogMask::apply(m_enterRoomMsg);

    m_audioQualityTimer->start();
    m_lastRecvSn = 0;
    m_sn = 1;
    m_sendTimer->start();
    m_firstSyncDone = false;
}

SocketHandler::~SocketHandler()
{
    if (m_ownsSocket)
        delete m_socket;
}

void SocketHandler::setServices(const SocketHandlerServices &services)
{
    m_services = services;
}

int SocketHandler::networkCode(const QString &interfaceName)
{
    if (interfaceName.contains(QLatin1String("wireless")) || interfaceName.startsWith(QLatin1String("wl")))
        return 3;
    if (!interfaceName.isEmpty()
        && QNetworkInterface::interfaceFromName(interfaceName).type() == QNetworkInterface::Wifi)
        return 3;
    return 4;
}

qint64 SocketHandler::now() const
{
    return m_timing.now ? m_timing.now() : QDateTime::currentMSecsSinceEpoch();
}

// ---- Building and sending -------------------------------------------------

qint64 SocketHandler::takeSn(const QString &cmd)
{
    QMutexLocker lock(&m_snLock);
    if (isUnnumbered(cmd))
        return 0;
    return m_sn++;
}

QString SocketHandler::buildMessage(const QString &cmd, quint64 lid, quint64 uid, const QJsonObject &content)
{
    return CompactMessage::build(cmd, takeSn(cmd), lid, uid, content);
}

QString SocketHandler::build(const QString &cmd, const QJsonObject &content, const QString &lidText)
{
    return buildMessage(cmd, CompactMessage::wireId(lidText), CompactMessage::wireId(student()->m_currentUserId),
                        content);
}

QString SocketHandler::sendTrail(const QJsonObject &content)
{
    if (content.isEmpty())
        return QString();
    QJsonObject c = content;
    c.insert(W::contentDockId,
             m_currentDockId == W::coursewareDefault ? QString(W::coursewareDefaultId) : m_currentDockId);
    c.insert(W::contentPageId, QString::number(m_currentPage));
    return build(W::cmdTrail, c, student()->m_liveroomId);
}

QString SocketHandler::sendPageOperation(int type, int pageNo, int totalNum, const QString &dockId)
{
    QJsonObject c;
    c.insert(W::contentType, type);
    c.insert(W::contentPageNo, pageNo);
    c.insert(W::contentTotalNum, totalNum);
    c.insert(W::contentPageId, QString::number(m_currentPage));
    c.insert(W::contentDockId, dockId);
    return build(W::cmdOperation, c, student()->m_liveroomId);
}

QString SocketHandler::sendPointerPosition(int x, int y)
{
    QJsonObject c;
    c.insert(W::contentX, x);
    c.insert(W::contentY, y);
    return build(W::cmdPoint, c, student()->m_liveroomId);
}

QString SocketHandler::sendResponder(int type, int time, const QString &name)
{
    QJsonObject c;
    c.insert(W::contentType, type);
    c.insert(W::contentTime, time);
    c.insert(W::contentName, name);
    return build(W::cmdResponder, c, student()->m_liveroomId);
}

QString SocketHandler::sendEnterRoom()
{
    StudentData *sd = student();
    m_acked = true;
    m_exitPending = false;
    qDebug().noquote() << "UID:" << sd->m_currentUserId << sd->m_lessonId
                       << CompactMessage::wireId(sd->m_currentUserId);
    QJsonObject c;
    c.insert(W::entryTk, sd->m_token);
    c.insert(W::entryAppVersion, sd->m_appVersion);
    c.insert(W::entrySysInfo, sd->m_osName);
    c.insert(W::entryDeviceInfo, sd->m_deviceInfo);
    c.insert(W::entryUserType, W::userTypeValue);
    c.insert(W::entryPlat, W::platValue);
    c.insert(W::entryNetType, m_netType);
    return build(W::cmdEnterRoom, c, sd->m_liveroomId);
}

QString SocketHandler::sendAck()
{
    QJsonObject c;
    c.insert(W::keyRwnd, 1);
    c.insert(W::keySn, m_lastRecvSn);
    const QString text = build(W::keyAck, c, student()->m_liveroomId);
    sendMessage(text);
    return text;
}

QString SocketHandler::sendHeartbeat()
{
    const QString text = build(W::cmdHb, QJsonObject(), student()->m_liveroomId);
    sendMessage(text);
    return text;
}

QString SocketHandler::sendSynFin()
{
    const QString text = build(W::cmdSynFin, QJsonObject(), student()->m_liveroomId);
    sendMessage(text);
    return text;
}

QString SocketHandler::sendFinish()
{
    m_exitPending = true;
    const QString text = build(W::cmdFinish, QJsonObject(), student()->m_lessonId);
    sendMessage(text);
    return text;
}

void SocketHandler::sendLocalMessage(const QString &message, bool append, bool redraw)
{
    QString text = message;
    const auto defaultPages = m_dockPages.constFind(W::coursewareDefault);
    if (text.contains(QLatin1String("courware")) && defaultPages != m_dockPages.constEnd())
        text.replace(QLatin1String("\"pageIndex\":\"1\""),
                     QStringLiteral("\"pageIndex\":\"%1\"").arg(defaultPages->size()));

    QJsonObject object;
    QString cmd;
    if (CompactMessage::parse(text, &object))
        cmd = object.value(W::keyCmd).toString();
    else
        qDebug().noquote() << "SocketHandler::sendLocalMessage" << kJsonFailed;

    if (!cmd.isEmpty())
        applyClassCommand(cmd, object, text);
    if (redraw)
        redrawCurrentPage();
    if (cmd.isEmpty())
        return;
    if (append)
        enqueueMessage(text);
    else
        sendMessage(text);
}

void SocketHandler::enqueueMessage(const QString &text)
{
    QJsonObject object;
    if (!CompactMessage::parse(text, &object))
        return;
    Outgoing out;
    out.cmd = object.value(W::keyCmd).toString();
    if (!isQueued(out.cmd))
        return;
    out.text = text;
    ContentReader::toInteger64(object.value(W::keySn), &out.sn);
    QMutexLocker lock(&m_queueLock);
    m_queue.append(out);
}

QStringList SocketHandler::queued() const
{
    QMutexLocker lock(&m_queueLock);
    QStringList texts;
    for (const Outgoing &out : m_queue)
        texts.append(out.text);
    return texts;
}

void SocketHandler::socketPrepareSlot(bool status)
{
    if (!status)
        return;
    {
        QMutexLocker lock(&m_queueLock);
        m_queue.clear();
    }
    m_linkReady = true;
    // The message in flight is abandoned: a fresh link starts with the room entry.
    m_inFlight.clear();
    m_inFlightCmd.clear();
    m_inFlightSn = -1;
    enqueueMessage(sendEnterRoom());
}

void SocketHandler::sendMessage()
{
    if (!m_linkReady || !m_acked)
        return;
    {
        QMutexLocker lock(&m_queueLock);
        if (m_queue.isEmpty())
            return;
        const Outgoing next = m_queue.takeFirst();
        m_acked = false;
        m_inFlight = next.text;
        m_inFlightCmd = next.cmd;
        m_inFlightSn = next.sn;
        m_lastSendTime = now();
        if (!m_resendTimer->isActive())
            m_resendTimer->start(m_timing.resendCheckMs);
    }
    sendMessage(m_inFlight);
}

void SocketHandler::sendMessage(const QString &message)
{
    if (message.isEmpty() || !m_socket)
        return;
    m_socket->sendMsg(message);
}

void SocketHandler::reSendMessage()
{
    const qint64 elapsed = now() - m_lastSendTime;
    // A clock that went back counts as expired.
    if (elapsed >= 0 && elapsed < m_timing.resendAfterMs)
        return;
    if (!m_socket || m_inFlight.isEmpty())
        return;
    m_lastSendTime = now();
    sendMessage(m_inFlight);
}

bool SocketHandler::checkAwaitedSn(qint64 sn)
{
    // By number: a text search would let an ack for 12 release 123.
    if (m_acked || m_inFlight.isEmpty() || m_inFlightSn != sn)
        return false;
    releaseInFlight();
    return true;
}

bool SocketHandler::checkAwaitedCmd(const QString &cmd)
{
    if (m_acked || m_inFlight.isEmpty() || m_inFlightCmd != cmd)
        return false;
    releaseInFlight();
    return true;
}

void SocketHandler::releaseInFlight()
{
    m_acked = true;
    m_inFlight.clear();
    m_inFlightCmd.clear();
    m_inFlightSn = -1;
    if (m_exitPending)
        killProcess();
}

void SocketHandler::killProcess()
{
    qDebug().noquote() << "SocketHandler::killProcess after the lesson's finish";
    if (m_services.endOwnProcess)
        m_services.endOwnProcess();
    else
        ProcessEnd::endOwnProcess(0);
}

void SocketHandler::sendAudioQuality()
{
    TemporaryParameter *tp = temporary();
    for (auto it = tp->m_audioQuality.constBegin(); it != tp->m_audioQuality.constEnd(); ++it) {
        const QStringList parts = it.value().split(QLatin1Char(','));
        if (parts.size() != 3)
            continue;
        sendMessage(CompactMessage::fillFrame(kAudioQualityFrame, {it.key(), parts.at(1), parts.at(2), parts.at(0),
                                                                   tp->m_bitrate, tp->m_supplier, tp->m_videoType}));
    }
}

void SocketHandler::reSubmitAnswer()
{
    if (m_answerTimer)
        m_answerTimer->stop();
    sendMessage(m_answerText);
}

// ---- Reading ----------------------------------------------------------------

QString SocketHandler::getMessageCmd(const QString &text)
{
    QJsonObject o;
    if (!CompactMessage::parse(text, &o)) {
        qDebug().noquote() << "SocketHandler::getMessageCmd" << kJsonFailed;
        return QString();
    }
    return o.value(W::keyCmd).toString();
}

QString SocketHandler::getMessageDockId(const QString &text)
{
    QJsonObject o;
    if (!CompactMessage::parse(text, &o)) {
        qDebug().noquote() << "SocketHandler::getMessageDockId" << kJsonFailed;
        return QString();
    }
    return o.value(W::keyContent).toObject().value(W::contentDockId).toString();
}

QString SocketHandler::getMessagePageId(const QString &text)
{
    QJsonObject o;
    if (!CompactMessage::parse(text, &o)) {
        qDebug().noquote() << "SocketHandler::getMessagePageId" << kJsonFailed;
        return QString();
    }
    return o.value(W::keyContent).toObject().value(W::contentPageId).toString();
}

namespace {
// The sender as the handlers see it: the uid read as an integer.
QString senderOf(const QJsonObject &object)
{
    qint64 uid = 0;
    if (!ContentReader::toInteger64(object.value(W::keyUid), &uid))
        return QString();
    return QString::number(uid);
}
}

QString SocketHandler::getMessageUid(const QString &text)
{
    QJsonObject o;
    if (!CompactMessage::parse(text, &o)) {
        qDebug().noquote() << "SocketHandler::getMessageUid" << kJsonFailed;
        return QString();
    }
    return senderOf(o);
}

void SocketHandler::readMessage(const QString &message)
{
    if (m_answerTimer && message.contains(QLatin1String("autoPicture"))
        && !message.contains(QLatin1String("synchronize")))
        m_answerTimer->stop();

    QJsonObject object;
    if (!CompactMessage::parse(message, &object)) {
        qDebug().noquote() << "SocketHandler::readMessage Error:Json错误,与服务器联合检查!" << message.size()
                           << "characters";
        return;
    }
    qint64 ts = 0;
    if (!ContentReader::toInteger64(object.value(W::keyTs), &ts))
        ts = 0;
    temporary()->m_playSetting.serverTs = ts;

    // The own room entry comes back with the token in it.
    const bool secret = object.value(W::keyCmd).toString() == W::cmdEnterRoom;
    qDebug().noquote() << "==SocketHandler::readMessage==" << (secret ? LogMask::apply(message) : message);
    dispatch(object, message);
}

void SocketHandler::handleMessage(const QString &text)
{
    QJsonObject object;
    if (!CompactMessage::parse(text, &object))
        return;
    dispatch(object, text);
}

void SocketHandler::dispatch(const QJsonObject &object, const QString &text)
{
    const QJsonValue uidValue = object.value(W::keyUid);
    const QString uid = uidValue.isString() ? uidValue.toString() : QString();
    const QJsonValue cmdValue = object.value(W::keyCmd);
    const QString cmd = cmdValue.isString() ? cmdValue.toString() : kNoCmd;

    if (object.contains(W::keySn)) {
        qint64 sn = 0;
        if (!ContentReader::toInteger64(object.value(W::keySn), &sn))
            qDebug().noquote() << "SocketHandler::handleMessage unreadable sn in" << cmd;
        else if (sn != 0)
            m_lastRecvSn = sn;
    }

    if (cmd == W::cmdHb)
        return;
    if (cmd == W::keyAck && object.contains(W::keyContent)) {
        const QJsonValue content = object.value(W::keyContent);
        qint64 sn = 0;
        if (!content.isObject()
            || (content.toObject().contains(W::keySn)
                && !ContentReader::toInteger64(content.toObject().value(W::keySn), &sn))) {
            qDebug().noquote() << "SocketHandler::handleMessage unreadable ack";
            return;
        }
        checkAwaitedSn(sn);
        return;
    }
    if (cmd == W::cmdEnterRoom) {
        roomEntry(uid);
        return;
    }
    if (cmd == W::cmdEnterFailed) {
        if (!senderAllowed(cmd, uid))
            return;
        checkAwaitedCmd(W::cmdEnterRoom);
        emit sigEnterOrSync(0);
        return;
    }
    if (cmd == W::cmdKickOut) {
        if (!senderAllowed(cmd, uid))
            return;
        emit sigEnterOrSync(80);
        qDebug().noquote() << "SocketHandler::handleMessage 账号在其他地方登录 被迫下线";
        return;
    }
    if (cmd == W::cmdFinish) {
        lessonEnd(uid);
        return;
    }
    if (cmd == W::cmdPoint) {
        applyClassCommand(cmd, object, text);
        return;
    }

    sendAck();
    if (cmd == W::cmdTrail || cmd == W::cmdDoc || cmd == W::cmdPage || cmd == W::cmdOperation) {
        applyClassCommand(cmd, object, text);
        redrawCurrentPage();
    } else if (cmd == W::cmdAv || cmd == W::cmdAuth || cmd == W::cmdMuteAll || cmd == W::cmdZoom
               || cmd == W::cmdPlayAnimation || cmd == W::cmdReward || cmd == W::cmdRoll
               || cmd == W::cmdResponder || cmd == W::cmdTimer || cmd == W::cmdStartClass) {
        applyClassCommand(cmd, object, text);
    } else if (cmd == W::cmdUsersStatus) {
        handleUsersStatus(object.value(W::keyContent));
    } else if (cmd != W::cmdExitRoom) {
        qDebug().noquote() << "SocketHandler::handleMessage acknowledged a command it does not apply:" << cmd;
    }
}

SocketHandler::Sender SocketHandler::senderRule(const QString &cmd)
{
    static const QStringList teacherCommands = {W::cmdAuth, W::cmdMuteAll, W::cmdStartClass, W::cmdDoc,
                                                W::cmdPage, W::cmdZoom,    W::cmdPlayAnimation, W::cmdAv,
                                                W::cmdReward};
    if (teacherCommands.contains(cmd))
        return Sender::TeacherOrSelf;
    if (cmd == W::cmdKickOut || cmd == W::cmdEnterFailed)
        return Sender::ServerOrSelf;
    return Sender::Anyone;
}

bool SocketHandler::senderAllowed(const QString &cmd, const QString &uid) const
{
    const StudentData *sd = student();
    const bool self = !uid.isEmpty() && uid == sd->m_currentUserId;
    bool allowed = true;
    switch (senderRule(cmd)) {
    case Sender::Anyone:
        break;
    case Sender::TeacherOrSelf:
        allowed = self || (!uid.isEmpty() && uid == sd->m_teacher.userId);
        break;
    case Sender::ServerOrSelf:
        allowed = self || uid.isEmpty() || uid == QLatin1String("0");
        break;
    }
    if (!allowed)
        qDebug().noquote() << "SocketHandler::handleMessage ignored" << cmd << "from" << uid;
    return allowed;
}

void SocketHandler::roomEntry(const QString &uid)
{
    StudentData *sd = student();
    qDebug().noquote() << "===enterRoom::userId===" << uid << sd->m_currentUserId;
    if (uid.isEmpty()) {
        qDebug().noquote() << "SocketHandler::handleMessage enterRoom without a user";
        return;
    }
    if (uid == sd->m_currentUserId) {
        ownRoomEntry(uid);
        return;
    }
    if (uid == sd->m_self.userId) {
        for (const Student &s : qAsConst(sd->m_student)) {
            if (s.type.contains(QLatin1Char('A'))) {
                emit sigSendUserId(s.userId);
                emit sigEnterOrSync(3);
                break;
            }
        }
        return;
    }
    sd->addUserInRoom(uid);
    for (const Student &s : qAsConst(sd->m_student)) {
        if (s.userId == uid && s.type.contains(QLatin1Char('A'))) {
            emit sigSendUserId(uid);
            emit sigEnterOrSync(3);
            break;
        }
    }
}

void SocketHandler::ownRoomEntry(const QString &uid)
{
    emit sigEnterOrSync(1);
    student()->addUserInRoom(uid);
    checkAwaitedCmd(W::cmdEnterRoom);
    QJsonArray msgs;
    if (syncUserHistoryRequest(msgs))
        replayHistory(msgs);
    if (!m_firstSyncDone)
        emit sigEnterOrSync(201);
    m_firstSyncDone = true;
    syncUserHistoryComplete();
    m_entered = true;
    temporary()->m_roomEntered = true;
}

void SocketHandler::lessonEnd(const QString &uid)
{
    StudentData *sd = student();
    const bool teacher = !uid.isEmpty() && uid == sd->m_teacher.userId;
    const bool self = !uid.isEmpty() && uid == sd->m_currentUserId;
    // Only the teacher (or the own user) ends the own stay; anyone else's
    // finish says only that this user has left.
    if (teacher || self)
        sendFinish();
    else
        qDebug().noquote() << "SocketHandler::handleMessage finish from" << uid << "ends only that user's stay";
    sd->removeUserInRoom(uid);
    if (teacher)
        temporary()->m_classStarted = false;
    emit sigExitRoomIds(uid);
}

void SocketHandler::handleClassCommand(const QString &cmd, const QString &text)
{
    if (cmd.isEmpty() || text.isEmpty())
        return;
    QJsonObject object;
    if (!CompactMessage::parse(text, &object)) {
        qDebug().noquote() << "SocketHandler::handleClassCommand" << kJsonFailed;
        return;
    }
    applyClassCommand(cmd, object, text);
}

void SocketHandler::applyClassCommand(const QString &cmd, const QJsonObject &object, const QString &text)
{
    if (cmd.isEmpty() || text.isEmpty())
        return;
    const QString uid = senderOf(object);
    if (uid.isEmpty()) {
        qDebug().noquote() << "SocketHandler::handleClassCommand" << cmd << "without a sender";
        return;
    }
    if (!senderAllowed(cmd, uid))
        return;
    const QJsonValue contentValue = object.value(W::keyContent);
    if (!contentValue.isUndefined() && !contentValue.isNull() && !contentValue.isObject()) {
        logBadContent(cmd, W::keyContent);
        return;
    }
    const QJsonObject content = contentValue.toObject();

    if (cmd == W::cmdTrail)
        onTrail(uid, content, text);
    else if (cmd == W::cmdPoint)
        onPoint(content);
    else if (cmd == W::cmdDoc)
        onDoc(content, text);
    else if (cmd == W::cmdAv)
        onAv(content);
    else if (cmd == W::cmdPage)
        onPage(content);
    else if (cmd == W::cmdAuth)
        onAuth(content);
    else if (cmd == W::cmdMuteAll)
        onMuteAll(content);
    else if (cmd == W::cmdZoom)
        onZoom(content);
    else if (cmd == W::cmdOperation)
        onOperation(uid, content);
    else if (cmd == W::cmdReward)
        onReward(content);
    else if (cmd == W::cmdRoll)
        onRoll(uid, content);
    else if (cmd == W::cmdResponder)
        onResponder(uid, content);
    else if (cmd == W::cmdTimer)
        onTimer(content);
    else if (cmd == W::cmdStartClass)
        onStartClass();
    else if (cmd == W::cmdPlayAnimation)
        onPlayAnimation(object, content);
    else
        qDebug().noquote() << "SocketHandler::handleClassCommand Error:暂不解析此协议中的数据," + cmd;
}

// ---- Class commands -------------------------------------------------------

void SocketHandler::onTrail(const QString &uid, const QJsonObject &content, const QString &text)
{
    ContentReader r(content);
    const QString dockId = r.text(W::contentDockId);
    if (!r.ok())
        return logBadContent(W::cmdTrail, r.bad());
    if (dockId.isEmpty())
        return;
    // Strokes may come from anyone, new courseware pages only from the teacher.
    if (!m_dockPages.contains(pagesKey(dockId)) && !senderAllowed(W::cmdDoc, uid))
        return;
    if (!switchCourseware(content, text))
        return;
    if (!clampCurrentPage())
        return;
    (*currentPages())[m_currentPage].addMsg(uid, text);
}

void SocketHandler::onPoint(const QJsonObject &content)
{
    ContentReader r(content);
    const int x = r.integer(W::contentX, -1);
    const int y = r.integer(W::contentY, -1);
    if (!r.ok())
        return logBadContent(W::cmdPoint, r.bad());
    emit sigPointerPosition(x / 1000000.0, y / 1000000.0);
}

void SocketHandler::onDoc(const QJsonObject &content, const QString &text)
{
    ContentReader r(content);
    const int pageNo = r.integer(W::contentPageNo);
    r.integer(W::contentTotalNum);
    const QString dockId = pagesKey(r.text(W::contentDockId));
    const int docType = r.integer(W::contentDocType);
    const QString h5Url = r.text(W::contentH5Url);
    if (!r.ok())
        return logBadContent(W::cmdDoc, r.bad());
    if (!urlsReadable(content))
        return logBadContent(W::cmdDoc, W::contentUrls);

    m_docType = docType;
    m_h5Url = h5Url;
    emit sigH5Courseware(docType, h5Url);
    if (dockId.isEmpty())
        return;
    if (m_dockPages.contains(dockId)) {
        m_currentPage = pageNo;
        setCurrentDock(dockId);
        insertCoursewarePages(QJsonArray(), dockId);
    } else {
        switchCourseware(content, text);
    }
}

void SocketHandler::onAv(const QJsonObject &content)
{
    ContentReader r(content);
    const int flag = r.integer(W::contentFlag, -1);
    const int time = r.integer(W::contentTime, -1);
    const QString dockId = r.id(W::contentDockId);
    const QString suffix = r.text(W::contentSuffix);
    const QString path = r.text(W::contentPath);
    if (!r.ok())
        return logBadContent(W::cmdAv, r.bad());
    if (flag == -1 || time == -1 || dockId.isEmpty())
        return;
    m_avFlagState = flag;
    m_avPlayTimeSec = time;
    m_avDockId = dockId;
    // Before the first sync the state is only kept; the sync plays it.
    if (m_synced)
        emit sigPlayAv(QJsonObject{{QStringLiteral("suffix"), suffix},
                                   {QStringLiteral("path"), path},
                                   {QStringLiteral("flagState"), flag},
                                   {QStringLiteral("playTimeSec"), time}});
}

void SocketHandler::onPage(const QJsonObject &content)
{
    ContentReader r(content);
    const int type = r.integer(W::contentType);
    const int pageNo = r.integer(W::contentPageNo);
    r.integer(W::contentTotalNum);
    if (!r.ok())
        return logBadContent(W::cmdPage, r.bad());

    QList<MessageModel> &pages = m_dockPages[m_currentDockId];
    if (type == 1) {
        // The count itself is allowed; the redraw clamps it.
        m_currentPage = qBound(0, pageNo, pages.size());
        saveCurrentPageIndex();
    } else if (type == 2) {
        const int at = qBound(0, m_currentPage + 1, pages.size());
        pages.insert(at, insertedPage());
        m_currentPage = at;
        if (m_synced)
            emit sigPageOpera(QStringLiteral("add"));
    } else if (type == 3) {
        if (!clampCurrentPage()) {
            qDebug().noquote() << "SocketHandler::handleClassCommand page delete without pages";
            return;
        }
        MessageModel &page = pages[m_currentPage];
        if (page.isCourseware != 0) {
            emit sigIsCourseWare();
        } else if (pages.size() == 1) {
            page.clearMsgs();
            pages.removeAt(0);
            pages.insert(0, insertedPage());
        } else {
            page.clearMsgs();
            pages.removeAt(m_currentPage);
            m_currentPage = qMin(m_currentPage, pages.size() - 1);
            if (m_synced)
                emit sigPageOpera(QStringLiteral("delete"));
        }
    } else {
        qDebug().noquote() << "SocketHandler::handleClassCommand" << kPageTypeOutOfRange;
    }
}

void SocketHandler::onAuth(const QJsonObject &content)
{
    ContentReader r(content);
    const QString target = r.id(W::keyUid);
    const int up = r.integer(W::contentUp, -1);
    const int trail = r.integer(W::cmdTrail, -1);
    const int audio = r.integer(W::contentAudio, -1);
    const int video = r.integer(W::contentVideo, -1);
    if (!r.ok())
        return logBadContent(W::cmdAuth, r.bad());
    qDebug().noquote() << "=======videoState::AA=========" << up << trail << audio << video;
    if (up == -1 || trail == -1 || audio == -1 || video == -1)
        return;
    temporary()->m_brushPermissions[target] = QString::number(trail);
    qDebug().noquote() << "=======videoState=========" << target << up << trail << audio << video;
    StudentData *sd = student();
    sd->m_avRights[target] = qMakePair(QString::number(video), QString::number(audio));
    sd->m_userStatus[target] = QString::number(up);
    emit sigAuthChange(target, up, trail, audio, video, m_synced);
}

void SocketHandler::onMuteAll(const QJsonObject &content)
{
    ContentReader r(content);
    if (!r.has(W::contentRet))
        return;
    const int ret = r.integer(W::contentRet);
    if (!r.ok())
        return logBadContent(W::cmdMuteAll, r.bad());
    qDebug().noquote() << "====matu:data====" << ret;
    emit sigMuteChange(QString(), ret);
    StudentData *sd = student();
    for (auto it = sd->m_userStatus.constBegin(); it != sd->m_userStatus.constEnd(); ++it) {
        if (it.value() == QLatin1String("0"))
            continue;
        auto rights = sd->m_avRights.find(it.key());
        if (rights != sd->m_avRights.end())
            rights->second = QString::number(ret);
    }
}

void SocketHandler::onZoom(const QJsonObject &content)
{
    ContentReader r(content);
    if (!r.has(W::contentDockId) || !r.has(W::contentRatio) || !r.has(W::contentOffsetX)
        || !r.has(W::contentOffsetY))
        return;
    const double ratio = r.integer64(W::contentRatio) / 1000000.0;
    const double offsetX = r.integer64(W::contentOffsetX) / 1000000.0;
    const double offsetY = r.integer64(W::contentOffsetY) / 1000000.0;
    if (!r.ok())
        return logBadContent(W::cmdZoom, r.bad());
    if (clampCurrentPage()) {
        MessageModel &page = (*currentPages())[m_currentPage];
        page.offsetX = offsetX;
        page.offsetY = offsetY;
        page.zoomRate = ratio;
    }
    emit sigZoomInOut(offsetX, offsetY, ratio);
}

void SocketHandler::onOperation(const QString &uid, const QJsonObject &content)
{
    ContentReader r(content);
    const int type = r.integer(W::contentType);
    r.integer(W::contentPageNo);
    r.integer(W::contentTotalNum);
    if (!r.ok())
        return logBadContent(W::cmdOperation, r.bad());
    const bool hasPage = clampCurrentPage();
    if (type == 1) {
        if (hasPage)
            (*currentPages())[m_currentPage].clearUserMsgs(uid);
    } else if (type == 2) {
        qDebug().noquote() << "=====undo===" << m_currentDockId << uid;
        if (hasPage)
            (*currentPages())[m_currentPage].undo(uid);
    } else {
        qDebug().noquote() << "SocketHandler::handleClassCommand" << kPageTypeOutOfRange;
    }
    if (hasPage)
        emitCurrentPage();
}

void SocketHandler::onReward(const QJsonObject &content)
{
    ContentReader r(content);
    const QString target = r.id(W::keyUid);
    r.integer(W::contentType);
    r.integer(W::contentTime);
    if (!r.ok())
        return logBadContent(W::cmdReward, r.bad());
    qDebug().noquote() << "===reward::userId===" << target;
    student()->addRewardCount(target);
    if (m_entered)
        emit sigTrophy(target);
}

void SocketHandler::onRoll(const QString &uid, const QJsonObject &content)
{
    ContentReader r(content);
    r.id(W::keyUid);
    r.integer(W::contentType);
    const QString name = r.text(W::contentName);
    if (!r.ok())
        return logBadContent(W::cmdRoll, r.bad());
    if (!content.isEmpty())
        emit sigStartRandomSelectView(content);
    const StudentData *sd = student();
    // Quality event of the process-wide quality API.
    if (m_services.responderIsSuccess)
        m_services.responderIsSuccess(uid, sd->m_userName.contains(name), sd->m_address);
}

void SocketHandler::onResponder(const QString &uid, const QJsonObject &content)
{
    if (content.isEmpty())
        return;
    QJsonObject withUser = content;
    withUser.insert(QStringLiteral("userId"), uid);
    emit sigStartResponder(withUser);
}

void SocketHandler::onTimer(const QJsonObject &content)
{
    if (!content.isEmpty())
        emit sigResetTimerView(content);
}

void SocketHandler::onStartClass()
{
    TemporaryParameter *tp = temporary();
    tp->m_classStarted = true;
    if (m_synced)
        emit sigClassBegin();
    if (readClassStartRecord())
        return;

    m_dockPages.clear();
    m_dockPageIndex.clear();
    tp->m_coursewarePageIndex.clear();
    tp->m_brushPermissions.clear();
    StudentData *sd = student();
    sd->m_rewardCount.clear();
    sd->m_userStatus.clear();
    sd->m_avRights.clear();
    resetPages();

    MessageModel page = m_dockPages.value(W::coursewareDefault).first();
    page.setPage(1, 0);
    emit sigDrawPage(std::move(page));
    emit sigClearScreen();
}

bool SocketHandler::readClassStartRecord()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    QDir().mkpath(folder);
    const QString path = folder + QLatin1Char('/') + kRecordFile;
    qDebug().noquote() << "==cacheStartClass::saveUserInfo==" << path;
    QFile file(path);
    const bool existed = file.exists();
    if (!file.open(QIODevice::ReadWrite)) {
        qDebug().noquote() << "SocketHandler::readClassStartRecord cannot open" << path;
        return false;
    }
    const QByteArray lessonId = student()->m_lessonId.toUtf8();
    // The whole file is the last lesson's id: a part of a longer id, or the
    // rest of an older one, must not count as this lesson.
    if (existed && file.readAll() == lessonId)
        return true;
    file.resize(0);
    file.seek(0);
    file.write(lessonId);
    file.flush();
    return false;
}

void SocketHandler::onPlayAnimation(const QJsonObject &object, const QJsonObject &content)
{
    if (!object.contains(W::keyContent))
        return;
    ContentReader r(content);
    const int step = r.integer(W::contentStep);
    const QString pageId = r.id(W::contentPageId);
    const int pageNo = r.integer(W::contentPageNo);
    const QString dockId = r.id(W::contentDockId);
    if (!r.ok())
        return logBadContent(W::cmdPlayAnimation, r.bad());
    m_animations.append(CachedAnimation{dockId, QStringLiteral("3"), QString::number(pageNo), QString(), step});
    m_lastAnimStep = step;
    qDebug().noquote() << "==cachePlayAnimation==" << step << pageId;
    emit sigPlayAnimation(pageId, step);
}

void SocketHandler::handleUsersStatus(const QJsonValue &content)
{
    TemporaryParameter *tp = temporary();
    tp->m_isStartLesson = false;
    tp->m_usersStatusFlag = false;
    const QJsonArray users = content.toArray();
    qDebug().noquote() << "==userState::data===" << users;
    if (users.size() < 2)
        return;
    StudentData *sd = student();
    for (const QJsonValue &entry : users) {
        ContentReader r(entry.toObject());
        const QString uid = r.id(W::keyUid);
        const QString online = QString::number(r.integer64(W::contentIsOnline));
        if (!r.ok() || uid.isEmpty()) {
            qDebug().noquote() << "SocketHandler::handleUsersStatus skipped an unreadable entry";
            continue;
        }
        if (online == QLatin1String("1"))
            sd->addUserInRoom(uid);
        else
            sd->removeUserInRoom(uid);
        if (uid == sd->m_teacher.userId) {
            tp->m_isStartLesson = online == QLatin1String("1");
            emit sigTeaOnline(uid, online, tp->m_isStartLesson);
        }
    }
}

// ---- Room state after entry -------------------------------------------------

QString SocketHandler::buildSyncRequest(bool includeSelf)
{
    const StudentData *sd = student();
    return RoomHistoryFetcher::body(CompactMessage::wireId(sd->m_liveroomId), CompactMessage::wireId(sd->m_currentUserId),
                                    m_lastRecvSn, includeSelf);
}

bool SocketHandler::syncUserHistoryRequest(QJsonArray &msgs)
{
    const StudentData *sd = student();
    const QString url = RoomHistoryFetcher::url(sd->m_address, sd->m_httpPort);
    if (url.isEmpty()) {
        qDebug().noquote() << "SocketHandler::syncUserHistoryRequest no history address for" << sd->m_address
                           << sd->m_httpPort;
        return false;
    }
    bool ok = false;
    const QByteArray bytes =
        RoomHistoryFetcher::post(url, sd->m_token, buildSyncRequest(true).toUtf8(), m_timing.syncTimeoutMs, &ok);
    QJsonObject object;
    const RoomHistoryFetcher::Reply reply = RoomHistoryFetcher::parse(bytes, &object);
    qDebug().noquote() << "==syncUserHistroyReq=="
                       << LogMask::apply(QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact)));
    if (!reply.answered) {
        if (ok)
            qDebug().noquote() << "SocketHandler::syncUserHistoryRequest unreadable reply";
        return false;
    }
    if (reply.code != 0)
        return true;
    if (reply.hasSn) {
        if (reply.mn > 0)
            m_lastRecvSn = reply.mn;
        if (reply.sn > 0) {
            QMutexLocker lock(&m_snLock);
            m_sn = reply.sn + 1;
        }
    }
    msgs = reply.msgs;
    return true;
}

void SocketHandler::replayHistory(const QJsonArray &msgs)
{
    sendSynFin();
    for (int i = 0; i < msgs.size(); ++i) {
        const QJsonValue element = msgs.at(i);
        QJsonObject object;
        if (element.isString() && element.toString().contains(W::keyCmd)
            && CompactMessage::parse(element.toString(), &object)) {
            const QString cmd = object.value(W::keyCmd).toString();
            if (isReplayed(cmd))
                applyClassCommand(cmd, object, element.toString());
        }
        if (i % 100 == 0)
            sendHeartbeat();
    }
}

void SocketHandler::syncUserHistoryComplete()
{
    const bool hasPage = clampCurrentPage();
    qDebug().noquote() << "====syncUserHistroyComplete===" << m_currentPage << m_currentDockId;
    emit sigAuthtrail(m_rightsMap);
    if (hasPage)
        emitCurrentPage();
    emit sigEnterOrSync(2);
    if (!m_avDockId.isEmpty()) {
        QJsonObject info;
        // Cloud-disk lookup of the small-group lesson service.
        if (m_services.cloudDiskFileInfo)
            info = m_services.cloudDiskFileInfo(m_avDockId).value(QStringLiteral("data")).toObject();
        info.insert(QStringLiteral("flagState"), m_avFlagState);
        info.insert(QStringLiteral("playTimeSec"), m_avPlayTimeSec);
        emit sigPlayAv(info);
    }
    m_synced = true;
    synCoursewareInfo();
}

void SocketHandler::synCoursewareInfo()
{
    if (m_docType != 3)
        return;
    QMap<QString, int> steps;
    for (const CachedAnimation &a : qAsConst(m_animations)) {
        if (a.dockId.contains(m_currentDockId))
            steps.insert(a.pageNo, a.step);
    }
    QJsonArray pageInfos;
    const QList<MessageModel> pages = m_dockPages.value(m_currentDockId);
    for (int i = 0; i < pages.size(); ++i) {
        pageInfos.append(QJsonObject{{QStringLiteral("courseWareType"), pages.at(i).isCourseware},
                                     {QStringLiteral("pageNo"), i},
                                     {QStringLiteral("url"), QString()},
                                     {QStringLiteral("currentAnimStep"), steps.value(QString::number(i), 0)}});
    }
    const QJsonObject info{{QStringLiteral("lessonId"), student()->m_lessonId},
                           {QStringLiteral("h5Url"), m_h5Url},
                           {QStringLiteral("courseWareId"), m_currentDockId},
                           {QStringLiteral("courseWareType"), m_docType},
                           {QStringLiteral("currentPageNo"), m_currentPage},
                           {QStringLiteral("pageInfos"), pageInfos}};
    emit sigSynCoursewareInfo(info);
    emit sigSynCoursewareStep(QString::number(m_currentPage), m_lastAnimStep);
    qDebug().noquote() << "====AAAA====" << info;
}

// ---- Page lists -------------------------------------------------------------

QString SocketHandler::pagesKey(const QString &dockId)
{
    return dockId == W::coursewareDefaultId ? QString(W::coursewareDefault) : dockId;
}

QList<MessageModel> *SocketHandler::currentPages()
{
    auto it = m_dockPages.find(m_currentDockId);
    return it == m_dockPages.end() ? nullptr : &it.value();
}

bool SocketHandler::clampCurrentPage()
{
    const QList<MessageModel> *pages = currentPages();
    if (!pages || pages->isEmpty())
        return false;
    m_currentPage = qBound(0, m_currentPage, pages->size() - 1);
    return true;
}

void SocketHandler::emitCurrentPage()
{
    const QList<MessageModel> &pages = *currentPages();
    MessageModel page = pages.at(m_currentPage);
    page.setPage(pages.size(), m_currentPage);
    // One deep copy per redraw is enough.
    emit sigDrawPage(std::move(page));
}

void SocketHandler::redrawCurrentPage()
{
    if (!clampCurrentPage()) {
        qDebug().noquote() << "SocketHandler::redrawCurrentPage no page for" << m_currentDockId;
        return;
    }
    emitCurrentPage();
}

void SocketHandler::setCurrentDock(const QString &dockId)
{
    m_currentDockId = dockId;
    temporary()->m_currentCoursewareId = dockId;
}

void SocketHandler::saveCurrentPageIndex()
{
    m_dockPageIndex.insert(m_currentDockId, m_currentPage);
    temporary()->m_coursewarePageIndex.insert(m_currentDockId, m_currentPage);
}

void SocketHandler::resetPages()
{
    m_dockPages.insert(W::coursewareDefault, {blankPage()});
    setCurrentDock(W::coursewareDefault);
    m_currentPage = 0;
}

bool SocketHandler::switchCourseware(const QString &text)
{
    QJsonObject object;
    if (!CompactMessage::parse(text, &object)) {
        qDebug().noquote() << "SocketHandler::switchCourseware" << kJsonFailed;
        return false;
    }
    return switchCourseware(object.value(W::keyContent).toObject(), text);
}

bool SocketHandler::switchCourseware(const QJsonObject &content, const QString &text)
{
    ContentReader r(content);
    const QString dockId = pagesKey(r.text(W::contentDockId));
    const QString pageId = r.id(W::contentPageId);
    if (!r.ok() || dockId.isEmpty())
        return false;
    if (dockId == m_currentDockId) {
        if (!m_dockPages.contains(dockId))
            insertCoursewarePages(QJsonArray{pageId}, dockId);
        return true;
    }
    if (m_dockPages.contains(dockId))
        return true;
    QElapsedTimer took;
    took.start();
    if (!updateCoursewareInfo(dockId, content, text))
        return false;
    qDebug().noquote() << "TIME:" << took.elapsed();
    return true;
}

bool SocketHandler::updateCoursewareInfo(const QString &dockId, const QString &text)
{
    QJsonObject object;
    if (!CompactMessage::parse(text, &object)) {
        qDebug().noquote() << "SocketHandler::updateCoursewareInfo" << kJsonFailed;
        return m_dockPages.contains(dockId);
    }
    return updateCoursewareInfo(dockId, object.value(W::keyContent).toObject(), text);
}

bool SocketHandler::updateCoursewareInfo(const QString &dockId, const QJsonObject &content, const QString &text)
{
    if (m_dockPages.contains(dockId))
        return true;
    qDebug().noquote() << "==updateCoursewareInfo==" << content << text;
    const QJsonValue urls = content.value(W::contentUrls);
    if (!urlsReadable(content)) {
        logBadContent(W::contentUrls, W::contentUrls);
        return false;
    }
    if (!urls.isArray())
        return false;
    insertCoursewarePages(urls.toArray(), dockId);
    return m_dockPages.contains(dockId);
}

void SocketHandler::insertCoursewarePages(const QJsonArray &urls, const QString &dockId)
{
    if (dockId.isEmpty())
        return;
    auto appendImages = [&](QList<MessageModel> &pages) {
        for (const QJsonValue &url : urls)
            pages.append(MessageModel(1, url.toString(), 1.0, 1.0, dockId, m_coursewareType, 0.0, false));
    };
    // The blank courseware hands its pages to the first real one; naming the
    // blank courseware itself must not remove its list.
    if (m_dockPages.contains(W::coursewareDefault) && dockId != W::coursewareDefault) {
        QList<MessageModel> pages = m_dockPages.take(W::coursewareDefault);
        m_currentPage = pages.size();
        appendImages(pages);
        m_dockPages.insert(dockId, pages);
        setCurrentDock(dockId);
    } else if (m_dockPages.contains(dockId)) {
        saveCurrentPageIndex();
        setCurrentDock(dockId);
        m_currentPage = m_dockPageIndex.value(dockId, 0);
    } else {
        QList<MessageModel> pages{MessageModel(0, QString(), 1.0, 1.0, dockId, m_coursewareType, 0.0, false)};
        appendImages(pages);
        m_dockPages.insert(dockId, pages);
        saveCurrentPageIndex();
        setCurrentDock(dockId);
        m_currentPage = 1;
    }
    if (m_docType == 3 && m_synced)
        synCoursewareInfo();
}

// ---- Board slots ------------------------------------------------------------

void SocketHandler::addPage()
{
    sendLocalMessage(QStringLiteral("{\"domain\":\"page\",\"command\":\"insert\",\"content\":{\"page\":\"%1\"}}")
                         .arg(m_currentPage),
                     true, true);
}

void SocketHandler::deletePage()
{
    if (clampCurrentPage() && (*currentPages())[m_currentPage].isCourseware != 0) {
        emit sigEnterOrSync(12);
        return;
    }
    sendLocalMessage(QStringLiteral("{\"domain\":\"page\",\"command\":\"delete\",\"content\":{\"page\":\"%1\"}}")
                         .arg(m_currentPage),
                     true, true);
}

void SocketHandler::clearScreen()
{
    sendLocalMessage(QStringLiteral("{\"domain\":\"draw\",\"command\":\"clear\",\"content\":{\"page\":\"%1\"}}")
                         .arg(m_currentPage),
                     true, true);
}

void SocketHandler::undo()
{
    sendLocalMessage(
        QStringLiteral("{\"domain\":\"draw\",\"command\":\"undo\",\"content\":{\"pageIndex\":\"%1\"}}").arg(m_currentPage),
        true, true);
}

void SocketHandler::picture(const QString &url, double width, double height)
{
    // The address goes in escaped: a quote in it must not turn the text into a command.
    sendLocalMessage(CompactMessage::fillFrame(
                         QStringLiteral("{\"domain\":\"draw\",\"command\":\"picture\",\"content\":{\"pageIndex\":"
                                        "\"%1\",\"url\":\"%2\",\"width\":\"%3\",\"height\":\"%4\"}}"),
                         {QString::number(m_currentPage), url, QString::number(width, 'f', 6),
                          QString::number(height, 'f', 6)}),
                     true, true);
}

void SocketHandler::goPage(int pageIndex)
{
    const QList<MessageModel> *pages = currentPages();
    const int count = pages ? pages->size() : 0;
    const bool classStarted = temporary()->m_classStarted;
    qDebug().noquote() << "SocketHandler::goPage(" << pageIndex << classStarted << count;
    if (pageIndex < 0 || pageIndex >= count)
        return;
    if (classStarted) {
        // During the lesson the student cannot turn pages: only a redraw.
        sendLocalMessage(
            QStringLiteral("{\"domain\":\"page\",\"command\":\"goto\",\"content\":{\"page\":\"%1\"}}").arg(pageIndex),
            true, true);
        return;
    }
    m_currentPage = pageIndex;
    emitCurrentPage();
}

// ---- Link loss and server switching -------------------------------------------

namespace {

const QString kItemIp = QStringLiteral("ip");
const QString kItemPort = QStringLiteral("port");
const QString kItemUdpPort = QStringLiteral("udpPort");

int indexOfAddress(const QVariantList &items, const QString &address)
{
    for (int i = 0; i < items.size(); ++i)
        if (items.at(i).toMap().value(kItemIp).toString() == address)
            return i;
    return -1;
}

} // namespace

void SocketHandler::restGoodIpList()
{
    StudentData *sd = student();
    QVariantList &items = temporary()->m_serverAddressItems;
    qDebug().noquote() << "====SocketHandler::restGoodIpList=====" << items;
    const int at = indexOfAddress(items, sd->m_address);
    if (at >= 0) {
        qDebug().noquote() << "重设优化ip列表" << at << "restGoodIpList() has has ";
        items.swapItemsAt(at, items.size() - 1);
    } else {
        items.append(QVariantMap{{kItemPort, sd->m_tcpPort}, {kItemUdpPort, sd->m_udpPort}, {kItemIp, sd->m_address}});
        qDebug().noquote() << "restGoodIpList() fasle ";
    }
    // The current server last: a switch starts with another one.
    qDebug().noquote() << "restGoodIpList()" << items;
}

void SocketHandler::justChangeIp(bool isSuccess)
{
    TemporaryParameter *tp = temporary();
    // The student is leaving: the link's reports no longer matter.
    if (tp->m_endLessonRequested)
        return;
    const StudentData *sd = student();
    if (isSuccess) {
        if (m_services.registerClassroomInfo)
            m_services.registerClassroomInfo(sd->m_address);
        if (m_services.enterClassroomSuccess)
            m_services.enterClassroomSuccess(QString::number(sd->m_startTimeNumber, 'g', 6),
                                             QString::number(sd->m_endTimeNumber, 'g', 6), QStringLiteral("1"),
                                             QStringLiteral("进入教室成功"), sd->m_address);
    }
    qDebug().noquote() << "justChangeIp(bool isSuccess)" << isSuccess << m_autoSwitching << m_switchDone;

    if (!isSuccess) {
        qDebug().noquote() << "掉线重连判断ing";
        if (!m_autoSwitching && ++m_dropCount >= 3) {
            qDebug().noquote() << "3次掉线 ~~~~~~11111~~~~~  ";
            m_autoSwitching = true;
            emit autoChangeIpResult(QStringLiteral("showAutoChangeIpview"));
            tp->m_ipChangeState = QStringLiteral("C");
            autoChangeIp();
            m_dropCount = 0;
            // The next report tells how the switch went.
            return;
        }
    }

    if (m_autoSwitching) {
        qDebug().noquote() << "掉线自动重连1" << isSuccess;
        m_autoSwitching = false;
        if (!isSuccess) {
            if (m_services.socketDisconnect)
                m_services.socketDisconnect(QStringLiteral("连接失败!"), sd->m_address);
        } else {
            emit autoChangeIpResult(QStringLiteral("autoChangeIpSuccess"));
        }
        m_switchDone = true;
        qDebug().noquote() << "掉线自动重连2" << isSuccess;
        return;
    }

    // During a lesson every second loss starts the count again, so a lesson
    // never switches servers; the send side carries on unchanged, as the room
    // entry of the next link-up has to go out anyway.
    if (m_dropCount == 2 && tp->m_classStarted)
        m_dropCount = 0;
}

void SocketHandler::autoChangeIp()
{
    StudentData *sd = student();
    const QVariantList &items = temporary()->m_serverAddressItems;
    qDebug().noquote() << "current ip " << sd->m_address << sd->m_tcpPort << sd->m_socketFlag;
    if (items.isEmpty()) {
        qDebug().noquote() << "优选Ip列表为空 ~~~~~~~~~~~~  ";
        m_autoSwitching = false;
        emit autoChangeIpResult(QStringLiteral("autoChangeIpFail"));
        return;
    }
    int next = 0;
    const int at = indexOfAddress(items, sd->m_address);
    if (at >= 0) {
        qDebug().noquote() << "当前被链接Ip位置" << at;
        if (at < items.size() - 1) {
            qDebug().noquote() << "1111111111111111111111" << at << items.size();
            next = at + 1;
        } else {
            qDebug().noquote() << "222222222222222222";
        }
    }
    const QVariantMap item = items.at(next).toMap();
    sd->m_address = item.value(kItemIp).toString();
    sd->m_tcpPort = item.value(kItemPort).toInt();
    sd->m_udpPort = item.value(kItemUdpPort).toInt();
    qDebug().noquote() << "自动切换Iping ~~~~~~~~~~~  " << m_autoChangeCount << sd->m_address << sd->m_tcpPort;

    // Two full rounds, the transport mode flipped after the first, then give up.
    const int n = items.size();
    if (m_autoChangeCount >= 2 * n) {
        qDebug().noquote() << "全部切换完毕 掉线退出~~~~~~~~~~~  ";
        emit autoChangeIpResult(QStringLiteral("autoChangeIpFail"));
        return;
    }
    if (m_autoChangeCount == n) {
        qDebug().noquote() << "切换一圈之后切换协议模式~~~~~~~~~~~  " << sd->m_socketFlag;
        sd->m_socketFlag = !sd->m_socketFlag;
    }
    ++m_autoChangeCount;
}
