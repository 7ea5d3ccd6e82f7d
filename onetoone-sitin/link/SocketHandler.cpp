#include "SocketHandler.h"

#include "LuTCPSocket.h"
#include "NetworkKind.h"
#include "StudentData.h"
#include "TemporaryParameter.h"
#include "TextFrame.h"

#include <QDateTime>
#include <QDebug>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMutexLocker>
#include <QTimer>

#include "../../classroom/core/TemporaryParameter.h"

namespace onetoone_sitin {

namespace {
QString systemNetworkName()
{
    return ::TemporaryParameter::pickNetworkName(::TemporaryParameter::systemInterfaces());
}

int networkTypeOf(const QString &name)
{
    return NetworkKind::isWireless(name) ? 3 : 4;
}

QString portText(const QVariant &v)
{
    return v.toString();
}
} // namespace

SocketHandler::SocketHandler(QObject *parent, MessageTransport *transport, const Timing &timing,
                             const Reporter &reporter)
    : QObject(parent)
    , m_timing(timing)
    , m_reporter(reporter)
{
    m_sendTimer = new QTimer(this);
    connect(m_sendTimer, &QTimer::timeout, this, qOverload<>(&SocketHandler::sendMessage));
    m_audioQualityTimer = new QTimer(this);
    connect(m_audioQualityTimer, &QTimer::timeout, this, &SocketHandler::sendAudioQuality);
    m_networkTimer = new QTimer(this);
    connect(m_networkTimer, &QTimer::timeout, this, &SocketHandler::interNetworkChange);
    m_networkTimer->start(m_timing.networkPollMs);

    restGoodIpList();

    m_socket = transport ? transport : new LuTCPSocket(this);
    if (!m_socket->parent())
        m_socket->setParent(this);
    connect(m_socket, &MessageTransport::readMsg, this, &SocketHandler::readMessage);
    connect(m_socket, &MessageTransport::marsLongLinkStatus, this, &SocketHandler::justNetConnect);
    connect(m_socket, &MessageTransport::marsLongLinkStatus, this, &SocketHandler::justChangeIp);

    emit sigInterNetChange(networkTypeOf(TemporaryParameter::gestance()->m_networkName));

    m_enterRoomMsg = buildEnterRoomMsg();
    TemporaryParameter::gestance()->m_currentCourse = m_currentCourse;

    m_inFlightSince = now();
    m_sendTimer->start(m_timing.pumpMs);
    m_audioQualityTimer->start(m_timing.audioQualityMs);
}

SocketHandler::~SocketHandler() = default;

qint64 SocketHandler::now() const
{
    return m_timing.now ? m_timing.now() : QDateTime::currentMSecsSinceEpoch();
}

void SocketHandler::report(const QString &event, const QJsonObject &fields)
{
    if (m_reporter)
        m_reporter(event, fields);
}

QString SocketHandler::buildEnterRoomMsg() const
{
    const StudentData *d = StudentData::gestance();
    EnterRoomValues v;
    v.appVersion = d->m_appVersion;
    v.md5Pwd = d->m_md5Pwd;
    v.userId = d->m_selfInfo.userId;
    v.userType = QStringLiteral("audit");
    v.sysInfo = d->m_osName;
    v.phone = d->m_mobileNo;
    v.lessonId = d->m_lessonId;
    v.deviceInfo = d->m_deviceInfo;
    v.lat = d->m_lat;
    v.lng = d->m_lng;
    v.netType = QString::number(networkTypeOf(TemporaryParameter::gestance()->m_networkName));
    v.lessonType = QString::number(d->m_lessonType);
    const QString text = enterRoomFrame(v);
    // The password digest stays out of the log.
    v.md5Pwd.clear();
    qDebug().noquote() << "==m_enterRoomMsg==" << enterRoomFrame(v);
    return text;
}

QStringList SocketHandler::queued() const
{
    QMutexLocker lock(&m_queueMutex);
    return m_queue;
}

void SocketHandler::setLessonStarted(bool started)
{
    m_lessonStarted = started;
    TemporaryParameter::gestance()->m_lessonStarted = started;
}

void SocketHandler::sendLocalMessage(const QString &msg, bool queued, bool redraw)
{
    qDebug().noquote() << "SocketHandler::sendLocalMessage" << msg << m_lessonStarted << queued;
    applyLocalMessage(msg, redraw);
    // The leaving path (exitRoom and the like) is not a class command: it
    // leaves whether or not the lesson has started.
    const bool systemFrame = msg.startsWith(QLatin1String("0#SYSTEM"));
    if (!m_lessonStarted && !systemFrame)
        return;
    if (queued && !systemFrame) {
        QMutexLocker lock(&m_queueMutex);
        m_queue.append(msg);
    } else {
        sendMessage(msg);
    }
}

void SocketHandler::sendMessage(const QString &msg)
{
    if (msg.contains(QLatin1String("questionAnswer")))
        m_lastAnswer = msg;
    m_socket->sendMsg(msg);
}

void SocketHandler::sendTracked(const QString &frame)
{
    m_inFlight = frame;
    m_acknowledged = false;
    m_inFlightSince = now();
    sendMessage(frame);
}

void SocketHandler::sendMessage()
{
    if (!m_acknowledged) {
        if (now() - m_inFlightSince > m_timing.resendAfterMs) {
            m_inFlightSince = now();
            m_socket->sendMsg(m_inFlight);
        }
        return;
    }
    if (!m_queueOpen)
        return;
    QString frame;
    {
        QMutexLocker lock(&m_queueMutex);
        if (m_queue.isEmpty())
            return;
        ++m_counter;
        frame = QString::number(m_counter) + QLatin1Char('#') + m_queue.takeFirst();
    }
    sendTracked(frame);
}

void SocketHandler::readMessage(const QString &line)
{
    const InboundFrame frame = readFrame(line);
    if (!frame.valid) {
        qDebug().noquote() << "SocketHandler::readMessage dropped a line without the frame shape:" << line;
        return;
    }
    // Frames numbered 0 (the link-up notice, the own entry confirmation) are
    // untracked: neither acknowledged nor a history position.
    if (frame.number != QLatin1String("0")) {
        sendMessage(acknowledgement(frame.number));
        if (frame.number == m_lastInboundNumber && frame.json == m_lastInboundText)
            return;
        m_lastInboundNumber = frame.number;
        m_lastInboundText = frame.json;
    }
    if (frame.serverTime != 0)
        TemporaryParameter::gestance()->m_playSetting.serverTs = frame.serverTime;
    qDebug().noquote() << "==SocketHandler::readMessage==" << frame.number << frame.senderId << frame.json;
    parseMsg(frame.number, frame.senderId, frame.json);
}

void SocketHandler::parseMsg(const QString &number, const QString &senderId, const QString &json)
{
    qDebug().noquote() << "SocketHandler::parseMsg" << number << senderId << json;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError) {
        qDebug().noquote() << "error ~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~" << json << error.errorString();
        return;
    }
    if (!doc.isObject())
        return;
    const QJsonObject o = doc.object();
    const QString domain = o.value(QLatin1String("domain")).toString();
    const QString command = o.value(QLatin1String("command")).toString();
    const QJsonValue content = o.value(QLatin1String("content"));

