// From the home to the lesson: the built lumopelk, logged in by itself as a
// student or a parent, starts each program of the suite from its lesson
// lists, and the started program joins or opens what the launch file the
// home wrote names: the one-to-one student and sit-in classrooms and the
// small-group student and sit-in classrooms enter their room on the
// stand-ins, the previewer shows the small-group lesson's courseware and
// the player loads the recording the home downloaded.
#include "ClassroomRoomStub.h"
#include "HomeRoad.h"
#include "OneToOneRoomStub.h"

#include <QDate>
#include <QDir>
#include <QRegularExpression>

namespace {
// Fits in an int on purpose: oneToOne() reads the lesson id back with toInt().
const QString kLessonId = QStringLiteral("4175511");
// Eighteen digits, more than a JSON number held as a double keeps exactly, so the answers carry it
// as a quoted string. The replay also expects it as the name of the download folder.
const QString kRoomId = QStringLiteral("900000000000007001");
// Painted over the whole preview page and then looked for in the previewer's screenshot.
const QColor kPageColour(0xd7, 0xf0, 0xff);
using home_launch::png;

// Reads the log afresh on each call, so it can be polled while the program is still writing. The
// file name is the program's name, an underscore and today's date.
QString logOf(HomeRoad &road, const QString &program)
{
    return QString::fromUtf8(home_launch::readFile(road.screen.appFile(
        program + QLatin1Char('_') + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".log"))));
}

// What the one-to-one classrooms need of the platform and beside them.
void serveOneToOne(HomeRoad &road, OneToOneRoomStub &room, const QString &startFlag)
{
    HttpStub &h = road.platform;
    // The five values go in with one arg() call, so %1 fills both the id and the title. The id,
    // the start flag and the student's id stand outside quotes and must be plain digits. The
    // lesson starts now and ends 3600 seconds later, so it is under way whenever the test runs.
    h.setJson(QStringLiteral("/v2.4/lesson/enterClass"),
              QStringLiteral(R"({"result":"success","message":"SUCCESS","data":{"lessonId":%1,"startFlag":%2,"qqSign":"",)"
                             R"("applicationType":2,"subjectId":1,"socketFlag":1,"startTime":"%3","endTime":"%4",)"
                             R"("title_short":"%1 lesson","teacher":{"teacherId":10001,"headPicture":"","realName":"Teacher Li",)"
                             R"("mobileNo":""},"student":[{"id":%5,"headPicture":"","realName":"Student Wang","type":"A",)"
                             R"("mobileNo":""}]}})")
                  .arg(kLessonId, startFlag,
                       QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                       QDateTime::currentDateTime().addSecs(3600).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                       QString::fromLatin1(HomeRoad::kUserId))
                  .toUtf8());
    h.setJson(QStringLiteral("/v2.4/server/getCloudServerIp"), R"({"data":{"type":2,"ip":"127.0.0.1","port":5122,"udpPort":5120}})");
    h.setJson(QStringLiteral("/v2.4/api/lessonPlan/getLessonList"), R"({"success":true,"result":"success","data":[]})");
    h.setJson(QStringLiteral("/v2.4/getDynamicKey"), R"({"result":"success","data":{"channelKey":"e2e-channel-key"}})");
    // The port is read at once, so the room has to be started before this function is called, and
    // the home after it.
    road.screen.settings.insert(QStringLiteral("OneToOne/longLinkPort"), QString::number(room.port()));
    // The audio/video stand-ins the channels load from beside the programs.
    QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-r"), QStringLiteral(LUMO_BIN_DIR "/LiteAV"),
                                             QStringLiteral(LUMO_BIN_DIR "/libnim.so"), road.screen.appPath()});
}

