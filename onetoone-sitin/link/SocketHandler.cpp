/*
 * Runs one lesson's message session over a transport. A received line is unframed, acknowledged,
 * checked for repeats and sender, and then handed to the parser of its domain, which changes the
 * page store and shared parameters and emits signals for the window. Entry goes in order:
 * enterRoom answer, history requests until complete, online state, and only then does the send
 * queue open. History and local commands share applyMessage, while live commands have their own
 * parsers that call it for some cases, so a change to a command's effect may be needed in both
 * places.
 */
#include "SocketHandler.h"

#include "LuTCPSocket.h"
#include "platform/os/NetworkKind.h"
#include "LaunchRecord.h"
#include "onetoone-sitin/core/TemporaryParameter.h"
#include "classroom/core/CompactMessage.h"
#include "pc-common/json/JsonNumber.h"
#include "TextFrame.h"
#include "FrameQueue.h"
#include "pc-common/engine/SenderTable.h"

#include <QDateTime>
#include <QDebug>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMutexLocker>
#include <QTimer>

#include "classroom/core/TemporaryParameter.h"

namespace onetoone_sitin {

namespace {
QString systemNetworkName()
{
    return ::TemporaryParameter::pickNetworkName(::TemporaryParameter::systemInterfaces());
}

// Wireless gives 3 and everything else 4, including a name that is not recognised as wireless.
int networkTypeOf(const QString &name)
{
    return NetworkKind::isWireless(name) ? 3 : 4;
}
} // namespace

SocketHandler::SocketHandler(QObject *parent, MessageTransport *transport, const Timing &timing,
                             const Reporter &reporter)
    : SocketHandler(parent, transport, timing, reporter, {})
{
}

SocketHandler::SocketHandler(QObject *parent, MessageTransport *transport, const Timing &timing,
                             const Reporter &reporter, const std::function<void(SocketHandler *)> &firstStep)
    : QObject(parent)
    , m_timing(timing)
    , m_reporter(reporter)
    , m_record(SessionRecord::current())
    , m_switcher(ServerSwitcher::oneToOne())
{
    // Runs before the queue, timers and link are made, so it may set up the engine, for example
    // with setRecord, whose server restGoodIpList reads below, but it cannot send anything.
    if (firstStep)
        firstStep(this);
    m_sendQueue = new FrameQueue(m_timing.pumpMs, m_timing.resendAfterMs, m_timing.now, this);
    // The queue decides when a command leaves; the text comes back through this signal and goes
    // out by the same sendMessage as unqueued frames.
    connect(m_sendQueue, &SendQueue::transmit, this, qOverload<const QString &>(&SocketHandler::sendMessage));
    m_audioQualityTimer = new QTimer(this);
    connect(m_audioQualityTimer, &QTimer::timeout, this, &SocketHandler::sendAudioQuality);
    m_networkTimer = new QTimer(this);
    connect(m_networkTimer, &QTimer::timeout, this, &SocketHandler::interNetworkChange);
    m_networkTimer->start(m_timing.networkPollMs);

    restGoodIpList();

    LuTCPSocket *link = transport ? nullptr : LuTCPSocket::createUnstarted(this);
    m_socket = transport ? transport : link;
    // A transport without a parent becomes this object's child and is deleted with it; one that
    // has a parent stays with that parent.
    if (!m_socket->parent())
        m_socket->setParent(this);
    connect(m_socket, &MessageTransport::readMsg, this, &SocketHandler::readMessage);
    connect(m_socket, &MessageTransport::marsLongLinkStatus, this, &SocketHandler::justNetConnect);
    connect(m_socket, &MessageTransport::marsLongLinkStatus, this, &SocketHandler::justChangeIp);
    // Started only once the engine listens: the entry follows the first link-up.
    if (link)
        link->start();

    // Emitted while the constructor still runs, so a slot has to be connected in firstStep to hear
    // it.
    emit sigInterNetChange(networkTypeOf(TemporaryParameter::gestance()->m_networkName));

    m_sendQueue->start();
    m_audioQualityTimer->start(m_timing.audioQualityMs);
}

SocketHandler::~SocketHandler() = default;

qint64 SocketHandler::now() const
{
    // A clock handed in with the timing replaces the system clock.
    return m_timing.now ? m_timing.now() : QDateTime::currentMSecsSinceEpoch();
}

void SocketHandler::report(const QString &event, const QJsonObject &fields)
{
    if (m_reporter)
        m_reporter(event, fields);
}

QString SocketHandler::buildEnterRoomMsg() const
{
    EnterRoomValues v = m_record->entryValues();
    // The user type and network type set here win over what the record gave. The frame is built
    // from these values before the digest is cleared for the logged copy.
    v.userType = QStringLiteral("audit");
    v.netType = QString::number(networkTypeOf(TemporaryParameter::gestance()->m_networkName));
    const QString text = enterRoomFrame(v);
    // The password digest stays out of the log.
    v.md5Pwd.clear();
    qDebug().noquote() << "==m_enterRoomMsg==" << enterRoomFrame(v);
    return text;
}

void SocketHandler::setRecord(SessionRecord *record)
{
    // Null goes back to the record current at this call, so m_record is never left null.
    m_record = record ? record : SessionRecord::current();
}

void SocketHandler::setLessonStarted(bool started)
{
    // The flag lives twice, here for the engine and in TemporaryParameter for others; set it
    // through this method so the two agree.
    m_lessonStarted = started;
    TemporaryParameter::gestance()->m_lessonStarted = started;
}

// The command takes effect on the own pages first and is then sent, so the local board does not
// wait for the server. Before the lesson starts it is still applied locally, but nothing except a
// "0#SYSTEM" frame goes out. Such a frame also skips the queue, since it already carries its
// number and must not get another one in front.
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
        m_sendQueue->enqueue(msg);
    } else {
        sendMessage(msg);
    }
}

void SocketHandler::sendMessage(const QString &msg)
{
    // The last answer is kept as it was sent. This overload writes to the transport at once: it
    // adds no number, and nothing here sends the text again.
    if (msg.contains(QLatin1String("questionAnswer")))
        m_lastAnswer = msg;
    m_socket->sendMsg(msg);
}

void SocketHandler::sendMessage()
{
    // Pushes the queue by hand, in addition to its own timer.
    m_sendQueue->pump();
}

void SocketHandler::readMessage(const QString &line)
{
    // A line goes through fixed steps: read the frame, acknowledge it, let m_inbound decide
    // whether it is taken, note the server time, then parse.
    const InboundFrame frame = readFrame(line);
    if (!frame.valid) {
        qDebug().noquote() << "SocketHandler::readMessage dropped a line without the frame shape:" << line;
        return;
    }
    // Frames numbered 0 (the link-up notice, the own entry confirmation) are
    // untracked: neither acknowledged nor a history position.
    if (frame.number != QLatin1String("0"))
        sendMessage(acknowledgement(frame.number));
    // The acknowledgement has already gone out at this point, so a frame that is not taken is
    // still confirmed to the server, but has no effect.
    if (!m_inbound.take(frame))
        return;
    // A frame without a time leaves the last known one, which advancePlayStart uses as the
    // present.
    if (frame.serverTime != 0)
        TemporaryParameter::gestance()->m_playSetting.serverTs = frame.serverTime;
    qDebug().noquote() << "==SocketHandler::readMessage==" << frame.number << frame.senderId << frame.json;
    parseMsg(frame.number, frame.senderId, frame.json);
}

