/*
 * Runs the previewer's side of the classroom protocol between LuTCPSocket and the views. Inbound
 * lines go through readMessage and parseMsg to a parser for their domain, while applyMessage makes
 * the page changes for live messages, replayed history and the user's own actions alike. A room
 * entry is a chain: the entry frame, the server's echo of it, history requests until the history
 * is complete, then the onlineState answer, which opens the send queue. Link reports arrive in
 * justChangeIp, which may start a walk through the servers in autoChangeIp. State that the views
 * share lives in TemporaryParameter, and most results leave as signals, many of them as
 * sigEnterOrSync codes.
 */
#include "SocketHandler.h"

#include "classroom/core/CompactMessage.h"
#include "pc-common/log/mask/LogMask.h"
#include "platform/os/NetworkKind.h"
#include "classroom/core/TemporaryParameter.h"
#include "onetoone-sitin/link/FrameQueue.h"
#include "onetoone-sitin/link/TextFrame.h"
#include "pc-common/json/JsonNumber.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>

namespace previewer {

namespace {
// A content field as text: numbers as whole decimals where they are whole
// (ids up to 2^53), anything else but text as empty.
QString textOf(const QJsonObject &o, const QString &key)
{
    const QJsonValue v = o.value(key);
    if (v.isString())
        return v.toString();
    if (v.isDouble()) {
        // The number 12 gives "12". A fraction falls back to 17 significant digits, enough to read
        // the same double back.
        const QString whole = JsonNumber::integerText(v);
        return whole.isEmpty() ? QString::number(v.toDouble(), 'g', 17) : whole;
    }
    return QString();
}

// Accepts a number or its text, as picture() sends sizes in quotes: 12.5 and "12.5" both give
// 12.5, a missing or unreadable value 0.
double numberOf(const QJsonObject &o, const QString &key)
{
    const QJsonValue v = o.value(key);
    return v.isDouble() ? v.toDouble() : v.toString().toDouble();
}

// Text that is not a number gives 0, which is then what the signals carry as the id.
long longOf(const QString &text)
{
    return long(text.toLongLong());
}

const char kBlankKey[] = "DEFAULT";

// The previewer's walk: every third drop moves once, through two rounds of
// the lines, the transport mode flipping between them.
ServerSwitcher::Rules previewerWalk()
{
    ServerSwitcher::Rules rules;
    rules.reportsOutcome = false;
    rules.lessonHoldsServer = false;
    return rules;
}

// The teacher's grants and answers naming a user.
SenderTable previewerSenders()
{
    SenderTable table(SenderTable::Anyone);
    table.allow({QStringLiteral("auth/enterRoom"), QStringLiteral("auth/control"), QStringLiteral("auth/exit"),
                 QStringLiteral("auth/gotoPage")},
                SenderTable::Teacher);
    return table;
}
} // namespace

// Wires the parts together but opens no connection; the link stays idle until newConnect. The
// signal connections are in place before that, so the first link-up is not missed.
SocketHandler::SocketHandler(QObject *parent, const Timing &timing)
    : QObject(parent)
    , m_timing(timing)
    , m_record(launchRecord())
    , m_switcher(previewerWalk())
    , m_senders(previewerSenders())
{
    m_clock.start();
    TemporaryParameter *t = TemporaryParameter::gestance();

    m_sendQueue = new onetoone_sitin::FrameQueue(m_timing.pumpMs, m_timing.resendAfterMs, [this] { return now(); }, this);
    // The queue decides when a text goes out, first or repeated, and this slot merely passes it to
    // the link.
    connect(m_sendQueue, &SendQueue::transmit, this, qOverload<const QString &>(&SocketHandler::sendMessage));
    m_audioQualityTimer = new QTimer(this);
    m_audioQualityTimer->setInterval(m_timing.audioQualityMs);
    connect(m_audioQualityTimer, &QTimer::timeout, this, &SocketHandler::sendAudioQuality);

    restGoodIpList(m_record);

    m_link = new LuTCPSocket(this, m_timing.link);
    connect(m_link, &LuTCPSocket::readMsg, this, &SocketHandler::readMessage);
    // Qt calls directly connected slots in the order of connection, so sigNetworkOnline reports a
    // drop before justChangeIp can start a switch that reports a new link-up.
    connect(m_link, &LuTCPSocket::hasNetConnects, this, &SocketHandler::sigNetworkOnline);
    connect(m_link, &LuTCPSocket::hasNetConnects, this, &SocketHandler::justChangeIp);
    connect(m_link, &LuTCPSocket::tcpConnectFail, this, &SocketHandler::autoChangeIp);

    // Built once from the launch record and sent unchanged by onReLogin; setRecord does not build
    // it again.
    m_enterRoomMessage =
        buildEnterRoomMessage(m_timing.networkName ? m_timing.networkName() : t->m_networkName, m_record);
    // Set by hand because m_pages made its first list in its own constructor, before the mirror
    // below was attached.
    t->m_currentCoursewareId = QStringLiteral("DEFAULT");
    CoursewarePageStore::Mirror mirror;
    mirror.currentDock = [](const QString &key) { TemporaryParameter::gestance()->m_currentCoursewareId = key; };
    mirror.pageIndexSaved = [](const QString &key, int page) {
        TemporaryParameter::gestance()->m_coursewarePageIndex.insert(key, page);
    };
    m_pages.setMirror(mirror);
}

SocketHandler::~SocketHandler() = default;

qint64 SocketHandler::now() const
{
    return m_timing.now ? m_timing.now() : m_clock.elapsed();
}

onetoone_sitin::SessionRecord *SocketHandler::launchRecord()
{
    static PreviewerRecord record;
    return &record;
}

// Null goes back to the launch record. The caller keeps ownership, and the record must outlive its
// use here.
void SocketHandler::setRecord(onetoone_sitin::SessionRecord *record)
{
    m_record = record ? record : launchRecord();
}

QString SocketHandler::buildEnterRoomMessage(const QString &networkName, const onetoone_sitin::SessionRecord *record)
{
    onetoone_sitin::EnterRoomValues v = record->entryValues();
    v.qqvoiceVersion = QStringLiteral("1.8.2");
    v.withLessonType = false;
    v.userType = QStringLiteral("teacher");
    // A wireless network is reported as "3", anything else as "4".
    v.netType = NetworkKind::isWireless(networkName) ? QStringLiteral("3") : QStringLiteral("4");
    return onetoone_sitin::enterRoomFrame(v);
}

void SocketHandler::restGoodIpList(onetoone_sitin::SessionRecord *record)
{
    ServerSwitcher::prepare(TemporaryParameter::gestance()->m_serverAddressItems, record->server());
}

bool SocketHandler::audioQualityRunning() const
{
    return m_audioQualityTimer->isActive();
}

// Overrides the gate that normally opens with the onlineState answer and closes for a new login or
// a change of server.
void SocketHandler::setReady(bool ready)
{
    m_sendQueue->setOpen(ready);
}

void SocketHandler::enqueue(const QString &text)
{
    m_sendQueue->enqueue(text);
}

void SocketHandler::readMessage(const QString &line)
{
    const onetoone_sitin::InboundFrame frame = onetoone_sitin::readLooseFrame(line);
    // An answer is only built from a number.
    if (!frame.valid) {
        qDebug().noquote() << "SocketHandler::readMessage dropped a line without a sequence number:"
                           << LogMask::apply(line.left(200));
        return;
    }
    // The answer goes out before m_inbound.take decides, so a frame it refuses is still
    // acknowledged. Number 0 gets no answer here; in UDP mode the link has seen to it.
    if (frame.number != QLatin1String("0"))
        sendMessage(onetoone_sitin::acknowledgement(frame.number));
    if (!m_inbound.take(frame))
        return;
    // A header time of 0 (the link-up notice) is no server time.
    if (frame.serverTime != 0)
        TemporaryParameter::gestance()->m_lastServerTime = frame.serverTime;
    parseMsg(frame.number, frame.senderId, frame.json);
}

// Takes a frame's parts and passes it on by its domain; an unknown domain, or JSON that is not an
// object, changes nothing. Page messages go straight to applyMessage and a redraw, while draw
// messages first pass parseDraw, which keeps some of them from the page store.
void SocketHandler::parseMsg(const QString &sequence, const QString &sender, const QString &body)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(body.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError) {
        qDebug().noquote() << "SocketHandler::parseMsg::error" << LogMask::apply(body.left(2000));
        return;
    }
    if (!doc.isObject())
        return;
    const QJsonObject message = doc.object();
    const QString domain = message.value(QLatin1String("domain")).toString();
    const QString command = message.value(QLatin1String("command")).toString();
    const QJsonValue content = message.value(QLatin1String("content"));
    if (domain == QLatin1String("server")) {
        parseServer(command, content, sequence);
    } else if (domain == QLatin1String("draw")) {
        parseDraw(command, message, body, sender);
    } else if (domain == QLatin1String("page")) {
        applyMessage(body, sender);
        drawShownPage();
    } else if (domain == QLatin1String("auth")) {
        parseAuth(command, content.toObject(), sender);
    } else if (domain == QLatin1String("control")) {
        parseControl(command, content, sender);
    }
}

