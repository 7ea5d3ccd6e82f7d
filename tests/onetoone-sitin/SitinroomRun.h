#pragma once
// One run of the built one-to-one sit-in classroom (a ProgramRun) on its own
// Xvfb screen: the program with its process server and audio/video stand-ins
// in its folder, the long link pointed at a one-to-one room stand-in, the
// platform stub, and the observer's launch file.
#include "tests/classroom/ProgramRun.h"
#include "HttpStub.h"
#include "OneToOneLessonScript.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

class SitinroomRun : public ProgramRun
{
public:
    using People = OneToOneLessonScript::People;

    // Public, so that a test can change its replies and read the requests it received.
    HttpStub platform;

    SitinroomRun() : ProgramRun(QStringLiteral("sitinroom")) {}

    // answeringPlatform false: a platform that takes every request and never answers.
    bool prepare(quint16 roomPort, const People &people, bool answeringPlatform = true)
    {
        // Port 0 means not started yet; a stub the test has already started is kept with its port.
        if (platform.port() == 0 && !platform.start())
            return false;
        if (answeringPlatform) {
            // The ports 5122 and 5120 are the same fixed ones as in the launch text; the room's
            // real port goes only into "longLinkPort" further down.
            platform.setJson(QStringLiteral("/v2.4/app/netWork/getIPList"),
                             R"({"result":"success","data":[{"ip":"127.0.0.1","port":"5122","udpPort":"5120"}]})");
            platform.setJson(QStringLiteral("/v2.4/getDynamicKey"), R"({"result":"success","data":{"channelKey":"e2e-key"}})");
            platform.setJson(QStringLiteral("/v2.4/api/lessonPlan/getLessonList"), R"({"success":true,"data":[]})");
            platform.setJson(QStringLiteral("/v2.4/server/getCloudServerIpList"),
                             R"({"result":"success","data":[{"ip":"127.0.0.1"}]})");
            platform.setJson(QStringLiteral("/v2.4/log/logUpload"), R"({"result":"success"})");
        } else {
            // The silent list is not the same as the answered one: it adds "/v2.4/now" and the
            // comment configuration, and leaves out the log upload.
            HttpStub::Reply silent;
            silent.neverAnswer = true;
            for (const char *path : {"/v2.4/app/netWork/getIPList", "/v2.4/getDynamicKey", "/v2.4/api/lessonPlan/getLessonList",
                                     "/v2.4/server/getCloudServerIpList", "/v2.4/now",
                                     "/v2.4/api/lessonPlan/getLessonCommentConfig"})
                platform.setReply(QString::fromLatin1(path), silent);
        }
        if (!addFromBin(QStringLiteral("sitinroom")) || !addFromBin(QStringLiteral("lumoPrcSvr")))
            return false;
        QFile ini(QStringLiteral(LUMO_BIN_DIR "/lumo.ini"));
        if (!ini.open(QIODevice::ReadOnly))
            return false;
        QString settings = QString::fromUtf8(ini.readAll());
        // Edited as text so that the other lines stay as they are: with roomPort 40001,
        // "longLinkPort=5122" becomes "longLinkPort=40001".
        settings.replace(QRegularExpression(QStringLiteral("longLinkPort=\\d+")), QStringLiteral("longLinkPort=%1").arg(roomPort));
        if (!writeAppFile(QStringLiteral("lumo.ini"), settings.toUtf8())
            || !writeAppFile(QStringLiteral("Dodud.dll"),
                             QStringLiteral("[EnvironmentType]\ntype=1\n[V2.4]\nformal=127.0.0.1:%1/v2.4\n[Study]\nformal=127.0.0.1:%1/study\n")
                                 .arg(platform.port())
                                 .toUtf8()))
            return false;
        // The audio/video stand-ins the channels load from beside the program.
        if (QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-r"), QStringLiteral(LUMO_BIN_DIR "/LiteAV"),
                                                     QStringLiteral(LUMO_BIN_DIR "/libnim.so"), appPath()})
            != 0)
            return false;

        const QString now = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        // The lesson starts now and lasts 2700 seconds, which is 45 minutes, so the run falls
        // inside it.
        const QString later = QDateTime::currentDateTime().addSecs(2700).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        // Two JSON objects joined by "###": the lesson, then the connection and the observer. %1,
        // %4 and %5 stand without quotes, so those ids must be plain numbers. Lesson 7001 gives
        // "lessonId":7001 and the title "7001 E2E lesson".
        const QString launch =
            QStringLiteral("{\"code\":0,\"data\":{\"lessonId\":%1,\"applicationType\":1,\"subjectId\":3,\"socketFlag\":1,"
                           "\"startTime\":\"%2\",\"endTime\":\"%3\",\"title_short\":\"%1 E2E lesson\",\"teacher\":{\"teacherId\":%4,"
                           "\"realName\":\"Teacher Li\",\"headPicture\":\"\",\"mobileNo\":\"\"},\"student\":[{\"id\":%5,"
                           "\"realName\":\"Student Wang\",\"headPicture\":\"\",\"type\":\"A\"}]}}###{\"address\":\"127.0.0.1\","
                           "\"port\":\"5122\",\"udpPort\":\"5120\",\"lessonType\":\"O2O\",\"apiVersion\":\"2.5\",\"appVersion\":\"2.4.001\","
                           "\"token\":\"e2e-token\",\"id\":\"%6\",\"logTime\":\"%2\",\"userName\":\"Observer Zhou\",\"plat\":\"S\","
                           "\"MD5Pwd\":\"\",\"deviceInfo\":\"e2e\",\"mobileNo\":\"\",\"lat\":\"0\",\"lng\":\"0\"}")
                .arg(people.lessonId, now, later, people.teacherId, people.studentId, people.observerId);
        return writeLaunchFile(QStringLiteral("stutempattend.ini"), launch.toUtf8());
    }

    // Until the window is shown; false when the program ended first.
    bool startProgram(int windowMs = 40000)
    {
        if (!launch())
            return false;
        // The wait also stops when the process ends, so a program that fails after two seconds
        // does not cost the full 40. That is why its state is checked once more: only a program
        // still running counts as started.
        return spinUntil([this] { return output().contains(QLatin1String("window shown")) || program().state() != QProcess::Running; },
                         windowMs)
            && program().state() == QProcess::Running;
    }

    // The process servers running from the program's folder (they outlive the classroom).
    QList<qint64> serverPids() const
    {
        // Both sides are compared as canonical paths, because the link in /proc leads to the real
        // file and a symbolic link in the folder's path would otherwise prevent a match.
        QList<qint64> pids;
        const QString server = QFileInfo(appFile(QStringLiteral("lumoPrcSvr"))).canonicalFilePath();
        for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
            bool number = false;
            // "1234" is a process, while names such as "self" or "sys" fail the conversion and are
            // skipped.
            const qint64 pid = entry.toLongLong(&number);
            if (number && QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).canonicalFilePath() == server)
                pids.append(pid);
        }
        return pids;
    }
};