void SocketHandler::parseMsg(const QString &number, const QString &senderId, const QString &json)
{
    // Noted before any parsing, since parseDraw, parsePage and parseControl take the stroke's or
    // command's owner from this member rather than from an argument.
    m_lastInboundSender = senderId;
    qDebug().noquote() << "SocketHandler::parseMsg" << number << senderId << json;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError) {
        qDebug().noquote() << "error ~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~" << json << error.errorString();
        return;
    }
    // Text that is not JSON was logged and dropped above; valid JSON that is no object, such as an
    // array, is dropped here silently.
    if (!doc.isObject())
        return;
    const QJsonObject o = doc.object();
    const QString domain = o.value(QLatin1String("domain")).toString();
    const QString command = o.value(QLatin1String("command")).toString();
    const QJsonValue content = o.value(QLatin1String("content"));

    // The entry chain carries no rights: taken from any sender.
    if (domain == QLatin1String("server")) {
        if (command == QLatin1String("response")) {
            // The response is not matched to a number: whichever command is in flight counts as
            // answered.
            m_sendQueue->acknowledgeAny();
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
    // A subclass command is offered before the sender table is asked, so a version that returns
    // true has to judge senderId itself.
    if (parseClassCommand(domain, command, content, number, senderId))
        return;
    // From here on a command has effect only if the table lets this sender give it; a refused one
    // has been acknowledged but changes nothing.
    if (!senderAllowed(domain, command, senderId)) {
        qDebug().noquote() << "SocketHandler::parseMsg refused" << domain + QLatin1Char('/') + command << "from" << senderId;
        return;
    }
    if (domain == QLatin1String("server"))
        parseServer(command, content, senderId);
    else if (domain == QLatin1String("draw"))
        parseDraw(command, o, json);
    else if (domain == QLatin1String("page"))
        parsePage(o, json);
    else if (domain == QLatin1String("auth"))
        parseAuth(command, content.toObject());
    else if (domain == QLatin1String("control"))
        parseControl(command, content);
}

void SocketHandler::onReLogin()
{
    // A queued command in flight goes out again, renumbered, once the queue
    // reopens; the entry chain is not put back: the new entry asks again (a
    // history request put back would replay the history twice).
    m_sendQueue->requeueInFlight();
    // The queue stays closed until onOnlineState opens it, so class commands wait while the entry
    // runs again. The entry request uses sendNow and is not held by this.
    m_sendQueue->setOpen(false);
    m_sendQueue->sendNow(enterRoomMessage());
    enterRoomSent();
}

QString SocketHandler::enterRoomMessage()
{
    // Built at the first entry, not in the constructor: a program's own
    // buildEnterRoomMsg() takes effect there.
    if (m_enterRoomMsg.isEmpty())
        m_enterRoomMsg = buildEnterRoomMsg();
    // The text is built once and reused for each later reLogin, so values that change in the
    // record after the first entry do not show up in it.
    return m_enterRoomMsg;
}

// Does nothing by default; it is called right after each entry request has been handed over.
void SocketHandler::enterRoomSent()
{
}

// Does nothing by default; onEnterRoom calls it first, for own and other users' entries alike.
void SocketHandler::entryAnswered(const QJsonObject &, const QString &)
{
}

void SocketHandler::onEnterRoom(const QJsonObject &content, const QString &number)
{
    entryAnswered(content, number);
    const QString userId = content.value(QLatin1String("userId")).toString();
    // The own id with number "0" is the entry confirmation and starts the history request. The own
    // id under another number is ignored, so that the history is not asked for twice. A different
    // id just marks that user as present.
    if (userId == m_record->selfId()) {
        if (number != QLatin1String("0"))
            return;
        emit sigEnterOrSync(1);
        // The request carries the last inbound number as the position from which the history is
        // wanted, and takes its own number from the queue's counter, so entry requests and
        // commands share one sequence.
        m_sendQueue->sendNow(synchronizeFrame(m_sendQueue->nextNumber(), m_inbound.number, m_includeSelfMsg));
        m_record->addUserInRoom(userId);
        emit sigEnterOrSync(4);
        report(QStringLiteral("lessonBaseInfo"), {{QStringLiteral("result"), QStringLiteral("1")},
                                                 {QStringLiteral("errMsg"), QString()}});
        return;
    }
    m_record->setOtherUserEntered();
    m_record->addUserInRoom(userId);
    emit sigEnterOrSync(4);
}

void SocketHandler::onSynchronize(const QJsonObject &content)
{
    TemporaryParameter *t = TemporaryParameter::gestance();
    // Each history line is a whole frame of its own with number, sender and time. Lines are
    // applied in array order, as later ones build on the pages and rights left by earlier ones.
    const QJsonArray commands = content.value(QLatin1String("commands")).toArray();
    for (const QJsonValue &v : commands) {
        const QString entry = v.toString();
        const InboundFrame f = readFrame(entry);
        if (!f.valid) {
            // Without its header a line has no sender and no time to keep.
            qDebug().noquote() << "SocketHandler::onSynchronize dropped a line without the frame shape:" << entry;
            continue;
        }
        const bool startClass = entry.contains(QLatin1String("startClass"));
        const bool avControl = entry.contains(QLatin1String("avControl"));
        // A cheap text search picks the few lines whose time matters; only these are parsed an
        // extra time to check their sender. For avControl the time kept here and the start time
        // stored by applyMessage are later used together by advancePlayStart.
        if (startClass || avControl) {
            // A refused line leaves the class times alone too.
            const QJsonObject o = QJsonDocument::fromJson(f.json.toUtf8()).object();
            if (senderAllowed(o.value(QLatin1String("domain")).toString(), o.value(QLatin1String("command")).toString(),
                              f.senderId)) {
                if (startClass)
                    t->m_startClassTimeText = QString::number(f.serverTime);
                if (avControl)
                    t->m_playSetting.avTimestamp = f.serverTime;
            }
        }
        applyHistoryEntry(f.senderId, f.json);
        m_lastReplayed = f.json;
    }
    // The history may come in several parts. Until one is marked "complete" the next is requested,
    // and neither the online state nor the drawing of the board happens before that.
    if (content.value(QLatin1String("state")).toString() != QLatin1String("complete")) {
        m_sendQueue->sendNow(synchronizeFrame(m_sendQueue->nextNumber(), m_inbound.number, m_includeSelfMsg));
        return;
    }
    // The defaults apply only if no changeAudio was seen, or they would overwrite the channel the
    // history has just restored.
    if (!m_supplierChanged) {
        t->m_supplier = QStringLiteral("1");
        t->m_videoType = QStringLiteral("1");
    }
    m_sendQueue->sendNow(onlineStateFrame(m_sendQueue->nextNumber()));
    // Requests after the first full history, such as those following a reLogin, carry "0" here
    // instead of the starting value.
    m_includeSelfMsg = QStringLiteral("0");
    historyComplete();
}

void SocketHandler::onOnlineState(const QJsonValue &content)
{
    TemporaryParameter *t = TemporaryParameter::gestance();
    // Both flags are rebuilt from the list, so someone missing from it no longer counts as online.
    // A list with fewer than two ids leaves both false.
    t->m_teacherOnline = false;
    t->m_studentOnline = false;
    const QJsonArray ids = content.toArray();
    if (ids.size() >= 2) {
        const QList<Student> students = m_record->students();
        for (const QJsonValue &v : ids) {
            const QString id = v.toString();
            if (id == m_record->roomTeacherId())
                t->m_teacherOnline = true;
            m_record->setOtherUserEntered();
            m_record->addUserInRoom(id);
            for (const Student &s : students) {
                // A student counts as online only if the id is in the record's list and the type
                // contains "A"; other ids are still added to the room.
                if (s.userId == id && s.type.contains(QLatin1Char('A')))
                    t->m_studentOnline = true;
            }
        }
        emit sigEnterOrSync(4);
        // A student of type "B" (never the observer) is told apart.
        if (m_record->selfType() == QLatin1String("B"))
            emit sigEnterOrSync(6);
    }
    // This ends the entry chain: commands queued meanwhile may leave now, even if the list was
    // short or empty.
    m_sendQueue->setOpen(true);
}

bool SocketHandler::parseClassCommand(const QString &, const QString &, const QJsonValue &, const QString &,
                                      const QString &)
{
    // The default claims no command, so parseMsg goes on with the sender check and the domain
    // parsers. Returning true ends the handling of that frame.
    return false;
}

// Who may send a command with effect: the server's own notices come from
// "null"; the teacher's grants and a change of teacher (startClass, smResp)
// from the lesson's teacher or "null", so another observer cannot make itself
// the teacher; the entry chain, requests, strokes and pages from anyone.
SenderTable SocketHandler::oneToOneSenders()
{
    // A command not named below may come from anyone, so a new command with special rights has to
    // be added to one of the two lists.
    SenderTable table(SenderTable::Anyone);
    table.allow({QStringLiteral("server/kickOut"), QStringLiteral("server/changeCmd"), QStringLiteral("server/enterFailed"),
                 QStringLiteral("server/changeAudio"), QStringLiteral("server/deviceInfos"), QStringLiteral("server/exitRoom"),
                 QStringLiteral("server/disconnect"), QStringLiteral("server/currentVideoSpanResponse")},
                SenderTable::Server);
    table.allow({QStringLiteral("server/startClass"), QStringLiteral("auth/smResp"), QStringLiteral("auth/control"),
                 QStringLiteral("auth/gotoPage"), QStringLiteral("auth/exit"), QStringLiteral("auth/enterRoom"),
                 QStringLiteral("auth/finishResp")},
                SenderTable::Server | SenderTable::Teacher);
    return table;
}

SenderTable::Ids SocketHandler::senderIds() const
{
    SenderTable::Ids ids;
    ids.self = m_record->selfId();
    // The launch teacher and the teacher in the room can differ after a change, and both count as
    // teacher. The room teacher is left out while empty, so an empty sender id does not match
    // through it.
    ids.teachers << m_record->teacherId();
    if (!m_record->roomTeacherId().isEmpty())
        ids.teachers << m_record->roomTeacherId();
    ids.server << QStringLiteral("null");
    return ids;
}

bool SocketHandler::senderAllowed(const QString &domain, const QString &command, const QString &senderId) const
{
    const QString cmd = domain + QLatin1Char('/') + command;
    // Strokes and pages come from anyone: no ids to gather for them.
    if (m_senders.rule(cmd).testFlag(SenderTable::Anyone))
        return true;
    return m_senders.allows(cmd, senderId, senderIds());
}

void SocketHandler::applyHistoryEntry(const QString &senderId, const QString &json)
{
    // Counts refused lines too, since it is raised before the sender check.
    ++m_historyEntries;
    const QJsonObject o = QJsonDocument::fromJson(json.toUtf8()).object();
    const QString domain = o.value(QLatin1String("domain")).toString();
    const QString command = o.value(QLatin1String("command")).toString();
    // History lines pass the same table as live ones; otherwise a command refused live could take
    // effect on the next entry.
    if (!senderAllowed(domain, command, senderId)) {
        qDebug().noquote() << "SocketHandler::applyHistoryEntry refused" << domain + QLatin1Char('/') + command << "from"
                           << senderId;
        return;
    }
    applyMessage(o, json, senderId);
}

void SocketHandler::applyLocalMessage(const QString &msg, bool redraw)
{
    // Local texts may carry their frame's "0#" or "SYSTEM" in front.
    QString json = msg;
    // An example: 0#{"domain":...} has its brace at index 2 and loses the first two characters.
    // Only the copy to apply is cut, and the caller sends msg unchanged.
    const int brace = json.indexOf(QLatin1Char('{'));
    if (brace > 0)
        json = json.mid(brace);
    applyMessage(json, m_record->selfId());
    if (redraw)
        drawCurrentPage();
}

void SocketHandler::historyComplete()
{
    TemporaryParameter *t = TemporaryParameter::gestance();
    // The rights, courseware and page gathered during the replay are shown once here, so the
    // window does not redraw for each history line.
    if (m_pages.currentPage() < m_pages.currentPageCount()) {
        t->m_brushRights = m_brushRights;
        emit sigAuthtrail(m_brushRights);
        emit sigEnterOrSync(52);
        if (m_coursewareType == 2 && m_lessonPlanContent.isObject())
            emit sigShowNewCourseware(m_lessonPlanContent);
        drawCurrentPage();
        emit sigEnterOrSync(2);
    }
    // The callback is optional: without it no failure is signalled.
    if (m_lessonPlan.lessonListIsEmpty && m_lessonPlan.lessonListIsEmpty()) {
        qDebug().noquote() << "SocketHandler::parseMsg sigGetLessonListFail: ";
        emit sigGetLessonListFail();
    }
}

void SocketHandler::drawPage(int index)
{
    // Draws a copy with its totals set; the current page does not move.
    emit sigDrawPage(m_pages.drawingCopy(index));
}

void SocketHandler::drawCurrentPage()
{
    MessageModel copy = m_pages.drawingCopy(m_pages.currentPage());
    // A lesson-plan item without a base image is announced for the board to show.
    if (m_coursewareType == 2 && copy.bgimg.isEmpty() && !copy.item.isEmpty())
        emit sigShowNewCoursewareItem(copy.item);
    emit sigDrawPage(copy);
}

namespace {
QString textOf(const QJsonValue &v)
{
    // Ids and numbers arrive either as text or as JSON numbers. Both become text here, so a
    // document id can be used as a map key whichever form was sent.
    if (v.isString())
        return v.toString();
    return JsonNumber::truncatedText(v);
}

double numberOf(const QJsonValue &v)
{
    // Accepts 0.5 as well as "0.5"; text that is no number gives 0.
    return v.isString() ? v.toString().toDouble() : v.toDouble();
}
} // namespace

void SocketHandler::applyMessage(const QString &json, const QString &userId)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json.toUtf8(), &error);
    // Text that does not parse to an object is dropped without a log line, and the pages stay
    // untouched.
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return;
    applyMessage(doc.object(), json, userId);
}

