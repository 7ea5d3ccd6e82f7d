#pragma once
#include "Student.h"

#include <QList>
#include <QString>

// Who the message engine speaks for and whom it trusts: the lesson values
// that the room entry, the message envelope, the sender checks and the
// quality events carry. The program's start-up fills it from its own launch
// records and hands it to the engine (SocketHandler::setSession).
struct SocketHandlerSession
{
    QString userId;     // the running user: every message's "uid", the own sender
    QString selfId;     // the user's own entry in the lesson's student list
    QString teacherId;  // the lesson's teacher
    QString lessonId;
    QString liveroomId; // every message's "lid"
    QString token;      // secret
    QString md5Pwd;     // secret
    QString appVersion;
    QString osName;
    QString phone;
    QString deviceInfo;
    QString lat;
    QString lng;
    QString userName;
    // The network interface in use; its kind goes into the room entry.
    QString networkName;
    // The lesson's times as the launch record gives them, for the quality events.
    double lessonStart = 0;
    double lessonEnd = 0;
    // The lesson's other students with their types.
    QList<Student> students;
    // The program's role in the room entry ("userType" and "plat").
    QString userType;
    QString plat;
};