// Asks the sender table about "domain/command". An entry not listed there is open to anyone, so
// the check has effect for the auth commands named in previewerSenders. Live messages and history
// replay both use it.
bool SocketHandler::fromTeacher(const QString &sender, const QString &domain, const QString &command) const
{
    const QString what = domain + QLatin1Char('/') + command;
    SenderTable::Ids ids;
    ids.self = m_record->selfId();
    ids.teachers << m_record->teacherId();
    if (m_senders.allows(what, sender, ids))
        return true;
    qDebug().noquote() << "SocketHandler::parseMsg ignored" << what << "from" << sender;
    return false;
}

void SocketHandler::parseServer(const QString &command, const QJsonValue &contentValue, const QString &sequence)
{
    TemporaryParameter *t = TemporaryParameter::gestance();
    const QJsonObject content = contentValue.toObject();
    if (command == QLatin1String("response")) {
        // The content is not compared with the text in flight: whichever response arrives settles
        // it.
        m_sendQueue->acknowledgeAny();
    } else if (command == QLatin1String("totalTime")) {
        emit sigCurrentLessonTimer(textOf(content, QStringLiteral("time")).toInt());
    } else if (command == QLatin1String("reLogin")) {
        onReLogin();
    } else if (command == QLatin1String("enterRoom")) {
        const QString u = textOf(content, QStringLiteral("userId"));
        // The server's echo of our own entry continues the entry chain with the history request.
        // It returns early so that our own id is not taken for someone else entering.
        if (u == m_record->selfId() && sequence == QLatin1String("0")) {
            emit sigEnterOrSync(1);
            sendHistoryRequest();
            m_record->addUserInRoom(u);
            return;
        }
        m_record->setOtherUserEntered();
        m_record->addUserInRoom(u);
        for (const Student &s : m_record->students()) {
            if (s.userId != u)
                continue;
            if (s.type.contains(QLatin1Char('A'))) {
                emit sigSendUserId(u);
                emit sigEnterOrSync(3);
            }
            // The search ends at the first student with this id, whatever the type, so the signals
            // go out at most once.
            break;
        }
    } else if (command == QLatin1String("synchronize")) {
        parseHistory(content);
    } else if (command == QLatin1String("onlineState")) {
        const QJsonArray ids = contentValue.toArray();
        t->m_teacherOnline = false;
        t->m_studentAOnline = false;
        // A list of one id or none means nobody else is there, and both online flags stay false.
        // The queue is opened further down in either case.
        if (ids.size() > 1) {
            const QList<Student> students = m_record->students();
            for (const QJsonValue &v : ids) {
                const QString u = v.isDouble() ? JsonNumber::truncatedText(v) : v.toString();
                if (u == m_record->teacherId())
                    t->m_teacherOnline = true;
                m_record->setOtherUserEntered();
                m_record->addUserInRoom(u);
                for (const Student &s : students) {
                    if (s.userId == u && s.type.contains(QLatin1Char('A'))) {
                        t->m_studentAOnline = true;
                        emit sigSendUserId(u);
                    }
                }
            }
            emit sigEnterOrSync(14);
            if (m_record->selfType() == QLatin1String("B"))
                emit sigEnterOrSync(6);
        }
        // The last step of the entry. parseHistory asked for this answer once the history was
        // complete, so queued texts go out after the pages have caught up.
        m_sendQueue->setOpen(true);
    } else if (command == QLatin1String("exitRoom")) {
        const QString u = textOf(content, QStringLiteral("userId"));
        m_record->removeUserInRoom(u);
        if (u == m_record->teacherId())
            t->m_inClassroom = false;
        emit sigExitRoomIds(u);
    } else if (command == QLatin1String("changeAudio")) {
        m_currentSupplier = textOf(content, QStringLiteral("supplier"));
        m_currentVideoType = textOf(content, QStringLiteral("videoType"));
        t->m_supplier = m_currentSupplier;
        t->m_videoType = m_currentVideoType;
        emit sigEnterOrSync(61);
    } else if (command == QLatin1String("enterFailed")) {
        emit sigEnterOrSync(0);
    } else if (command == QLatin1String("startClass")) {
        const QString total = textOf(content, QStringLiteral("totalTime"));
        t->m_inClassroom = true;
        t->m_classStarted = true;
        // startClass settles the text in flight in the same way as a response does.
        m_sendQueue->acknowledgeAny();
        emit sigStartClassTimeData(total);
        AudioVideoPlaySetting &av = t->m_playSetting;
        if (!t->m_avResumed && av.controlType == QLatin1String("play")) {
            // Moves the playing position on by the time passed since the avControl message,
            // milliseconds turned into seconds. With a start of 30, a message at 1000000 and
            // server time 1045000, it is 30 + 45 = 75. m_avResumed limits this to one resume.
            const qint64 start = av.startTime.toLongLong() + (t->m_lastServerTime - av.avTimestamp) / 1000;
            av.startTime = QString::number(start);
            emit sigAvUrl(av.avType, av.startTime, av.controlType, av.avUrl);
            t->m_avResumed = true;
        }
        // Does nothing when the history already held a startClass, so replayed pages are kept.
        resetPageModels();
    } else if (command == QLatin1String("disconnect")) {
        emit sigDroppedRoomIds(textOf(content, QStringLiteral("userId")));
    } else if (command == QLatin1String("deviceInfos")) {
        onDeviceInfos(contentValue.toArray());
    } else if (command == QLatin1String("changeCmd")) {
        const QString c = textOf(content, QStringLiteral("cmd"));
        const QString data = textOf(content, QStringLiteral("data"));
        if (c == QLatin1String("server")) {
            // The whole server entry is read, changed and written back, so its other values stay.
            // It must be stored before newConnect, which takes address and port from the record.
            onetoone_sitin::SessionRecord::Server server = m_record->server();
            server.ip = data;
            server.port = textOf(content, QStringLiteral("port")).toInt();
            m_record->setServer(server);
            t->m_ipChangeState = QStringLiteral("C");
            m_sendQueue->setOpen(false);
            m_link->newConnect();
        } else if (c == QLatin1String("supplier")) {
            emit sigChangedWay(data);
        } else if (c == QLatin1String("page")) {
            emit sigChangedPage();
        }
    } else if (command == QLatin1String("kickOut")) {
        emit sigEnterOrSync(88);
    }
}

