/*
 * Turns a message text into changes of the pages and the lesson record, and into engine signals. A
 * live message enters at handleMessage, which keeps its sequence number, settles the link-level
 * commands itself and passes class commands to handleClassCommand; that checks the sender and
 * picks a handler. Handlers first read the values they need from the content and drop the command
 * when one is unusable, so a bad message leaves no half-made change. m_isSynStatus separates the
 * time before the history is complete from the time after it: courseware announcements and the
 * refusal to delete a courseware page apply only once it is set.
 */
#include "TeacherCommands.h"

#include "pc-common/engine/ClassStartRecord.h"
#include "classroom/core/CompactMessage.h"
#include "classroom/core/ContentReader.h"
#include "ISocketMessageCtrl.h"
#include "SocketHandler.h"
#include "StudentData.h"
#include "TeacherPageStore.h"
#include "classroom/core/TemporaryParameter.h"

#include <QDebug>
#include <QElapsedTimer>

namespace {

const QString kDefault = QStringLiteral("DEFAULT");
const QString kJsonFailed = QString::fromUtf8("Error:Json 数据解析失败");

// A failed parse is logged but not reported to the caller, so handlers have to check for the keys
// they need.
QJsonObject parsed(const QString &message)
{
    QJsonObject object;
    if (!CompactMessage::parse(message, &object))
        qDebug().noquote() << kJsonFailed;
    return object;
}

// Missing content, or content that is not an object, comes back as an empty object.
QJsonObject contentOf(const QString &message)
{
    return parsed(message).value(QStringLiteral("content")).toObject();
}

// A command dropped for a value it cannot use.
void logBad(const char *handler, const ContentReader &r)
{
    qDebug().noquote() << "SocketHandler::" << handler << "dropped: bad value of" << r.bad();
}

} // namespace

// Commands without a row here, such as trail, zoom or operation, are left to what SenderTable
// decides for an unlisted name.
TeacherCommands::TeacherCommands(SocketHandler &engine, TeacherPageStore &pages) : m_engine(engine), m_pages(pages)
{
    // Only the teacher grants rights or turns pages; the server's own
    // messages carry "0" or no sender; every participant draws.
    m_senders.allow({QStringLiteral("auth"), QStringLiteral("muteAll"), QStringLiteral("page"), QStringLiteral("doc"),
                     QStringLiteral("av")},
                    SenderTable::Self | SenderTable::Teacher);
    m_senders.allow({QStringLiteral("kickOut"), QStringLiteral("enterFailed"), QStringLiteral("usersStatus")},
                    SenderTable::Server);
    m_senders.allow({QStringLiteral("finish")}, SenderTable::Server | SenderTable::Teacher);
}

// The ids are taken from the record on each call and not in the constructor, so a teacher or user
// id that is filled in later still counts. An empty sender and "0" both stand for the server.
bool TeacherCommands::senderAllowed(const QString &cmd, const QString &senderId) const
{
    const StudentData *record = m_engine.record();
    const SenderTable::Ids ids{record->currentUserId, {record->teacher.userId}, {QString(), QStringLiteral("0")}};
    if (m_senders.allows(cmd, senderId, ids))
        return true;
    qDebug().noquote() << "SocketHandler::handleMessage ignored" << cmd << "from" << senderId;
    return false;
}

// Sends the ack for m_lastRecvSn. handleMessage stores a message's number before it calls this, so
// the order of those two steps must stay.
void TeacherCommands::acknowledge()
{
    if (ISocketMessageCtrl *ctrl = m_engine.socketCtrl())
        ctrl->replyMessage(m_engine.sendAck(m_lastRecvSn));
}

// Tells the control that the request matching key was answered. When checkReply returns true,
// which it decides with the leaving state at hand, the process is ended here.
void TeacherCommands::askReply(const QString &key)
{
    ISocketMessageCtrl *ctrl = m_engine.socketCtrl();
    if (ctrl && ctrl->checkReply(key, m_engine.isLeaving()))
        m_engine.killProcess();
}

void TeacherCommands::handleMessage(const QString &ownId, const QString &message)
{
    if (!m_engine.socketCtrl())
        return;
    QJsonObject object;
    if (!CompactMessage::parse(message, &object)) {
        qDebug().noquote() << "SocketHandler::handleMessage dropped a text that is not a JSON object";
        return;
    }
    handleMessage(ownId, message, object);
}

