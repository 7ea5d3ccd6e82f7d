#pragma once
// One run of the built classroom program on its own Xvfb screen, against the
// platform stub and the classroom server stand-in on 127.0.0.1, with the
// screen read back by region: where a view sits follows from the screen size
// by the window's own layout rules, and each check asks for a share of
// pixels of a kind (backdrop grey, tip white, button orange ...) in a region.
#include "ClassroomRoomStub.h"
#include "HttpStub.h"
#include "LessonScript.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QMap>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <memory>

namespace Screen {

inline bool grey(QRgb c)
{
    const int r = qRed(c), g = qGreen(c), b = qBlue(c);
    return r >= 160 && r <= 200 && qAbs(r - g) < 12 && qAbs(g - b) < 12;
}
inline bool light(QRgb c) { return qRed(c) >= 230 && qGreen(c) >= 230 && qBlue(c) >= 230; }
inline bool white(QRgb c) { return qRed(c) >= 245 && qGreen(c) >= 245 && qBlue(c) >= 245; }
inline bool textWhite(QRgb c) { return qRed(c) >= 235 && qGreen(c) >= 235 && qBlue(c) >= 235; }
inline bool orange(QRgb c) { return qRed(c) >= 215 && qGreen(c) >= 40 && qGreen(c) <= 140 && qBlue(c) <= 90; }
inline bool dark(QRgb c) { return qRed(c) <= 90 && qGreen(c) <= 90 && qBlue(c) <= 90; }
inline std::function<bool(QRgb)> near(const QColor &color, int tolerance = 14)
{
    return [color, tolerance](QRgb c) {
        return qAbs(qRed(c) - color.red()) <= tolerance && qAbs(qGreen(c) - color.green()) <= tolerance
            && qAbs(qBlue(c) - color.blue()) <= tolerance;
    };
}

inline int count(const QImage &image, const QRect &rect, const std::function<bool(QRgb)> &kind)
{
    const QRect r = rect.intersected(image.rect());
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            n += kind(image.pixel(x, y)) ? 1 : 0;
    return n;
}

inline double share(const QImage &image, const QRect &rect, const std::function<bool(QRgb)> &kind)
{
    const QRect r = rect.intersected(image.rect());
    return r.isEmpty() ? 0.0 : double(count(image, r, kind)) / (r.width() * r.height());
}

// The smallest rectangle holding every pixel of the kind; empty when none.
inline QRect bounds(const QImage &image, const QRect &rect, const std::function<bool(QRgb)> &kind)
{
    const QRect r = rect.intersected(image.rect());
    QRect out;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (kind(image.pixel(x, y)))
                out |= QRect(x, y, 1, 1);
    return out;
}

} // namespace Screen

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

class GroupdeskRun
{
public:
    static constexpr const char *kToken = "E2E-TOKEN-7731";
    const LessonScript::People people{QStringLiteral("7001"), QStringLiteral("10001"), QStringLiteral("20001")};