void SocketHandler::onDeviceInfos(const QJsonArray &entries)
{
    // With fewer than two entries there is no other device to report on.
    if (entries.size() < 2)
        return;
    TemporaryParameter *t = TemporaryParameter::gestance();
    QString version = QStringLiteral("0");
    for (const QJsonValue &v : entries) {
        const QJsonObject e = v.toObject();
        t->m_systemInfo.insert(textOf(e, QStringLiteral("userId")), textOf(e, QStringLiteral("sysInfo")));
        // The last entry's version is the one that counts below.
        version = textOf(e, QStringLiteral("appVersion"));
    }
    const QStringList parts = version.split(QLatin1Char('.'));
    // Needs a main version above 2 and at least two parts: "3.0.1" gives true, "2.9" false, and
    // "3" alone false as well.
    emit sigStudentAppversion(parts.size() >= 2 && parts.first().toInt() > 2);
}

// Asks for what follows m_inbound.number. It uses sendNow and not enqueue, because the queue is
// still closed at this stage of the entry.
void SocketHandler::sendHistoryRequest()
{
    m_sendQueue->sendNow(
        onetoone_sitin::synchronizeFrame(m_sendQueue->nextNumber(), m_inbound.number, m_includeSelfMsg));
}

// Replays recorded messages through applyMessage, one answer at a time. An answer whose state is
// not "complete" leads to another request, and the steps that announce the finished entry wait for
// the last answer.
void SocketHandler::parseHistory(const QJsonObject &content)
{
    m_synchronizing = true;
    const QJsonValue commands = content.value(QLatin1String("commands"));
    if (!commands.isArray() && !commands.isUndefined())
        qDebug().noquote() << "SocketHandler::parseMsg history without a command list";
    int skipped = 0;
    for (const QJsonValue &v : commands.toArray()) {
        const QString line = v.toString();
        const int p1 = line.indexOf(QLatin1Char('#'));
        const int p2 = p1 < 0 ? -1 : line.indexOf(QLatin1Char('#'), p1 + 1);
        const int c = line.indexOf(QLatin1Char(':'));
        // Requires two # marks and a colon between them with room on both sides. A missing colon
        // gives -1 and fails the same test, so the mid calls below get no negative length.
        if (p1 < 0 || p2 < 0 || c <= p1 + 1 || c >= p2 - 1) {
            ++skipped;
            continue;
        }
        // One enclosing character on each side is cut off. In "7#(12:1000)#{}" the marks are at 1
        // and 11 and the colon at 5, so the time is four characters from 6, "1000", and the sender
        // two characters from 3, "12".
        const QString time = line.mid(c + 1, p2 - c - 2);
        TemporaryParameter *t = TemporaryParameter::gestance();
        if (line.contains(QLatin1String("startClass")))
            t->m_classStartTime = time;
        // applyMessage sees only the JSON part, so the time of the avControl message has to be
        // kept here; startClass later counts the playing position from it.
        if (line.contains(QLatin1String("avControl")))
            t->m_playSetting.avTimestamp = time.toLongLong();
        applyMessage(line.mid(p2 + 1), line.mid(p1 + 2, c - p1 - 2));
    }
    if (skipped > 0)
        qDebug().noquote() << "SocketHandler::parseMsg history lines skipped without the line form:" << skipped;
    if (content.value(QLatin1String("state")).toString() != QLatin1String("complete")) {
        sendHistoryRequest();
        m_synchronizing = false;
        return;
    }
    // Its answer opens the send queue, so it is sent once no further history request is due.
    m_sendQueue->sendNow(onetoone_sitin::onlineStateFrame(m_sendQueue->nextNumber()));
    // Later history requests, such as those after a new login, carry "0" here.
    m_includeSelfMsg = QStringLiteral("0");
    TemporaryParameter::gestance()->m_brushPermissions = m_authByUser;
    emit sigAuthtrail(m_authByUser);
    drawShownPage();
    emit sigEnterOrSync(2);
    // Set after the replay, during which applyMessage held back its question signals. The block
    // below sends the final position once in their place.
    m_historyLoaded = true;
    if (!m_currentPlanId.isEmpty() || !m_currentColumnId.isEmpty()) {
        emit sigPlanChange(0, longOf(m_currentPlanId), longOf(m_currentColumnId));
        emit sigCurrentQuestionId(m_currentPlanId, m_currentColumnId, m_currentQuestionId, m_currentOffsetY,
                                  m_questionButtonStatus);
        emit sigCurrentColumn(longOf(m_currentPlanId), longOf(m_currentColumnId));
        emit sigOffsetY(m_currentOffsetY);
    }
    m_synchronizing = false;
}

