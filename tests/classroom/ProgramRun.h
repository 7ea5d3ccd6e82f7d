#pragma once
// One run of a built program of the suite on its own Xvfb screen, for an
// end-to-end test: the program copied into a folder of its own with the
// files it needs beside it, its home and runtime folders, its console and
// log, screenshots read back by region (Screen), and clicks and drags by the
// fixture tools. The stubs it talks to are the test's.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMap>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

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

class ProgramRun
{
public:
    // The program in LUMO_BIN_DIR that startProgram() copies and starts.
    QString programName;
    // Where waitScreen() keeps its last screenshot of each wait.
    QString shotsFolder;
    // The console is kept as <test function>-<consoleName>.txt there.
    QString consoleName = QStringLiteral("output");

    explicit ProgramRun(const QString &name = QString()) : programName(name)
    {
        // A runtime folder of its own (0700, or Qt falls back to a shared one and
        // the single-instance lock of parallel runs would meet there).
        const QString run = m_home.path() + QStringLiteral("/run");
        QDir().mkpath(run);
        QFile::setPermissions(run, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        shotsFolder = QString::fromLocal8Bit(qgetenv("HOME")) + QStringLiteral("/shots");
        QDir().mkpath(shotsFolder);
    }

    ~ProgramRun() { finish(); }

    // Ends program and display and keeps the program's console, for a look
    // after a failure; a run whose stubs must outlive the program calls it first.
    void finish()
    {
        if (m_finished)
            return;
        m_finished = true;
        stop(&m_program);
        stop(&m_display);
        QFile console(shotsFolder + QLatin1Char('/') + QString::fromLatin1(QTest::currentTestFunction())
                      + QLatin1Char('-') + consoleName + QStringLiteral(".txt"));
        if (console.open(QIODevice::WriteOnly))
            console.write(output().toUtf8());
    }

    QString homePath() const { return m_home.path(); }
    QString appPath() const { return m_app.path(); }
    QString appFile(const QString &name) const { return m_app.filePath(name); }

    // A built file of LUMO_BIN_DIR beside the program (the program itself, lumo.ini, a companion).
    bool addFromBin(const QString &name)
    {
        const QString target = m_app.filePath(name);
        QFile::remove(target);
        if (!QFile::copy(QStringLiteral(LUMO_BIN_DIR "/") + name, target))
            return false;
        const QFileInfo source(QStringLiteral(LUMO_BIN_DIR "/") + name);
        if (source.isExecutable())
            QFile::setPermissions(target, QFile::ExeOwner | QFile::ReadOwner | QFile::WriteOwner);
        return true;
    }
    bool writeAppFile(const QString &name, const QByteArray &bytes)
    {
        QFile f(m_app.filePath(name));
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    }
    // Values set in the program's copy of lumo.ini ("Section/key").
    void setSettings(const QMap<QString, QString> &values)
    {
        if (values.isEmpty())
            return;
        QSettings ini(m_app.filePath(QStringLiteral("lumo.ini")), QSettings::IniFormat);
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            ini.setValue(it.key(), it.value());
    }
    // The launch file the home application leaves in Documents/Lumo/temp.
    bool writeLaunchFile(const QString &fileName, const QByteArray &text)
    {
        const QString folder = m_home.path() + QStringLiteral("/Documents/Lumo/temp");
        QDir().mkpath(folder);
        QFile f(folder + QLatin1Char('/') + fileName);
        return f.open(QIODevice::WriteOnly) && f.write(text) == text.size();
    }

    // Its own X server; the display number comes back on its standard output.
    bool startDisplay(int width, int height)
    {
        m_display.setProgram(QStringLiteral("Xvfb"));
        m_display.setArguments({QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                                QStringLiteral("0"), QStringLiteral("%1x%2x24").arg(width).arg(height),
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

    // Starts the copied program in its folder, on the display, with the run's home.
    bool launch()
    {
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
        // A run that started no program of its own shows another's window: it waits out the time.
        const auto watching = [this] {
            return m_program.program().isEmpty() || m_program.state() == QProcess::Running;
        };
        do {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            shot = screenshot();
            if (!shot.isNull() && check(shot)) {
                ok = true;
                break;
            }
            QTest::qWait(100);
        } while (t.elapsed() < timeoutMs && watching());
        if (!shot.isNull())
            shot.save(shotsFolder + QLatin1Char('/') + QString::fromLatin1(QTest::currentTestFunction()) + QLatin1Char('-')
                      + name + QStringLiteral(".png"));
        if (last)
            *last = shot;
        return ok;
    }

    bool click(const QPoint &point)
    {
        return runTool(QStringLiteral("lumo_click"), {QString::number(point.x()), QString::number(point.y())});
    }
    // A press at from, twenty moves to to, the release there.
    bool drag(const QPoint &from, const QPoint &to)
    {
        return runTool(QStringLiteral("lumo_click"), {QString::number(from.x()), QString::number(from.y()),
                                                      QString::number(to.x()), QString::number(to.y())});
    }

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
    QString m_displayName;
    QString m_output;
    QProcess m_display;
    QProcess m_program;
    bool m_finished = false;
};