    HttpStub platform;
    ClassroomRoomStub room;
    LessonScript script{&room, people};
    WindowLayout layout;
    // Another classroom of the same build runs the same way (the sit-in observer).
    QString programName = QStringLiteral("groupdesk");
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
        : people{QStringLiteral("7001"), QStringLiteral("10001"), enteringUser}
    {
        // A runtime folder of its own (0700, or Qt falls back to a shared one and
        // the single-instance lock of parallel runs would meet there).
        const QString run = m_home.path() + QStringLiteral("/run");
        QDir().mkpath(run);
        QFile::setPermissions(run, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        m_shots = QString::fromLocal8Bit(qgetenv("HOME")) + QStringLiteral("/shots");
        QDir().mkpath(m_shots);
    }

    ~GroupdeskRun()
    {
        stop(&m_program);
        stop(&m_display);
        // The program's console, for a look after a failure.
        QFile console(m_shots + QLatin1Char('/') + QString::fromLatin1(QTest::currentTestFunction())
                      + QStringLiteral("-output.txt"));
        if (console.open(QIODevice::WriteOnly))
            console.write(output().toUtf8());
    }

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

    bool writeLaunch(const QByteArray &text)
    {
        const QString folder = m_home.path() + QStringLiteral("/Documents/Lumo/temp");
        QDir().mkpath(folder);
        QFile f(folder + QLatin1Char('/') + launchFileName);
        return f.open(QIODevice::WriteOnly) && f.write(text) == text.size();
    }

    // Its own X server; the display number comes back on its standard output.
    bool startDisplay()
    {
        m_display.setProgram(QStringLiteral("Xvfb"));
        m_display.setArguments({QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                                QStringLiteral("0"), QStringLiteral("%1x%2x24").arg(layout.width).arg(layout.height),
                                QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        m_display.start();
        if (!m_display.waitForStarted(5000))
            return false;
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 10000) {
            if (m_display.canReadLine() || m_display.waitForReadyRead(200)) {
                const QByteArray line = m_display.readLine().trimmed();
                if (!line.isEmpty()) {
                    m_displayName = QStringLiteral(":") + QString::fromLatin1(line);
                    return true;
                }
            }
            if (m_display.state() != QProcess::Running)
                return false;
        }
        return false;
    }

    bool startProgram()
    {
        const QString bin = QStringLiteral(LUMO_BIN_DIR);
        if (!QFile::copy(bin + QLatin1Char('/') + programName, m_app.filePath(programName))
            || !QFile::copy(bin + QStringLiteral("/lumo.ini"), m_app.filePath(QStringLiteral("lumo.ini"))))
            return false;
        for (const QString &name : besideProgram) {
            QDir().mkpath(QFileInfo(m_app.filePath(name)).path());
            if (!QFile::copy(bin + QLatin1Char('/') + name, m_app.filePath(name)))
                return false;
        }
        if (!settings.isEmpty()) {
            QSettings ini(m_app.filePath(QStringLiteral("lumo.ini")), QSettings::IniFormat);
            for (auto it = settings.cbegin(); it != settings.cend(); ++it)
                ini.setValue(it.key(), it.value());
        }
        QFile::setPermissions(m_app.filePath(programName),
                              QFile::ExeOwner | QFile::ReadOwner | QFile::WriteOwner);
        QFile env(m_app.filePath(QStringLiteral("Dodud.dll")));
        if (!env.open(QIODevice::WriteOnly))
            return false;
        env.write(!environmentText.isEmpty()
                      ? environmentText
                      : QStringLiteral("[EnvironmentType]\ntype=1\n[V2.4]\nformal=127.0.0.1:%1/v2.4\n[Study]\n"
                                       "formal=127.0.0.1:%1/study\n[DoviReraz]\nminiUrl=%2\nminiH5=%2/h5\n")
                            .arg(platform.port())
                            .arg(platform.baseUrl())
                            .toUtf8());
        env.close();
        m_program.setProcessEnvironment(environment(false));
        m_program.setProcessChannelMode(QProcess::MergedChannels);
        m_program.setWorkingDirectory(m_app.path());
        m_program.start(m_app.filePath(programName), QStringList());
        return m_program.waitForStarted(5000);
    }

    QProcess &program() { return m_program; }
    // The X display of startDisplay(), for programs started another way.
    QString displayName() const { return m_displayName; }
    QString output()
    {
        m_output += QString::fromUtf8(m_program.readAll());
        return m_output;
    }

    QString logText() const
    {
        QString all;
        for (const QString &name : QDir(m_app.path()).entryList({programName + QStringLiteral("_*.log")})) {
            QFile f(m_app.filePath(name));
            if (f.open(QIODevice::ReadOnly))
                all += QString::fromUtf8(f.readAll());
        }
        return all;
    }

    // The exit code, or -1 when the program did not end in time. The stubs
    // live on this thread, so every wait keeps the event loop turning.
    int waitFinished(int timeoutMs)
    {
        if (!spinUntil([this] { return m_program.state() == QProcess::NotRunning; }, timeoutMs))
            return -1;
        output();
        return m_program.exitStatus() == QProcess::NormalExit ? m_program.exitCode() : -2;
    }

    QImage screenshot()
    {
        const QString file = m_home.filePath(QStringLiteral("shot.png"));
        QFile::remove(file);
        if (!runTool(QStringLiteral("lumo_screenshot"), {file}))
            return QImage();
        return QImage(file).convertToFormat(QImage::Format_RGB32);
    }

    // Screenshots until check holds; the last one is kept as <name>.png for a look afterwards.
    bool waitScreen(const QString &name, const std::function<bool(const QImage &)> &check, int timeoutMs = 15000,
                    QImage *last = nullptr)
    {
        QElapsedTimer t;
        t.start();
        QImage shot;
        bool ok = false;
        do {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            shot = screenshot();
            if (!shot.isNull() && check(shot)) {
                ok = true;
                break;
            }
            QTest::qWait(100);
        } while (t.elapsed() < timeoutMs && m_program.state() == QProcess::Running);
        if (!shot.isNull())
            shot.save(m_shots + QLatin1Char('/') + QString::fromLatin1(QTest::currentTestFunction()) + QLatin1Char('-')
                      + name + QStringLiteral(".png"));
        if (last)
            *last = shot;
        return ok;
    }

    bool click(const QPoint &point)
    {
        return runTool(QStringLiteral("lumo_click"), {QString::number(point.x()), QString::number(point.y())});
    }
    // Press at from, move to to, release.
    bool drag(const QPoint &from, const QPoint &to)
    {
        return runTool(QStringLiteral("lumo_click"), {QString::number(from.x()), QString::number(from.y()),
                                                      QString::number(to.x()), QString::number(to.y())});
    }
    // The program's home (its runtime folder is run/ in it).
    QString homePath() const { return m_home.path(); }

    // Another fixture tool of the build on this run's display.
    bool tool(const QString &name, const QStringList &arguments = {}) { return runTool(name, arguments); }

    static bool spinUntil(const std::function<bool()> &done, int timeoutMs)
    {
        QElapsedTimer t;
        t.start();
        while (!done()) {
            if (t.elapsed() > timeoutMs)
                return false;
            QTest::qWait(20);
        }
        return true;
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

private:
    QProcessEnvironment environment(bool tool) const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), m_displayName);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.remove(QStringLiteral("QT_QUICK_BACKEND"));
        if (tool)
            return env;
        env.insert(QStringLiteral("HOME"), m_home.path());
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_home.path() + QStringLiteral("/run"));
        env.remove(QStringLiteral("XDG_DOCUMENTS_DIR"));
        env.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
        env.insert(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"), QStringLiteral("--disable-gpu"));
        return env;
    }

    // A fixture tool on this run's display.
    bool runTool(const QString &name, const QStringList &arguments)
    {
        QProcess tool;
        tool.setProcessEnvironment(environment(true));
        tool.start(QStringLiteral(LUMO_BIN_DIR "/") + name, arguments);
        if (!spinUntil([&tool] { return tool.state() == QProcess::NotRunning; }, 10000)) {
            tool.kill();
            tool.waitForFinished(1000);
            return false;
        }
        return tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
    }

    static void stop(QProcess *p)
    {
        if (p->state() == QProcess::NotRunning)
            return;
        p->terminate();
        if (!p->waitForFinished(3000)) {
            p->kill();
            p->waitForFinished(3000);
        }
    }

    QTemporaryDir m_home;
    QTemporaryDir m_app;
    QString m_shots;
    QString m_displayName;
    QString m_output;
    QProcess m_display;
    QProcess m_program;
};
