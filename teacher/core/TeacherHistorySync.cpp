/*
 * Brings a user who enters the room up to the state of the lesson. run posts a blocking request
 * for the messages after the last received number, takes over the counters and class flags from
 * the answer, and replays the messages through the engine's handleClassCommand.
 * syncUserHistoryComplete then publishes the result in one go: rights, page, class state, playback
 * and courseware. It has to follow the replay, because it reads what the replayed commands left in
 * TeacherCommands and the page store.
 */
#include "TeacherHistorySync.h"

#include "classroom/core/CompactMessage.h"
#include "ISocketMessageCtrl.h"
#include "pc-common/json/JsonNumber.h"
#include "platform/os/LumoSettings.h"
#include "classroom/core/RoomHistory.h"
#include "classroom/core/RoomHistoryFetcher.h"
#include "SocketHandler.h"
#include "StudentData.h"
#include "TeacherCommands.h"
#include "TeacherPageStore.h"
#include "classroom/core/TemporaryParameter.h"

#include <QDebug>

#include <limits>

// The setting replaces the default only when it is a whole number above 0: "1500" is used, while
// "0", a word or a missing value keeps m_timeoutMs as it was.
TeacherHistorySync::TeacherHistorySync(SocketHandler &engine) : m_engine(engine)
{
    bool ok = false;
    const int ms = LumoSettings::text(QStringLiteral("TeacherClassroom/historyTimeoutMs")).toInt(&ok);
    if (ok && ms > 0)
        m_timeoutMs = ms;
}

// The commands handed to RoomHistory for replay. Passing events such as responder, and link
// commands such as finish or kickOut, are not among them.
const QStringList &TeacherHistorySync::replayed()
{
    static const QStringList commands{
        QStringLiteral("trail"), QStringLiteral("point"),         QStringLiteral("doc"),
        QStringLiteral("av"),    QStringLiteral("auth"),          QStringLiteral("muteAll"),
        QStringLiteral("page"),  QStringLiteral("zoom"),          QStringLiteral("playAnimation"),
        QStringLiteral("operation"), QStringLiteral("reward"),    QStringLiteral("startClass")};
    return commands;
}

QString TeacherHistorySync::buildSyncRequest(bool includeSelf) const
{
    const StudentData *record = m_engine.record();
    return RoomHistoryFetcher::body(CompactMessage::wireId(record->liveroomId),
                                    CompactMessage::wireId(record->currentUserId),
                                    m_engine.commands().lastRecvSn(), includeSelf);
}

// Returns true only when msgs was filled; on false the caller's array is untouched.
bool TeacherHistorySync::syncUserHistoryRequest(QJsonArray &msgs)
{
    const StudentData *record = m_engine.record();
    const QString url = RoomHistoryFetcher::url(record->serverAddress, record->httpPort);
    const QByteArray body = buildSyncRequest(true).toUtf8();
    qDebug().noquote() << "==syncUserHistroyReq==" << url << record->httpPort << body;
    if (url.isEmpty())
        return false;
    bool ok = false;
    const QByteArray bytes = RoomHistoryFetcher::post(url, record->token, body, m_timeoutMs, &ok);
    QJsonObject object;
    const RoomHistoryFetcher::Reply reply = RoomHistoryFetcher::parse(bytes, &object);
    // The transfer, the answer's form, its code and its data must all be good before any of it is
    // used.
    if (!ok || !reply.answered || reply.code != 0 || !reply.hasData) {
        qDebug().noquote() << "TeacherHistorySync::syncUserHistoryRequest no history" << ok << reply.code;
        return false;
    }
    const QJsonObject data = object.value(QStringLiteral("data")).toObject();
    if (data.contains(QStringLiteral("mn"))) {
        const qint64 mn = JsonNumber::variantInt64(data.value(QStringLiteral("mn")));
        const qint64 sn = JsonNumber::variantInt64(data.value(QStringLiteral("sn")));
        if (mn > 0)
            m_engine.commands().setLastRecvSn(mn);
        // The next message we send takes the number after the server's last one: 41 sets the
        // counter to 42. The upper limit keeps sn + 1 within an int.
        if (sn > 0 && sn < std::numeric_limits<int>::max())
            m_engine.setMessageCounter(int(sn + 1));
    }
    TemporaryParameter *state = m_engine.state();
    // Both flags change only for a real JSON boolean, so a missing or oddly typed value keeps the
    // present state.
    const QJsonValue having = data.value(QStringLiteral("isHavingClass"));
    if (having.isBool()) {
        state->m_isHavingClass = having.toBool();
        qDebug().noquote() << "==isHavingClass==" << state->m_isHavingClass;
    }
    const QJsonValue already = data.value(QStringLiteral("isAlreadyClass"));
    if (already.isBool()) {
        state->m_isAlreadyClass = already.toBool();
        qDebug().noquote() << "==isAlreadyClass==" << state->m_isAlreadyClass;
    }
    // Counters and flags taken above stay in force even when there is no message list to replay.
    if (!data.value(QStringLiteral("msgs")).isArray())
        return false;
    msgs = reply.msgs;
    return true;
}

// A failed request skips the replay and is not reported to the caller.
void TeacherHistorySync::run()
{
    QJsonArray msgs;
    if (syncUserHistoryRequest(msgs))
        replay(msgs);
}

// The steps capture the control pointer once and live only as long as this call. RoomHistory
// decides when each of them runs.
void TeacherHistorySync::replay(const QJsonArray &msgs)
{
    ISocketMessageCtrl *ctrl = m_engine.socketCtrl();
    RoomHistory::Steps steps;
    steps.synFin = [this, ctrl] {
        const QString fin = m_engine.sendSynFin();
        qDebug().noquote() << "======replyMessage======" << fin;
        if (ctrl)
            ctrl->replyMessage(fin);
    };
    steps.heartbeat = [this, ctrl] {
        if (ctrl)
            ctrl->replyMessage(m_engine.sendHeartbeat());
    };
    steps.apply = [this](const QString &cmd, const QJsonObject &object, const QString &text) {
        qDebug().noquote() << "==hisCommand==" << cmd;
        // Passes the parsed object along with its text, so that a long history is not parsed
        // twice.
        m_engine.handleClassCommand(cmd, text, object);
    };
    RoomHistory(replayed()).replay(msgs, steps);
}

void TeacherHistorySync::syncUserHistoryComplete()
{
    TeacherPageStore &pages = m_engine.pages();
    TeacherCommands &commands = m_engine.commands();
    // Done before the page is logged and drawn, as the replay may have changed the pages.
    pages.clampedPage();
    qDebug().noquote() << "====syncUserHistroyComplete===" << pages.currentPage() << pages.currentDockId()
                       << pages.pageCount();
    emit m_engine.sigAuthtrail(m_engine.record()->trailRights);
    commands.drawCurrentPage();
    emit m_engine.sigEnterOrSync(2);
    // Code 3 follows code 2, and only when the server's answer or earlier state says that the
    // class has already begun.
    if (m_engine.state()->m_isAlreadyClass)
        emit m_engine.sigEnterOrSync(3);
    if (!commands.avDockId().isEmpty())
        emit m_engine.sigAvUrl(commands.avFlag(), commands.avTime(), commands.avDockId());
    // Set after the replay and before synCoursewareInfo, so that replayed documents are not
    // announced one by one and later ones are announced as they arrive.
    commands.setSynStatus(true);
    qDebug().noquote() << "############m_sysnStatus##############" << commands.currentPlanId();
    commands.synCoursewareInfo();
    if (!commands.currentPlanId().isEmpty())
        emit m_engine.sigOffsetY(0);
}
