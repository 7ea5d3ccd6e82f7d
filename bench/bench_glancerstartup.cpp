// Start-up of the courseware previewer: time from process start to the first
// frame of its window and its resident memory a second later, with a recorded
// trail of 5,000 messages served for the lesson, against the minimal Qt Quick
// window of bench/minimalwindow (started the same way, measured at its first
// frame). Both headless (offscreen, software scene graph), against the
// platform stand-in on 127.0.0.1. (Whether the trail is fetched depends on
// the lesson-plan adapter being built into the previewer.)
#include "HttpStub.h"
#include "StartupMeasure.h"

#include <benchmark/benchmark.h>

#include <QFile>

namespace {

using namespace startup_measure;

// Counts the courseware message as well, so the trail holds 4,999 strokes.
constexpr int kTrailMessages = 5000;
// compare() starts the minimal window with these settings too, so the web engine switches are the
// same on both sides.
const Headless kHeadless{true, QString()};

// A recorded lesson: one courseware message, then strokes.
QByteArray trail(int messages)
{
    // The version line stands ahead of the messages and is not counted as one.
    QByteArray text = "Version:2.3.2\n";
    text += "{2002:1522720600000}#{\"domain\":\"draw\",\"command\":\"courware\",\"content\":{\"docId\":\"d7\",\"urls\":[]}}\n";
    // Starts at 1 because the courseware message above is message 0.
    for (int i = 1; i < messages; ++i) {
        // Keeps y within 0.05 and 0.95: message 1 gets 0.059278, message 96 gets 0.940722, and
        // message 97 is back at 0.05.
        const double y = 0.05 + 0.9 * (i % 97) / 97.0;
        // The second placeholder occurs three times and is filled with the same y, so each stroke
        // is a level line of three points. The time grows by 1,000 a message, so the last one,
        // 4999, carries 1522725599000.
        text += QStringLiteral("{2002:%1}#{\"domain\":\"draw\",\"command\":\"trail\",\"content\":{\"color\":\"ff0000\","
                               "\"width\":\"0.003906\",\"widthType\":\"1\",\"type\":\"pencil\",\"trail\":["
                               "{\"x\":\"0.100000\",\"y\":\"%2\"},{\"x\":\"0.500000\",\"y\":\"%2\"},"
                               "{\"x\":\"0.900000\",\"y\":\"%2\"}]}}\n")
                    .arg(1522720600000LL + i * 1000)
                    .arg(y, 0, 'f', 6)
                    .toUtf8();
    }
    return text;
}

// Holds what a single run needs. runOnce() builds a new object each time, so no run finds files or
// server state left by the one before.
class Previewer : ProgramFolders
{
public:
    bool prepare()
    {
        if (!foldersValid() || !m_platform.start())
            return false;
        m_platform.setDefaultReplies();
        m_platform.setJson(QStringLiteral("/v2.4/app/netWork/getIPList"),
                           R"({"result":"success","data":[{"ip":"127.0.0.1","port":"9","udpPort":"9"}]})");
        m_platform.setJson(QStringLiteral("/v2.4/server/getCloudServerIpList"), R"({"result":"success","data":[]})");
        HttpStub::Reply file;
        // The trail is reached in two steps: the getTrailUrl reply below carries the address of
        // this file, which is then served under that path.
        file.body = trail(kTrailMessages);
        m_platform.setReply(QStringLiteral("/files/trail.txt"), file);
        m_platform.setJson(QStringLiteral("/v2.4/lesson/getTrailUrl"),
                           QStringLiteral(R"({"result":"success","data":"%1/files/trail.txt"})")
                               .arg(m_platform.baseUrl()).toUtf8());
        if (!copyFromBuild(QStringLiteral("glancer"), m_app.path())
            || !copyFromBuild(QStringLiteral("lumo.ini"), m_app.path()))
            return false;
        // The copy has to be executable, as it is started from the program folder.
        QFile::setPermissions(m_app.filePath(QStringLiteral("glancer")), QFile::ExeOwner | QFile::ReadOwner);
        if (!writeFile(m_app.filePath(QStringLiteral("Dodud.dll")),
                       QStringLiteral("[EnvironmentType]\ntype=1\n[Study]\nformal=127.0.0.1:%1/study\n[V2.4]\n"
                                      "formal=127.0.0.1:%1/v2.4\n")
                           .arg(m_platform.port())
                           .toUtf8()))
            return false;
        // launchFolder() makes the folder first, which writeFile() would not do. The file holds
        // two JSON objects separated by "###", the lesson first and then the connection and user
        // data.
        return writeFile(launchFolder(m_home.path()) + QStringLiteral("/courware.ini"),
                         R"({"code":-1,"data":{"endTime":"2018-03-29 22:38:00","lessonId":4175511,"lessonSecondCount":79920,"qqSign":"s",)"
                         R"("socketFlag":1,"isDoviReraz":1,"startFlag":0,"startTime":"2018-03-29 00:26:00","student":[{"functionSwitch":"",)"
                         R"("headPicture":"","id":20001,"mobileNo":"","realName":"","type":"A"}],"teacher":{"functionSwitch":{"agora":"1",)"
                         R"("tencent":"0"},"headPicture":"","mobileNo":"","realName":"","teacherId":10001},"title":"",)"
                         R"("title_short":"4175511 Bench"},"message":"SUCCESS","result":"success","success":true}###)"
                         R"({"MD5Pwd":"","address":"127.0.0.1","apiVersion":"2.5","appVersion":"2.4.001","deviceInfo":"bench","id":"10001",)"
                         R"("lat":"0","lessonType":"A","lng":"0","logTime":"2018-03-29 13:32:27","mobileNo":"","port":"9",)"
                         R"("token":"bench-token","lessonStatus":"1","udpPort":"9","userName":"bench"})");
    }

    Sample run()
    {
        // An empty Sample holds -1 in both fields, so failed preparation ends the comparison with
        // the failure text set in main().
        if (!prepare())
            return Sample();
        // Launch::entered keeps its default, which is true at once, so the memory is read one
        // second after the first frame.
        return measure(launchFrom(QStringLiteral("glancer"), consoleLine("main: first frame of the previewer window")),
                       kHeadless);
    }

private:
    // A member rather than a local of prepare(), so that it still answers while the program runs.
    HttpStub m_platform;
};

} // namespace

int main(int argc, char **argv)
{
    // The first argument also becomes the prefix of the program's own counters, as in
    // "previewer_rss_mb".
    Comparison c("previewer", runOnce<Previewer>, QStringLiteral("bench_minimalwindow"), kHeadless);
    // Has to be set before runComparison(), which registers the benchmark under this name and
    // finds its counters by it.
    c.benchmark = "BM_PreviewerStartupAgainstMinimalWindow";
    // Replaces the default text, which also speaks of entering a room, a step this run does not
    // wait for.
    c.failure = "a program did not show its window";
    // The second entry of each line is the name of a counter set by compare() and has to match it
    // exactly.
    c.ratios = {{"previewer start-up to the first frame", "startup_ratio", "minimal Qt Quick window", "<= 3"},
                {"previewer memory a second after it", "memory_ratio", "minimal Qt Quick window", "<= 2"}};
    return runComparison(argc, argv, c);
}
