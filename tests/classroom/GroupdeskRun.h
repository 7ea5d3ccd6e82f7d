#pragma once
// One run of the built classroom program (a ProgramRun) on its own Xvfb screen, against the
// platform stub and the classroom server stand-in on 127.0.0.1, with the
// screen read back by region: where a view sits follows from the screen size
// by the window's own layout rules, and each check asks for a share of
// pixels of a kind (backdrop grey, tip white, button orange ...) in a region.
#include "ClassroomRoomStub.h"
#include "HttpStub.h"
#include "LessonScript.h"
#include "ProgramRun.h"

#include <memory>

// Where the window puts things on a W x H screen (the classroom's layout rules).
struct WindowLayout
{
    int width = 1280;
    int height = 800;

    double heightRate() const { return width * 0.8 / 966.0 / 1.5337; }
    int midWidth() const { return 16 * v(); }
    int midHeight() const { return 9 * v(); }
    QRect board() const
    {
        const int w = midWidth(), h = midHeight();
        return QRect((width - w) / 2, int(height + 1 - h - 5 * heightRate()), w, h);
    }
    QPoint boardPoint(double fx, double fy) const
    {
        const QRect b = board();
        return QPoint(b.x() + int(fx * b.width()), b.y() + int(fy * b.height()));
    }
    QPoint center() const { return QPoint(width / 2, (height + 1) / 2); }
    // A patch of the board away from the middle, where no tip or tool shows.
    QRect boardPatch() const
    {
        const QRect b = board();
        return QRect(b.x() + b.width() * 3 / 4, b.y() + b.height() * 4 / 5, b.width() / 6, b.height() / 8);
    }
    // A plain patch of the video strip, left of the tiles and under the title.
    QRect stripPatch() const { return QRect(width / 10, 40, width / 5, 40); }
    // The line under the waiting picture of the wait and reconnect tips.
    QRect waitTextBand() const
    {
        const double hr = heightRate();
        const int top = int(center().y() + 218 * hr / 2 + 4 * hr);
        return QRect(width / 2 - 320, top, 640, int(40 * hr));
    }
    // A popup card of w x h design units (1440 x 900), centred.
    QRect card(int w, int h) const
    {
        const int cw = w * width / 1440, ch = h * (height + 1) / 900;
        return QRect(center().x() - cw / 2, center().y() - ch / 2, cw, ch);
    }
    QPoint cardPoint(int w, int h, double ux, double uy) const
    {
        const QRect c = card(w, h);
        return QPoint(c.x() + int(ux * c.width() / w), c.y() + int(uy * c.height() / h));
    }
    // The short tip bar of the board view, in the middle of the board.
    QRect boardTip() const
    {
        const QPoint c = board().center();
        return QRect(c.x() - 220, c.y() - 28, 440, 56);
    }

private:
    int v() const
    {
        const int L = width * 86 / 1440, R = width * 200 / 1440;
        return int(qMin((height - width / 16) / 9.0, (width - R - L) * 0.0625));
    }
};

// The group classroom's run: the program and its two stubs, the lesson script
// and the classroom's layout.
class GroupdeskRun : public ProgramRun
{
public:
    static constexpr const char *kToken = "E2E-TOKEN-7731";
    const LessonScript::People people{QStringLiteral("7001"), QStringLiteral("10001"), QStringLiteral("20001")};

    HttpStub platform;
    ClassroomRoomStub room;
    LessonScript script{&room, people};
    WindowLayout layout;
    // Another classroom of the same build runs the same way (the sit-in observer)
    // by setting programName.
    QString launchFileName = QStringLiteral("miniStuTemp.ini");
    // Values set in the program's copy of lumo.ini ("Section/key").
    QMap<QString, QString> settings;
    // The program's Dodud.dll; empty: the platform stub's groups.
    QByteArray environmentText;
    // Files of the build copied beside the program ("Folder/name" into that folder), say plug-ins.
    QStringList besideProgram;

    GroupdeskRun() : GroupdeskRun(QStringLiteral("20001")) {}
    // The user who enters the room (an observer of the same lesson, say).
    explicit GroupdeskRun(const QString &enteringUser)
        : ProgramRun(QStringLiteral("groupdesk")), people{QStringLiteral("7001"), QStringLiteral("10001"), enteringUser}
    {
    }

    // The program ends before its stubs go.
    ~GroupdeskRun() { finish(); }

    bool startStubs()
    {
        if (!platform.start() || !room.start() || !room.startHistory())
            return false;
        platform.setJson(QStringLiteral("/marketing/app/api/s/agora/ip/list"),
                         R"({"result":"success","code":0,"data":[]})");
        platform.setJson(QStringLiteral("/v2.4/log/logUpload"), R"({"result":"success","data":{}})");
        script.servePages();
        return true;
    }

