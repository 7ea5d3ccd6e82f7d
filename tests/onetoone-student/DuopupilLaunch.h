#pragma once
// The one-to-one student's launch file as the home writes it: the lesson,
// from now for 55 minutes, its teacher and student, and the link's token.
#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace DuopupilLaunch {

inline QByteArray text(const QString &lesson, const QString &teacher, const QString &student, const QString &token)
{
    const QString now = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    const QString later = QDateTime::currentDateTime().addSecs(55 * 60).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return QStringLiteral(
               R"({"result":"success","data":{"qqSign":"","lessonId":%1,"applicationType":2,"subjectId":1,"socketFlag":1,)"
               R"("startTime":"%4","endTime":"%5","title_short":"%1 E2E lesson","teacher":{"teacherId":%2,"headPicture":"",)"
               R"("realName":"Teacher Li","mobileNo":""},"student":[{"id":%3,"headPicture":"","realName":"Student Wang",)"
               R"("type":"A","mobileNo":""}]}}###{"address":"127.0.0.1","port":"5122","udpPort":"5120","apiVersion":"2.5",)"
               R"("appVersion":"3.0.1","token":"%6","lessonType":"10","id":"%3","logTime":"%4","userName":"Student Wang",)"
               R"("plat":"S","MD5Pwd":"","deviceInfo":"e2e","mobileNo":"","lat":"0","lng":"0"})")
        .arg(lesson, teacher, student, now, later, token)
        .toUtf8();
}

} // namespace DuopupilLaunch
