/*
 * Adds the student's part to the shared one-to-one socket handler: the entry frame, the join
 * time-out, the class end, people leaving and the delay probe. parseClassCommand is the way in for
 * commands; it handles three of them itself after a sender check and leaves the rest to the base.
 * StudentData and TemporaryParameter carry the results to other classes, such as the entered flag
 * that ExternalCallChanncel reads at the program's end.
 */
#include "SocketHandler.h"

#include "LuCloudClassManagerAdapter.h"
#include "platform/os/NetworkKind.h"
#include "StudentData.h"
#include "onetoone-sitin/core/TemporaryParameter.h"
#include "onetoone-sitin/link/TextFrame.h"

#include <QDebug>
#include <QJsonArray>
#include <QTimer>

namespace onetoone_student {

namespace {
// The lesson-plan adapter, first of all: its creation loads the plan list,
// before the link exists and before the join time-out runs.
void createLessonPlan(onetoone_sitin::SocketHandler *handler)
{
    // The student's record is the one the whole session reads.
    StudentData::gestance();
    // The handler must be the parent: it deletes the adapter, and lessonPlanAdapter finds it only
    // among the handler's direct children. The callbacks below hold the bare pointer and are good
    // only while the adapter lives.
    auto *adapter = new LuCloudClassManagerAdapter(handler);
    onetoone_sitin::LessonPlanServices services;
    services.columnItems = [adapter](const QString &planId, const QString &columnId) {
        return adapter->getColumnItemNumber(planId, columnId);
    };
    services.reloadLessonList = [adapter] { adapter->getLessonList(); };
    services.lessonListIsEmpty = [adapter] { return adapter->lessonListIsEmpty(); };
    services.currentItemBaseImage = [adapter](const QJsonValue &content, int index) {
        adapter->getCurrentItemBaseImage(content.toObject(), index);
    };
    handler->setLessonPlanServices(services);
}
} // namespace

SocketHandler::SocketHandler(QObject *parent, MessageTransport *transport, const Timing &timing,
                             const Reporter &reporter)
    : onetoone_sitin::SocketHandler(parent, transport, timing, reporter, &createLessonPlan)
    , m_serverTimeDifference(timing.serverTimeDifference)
{
    // The adapter already exists by now, so a failure it signalled during its creation is not
    // relayed here; justGetCourseIsSuccess signals it again when asked.
    if (LuCloudClassManagerAdapter *adapter = lessonPlanAdapter())
        connect(adapter, &::LuCloudClassManagerAdapter::sigGetLessonListFail, this, &SocketHandler::sigGetLessonListFail);

    // The class end and the delay probe are the teacher's or the server's.
    m_senders.allow({QStringLiteral("control/finishClass"), QStringLiteral("server/c2cDelay")},
                    SenderTable::Server | SenderTable::Teacher);

    // Runs from construction, so the allowed time covers setting up the link as well as the answer
    // to the entry.
    m_socketTimeOutTimer = new QTimer(this);
    m_socketTimeOutTimer->setSingleShot(true);
    m_socketTimeOutTimer->setInterval(timing.joinTimeOutMs);
    connect(m_socketTimeOutTimer, &QTimer::timeout, this, &SocketHandler::socketTimeOut);
    m_socketTimeOutTimer->start();

    m_answerTimer = new QTimer(this);
    m_answerTimer->setInterval(timing.answerMs);
    connect(m_answerTimer, &QTimer::timeout, this, &SocketHandler::reSubmitAnswer);
}

SocketHandler::~SocketHandler() = default;

LuCloudClassManagerAdapter *SocketHandler::lessonPlanAdapter() const
{
    return findChild<LuCloudClassManagerAdapter *>(QString(), Qt::FindDirectChildrenOnly);
}

QString SocketHandler::buildEnterRoomMsg() const
{
    onetoone_sitin::EnterRoomValues v = record()->entryValues();
    v.userType = QStringLiteral("student_") + record()->selfType();
    // Sent as text: "3" when the current network name counts as wireless, "4" otherwise.
    v.netType = QString::number(NetworkKind::isWireless(onetoone_sitin::TemporaryParameter::gestance()->m_networkName) ? 3 : 4);
    v.recordVersion = QStringLiteral("3.10.19");
    // Built before the digest is masked; the frame made for the log afterwards carries the stars,
    // and swapping the two would send them to the server.
    const QString text = onetoone_sitin::enterRoomFrame(v);
    // The password digest stays out of the log.
    v.md5Pwd = QStringLiteral("***");
    qDebug().noquote() << "==m_enterRoomMsg==" << onetoone_sitin::enterRoomFrame(v);
    return text;
}

int SocketHandler::getCurrentCoursewarePage(const QString &planId, const QString &columnId) const
{
    // Pages are kept under plan and column joined by "qzv": plan "12" and column "3" look up
    // "12qzv3". A column with no remembered page starts at 1.
    return pages().remembered().value(planId + QStringLiteral("qzv") + columnId, 1);
}

void SocketHandler::socketTimeOut()
{
    // The timer is not stopped when the answer comes, so this flag is what keeps a successful
    // entry from being reported as failed.
    if (m_enterRoomAnswered)
        return;
    qDebug().noquote() << "SocketHandler::socketTimeOut no answer to the room entry";
    emit autoChangeIpResult(QStringLiteral("autoChangeIpFail"));
    report(QStringLiteral("lessonBaseInfo"), {{QStringLiteral("result"), QStringLiteral("0")},
                                             {QStringLiteral("server_ip"), record()->server().ip},
                                             {QStringLiteral("errMsg"), QStringLiteral("socket连接超时")}});
}

void SocketHandler::entryAnswered(const QJsonObject &content, const QString &)
{
    m_enterRoomAnswered = true;
    StudentData *d = StudentData::gestance();
    d->m_enteredRoom = true;
    // storeUserTypes skips a list of one entry, so this is where the answered user's type comes
    // from when nobody else is listed.
    d->m_userTypes.insert(content.value(QLatin1String("userId")).toString(),
                          content.value(QLatin1String("userType")).toString());
}

bool SocketHandler::parseClassCommand(const QString &domain, const QString &command, const QJsonValue &content,
                                      const QString &number, const QString &senderId)
{
    const bool server = domain == QLatin1String("server");
    // The control words match by containment, "magicface" before "finishClass".
    const bool ending = domain == QLatin1String("control") && command.contains(QLatin1String("finishClass"))
        && !command.contains(QLatin1String("magicface"));
    // Unlike the class end, these two must match exactly.
    const bool own = server && (command == QLatin1String("exitRoom") || command == QLatin1String("c2cDelay"));
    if (!own && !ending) {
        // The user types are the student's; the rest of the roster is shared.
        if (server && command == QLatin1String("deviceInfos") && senderAllowed(domain, command, senderId))
            storeUserTypes(content.toArray());
        return onetoone_sitin::SocketHandler::parseClassCommand(domain, command, content, number, senderId);
    }
    // A class end may arrive inside a longer command word, so the check uses the plain name that
    // the constructor entered in the sender table.
    const bool allowed = senderAllowed(domain, ending ? QStringLiteral("finishClass") : command, senderId);
    if (!allowed) {
        qDebug().noquote() << "SocketHandler::parseClassCommand refused" << domain + QLatin1Char('/') + command << "from"
                           << senderId;
        // Refused still counts as handled: the base does not get to see the command.
        return true;
    }
    if (ending) {
        onetoone_sitin::TemporaryParameter::gestance()->m_classEnded = true;
        // Remembered for onExitRoom, which then no longer announces the teacher's leaving.
        m_classFinished = true;
        emit sigStudentEndClass(senderId);
    } else if (command == QLatin1String("exitRoom")) {
        onExitRoom(content.toObject().value(QLatin1String("userId")).toString());
    } else {
        onC2cDelay(content.toObject());
    }
    return true;
}

void SocketHandler::onExitRoom(const QString &userId)
{
    onetoone_sitin::TemporaryParameter *t = onetoone_sitin::TemporaryParameter::gestance();
    // Removed before any signal goes out, so receivers that ask for the room list find it without
    // this user.
    record()->removeUserInRoom(userId);
    if (userId != record()->roomTeacherId()) {
        emit sigExitRoomIds(userId);
        return;
    }
    // Only the room teacher's leaving gets this far: it stops the class and the playing media,
    // while anyone else's leaves both untouched.
    t->m_classStarted = false;
    t->m_playSetting.controlType = QStringLiteral("stop");
    emitPlaySetting();
    // After the end of the class the teacher's leaving is no surprise.
    if (!m_classFinished)
        emit sigExitRoomIds(userId);
    // Sent even when the class has finished and the leaving itself was not announced.
    emit sigEnterOrSync(4);
}

void SocketHandler::onC2cDelay(const QJsonObject &content)
{
    // The reported student time is the local clock plus this difference: 1000 with a difference of
    // 50 goes out as "1050". With no source for it the difference is 0.
    const qint64 difference = m_serverTimeDifference ? m_serverTimeDifference() : 0;
    const QString teaS = content.value(QLatin1String("tea_s")).toString();
    const QString serverS = content.value(QLatin1String("server_s")).toString();
    report(QStringLiteral("c2cDelay"), {{QStringLiteral("socketIp"), record()->server().ip},
                                        {QStringLiteral("tea_s"), teaS},
                                        {QStringLiteral("server_s"), serverS},
                                        {QStringLiteral("stu"), QString::number(now() + difference)}});
    // A value that is no number counts as 0.
    sendC2cDelay(teaS.toLongLong(), serverS.toLongLong(), difference);
}

void SocketHandler::storeUserTypes(const QJsonArray &entries)
{
    if (entries.size() <= 1)
        return;
    StudentData *d = StudentData::gestance();
    for (const QJsonValue &v : entries) {
        const QJsonObject e = v.toObject();
        // Entries are added or overwritten but not removed, so a user who has left the list keeps
        // the last known type.
        d->m_userTypes.insert(e.value(QLatin1String("userId")).toString(), e.value(QLatin1String("userType")).toString());
    }
}

void SocketHandler::reSubmitAnswer()
{
    // Stopped first, so each start of this repeating timer leads to one resend at most; with no
    // stored answer nothing is sent.
    m_answerTimer->stop();
    if (!m_lastAnswer.isEmpty())
        sendMessage(m_lastAnswer);
}

} // namespace onetoone_student
