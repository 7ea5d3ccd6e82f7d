/*
 * Forwards calls from QML to the one OperationChannel and re-emits four of its signals, two of
 * them under other names. The objects here keep no channel state, so several of them act on and
 * hear from the same channel. Constructing the first one also builds the channel if nothing has
 * asked for it yet. Closing is handled here instead: the log goes up, then the installed end
 * function runs, or the process ends itself when none is installed.
 */
#include "ExternalCallChanncel.h"

#include "OperationChannel.h"
#include "platform/os/ProcessEnd.h"
#include "previewer/core/DebugLog.h"

#include <QDebug>

namespace previewer {

namespace {

ExternalCallChanncel::ProgramEnd &programEnd()
{
    // Built on first use; it stays an empty function until setProgramEnd fills it, and
    // closeAlllWidget tests for that.
    static ExternalCallChanncel::ProgramEnd end;
    return end;
}

} // namespace

void ExternalCallChanncel::setProgramEnd(const ProgramEnd &end)
{
    programEnd() = end;
}

ExternalCallChanncel::ExternalCallChanncel(QObject *parent)
    : QObject(parent)
{
    OperationChannel *channel = OperationChannel::getInstance();
    connect(channel, &OperationChannel::sigAudioVolumeIndication, this, &ExternalCallChanncel::sigAudioVolumeIndication);
    connect(channel, &OperationChannel::sigAisleFinish, this, &ExternalCallChanncel::sigAisleFinished);
    connect(channel, &OperationChannel::sigCreateClassroom, this, &ExternalCallChanncel::sigCreateClassroom);
    connect(channel, &OperationChannel::wayBCreateRoomFail, this, &ExternalCallChanncel::createRoomFail);
}

void ExternalCallChanncel::initVideoChancel()
{
    OperationChannel::getInstance()->initChannelStatus();
}

void ExternalCallChanncel::changeChanncel()
{
    OperationChannel::getInstance()->changeChanncel();
}

void ExternalCallChanncel::closeAlllWidget()
{
    qDebug().noquote() << "ExternalCallChanncel::closeAlllWidget";
    // This has to come before the end of the process, since nothing after that would run.
    DebugLog::getInstance()->doUpgrade_LocalLogInfo_To_Server();
    // Only this process ends: another user's previewer keeps running.
    if (programEnd())
        programEnd()();
    else
        ProcessEnd::endOwnProcess(0);
}

void ExternalCallChanncel::closeAudio(QString status)
{
    OperationChannel::getInstance()->closeAudio(status);
}

void ExternalCallChanncel::closeVideo(QString status)
{
    OperationChannel::getInstance()->closeVideo(status);
}

void ExternalCallChanncel::setStayInclassroom()
{
    OperationChannel::getInstance()->setStayInclassroom();
}

void ExternalCallChanncel::exitWayB()
{
    OperationChannel::getInstance()->exitVideoViewWayB();
}

} // namespace previewer