// The order of the branches matters: the ones before acknowledge() return without that ack, and
// the ones after it have been acknowledged already.
void TeacherCommands::handleMessage(const QString &ownId, const QString &message, const QJsonObject &object)
{
    if (!m_engine.socketCtrl())
        return;
    const QJsonValue cmdValue = object.value(QStringLiteral("cmd"));
    if (!cmdValue.isString()) {
        qDebug().noquote() << "SocketHandler::handleMessage dropped a message without cmd";
        return;
    }
    const QString cmd = cmdValue.toString();
    // The number is kept before any branch, so even a heartbeat moves it on. An unreadable number
    // or 0 leaves the last good one in place; the history request later starts from this value.
    if (object.contains(QStringLiteral("sn"))) {
        qint64 sn = 0;
        if (!ContentReader::toInteger64(object.value(QStringLiteral("sn")), &sn))
            qDebug().noquote() << "SocketHandler::handleMessage unreadable sn in" << cmd;
        else if (sn != 0)
            m_lastRecvSn = sn;
    }
    const QString uid = SocketHandler::getMessageUid(object);

    if (cmd == QLatin1String("hb"))
        return;
    // The peer confirms one of our messages. The search key is rebuilt as it stands in the sent
    // text: content {"sn":12} gives the key "sn":12, with the quotes around sn.
    if (cmd == QLatin1String("ack")) {
        const QJsonValue content = object.value(QStringLiteral("content"));
        qint64 sn = 0;
        if (!content.isObject() || !ContentReader::toInteger64(content.toObject().value(QStringLiteral("sn")), &sn)) {
            qDebug().noquote() << "SocketHandler::handleMessage unreadable ack";
            return;
        }
        askReply(QStringLiteral("\"sn\":%1").arg(sn));
        return;
    }
    if (cmd == QLatin1String("enterRoom")) {
        qDebug().noquote() << "===enterRoom::userId===" << uid << ownId;
        if (uid.isEmpty())
            qDebug().noquote() << "SocketHandler::handleMessage enterRoom without a user";
        else if (uid == ownId)
            ownEntry(uid);
        else
            otherEntry(uid);
        return;
    }
    if (cmd == QLatin1String("enterFailed")) {
        if (!senderAllowed(cmd, uid))
            return;
        // A refusal is an answer too, so the pending enterRoom request is settled before the
        // failure is signalled.
        askReply(QStringLiteral("enterRoom"));
        emit m_engine.sigEnterOrSync(0);
        return;
    }
    if (cmd == QLatin1String("kickOut")) {
        if (!senderAllowed(cmd, uid))
            return;
        emit m_engine.sigEnterOrSync(88);
        qDebug().noquote() << QString::fromUtf8("SocketHandler::handleMessage 账号在其他地方登录 被迫下线");
        return;
    }
    if (cmd == QLatin1String("finish")) {
        if (senderAllowed(cmd, uid))
            lessonEnd();
        return;
    }
    // Neither acknowledged nor followed by a redraw, unlike the drawing commands below.
    if (cmd == QLatin1String("point")) {
        handleClassCommand(cmd, message, object);
        return;
    }
    // From here on the message is acknowledged before it is handled, even if the sender check then
    // refuses it or no branch knows its name. reward, startClass and playAnimation get the ack and
    // nothing more on this path; their handlers run when handleClassCommand is called directly.
    acknowledge();
    if (cmd == QLatin1String("trail") || cmd == QLatin1String("doc") || cmd == QLatin1String("page")
        || cmd == QLatin1String("zoom") || cmd == QLatin1String("operation")) {
        // These commands can change what the shown page looks like, so the page is drawn again
        // afterwards, whether or not the handler accepted the command.
        handleClassCommand(cmd, message, object);
        drawCurrentPage();
    } else if (cmd == QLatin1String("av") || cmd == QLatin1String("auth") || cmd == QLatin1String("muteAll")
               || cmd == QLatin1String("responder")) {
        handleClassCommand(cmd, message, object);
    } else if (cmd == QLatin1String("usersStatus")) {
        // The content goes to handleUsersStatus directly, because that command has no branch in
        // handleClassCommand; the sender is therefore checked here.
        if (senderAllowed(cmd, uid))
            handleUsersStatus(object.value(QStringLiteral("content")));
    }
}