    // The entry chain carries no rights: taken from any sender.
    if (domain == QLatin1String("server")) {
        if (command == QLatin1String("response")) {
            m_acknowledged = true;
            return;
        }
        if (command == QLatin1String("reLogin")) {
            onReLogin();
            return;
        }
        if (command == QLatin1String("enterRoom")) {
            onEnterRoom(content.toObject(), number);
            return;
        }
        if (command == QLatin1String("synchronize")) {
            onSynchronize(content.toObject());
            return;
        }
        if (command == QLatin1String("onlineState")) {
            onOnlineState(content);
            return;
        }
    }
    if (!parseClassCommand(domain, command, content, number, senderId))
        qDebug().noquote() << "SocketHandler::parseMsg not handled yet:" << domain << command;
}

bool SocketHandler::isEntryChain(const QString &frame)
{
    const int hash = frame.indexOf(QLatin1Char('#'));
    const QString body = frame.mid(hash + 1);
    if (body.contains(QLatin1String("\"enterRoom\"")) && body.contains(QLatin1String("\"system\"")))
        return true;
    // A history request put back would replay the history twice.
    return body.startsWith(QLatin1String("SYSTEM"))
        && (body.contains(QLatin1String("\"command\":\"synchronize\""))
            || body.contains(QLatin1String("\"command\":\"onlineState\"")));
}

void SocketHandler::onReLogin()
{
    if (!m_acknowledged && !m_inFlight.isEmpty() && !isEntryChain(m_inFlight)) {
        QMutexLocker lock(&m_queueMutex);
        m_queue.prepend(m_inFlight.mid(m_inFlight.indexOf(QLatin1Char('#')) + 1));
    }
    m_queueOpen = false;
    sendTracked(m_enterRoomMsg);
}

void SocketHandler::onEnterRoom(const QJsonObject &content, const QString &number)
{
    StudentData *d = StudentData::gestance();
    const QString userId = content.value(QLatin1String("userId")).toString();
    if (userId == d->m_selfInfo.userId) {
        if (number != QLatin1String("0"))
            return;
        emit sigEnterOrSync(1);
        sendTracked(synchronizeFrame(++m_counter, m_lastInboundNumber, m_includeSelfMsg));
        d->m_usersInRoom.insert(userId);
        emit sigEnterOrSync(4);
        report(QStringLiteral("lessonBaseInfo"), {{QStringLiteral("result"), QStringLiteral("1")},
                                                 {QStringLiteral("errMsg"), QString()}});
        return;
    }
    d->m_otherUserEntered = true;
    d->m_usersInRoom.insert(userId);
    emit sigEnterOrSync(4);
}

