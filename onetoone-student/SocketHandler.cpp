#include "SocketHandler.h"

#include "LuCloudClassManagerAdapter.h"
#include "NetworkKind.h"
#include "StudentData.h"
#include "../onetoone-sitin/core/TemporaryParameter.h"
#include "../onetoone-sitin/link/TextFrame.h"

#include <QDebug>
#include <QTimer>

namespace onetoone_student {

namespace {
// The lesson-plan adapter, first of all: its creation loads the plan list,
// before the link exists and before the join time-out runs.
void createLessonPlan(onetoone_sitin::SocketHandler *handler)
{
    // The student's record is the one the whole session reads.
    StudentData::gestance();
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
{
    if (LuCloudClassManagerAdapter *adapter = lessonPlanAdapter())
        connect(adapter, &::LuCloudClassManagerAdapter::sigGetLessonListFail, this, &SocketHandler::sigGetLessonListFail);
    // The server's answer to the own entry.
    connect(this, &SocketHandler::sigEnterOrSync, this, [this](int sync) {
        if (sync == 1)
            m_enterRoomAnswered = true;
    });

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
    const StudentData *d = StudentData::gestance();
    onetoone_sitin::EnterRoomValues v;
    v.appVersion = d->m_appVersion;
    v.md5Pwd = d->m_md5Pwd;
    v.userId = d->m_selfInfo.userId;
    v.userType = QStringLiteral("student_") + d->m_selfInfo.type;
    v.sysInfo = d->m_osName;
    v.phone = d->m_mobileNo;
    v.lessonId = d->m_lessonId;
    v.deviceInfo = d->m_deviceInfo;
    v.lat = d->m_lat;
    v.lng = d->m_lng;
    v.netType = QString::number(NetworkKind::isWireless(onetoone_sitin::TemporaryParameter::gestance()->m_networkName) ? 3 : 4);
    v.lessonType = QString::number(d->m_lessonType);
    v.recordVersion = QStringLiteral("3.10.19");
    const QString text = onetoone_sitin::enterRoomFrame(v);
    // The password digest stays out of the log.
    v.md5Pwd = QStringLiteral("***");
    qDebug().noquote() << "==m_enterRoomMsg==" << onetoone_sitin::enterRoomFrame(v);
    return text;
}

int SocketHandler::getCurrentCoursewarePage(const QString &planId, const QString &columnId) const
{
    return pages().remembered().value(planId + QStringLiteral("qzv") + columnId, 1);
}

void SocketHandler::socketTimeOut()
{
    if (m_enterRoomAnswered)
        return;
    qDebug().noquote() << "SocketHandler::socketTimeOut no answer to the room entry";
    emit autoChangeIpResult(QStringLiteral("autoChangeIpFail"));
    report(QStringLiteral("lessonBaseInfo"), {{QStringLiteral("result"), QStringLiteral("0")},
                                             {QStringLiteral("server_ip"), StudentData::gestance()->m_address},
                                             {QStringLiteral("errMsg"), QStringLiteral("socket连接超时")}});
}

void SocketHandler::reSubmitAnswer()
{
    m_answerTimer->stop();
    if (!m_lastAnswer.isEmpty())
        sendMessage(m_lastAnswer);
}

} // namespace onetoone_student