// The running user's own entry was confirmed. The pending request is settled first, then the
// history is run and completed while inbound messages are held, so that live commands do not mix
// with older ones. Every holdInbound(true) needs the matching false at the end; an early return in
// between would leave the messages waiting.
void TeacherCommands::ownEntry(const QString &uid)
{
    emit m_engine.sigEnterOrSync(1);
    m_engine.record()->addUserInRoom(uid);
    askReply(QStringLiteral("enterRoom"));
    const SocketHandler::HistorySync &sync = m_engine.historySync();
    // What comes in while the history is asked for waits for the replay.
    m_engine.holdInbound(true);
    if (sync.run)
        sync.run();
    // Code 201 goes out for the first sync only; a later entry, such as after a reconnect, runs
    // the history again without it.
    if (!m_firstSyncDone)
        emit m_engine.sigEnterOrSync(201);
    m_firstSyncDone = true;
    if (sync.complete)
        sync.complete();
    m_engine.holdInbound(false);
}

// Another user came in. For the record's own self id the first student whose type contains 'A' is
// reported in its place and the room set is left alone. Any other user is added to the room, but
// is reported only when it is itself such a student.
void TeacherCommands::otherEntry(const QString &uid)
{
    const StudentData *record = m_engine.record();
    // A student coming back into a running class (a dropped link, a restart)
    // must not ask the teacher to start it again.
    const auto askToStart = [this] {
        if (!m_classBegun)
            emit m_engine.sigEnterOrSync(3);
    };
    if (!record->self.userId.isEmpty() && uid == record->self.userId) {
        for (const Student &student : record->students) {
            if (student.type.contains(QLatin1Char('A'))) {
                emit m_engine.sigSendUserId(student.userId);
                askToStart();
                break;
            }
        }
        return;
    }
    m_engine.record()->addUserInRoom(uid);
    for (const Student &student : record->students) {
        if (student.userId == uid && student.type.contains(QLatin1Char('A'))) {
            emit m_engine.sigSendUserId(uid);
            askToStart();
            return;
        }
    }
}

// Answers the finish, then starts the time limit for leaving, and only then changes the state. The
// class flag is cleared only when the running user is the lesson's teacher; for anyone else it
// stays as it was.
void TeacherCommands::lessonEnd()
{
    StudentData *record = m_engine.record();
    const QString reply = m_engine.sendFinish();
    if (ISocketMessageCtrl *ctrl = m_engine.socketCtrl())
        ctrl->replyMessage(reply);
    // The answer's confirmation may be lost like any other.
    m_engine.startLeaveBound();
    record->usersInRoom.remove(record->currentUserId);
    if (record->currentUserId == record->teacher.userId)
        m_engine.state()->m_isHavingClass = false;
}

// The parse result is not tested here: an object without a sender is dropped by the overload
// below.
void TeacherCommands::handleClassCommand(const QString &cmd, const QString &message)
{
    if (cmd.isEmpty() || message.isEmpty())
        return;
    QJsonObject object;
    CompactMessage::parse(message, &object);
    handleClassCommand(cmd, message, object);
}

void TeacherCommands::handleClassCommand(const QString &cmd, const QString &message, const QJsonObject &object)
{
    if (cmd.isEmpty() || message.isEmpty())
        return;
    const QString senderId = SocketHandler::getMessageUid(object);
    // An empty sender is refused here although senderAllowed counts it as the server, so class
    // commands always need a named sender.
    if (senderId.isEmpty()) {
        qDebug().noquote() << "SocketHandler::handleClassCommand" << cmd << "without a sender";
        return;
    }
    if (!senderAllowed(cmd, senderId))
        return;
    // "point" has its own empty branch so that it is not logged as an unknown command.
    if (cmd == QLatin1String("trail"))
        handleTrailMessage(senderId, message, object);
    else if (cmd == QLatin1String("point"))
        return;
    else if (cmd == QLatin1String("doc"))
        handleDocMessage(senderId, message);
    else if (cmd == QLatin1String("av"))
        handleAvMessage(senderId, message);
    else if (cmd == QLatin1String("auth"))
        handleAuthMessage(senderId, message);
    else if (cmd == QLatin1String("muteAll"))
        handleMuteAllMessage(senderId, message);
    else if (cmd == QLatin1String("page"))
        handlePageMessage(senderId, message);
    else if (cmd == QLatin1String("zoom"))
        handleZoomMessage(senderId, message);
    else if (cmd == QLatin1String("operation"))
        handleOperationMessage(senderId, message);
    else if (cmd == QLatin1String("reward"))
        handleRewardMessage(senderId, message);
    else if (cmd == QLatin1String("responder"))
        handleResponderMessage(senderId, message);
    else if (cmd == QLatin1String("startClass"))
        handleStartClassMessage(senderId, message);
    else if (cmd == QLatin1String("playAnimation"))
        handlePlayAnimationMessage(senderId, message);
    else
        qDebug().noquote() << QString::fromUtf8("Error:该协议数据暂未解析") << cmd;
}