// Live draw messages take one of three ways: some raise only a signal, strokes are stored and
// drawn as a single line, and the rest are stored and followed by a full redraw.
void SocketHandler::parseDraw(const QString &command, const QJsonObject &message, const QString &body,
                              const QString &sender)
{
    const QJsonObject content = message.value(QLatin1String("content")).toObject();
    if (command == QLatin1String("questionAnswer")) {
        if (MessageModel *page = m_pages.currentPagePtr())
            PreviewerPageStore::setQuestionButton(*page, false);
        // The lesson id stands beside the content in the message, not inside it.
        emit sigAnalysisQuestionAnswer(longOf(textOf(message, QStringLiteral("lessonId"))),
                                       textOf(content, QStringLiteral("questionId")),
                                       textOf(content, QStringLiteral("planId")),
                                       textOf(content, QStringLiteral("columnId")));
        return;
    }
    if (command.contains(QLatin1String("answerPicture")))
        return;
    // A live column change is passed on as a signal and leaves m_pages alone. The store changes
    // when a column message reaches applyMessage, from the history or from sendLocalMessage.
    if (command.contains(QLatin1String("column"))) {
        emit sigSynColumn(textOf(content, QStringLiteral("planId")), textOf(content, QStringLiteral("columnId")));
        return;
    }
    applyMessage(body, sender);
    // A stroke adds to what is already on show, so the new line is enough and the page need not be
    // drawn again.
    if (command == QLatin1String("trail") || command == QLatin1String("polygon") || command == QLatin1String("ellipse"))
        emit sigDrawLine(body);
    else
        drawShownPage();
}

// Requests are announced to the views, whoever sent them; grants count only from a permitted
// sender, and all but control must also name this user. sigSendUserId goes before the code, so the
// receiver knows whom the code is about.
void SocketHandler::parseAuth(const QString &command, const QJsonObject &content, const QString &sender)
{
    TemporaryParameter *t = TemporaryParameter::gestance();
    const QString u = textOf(content, QStringLiteral("userId"));
    const QString a = textOf(content, QStringLiteral("auth"));
    if (command == QLatin1String("gotoPageRequest")) {
        t->m_pageRequestUserId = u;
        m_pageRequestPending = true;
        emit sigSendUserId(u);
        emit sigEnterOrSync(8);
    } else if (command == QLatin1String("exitRequest") || command == QLatin1String("finishReq")) {
        t->m_exitRequestUserId = u;
        emit sigSendUserId(u);
        emit sigEnterOrSync(command == QLatin1String("exitRequest") ? 10 : 50);
    } else if (command == QLatin1String("enterRoomRequest")) {
        t->m_enterRequestUserId = u;
        emit sigSendUserId(u);
        emit sigEnterOrSync(11);
    } else if (command == QLatin1String("enterRoom")) {
        if (u != m_record->selfId() || !fromTeacher(sender, QStringLiteral("auth"), command))
            return;
        if (a == QLatin1String("1")) {
            t->m_inClassroom = true;
            emit sigEnterOrSync(66);
        } else {
            emit sigEnterOrSync(67);
        }
    } else if (command == QLatin1String("control")) {
        if (!fromTeacher(sender, QStringLiteral("auth"), command))
            return;
        // Kept in two maps: parseHistory later replaces the shared one with m_authByUser, so a
        // grant missing there would be lost after the next synchronisation.
        m_authByUser.insert(u, a);
        t->m_brushPermissions.insert(u, a);
        t->m_lastPermissionUserId = u;
        emit sigAuthtrail(m_authByUser);
    } else if (command == QLatin1String("exit")) {
        if (u != m_record->selfId() || !fromTeacher(sender, QStringLiteral("auth"), command))
            return;
        emit sigEnterOrSync(a == QLatin1String("1") ? 63 : 64);
    } else if (command == QLatin1String("gotoPage")) {
        if (u != m_record->selfId() || !fromTeacher(sender, QStringLiteral("auth"), command))
            return;
        // The earlier value tells a withdrawal from a refusal: "1" followed by "0" gives code 72,
        // "0" followed by "0" gives 71, and a grant gives 70.
        const QString before = t->m_pagePermission;
        t->m_pagePermission = a;
        if (before == QLatin1String("1") && a == QLatin1String("0"))
            emit sigEnterOrSync(72);
        else
            emit sigEnterOrSync(a == QLatin1String("1") ? 70 : 71);
    }
}

