// Start-up of the one-to-one sit-in classroom: time from process start to the
// first frame of its window, and its resident memory once the room has let
// the observer in and it asks for the lesson's history, each against a
// minimal Qt Quick window with the same Qt imports started the same way.
// Headless (offscreen, software scene graph), against the platform and
// one-to-one room stand-ins on 127.0.0.1.
#include "HttpStub.h"
#include "OneToOneRoomStub.h"
#include "StartupMeasure.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QRegularExpression>

namespace {

using namespace startup_measure;

const Headless kHeadless;

class Classroom : ProgramFolders
{
public:
    bool prepare()
    {
        if (!foldersValid() || !m_platform.start() || !m_room.start())
            return false;
        m_platform.setDefaultReplies();
        m_platform.setJson(QStringLiteral("/v2.4/app/netWork/getIPList"),
                           R"({"result":"success","data":[{"ip":"127.0.0.1","port":"5122","udpPort":"5120"}]})");
        m_platform.setJson(QStringLiteral("/v2.4/api/lessonPlan/getLessonList"), R"({"success":true,"data":[]})");
        if (!copyFromBuild(QStringLiteral("sitinroom"), m_app.path()))
            return false;
        QFile::setPermissions(m_app.filePath(QStringLiteral("sitinroom")), QFile::ExeOwner | QFile::ReadOwner);
        QFile ini(QCoreApplication::applicationDirPath() + QStringLiteral("/lumo.ini"));
        if (!ini.open(QIODevice::ReadOnly))
            return false;
        QString settings = QString::fromUtf8(ini.readAll());
        settings.replace(QRegularExpression(QStringLiteral("longLinkPort=\\d+")),
                         QStringLiteral("longLinkPort=%1").arg(m_room.port()));
        if (!writeFile(m_app.filePath(QStringLiteral("lumo.ini")), settings.toUtf8())
            || !writeFile(m_app.filePath(QStringLiteral("Dodud.dll")),
                      QStringLiteral("[EnvironmentType]\ntype=1\n[V2.4]\nformal=127.0.0.1:%1/v2.4\n[Study]\nformal=127.0.0.1:%1/study\n")
                          .arg(m_platform.port()).toUtf8()))
            return false;
        const QString temp = launchFolder(m_home.path());
        const QString now = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        const QString later = QDateTime::currentDateTime().addSecs(2700).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        return writeFile(temp + QStringLiteral("/stutempattend.ini"),
                     QStringLiteral("{\"code\":0,\"data\":{\"lessonId\":7001,\"applicationType\":1,\"subjectId\":3,\"socketFlag\":1,"
                                    "\"startTime\":\"%1\",\"endTime\":\"%2\",\"title_short\":\"7001 Bench\",\"teacher\":{\"teacherId\":501,"
                                    "\"realName\":\"T\",\"headPicture\":\"\",\"mobileNo\":\"\"},\"student\":[{\"id\":8001,"
                                    "\"realName\":\"S\",\"headPicture\":\"\",\"type\":\"A\"}]}}###{\"address\":\"127.0.0.1\","
                                    "\"port\":\"5122\",\"udpPort\":\"5120\",\"lessonType\":\"O2O\",\"apiVersion\":\"2.5\",\"appVersion\":\"2.4.001\","
                                    "\"token\":\"bench-token\",\"id\":\"900101\",\"logTime\":\"%1\",\"userName\":\"O\",\"plat\":\"S\","
                                    "\"MD5Pwd\":\"\",\"deviceInfo\":\"bench\",\"mobileNo\":\"\",\"lat\":\"0\",\"lng\":\"0\"}")
                         .arg(now, later).toUtf8());
    }

    Sample run()
    {
        if (!prepare())
            return Sample();
        // The room lets the observer in by itself; the history request follows the entry.
        Launch launch = launchFrom(QStringLiteral("sitinroom"),
                                   consoleLine("main: first frame of the classroom window"));
        launch.entered = [this] { return !m_room.frames(QStringLiteral("synchronize")).isEmpty(); };
        return measure(launch, kHeadless);
    }

private:
    HttpStub m_platform;
    OneToOneRoomStub m_room;
};

} // namespace

int main(int argc, char **argv)
{
    Comparison c("classroom", runOnce<Classroom>, QStringLiteral("bench_minimalwindow_sitin"), kHeadless);
    c.ratios = roomRatios("<= 3", "<= 2");
    return runComparison(argc, argv, c);
}
