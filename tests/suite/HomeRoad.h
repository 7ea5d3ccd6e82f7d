#pragma once
// The built home application lumopelk on its own X screen (1920 x 1080),
// logged in by itself from a remembered login as a student or a parent,
// with the suite's programs copied beside it: the platform stub answers its
// lesson lists, entries and lookups, and whatever program it starts runs
// from that folder against the stand-ins the test names.
#include "HomeLaunchRun.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

class HomeRoad
{
public:
    enum Role { Student, Parent };
    static constexpr const char *kToken = "tok-home-road-4e07";
    static constexpr const char *kUserId = "20001";

    GroupdeskRun screen;
    HttpStub &platform = screen.platform;

    explicit HomeRoad(Role role) : m_role(role)
    {
        screen.programName = QStringLiteral("lumopelk");
        screen.consoleName = QStringLiteral("lumopelk");
    }
    // Whatever the home started ends with the test, before its stubs.
    ~HomeRoad()
    {
        for (const QString &name : m_started)
            SuiteProcess::end(name, screen.appPath());
        SuiteProcess::end(QStringLiteral("lumoPrcSvr"), screen.appPath());
        // The logs of the home and of what it started stay beside the screenshots.
        const QDir app(screen.appPath());
        for (const QString &log : app.entryList({QStringLiteral("*.log")}, QDir::Files)) {
            const QString kept = screen.shotsFolder + QLatin1Char('/') + QString::fromLatin1(QTest::currentTestFunction())
                               + QLatin1Char('-') + log;
            QFile::remove(kept);
            QFile::copy(app.filePath(log), kept);
        }
    }

    // A program of the build beside the home, ended with the test.
    bool besideHome(const QString &program)
    {
        m_started.append(program);
        return screen.addFromBin(program);
    }

    // The stub's replies for the login and the home's own start, and the
    // home's files: its settings on the stub, the run environment with the
    // small-group pages, the remembered login with "自动登录" on.
    bool prepare()
    {
        if (!home_launch::startPlatform(screen))
            return false;
        platform.setJson(QStringLiteral("/v2.4/user/login"),
                         QStringLiteral(R"({"result":"success","message":"SUCCESS","token":"%1","data":{"userId":%2,)"
                                        R"("userName":"Student Wang","nickName":"Student Wang","headPicture":"",)"
                                        R"("password":"0","mobileNo":"13800000000"}})")
                             .arg(QString::fromLatin1(kToken), QString::fromLatin1(kUserId))
                             .toUtf8());
        home_launch::serveEmptyWeek(platform);
        platform.setJson(QStringLiteral("/v2.4/app/student/remind"), R"({"result":"success","data":{"total":0,"remindList":[]}})");
        platform.setJson(QStringLiteral("/v2.4/contract/getLinkMan"), R"({"result":"success","data":{}})");
        platform.setJson(QStringLiteral("/v2.4/app/netWork/getIPList"),
                         R"({"result":"success","data":[{"ip":"127.0.0.1","port":"5122","udpPort":"5120"}]})");
        platform.setJson(QStringLiteral("/v2.4/server/getCloudServerIpList"), R"({"result":"success","data":[{"ip":"127.0.0.1"}]})");
        // The small-group shop page: a plain page that shows the tabs.
        HttpStub::Reply shop;
        shop.headers.append(HttpStub::Header("Content-Type", "text/html;charset=UTF-8"));
        shop.body = "<!DOCTYPE html><html><head><meta charset=\"utf-8\"></head><body style=\"background:#2a7fd4\"></body></html>";
        platform.setReply(QStringLiteral("/mini/home.html"), shop);
        platform.setJson(QStringLiteral("/marketing/app/api/s/course/list"), R"({"result":"success","data":{"list":[]}})");
        platform.setJson(QStringLiteral("/marketing/app/api/s/notice/class"), R"({"result":"success","data":null})");

        const QString host = QStringLiteral("127.0.0.1:%1").arg(platform.port());
        if (!QFile::copy(QStringLiteral(LUMO_BIN_DIR "/lumo_launchrecorder"), screen.appFile(QStringLiteral("lumoPrcSvr"))))
            return false;
        QFile::setPermissions(screen.appFile(QStringLiteral("lumoPrcSvr")), QFile::ExeOwner | QFile::ReadOwner | QFile::WriteOwner);
        screen.settings.insert(QStringLiteral("Environment/defaultApiUrl"), host + QStringLiteral("/v2.4"));
        screen.settings.insert(QStringLiteral("Home/locationServiceUrl"), platform.baseUrl());
        screen.environmentText = QStringLiteral("[EnvironmentType]\ntype=1\n[V2.4]\nformal=%1/v2.4\n"
                                                "stu_doviRerazMiniHome=\"%1/mini/home.html?isShowTab=1&token=\"\n"
                                                "stu_doviRerazOrderList=\"%1/mini/home.html?isShowTab=1&token=\"\n"
                                                "[Study]\nformal=%1/study\n[DoviReraz]\nminiUrl=http://%1\nminiH5=http://%1/h5\n")
                                     .arg(host)
                                     .toUtf8();
        // Name, password, remember, auto login, student (0: parent), parent reminder shown, leave view shown.
        const QByteArray login = QByteArray("13800000000\r\nhome-password\r\n1\r\n1\r\n") + (m_role == Student ? "1" : "0")
                               + "\r\n1\r\n1\r\n";
        return screen.writeAppFile(QStringLiteral("Reza.dll"), login);
    }