// Changes the stored state for one command, with userId as the owner of strokes. History lines and
// own commands come here for all domains. Live draw and page commands that get through come here
// too, but of the live server and control commands only changeAudio and zoomInOut do, and live
// auth commands do not. A command matching no branch has no effect.
void SocketHandler::applyMessage(const QJsonObject &o, const QString &json, const QString &userId)
{
    const QString domain = o.value(QLatin1String("domain")).toString();
    const QString command = o.value(QLatin1String("command")).toString();
    const QJsonValue contentValue = o.value(QLatin1String("content"));
    const QJsonObject content = contentValue.toObject();
    TemporaryParameter *t = TemporaryParameter::gestance();
    auto is = [&](const char *dom, const char *cmd) { return domain == QLatin1String(dom) && command == QLatin1String(cmd); };
    // Whatever a rule did, the current page stays inside its document.
    struct Clamp
    {
        PageStore &pages;
        // Being a destructor, it also runs on the early returns below. The page rules rely on it,
        // as some of them set a position one past the last page.
        ~Clamp() { pages.ensureValid(); }
    } clamp{m_pages};

    if (is("draw", "courware")) {
        const QString docId = textOf(content.value(QLatin1String("docId")));
        if (docId.isEmpty()) {
            // Nothing to file it under: the shown document stays.
            qDebug().noquote() << "SocketHandler::applyMessage courseware without a document id ignored";
            return;
        }
        m_coursewareType = 1;
        QStringList urls;
        for (const QJsonValue &u : content.value(QLatin1String("urls")).toArray())
            urls << u.toString();
        m_pages.courseware(docId, urls);
    } else if (is("draw", "lessonPlan")) {
        // The page of the document being left has to be filed now, because openColumn switches the
        // document without doing so.
        m_pages.rememberCurrent();
        const QString planId = textOf(content.value(QLatin1String("planId")));
        const QJsonArray columns = content.value(QLatin1String("columns")).toArray();
        if (columns.isEmpty())
            return;
        qDebug().noquote() << "command lessonPlan lessonPlan " << m_pages.currentCourse() << m_pages.documentIds().size()
                           << m_pages.currentPage();
        m_coursewareType = 2;
        m_lessonPlanContent = contentValue;
        // Every column becomes a document of its own: plan 7 with columns 1 and 2 gives "7qzv1"
        // and "7qzv2". The first one opened takes over the pages of "DEFAULT" if that still
        // exists, and the last one is current after the loop.
        for (const QJsonValue &c : columns) {
            const QJsonObject column = c.toObject();
            const QString columnId = textOf(column.value(QLatin1String("columnId")));
            const int columnType = column.value(QLatin1String("columnType")).toInt();
            const QString docId = planId + QStringLiteral("qzv") + columnId;
            m_currentColumnId = columnId;
            m_currentPlanId = planId;
            // Column type 0 takes its items as objects from the lesson-plan callback, or none if
            // no callback is set; other types list their questions as texts in the message itself.
            // The page below stores one form and leaves the other empty.
            const QJsonArray items = columnType == 0
                ? (m_lessonPlan.columnItems ? m_lessonPlan.columnItems(planId, columnId) : QJsonArray())
                : column.value(QLatin1String("questions")).toArray();
            // Pages are appended only for a new or moved document, so a plan sent again does not
            // double them.
            if (m_pages.openColumn(docId)) {
                for (int i = 0; i < items.size(); ++i) {
                    MessageModel page = MessageModel::oneToOnePage(1, QString(), 1.0, 1.0, 2);
                    page.setLessonPlan(columnId.toInt(), columnType, i, columnType == 0 ? QString() : items.at(i).toString(),
                                       columnType == 0 ? items.at(i).toObject() : QJsonObject());
                    m_pages.appendPage(docId, page);
                }
            }
            m_pages.rememberCurrent();
        }
    } else if (is("draw", "column")) {
        // Files the page under the old column before m_pages.column() changes the current document
        // and files the new page.
        m_pages.rememberCurrent();
        qDebug().noquote() << "m_currentCourse" << m_pages.currentCourse();
        m_coursewareType = 2;
        m_columnContent = contentValue;
        m_currentColumnId = textOf(content.value(QLatin1String("columnId")));
        const int mark = m_pages.currentCourse().indexOf(QLatin1String("qzv"));
        // The plan id is what stands before the mark. In a document without one, the plan id from
        // before is kept.
        if (mark > 0)
            m_currentPlanId = m_pages.currentCourse().left(mark);
        m_pages.column(m_currentColumnId, textOf(content.value(QLatin1String("pageIndex"))).toInt());
    } else if (is("page", "goto")) {
        if (m_coursewareType == 2 && m_columnContent.isObject()) {
            QJsonObject column = m_columnContent.toObject();
            column.insert(QStringLiteral("pageIndex"), QString::number(m_pages.currentPage()));
            m_columnContent = column;
        }
        m_pages.gotoPage(textOf(content.value(QLatin1String("page"))).toInt());
    } else if (is("page", "insert")) {
        m_pages.insertBlank();
    } else if (is("page", "delete")) {
        m_pages.deleteCurrent();
    } else if (is("draw", "picture")) {
        m_pages.insertPicture(content.value(QLatin1String("url")).toString(), numberOf(content.value(QLatin1String("width"))),
                              numberOf(content.value(QLatin1String("height"))));
    } else if (is("draw", "pictureReport")) {
        // The pictures are collected first and inserted in one go, so they keep their order and
        // the first becomes current.
        QList<MessageModel> pictures;
        for (const QJsonValue &v : content.value(QLatin1String("urls")).toArray()) {
            const QJsonObject e = v.toObject();
            pictures << MessageModel::oneToOnePage(0, e.value(QLatin1String("imageUrl")).toString(),
                                                   numberOf(e.value(QLatin1String("width"))),
                                                   numberOf(e.value(QLatin1String("height"))), 1);
        }
        m_pages.insertPictures(pictures);
    } else if (is("auth", "control")) {
        const QString id = content.value(QLatin1String("userId")).toString();
        // Rights are kept for each user. During the history replay they are only stored;
        // historyComplete announces them.
        m_brushRights[id] = content.value(QLatin1String("auth")).toString();
        t->m_brushRights = m_brushRights;
    } else if (is("auth", "gotoPage")) {
        const QString id = content.value(QLatin1String("userId")).toString();
        const QString auth = content.value(QLatin1String("auth")).toString();
        m_pageRights[id] = auth;
        // Only the own page right is shared with the rest of the program; the others stay in
        // m_pageRights.
        if (id == m_record->selfId())
            t->m_pageRight = auth;
    } else if (is("server", "changeAudio")) {
        m_supplier = content.value(QLatin1String("supplier")).toString();
        m_videoType = content.value(QLatin1String("videoType")).toString();
        // Tells onSynchronize that the channel was given, so its defaults stay away.
        m_supplierChanged = true;
        t->m_supplier = m_supplier;
        t->m_videoType = m_videoType;
    } else if (command == QLatin1String("trail") || command == QLatin1String("polygon") || command == QLatin1String("ellipse")) {
        // A stroke command from another domain is swallowed here and stores nothing.
        if (domain == QLatin1String("draw"))
            m_pages.addMessage(json, userId);
    } else if (is("draw", "undo")) {
        // The user id goes along, as the page's undo works for one user; clear has no such
        // argument.
        m_pages.undo(userId);
    } else if (is("draw", "clear")) {
        m_pages.clear();
    } else if (is("server", "startClass")) {
        // With this set, a live startClass after the history no longer resets the pages just
        // replayed. The teacher's version is only filled in while still empty.
        setLessonStarted(true);
        if (m_record->teacherVersion().isEmpty())
            m_record->setTeacherVersion(content.value(QLatin1String("recordVersion")).toString());
    } else if (is("control", "settinginfo")) {
        const QJsonObject infos = content.value(QLatin1String("infos")).toObject();
        m_record->userStatus()[content.value(QLatin1String("userId")).toString()] =
            qMakePair(infos.value(QLatin1String("camera")).toString(), infos.value(QLatin1String("microphone")).toString());
    } else if (is("control", "avControl")) {
        AudioVideoPlaySetting &p = t->m_playSetting;
        p.avType = content.value(QLatin1String("avType")).toString();
        p.startTime = textOf(content.value(QLatin1String("startTime")));
        // Kept apart from p.startTime, which advancePlayStart overwrites: the sum has to begin
        // from the recorded value. A new control also allows one new advance.
        m_avStartTime = p.startTime;
        m_avAdvanced = false;
        p.controlType = content.value(QLatin1String("controlType")).toString();
        p.avUrl = content.value(QLatin1String("avUrl")).toString();
    } else if (is("control", "zoomInOut")) {
        m_offsetX = numberOf(content.value(QLatin1String("offsetX")));
        m_offsetY = numberOf(content.value(QLatin1String("offsetY")));
        m_zoomRate = numberOf(content.value(QLatin1String("zoomRate")));
        // The zoom is stored on the page as well as in the members, so a later copy of that page
        // carries it.
        if (m_pages.currentPageValid()) {
            MessageModel &page = m_pages.page(m_pages.currentPage());
            page.offsetX = m_offsetX;
            page.offsetY = m_offsetY;
            page.zoomRate = m_zoomRate;
        }
    } else if (is("draw", "question")) {
        m_questionContent = contentValue;
    } else if (is("draw", "stopQuestion") || is("draw", "questionAnswer")) {
        // An empty text is no object, so the tests with isObject() find no question to show again.
        m_questionContent = QJsonValue(QString());
    } else if (is("control", "openCorrect")) {
        m_correcting = true;
        m_correctionContent = contentValue;
    } else if (is("control", "correct")) {
        m_correcting = true;
        emit sigCorrect(contentValue);
    } else if (is("control", "closeCorrect")) {
        m_correcting = false;
        m_correctionContent = contentValue;
        emit sigCloseCorrect(contentValue);
    }
}

