/*
 * Moves compact JSON messages between the classroom link and the room state. Inbound text arrives
 * in readMessage, waits in m_heldMessages while the history is being fetched and otherwise goes to
 * m_commands. Outbound text is put together by build, with a number asked from m_queue, and then
 * either waits in that queue or goes straight to m_socket. Each link-up restarts the queue and
 * puts the room entry into it. setSession has to run before messages are built or senders checked,
 * because ids and token are read from m_session at that moment.
 */
#include "SocketHandler.h"

#include "ClassroomWords.h"
#include "CompactMessage.h"
#include "EngineRecord.h"
#include "ContentReader.h"
#include "pc-common/log/mask/LogMask.h"
#include "platform/os/NetworkKind.h"
#include "LuTCPSocket.h"
#include "MessageTransport.h"
#include "platform/os/ProcessEnd.h"
#include "RoomHistoryFetcher.h"
#include "pc-common/engine/SendQueue.h"
#include "RoomState.h"
#include "TemporaryParameter.h"

#include <QDebug>
#include <QNetworkInterface>
#include <QStandardPaths>
#include <QTimer>

using W = ClassroomWords;

namespace {

const QString kJsonFailed = QStringLiteral("Error:Json错误,Json解析失败!");

// setSession fills the places strictly by position, so a new field needs the same place in both
// lists. %11 receives the numeric network code, 3 or 4, not the word kept in m_netType.
const QString kEnterRoomFrame = QStringLiteral(
    "1#SYSTEM{\"command\":\"enterRoom\",\"content\":{\"qqvoiceVersion\":\"1.8.2\",\"appVersion\":\"%1\","
    "\"recordVersion\":\"3.10.19\",\"MD5Pwd\":\"%2\",\"agoraVersion\":\"1.8\",\"userId\":\"%3\",\"userType\":\"%4\","
    "\"sysInfo\":\"%5\",\"phone\":\"%6\",\"lessonId\":\"%7\",\"deviceInfo\":\"%8\",\"lat\":\"%9\",\"lng\":\"%10\","
    "\"netType\":\"%11\",\"appSource\":\"LUMO\"},\"domain\":\"system\"}");

// The places do not follow the order of the stored text: sendAudioQuality passes its second part
// as delay, its third as lost and its first as quality.
const QString kAudioQualityFrame = QStringLiteral(
    "0#SYSTEM{\"command\":\"audioQuality\",\"content\":{\"userId\":\"%1\",\"delay\":\"%2\",\"lost\":\"%3\","
    "\"quality\":\"%4\",\"bitrate\":\"%5\",\"supplier\":\"%6\",\"videoType\":\"%7\"},\"domain\":\"system\"}");

SendQueue::Rules queueRules()
{
    SendQueue::Rules rules;
    // cmdEnterRoom stands in this list and in the unnumbered one: the room entry goes through the
    // queue but is not counted among the numbered messages.
    rules.queued = QStringList{W::cmdEnterRoom, W::cmdTrail,  W::cmdDoc,    W::cmdFinish,    W::cmdMuteAll,
                               W::cmdAuth,      W::cmdPage,   W::cmdAv,     W::cmdExitRoom,  W::cmdZoom,
                               W::cmdOperation, W::cmdReward, W::cmdRoll,   W::cmdResponder, W::cmdTimer};
    rules.unnumbered = QStringList{W::keyAck, W::cmdEnterRoom, W::cmdHb, W::cmdSynFin, W::cmdPoint};
    return rules;
}

// Rights, the lesson's state, its courseware and its media come from the
// teacher; the server's notices from the server. The own user passes both.
SenderTable senderTable()
{
    // Anyone is the starting rule, so a command not named below is not tied to a role. A new
    // command that only the teacher may give needs its own entry here.
    SenderTable table(SenderTable::Anyone);
    table.allow({W::cmdAuth, W::cmdMuteAll, W::cmdStartClass, W::cmdDoc, W::cmdPage, W::cmdZoom, W::cmdPlayAnimation,
                 W::cmdAv, W::cmdReward, W::cmdFinish},
                SenderTable::Teacher | SenderTable::Self);
    table.allow({W::cmdKickOut, W::cmdEnterFailed}, SenderTable::Server | SenderTable::Self);
    return table;
}

// Used only when the profile brings no list of its own. cmdFinish, cmdKickOut, cmdRoll,
// cmdResponder and cmdTimer are not in it.
const QStringList kReplayed{W::cmdTrail,     W::cmdPoint, W::cmdDoc,  W::cmdAv,        W::cmdAuth,
                            W::cmdMuteAll,   W::cmdPage,  W::cmdPlayAnimation, W::cmdZoom,
                            W::cmdOperation, W::cmdReward, W::cmdStartClass};

// The start-class record of this classroom.
QString recordPath()
{
    // This location depends on the application's name, so renaming the application makes it look
    // for the record elsewhere. The call only returns a path; it does not create the folder.
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation)
        + QStringLiteral("/stuClassBegin.dll");
}

