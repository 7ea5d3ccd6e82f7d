// The player window as the program loads it: what each board signal shows,
// the control bar, and closing.
#include "GetOffsetImage.h"
#include "HttpStub.h"
#include "player/core/LuHttpClient.h"
#include "PainterBoard.h"
#include "PlayerPageImages.h"
#include "PlayerValues.h"
#include "PlayerWindowLoad.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QJsonDocument>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QtTest>
#include <QtWebEngine>

namespace {
// The record carries a fixed uid "1001" and a fixed ts of 1000, so a case varies just the command
// and its content. The result is compact JSON on one line, the form that executeRecord takes.
QString rec(const QString &cmd, const QJsonObject &content)
{
    return QString::fromUtf8(QJsonDocument(QJsonObject{{"cmd", cmd}, {"uid", "1001"}, {"ts", 1000}, {"content", content}})
                                 .toJson(QJsonDocument::Compact));
}

// Encodes a plain yellow picture of w by h pixels in memory, so the stub server can serve a real
// PNG without a fixture file.
QByteArray png(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::yellow);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}
} // namespace

// Stands in for the cloud-class adapter the window asks for the log upload.
class UploadRecorder : public QObject
{
    Q_OBJECT
public:
    // The window's QML calls this by name, which is why it has to be invokable; closing() expects
    // exactly one call.
    Q_INVOKABLE void doUpload_LogFile() { ++uploads; }
    int uploads = 0;
};

// Qt Test runs the private slots in the order they are declared, and they share one window and one
// board. initTestCase() therefore loads the window first, and closing() has to stay last because
// it shuts that window down. If initTestCase() fails, Qt Test skips the other cases.
class TestWindow : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void timeText();
    void sliderAndTotal();
    void tools();
    void rewardAndPointer();
    void pageImage();
    void sliderAtZeroRestarts();
    void closing();

private:
    QQuickItem *item(const char *name) const;
    QVariant call(const char *function, const QVariant &argument = QVariant());

    HttpStub m_stub;
    QTemporaryDir m_dir;
    UploadRecorder m_adapter;
    // Declared after m_adapter and so destroyed before it: the engine's root context holds a plain
    // pointer to the adapter, which must outlive the QML that uses it.
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    QQuickWindow *m_window = nullptr;
    PainterBoard *m_board = nullptr;
};

void TestWindow::initTestCase()
{
    QVERIFY(m_stub.start());
    // Pictures cached by an earlier run would not be asked for.
    QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + QStringLiteral("/Lumo/PlayerImage")).removeRecursively();
    // The reply is registered before the window exists; pageImage() later asks for this path and
    // counts the requests for it.
    m_stub.setReply(QStringLiteral("/pages/w/1.png"), {200, {}, png(400, 300)});
    const QString env = m_dir.path() + QStringLiteral("/Dodud.dll");
    QFile f(env);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The stub's port is known only once it has started, so the environment file is written here,
    // with miniUrl pointing at the local server. The path is handed over before the window loads.
    f.write(QStringLiteral("[EnvironmentType]\ntype=1\n[DoviReraz]\nminiUrl=http://127.0.0.1:%1/v1.0.0\n").arg(m_stub.port()).toUtf8());
    f.close();
    player::LuHttpClient::setEnvironmentFilePath(env);

    using player_window::hexOf;
    m_engine = std::make_unique<QQmlApplicationEngine>();
    // Set before the load, so that the QML finds the name when its bindings and handlers first
    // run.
    m_engine->rootContext()->setContextProperty(QStringLiteral("cloudClassAdapter"), &m_adapter);
    m_window = player_window::load(m_engine.get(), {"7001", hexOf("【编号7001】"), hexOf(QStringLiteral(LUMO_FIXTURES_DIR "/player/start3")),
                                                    "1.txt", "TEA", "tok-window-7c6b5a", "2.5", "2.4.001", "1001"});
    QVERIFY(m_window);
    // Short show times let rewardAndPointer() see both items appear and vanish well within the
    // default five seconds of QTRY_VERIFY.
    m_window->setProperty("rewardShowMs", 150);
    m_window->setProperty("pointerShowMs", 150);
    m_board = m_window->findChild<PainterBoard *>(QStringLiteral("board"));
    QVERIFY(m_board);
    m_board->setClockIntervalMs(20);
}

// Searches by objectName through all descendants of the window. An unknown name gives null, and
// most callers use the result without checking it.
QQuickItem *TestWindow::item(const char *name) const
{
    return m_window->findChild<QQuickItem *>(QLatin1String(name));
}

// Functions written in QML take and return QVariant, hence the argument types. An invalid QVariant
// means "no argument", while 0 is a valid value and is passed on. The result of invokeMethod is
// dropped, so a misspelt function shows up as an invalid return value, for instance an empty
// string.
QVariant TestWindow::call(const char *function, const QVariant &argument)
{
    QVariant result;
    if (argument.isValid())
        QMetaObject::invokeMethod(m_window, function, Q_RETURN_ARG(QVariant, result), Q_ARG(QVariant, argument));
    else
        QMetaObject::invokeMethod(m_window, function, Q_RETURN_ARG(QVariant, result));
    return result;
}

void TestWindow::timeText()
{
    // 3725 = 1 * 3600 + 2 * 60 + 5, which gives one hour, two minutes and five seconds.
    QCOMPARE(call("timeText", 3725).toString(), QStringLiteral("01:02:05"));
    QCOMPARE(call("timeText", 0).toString(), QStringLiteral("00:00:00"));
}