// Returns false and emits nothing when there is no page. clampedPage has to come first, since
// shownPage is read only when it found one.
bool TeacherCommands::drawCurrentPage()
{
    if (!m_pages.clampedPage())
        return false;
    emit m_engine.sigDrawPage(m_pages.shownPage());
    return true;
}

// A stroke needs a dock id. If that document is not known yet, switchCourseware tries to open it
// from the same message, and the stroke is dropped when that fails.
void TeacherCommands::handleTrailMessage(const QString &senderId, const QString &message, const QJsonObject &object)
{
    if (SocketHandler::getMessageDockId(object).isEmpty() || !switchCourseware(message, object))
        return;
    // The stroke lands on the page on show: the server relays in order.
    m_pages.addToShownPage(senderId, message);
}

// Selects a document. Type and address are remembered and signalled even when the dock id is
// empty; only the page change needs the id. A known document is shown at the asked page, an
// unknown one is opened from the urls in the message.
void TeacherCommands::handleDocMessage(const QString &, const QString &message)
{
    ContentReader r(contentOf(message));
    const int pageNo = r.integer(QStringLiteral("pageNo"));
    const QString dockId = CoursewarePageStore::listId(r.id(QStringLiteral("dockId")));
    const QString h5Url = r.text(QStringLiteral("h5Url"));
    const int docType = r.integer(QStringLiteral("docType"));
    if (!r.ok()) {
        logBad("handleDocMessage", r);
        return;
    }
    m_docType = docType;
    m_h5Url = h5Url;
    qDebug().noquote() << "===kSocketDocType::h5URL==" << docType << h5Url;
    emit m_engine.sigSynCoursewareType(docType, h5Url);
    if (dockId.isEmpty())
        return;
    if (m_pages.has(dockId)) {
        // Keeps the page number inside the document: with 5 pages last is 4, so 9 becomes 4 and -1
        // becomes 0. A document without pages gives last 0, because qMax stops the -1.
        const int last = qMax(0, m_pages.pages(dockId).size() - 1);
        m_pages.showCourseware(dockId, qBound(0, pageNo, last));
        // Called with no urls for the steps that follow the insertion: the type 3 announcement and
        // the current plan id.
        insertCoursewarePages(dockId, QStringList(), docType);
    } else {
        switchCourseware(message);
    }
}

// Only remembers the latest playback state; nothing is signalled here. After the history
// TeacherHistorySync sends the remembered values once, so a replay of many av messages ends in a
// single signal.
void TeacherCommands::handleAvMessage(const QString &, const QString &message)
{
    ContentReader r(contentOf(message));
    if (!r.has(QStringLiteral("flag")) || !r.has(QStringLiteral("time")))
        return;
    const int flag = r.integer(QStringLiteral("flag"));
    const int time = r.integer(QStringLiteral("time"));
    const QString dockId = r.id(QStringLiteral("dockId"));
    if (!r.ok()) {
        logBad("handleAvMessage", r);
        return;
    }
    if (dockId.isEmpty())
        return;
    m_avFlag = flag;
    m_avTime = time;
    m_avDockId = dockId;
}