    // The home up and logged in, its first page asked for.
    bool start()
    {
        if (!screen.startDisplay() || !screen.startProgram())
            return false;
        return GroupdeskRun::spinUntil([&] { return platform.count(QStringLiteral("/v2.4/user/login")) >= 1; }, 60000)
            && GroupdeskRun::spinUntil(
                   [&] { return platform.count(QStringLiteral("/v2.4/lesson/getStuLessonSchedule")) >= 1; }, 30000);
    }

    // A navigation entry (the main layout's 1536 x 864 at 192, 108): until
    // the window takes clicks one lands on nothing, so it is repeated until
    // the page asks the stub for its first answer.
    bool openPage(int entry, const QString &firstRequest)
    {
        const QPoint at(282, 264 + 48 * entry);
        const int before = platform.count(firstRequest);
        return GroupdeskRun::spinUntil([&] {
            screen.click(at);
            return GroupdeskRun::spinUntil([&] { return platform.count(firstRequest) > before; }, 2000);
        }, 60000);
    }

    // ---- one-to-one: the list of all lessons ----

    // One lesson in "全部课程", starting now and open for entry.
    void serveLesson(const QString &lessonId)
    {
        platform.setJson(QStringLiteral("/v2.4/lesson/getStuLesson"),
                         QStringLiteral(R"({"result":"success","message":"SUCCESS","data":{"total":1,"items":[{)"
                                        R"("lessonId":%1,"title":"Maths","subjectName":"数学","gradeName":"初二",)"
                                        R"("teacherName":"Teacher Li","lessonStatus":0,"lessonType":10,"startTime":%2,)"
                                        R"("lessonSecondCount":3600,"courseHours":1,"hasDoc":1,"hasRecord":0}]}})")
                             .arg(lessonId)
                             .arg(QDateTime::currentMSecsSinceEpoch())
                             .toUtf8());
    }

    // "全部课程", then the first row's "进入教室" / "进入旁听".
    bool enterFirstLesson()
    {
        if (!openPage(1, QStringLiteral("/v2.4/lesson/getStuLesson")))
            return false;
        const QRect button(1521, 266, 84, 26);
        if (!screen.waitScreen(QStringLiteral("home-lessons"), [&](const QImage &s) {
                return Screen::share(s, button.adjusted(8, 4, -8, -4), Screen::orange) > 0.5;
            }))
            return false;
        const int before = platform.count(QStringLiteral("/v2.4/lesson/enterClass"));
        return screen.click(button.center())
            && GroupdeskRun::spinUntil([&] { return platform.count(QStringLiteral("/v2.4/lesson/enterClass")) > before; }, 10000);
    }

    // ---- small groups: "小组课", "我的", the first class ----