// The room state the program handed in.
TemporaryParameter *temporary()
{
    // The constructor and sendAudioQuality use the result without a null check, so a room state
    // must be current before either runs.
    return RoomState::current();
}

} // namespace

// The first call builds the engine with its own link and the default timing and profile. The room
// state and the lesson record must therefore be in place before that call; later calls only return
// the same object.
SocketHandler *SocketHandler::getInstance()
{
    // Lives until the process ends, as the link and the board rely on it.
    static SocketHandler *instance = new SocketHandler();
    return instance;
}

// Members are built in the order the header declares them, not in the order written here: m_pages
// must stay declared before m_board, and m_board before m_commands, since each is handed to the
// next.
SocketHandler::SocketHandler(MessageTransport *transport, const Timing &timing, QObject *parent,
                             const SocketHandlerProfile &profile)
    : QObject(parent),
      m_timing(timing),
      m_profile(profile),
      m_record(EngineRecord::current()),
      m_senders(senderTable()),
      m_history(profile.replayed.isEmpty() ? kReplayed : profile.replayed),
      m_board(*this, m_pages),
      m_commands(*this, m_board, m_pages, recordPath()),
      m_linkLoss(*this)
{
    // Queued signal connections can carry these argument types only once they are registered under
    // the names used in the signals.
    qRegisterMetaType<MessageModel>("MessageModel");
    qRegisterMetaType<QMap<QString, QString>>("QMap<QString,QString>");
    qRegisterMetaType<QList<QString>>("QList<QString>");

    SendQueue::Timing queueTiming;
    queueTiming.pumpMs = m_timing.sendIntervalMs;
    queueTiming.resendCheckMs = m_timing.resendCheckMs;
    queueTiming.resendAfterMs = m_timing.resendAfterMs;
    queueTiming.resendRenewsSendTime = m_profile.resendRenewsSendTime;
    queueTiming.now = m_timing.now;
    m_queue = new SendQueue(queueRules(), queueTiming, this);
    // qOverload selects the variant that writes a text to the link. The one without arguments
    // pumps the queue, so the queue decides when a text leaves and this slot only passes it on.
    connect(m_queue, &SendQueue::transmit, this, qOverload<const QString &>(&SocketHandler::sendMessage));
    m_audioQualityTimer = new QTimer(this);
    m_audioQualityTimer->setInterval(m_timing.audioQualityMs);
    connect(m_audioQualityTimer, &QTimer::timeout, this, &SocketHandler::sendAudioQuality);

    TemporaryParameter *tp = temporary();
    // Both lambdas keep the pointer taken at construction, so page changes go on being written to
    // that room state even if another becomes current. It has to live as long as the page store
    // uses them.
    m_pages.setMirror({[tp](const QString &dockId) { tp->m_currentCoursewareId = dockId; },
                       [tp](const QString &dockId, int page) { tp->m_coursewarePageIndex.insert(dockId, page); }});

    restGoodIpList();

    LuTCPSocket *link = nullptr;
    if (transport) {
        m_socket = transport;
    } else {
        link = LuTCPSocket::createUnstarted(m_profile.backupsFromServerItems ? LuTCPSocket::Backups::ServerAddressItems
                                                                             : LuTCPSocket::Backups::LongLinkList,
                                            this);
        m_socket = link;
        m_ownsSocket = true;
    }
    connect(m_socket, &MessageTransport::readMsg, this, &SocketHandler::readMessage);
    // Directly connected slots run in the order of connection: listeners hear of the change first,
    // then the loss rules, and only then is the room entry queued. Keep this order when adding a
    // connection.
    connect(m_socket, &MessageTransport::marsLongLinkStatus, this, &SocketHandler::justNetConnect);
    connect(m_socket, &MessageTransport::marsLongLinkStatus, this, &SocketHandler::justChangeIp);
    connect(m_socket, &MessageTransport::marsLongLinkStatus, this, &SocketHandler::socketPrepareSlot);
    // Started only now: a link-up reported before these connections was lost,
    // and the student then waited in front of the room for ever.
    if (link)
        link->start();

    tp->m_currentCoursewareId = m_pages.currentDockId();
    m_audioQualityTimer->start();
    m_queue->start();
}