// The small-group room answer and the lookup that names the room stand-in.
void serveSmallGroup(HomeRoad &road, ClassroomRoomStub &room, const QString &currentUser)
{
    HttpStub &h = road.platform;
    // %2 appears both quoted, as currentUserId, and bare, as the uid, so currentUser must be
    // digits only. Both students are listed whoever enters; a parent's 30001 is neither of them.
    const QString dto = QStringLiteral(
        R"({"lessonId":7001,"roomId":7001,"liveroomId":"%1","socketFlag":1,"startTime":"2026-12-16 10:00:00",)"
        R"("endTime":"2026-12-16 10:45:00","title":"Group lesson","title_short":"Group","currentUserId":"%2",)"
        R"("agoraAuth":{"channelKey":"","channelName":"e2e","recordingKey":"","token":"","uid":%2},)"
        R"("teacher":{"userId":"10001","userName":"Teacher Li","headImage":"","phone":"","uid":10001},)"
        R"("students":[{"userId":"20001","userName":"Student Wang","headImage":"","type":"A","uid":20001},)"
        R"({"userId":"20002","userName":"Student Zhao","headImage":"","type":"A","uid":20002}]})")
                            .arg(kRoomId, currentUser);
    // %1 stands outside quotes, so the room goes in as a nested object and not as text.
    h.setJson(QStringLiteral("/marketing/app/api/s/enter/room"),
              QStringLiteral(R"({"result":"success","code":0,"message":"","success":"true","data":{"platform":2,"liveRoomDto":%1}})")
                  .arg(dto)
                  .toUtf8());
    // Chained arg() calls fill the lowest marker left: first the room's port, then its history
    // port. smallGroup() looks for these same two numbers in the launch file.
    h.setJson(QStringLiteral("/marketing/app/api/s/agora/domain"),
              QStringLiteral(R"({"result":"success","data":{"domain":"127.0.0.1","domainType":0,"tcpPort":%1,"udpPort":5120,"httpPort":%2}})")
                  .arg(room.port())
                  .arg(room.historyPort())
                  .toUtf8());
    h.setJson(QStringLiteral("/marketing/app/api/s/agora/ip/list"), R"({"result":"success","code":0,"data":[]})");
    road.screen.settings.insert(QStringLiteral("SitIn/historyPort"), QString::number(room.historyPort()));
}

// The uid of every entry the room heard.
QStringList enteringIds(const ClassroomRoomStub &room)
{
    // Repeats are kept: a program that enters twice is listed twice. A uid that is not a JSON
    // string comes out empty and so matches no user.
    QStringList ids;
    for (const ClassroomRoomStub::Message &m : room.messages(QStringLiteral("enterRoom")))
        ids << m.object.value(QStringLiteral("uid")).toString();
    return ids;
}
} // namespace

class TestHomeRoad : public QObject
{
    Q_OBJECT
private slots:
    void oneToOne_data();
    void oneToOne();
    void smallGroup_data();
    void smallGroup();
    void coursewarePreview();
    void smallGroupReplay();
};

void TestHomeRoad::oneToOne_data()
{
    // The role travels as an int, which QtTest can store without registering the enum; the test
    // casts it back.
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("launchFile");
    QTest::newRow("student") << int(HomeRoad::Student) << QStringLiteral("duopupil") << QStringLiteral("stutemp.ini");
    QTest::newRow("parent's sit-in") << int(HomeRoad::Parent) << QStringLiteral("sitinroom") << QStringLiteral("stutempattend.ini");
}

// "全部课程" → "进入教室" / "进入旁听": the enter answer and the lookup go into
// the launch file, and the started classroom enters that lesson with the id the home gave it.
void TestHomeRoad::oneToOne()
{
    QFETCH(int, role);
    QFETCH(QString, program);
    QFETCH(QString, launchFile);
    // Braces are needed: with round brackets this line would declare a function taking a parameter
    // named role.
    HomeRoad road{HomeRoad::Role(role)};
    OneToOneRoomStub room;
    // The room listens first because serveOneToOne() copies its port into the settings.
    QVERIFY(room.start());
    QVERIFY(road.prepare());
    QVERIFY(road.besideHome(program));
    // The start flag is 0 for the student's row and 1 for the parent's.
    serveOneToOne(road, room, role == HomeRoad::Student ? QStringLiteral("0") : QStringLiteral("1"));
    road.serveLesson(kLessonId);
    QVERIFY2(road.start(), qPrintable(road.screen.output().right(3000)));
    QVERIFY(road.enterFirstLesson());

    // The second half of the launch file is what the test waits for; until it has content there is
    // no id to compare.
    QVERIFY(GroupdeskRun::spinUntil([&] { return !road.launchFile(launchFile).second.isEmpty(); }, 20000));
    const QJsonObject link = road.launchFile(launchFile).second;
    const QString id = link.value(QStringLiteral("id")).toString();
    // The student enters under the user id itself, the parent under that id with exactly two more
    // digits. For a user 123, 12307 would pass, while 123, 1237 and 123007 would not.
    if (role == HomeRoad::Student)
        QCOMPARE(id, QString::fromLatin1(HomeRoad::kUserId));
    else
        QVERIFY2(QRegularExpression(QStringLiteral("^%1\\d\\d$").arg(QString::fromLatin1(HomeRoad::kUserId))).match(id).hasMatch(),
                 qPrintable(id));
    // toInt() gives 0 for a JSON string, so this also demands that the lesson id stayed a number,
    // as the enter answer sent it.
    QCOMPARE(road.launchFile(launchFile).first.value(QStringLiteral("data")).toObject().value(QStringLiteral("lessonId")).toInt(),
             kLessonId.toInt());

    // The classroom is a separate process started by the home, so a time-out prints the end of its
    // own log.
    QVERIFY2(GroupdeskRun::spinUntil([&] { return !room.frames(QStringLiteral("enterRoom")).isEmpty(); }, 40000),
             qPrintable(logOf(road, program).right(3000)));
    // The wait above guarantees at least one frame, without which first() would not be valid.
    // Later entries are not looked at.
    const OneToOneRoomStub::Frame entry = room.frames(QStringLiteral("enterRoom")).first();
    // Closes the chain: the id the home wrote is the id the room hears.
    QCOMPARE(entry.content.value(QStringLiteral("userId")).toString(), id);
    // Catches a classroom that enters and then dies.
    QVERIFY(SuiteProcess::isRunning(program, road.screen.appPath()));
}