void SocketHandler::addPage()
{
    // The page number is read before the command is applied, so it names the page after which the
    // blank one goes in. The queue numbers the frame when it leaves, and the own board is redrawn
    // at once.
    sendLocalMessage(QStringLiteral("{\"domain\":\"page\",\"command\":\"insert\",\"content\":{\"page\":\"%1\"}}")
                         .arg(m_pages.currentPage()),
                     true, true);
}

void SocketHandler::deletePage()
{
    // A courseware page is not deleted: the window gets code 12, nothing is sent and the pages
    // stay.
    if (m_pages.currentPageValid() && m_pages.page(m_pages.currentPage()).isCourseware == 1) {
        emit sigEnterOrSync(12);
        return;
    }
    sendLocalMessage(QStringLiteral("{\"domain\":\"page\",\"command\":\"delete\",\"content\":{\"page\":\"%1\"}}")
                         .arg(m_pages.currentPage()),
                     true, true);
}

void SocketHandler::clearScreen()
{
    sendLocalMessage(QStringLiteral("{\"domain\":\"draw\",\"command\":\"clear\",\"content\":{\"page\":\"%1\"}}")
                         .arg(m_pages.currentPage()),
                     true, true);
}

void SocketHandler::undo()
{
    sendLocalMessage(QStringLiteral("{\"domain\":\"draw\",\"command\":\"undo\",\"content\":{\"pageIndex\":\"%1\"}}")
                         .arg(m_pages.currentPage()),
                     true, true);
}

