/*
 * Parses each class message, notes its ts and sn, and routes it by command. Entry,
 * acknowledgement, kick-out and finish are settled while routing; strokes, pages, rights, tools
 * and media go through apply, which checks sender and content before a handler runs. Handlers
 * write to the room state, the engine's record or the page store and emit engine signals. Until
 * m_synced is set, several of them only keep what they learn; the own room entry replays the
 * history, shows the result and then sets the flag, after which changes are signalled as they
 * arrive.
 */
#include "ClassCommands.h"

#include "BoardCommands.h"
#include "ClassroomWords.h"
#include "CompactMessage.h"
#include "ContentReader.h"
#include "CoursewarePageStore.h"
#include "EngineRecord.h"
#include "pc-common/log/mask/LogMask.h"
#include "pc-common/engine/SendQueue.h"
#include "RoomState.h"
#include "SocketHandler.h"
#include "TemporaryParameter.h"

#include <QDebug>
#include <QJsonArray>

using W = ClassroomWords;

namespace {

const QString kNoCmd = QStringLiteral("xxxxxx");

void logBadContent(const QString &cmd, const QString &key)
{
    qDebug().noquote() << "ClassCommands::apply dropped" << cmd << "with a bad value of" << key;
}

// The room state the program handed in.
TemporaryParameter *temporary()
{
    return RoomState::current();
}

} // namespace

ClassCommands::ClassCommands(SocketHandler &engine, BoardCommands &board, CoursewarePageStore &pages,
                             const QString &recordPath)
    : m_engine(engine), m_board(board), m_pages(pages), m_startRecord(recordPath)
{
}

// Gives the sender as plain decimal text, or an empty string when uid cannot be read as a 64-bit
// integer; apply drops a message with an empty sender.
QString ClassCommands::senderOf(const QJsonObject &message)
{
    qint64 uid = 0;
    if (!ContentReader::toInteger64(message.value(W::keyUid), &uid))
        return QString();
    return QString::number(uid);
}