void TestHomeRoad::smallGroup_data()
{
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("launchFile");
    // The two launch file names differ in the case of their first letter, which counts on a
    // case-sensitive file system.
    QTest::newRow("student") << int(HomeRoad::Student) << QStringLiteral("groupdesk") << QStringLiteral("miniStuTemp.ini");
    QTest::newRow("parent's sit-in") << int(HomeRoad::Parent) << QStringLiteral("sitinmini")
                                     << QStringLiteral("MiniStuTempAttend.ini");
}

// A student enters from its class's timetable, a parent from the waiting
// lesson's notice on the small-group page (the timetable refuses parents);
// the classroom enters the room on the lookup's ports under the launch file's id.
void TestHomeRoad::smallGroup()
{
    QFETCH(int, role);
    QFETCH(QString, program);
    QFETCH(QString, launchFile);
    // Braces again, so that this is not read as a function declaration.
    HomeRoad road{HomeRoad::Role(role)};
    ClassroomRoomStub room;
    // Both sides must be up, since serveSmallGroup() hands out both ports.
    QVERIFY(room.start() && room.startHistory());
    QVERIFY(road.prepare());
    QVERIFY(road.besideHome(program));
    // The room's own id for who enters: the parent's differs from the student's.
    const QString currentUser = role == HomeRoad::Student ? QString::fromLatin1(HomeRoad::kUserId) : QStringLiteral("30001");
    serveSmallGroup(road, room, currentUser);
    road.serveClass();
    const QString enter = QStringLiteral("/marketing/app/api/s/enter/room");
    // The notice names the same plan that the student's row leads to, so one check of the enter
    // request below serves both roles.
    if (role == HomeRoad::Parent)
        road.platform.setJson(QStringLiteral("/marketing/app/api/s/notice/class"),
                              QStringLiteral(R"({"result":"success","data":{"executionPlanId":%1,"handleStatus":1}})")
                                  .arg(QString::fromLatin1(HomeRoad::kEnterPlan))
                                  .toUtf8());
    QVERIFY2(road.start(), qPrintable(road.screen.output().right(3000)));
    if (role == HomeRoad::Student) {
        QVERIFY(road.openFirstClass());
        QVERIFY(road.clickRow(0, 0, enter));
    } else {
        QVERIFY(road.openSmallGroups());
        // Waits for the notice's orange text before clicking where it will be. The area holds 110
        // x 30 = 3300 pixels, so more than 30 is about one in a hundred: enough for thin letters.
        QVERIFY(road.screen.waitScreen(QStringLiteral("home-notice"), [](const QImage &s) {
            return Screen::count(s, QRect(1600, 185, 110, 30), Screen::near(QColor(0xff, 0x66, 0x33), 30)) > 30;
        }));
        QVERIFY(road.screen.click(HomeRoad::kNoticeLink));
        // The click alone does not show that a request was made, and lastRequest() below needs
        // one.
        QVERIFY(GroupdeskRun::spinUntil([&] { return road.platform.count(enter) >= 1; }, 10000));
    }
    // Shows that the click reached the intended lesson and not a neighbouring one.
    QVERIFY(road.platform.lastRequest(enter).rawQuery.contains(QByteArray("executionPlanId=") + HomeRoad::kEnterPlan));

    QVERIFY(GroupdeskRun::spinUntil([&] { return !road.launchFile(launchFile).second.isEmpty(); }, 20000));
    const QJsonObject link = road.launchFile(launchFile).second;
    // The domain answer sent the ports as numbers, but the launch file must hold them as text:
    // toString() on a JSON number gives an empty string and would fail here.
    QCOMPARE(link.value(QStringLiteral("tcpPort")).toString(), QString::number(room.port()));
    QCOMPARE(link.value(QStringLiteral("httpPort")).toString(), QString::number(room.historyPort()));
    QCOMPARE(road.launchFile(launchFile).first.value(QStringLiteral("data")).toObject().value(QStringLiteral("currentUserId")).toString(),
             currentUser);
    // Every message of the room carries the room's id of the user.
    QVERIFY2(GroupdeskRun::spinUntil([&] { return enteringIds(room).contains(currentUser); }, 40000),
             qPrintable(enteringIds(room).join(QLatin1Char(' ')) + QLatin1Char('\n') + logOf(road, program).right(3000)));
    QVERIFY(SuiteProcess::isRunning(program, road.screen.appPath()));
}

