/*
 * Ties the student's audio and video handle to AudioVideoManager and carries out the program's
 * end. The manager's room-entry signal is passed on as the handle's own, and its quality figures
 * land in the shared TemporaryParameter. Hooks, where set, replace the channel switch, the failure
 * report and the process end.
 */
#include "ExternalCallChanncel.h"

#include "classroom/av/AudioVideoManager.h"
#include "classroom/av/ChannelHttpUtils.h"
#include "pc-common/log/DebugLog.h"
#include "platform/os/ProcessEnd.h"
#include "StudentData.h"
#include "onetoone-sitin/core/IpcClient.h"
#include "onetoone-sitin/core/TemporaryParameter.h"
#include "onetoone-sitin/qos/LuQosManager.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonObject>
#include <QTimer>

namespace onetoone_student {

namespace {
ExternalCallChanncel::Hooks &hooks()
{
    // One set for the whole process. setHooks replaces it as a whole, so a member left unset in
    // the new set falls back to the program's own path.
    static ExternalCallChanncel::Hooks h;
    return h;
}

onetoone_sitin::TemporaryParameter *state()
{
    return onetoone_sitin::TemporaryParameter::gestance();
}
} // namespace

void ExternalCallChanncel::setHooks(const Hooks &h)
{
    hooks() = h;
}

ExternalCallChanncel::ExternalCallChanncel(QObject *parent)
    : onetoone_sitin::ExternalCallChanncel(parent)
{
    AudioVideoManager *av = AudioVideoManager::getInstance();
    connect(av, &AudioVideoManager::createRoomSucess, this, &ExternalCallChanncel::createRoomSucess);
    connect(av, &AudioVideoManager::pushAudioQualityToQos, this, &ExternalCallChanncel::getAudioVideoStatus);
}

// Both texts are compared exactly: supplier "2" with peers at "6.0.0" gives 3 and sets twoStep,
// while "2" with "6.0.1" gives 2 and leaves it false.
int ExternalCallChanncel::channelOf(const QString &supplier, const QString &peerVersion, bool *twoStep)
{
    if (twoStep)
        *twoStep = false;
    if (supplier == QLatin1String("1"))
        return 1;
    if (supplier == QLatin1String("3"))
        return 4;
    if (supplier == QLatin1String("2")) {
        if (peerVersion == QLatin1String("6.0.0")) {
            if (twoStep)
                *twoStep = true;
            return 3;
        }
        return 2;
    }
    return 0;
}

int ExternalCallChanncel::channelRole(int supplier) const
{
    // A speaker; the newer Tencent channel names that role 1.
    return supplier == 3 ? 1 : 0;
}

void ExternalCallChanncel::switchChannel(const ChannelParams &params)
{
    // The log tells only whether a channel key is present, not the key itself.
    qDebug().noquote() << "ExternalCallChanncel::switchChannel channel" << params.supplier << "role" << params.roleCode
                       << "span" << params.reserved << "key" << (params.channelKey.isEmpty() ? "none" : "set");
    if (hooks().changeChannel)
        hooks().changeChannel(params);
    else
        onetoone_sitin::ExternalCallChanncel::switchChannel(params);
}

void ExternalCallChanncel::slotAisleFinished(bool isSuccess)
{
    Q_UNUSED(isSuccess)
}

void ExternalCallChanncel::getAudioVideoStatus(QString, QString audioLost, QString audioDelay, QString audioQuality)
{
    onetoone_sitin::TemporaryParameter *t = state();
    t->m_videoQuality = audioQuality;
    t->m_videoDelay = audioDelay;
    t->m_videoLoss = audioLost;
    // The stored order is the reverse of the arguments: loss "2", delay "40" and quality "1"
    // become "1,40,2". The fixed key "0" means each new figure replaces the one before.
    t->m_audioQuality.insert(QStringLiteral("0"), QStringLiteral("%1,%2,%3").arg(audioQuality, audioDelay, audioLost));
}

void ExternalCallChanncel::waitForHandOver()
{
    if (onetoone_sitin::IpcClient::pendingDeliveries() == 0)
        return;
    // A local loop: the connection's own signals still run while we wait.
    QEventLoop loop;
    QElapsedTimer waited;
    waited.start();
    QTimer poll;
    // Looks every 5 ms and quits once nothing is pending or kHandOverMs has passed, so a process
    // server that never takes the request cannot hold up the end for good.
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&loop, &waited] {
        if (onetoone_sitin::IpcClient::pendingDeliveries() == 0 || waited.elapsed() >= kHandOverMs)
            loop.quit();
    });
    poll.start();
    loop.exec();
}

void ExternalCallChanncel::closeAlllWidget()
{
    StudentData *d = StudentData::gestance();
    // SocketHandler::entryAnswered sets this flag, so the failure report goes out only if the room
    // entry was never answered.
    if (!d->m_enteredRoom) {
        const QJsonObject data{{QStringLiteral("result"), QStringLiteral("0")},
                               {QStringLiteral("server_ip"), d->m_address},
                               {QStringLiteral("errMsg"), QString()}};
        if (hooks().report)
            hooks().report(QStringLiteral("lessonBaseInfo"), data);
        else
            onetoone_sitin::LuQosManager::getInstance()->addBePushedMsg(QStringLiteral("lessonBaseInfo"), data);
    }
    qDebug().noquote() << "ExternalCallChanncel::closeAlllWidget the classroom ends";
    DebugLog::getInstance()->closeLogFile();
    AudioVideoManager::getInstance()->leaveCurrentChannel();

    {
        // The client is gone before the wait starts. waitForHandOver therefore relies on the
        // static count of pending deliveries and not on this object.
        onetoone_sitin::IpcClient client;
        client.sendToServer(QStringLiteral("server-listen"), onetoone_sitin::IpcClient::logUploadRequest());
    }
    waitForHandOver();
    if (hooks().endProcess) {
        // A hook may come back, so the return is needed to keep the real process end from running
        // after it.
        hooks().endProcess(0);
        return;
    }
    ProcessEnd::endOwnProcess(0);
}

} // namespace onetoone_student