void ClassCommands::receive(const QString &message)
{
    QJsonObject object;
    // Only the length of unreadable text is logged: whether a token must be masked is decided from
    // the parsed cmd, which is not available here.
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

void ClassCommands::dispatch(const QJsonObject &message, const QString &text)
{
    const QJsonValue uidValue = message.value(W::keyUid);
    const QString uid = uidValue.isString() ? uidValue.toString() : QString();
    const QJsonValue cmdValue = message.value(W::keyCmd);
    const QString cmd = cmdValue.isString() ? cmdValue.toString() : kNoCmd;

    // Noted before any routing, so messages that return early below count too. A zero or
    // unreadable sn keeps the last value.
    if (message.contains(W::keySn)) {
        qint64 sn = 0;
        if (!ContentReader::toInteger64(message.value(W::keySn), &sn))
            qDebug().noquote() << "SocketHandler::handleMessage unreadable sn in" << cmd;
        else if (sn != 0)
            m_engine.m_lastRecvSn = sn;
    }

    if (cmd == W::cmdHb)
        return;
    // An acknowledgement may leave out sn, which then goes to the queue as 0; one that is there
    // but unreadable drops the message. What the queue answers is passed on to the engine.
    if (cmd == W::keyAck && message.contains(W::keyContent)) {
        const QJsonValue content = message.value(W::keyContent);
        qint64 sn = 0;
        if (!content.isObject()
            || (content.toObject().contains(W::keySn)
                && !ContentReader::toInteger64(content.toObject().value(W::keySn), &sn))) {
            qDebug().noquote() << "SocketHandler::handleMessage unreadable ack";
            return;
        }
        m_engine.acknowledged(m_engine.m_queue->acknowledge(sn));
        return;
    }
    if (cmd == W::cmdEnterRoom) {
        qDebug().noquote() << "===enterRoom::userId===" << uid << m_engine.session().userId;
        if (uid.isEmpty())
            qDebug().noquote() << "SocketHandler::handleMessage enterRoom without a user";
        else if (uid == m_engine.session().userId)
            ownEntry(uid);
        else
            otherEntry(uid);
        return;
    }
    if (cmd == W::cmdEnterFailed) {
        if (!m_engine.senderAllowed(cmd, uid))
            return;
        m_engine.acknowledged(m_engine.m_queue->acknowledgeCommand(W::cmdEnterRoom));
        emit m_engine.sigEnterOrSync(0);
        return;
    }
    if (cmd == W::cmdKickOut) {
        if (!m_engine.senderAllowed(cmd, uid))
            return;
        emit m_engine.sigEnterOrSync(80);
        qDebug().noquote() << "SocketHandler::handleMessage 账号在其他地方登录 被迫下线";
        return;
    }
    // lessonEnd does its own sender check, because a finish from another user still has to take
    // that user off the record.
    if (cmd == W::cmdFinish) {
        lessonEnd(uid);
        return;
    }
    if (cmd == W::cmdPoint) {
        apply(cmd, message, text);
        return;
    }

    // Reached by whatever did not return above. The acknowledgement goes out before the command is
    // applied, so it means received, not accepted: a message that apply then drops, or an unknown
    // command, has been acknowledged too.
    m_engine.sendAck();
    if (cmd == W::cmdTrail || cmd == W::cmdDoc || cmd == W::cmdPage || cmd == W::cmdOperation) {
        apply(cmd, message, text);
        m_board.redraw();
    } else if (cmd == W::cmdAv || cmd == W::cmdAuth || cmd == W::cmdMuteAll || cmd == W::cmdZoom
               || cmd == W::cmdPlayAnimation || cmd == W::cmdReward || cmd == W::cmdRoll
               || cmd == W::cmdResponder || cmd == W::cmdTimer || cmd == W::cmdStartClass) {
        apply(cmd, message, text);
    } else if (cmd == W::cmdUsersStatus) {
        // Handled apart from apply, which accepts only an object as content, while this content is
        // a list of users.
        usersStatus(message.value(W::keyContent));
    } else if (cmd != W::cmdExitRoom) {
        qDebug().noquote() << "SocketHandler::handleMessage acknowledged a command it does not apply:" << cmd;
    }
}

void ClassCommands::apply(const QString &cmd, const QJsonObject &message, const QString &text)
{
    if (cmd.isEmpty() || text.isEmpty())
        return;
    const QString uid = senderOf(message);
    if (uid.isEmpty()) {
        qDebug().noquote() << "ClassCommands::apply" << cmd << "without a sender";
        return;
    }
    if (!m_engine.senderAllowed(cmd, uid))
        return;
    const QJsonValue contentValue = message.value(W::keyContent);
    // Absent or null content passes and becomes an empty object, so handlers must cope with
    // missing values; a list, text or number drops the message.
    if (!contentValue.isUndefined() && !contentValue.isNull() && !contentValue.isObject()) {
        logBadContent(cmd, W::keyContent);
        return;
    }
    const QJsonObject content = contentValue.toObject();

    if (cmd == W::cmdTrail)
        m_board.onTrail(uid, content, text);
    else if (cmd == W::cmdPoint)
        m_board.onPoint(content);
    else if (cmd == W::cmdDoc)
        m_board.onDoc(content, text);
    else if (cmd == W::cmdAv)
        onAv(content);
    else if (cmd == W::cmdPage)
        m_board.onPage(content);
    else if (cmd == W::cmdAuth)
        onAuth(content);
    else if (cmd == W::cmdMuteAll)
        onMuteAll(content);
    else if (cmd == W::cmdZoom)
        m_board.onZoom(content);
    else if (cmd == W::cmdOperation)
        m_board.onOperation(uid, content);
    else if (cmd == W::cmdReward)
        onReward(content);
    else if (cmd == W::cmdRoll)
        onRoll(uid, content);
    else if (cmd == W::cmdResponder)
        onResponder(uid, content);
    else if (cmd == W::cmdTimer)
        onTimer(content);
    else if (cmd == W::cmdStartClass) {
        // The profile decides between running the start, only passing on the total time, or
        // neither. Going through QVariant turns 2700 and "2700" into the same text.
        if (m_engine.profile().appliesStartClass)
            onStartClass();
        else if (m_engine.profile().ignoredStartClassSignalsTime)
            emit m_engine.sigStartClassTimeData(content.value(QStringLiteral("totalTime")).toVariant().toString());
    } else if (cmd == W::cmdPlayAnimation) {
        if (m_engine.profile().appliesPlayAnimation)
            m_board.onPlayAnimation(message, content);
    }
    else
        qDebug().noquote() << "ClassCommands::apply Error:暂不解析此协议中的数据," + cmd;
}

// ---- Participants -----------------------------------------------------------

void ClassCommands::ownEntry(const QString &uid)
{
    // An entry arriving during the fetch is ignored, so the steps below do not run on a history
    // that is not there yet.
    if (m_engine.m_historyPending) {
        qDebug().noquote() << "ClassCommands::ownEntry the history is still being fetched";
        return;
    }
    emit m_engine.sigEnterOrSync(1);
    m_engine.record()->addUserInRoom(uid);
    m_engine.acknowledged(m_engine.m_queue->acknowledgeCommand(W::cmdEnterRoom));
    QJsonArray msgs;
    // The order matters from here on: the replay builds the state, showSynchronisedState shows it,
    // the entered flags are set, and only then are held messages handled, so they land on top of
    // the history and not under it.
    if (m_engine.syncUserHistoryRequest(msgs))
        m_engine.replayHistory(msgs);
    if (!m_engine.m_firstSyncDone)
        emit m_engine.sigEnterOrSync(201);
    m_engine.m_firstSyncDone = true;
    showSynchronisedState();
    m_engine.m_entered = true;
    temporary()->m_roomEntered = true;
    m_engine.handleHeldMessages();
}

void ClassCommands::otherEntry(const QString &uid)
{
    const SocketHandlerSession &s = m_engine.session();
    // The own record's id under another login: an "A" student is announced.
    const bool ownRecord = uid == s.selfId;
    if (!ownRecord)
        m_engine.record()->addUserInRoom(uid);
    // At most one student is announced. For the own record's id it is the first whose type
    // contains A, whoever that is; otherwise the entering user must be in the list with such a
    // type.
    for (const Student &st : s.students) {
        if ((ownRecord || st.userId == uid) && st.type.contains(QLatin1Char('A'))) {
            emit m_engine.sigSendUserId(st.userId);
            emit m_engine.sigEnterOrSync(3);
            break;
        }
    }
}

void ClassCommands::lessonEnd(const QString &uid)
{
    const SocketHandlerSession &s = m_engine.session();
    const bool teacher = !uid.isEmpty() && uid == s.teacherId;
    // Only the teacher (or the own user) ends the own stay; anyone else's
    // finish says only that this user has left.
    if (m_engine.m_senders.allows(W::cmdFinish, uid, m_engine.senderIds()))
        m_engine.sendFinish();
    else
        qDebug().noquote() << "ClassCommands::lessonEnd finish from" << uid << "ends only that user's stay";
    // Runs whoever the sender is. The lesson flag, however, falls only for the teacher;
    // BoardCommands::goPage reads it to choose between sending a page text and turning locally.
    m_engine.record()->removeUserInRoom(uid);
    if (teacher)
        temporary()->m_classStarted = false;
    emit m_engine.sigExitRoomIds(uid);
}

void ClassCommands::usersStatus(const QJsonValue &content)
{
    TemporaryParameter *tp = temporary();
    const bool reports = m_engine.profile().usersStatusSignals;
    // Cleared before the list is read, so the flags stay false if the list is too short or does
    // not name the teacher.
    if (reports) {
        tp->m_isStartLesson = false;
        tp->m_usersStatusFlag = false;
    }
    const QJsonArray users = content.toArray();
    qDebug().noquote() << "==userState::data===" << users;
    if (users.size() < 2)
        return;
    EngineRecord *record = m_engine.record();
    for (const QJsonValue &entry : users) {
        ContentReader r(entry.toObject());
        const QString uid = r.id(W::keyUid);
        // Only the value 1 counts as online; another readable number takes the user off the
        // record. An entry that cannot be read, or has no uid, is skipped without stopping the
        // loop.
        const QString online = QString::number(r.integer64(W::contentIsOnline));
        if (!r.ok() || uid.isEmpty()) {
            qDebug().noquote() << "ClassCommands::usersStatus skipped an unreadable entry";
            continue;
        }
        if (online == QLatin1String("1"))
            record->addUserInRoom(uid);
        else
            record->removeUserInRoom(uid);
        if (reports && uid == m_engine.session().teacherId) {
            tp->m_isStartLesson = online == QLatin1String("1");
            emit m_engine.sigTeaOnline(uid, online, tp->m_isStartLesson);
        }
    }
    if (m_engine.profile().usersStatusRefreshesRoster)
        emit m_engine.sigEnterOrSync(4);
}

// ---- Rights, tools, media and the lesson --------------------------------------

void ClassCommands::onAv(const QJsonObject &content)
{
    ContentReader r(content);
    const int flag = r.integer(W::contentFlag, -1);
    const int time = r.integer(W::contentTime, -1);
    const QString dockId = r.id(W::contentDockId);
    const QString suffix = r.text(W::contentSuffix);
    const QString path = r.text(W::contentPath);
    if (!r.ok())
        return logBadContent(W::cmdAv, r.bad());
    // The reads above use -1 for a missing value. A message lacking flag, time or dock id leaves
    // the stored media state unchanged.
    if (flag == -1 || time == -1 || dockId.isEmpty())
        return;
    // Each accepted message replaces the stored state, and playStoredAv reads these fields, so
    // they are set before it is called. Without file details in the profile, suffix and path come
    // straight from the message.
    m_avFlagState = flag;
    m_avPlayTimeSec = time;
    m_avDockId = dockId;
    // Before the first sync the state is only kept; the sync plays it.
    if (m_engine.m_synced && m_engine.profile().liveAvWithFileDetails)
        playStoredAv();
    else if (m_engine.m_synced)
        emit m_engine.sigPlayAv(QJsonObject{{QStringLiteral("suffix"), suffix},
                                            {QStringLiteral("path"), path},
                                            {QStringLiteral("flagState"), flag},
                                            {QStringLiteral("playTimeSec"), time}});
}

void ClassCommands::onAuth(const QJsonObject &content)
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
    EngineRecord *record = m_engine.record();
    // The pair holds video first and audio second: video 1 and audio 0 give ("1", "0"). onMuteAll
    // relies on this order when it rewrites the second half.
    record->avRights()[target] = qMakePair(QString::number(video), QString::number(audio));
    record->userStatus()[target] = QString::number(up);
    emit m_engine.sigAuthChange(target, up, trail, audio, video, m_engine.m_synced);
}