SocketHandler::~SocketHandler()
{
    // An owned link is deleted in the destructor's body, while the queue, pages and commands still
    // exist, so a signal it sends while closing still finds them. A transport handed in stays with
    // its owner.
    if (m_ownsSocket)
        delete m_socket;
}

void SocketHandler::setRecord(EngineRecord *record)
{
    if (record)
        m_record = record;
}

void SocketHandler::setServices(const SocketHandlerServices &services)
{
    m_services = services;
}

void SocketHandler::setSession(const SocketHandlerSession &session)
{
    m_session = session;
    const int code = networkCode(m_session.networkName);
    // A wireless interface gives code 3 and "wifi", any other 4 and "cable". The word goes into
    // the compact room entry if the profile asks for it, the number into m_enterRoomMsg.
    m_netType = code == 3 ? QStringLiteral("wifi") : QStringLiteral("cable");
    const SocketHandlerSession &s = m_session;
    m_enterRoomMsg = CompactMessage::fillFrame(kEnterRoomFrame, {s.appVersion, s.md5Pwd, s.selfId, s.userType, s.osName,
                                                                 s.phone, s.lessonId, s.deviceInfo, s.lat, s.lng,
                                                                 QString::number(code)});
    // The text contains the password hash and the phone number, hence the mask before logging.
    qDebug().noquote() << "==m_enterRoomMsg==" << LogMask::apply(m_enterRoomMsg);
    // Emitted last, so a listener already reads the new session, netType() and enterRoomText(). It
    // fires on every call, even when the code is unchanged.
    emit sigInterNetChange(code);
}

int SocketHandler::networkCode(const QString &interfaceName)
{
    return NetworkKind::isWireless(interfaceName) ? 3 : 4;
}

// ---- Building and sending -------------------------------------------------

QString SocketHandler::buildMessage(const QString &cmd, quint64 lid, quint64 uid, const QJsonObject &content)
{
    // Building has a side effect: the queue is asked for a number on each call, so a numbered text
    // that is built and then dropped can leave a gap.
    return CompactMessage::build(cmd, m_queue->takeNumber(cmd), lid, uid, content);
}

QString SocketHandler::build(const QString &cmd, const QJsonObject &content, const QString &lidText)
{
    return buildMessage(cmd, CompactMessage::wireId(lidText), CompactMessage::wireId(m_session.userId), content);
}

QString SocketHandler::sendTrail(const QJsonObject &content)
{
    // Checked before build, so that an empty stroke uses up no number.
    if (content.isEmpty())
        return QString();
    QJsonObject c = content;
    // The page store has the last word: insert replaces any dock or page id the caller already put
    // into the content.
    c.insert(W::contentDockId, CoursewarePageStore::wireId(m_pages.currentDockId()));
    c.insert(W::contentPageId, QString::number(m_pages.currentPage()));
    return build(W::cmdTrail, c, m_session.liveroomId);
}

