// Start-up of the teacher classroom: time from process start to the first
// frame of its window, and its resident memory once it has entered the room
// (its entry reached the classroom server), each against a minimal Qt Quick
// window with the same Qt imports started the same way. Headless (offscreen,
// software scene graph), against the platform and classroom-server stand-ins
// on 127.0.0.1, with the three stand-in plug-ins beside the program.
#include "ClassroomRoomStub.h"
#include "HttpStub.h"
#include "StartupMeasure.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>

namespace {

using namespace startup_measure;

const Headless kHeadless;

class Classroom : ProgramFolders
{
public:
    bool prepare()
    {
        if (!foldersValid() || !m_platform.start())
            return false;
        m_room.setRoomMode(true);
        if (!m_room.start() || !m_room.startHistory())
            return false;
        m_platform.setDefaultReplies();
        for (const char *name : {"grouplead", "lumo.ini", "libsockethub.so", "libLuAudioVideoManager.so",
                                 "WhiteBoard/libwhiteboard.so", "WhiteBoard/qmldir"}) {
            if (!copyFromBuild(QString::fromLatin1(name), m_app.path()))
                return false;
        }
        QFile::setPermissions(m_app.filePath(QStringLiteral("grouplead")),
                              QFile::ExeOwner | QFile::ReadOwner | QFile::WriteOwner);
        if (!writeFile(m_app.filePath(QStringLiteral("Dodud.dll")),
                       QStringLiteral("[EnvironmentType]\ntype=1\n[V2.4]\nformal=127.0.0.1:%1/v2.4\n[Study]\nformal=127.0.0.1:%1/study\n"
                                      "[DoviReraz]\nminiUrl=http://127.0.0.1:%1\nminiH5=http://127.0.0.1:%1/h5\n")
                           .arg(m_platform.port())
                           .toUtf8()))
            return false;
        // The teacher host's launch text: 0600 in a 0700 folder.
        const QString temp = launchFolder(m_home.path());
        QFile::setPermissions(temp, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QFile launch(temp + QStringLiteral("/miniTemp.ini"));
        if (!launch.open(QIODevice::WriteOnly))
            return false;
        launch.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        launch.write(QStringLiteral(
                         "{\"result\":\"success\",\"data\":{\"lessonId\":7001,\"liveroomId\":\"900000000000007001\","
                         "\"startTime\":1600000000000,\"endTime\":1600003600000,\"title\":\"Bench\",\"currentUserId\":\"10001\","
                         "\"agoraAuth\":{\"channelKey\":\"\",\"channelName\":\"bench\",\"uid\":10001},"
                         "\"teacher\":{\"userId\":\"10001\",\"userName\":\"T\",\"headImage\":\"\",\"phone\":\"\"},"
                         "\"students\":[{\"userId\":\"20001\",\"userName\":\"S\",\"headImage\":\"\",\"phone\":\"\",\"type\":\"A\",\"uid\":20001}]}}###"
                         "{\"address\":\"127.0.0.1\",\"tcpPort\":\"%1\",\"httpPort\":\"%2\",\"apiVersion\":\"2.5\",\"appVersion\":\"3.1.007\","
                         "\"token\":\"bench-token\",\"id\":\"10001\",\"deviceInfo\":\"bench\",\"userName\":\"T\",\"lessonType\":\"1\"}")
                         .arg(m_room.port())
                         .arg(m_room.historyPort())
                         .toUtf8());
        return true;
    }

    Sample run()
    {
        if (!prepare())
            return Sample();
        const QString folder = m_app.path();
        // Its lines go to the day's log beside it.
        Launch launch = launchFrom(QStringLiteral("grouplead"), [folder](const QByteArray &) {
            const QStringList logs = QDir(folder).entryList({QStringLiteral("grouplead_*.log")}, QDir::Files);
            if (logs.isEmpty())
                return false;
            QFile f(folder + QLatin1Char('/') + logs.first());
            return f.open(QIODevice::ReadOnly) && f.readAll().contains("main: first frame of the teacher window");
        });
        launch.entered = [this] { return !m_room.messages(QStringLiteral("enterRoom")).isEmpty(); };
        return measure(launch, kHeadless);
    }

private:
    HttpStub m_platform;
    ClassroomRoomStub m_room;
};

} // namespace

int main(int argc, char **argv)
{
    Comparison c("classroom", runOnce<Classroom>, QStringLiteral("bench_minimalwindow_grouplead"), kHeadless);
    c.ratios = roomRatios("<= 3", "<= 2");
    return runComparison(argc, argv, c);
}