void SocketHandler::parseControl(const QString &command, const QJsonValue &contentValue, const QString &sender)
{
    TemporaryParameter *t = TemporaryParameter::gestance();
    const QJsonObject content = contentValue.toObject();
    // Commands are matched by a part of their name, and the first match in the chain below wins. A
    // new name that contains one of the earlier ones must be tested before it.
    auto has = [&command](const char *name) { return command.contains(QLatin1String(name)); };
    if (has("magicface")) {
        // Here the content is plain text and not an object; an object or an empty text is ignored.
        if (contentValue.isString() && !contentValue.toString().isEmpty())
            emit sigSendHttpUrl(contentValue.toString());
    } else if (has("finishClass")) {
        emit sigStudentEndClass(sender);
        t->m_classFinished = true;
    } else if (has("settinginfo")) {
        const QString u = textOf(content, QStringLiteral("userId"));
        const QJsonObject infos = content.value(QLatin1String("infos")).toObject();
        const QString camera = textOf(infos, QStringLiteral("camera"));
        const QString microphone = textOf(infos, QStringLiteral("microphone"));
        if (textOf(infos, QStringLiteral("ishideapp")) == QLatin1String("1")) {
            emit sigSendUserId(u);
            emit sigEnterOrSync(52);
        }
        m_record->userStatus().insert(u, qMakePair(camera, microphone));
        emit sigUserIdCameraMicrophone(u, camera, microphone);
        emit sigEnterOrSync(68);
    } else if (has("avControl")) {
        // A live command goes straight to the player. The stored setting that startClass resumes
        // from is filled by applyMessage.
        emit sigAvUrl(textOf(content, QStringLiteral("avType")), textOf(content, QStringLiteral("startTime")),
                      textOf(content, QStringLiteral("controlType")), textOf(content, QStringLiteral("avUrl")));
    } else if (has("cursor")) {
        emit sigPointerPosition(numberOf(content, QStringLiteral("X")), numberOf(content, QStringLiteral("Y")));
    } else if (has("zoomInOut")) {
        const double y = numberOf(content, QStringLiteral("offsetY"));
        // Only the vertical offset is taken from the message; the horizontal offset is fixed at 0
        // and the ratio at 1.
        emit sigZoomInOut(0.0, y, 1.0);
        emit sigOffsetY(y);
    } else if (has("closeAnswerParsing")) {
        emit sigIsOpenAnswer(false, textOf(content, QStringLiteral("questionId")),
                             textOf(content, QStringLiteral("childQuestionId")));
    } else if (has("openAnswerParsing")) {
        emit sigIsOpenAnswer(true, textOf(content, QStringLiteral("questionId")),
                             textOf(content, QStringLiteral("childQuestionId")));
    } else if (has("openCorrect")) {
        emit sigIsOpenCorrect(true);
    } else if (has("closeCorrect")) {
        emit sigIsOpenCorrect(false);
    }
}

void SocketHandler::onReLogin()
{
    // The queued text in flight goes back first, to be numbered again; the
    // entry chain is sent again by the new entry anyway.
    m_sendQueue->requeueInFlight();
    m_sendQueue->setOpen(false);
    // Begins the entry chain anew. The queue was closed just before, so queued texts wait until
    // the new onlineState answer while this frame goes out at once.
    m_sendQueue->sendNow(m_enterRoomMessage);
}

void SocketHandler::sendMessage(const QString &message)
{
    m_link->sendMsg(message);
}

void SocketHandler::sendMessage()
{
    m_sendQueue->pump();
}

// Sends one report per user straight over the link. These bypass the queue, so a report that falls
// into a drop is not repeated; the next interval brings a new one. An empty frame is skipped.
void SocketHandler::sendAudioQuality()
{
    const TemporaryParameter *t = TemporaryParameter::gestance();
    for (auto it = t->m_audioQuality.constBegin(); it != t->m_audioQuality.constEnd(); ++it) {
        const QString report =
            onetoone_sitin::audioQualityFrame(it.key(), it.value(), t->m_bitrate, t->m_supplier, t->m_videoType);
        if (!report.isEmpty())
            m_link->sendMsg(report);
    }
}

// Handles both directions of the link report: a link-up starts the timers and ends a pending
// switch, a drop may begin one. It can be entered again from inside autoChangeIp, because
// connecting there may report the new state before it returns.
void SocketHandler::justChangeIp(bool isSuccess)
{
    TemporaryParameter *t = TemporaryParameter::gestance();
    if (isSuccess) {
        m_sendQueue->acknowledgeAny();
        // The pump and the reports run from the first link-up on.
        if (!m_sendQueue->running())
            m_sendQueue->start();
        if (!m_audioQualityTimer->isActive())
            m_audioQualityTimer->start();
    }
    // After the class a lost link is expected, so no server change is begun and no result is
    // announced.
    if (t->m_classFinished) {
        qDebug().noquote() << "===SocketHandler::justChangeIp===";
        return;
    }
    qDebug().noquote() << "justChangeIp(bool isSuccess)" << isSuccess << m_changingAddress << m_linkRecovered;
    if (!isSuccess && m_switcher.linkReport(false, t->m_classStarted) == ServerSwitcher::Report::StartSwitch) {
        // Set before autoChangeIp, because the new link can come up inside that call. The nested
        // link-up then finds the flag, clears it and reports the success.
        m_changingAddress = true;
        emit autoChangeIpResult(QStringLiteral("showAutoChangeIpview"));
        t->m_ipChangeState = QStringLiteral("C");
        autoChangeIp();
    }
    if (m_changingAddress) {
        m_changingAddress = false;
        if (isSuccess)
            emit autoChangeIpResult(QStringLiteral("autoChangeIpSuccess"));
        m_linkRecovered = true;
    } else {
        emit sigAutoConnectionNetwork();
    }
}