void ClassCommands::onMuteAll(const QJsonObject &content)
{
    ContentReader r(content);
    if (!r.has(W::contentRet))
        return;
    const int ret = r.integer(W::contentRet);
    if (!r.ok())
        return logBadContent(W::cmdMuteAll, r.bad());
    qDebug().noquote() << "====matu:data====" << ret;
    emit m_engine.sigMuteChange(m_engine.profile().muteAllNamesSelf ? m_engine.session().userId : QString(), ret);
    const QMap<QString, QString> &status = m_engine.record()->userStatus();
    QMap<QString, QPair<QString, QString>> &avRights = m_engine.record()->avRights();
    // Users whose status is 0 keep their audio right. With ret 0, a user at status 1 with ("1",
    // "1") ends at ("1", "0"). The lookup uses find, so a user without rights gets no new entry,
    // and avRights is a reference, so the change lands in the record.
    for (auto it = status.constBegin(); it != status.constEnd(); ++it) {
        if (it.value() == QLatin1String("0"))
            continue;
        auto rights = avRights.find(it.key());
        if (rights != avRights.end())
            rights->second = QString::number(ret);
    }
}

void ClassCommands::onReward(const QJsonObject &content)
{
    ContentReader r(content);
    const QString target = r.id(W::keyUid);
    r.integer(W::contentType);
    r.integer(W::contentTime);
    if (!r.ok())
        return logBadContent(W::cmdReward, r.bad());
    qDebug().noquote() << "===reward::userId===" << target;
    // The count rises for each accepted reward, while the trophy is signalled only once the room
    // is entered, so rewards replayed during the first entry count silently.
    m_engine.record()->addRewardCount(target);
    if (m_engine.entered())
        emit m_engine.sigTrophy(target);
}