// All four rights must be present, so a partial message cannot reset the others. With up 1, trail
// 0, audio 1 and video 0 the record holds stage "1", trail "0" and the pair ("0", "1"), video
// first.
void TeacherCommands::handleAuthMessage(const QString &, const QString &message)
{
    ContentReader r(contentOf(message));
    for (const char *key : {"up", "trail", "audio", "video"})
        if (!r.has(QLatin1String(key)))
            return;
    const QString uid = r.id(QStringLiteral("uid"));
    const int up = r.integer(QStringLiteral("up"));
    const int trail = r.integer(QStringLiteral("trail"));
    const int audio = r.integer(QStringLiteral("audio"));
    const int video = r.integer(QStringLiteral("video"));
    if (!r.ok() || uid.isEmpty()) {
        logBad("handleAuthMessage", r);
        return;
    }
    StudentData *record = m_engine.record();
    record->trailRights.insert(uid, QString::number(trail));
    record->avRights.insert(uid, qMakePair(QString::number(video), QString::number(audio)));
    record->stageStatus.insert(uid, QString::number(up));
    // The signal takes audio before video, the reverse of the stored pair. The last argument tells
    // receivers whether the history was already complete.
    emit m_engine.sigUserAuth(uid, up, trail, audio, video, m_isSynStatus);
    qDebug().noquote() << "====userAuth::data====" << uid << up << trail << audio << video;
}

// Changes the microphone right of users on stage only. With ret 0 and stage values "1" for one
// user and "0" for another, the first gets microphone "0" and the second keeps its value. find is
// used so that a user without rights gets no new entry.
void TeacherCommands::handleMuteAllMessage(const QString &, const QString &message)
{
    ContentReader r(contentOf(message));
    if (!r.has(QStringLiteral("ret")))
        return;
    const int ret = r.integer(QStringLiteral("ret"));
    if (!r.ok()) {
        logBad("handleMuteAllMessage", r);
        return;
    }
    StudentData *record = m_engine.record();
    for (auto it = record->stageStatus.constBegin(); it != record->stageStatus.constEnd(); ++it) {
        auto rights = record->avRights.find(it.key());
        if (it.value() != QLatin1String("0") && rights != record->avRights.end())
            rights->second = QString::number(ret);
    }
}

// Type 1 goes to a page, 2 inserts one after the current page and 3 deletes the current page.
void TeacherCommands::handlePageMessage(const QString &, const QString &message)
{
    ContentReader r(contentOf(message));
    const int type = r.integer(QStringLiteral("type"));
    const int pageNo = r.integer(QStringLiteral("pageNo"));
    if (!r.ok()) {
        logBad("handlePageMessage", r);
        return;
    }
    qDebug().noquote() << "==cachePageMessage==" << type << m_pages.currentDockId() << m_pages.pageCount();
    // Each readable page command lifts the lock, whatever its type; only the refused deletion
    // below sets it again.
    m_engine.setPageLocked(false);
    if (type == 1) {
        m_pages.goTo(pageNo);
    } else if (type == 2) {
        m_pages.insertPageAfterCurrent();
    } else if (type == 3) {
        const MessageModel *page = m_pages.clampedPage();
        if (!page)
            return;
        // Once the history is complete, a courseware page is not deleted: the signal says so and
        // the page is locked. Before that the store decides alone, and its answer tells whether a
        // page really went.
        if (page->isCourseware != 0 && m_isSynStatus) {
            emit m_engine.sigIsCourseWare(true);
            m_engine.setPageLocked(true);
            return;
        }
        if (m_pages.deleteCurrentPage() == CoursewarePageStore::Deletion::Removed)
            emit m_engine.sigIsCourseWare(false);
    } else {
        qDebug().noquote() << "SocketHandler::handlePageMessage unknown page type" << type;
    }
}

// All four keys must be present, but only offsetY is used. It travels as an integer in millionths:
// 250000 becomes 0.25 on the page.
void TeacherCommands::handleZoomMessage(const QString &, const QString &message)
{
    ContentReader r(contentOf(message));
    for (const char *key : {"dockId", "ratio", "offsetX", "offsetY"})
        if (!r.has(QLatin1String(key)))
            return;
    const qint64 offsetY = r.integer64(QStringLiteral("offsetY"));
    if (!r.ok()) {
        logBad("handleZoomMessage", r);
        return;
    }
    if (MessageModel *page = m_pages.clampedPage())
        page->offsetY = double(offsetY) / 1000000.0;
}