    QByteArray launchText(const QString &studentType = QStringLiteral("A")) const
    {
        const QString data = QStringLiteral(
            R"({"result":"success","data":{"lessonId":%1,"liveroomId":"90000%1","socketFlag":1,)"
            R"("startTime":"2026-12-16 10:00:00","endTime":"2026-12-16 10:45:00","title":"E2E lesson",)"
            R"("title_short":"E2E","currentUserId":"%3","agoraAuth":{"channelKey":"","channelName":"e2e",)"
            R"("recordingKey":"","token":"","uid":%3},"teacher":{"userId":"%2","userName":"Teacher Li",)"
            R"("headImage":"","phone":"","uid":%2},"students":[{"userId":"%3","userName":"Student Wang",)"
            R"("headImage":"","type":"%4","uid":%3},{"userId":"20002","userName":"Student Zhao",)"
            R"("headImage":"","type":"A","uid":20002}]}})")
                                 .arg(people.lessonId, people.teacherId, people.studentId, studentType);
        const QString link = QStringLiteral(
            R"({"address":"127.0.0.1","tcpPort":"%1","httpPort":"%2","udpPort":"5120","lessonType":"1",)"
            R"("apiVersion":"2.5","appVersion":"2.4.001","token":"%3","id":"%4","userName":"Student Wang",)"
            R"("MD5Pwd":"","deviceInfo":"e2e","plat":"S"})")
                                 .arg(room.port())
                                 .arg(room.historyPort())
                                 .arg(QString::fromLatin1(kToken), people.studentId);
        return (data + QStringLiteral("###") + link).toUtf8();
    }

    bool writeLaunch(const QByteArray &text) { return writeLaunchFile(launchFileName, text); }

    bool startDisplay() { return ProgramRun::startDisplay(layout.width, layout.height); }

    bool startProgram()
    {
        if (!addFromBin(programName) || !addFromBin(QStringLiteral("lumo.ini")))
            return false;
        for (const QString &name : besideProgram) {
            QDir().mkpath(QFileInfo(appFile(name)).path());
            if (!addFromBin(name))
                return false;
        }
        setSettings(settings);
        return writeAppFile(QStringLiteral("Dodud.dll"),
                            !environmentText.isEmpty() ? environmentText : QStringLiteral("[EnvironmentType]\ntype=1\n[V2.4]\nformal=127.0.0.1:%1/v2.4\n[Study]\n"
                                           "formal=127.0.0.1:%1/study\n[DoviReraz]\nminiUrl=%2\nminiH5=%2/h5\n")
                                .arg(platform.port())
                                .arg(platform.baseUrl())
                                .toUtf8())
            && launch();
    }

    // ---- what the window shows ----

    bool backdrop(const QImage &s) const { return Screen::share(s, layout.stripPatch(), Screen::grey) > 0.9; }
    // The window is up and nothing covers it.
    bool noPopup(const QImage &s) const { return Screen::share(s, layout.stripPatch(), Screen::light) > 0.9; }
    // Width of the white line under the waiting picture (0 when there is none).
    int waitTextWidth(const QImage &s) const { return Screen::bounds(s, layout.waitTextBand(), Screen::textWhite).width(); }
    bool boardTip(const QImage &s) const { return Screen::count(s, layout.boardTip(), Screen::dark) > 1200; }
    // A white card of w x h design units with an orange button in its lower part.
    QRect cardButton(const QImage &s, int w, int h) const
    {
        const QRect c = layout.card(w, h);
        if (!backdrop(s) || Screen::share(s, c.adjusted(10, 10, -10, -c.height() / 2), Screen::white) < 0.6)
            return QRect();
        return Screen::bounds(s, c.adjusted(0, c.height() / 2, 0, 0), Screen::orange);
    }

    // Waits for the program's first enterRoom at the server.
    bool waitEntryRequest(int timeoutMs = 20000)
    {
        return spinUntil([this] { return !room.messages(QStringLiteral("enterRoom")).isEmpty(); }, timeoutMs);
    }

    // Whether the student acknowledged the sn (the script numbers from 1).
    bool acked(qint64 sn) const
    {
        for (const ClassroomRoomStub::Message &m : room.messages(QStringLiteral("ack"))) {
            if (qint64(m.object.value(QStringLiteral("content")).toObject().value(QStringLiteral("sn")).toDouble()) == sn)
                return true;
        }
        return false;
    }
};