void ClassCommands::onRoll(const QString &uid, const QJsonObject &content)
{
    ContentReader r(content);
    r.id(W::keyUid);
    r.integer(W::contentType);
    const QString name = r.text(W::contentName);
    if (!r.ok())
        return logBadContent(W::cmdRoll, r.bad());
    if (!content.isEmpty())
        emit m_engine.sigStartRandomSelectView(content);
    // Quality event of the process-wide quality API.
    if (m_engine.m_services.responderIsSuccess)
        m_engine.m_services.responderIsSuccess(uid, m_engine.session().userName.contains(name),
                                                m_engine.record()->server().address);
}

void ClassCommands::onResponder(const QString &uid, const QJsonObject &content)
{
    if (content.isEmpty())
        return;
    QJsonObject withUser = content;
    // The sender's id replaces a userId already in the content, on a copy, since content itself is
    // const.
    withUser.insert(QStringLiteral("userId"), uid);
    emit m_engine.sigStartResponder(withUser);
}

void ClassCommands::onTimer(const QJsonObject &content)
{
    if (!content.isEmpty())
        emit m_engine.sigResetTimerView(content);
}

void ClassCommands::onStartClass()
{
    TemporaryParameter *tp = temporary();
    tp->m_classStarted = true;
    if (m_engine.m_synced)
        emit m_engine.sigClassBegin();
    // When the record answers true, the state collected so far is kept and only the flag and begin
    // signal above take effect; otherwise the state below is emptied for a fresh lesson.
    if (m_startRecord.markStarted(m_engine.session().lessonId))
        return;

    tp->m_coursewarePageIndex.clear();
    tp->m_brushPermissions.clear();
    EngineRecord *record = m_engine.record();
    record->rewardCount().clear();
    record->userStatus().clear();
    record->avRights().clear();
    m_pages.reset();
    m_board.showPage();
    emit m_engine.sigClearScreen();
}