// pageNo is the page the caller means, while the page id is the store's current page; the two may
// differ. The text is only returned, and sending it is up to the caller.
QString SocketHandler::sendPageOperation(int type, int pageNo, int totalNum, const QString &dockId)
{
    const QJsonObject c{{W::contentType, type},
                        {W::contentPageNo, pageNo},
                        {W::contentTotalNum, totalNum},
                        {W::contentPageId, QString::number(m_pages.currentPage())},
                        {W::contentDockId, dockId}};
    return build(W::cmdOperation, c, m_session.liveroomId);
}

QString SocketHandler::sendPointerPosition(int x, int y)
{
    return build(W::cmdPoint, QJsonObject{{W::contentX, x}, {W::contentY, y}}, m_session.liveroomId);
}

QString SocketHandler::sendResponder(int type, int time, const QString &name)
{
    QJsonObject c{{W::contentType, type}, {W::contentTime, time}};
    if (m_profile.responderName)
        c.insert(W::contentName, name);
    return build(W::cmdResponder, c, m_session.liveroomId);
}

QString SocketHandler::sendEnterRoom()
{
    // A new entry cancels a pending exit. If the flag stayed set, the next releasing
    // acknowledgement would end the process in the middle of the lesson.
    m_exitPending = false;
    qDebug().noquote() << "UID:" << m_session.userId << m_session.lessonId << CompactMessage::wireId(m_session.userId);
    QJsonObject c{{W::entryTk, m_session.token},          {W::entryAppVersion, m_session.appVersion},
                  {W::entrySysInfo, m_session.osName},     {W::entryDeviceInfo, m_session.deviceInfo},
                  {W::entryUserType, m_session.userType}, {W::entryPlat, m_session.plat}};
    if (m_profile.enterRoomNetType)
        c.insert(W::entryNetType, m_netType);
    return build(W::cmdEnterRoom, c, m_session.liveroomId);
}

// Goes past the queue, so the text does not wait behind a message in flight and is not filed there
// for resending.
QString SocketHandler::sendNow(const QString &cmd, const QJsonObject &content, const QString &lidText)
{
    const QString text = build(cmd, content, lidText);
    sendMessage(text);
    return text;
}

// Confirms whatever m_lastRecvSn holds, so that field must already be up to date when this is
// called.
QString SocketHandler::sendAck()
{
    // One per inbound message: written directly rather than through an object.
    const QString text = CompactMessage::buildAck(m_queue->takeNumber(W::keyAck), CompactMessage::wireId(m_session.liveroomId),
                                                  CompactMessage::wireId(m_session.userId), m_lastRecvSn);
    sendMessage(text);
    return text;
}

QString SocketHandler::sendHeartbeat()
{
    return sendNow(W::cmdHb, QJsonObject(), m_session.liveroomId);
}

QString SocketHandler::sendSynFin()
{
    return sendNow(W::cmdSynFin, QJsonObject(), m_session.liveroomId);
}

QString SocketHandler::sendFinish()
{
    // Set before sending, so that an acknowledgement arriving during the send already finds it.
    // Unlike the other builders here, the finish carries the lesson id instead of the live room
    // id.
    m_exitPending = true;
    return sendNow(W::cmdFinish, QJsonObject(), m_session.lessonId);
}

void SocketHandler::sendLocalMessage(const QString &message, bool append, bool redraw)
{
    // Page index 1 in a courseware message becomes the length of the default board's page list:
    // with four pages, "pageIndex":"1" leaves as "pageIndex":"4". Only this exact spelling without
    // spaces matches, and "courware" must stay as it is for the test to work.
    QString text = message;
    if (text.contains(QLatin1String("courware")) && m_pages.has(W::coursewareDefault))
        text.replace(QLatin1String("\"pageIndex\":\"1\""),
                     QStringLiteral("\"pageIndex\":\"%1\"").arg(m_pages.pages(W::coursewareDefault).size()));

    QJsonObject object;
    QString cmd;
    if (CompactMessage::parse(text, &object))
        cmd = object.value(W::keyCmd).toString();
    else
        qDebug().noquote() << "SocketHandler::sendLocalMessage" << kJsonFailed;

    // Local state changes before the message leaves, and apply receives the rewritten text. A text
    // without a readable cmd is neither applied nor sent, but a requested redraw still takes
    // place.
    if (!cmd.isEmpty())
        m_commands.apply(cmd, object, text);
    if (redraw)
        m_board.redraw();
    if (cmd.isEmpty())
        return;
    if (append)
        enqueueMessage(text);
    else
        sendMessage(text);
}