    // One class of the user with three lessons: one to enter, one recorded, one to come with its courseware.
    void serveClass()
    {
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        platform.setJson(QStringLiteral("/marketing/app/api/s/myclass"),
                         QStringLiteral(R"({"result":"success","data":{"list":[{"classId":501,"name":"Group maths",)"
                                        R"("categoryName":"数学","bigCoverUrl":"","startTime":%1,"endTime":%2,)"
                                        R"("teachers":[{"name":"Teacher Li","headUrl":""}]}]}})")
                             .arg(now - 86400000)
                             .arg(now + 86400000)
                             .toUtf8());
        platform.setJson(QStringLiteral("/marketing/app/api/s/catalogs"),
                         QStringLiteral(R"({"result":"success","data":{"list":[)"
                                        R"({"className":"G1","title":"Now","startTime":%1,"endTime":%2,"executionPlanId":%3,"handleStatus":1},)"
                                        R"({"className":"G1","title":"Before","startTime":%4,"endTime":%5,"executionPlanId":%6,"handleStatus":3},)"
                                        R"({"className":"G1","title":"Later","startTime":%7,"endTime":%8,"executionPlanId":%9,"handleStatus":4,"isCourseware":true}]}})")
                             .arg(now)
                             .arg(now + 3600000)
                             .arg(QString::fromLatin1(kEnterPlan))
                             .arg(now - 86400000)
                             .arg(now - 86400000 + 3600000)
                             .arg(QString::fromLatin1(kReplayPlan))
                             .arg(now + 86400000)
                             .arg(now + 86400000 + 3600000)
                             .arg(QString::fromLatin1(kPreviewPlan))
                             .toUtf8());
        platform.setJson(QStringLiteral("/marketing/app/api/s/notice/class"), R"({"result":"success","data":null})");
    }
    static constexpr const char *kEnterPlan = "88001";
    static constexpr const char *kReplayPlan = "88002";
    static constexpr const char *kPreviewPlan = "88003";

    // "小组课" once its shop page has loaded.
    bool openSmallGroups()
    {
        if (!openPage(3, QStringLiteral("/mini/home.html")))
            return false;
        return screen.waitScreen(QStringLiteral("home-smallgroups"), [](const QImage &s) {
            return Screen::share(s, QRect(700, 500, 600, 300), Screen::near(QColor(0x2a, 0x7f, 0xd4))) > 0.8;
        }, 30000);
    }

    // "我的", then its first class: the class page asks for its timetable.
    bool openFirstClass()
    {
        if (!openSmallGroups())
            return false;
        const QString mine = QStringLiteral("/marketing/app/api/s/myclass");
        if (!screen.click(kMineTab) || !GroupdeskRun::spinUntil([&] { return platform.count(mine) >= 1; }, 10000))
            return false;
        const QString timetable = QStringLiteral("/marketing/app/api/s/catalogs");
        return GroupdeskRun::spinUntil([&] {
            screen.click(kFirstClass);
            return GroupdeskRun::spinUntil([&] { return platform.count(timetable) >= 1; }, 1500);
        }, 20000);
    }
    // Row n's button of the open class (0: its action, 1: "查看课件").
    bool clickRow(int row, int button, const QString &request)
    {
        const QPoint at = button == 0 ? kRowAction : kRowCourseware;
        const int before = platform.count(request);
        return screen.waitScreen(QStringLiteral("home-class"), [](const QImage &) { return true; }, 0)
            && GroupdeskRun::spinUntil([&] {
                   screen.click(at + QPoint(0, 56 * row));
                   return GroupdeskRun::spinUntil([&] { return platform.count(request) > before; }, 1500);
               }, 15000);
    }

    // ---- what the home wrote ----

    QString launchPath(const QString &name) const
    {
        return screen.homePath() + QStringLiteral("/Documents/Lumo/temp/") + name;
    }
    // The two documents of a launch file (empty objects when it is missing or broken).
    QPair<QJsonObject, QJsonObject> launchFile(const QString &name) const
    {
        const QByteArray text = home_launch::readFile(launchPath(name));
        const int split = text.indexOf("###");
        if (split < 0)
            return {};
        return {QJsonDocument::fromJson(text.left(split)).object(), QJsonDocument::fromJson(text.mid(split + 3)).object()};
    }

    // The main layout's places, found on the screenshots of these runs.
    static constexpr QPoint kMineTab{526, 199};
    static constexpr QPoint kFirstClass{520, 337};
    static constexpr QPoint kRowAction{1643, 378};
    static constexpr QPoint kRowCourseware{1535, 378};
    static constexpr QPoint kNoticeLink{1664, 199};

private:
    Role m_role;
    QStringList m_started;
};
