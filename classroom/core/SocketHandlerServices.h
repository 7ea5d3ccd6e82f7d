#pragma once
#include <QJsonObject>
#include <QString>

#include <functional>

// Services of other areas that the message engine calls. The core cannot
// include them (they build on the core), so the program sets these at start;
// an unset entry is skipped.
struct SocketHandlerServices
{
    // Quality events of the process-wide quality API.
    std::function<void(const QString &userId, bool ifSelected, const QString &currentIp)> responderIsSuccess;
    std::function<void(const QString &serverIp)> registerClassroomInfo;
    std::function<void(const QString &lessonStartTime, const QString &lessonEndTime, const QString &result,
                       const QString &errMsg, const QString &currentIp)>
        enterClassroomSuccess;
    std::function<void(const QString &errMsg, const QString &currentIp)> socketDisconnect;

    // Cloud-disk file details of the small-group lesson service; empty on failure.
    std::function<QJsonObject(const QString &fileId)> cloudDiskFileInfo;

    // Ends the program after the lesson; unset: ProcessEnd::endOwnProcess(0).
    std::function<void()> endOwnProcess;
};