// "查看课件" of a lesson to come: the previewer shows the courseware the home
// wrote beside its launch file, its first page asked of the stub.
void TestHomeRoad::coursewarePreview()
{
    HomeRoad road(HomeRoad::Student);
    QVERIFY(road.prepare());
    QVERIFY(road.besideHome(QStringLiteral("glancer")));
    road.serveClass();
    const QString preview = QStringLiteral("/marketing/app/api/s/catalog/preview/courseware");
    // The image address is absolute and points at the platform stub, so the previewer's fetch can
    // be counted there.
    road.platform.setJson(preview, QStringLiteral(R"({"result":"success","data":[{"fileName":"lesson.pdf","images":["%1"],)"
                                                  R"("type":1,"planDesc":"","createName":"Teacher Li"}]})")
                                       .arg(road.platform.url(QStringLiteral("/pages/preview/1.png")))
                                       .toUtf8());
    HttpStub::Reply page;
    page.body = png(kPageColour);
    road.platform.setReply(QStringLiteral("/pages/preview/1.png"), page);
    QVERIFY2(road.start(), qPrintable(road.screen.output().right(3000)));
    QVERIFY(road.openFirstClass());
    // The plan id checked next confirms that this row and action belong to the lesson to come.
    QVERIFY(road.clickRow(2, 1, preview));
    QVERIFY(road.platform.lastRequest(preview).rawQuery.contains(QByteArray("executionPlanId=") + HomeRoad::kPreviewPlan));

    // Unlike the classroom tests, this one waits for the first half of the launch file, the only
    // half it reads.
    QVERIFY(GroupdeskRun::spinUntil([&] { return !road.launchFile(QStringLiteral("courware.ini")).first.isEmpty(); }, 10000));
    QCOMPARE(road.launchFile(QStringLiteral("courware.ini")).first.value(QStringLiteral("data")).toObject().value(QStringLiteral("lessonId")).toInt(),
             QByteArray(HomeRoad::kPreviewPlan).toInt());
    // The previewer's own log line tells that its window is up, so screenshots and clicks before
    // it would be too early.
    QVERIFY2(GroupdeskRun::spinUntil([&] { return logOf(road, QStringLiteral("glancer")).contains(QLatin1String("main: previewer window")); }, 40000),
             qPrintable(logOf(road, QStringLiteral("glancer")).right(3000)));
    // Its courseware list names the file of the home's answer; choosing it shows its page.
    QVERIFY(road.screen.waitScreen(QStringLiteral("preview-list"), [](const QImage &s) {
        // Dark pixels here are the file's name in the list. The click below, at (596, 105), falls
        // inside this same area.
        return Screen::count(s, QRect(540, 92, 120, 26), Screen::dark) > 20;
    }, 20000));
    // A click may come before the list responds, so it is repeated: each pass clicks and gives the
    // page request 2 seconds, for about 20 seconds in all. The first request ends it.
    QVERIFY(GroupdeskRun::spinUntil([&] {
        road.screen.click(QPoint(596, 105));
        return GroupdeskRun::spinUntil([&] { return road.platform.count(QStringLiteral("/pages/preview/1.png")) >= 1; }, 2000);
    }, 20000));
    // A fetched page is not yet a shown one. Of the 500 x 300 = 150000 pixels sampled, more than
    // 135000 must be near the page's colour.
    QVERIFY(road.screen.waitScreen(QStringLiteral("preview-page"), [](const QImage &s) {
        return Screen::share(s, QRect(700, 400, 500, 300), Screen::near(kPageColour)) > 0.9;
    }, 20000));
    // The login token must not end up in the log; checked last, when the log holds the whole run.
    QVERIFY(!logOf(road, QStringLiteral("glancer")).contains(QLatin1String(HomeRoad::kToken)));
}