void SocketHandler::picture(const QString &url, double width, double height)
{
    // Width and height travel as text with six decimals, 0.5 as "0.500000", and are read back by
    // numberOf when the message is applied locally.
    sendLocalMessage(CompactMessage::fillFrame(
                         QStringLiteral("{\"domain\":\"draw\",\"command\":\"picture\",\"content\":{\"pageIndex\":\"%1\","
                                        "\"url\":\"%2\",\"width\":\"%3\",\"height\":\"%4\"}}"),
                         {QString::number(m_pages.currentPage()), url, QString::number(width, 'f', 6),
                          QString::number(height, 'f', 6)}),
                     true, true);
}

void SocketHandler::goPage(int pageIndex)
{
    qDebug().noquote() << "SocketHandler::goPage(" << pageIndex;
    // Nothing happens before the class has started or for an index outside the document, so unlike
    // the goto from the wire no clamping takes place.
    if (!TemporaryParameter::gestance()->m_classStarted || pageIndex < 0 || pageIndex >= m_pages.currentPageCount())
        return;
    sendLocalMessage(QStringLiteral("{\"domain\":\"page\",\"command\":\"goto\",\"content\":{\"page\":\"%1\"}}").arg(pageIndex),
                     true, true);
}

void SocketHandler::resetPageModels()
{
    // Only the first start of a lesson clears the board. Once a startClass was applied, from the
    // history or live, the pages hold lesson content and must survive.
    if (m_lessonStarted)
        return;
    m_pages.reset(m_coursewareType);
    drawPage(0);
    TemporaryParameter *t = TemporaryParameter::gestance();
    t->m_supplier = QStringLiteral("1");
    t->m_videoType = QStringLiteral("1");
    // Set last, as it is the same flag that guards this method; from now on local commands are
    // sent too.
    setLessonStarted(true);
}

bool SocketHandler::advancePlayStart()
{
    // Only media whose control was recorded in the history, once, and from
    // the start time it gave: a time stamp of 0 would jump by decades.
    AudioVideoPlaySetting &p = TemporaryParameter::gestance()->m_playSetting;
    if (p.avTimestamp == 0 || m_avStartTime.isEmpty())
        return false;
    if (!m_avAdvanced) {
        // Adds the time passed since the control was given, in whole seconds. With start time 30,
        // a control stamped 1000000 and a last server time of 1045000, 45 s are added and playing
        // starts at 75.
        const qint64 seconds = (p.serverTs - p.avTimestamp) / 1000;
        p.startTime = QString::number(m_avStartTime.toLongLong() + seconds);
        m_avAdvanced = true;
    }
    // True also when the advance was done earlier: the stored setting is then usable as it stands.
    return true;
}

void SocketHandler::emitPlaySetting()
{
    const AudioVideoPlaySetting &p = TemporaryParameter::gestance()->m_playSetting;
    // Passes on whatever is stored, so callers change the fields first and then call this.
    emit sigAvUrl(p.avType, p.startTime, p.controlType, p.avUrl);
}

void SocketHandler::teacherChanged(const QString &senderId)
{
    const QString id = senderId.trimmed();
    // An empty id, the server's "null" and the teacher already known are no change, so 1101 is
    // emitted only when the record really gets another launch teacher.
    if (!id.isEmpty() && id != QLatin1String("null") && id != m_record->teacherId()) {
        m_record->setTeacherId(id);
        emit sigEnterOrSync(1101);
    }
}