// ---- The state after a synchronisation ----------------------------------------

void ClassCommands::showSynchronisedState()
{
    const bool hasPage = m_pages.clampedPage() != nullptr;
    qDebug().noquote() << "====syncUserHistroyComplete===" << m_pages.currentPage() << m_pages.currentDockId();
    emit m_engine.sigAuthtrail(m_rightsMap);
    if (hasPage)
        m_board.showPage();
    emit m_engine.sigEnterOrSync(2);
    // A dock id is stored only by an accepted media message, so an empty one means there is
    // nothing to play.
    if (!m_avDockId.isEmpty())
        playStoredAv();
    // Set after the stored media has been signalled, so from here on handlers signal changes live.
    // synCoursewareInfo returns by itself unless the document type is 3.
    m_engine.m_synced = true;
    m_board.synCoursewareInfo();
}

void ClassCommands::playStoredAv()
{
    QJsonObject info;
    // Cloud-disk lookup of the small-group lesson service.
    if (m_engine.m_services.cloudDiskFileInfo)
        info = m_engine.m_services.cloudDiskFileInfo(m_avDockId).value(QStringLiteral("data")).toObject();
    // Added after the lookup, because its result replaces the whole object. Without a lookup, or
    // with no data in the answer, the signal carries these two values alone.
    info.insert(QStringLiteral("flagState"), m_avFlagState);
    info.insert(QStringLiteral("playTimeSec"), m_avPlayTimeSec);
    emit m_engine.sigPlayAv(info);
}