void TestWindow::sliderAndTotal()
{
    // The lesson in the start3 fixture lasts 61 seconds. The same number has to reach the slider's
    // upper end and the label, where it reads as one minute and one second.
    QCOMPARE(m_window->property("totalTime").toInt(), 61);
    QCOMPARE(item("slider")->property("to").toDouble(), 61.0);
    QCOMPARE(item("total")->property("text").toString(), QStringLiteral("00:01:01"));
}

void TestWindow::tools()
{
    QQuickItem *pick = item("randomSelection");
    // Type 1 brings the item up and type 3 takes it away. Visibility is checked straight after
    // each call, so the window has to react to the board's signal synchronously.
    m_board->executeRecord(rec("roll", {{"type", 1}, {"name", "王小明"}}), "1001", 0);
    QVERIFY(pick->isVisible());
    m_board->executeRecord(rec("roll", {{"type", 3}}), "1001", 0);
    QVERIFY(!pick->isVisible());

    QQuickItem *responder = item("responder");
    m_board->executeRecord(rec("responder", {{"type", 1}, {"time", 10}}), "1001", 0);
    QVERIFY(responder->isVisible());
    m_board->executeRecord(rec("responder", {{"type", 5}, {"name", "李雷"}}), "1001", 0);
    QCOMPARE(responder->property("successUser").toString(), QStringLiteral("李雷"));
    m_board->executeRecord(rec("responder", {{"type", 4}}), "1001", 0);
    QVERIFY(!responder->isVisible());

    QQuickItem *timer = item("timerView");
    m_board->executeRecord(rec("timer", {{"flag", 1}, {"type", 2}, {"time", 60}}), "1001", 0);
    QVERIFY(timer->isVisible());
    // The index follows the record's type, here 2; the flag decides visibility, with 1 showing the
    // timer and 4 hiding it.
    QCOMPARE(timer->property("currentIndex").toInt(), 2);
    m_board->executeRecord(rec("timer", {{"flag", 4}, {"type", 2}, {"time", 60}}), "1001", 0);
    QVERIFY(!timer->isVisible());
}

void TestWindow::rewardAndPointer()
{
    QQuickItem *trophy = item("trophy");
    m_board->executeRecord(rec("reward", {{"uid", "2002"}}), "1001", 0);
    QVERIFY(trophy->isVisible());
    QTRY_VERIFY(!trophy->isVisible());

    QQuickItem *pointer = item("pointer");
    // Coordinates are in millionths of the board's size: 500000 / 1000000 = 0.5, so the pointer's
    // x must be half the board's width.
    m_board->executeRecord(rec("point", {{"x", 500000}, {"y", 250000}}), "1001", 0);
    QVERIFY(pointer->isVisible());
    QCOMPARE(pointer->x(), m_board->width() * 0.5);
    QTRY_VERIFY(!pointer->isVisible());
}

void TestWindow::pageImage()
{
    // Requests from loading the window and from earlier cases are forgotten, so the counts below
    // concern this page alone.
    m_stub.clearRequests();
    // The spy is connected before the record runs; otherwise an early signal would be missed.
    QSignalSpy shown(PlayerPageImages::instance(), &GetOffsetImage::reShowOffsetImage);
    m_board->executeRecord(rec("doc", {{"dockId", "w"}, {"docType", 1}, {"urls", QJsonArray{m_stub.url("/pages/w/1.png")}}}),
                           "1001", 0);
    QTRY_COMPARE(m_stub.count(QStringLiteral("/pages/w/1.png")), 1);
    QQuickItem *courseware = item("courseware");
    QTRY_COMPARE(courseware->property("currentBeshowViewType").toInt(), 1);
    QObject *imageView = courseware->property("imageView").value<QObject *>();
    QVERIFY(imageView);
    QObject *image = imageView->property("image").value<QObject *>();
    QVERIFY(image);
    // The slice, through the provider, under a new name each time (URLs keep hosts in lower case).
    QTRY_VERIFY(image->property("source").toUrl().toString().startsWith(QLatin1String("image://offsetimage/")));
    QVERIFY(!shown.isEmpty());
    QVERIFY(shown.last().at(0).toInt() > 0);
    // Only the page picture was asked for.
    QCOMPARE(m_stub.count(), 1);
}

void TestWindow::sliderAtZeroRestarts()
{
    // Seeking to 30 seconds first moves the record index off its start, so the reset below is a
    // real change.
    m_board->seekTime(30);
    QVERIFY(m_board->recIndex() >= 0);
    call("sliderReleased", 0);
    QCOMPARE(m_board->currentTime(), 0);
    // An index of -1 means that no record has been executed yet; releasing the slider at 0 rewinds
    // to there and keeps playing.
    QCOMPARE(m_board->recIndex(), -1);
    QVERIFY(m_board->isPlaying());
    // Playback is stopped so that the board's clock does not run on into the next case.
    m_board->pause();
}

void TestWindow::closing()
{
    QSignalSpy quit(m_engine.get(), &QQmlEngine::quit);
    // The signal is named as a string and looked up at run time, since QQuickWindow has no such
    // member to point to.
    QSignalSpy closing(m_window, SIGNAL(sigClosing()));
    call("closeWindow");
    QCOMPARE(closing.count(), 1);
    QCOMPARE(m_adapter.uploads, 1);
    QCOMPARE(quit.count(), 1);
}

int main(int argc, char *argv[])
{
    // Must come before the application object, because it sets up the sharing of OpenGL contexts.
    // QTEST_MAIN would create the application first, hence the handwritten main.
    QtWebEngine::initialize();
    QApplication app(argc, argv);
    TestWindow test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_window.moc"
