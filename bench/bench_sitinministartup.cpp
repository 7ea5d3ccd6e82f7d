// Start-up of the observer classroom: time from process start to the first
// frame of its window, and its resident memory once it entered the room,
// each against a minimal Qt Quick window with the same Qt imports (started
// the same way, measured at its first frame). Both headless (offscreen,
// software scene graph) from the build's program folder, against the
// platform and classroom-server stand-ins on 127.0.0.1.
#include "ClassroomRoomStub.h"
#include "HttpStub.h"
#include "StartupMeasure.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

namespace {

using namespace startup_measure;

const Headless kHeadless;

Sample observer()
{
    QTemporaryDir home, app;
    HttpStub platform;
    ClassroomRoomStub room;
    if (!home.isValid() || !app.isValid() || !platform.start() || !room.start() || !room.startHistory())
        return Sample();
    platform.setJson(QStringLiteral("/v2.4/log/logUpload"), R"({"result":"success","data":{}})");
    if (!copyFromBuild(QStringLiteral("sitinmini"), app.path()) || !copyFromBuild(QStringLiteral("lumo.ini"), app.path()))
        return Sample();
    QFile::setPermissions(app.filePath(QStringLiteral("sitinmini")), QFile::ExeOwner | QFile::ReadOwner);
    QSettings(app.filePath(QStringLiteral("lumo.ini")), QSettings::IniFormat)
        .setValue(QStringLiteral("SitIn/historyPort"), room.historyPort());
    if (!writeFile(app.filePath(QStringLiteral("Dodud.dll")),
                   QStringLiteral("[EnvironmentType]\ntype=1\n[V2.4]\nformal=127.0.0.1:%1/v2.4\n").arg(platform.port()).toUtf8()))
        return Sample();
    if (!writeFile(launchFolder(home.path()) + QStringLiteral("/MiniStuTempAttend.ini"),
                   QStringLiteral(
                       R"({"result":"success","data":{"roomId":7001,"liveroomId":"9007001","title":"Bench",)"
                       R"("currentUserId":"30001","teacher":{"userId":"10001","userName":"T","uid":10001},)"
                       R"("students":[{"userId":"20001","userName":"S","type":"A","uid":20001}]}}###)"
                       R"({"address":"127.0.0.1","tcpPort":"%1","httpPort":"%2","apiVersion":"2.5",)"
                       R"("appVersion":"2.4.001","token":"bench-token","id":"30001","userName":"O"})")
                       .arg(room.port())
                       .arg(room.historyPort())
                       .toUtf8()))
        return Sample();
    Launch launch(app.filePath(QStringLiteral("sitinmini")), home.path(), home.path(),
                  consoleLine("main: first frame of the classroom window"));
    launch.entered = [&room] { return !room.messages(QStringLiteral("synFin")).isEmpty(); };
    return measure(launch, kHeadless);
}

} // namespace

int main(int argc, char **argv)
{
    Comparison c("observer", observer, QStringLiteral("bench_minimalwindow_sitinmini"), kHeadless);
    c.ratios = roomRatios("<= 3", "<= 2");
    return runComparison(argc, argv, c);
}