void SocketHandler::parseServer(const QString &command, const QJsonValue &contentValue, const QString &senderId)
{
    TemporaryParameter *t = TemporaryParameter::gestance();
    // Content that is no object becomes an empty one, so missing fields read as empty text.
    // deviceInfos sends an array and therefore uses contentValue.
    const QJsonObject content = contentValue.toObject();
    if (command == QLatin1String("exitRoom")) {
        const QString id = content.value(QLatin1String("userId")).toString();
        m_record->removeUserInRoom(id);
        t->m_exitedUserId = id;
        qDebug().noquote() << "SocketHandler::parseMsg22";
        // Anyone leaving is taken out of the room, but only the room teacher's exit ends the class
        // state and stops playing media. "stop" has to be stored before emitPlaySetting, which
        // sends the stored setting.
        if (id == m_record->roomTeacherId()) {
            t->m_classStarted = false;
            t->m_playSetting.controlType = QStringLiteral("stop");
            emitPlaySetting();
            emit sigExitRoomIds(id);
            emit sigEnterOrSync(4);
        }
    } else if (command == QLatin1String("changeAudio")) {
        // Reported before the change is applied, while the shared parameters still name the old
        // channel.
        report(QStringLiteral("changeAuidoChannel"),
               {{QStringLiteral("currentChannel"), t->m_supplier},
                {QStringLiteral("doChangeChannel"), content.value(QLatin1String("supplier")).toString()},
                {QStringLiteral("currentAudioType"), t->m_videoType},
                {QStringLiteral("actionType"), QStringLiteral("passive")}});
        if (m_timing.changeChannel)
            m_timing.changeChannel(true);
        // Has to precede applyMessage, which overwrites m_supplier with the new one.
        t->m_previousSupplier = t->m_supplier;
        applyMessage(QString::fromUtf8(QJsonDocument(QJsonObject{{"domain", "server"}, {"command", "changeAudio"},
                                                                {"content", content}}).toJson(QJsonDocument::Compact)),
                     senderId);
        emit sigEnterOrSync(61);
    } else if (command == QLatin1String("enterFailed")) {
        emit sigEnterOrSync(0);
        report(QStringLiteral("lessonBaseInfo"), {{QStringLiteral("result"), QStringLiteral("0")},
                                                 {QStringLiteral("errMsg"), content.value(QLatin1String("reason")).toString()}});
    } else if (command == QLatin1String("startClass")) {
        t->m_classStarted = true;
        emit sigStartClassTimeData(textOf(content.value(QLatin1String("totalTime"))));
        // Playback recorded in the history is resumed on the first live startClass only. Later
        // ones skip it, so running media does not jump.
        if (!t->m_playSetting.playedOnce) {
            t->m_playSetting.playedOnce = true;
            if (advancePlayStart())
                emitPlaySetting();
        }
        resetPageModels();
        emit sigEnterOrSync(61);
        if (m_questionRunning)
            emit sigStarAnswerQuestion(m_questionContent);
        qDebug().noquote() << "server startClass" << senderId << m_record->teacherId();
        // The launch teacher follows the sender here, and the room teacher two lines below. For a
        // start sent by the server's "null" both keep their value.
        teacherChanged(senderId);
        if (senderId != QLatin1String("null"))
            m_record->setRoomTeacherId(senderId);
        m_record->setOtherUserEntered();
        m_record->addUserInRoom(senderId);
        emit sigEnterOrSync(4);
        t->m_teacherOnline = true;
        t->m_studentOnline = true;
    } else if (command == QLatin1String("disconnect")) {
        qDebug().noquote() << "=============disconnect==============";
        const QString id = content.value(QLatin1String("userId")).toString();
        t->m_droppedUserId = id;
        // A dropped user stays in the room list; only the room teacher's drop is signalled.
        if (id == m_record->roomTeacherId())
            emit sigDroppedRoomIds(id);
    } else if (command == QLatin1String("deviceInfos")) {
        deviceInfos(contentValue.toArray());
    } else if (command == QLatin1String("changeCmd")) {
        if (content.value(QLatin1String("cmd")).toString() == QLatin1String("server")) {
            // The server is copied, changed and set back, so its other fields survive. This only
            // moves the record; the link in use is not touched here.
            SessionRecord::Server server = m_record->server();
            server.ip = content.value(QLatin1String("data")).toString();
            server.port = textOf(content.value(QLatin1String("port"))).toInt();
            m_record->setServer(server);
            // The flag goes into the entry request through insertEnterRoom when the one-to-one
            // link sends it; justChangeIp sets the same value for a switch.
            t->m_enterFlag = QStringLiteral("C");
        }
    } else if (command == QLatin1String("kickOut")) {
        emit sigEnterOrSync(80);
    } else if (command == QLatin1String("currentVideoSpanResponse")) {
        emit sigVideoSpan(textOf(content.value(QLatin1String("videoSpan"))));
    }
}

int SocketHandler::teacherVersionNumber(const QString &appVersion)
{
    const QStringList parts = appVersion.split(QLatin1Char('.'));
    auto padded = [](const QString &p) { return p.size() == 1 ? QLatin1Char('0') + p : p; };
    QString text = QStringLiteral("0");
    if (parts.size() == 3) {
        QString third = parts.at(2);
        // Cut to its first (length - 3) characters; a shorter part stays whole.
        if (third.size() >= 3)
            third.chop(3);
        text += padded(parts.at(0)) + padded(parts.at(1)) + padded(third);
    } else if (parts.size() > 3) {
        text += parts.at(0) + parts.at(1) + padded(parts.at(2));
    }
    return text.toInt();
}

void SocketHandler::deviceInfos(const QJsonArray &entries)
{
    TemporaryParameter *t = TemporaryParameter::gestance();
    t->m_deviceTable.clear();
    t->m_deviceTable2.clear();
    // The tables are cleared before this test, so a list of one or no entry leaves them empty and
    // decides nothing about the board.
    if (entries.size() <= 1)
        return;
    for (const QJsonValue &v : entries) {
        const QJsonObject e = v.toObject();
        const QString id = e.value(QLatin1String("userId")).toString();
        const QString appVersion = e.value(QLatin1String("appVersion")).toString();
        if (id != m_record->selfId() && e.value(QLatin1String("qqvoiceVersion")).toString() == QLatin1String("1.8.2"))
            t->m_clientVersion = QStringLiteral("1.8.2");
        t->m_deviceTable[id] = appVersion;
        t->m_deviceTable2[id] = e.value(QLatin1String("sysInfo")).toString();
        // Everyone's version is filed above, but only a teacher's entry goes on to choose the
        // board.
        if (e.value(QLatin1String("userType")).toString() != QLatin1String("teacher"))
            continue;
        const int number = teacherVersionNumber(appVersion);
        // A version already in the record decides, whatever this entry says. Otherwise the number
        // decides against 31135 and a version text is stored, so the first decision also holds for
        // later lists.
        if (!m_record->teacherVersion().isEmpty()) {
            if (m_record->teacherVersion() == QLatin1String("2.3.2")) {
                m_record->setCouldUseNewBoard(false);
                emit sigCouldUseNewBoard(false);
            } else {
                m_record->setCouldUseNewBoard(true);
                emit sigCouldUseNewBoard(true);
                // The new board stays allowed, but the window learns that this teacher's program
                // is older than the limit.
                if (number < 31135)
                    emit sigTeaChangeVersionToOld();
            }
        } else if (number < 31135) {
            m_record->setCouldUseNewBoard(false);
            emit sigCouldUseNewBoard(false);
            m_record->setTeacherVersion(QStringLiteral("2.3.2"));
        } else {
            m_record->setCouldUseNewBoard(true);
            emit sigCouldUseNewBoard(true);
            m_record->setTeacherVersion(QStringLiteral("3.10.19"));
        }
    }
}

void SocketHandler::parseDraw(const QString &command, const QJsonObject &message, const QString &json)
{
    const QJsonValue content = message.value(QLatin1String("content"));
    const QString senderId = m_lastInboundSender;
    // A plan without columns or a column never filled brings no page: nothing is drawn.
    bool pagesCame = true;
    // Asked before applyMessage, because its clamp gives an unknown column a blank page;
    // afterwards the count would be above zero in every case.
    if (command == QLatin1String("lessonPlan")) {
        pagesCame = !content.toObject().value(QLatin1String("columns")).toArray().isEmpty();
    } else if (command == QLatin1String("column")) {
        const QString course = m_pages.currentCourse();
        const int mark = course.indexOf(QLatin1String("qzv"));
        // Builds the same id that PageStore::column will switch to, so the question is about the
        // coming document, not the current one.
        const QString target = mark > 0 ? course.left(mark) + QStringLiteral("qzv")
                + textOf(content.toObject().value(QLatin1String("columnId")))
                                        : course;
        pagesCame = m_pages.pageCount(target) > 0;
    }
    // State first, signals after: the branches below read the current document, page and zoom as
    // this call leaves them.
    applyMessage(message, json, senderId);
    if (command == QLatin1String("lessonPlan")) {
        qDebug().noquote() << "command == lessonPlan " << QJsonDocument(content.toObject()).toJson(QJsonDocument::Compact);
        if (pagesCame && !m_currentColumnId.isEmpty() && m_pages.currentCourse() != QLatin1String("DEFAULT")) {
            emit sigShowNewCourseware(content);
            // In a newly opened column page 0 is the blank one, so page 1, the first item, is
            // shown if there is one.
            emit sigDrawPage(m_pages.drawingCopy(m_pages.currentPageCount() > 1 ? 1 : 0));
        }
    } else if (command == QLatin1String("column")) {
        // Tells parsePage that the next page command belongs to the column switch and must not
        // cost the own page right.
        m_columnSwitched = true;
        const int count = m_pages.currentPageCount();
        if (pagesCame)
            drawPage(count <= 1 || m_pages.currentPage() >= count ? 0 : m_pages.currentPage());
        qDebug().noquote() << "change page number draw cloumn";
    } else if (command == QLatin1String("question")) {
        m_questionRunning = true;
        emit sigStarAnswerQuestion(content);
    } else if (command == QLatin1String("stopQuestion")) {
        m_questionRunning = false;
        emit sigStopAnswerQuestion(content);
    } else if (command == QLatin1String("autoPicture")) {
        m_questionRunning = false;
        if (m_lessonPlan.reloadLessonList)
            m_lessonPlan.reloadLessonList();
        const QString url = content.toObject().value(QLatin1String("imageUrl")).toString();
        MessageModel copy = m_pages.drawingCopy(m_pages.currentPage());
        if (m_pages.currentPageValid()) {
            MessageModel &stored = m_pages.page(m_pages.currentPage());
            stored.bgimg = url;
            stored.width = 1.0;
            stored.height = 1.0;
        }
        copy.bgimg = url;
        emit sigDrawPage(copy);
        emit sigAutoPicture(content);
        emit sigZoomInOut(0, 0, m_zoomRate);
    } else if (command == QLatin1String("trail") || command == QLatin1String("polygon") || command == QLatin1String("ellipse")) {
        // A single stroke is passed on as its text, so the board adds it instead of redrawing the
        // whole page.
        emit sigDrawLine(json);
    } else {
        // All other draw commands, among them courware, picture, undo and clear, change the page
        // as a whole and need a full redraw.
        drawCurrentPage();
    }
}

