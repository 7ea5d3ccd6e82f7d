// The whole preview end to end, as scripts/demo previewer runs it under
// Xvfb: the window with the recorded lesson, its next page and back by the
// page bar, a courseware plan and a structured plan's question from the
// title bar, the network view graded by the
// fake ping, a line chosen and the room entered at the line server, the
// window closed. Checks what the platform stub and the line server recorded,
// the exit code, and regions of the screenshots.
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QtTest>

class TestDemo : public QObject
{
    Q_OBJECT

private:
    QString m_folder;

    static QString read(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    // Share of pixels that differ between two pictures in a region.
    static double changed(const QImage &a, const QImage &b, const QRect &region)
    {
        int differing = 0;
        for (int y = region.top(); y <= region.bottom(); ++y)
            for (int x = region.left(); x <= region.right(); ++x)
                differing += a.pixel(x, y) != b.pixel(x, y);
        return double(differing) / (region.width() * region.height());
    }

private slots:
    void cleanupTestCase()
    {
        if (m_folder.startsWith(QLatin1String("/tmp/lumo-demo.")))
            QDir(m_folder).removeRecursively();
    }

    void wholePreview()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("xvfb-run")).isEmpty())
            QSKIP("no xvfb-run on this machine");
        QProcess demo;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        env.insert(QStringLiteral("LUMO_BUILD_DIR"), QStringLiteral(LUMO_BIN_DIR "/.."));
        demo.setProcessEnvironment(env);
        demo.setProcessChannelMode(QProcess::MergedChannels);
        demo.start(QStringLiteral("bash"), {QStringLiteral(LUMO_SOURCE_DIR "/scripts/demo"), QStringLiteral("previewer")});
        QVERIFY(demo.waitForStarted());
        QVERIFY(demo.waitForFinished(200000));
        const QString out = QString::fromUtf8(demo.readAll());
        m_folder = QRegularExpression(QStringLiteral("demo: folder (\\S+)")).match(out).captured(1);
        QVERIFY2(!m_folder.isEmpty(), qPrintable(out));
        QVERIFY2(out.contains(QLatin1String("demo: glancer ended with 0")), qPrintable(out));

        const QString stub = read(m_folder + QStringLiteral("/httpstub.log"));
        for (const char *path : {"/v2.4/app/netWork/getIPList", "/v2.4/server/getCloudServerIpList",
                                 "/v2.4/device/uploadPingTest", "/v2.4/log/logUpload",
                                 "/v2.4/lesson/getStuLessonDocList", "/v2.4/lesson/getTrailAndVoice"})
            QVERIFY2(stub.contains(QLatin1String(path)), path);
        const QString line = read(m_folder + QStringLiteral("/lineserver.log"));
        for (const char *command : {"\"command\":\"enterRoom\"", "\"command\":\"synchronize\"", "\"command\":\"onlineState\""})
            QVERIFY2(line.contains(QLatin1String(command)), command);
        const QString console = read(m_folder + QStringLiteral("/glancer.out"));
        // The token never reaches the stand-in's record or the program's output.
        QVERIFY(!console.contains(QLatin1String("demo-token")));
        // The launch file's "lessonStatus" "1" reaches the window as a finished lesson.
        QVERIFY2(console.contains(QLatin1String("main: lessonIsFinished true")), qPrintable(console.left(2000)));

        const QImage lesson(m_folder + QStringLiteral("/01-recorded-lesson.png"));
        const QImage courseware(m_folder + QStringLiteral("/02-plan-and-courseware.png"));
        const QImage question(m_folder + QStringLiteral("/02b-question.png"));
        const QImage network(m_folder + QStringLiteral("/03-network-view.png"));
        const QImage closed(m_folder + QStringLiteral("/05-closed.png"));
        QVERIFY(!lesson.isNull() && !network.isNull() && !closed.isNull());
        QCOMPARE(lesson.size(), QSize(1920, 1080));
        // The window frame 1344 x 911 centred: its title bar is drawn, the screen around it is not.
        QVERIFY(lesson.pixelColor(300, 95) != lesson.pixelColor(100, 95));
        // The page bar: the next page draws other strokes and another count,
        // the previous one the lesson's page again.
        const QImage next(m_folder + QStringLiteral("/01b-next-page.png"));
        const QImage back(m_folder + QStringLiteral("/01c-previous-page.png"));
        QVERIFY(!next.isNull() && !back.isNull());
        const QRect board(340, 150, 1200, 700);
        const QRect count(830, 950, 60, 28);
        QVERIFY(changed(lesson, next, board) > 0.02);
        QVERIFY(changed(lesson, next, count) > 0.05);
        QVERIFY(changed(lesson, back, board) < 0.002);
        QVERIFY(changed(lesson, back, count) < 0.01);
        // The structured plan's question column: the question's type label over the board.
        QVERIFY(!courseware.isNull() && !question.isNull());
        QVERIFY(changed(courseware, question, QRect(372, 190, 76, 30)) > 0.3);
        // The network view opens over the board, in the middle of the window.
        QVERIFY(changed(lesson, network, QRect(760, 365, 400, 120)) > 0.02);
        // Closed: nothing of the window is left.
        QCOMPARE(closed.pixelColor(960, 540), closed.pixelColor(10, 10));
    }
};

QTEST_MAIN(TestDemo)
#include "tst_demo.moc"