// Makes one step of the walk. When newConnect fails it emits tcpConnectFail, which calls this
// method again, so the servers are tried one after another until the switcher reports that none is
// left.
void SocketHandler::autoChangeIp()
{
    // The record still holds the old mode here. It names the transport to shut down, so this must
    // come before the flip below.
    m_link->resetDisConnect(m_record->socketFlag());
    const ServerSwitcher::Move move =
        m_switcher.move(TemporaryParameter::gestance()->m_serverAddressItems, m_record->server().ip);
    if (move.outcome == ServerSwitcher::Move::NoServers) {
        m_changingAddress = false;
        emit autoChangeIpResult(QStringLiteral("autoChangeIpFail"));
        return;
    }
    // Stored even when the walk is exhausted, so the record then names the server the switcher
    // settled on although no connection is tried.
    m_record->setServer(move.server);
    if (move.outcome == ServerSwitcher::Move::Exhausted) {
        emit autoChangeIpResult(QStringLiteral("autoChangeIpFail"));
        return;
    }
    if (move.flipMode)
        m_record->setSocketFlag(!m_record->socketFlag());
    // The new server knows nothing of this session yet; queued texts wait for the onlineState
    // answer of the next room entry.
    m_sendQueue->setOpen(false);
    m_link->newConnect();
}

// With autoReconnect true the link is left as it is, so its own retries go on.
void SocketHandler::disconnectSocket(bool autoReconnect)
{
    if (!autoReconnect)
        m_link->disConnect();
}

bool SocketHandler::classFinished() const
{
    return TemporaryParameter::gestance()->m_classFinished;
}

void SocketHandler::setClassFinished(bool finished)
{
    TemporaryParameter::gestance()->m_classFinished = finished;
}

QObject *SocketHandler::linkObject() const
{
    return m_link;
}

bool SocketHandler::shownPageIsCourseware()
{
    return shownPage().isCourseware != 0;
}

MessageModel SocketHandler::shownPage()
{
    // A list without pages still gives the views something to draw: a blank page numbered 0 of 0.
    if (!m_pages.clampedPage()) {
        MessageModel blank = PreviewerPageStore::blankPage();
        blank.setPage(0, 0);
        return blank;
    }
    return m_pages.shownPage();
}

void SocketHandler::drawShownPage()
{
    emit sigDrawPage(shownPage());
}

// A list key "12|34" gives plan "12" and column "34". A plain courseware key has no second part;
// the result is then false and the outputs stay untouched.
bool SocketHandler::columnOfCurrent(QString *planId, QString *columnId) const
{
    const QStringList parts = m_pages.currentDockId().split(QLatin1Char('|'));
    if (parts.size() < 2)
        return false;
    *planId = parts.at(0);
    *columnId = parts.at(1);
    return true;
}

void SocketHandler::emitQuestionOfPage(const MessageModel &page)
{
    QString plan, column;
    if (columnOfCurrent(&plan, &column))
        emit sigCurrentQuestionId(plan, column, page.questionId, page.offsetY, PreviewerPageStore::questionButton(page));
}

int SocketHandler::getCurrentCoursewarePage(const QString &key) const
{
    return m_pages.rememberedPage(key);
}