// Type 1 clears the sender's own messages from the page and type 2 undoes for that sender, so
// other users' strokes are not addressed. Another type changes nothing but still redraws.
void TeacherCommands::handleOperationMessage(const QString &senderId, const QString &message)
{
    ContentReader r(contentOf(message));
    const int type = r.integer(QStringLiteral("type"));
    if (!r.ok()) {
        logBad("handleOperationMessage", r);
        return;
    }
    MessageModel *page = m_pages.clampedPage();
    if (!page)
        return;
    if (type == 1) {
        page->clearUserMsgs(senderId);
    } else if (type == 2) {
        qDebug().noquote() << "=====undo===";
        qDebug().noquote() << "===undo===" << senderId;
        page->undo(senderId);
    }
    // Drawn here as well because handleClassCommand itself does not draw.
    drawCurrentPage();
}

void TeacherCommands::handleRewardMessage(const QString &, const QString &message)
{
    ContentReader r(contentOf(message));
    const QString uid = r.id(QStringLiteral("uid"));
    if (!r.ok() || uid.isEmpty())
        return;
    m_engine.record()->addReward(uid);
}

// The receiver gets only the content, while the sender stands outside it, so the sender is copied
// in as "userId", replacing a value of that name. A uid that is not a string becomes an empty one,
// and empty content is dropped.
void TeacherCommands::handleResponderMessage(const QString &, const QString &message)
{
    const QJsonObject object = parsed(message);
    const QJsonValue uid = object.value(QStringLiteral("uid"));
    QJsonObject content = object.value(QStringLiteral("content")).toObject();
    if (content.isEmpty())
        return;
    content.insert(QStringLiteral("userId"), uid.isString() ? uid.toString() : QString());
    emit m_engine.sigStartResponder(content);
}

// Steps are appended, not replaced, so the list keeps their order; synCoursewareInfo relies on
// that to let the newest step of a page win.
void TeacherCommands::handlePlayAnimationMessage(const QString &, const QString &message)
{
    ContentReader r(contentOf(message));
    const int step = r.integer(QStringLiteral("step"));
    const int pageNo = r.integer(QStringLiteral("pageNo"));
    const QString dockId = r.id(QStringLiteral("dockId"));
    if (!r.ok()) {
        logBad("handlePlayAnimationMessage", r);
        return;
    }
    m_animations.append(CachedAnimation{dockId, QStringLiteral("3"), QString::number(pageNo), QString(), step});
    m_lastAnimStep = step;
}

// Nothing in the message is read. When markStarted returns true for this lesson, pages and rights
// stay as they are; otherwise the class starts from empty pages, rewards and rights, and the board
// is drawn anew and cleared.
void TeacherCommands::handleStartClassMessage(const QString &, const QString &)
{
    StudentData *record = m_engine.record();
    // Set before the record is asked, so that a class already marked as started also stops
    // otherEntry from asking for a start.
    m_classBegun = true;
    if (ClassStartRecord(m_engine.classStartPath()).markStarted(record->lessonId))
        return;
    m_pages.reset();
    record->rewardCounts.clear();
    record->trailRights.clear();
    record->stageStatus.clear();
    record->avRights.clear();
    drawCurrentPage();
    emit m_engine.sigClearScreen();
}

// Lists with fewer than two entries, and content that is not an array, are ignored.
void TeacherCommands::handleUsersStatus(const QJsonValue &content)
{
    qDebug().noquote() << "SocketHandler::handleUsersStatus" << content;
    const QJsonArray entries = content.toArray();
    if (entries.size() < 2)
        return;
    StudentData *record = m_engine.record();
    for (const QJsonValue &value : entries) {
        ContentReader r(value.toObject());
        const QString uid = r.id(QStringLiteral("uid"));
        const int online = r.integer(QStringLiteral("isOnline"));
        if (!r.ok() || uid.isEmpty()) {
            logBad("handleUsersStatus", r);
            // One unreadable entry is skipped and the rest of the list still counts.
            continue;
        }
        // Only 1 means online; any other number takes the user out of the room. The online signal
        // covers the running user too, the join signal does not.
        if (online == 1)
            record->usersInRoom.insert(uid);
        else
            record->usersInRoom.remove(uid);
        emit m_engine.sigIsOnline(uid, QString::number(online));
        if (uid != record->currentUserId && online == 1)
            emit m_engine.sigJoinClassroom(uid);
    }
}

bool TeacherCommands::switchCourseware(const QString &message)
{
    QJsonObject object;
    CompactMessage::parse(message, &object);
    return switchCourseware(message, object);
}