void SocketHandler::parsePage(const QJsonObject &message, const QString &json)
{
    TemporaryParameter *t = TemporaryParameter::gestance();
    // While a question runs, a goto is neither applied nor drawn. The word is searched in the
    // whole text, before the command is read.
    if (json.contains(QLatin1String("goto")) && m_questionRunning) {
        qDebug().noquote() << "m_currentCourse == domain == page";
        return;
    }
    applyMessage(message, json, m_lastInboundSender);
    drawCurrentPage();
    if (m_reShowQuestion && m_questionContent.isObject()) {
        emit sigStarAnswerQuestion(m_questionContent);
        m_questionRunning = true;
    }
    m_reShowQuestion = false;
    // The own page right lasts until someone turns the page. With m_stateFlag at 0 the first page
    // command leaves it and raises the flag to 1; the second takes it away and emits 72. A command
    // following a column switch is let through once without that loss.
    if (t->m_pageRight == QLatin1String("1")) {
        if (m_columnSwitched) {
            m_columnSwitched = false;
        } else if (m_stateFlag != 0) {
            t->m_pageRight = QStringLiteral("0");
            emit sigEnterOrSync(72);
        }
        ++m_stateFlag;
    } else {
        t->m_pageRight = QStringLiteral("0");
        qDebug().noquote() << "m_currentCourse ==333333333333333333333333";
    }
}

void SocketHandler::parseAuth(const QString &command, const QJsonObject &content)
{
    TemporaryParameter *t = TemporaryParameter::gestance();
    const QString userId = content.value(QLatin1String("userId")).toString();
    const QString auth = content.value(QLatin1String("auth")).toString();
    // The requests are passed on for any user, while answers about entering, leaving and turning
    // pages count only if they name the own user.
    const bool own = userId == m_record->selfId();
    if (command == QLatin1String("gotoPageRequest")) {
        t->m_pageRequestUserId = userId;
        emit sigEnterOrSync(8);
    } else if (command == QLatin1String("exitRequest")) {
        t->m_exitRequestUserId = userId;
        emit sigEnterOrSync(10);
    } else if (command == QLatin1String("enterRoomRequest")) {
        t->m_enterRequestUserId = userId;
        emit sigEnterOrSync(11);
    } else if (command == QLatin1String("finishResp")) {
        // The finish answer is not compared with the own id: "1" gives 56 and anything else 64.
        emit sigEnterOrSync(auth == QLatin1String("1") ? 56 : 64);
    } else if (command == QLatin1String("enterRoom")) {
        if (!own)
            return;
        if (auth == QLatin1String("1")) {
            emit sigEnterOrSync(66);
            t->m_classStarted = true;
            // Being let in can be the moment media from the history begins, so the start time is
            // moved forward here as on startClass.
            if (advancePlayStart())
                emitPlaySetting();
        } else {
            emit sigEnterOrSync(67);
        }
    } else if (command == QLatin1String("control")) {
        m_brushRights[userId] = auth;
        t->m_brushRights = m_brushRights;
        t->m_lastBrushUserId = userId;
        emit sigAuthtrail(m_brushRights);
    } else if (command == QLatin1String("exit")) {
        if (own)
            emit sigEnterOrSync(auth == QLatin1String("1") ? 63 : 64);
    } else if (command == QLatin1String("gotoPage")) {
        if (!own)
            return;
        qDebug().noquote() << "dsddddddddddd 2222222222222";
        // Losing a right that was held gives 72, while a "0" without a right before is a refusal
        // and gives 71. The old value has to be tested before it is overwritten.
        if (t->m_pageRight == QLatin1String("1") && auth == QLatin1String("0")) {
            t->m_pageRight = QStringLiteral("0");
            emit sigEnterOrSync(72);
        } else {
            t->m_pageRight = auth;
            emit sigEnterOrSync(auth == QLatin1String("1") ? 70 : 71);
        }
    } else if (command == QLatin1String("smResp")) {
        m_record->setRoomTeacherId(userId);
        qDebug().noquote() << "stu_smResp";
        // May move the launch teacher and emit 1101, while the room teacher is set to the user
        // named in the content, not to the frame's sender.
        teacherChanged(userId);
        m_record->setRoomTeacherId(userId);
        m_record->setOtherUserEntered();
        m_record->addUserInRoom(userId);
        emit sigEnterOrSync(4);
        t->m_teacherOnline = true;
        t->m_studentOnline = true;
    }
}