// Changes the page store and the session state for one message, with userId as its sender. Strokes
// and undo belong to that user, and permission changes are checked against it. Text that is not a
// JSON object, or a command not listed, is ignored. Drawing is mostly left to the caller.
void SocketHandler::applyMessage(const QString &message, const QString &userId)
{
    const QJsonDocument doc = QJsonDocument::fromJson(message.toUtf8());
    if (!doc.isObject())
        return;
    const QJsonObject o = doc.object();
    const QString domain = o.value(QLatin1String("domain")).toString();
    const QString command = o.value(QLatin1String("command")).toString();
    const QJsonObject content = o.value(QLatin1String("content")).toObject();
    TemporaryParameter *t = TemporaryParameter::gestance();
    auto is = [&](const char *dom, const char *cmd) {
        return domain == QLatin1String(dom) && command == QLatin1String(cmd);
    };
    QString plan, column;
    // Taken before the message is applied, so it describes the list the message was meant for.
    const bool inColumn = columnOfCurrent(&plan, &column);

    if (is("draw", "courware")) {
        const QString docId = textOf(content, QStringLiteral("docId"));
        if (docId.isEmpty())
            return;
        QStringList urls;
        for (const QJsonValue &v : content.value(QLatin1String("urls")).toArray())
            urls.append(v.toString());
        m_pages.insertCoursewarePages(urls, docId);
        // A courseware without pages must not leave the page past the end.
        if (m_pages.currentPage() >= m_pages.pageCount())
            m_pages.setCurrentPage(qMax(0, m_pages.pageCount() - 1));
        m_currentPlanId = docId;
    } else if (is("page", "goto")) {
        const int last = qMax(0, m_pages.pageCount() - 1);
        // Kept inside the list: with five pages "9" becomes 4 and "-1" becomes 0. Text that is not
        // a number also gives 0.
        const int p = qBound(0, textOf(content, QStringLiteral("page")).toInt(), last);
        m_pages.setCurrentPage(p);
        if (inColumn && m_pages.pageCount() >= 2) {
            // Page p stays on show, while the column's remembered page is set to 1.
            m_pages.rememberPage(1);
            if (m_historyLoaded)
                emitQuestionOfPage(*m_pages.currentPagePtr());
        }
    } else if (is("page", "insert")) {
        m_pages.insertPageAfterCurrent();
        if (inColumn)
            emit sigCurrentQuestionId(plan, column, QString(), 0.0, false);
    } else if (is("page", "delete")) {
        const CoursewarePageStore::Deletion result = m_pages.deleteCurrentPage();
        // Replaced means another page took the place of the deleted one, so there is no question
        // to name. After Removed, the page now on show supplies its question id.
        if (inColumn && result == CoursewarePageStore::Deletion::Replaced)
            emit sigCurrentQuestionId(plan, column, QString(), 0.0, false);
        else if (inColumn && result == CoursewarePageStore::Deletion::Removed && m_pages.currentPagePtr())
            emit sigCurrentQuestionId(plan, column, m_pages.currentPagePtr()->questionId, 0.0, false);
    } else if (is("draw", "picture")) {
        m_pages.insertAfterCurrent(PreviewerPageStore::picturePage(textOf(content, QStringLiteral("url")),
                                                                   numberOf(content, QStringLiteral("width")),
                                                                   numberOf(content, QStringLiteral("height")),
                                                                   inColumn));
    } else if (is("auth", "control")) {
        // History passes through here as well, so a recorded grant must meet the same sender rule
        // as a live one.
        if (!fromTeacher(userId, domain, command))
            return;
        const QString u = textOf(content, QStringLiteral("userId"));
        const QString a = textOf(content, QStringLiteral("auth"));
        t->m_brushPermissions.insert(u, a);
        m_authByUser.insert(u, a);
    } else if (is("auth", "gotoPageRequest")) {
        m_pageRequestPending = true;
    } else if (is("auth", "gotoPage")) {
        if (!fromTeacher(userId, domain, command))
            return;
        const QString u = textOf(content, QStringLiteral("userId"));
        const QString a = textOf(content, QStringLiteral("auth"));
        t->m_pageRequestUserId = u;
        m_pageAuthByUser.insert(u, a);
        t->m_pagePermission = a;
        m_pageRequestPending = false;
    } else if (is("server", "changeAudio")) {
        m_currentSupplier = textOf(content, QStringLiteral("supplier"));
        m_currentVideoType = textOf(content, QStringLiteral("videoType"));
        t->m_supplier = m_currentSupplier;
        t->m_videoType = m_currentVideoType;
    } else if (domain == QLatin1String("draw")
               && (command == QLatin1String("trail") || command == QLatin1String("polygon")
                   || command == QLatin1String("ellipse"))) {
        // The whole message is kept with its sender, so the page can be drawn again later and an
        // undo can find that user's strokes.
        if (MessageModel *page = m_pages.currentPagePtr())
            page->addMsg(userId, message);
    } else if (is("draw", "undo")) {
        if (MessageModel *page = m_pages.currentPagePtr())
            page->undo(userId);
    } else if (is("draw", "clear")) {
        if (MessageModel *page = m_pages.currentPagePtr())
            page->clearMsgs();
    } else if (is("draw", "question") || is("draw", "stopQuestion")) {
        const bool on = command == QLatin1String("question");
        if (MessageModel *page = m_pages.currentPagePtr())
            PreviewerPageStore::setQuestionButton(*page, on);
        m_questionButtonStatus = on;
        emit sigSynQuestionStatus(on);
    } else if (is("draw", "lessonPlan")) {
        const QString planId = textOf(content, QStringLiteral("planId"));
        const QJsonArray columns = content.value(QLatin1String("columns")).toArray();
        if (columns.isEmpty()) {
            // Page 1 where the list has it; never past the end.
            m_pages.setCurrentPage(qMin(1, qMax(0, m_pages.pageCount() - 1)));
            return;
        }
        for (const QJsonValue &v : columns) {
            const QJsonObject c = v.toObject();
            const QString columnId = textOf(c, QStringLiteral("columnId"));
            QStringList questions;
            for (const QJsonValue &q : c.value(QLatin1String("questions")).toArray())
                questions.append(q.isDouble() ? JsonNumber::truncatedText(q) : q.toString());
            m_pages.insertColumn(PreviewerPageStore::columnKey(planId, columnId), columnId, questions);
        }
        // insertColumn may have changed the list on show, so the page is brought back inside it
        // before anything reads it.
        if (m_pages.currentPage() >= m_pages.pageCount())
            m_pages.setCurrentPage(qMax(0, m_pages.pageCount() - 1));
    } else if (is("draw", "column")) {
        const QString planId = textOf(content, QStringLiteral("planId"));
        const QString columnId = textOf(content, QStringLiteral("columnId"));
        if (!m_pages.showColumn(PreviewerPageStore::columnKey(planId, columnId)))
            return;
        // showColumn restores a remembered page without checking it against the list. Past the end
        // the first page is taken, and the question signals are left out.
        if (m_pages.currentPage() >= m_pages.pageCount()) {
            m_pages.setCurrentPage(0);
            return;
        }
        const QString question = m_pages.currentPagePtr()->questionId;
        drawShownPage();
        if (m_historyLoaded)
            emit sigCurrentQuestionId(planId, columnId, question, 0.0, false);
        // A replayed column change leaves the recorded position alone, so parseHistory can
        // announce it when the replay ends.
        if (!m_synchronizing) {
            m_currentPlanId = planId;
            m_currentColumnId = columnId;
            m_currentQuestionId = question;
            emit sigCurrentColumn(longOf(planId), longOf(columnId));
        }
    } else if (is("draw", "autoPicture")) {
        if (MessageModel *page = m_pages.currentPagePtr()) {
            // The picture becomes the image of the page on show, with no new page, so strokes
            // already there stay with it.
            PreviewerPageStore::setImage(*page, textOf(content, QStringLiteral("imageUrl")),
                                         numberOf(content, QStringLiteral("imgWidth")),
                                         numberOf(content, QStringLiteral("imgHeight")));
            PreviewerPageStore::setQuestionButton(*page, false);
        }
    } else if (is("draw", "questionAnswer")) {
        emit sigSynQuestionStatus(false);
    } else if (is("server", "startClass")) {
        // Marks the replayed pages as belonging to a running class: resetPageModels will not clear
        // them, and sendLocalMessage begins to send.
        m_pagesInitialised = true;
        t->m_classStarted = true;
    } else if (is("control", "settinginfo")) {
        const QJsonObject infos = content.value(QLatin1String("infos")).toObject();
        m_record->userStatus().insert(textOf(content, QStringLiteral("userId")),
                               qMakePair(textOf(infos, QStringLiteral("camera")), textOf(infos, QStringLiteral("microphone"))));
    } else if (is("control", "avControl")) {
        // avTimestamp is not set here; parseHistory has stored it from the line's header just
        // before.
        AudioVideoPlaySetting &av = t->m_playSetting;
        av.avType = textOf(content, QStringLiteral("avType"));
        av.startTime = textOf(content, QStringLiteral("startTime"));
        av.controlType = textOf(content, QStringLiteral("controlType"));
        av.avUrl = textOf(content, QStringLiteral("avUrl"));
    }
}