// Command and number are read back from the text itself, so the queue files exactly what will be
// sent. Text that is no JSON object is dropped without a log entry.
void SocketHandler::enqueueMessage(const QString &text)
{
    QJsonObject object;
    if (!CompactMessage::parse(text, &object))
        return;
    qint64 sn = 0;
    ContentReader::toInteger64(object.value(W::keySn), &sn);
    m_queue->enqueue(text, object.value(W::keyCmd).toString(), sn);
}

QStringList SocketHandler::queued() const
{
    return m_queue->queued();
}

QString SocketHandler::inFlight() const
{
    return m_queue->inFlight();
}

void SocketHandler::socketPrepareSlot(bool status)
{
    // Losing the link leaves the queue as it is; clearing waits for the next link-up.
    if (!status)
        return;
    // A fresh link starts with the room entry; what was queued or in flight is abandoned.
    m_queue->restart();
    // Must follow restart, which would otherwise throw away the entry as well.
    enqueueMessage(sendEnterRoom());
}

void SocketHandler::sendMessage()
{
    m_queue->pump();
}

void SocketHandler::sendMessage(const QString &message)
{
    // The empty check also serves reSubmitAnswer, whose text is empty until an answer is stored.
    if (message.isEmpty() || !m_socket)
        return;
    m_socket->sendMsg(message);
}

void SocketHandler::reSendMessage()
{
    m_queue->resendCheck();
}

void SocketHandler::acknowledged(bool released)
{
    // Both conditions are needed: ordinary acknowledgements must not end the program, and the
    // finish has to be pending, a state sendFinish sets and sendEnterRoom clears.
    if (released && m_exitPending)
        killProcess();
}

void SocketHandler::killProcess()
{
    qDebug().noquote() << "SocketHandler::killProcess after the lesson's finish";
    // The service replaces the real process end, so this call may return and callers must cope
    // with that.
    if (m_services.endOwnProcess)
        m_services.endOwnProcess();
    else
        ProcessEnd::endOwnProcess(0);
}