// "查看录播" of a recorded lesson: the home downloads its segments into the
// room's folder and starts the player, which loads that folder.
void TestHomeRoad::smallGroupReplay()
{
    HomeRoad road(HomeRoad::Student);
    QVERIFY(road.prepare());
    QVERIFY(road.besideHome(QStringLiteral("rewinder")));
    road.serveClass();
    HttpStub &stub = road.platform;
    // The recording is a fixture on disk; the check below stops the test if it could not be read,
    // before an empty trail is served.
    QByteArray record = home_launch::readFile(QStringLiteral(LUMO_FIXTURES_DIR "/player/demo/2.txt"));
    QVERIFY(!record.isEmpty());
    // Removed when the test returns, so the file inside stays available as long as the player may
    // need it.
    QTemporaryDir media;
    QFile shortMp3(media.filePath("short.mp3"));
    QVERIFY(shortMp3.open(QIODevice::WriteOnly) && shortMp3.write(home_launch::silence(80)) > 0);
    // Flushes the buffered bytes before another process opens the file.
    shortMp3.close();
    // Puts the real path wherever the recording has its marker. This must come before the
    // recording is copied into the reply below.
    record.replace("AVPATH", shortMp3.fileName().toUtf8());
    QJsonArray list;
    // Both segments list a voice and a trail address, but only the second trail gets a reply here.
    // The first segment therefore has sound alone, and the folder is expected to hold three files,
    // not four.
    for (int n : {1, 2}) {
        HttpStub::Reply audio;
        audio.body = home_launch::silence(400);
        stub.setReply(QStringLiteral("/files/%1.mp3").arg(n), audio);
        list.append(QJsonObject{{"id", 900 + n}, {"liveroomId", kRoomId}, {"number", n},
                                {"voiceUrl", stub.url(QStringLiteral("/files/%1.mp3").arg(n))},
                                {"trailUrl", stub.url(QStringLiteral("/files/%1.txt").arg(n))}});
    }
    HttpStub::Reply trail;
    trail.body = record;
    stub.setReply(QStringLiteral("/files/2.txt"), trail);
    const QString playback = QStringLiteral("/marketing/app/api/s/playback");
    stub.setJson(playback, QJsonDocument(QJsonObject{{"result", "success"}, {"data", QJsonObject{{"platform", 2}, {"list", list}}}})
                               .toJson(QJsonDocument::Compact));
    QVERIFY2(road.start(), qPrintable(road.screen.output().right(3000)));
    QVERIFY(road.openFirstClass());
    // The playback answer must be set before this click, as the home asks for it in response.
    QVERIFY(road.clickRow(1, 0, playback));
    QVERIFY(stub.lastRequest(playback).rawQuery.contains(QByteArray("executionPlanId=") + HomeRoad::kReplayPlan));

    // The last part is the liveroomId from the playback list, which ties the folder to the room.
    const QString folder = road.screen.homePath() + QStringLiteral("/Documents/Lumo/") + kRoomId;
    // The count tells when the downloads have arrived; the sorted names on the next line tell that
    // they are the right ones and that no 1.txt was left behind.
    QVERIFY(GroupdeskRun::spinUntil([&] { return QDir(folder).entryList(QDir::Files).size() == 3; }, 20000));
    QCOMPARE(QDir(folder).entryList(QDir::Files, QDir::Name), (QStringList{"1.mp3", "2.mp3", "2.txt"}));
    QVERIFY2(GroupdeskRun::spinUntil([&] { return logOf(road, QStringLiteral("rewinder")).contains(QLatin1String("lesson loaded, total time")); }, 40000),
             qPrintable(logOf(road, QStringLiteral("rewinder")).right(3000)));
    // One reading of the log serves both checks below, so they judge the same text.
    const QString loaded = logOf(road, QStringLiteral("rewinder"));
    // The line break is part of the match: only a total of exactly 0 is refused, not one that
    // merely begins with 0.
    QVERIFY(!loaded.contains(QLatin1String("lesson loaded, total time 0\n")));
    QVERIFY(!loaded.contains(QLatin1String(HomeRoad::kToken)));
    QVERIFY(SuiteProcess::isRunning(QStringLiteral("rewinder"), road.screen.appPath()));
}

// Creates the application object that the stubs' event handling needs, then runs the private slots
// in the order they are declared. The moc file is included because the Q_OBJECT class lives in
// this source file and not in a header.
QTEST_MAIN(TestHomeRoad)
#include "tst_homeroad.moc"