void SocketHandler::onSynchronize(const QJsonObject &content)
{
    TemporaryParameter *t = TemporaryParameter::gestance();
    const QJsonArray commands = content.value(QLatin1String("commands")).toArray();
    for (const QJsonValue &v : commands) {
        const QString entry = v.toString();
        const InboundFrame f = readFrame(entry);
        if (entry.contains(QLatin1String("startClass")))
            t->m_startClassTimeText = QString::number(f.serverTime);
        if (entry.contains(QLatin1String("avControl")))
            t->m_playSetting.avTimestamp = f.serverTime;
        applyHistoryEntry(f.senderId, f.json);
        m_lastReplayed = f.json;
    }
    if (content.value(QLatin1String("state")).toString() != QLatin1String("complete")) {
        sendTracked(synchronizeFrame(++m_counter, m_lastInboundNumber, m_includeSelfMsg));
        return;
    }
    if (!m_supplierChanged) {
        t->m_supplier = QStringLiteral("1");
        t->m_videoType = QStringLiteral("1");
    }
    sendTracked(onlineStateFrame(++m_counter));
    m_includeSelfMsg = QStringLiteral("0");
    if (m_currentCourse.isEmpty())
        m_currentCourse = QStringLiteral("DEFAULT");
    historyComplete();
}

void SocketHandler::onOnlineState(const QJsonValue &content)
{
    StudentData *d = StudentData::gestance();
    TemporaryParameter *t = TemporaryParameter::gestance();
    t->m_teacherOnline = false;
    t->m_studentOnline = false;
    const QJsonArray ids = content.toArray();
    if (ids.size() >= 2) {
        for (const QJsonValue &v : ids) {
            const QString id = v.toString();
            if (id == d->m_teacher.roomTeacherId)
                t->m_teacherOnline = true;
            d->m_otherUserEntered = true;
            d->m_usersInRoom.insert(id);
            for (const Student &s : qAsConst(d->m_studentList)) {
                if (s.userId == id && s.type.contains(QLatin1Char('A')))
                    t->m_studentOnline = true;
            }
        }
        emit sigEnterOrSync(4);
    }
    m_queueOpen = true;
}

bool SocketHandler::parseClassCommand(const QString &, const QString &, const QJsonValue &, const QString &,
                                      const QString &)
{
    return false;
}

void SocketHandler::applyHistoryEntry(const QString &senderId, const QString &json)
{
    ++m_historyEntries;
    qDebug().noquote() << "SocketHandler::applyHistoryEntry" << senderId << json;
}

void SocketHandler::applyLocalMessage(const QString &, bool)
{
}

void SocketHandler::historyComplete()
{
    emit sigAuthtrail(m_brushRights);
}

// Link failover and the network watch.

void SocketHandler::restGoodIpList()
{
    StudentData *d = StudentData::gestance();
    QVariantList &list = TemporaryParameter::gestance()->m_preferredAddresses;
    bool found = false;
    for (int i = 0; i < list.size(); ++i) {
        if (list.at(i).toMap().value(QStringLiteral("ip")).toString() == d->m_address) {
            qDebug().noquote() << QString::fromUtf8("重设优化ip列表") << i;
            qDebug().noquote() << "restGoodIpList() has has ";
            list.swapItemsAt(i, list.size() - 1);
            found = true;
            break;
        }
    }
    if (!found) {
        QVariantMap entry;
        entry.insert(QStringLiteral("port"), QString::number(d->m_port));
        entry.insert(QStringLiteral("udpPort"), QString::number(d->m_udpPort));
        entry.insert(QStringLiteral("ip"), d->m_address);
        list.append(entry);
        qDebug().noquote() << "restGoodIpList() fasle ";
    }
    qDebug() << "restGoodIpList()" << list;
}