// Makes sure the message's document exists. One that is current or already stored gives true at
// once and is not brought to the front here. The time taken is logged in all cases.
bool TeacherCommands::switchCourseware(const QString &message, const QJsonObject &object)
{
    QElapsedTimer clock;
    clock.start();
    const QString docId = CoursewarePageStore::listId(SocketHandler::getMessageDockId(object));
    bool ok = true;
    if (docId != m_pages.currentDockId() && !m_pages.has(docId)) {
        // A stroke must not open courseware for a sender who may not.
        if (object.value(QStringLiteral("cmd")).toString() != QLatin1String("doc")
            && !senderAllowed(QStringLiteral("doc"), SocketHandler::getMessageUid(object)))
            ok = false;
        else
            ok = openCoursewareFromMessage(docId, message);
    }
    qDebug().noquote() << "SocketHandler::switchCourseware TIME:" << clock.elapsed();
    return ok;
}

// Returns true at once for a stored document, so a repeated message does not insert its pages
// twice. Otherwise it needs an id, a urls array and a readable docType before anything is stored.
bool TeacherCommands::openCoursewareFromMessage(const QString &docId, const QString &message)
{
    if (m_pages.has(docId))
        return true;
    const QJsonObject content = contentOf(message);
    const QJsonValue urlsValue = content.value(QStringLiteral("urls"));
    if (docId.isEmpty() || !urlsValue.isArray()) {
        qDebug().noquote() << "SocketHandler::openCoursewareFromMessage no pages for" << docId;
        return false;
    }
    QStringList urls;
    // An entry that is not a string is kept as an empty url, so the later pages keep their
    // numbers.
    for (const QJsonValue &url : urlsValue.toArray())
        urls.append(url.toString());
    ContentReader r(content);
    const int docType = r.integer(QStringLiteral("docType"));
    if (!r.ok()) {
        logBad("openCoursewareFromMessage", r);
        return false;
    }
    insertCoursewarePages(docId, urls, docType);
    // The store is asked again, so the result tells whether the document is really there.
    return m_pages.has(docId);
}

// Shared end of opening and reselecting a document. Type 3 is announced at once only after the
// history is complete; during the first replay syncUserHistoryComplete makes one announcement for
// all.
void TeacherCommands::insertCoursewarePages(const QString &docId, const QStringList &urls, int docType)
{
    qDebug().noquote() << "====cacheDocInfoAA===" << docId << urls << docType;
    m_pages.insertCoursewarePages(docId, urls, docType);
    if (docType == 3 && m_isSynStatus) {
        m_docType = 3;
        synCoursewareInfo();
    }
    m_currentPlanId = docId;
}

// Describes the current document with the animation step reached on each page. It does nothing
// unless the last document type is 3.
void TeacherCommands::synCoursewareInfo()
{
    if (m_docType != 3)
        return;
    const QString current = m_pages.currentDockId();
    // Later entries overwrite earlier ones: steps 1 and then 3 for page 2 leave 3. Pages without
    // an entry report step 0.
    QMap<int, int> steps;
    for (const CachedAnimation &a : qAsConst(m_animations))
        if (a.dockId.contains(current))
            steps.insert(a.pageNo.toInt(), a.step);
    QJsonArray pageInfos;
    const QList<MessageModel> pages = m_pages.pages(current);
    // Page numbers count from 0, as currentPageNo does, and index the steps map directly.
    for (int i = 0; i < pages.size(); ++i)
        pageInfos.append(QJsonObject{{QStringLiteral("courseWareType"), pages.at(i).isCourseware},
                                     {QStringLiteral("pageNo"), i},
                                     {QStringLiteral("url"), QString()},
                                     {QStringLiteral("currentAnimStep"), steps.value(i, 0)}});
    const QJsonObject info{{QStringLiteral("lessonId"), m_engine.record()->lessonId},
                           {QStringLiteral("h5Url"), m_h5Url},
                           {QStringLiteral("courseWareId"), current},
                           {QStringLiteral("courseWareType"), m_docType},
                           {QStringLiteral("currentPageNo"), m_pages.currentPage()},
                           {QStringLiteral("pageInfos"), pageInfos}};
    // The whole description goes out before the single step, which refers to the current page in
    // it.
    emit m_engine.sigSynCoursewareInfo(info);
    emit m_engine.sigSynCoursewareStep(QString::number(m_pages.currentPage()), m_lastAnimStep);
    qDebug().noquote() << "====AAAA====";
}
