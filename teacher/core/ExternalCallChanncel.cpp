/*
 * Bridges QML to the process-wide AudioVideoCenter, which does the channel work. Requests go down
 * as plain calls on the singleton, and its reports come back through signal-to-signal connections
 * made in the constructor, so two instances would both relay the same report. The one piece of
 * shared state here is the replaceable final step used when the program is closed.
 */
#include "ExternalCallChanncel.h"

#include "AudioVideoCenter.h"
#include "pc-common/log/DebugLog.h"
#include "platform/os/ProcessEnd.h"
#include "platform/os/ProgramPath.h"

#include <QDebug>

namespace {
// A function-local static, built on first use and shared by the whole process. While it holds no
// function, closeAlllWidget falls back to ProcessEnd, so passing an empty function to
// setProcessEnd restores the default.
std::function<void()> &processEnd()
{
    static std::function<void()> end;
    return end;
}
} // namespace

void ExternalCallChanncel::setProcessEnd(const std::function<void()> &end)
{
    processEnd() = end;
}

ExternalCallChanncel::ExternalCallChanncel(QObject *parent)
    : QObject(parent)
{
    AudioVideoCenter *center = AudioVideoCenter::getInstance();
    connect(center, &AudioVideoCenter::sigAudioVolumeIndication, this, &ExternalCallChanncel::sigAudioVolumeIndication);
    connect(center, &AudioVideoCenter::sigAisleFinished, this, &ExternalCallChanncel::sigAisleFinished);
    connect(center, &AudioVideoCenter::createRoomFail, this, &ExternalCallChanncel::createRoomFail);
    connect(center, &AudioVideoCenter::createRoomSucess, this, &ExternalCallChanncel::createRoomSucess);
    connect(center, &AudioVideoCenter::sigJoinroom, this, &ExternalCallChanncel::sigJoinroom);
    connect(center, &AudioVideoCenter::pushAudioQualityToQos, this, &ExternalCallChanncel::sloAudioQuality);
}

// Loads the plug-in found beside the program, then opens the channel. changeChanncel repeats only
// the second step and loads nothing.
void ExternalCallChanncel::initVideoChancel()
{
    const QString path = ProgramPath::beside(QLatin1String(AudioVideoCenter::kPluginFileName));
    qDebug().noquote() << "=====ExternalCallChanncel::initVideoChancel=====" << path;
    AudioVideoCenter *center = AudioVideoCenter::getInstance();
    center->loadPlugin(path);
    center->initChannel();
}

void ExternalCallChanncel::changeChanncel()
{
    AudioVideoCenter::getInstance()->initChannel();
}

void ExternalCallChanncel::closeAudio(QString status)
{
    AudioVideoCenter::getInstance()->closeAudio(status);
}

void ExternalCallChanncel::closeVideo(QString status)
{
    AudioVideoCenter::getInstance()->closeVideo(status);
}

void ExternalCallChanncel::setStayInclassroom()
{
    AudioVideoCenter::getInstance()->setStayInclassroom();
}

void ExternalCallChanncel::exitChannel()
{
    AudioVideoCenter::getInstance()->exitChannel();
}

// The order matters: the log file is closed before it is uploaded, and the channel is left before
// the final step, because nothing after endOwnProcess can be relied on to run.
void ExternalCallChanncel::closeAlllWidget()
{
    DebugLog *log = DebugLog::getInstance();
    log->closeLogFile();
    // Each upload is bounded by the log's upload wait (5000 ms).
    log->doUpgrade_LocalLogInfo_To_Server();
    AudioVideoCenter::getInstance()->exitChannel();
    if (processEnd())
        processEnd()();
    else
        ProcessEnd::endOwnProcess(0);
}

void ExternalCallChanncel::sloAudioQuality(QString, QString, QString, QString) {}
