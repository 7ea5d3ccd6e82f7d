// The window start every program shares: a window that does not load ends
// the start with the log closed; one that loads logs its first frame and
// runs what the program asked for then, once.
#include "pc-common/startup/MainWindowStart.h"

#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QtQml>
#include <QtTest>

namespace {
QStringList g_lines;

void keepLine(QtMsgType, const QMessageLogContext &, const QString &message)
{
    g_lines.append(message);
}

class Probe : public QObject
{
    Q_OBJECT
};
} // namespace

class TestMainWindowStart : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void windowThatDoesNotLoadClosesTheLog();
    void loadedWindowLogsItsFirstFrameOnce();
};

void TestMainWindowStart::init()
{
    g_lines.clear();
    qInstallMessageHandler(keepLine);
}

void TestMainWindowStart::cleanup()
{
    qInstallMessageHandler(nullptr);
}

// Runs before the module exists.
void TestMainWindowStart::windowThatDoesNotLoadClosesTheLog()
{
    QQmlApplicationEngine engine;
    int closed = 0;
    QVERIFY(!MainWindowStart::load(engine, "first frame", "the probe", [&closed] { ++closed; }));
    QCOMPARE(closed, 1);
    QVERIFY(g_lines.contains(QStringLiteral("main: qrc:/main.qml failed to load, the probe ends")));
    QVERIFY(!g_lines.contains(QStringLiteral("first frame")));
    QCOMPARE(MainWindowStart::kNoWindowExit, 2);
}

void TestMainWindowStart::loadedWindowLogsItsFirstFrameOnce()
{
    qmlRegisterType<Probe>("StartupProbe", 1, 0, "Probe");
    QQmlApplicationEngine engine;
    int closed = 0;
    int atFirstFrame = 0;
    QVERIFY(MainWindowStart::load(engine, "first frame", "the probe", [&closed] { ++closed; },
                                  [&atFirstFrame] { ++atFirstFrame; }));
    QTRY_VERIFY(g_lines.contains(QStringLiteral("first frame")));
    QCOMPARE(atFirstFrame, 1);
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().first());
    QVERIFY(window);
    window->update();
    QSignalSpy swapped(window, &QQuickWindow::frameSwapped);
    QTRY_VERIFY(!swapped.isEmpty());
    QCOMPARE(g_lines.count(QStringLiteral("first frame")), 1);
    QCOMPARE(atFirstFrame, 1);
    QCOMPARE(closed, 0);
}

QTEST_MAIN(TestMainWindowStart)
#include "tst_mainwindowstart.moc"
