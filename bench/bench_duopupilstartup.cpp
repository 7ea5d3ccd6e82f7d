// Start-up of the one-to-one student classroom: time from process start to
// the first frame of its window, and its resident memory once the room has
// answered its entry and the join goes on (the student asks for the lesson's
// history), each against a minimal Qt Quick window with the same Qt imports
// started the same way. Headless (offscreen, software scene graph), against
// the platform and long-link stand-ins on 127.0.0.1.
#include "ClassroomServerStub.h"
#include "HttpStub.h"
#include "StartupMeasure.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QRegularExpression>
#include <QSettings>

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
        for (const char *prefix : {"", "/v2.4"})
            m_platform.setJson(QString::fromLatin1(prefix) + QStringLiteral("/api/lessonPlan/getLessonList"),
                               R"({"success":true,"data":[]})");
        // The room answers the student's entry, as the server does.
        QObject::connect(&m_room, &ClassroomServerStub::packetReceived, &m_room,
                         [this](const ClassroomServerStub::Packet &packet) {
                             const QString text = QString::fromUtf8(packet.body);
                             if (!text.contains(QLatin1String("\"command\":\"enterRoom\"")))
                                 return;
                             const QString id = QRegularExpression(QStringLiteral("\"userId\":\"([0-9]+)\""))
                                                    .match(text).captured(1);
                             m_room.push(QStringLiteral(R"(0#{null:0}#{"domain":"server","command":"enterRoom","content":{"userId":"%1"}})")
                                             .arg(id).toUtf8());
                         });
        if (!copyFromBuild(QStringLiteral("duopupil"), m_app.path())
            || !copyFromBuild(QStringLiteral("lumo.ini"), m_app.path()))
            return false;
        QFile::setPermissions(m_app.filePath(QStringLiteral("duopupil")), QFile::ExeOwner | QFile::ReadOwner);
        QFile::setPermissions(m_app.filePath(QStringLiteral("lumo.ini")), QFile::ReadOwner | QFile::WriteOwner);
        {
            QSettings ini(m_app.filePath(QStringLiteral("lumo.ini")), QSettings::IniFormat);
            ini.setValue(QStringLiteral("OneToOne/longLinkPort"), m_room.port());
        }
        if (!writeFile(m_app.filePath(QStringLiteral("Dodud.dll")),
                       QStringLiteral("[EnvironmentType]\ntype=1\n[V2.4]\nformal=127.0.0.1:%1/v2.4\n").arg(m_platform.port()).toUtf8()))
            return false;
        return writeFile(launchFolder(m_home.path()) + QStringLiteral("/stutemp.ini"), QStringLiteral(
                         R"({"result":"success","data":{"lessonId":7001,"applicationType":2,"subjectId":4,)"
                         R"("startTime":"2020-04-28 19:00:00","endTime":"2020-04-28 19:55:00","title_short":"7001 19:00-19:55 Bench",)"
                         R"("teacher":{"teacherId":10001,"realName":"T"},)"
                         R"("student":[{"id":20001,"realName":"S","type":"A"}]}}###)"
                         R"({"address":"127.0.0.1","port":"5122","apiVersion":"2.5","appVersion":"3.0.1",)"
                         R"("token":"bench-token","id":20001,"userName":"S","lessonType":"1O"})")
                         .toUtf8());
    }

    Sample run()
    {
        if (!prepare())
            return Sample();
        Launch launch = launchFrom(QStringLiteral("duopupil"),
                                   consoleLine("main: first frame of the classroom window"));
        launch.entered = [this] {
            for (const ClassroomServerStub::Packet &p : m_room.packets(1001)) {
                if (p.body.contains("\"command\":\"synchronize\""))
                    return true;
            }
            return false;
        };
        return measure(launch, kHeadless);
    }

private:
    HttpStub m_platform;
    ClassroomServerStub m_room;
};

} // namespace

int main(int argc, char **argv)
{
    Comparison c("classroom", runOnce<Classroom>, QStringLiteral("bench_minimalwindow_duopupil"), kHeadless);
    c.ratios = roomRatios("<= 3", "<= 2");
    return runComparison(argc, argv, c);
}