void SocketHandler::justChangeIp(bool isSuccess)
{
    StudentData *d = StudentData::gestance();
    TemporaryParameter *t = TemporaryParameter::gestance();
    QJsonObject fields{{QStringLiteral("currentSocketIp"), d->m_address}};
    if (t->m_leaving) {
        fields.insert(QStringLiteral("errMsg"), QString::fromUtf8("正常退出"));
        report(QStringLiteral("socketDisconnect"), fields);
        return;
    }
    qDebug() << "justChangeIp(bool isSuccess)" << isSuccess;
    if (isSuccess)
        return;
    fields.insert(QStringLiteral("errMsg"), QString::fromUtf8("连接失败"));
    report(QStringLiteral("socketDisconnect"), fields);
    qDebug().noquote() << QString::fromUtf8("掉线重连判断ing");
    if (++m_dropCount < 3)
        return;
    qDebug().noquote() << QString::fromUtf8("3次掉线 ~~~~~~11111~~~~~  ");
    emit autoChangeIpResult(QStringLiteral("showAutoChangeIpview"));
    t->m_enterFlag = QStringLiteral("C");
    const bool empty = t->m_preferredAddresses.isEmpty();
    autoChangeIp();
    m_dropCount = 0;
    if (empty)
        return;
    qDebug().noquote() << QString::fromUtf8("掉线自动重连1");
    report(QStringLiteral("changeSocketNetworkFinished"),
           {{QStringLiteral("beforeSocketIp"), d->m_previousAddress},
            {QStringLiteral("currentSocketIp"), d->m_address},
            {QStringLiteral("result"), 0},
            {QStringLiteral("errMsg"), QString::fromUtf8("连接失败")}});
    qDebug().noquote() << QString::fromUtf8("掉线自动重连2");
}

void SocketHandler::autoChangeIp()
{
    StudentData *d = StudentData::gestance();
    const QVariantList &list = TemporaryParameter::gestance()->m_preferredAddresses;
    QJsonObject fields{{QStringLiteral("currentSocketIp"), d->m_address}};
    d->m_previousAddress = d->m_address;
    qDebug().noquote() << "current ip " << d->m_address << d->m_port;
    if (list.isEmpty()) {
        qDebug().noquote() << QString::fromUtf8("优选Ip列表为空 ~~~~~~~~~~~~  ");
        emit autoChangeIpResult(QStringLiteral("autoChangeIpFail"));
        return;
    }
    int next = 0;
    for (int i = 0; i < list.size(); ++i) {
        if (list.at(i).toMap().value(QStringLiteral("ip")).toString() != d->m_address)
            continue;
        qDebug().noquote() << QString::fromUtf8("当前被链接Ip位置") << i;
        if (i != list.size() - 1) {
            qDebug().noquote() << "1111111111111111111111" << i << list.size();
            next = i + 1;
        } else {
            qDebug().noquote() << "222222222222222222";
        }
        break;
    }
    const QVariantMap entry = list.at(next).toMap();
    d->m_address = entry.value(QStringLiteral("ip")).toString();
    d->m_port = portText(entry.value(QStringLiteral("port"))).toInt();
    d->m_udpPort = portText(entry.value(QStringLiteral("udpPort"))).toInt();
    qDebug().noquote() << QString::fromUtf8("自动切换Iping ~~~~~~~~~~~  ") << m_switchCount << d->m_address << d->m_port;
    if (m_switchCount == list.size()) {
        qDebug().noquote() << QString::fromUtf8("全部切换完毕 掉线退出~~~~~~~~~~~  ");
        emit autoChangeIpResult(QStringLiteral("autoChangeIpFail"));
        return;
    }
    ++m_switchCount;
    fields.insert(QStringLiteral("doChangeSocketIp"), d->m_address);
    report(QStringLiteral("changeSocketNetwork"), fields);
}

void SocketHandler::interNetworkChange()
{
    QString name = m_timing.networkName ? m_timing.networkName() : systemNetworkName();
    name.remove(QLatin1Char('#'));
    name.remove(QLatin1Char('\n'));
    qDebug().noquote() << "====netTypeStr====" << name;
    const int type = networkTypeOf(name);
    if (type == m_networkType)
        return;
    m_networkType = type;
    report(QStringLiteral("network"), {{QStringLiteral("socketIp"), StudentData::gestance()->m_address}});
}

void SocketHandler::sendAudioQuality()
{
    const TemporaryParameter *t = TemporaryParameter::gestance();
    for (auto it = t->m_audioQuality.constBegin(); it != t->m_audioQuality.constEnd(); ++it) {
        const QString frame = audioQualityFrame(it.key(), it.value(), t->m_bitrate, t->m_supplier, t->m_videoType);
        if (!frame.isEmpty())
            sendMessage(frame);
    }
}

void SocketHandler::sendC2cDelay(qint64 teaS, qint64 serverS, qint64 timeDifference)
{
    sendMessage(c2cDelayFrame(teaS, serverS, now() + timeDifference));
}

void SocketHandler::disconnectSocket(bool)
{
    // The exit notice just sent gets its moment to leave.
    QEventLoop loop;
    QTimer::singleShot(m_timing.disconnectMs, &loop, &QEventLoop::quit);
    loop.exec();
    if (qobject_cast<::LuTCPSocket *>(m_socket))
        ::LuTCPSocket::disconnectLongLink();
}

} // namespace onetoone_sitin