void SocketHandler::parseControl(const QString &command, const QJsonValue &contentValue)
{
    TemporaryParameter *t = TemporaryParameter::gestance();
    const QJsonObject content = contentValue.toObject();
    // The branches using this match any command that contains the word, and they are tried first.
    // A new command whose name contains one of these words would end up there instead of in an
    // exact comparison below.
    auto has = [&command](const char *word) { return command.contains(QLatin1String(word)); };
    if (has("magicface")) {
        // The content is a plain text here, not an object; an empty one is ignored.
        const QString emotion = contentValue.toString();
        if (!emotion.isEmpty())
            emit sigSendHttpUrl(emotion);
    } else if (has("finishClass")) {
        emit sigEnterOrSync(56);
    } else if (has("settinginfo")) {
        const QString userId = content.value(QLatin1String("userId")).toString();
        const QJsonObject infos = content.value(QLatin1String("infos")).toObject();
        const QString camera = infos.value(QLatin1String("camera")).toString();
        const QString microphone = infos.value(QLatin1String("microphone")).toString();
        m_record->userStatus()[userId] = qMakePair(camera, microphone);
        emit sigUserIdCameraMicrophone(userId, camera, microphone);
        emit sigEnterOrSync(68);
    } else if (has("avControl")) {
        AudioVideoPlaySetting &p = t->m_playSetting;
        p.avType = content.value(QLatin1String("avType")).toString();
        p.startTime = textOf(content.value(QLatin1String("startTime")));
        p.controlType = content.value(QLatin1String("controlType")).toString();
        p.avUrl = content.value(QLatin1String("avUrl")).toString();
        qDebug().noquote() << "avType ==" << p.avType << p.startTime << p.controlType << p.avUrl;
        emitPlaySetting();
    } else if (has("cursor")) {
        emit sigPointerPosition(numberOf(content.value(QLatin1String("X"))), numberOf(content.value(QLatin1String("Y"))));
    } else if (command == QLatin1String("openAnswerParsing")) {
        qDebug().noquote() << "command == sigOpenAnswerParsing ";
        emit sigOpenAnswerParsing(contentValue);
    } else if (command == QLatin1String("closeAnswerParsing")) {
        qDebug().noquote() << "command == sigCloseAnswerParsing ";
        emit sigCloseAnswerParsing(contentValue);
    } else if (command == QLatin1String("openCorrect")) {
        // The lesson list is loaded anew before the base image of the current item is asked for.
        // Both callbacks are optional.
        if (m_lessonPlan.reloadLessonList)
            m_lessonPlan.reloadLessonList();
        if (m_lessonPlan.currentItemBaseImage && m_pages.currentPageValid())
            m_lessonPlan.currentItemBaseImage(m_columnContent, m_pages.page(m_pages.currentPage()).itemIndex);
        m_correcting = true;
        emit sigOpenCorrect(contentValue, true);
        qDebug().noquote() << "sigOpenCorrect ";
    } else if (command == QLatin1String("correct")) {
        m_correcting = true;
        emit sigCorrect(contentValue);
        if (m_lessonPlan.reloadLessonList)
            m_lessonPlan.reloadLessonList();
    } else if (command == QLatin1String("closeCorrect")) {
        m_correcting = false;
        emit sigCloseCorrect(contentValue);
        qDebug().noquote() << "command == closeCorrect ";
    } else if (command == QLatin1String("zoomInOut")) {
        // Without a valid page there is nothing to zoom, and the last offsets are kept.
        if (!m_pages.currentPageValid())
            return;
        // Goes through applyMessage so that live and replayed zooms share one way of storing; the
        // signal below then sends the members that call has just set.
        applyMessage(QString::fromUtf8(QJsonDocument(QJsonObject{{"domain", "control"}, {"command", "zoomInOut"},
                                                                {"content", content}}).toJson(QJsonDocument::Compact)),
                     m_lastInboundSender);
        emit sigZoomInOut(m_offsetX, m_offsetY, m_zoomRate);
    }
}

// Link failover and the network watch.

void SocketHandler::restGoodIpList()
{
    // Prepares the switcher's list with the server in use, so it has to run after m_record is
    // final.
    m_switcher.prepareList(TemporaryParameter::gestance()->m_preferredAddresses, m_record->server());
}

// Hears every link change. While leaving, a change is reported as a normal exit and never starts a
// switch. Otherwise a link-up is ignored, and each failure is reported before the switcher is
// asked.
void SocketHandler::justChangeIp(bool isSuccess)
{
    TemporaryParameter *t = TemporaryParameter::gestance();
    QJsonObject fields{{QStringLiteral("currentSocketIp"), m_record->server().ip}};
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
    // The switcher decides from the reports and the lesson state whether this failure is the one
    // that starts a switch; the others end here.
    if (m_switcher.linkReport(false, m_lessonStarted) != ServerSwitcher::Report::StartSwitch)
        return;
    emit autoChangeIpResult(QStringLiteral("showAutoChangeIpview"));
    t->m_enterFlag = QStringLiteral("C");
    // An empty list ends the method after the attempt, so no finished switch is reported when
    // there was no server to try.
    const bool empty = t->m_preferredAddresses.isEmpty();
    autoChangeIp();
    if (empty)
        return;
    qDebug().noquote() << QString::fromUtf8("掉线自动重连1");
    report(QStringLiteral("changeSocketNetworkFinished"),
           {{QStringLiteral("beforeSocketIp"), m_record->previousAddress()},
            {QStringLiteral("currentSocketIp"), m_record->server().ip},
            {QStringLiteral("result"), 0},
            {QStringLiteral("errMsg"), QString::fromUtf8("连接失败")}});
    qDebug().noquote() << QString::fromUtf8("掉线自动重连2");
}

void SocketHandler::autoChangeIp()
{
    const SessionRecord::Server current = m_record->server();
    QJsonObject fields{{QStringLiteral("currentSocketIp"), current.ip}};
    // The address has to be kept before setServer replaces it, because the report in justChangeIp
    // names both the old and the new one.
    m_record->setPreviousAddress(current.ip);
    qDebug().noquote() << "current ip " << current.ip << current.port;
    const ServerSwitcher::Move move = m_switcher.move(TemporaryParameter::gestance()->m_preferredAddresses, current.ip);
    if (move.outcome == ServerSwitcher::Move::NoServers) {
        emit autoChangeIpResult(QStringLiteral("autoChangeIpFail"));
        return;
    }
    // The server is recorded even when the list is exhausted; in that case the window gets the
    // failure text and no switch is reported.
    m_record->setServer(move.server);
    if (move.outcome == ServerSwitcher::Move::Exhausted) {
        emit autoChangeIpResult(QStringLiteral("autoChangeIpFail"));
        return;
    }
    fields.insert(QStringLiteral("doChangeSocketIp"), move.server.ip);
    report(QStringLiteral("changeSocketNetwork"), fields);
}

void SocketHandler::interNetworkChange()
{
    // A name source handed in with the timing replaces the look at the system's interfaces.
    QString name = m_timing.networkName ? m_timing.networkName() : systemNetworkName();
    name.remove(QLatin1Char('#'));
    name.remove(QLatin1Char('\n'));
    qDebug().noquote() << "====netTypeStr====" << name;
    const int type = networkTypeOf(name);
    // Compares the kind, not the name: going from one wireless network to another is no change and
    // sends no report.
    if (type == m_networkType)
        return;
    m_networkType = type;
    report(QStringLiteral("network"), {{QStringLiteral("socketIp"), m_record->server().ip}});
}

void SocketHandler::sendAudioQuality()
{
    const TemporaryParameter *t = TemporaryParameter::gestance();
    // One frame for each entry of the quality table; an entry that yields an empty frame is
    // skipped. They bypass the queue, so they are not numbered, held back or sent again.
    for (auto it = t->m_audioQuality.constBegin(); it != t->m_audioQuality.constEnd(); ++it) {
        const QString frame = audioQualityFrame(it.key(), it.value(), t->m_bitrate, t->m_supplier, t->m_videoType);
        if (!frame.isEmpty())
            sendMessage(frame);
    }
}

void SocketHandler::sendC2cDelay(qint64 teaS, qint64 serverS, qint64 timeDifference)
{
    // The own clock is corrected by timeDifference, in ms like the clock itself, before it goes
    // into the frame.
    sendMessage(c2cDelayFrame(teaS, serverS, now() + timeDifference));
}

void SocketHandler::disconnectSocket(bool)
{
    // The exit notice just sent gets its moment to leave.
    QEventLoop loop;
    // Other events are handled while this local loop runs, so slots of this object can be called
    // before the method returns, and the object must not be deleted in that time.
    QTimer::singleShot(m_timing.disconnectMs, &loop, &QEventLoop::quit);
    loop.exec();
    // Only the real long link is closed, by a static call that is not bound to this object; a
    // transport handed in is left as it is.
    if (qobject_cast<::LuTCPSocket *>(m_socket))
        ::LuTCPSocket::disconnectLongLink();
}

void SocketHandler::stopSending()
{
    // Stops the queue only; frames given to sendMessage directly, such as audio quality, still go
    // out.
    m_sendQueue->stop();
}

} // namespace onetoone_sitin