void SocketHandler::sendAudioQuality()
{
    const TemporaryParameter *tp = temporary();
    for (auto it = tp->m_audioQuality.constBegin(); it != tp->m_audioQuality.constEnd(); ++it) {
        const QStringList parts = it.value().split(QLatin1Char(','));
        // For key "77" the value "3,40,2" gives quality 3, delay 40 and lost 2. Anything without
        // exactly three parts is skipped; empty parts count, so ",," is still sent.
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

namespace {

// The message's object, or an empty one (logged under method) when text is no JSON object.
QJsonObject parsedOrLogged(const QString &text, const char *method)
{
    QJsonObject o;
    if (!CompactMessage::parse(text, &o))
        qDebug().noquote() << "SocketHandler::" + QLatin1String(method) << kJsonFailed;
    return o;
}

QString contentText(const QJsonObject &message, const QString &key)
{
    // A missing content or key reads as empty, and so does a value that is not a JSON string, such
    // as a page id sent as a number.
    return message.value(W::keyContent).toObject().value(key).toString();
}

} // namespace

QString SocketHandler::getMessageCmd(const QString &text)
{
    return parsedOrLogged(text, "getMessageCmd").value(W::keyCmd).toString();
}

QString SocketHandler::getMessageDockId(const QString &text)
{
    return contentText(parsedOrLogged(text, "getMessageDockId"), W::contentDockId);
}

QString SocketHandler::getMessagePageId(const QString &text)
{
    return contentText(parsedOrLogged(text, "getMessagePageId"), W::contentPageId);
}

QString SocketHandler::getMessageUid(const QString &text)
{
    // An unparsable text has no uid, so the sender reads as empty.
    return ClassCommands::senderOf(parsedOrLogged(text, "getMessageUid"));
}

void SocketHandler::readMessage(const QString &message)
{
    // Tested on the raw text and before the message may be held, so a running answer timer stops
    // at once even while the history is being fetched.
    if (m_answerTimer && message.contains(QLatin1String("autoPicture"))
        && !message.contains(QLatin1String("synchronize")))
        m_answerTimer->stop();
    // The history's local event loop delivers messages too: they wait for
    // the replay, so that it applies the room's commands in their order.
    if (m_historyPending) {
        m_heldMessages.append(message);
        return;
    }
    m_commands.receive(message);
}

void SocketHandler::handleHeldMessages()
{
    // The flag is tested on every turn because a held message may itself start another fetch; the
    // rest then stays in the list. takeFirst removes a message before it is handled, so a nested
    // call cannot handle it twice.
    while (!m_historyPending && !m_heldMessages.isEmpty())
        m_commands.receive(m_heldMessages.takeFirst());
}

void SocketHandler::handleMessage(const QString &text)
{
    QJsonObject object;
    if (!CompactMessage::parse(text, &object))
        return;
    // Goes directly to dispatch, so a message given here is not held back during a history fetch.
    m_commands.dispatch(object, text);
}

SenderTable::Ids SocketHandler::senderIds() const
{
    // The server's own messages carry "0", or no sender at all.
    return SenderTable::Ids{m_session.userId, {m_session.teacherId}, {QString(), QStringLiteral("0")}};
}

bool SocketHandler::senderAllowed(const QString &cmd, const QString &uid) const
{
    // The ids are gathered anew for each check, so the teacher of a later setSession counts at
    // once.
    if (m_senders.allows(cmd, uid, senderIds()))
        return true;
    qDebug().noquote() << "SocketHandler::handleMessage ignored" << cmd << "from" << uid;
    return false;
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
    // The caller's cmd decides what is applied; the one inside the text is not compared with it.
    m_commands.apply(cmd, object, text);
}

// ---- Room state after entry -------------------------------------------------

QString SocketHandler::buildSyncRequest(bool includeSelf)
{
    return RoomHistoryFetcher::body(CompactMessage::wireId(m_session.liveroomId),
                                    CompactMessage::wireId(m_session.userId), m_lastRecvSn, includeSelf);
}

bool SocketHandler::syncUserHistoryRequest(QJsonArray &msgs)
{
    RoomHistory::Request request;
    request.address = m_record->server().address;
    request.httpPort = m_profile.historyPort > 0 ? m_profile.historyPort : m_record->httpPort();
    request.token = m_session.token;
    request.body = buildSyncRequest(true).toUtf8();
    request.timeoutMs = m_timing.syncTimeoutMs;
    // The flag covers exactly the fetch, whose event loop may deliver messages to readMessage.
    // Those stay in m_heldMessages until handleHeldMessages is called, which this method does not
    // do itself.
    m_historyPending = true;
    const RoomHistory::Fetched fetched = RoomHistory::fetch(request);
    m_historyPending = false;
    // With lastRecvSn 120 and nextSn 0, the field becomes 120 unless the profile sets
    // historyMnNeedsSn, in which case the old value stays. A zero never overwrites it.
    if (fetched.lastRecvSn > 0 && (!m_profile.historyMnNeedsSn || fetched.nextSn > 0))
        m_lastRecvSn = fetched.lastRecvSn;
    if (fetched.nextSn > 0)
        m_queue->setNextNumber(fetched.nextSn);
    msgs = fetched.msgs;
    // The profile chooses between a complete history and a mere answer as success. msgs has been
    // replaced in either case, so the caller's former content is gone even on false.
    return m_profile.historyNeedsData ? fetched.complete : fetched.answered;
}

void SocketHandler::replayHistory(const QJsonArray &msgs)
{
    RoomHistory::Steps steps;
    steps.synFin = [this] { sendSynFin(); };
    steps.heartbeat = [this] { sendHeartbeat(); };
    // Replayed messages go straight to apply, as local ones do, and not through readMessage or
    // receive.
    steps.apply = [this](const QString &cmd, const QJsonObject &object, const QString &text) {
        m_commands.apply(cmd, object, text);
    };
    m_history.replay(msgs, steps);
}