// Applies the user's own action to the local pages first and then sends the same text, so both
// sides work from one message. Before the class has begun the change stays local.
void SocketHandler::sendLocalMessage(const QString &message, bool queue, bool redraw)
{
    QString text = message;
    if (text.contains(QLatin1String("courware")) && m_pages.has(QLatin1String(kBlankKey))) {
        const int n = m_pages.pages(QLatin1String(kBlankKey)).size();
        // The index "1" is replaced by the number of pages in the blank list: with three blank
        // pages the text says "pageIndex":"3".
        text.replace(QLatin1String("\"pageIndex\":\"1\""), QStringLiteral("\"pageIndex\":\"%1\"").arg(n));
    }
    applyMessage(text, m_record->selfId());
    if (redraw) {
        // Without pages the action had nothing to work on; code 18 tells the views, and the text
        // is not sent.
        if (m_pages.pageCount() == 0) {
            emit sigEnterOrSync(18);
            return;
        }
        drawShownPage();
    }
    if (!m_pagesInitialised)
        return;
    // A queued text is numbered and repeated until it is answered; a direct one is sent once and
    // may be lost.
    if (queue)
        enqueue(text);
    else
        m_link->sendMsg(text);
}

// The prefix must end inside the opening quote of the page value: with page 2 the text ends in
// "page":"2"}}.
void SocketHandler::sendPageText(const QString &prefix, int page)
{
    sendLocalMessage(prefix + QString::number(page) + QStringLiteral("\"}}"), true, true);
}

void SocketHandler::undo()
{
    sendPageText(QStringLiteral("{\"domain\":\"draw\",\"command\":\"undo\",\"content\":{\"pageIndex\":\""),
                 m_pages.currentPage());
}

void SocketHandler::addPage()
{
    // The page number is put into the text before the insertion is applied, so it names the page
    // after which the new one goes.
    sendPageText(QStringLiteral("{\"domain\":\"page\",\"command\":\"insert\",\"content\":{\"page\":\""),
                 m_pages.currentPage());
}

void SocketHandler::deletePage()
{
    const MessageModel *page = m_pages.currentPagePtr();
    // Question pages are also made with isCourseware 1, so they are refused here along with
    // courseware pages.
    if (page && page->isCourseware == 1) {
        emit sigEnterOrSync(12);
        return;
    }
    sendPageText(QStringLiteral("{\"domain\":\"page\",\"command\":\"delete\",\"content\":{\"page\":\""),
                 m_pages.currentPage());
}

void SocketHandler::goPage(int pageIndex)
{
    // An empty list gives -1, and then no index passes the test.
    const int last = m_pages.pageCount() - 1;
    if (pageIndex < 0 || pageIndex > last)
        return;
    // In class the move is sent as a message so that the others follow. Outside class it stays
    // local, and in a column the page is remembered.
    if (TemporaryParameter::gestance()->m_inClassroom) {
        sendPageText(QStringLiteral("{\"domain\":\"page\",\"command\":\"goto\",\"content\":{\"page\":\""), pageIndex);
        return;
    }
    m_pages.setCurrentPage(pageIndex);
    drawShownPage();
    if (PreviewerPageStore::isColumnKey(m_pages.currentDockId())) {
        m_pages.rememberPage(pageIndex);
        emitQuestionOfPage(*m_pages.currentPagePtr());
    }
}

void SocketHandler::picture(const QString &url, double width, double height)
{
    // Sizes are written with six decimals, so 300 becomes "300.000000"; numberOf turns the text
    // back into a number when the message is applied.
    sendLocalMessage(CompactMessage::fillFrame(
                         QStringLiteral("{\"domain\":\"draw\",\"command\":\"picture\",\"content\":{\"pageIndex\":\"%1\","
                                        "\"url\":\"%2\",\"width\":\"%3\",\"height\":\"%4\"}}"),
                         {QString::number(m_pages.currentPage()), url, QString::number(width, 'f', 6),
                          QString::number(height, 'f', 6)}),
                     true, true);
}

// Locally the whole page on show is cleared, the strokes of other users included, whereas undo
// takes back those of one user.
void SocketHandler::clearScreen()
{
    sendPageText(QStringLiteral("{\"domain\":\"draw\",\"command\":\"clear\",\"content\":{\"page\":\""),
                 m_pages.currentPage());
}

// Throws away the pages made before the class and starts with a fresh list. The flag lets this
// happen once, so a repeated startClass after a reconnect does not wipe the board.
void SocketHandler::resetPageModels()
{
    if (m_pagesInitialised)
        return;
    m_pagesInitialised = true;
    m_pages.reset();
    // The shared copy of the remembered pages is emptied along with the store, or it would still
    // name lists that are gone.
    TemporaryParameter::gestance()->m_coursewarePageIndex.clear();
    drawShownPage();
    emit sigOneStartClass();
}

} // namespace previewer
