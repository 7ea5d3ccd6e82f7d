// A recorded two-segment lesson played end to end in the player's window:
// the board's signals, what the window showed (by region), and what the
// platform stub was asked for.
#include "GetOffsetImage.h"
#include "HttpStub.h"
#include "player/core/LuHttpClient.h"
#include "PainterBoard.h"
#include "PlayerPageImages.h"
#include "PlayerWindowLoad.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <QtWebEngine>

namespace {
// Encodes in memory: the QBuffer writes straight into the array it points at, so the bytes are
// complete once save returns. One flat colour lets a single pixel tell which page is on show.
QByteArray png(const QColor &color)
{
    QImage image(1600, 900, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Gives an empty array both for an empty file and for one that cannot be opened, so a missing
// fixture shows up only in later checks.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Silent MPEG audio frames.
QByteArray silence(int frames)
{
    // The explicit length keeps the literal to its four header bytes; with 413 zeros a frame is
    // 417 bytes, so silence(80) is 33360 bytes.
    QByteArray frame("\xff\xfb\x90\x64", 4);
    frame.append(QByteArray(413, '\0'));
    return frame.repeated(frames);
}

// Compares each colour channel on its own and ignores alpha. The limit is exclusive: against a red
// of 255, a pixel's 216 passes and 215 does not.
bool near(QRgb a, const QColor &b)
{
    return qAbs(qRed(a) - b.red()) < 40 && qAbs(qGreen(a) - b.green()) < 40 && qAbs(qBlue(a) - b.blue()) < 40;
}

const QString kDetail = QStringLiteral("/v1.0.0/marketing/app/api/t/cloud/disk/file/detail");
} // namespace

class TestLesson : public QObject
{
    Q_OBJECT
private slots:
    void playsToTheEnd();

private:
    QImage shot(QQuickWindow *window);
};

// Grabs by native window id from the screen, so it sees what was really drawn. A frame not yet
// drawn gives an older picture, hence the polling in the caller.
QImage TestLesson::shot(QQuickWindow *window)
{
    QScreen *screen = window->screen();
    return screen->grabWindow(window->winId()).toImage();
}

void TestLesson::playsToTheEnd()
{
    // Clears pictures left by an earlier run, since the last check expects both page pictures to
    // be requested from the stub.
    QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + QStringLiteral("/Lumo/PlayerImage")).removeRecursively();
    HttpStub stub;
    QVERIFY(stub.start());
    stub.setReply(QStringLiteral("/pages/cd-42/1.png"), {200, {}, png(Qt::yellow)});
    stub.setReply(QStringLiteral("/pages/cd-42/2.png"), {200, {}, png(Qt::cyan)});
    QByteArray answer = readFile(QStringLiteral(LUMO_FIXTURES_DIR "/player/replies/marketing/app/api/t/cloud/disk/file/detail.json"));
    // The fixture holds the word PORT where the stub's port belongs, so this has to come after
    // start().
    answer.replace("PORT", QByteArray::number(stub.port()));
    stub.setJson(kDetail, answer);

    QTemporaryDir dir;
    const QString env = dir.path() + QStringLiteral("/Dodud.dll");
    QVERIFY(writeFile(env, QStringLiteral("[EnvironmentType]\ntype=1\n[DoviReraz]\nminiUrl=http://127.0.0.1:%1/v1.0.0\n").arg(stub.port()).toUtf8()));
    // Set before the window loads, so that the player's requests go to the stub on this machine.
    player::LuHttpClient::setEnvironmentFilePath(env);
    const QString lesson = dir.path() + QStringLiteral("/900000000000007001");
    QVERIFY(QDir().mkpath(lesson));
    QVERIFY(writeFile(lesson + QStringLiteral("/1.mp3"), silence(80)));
    QVERIFY(writeFile(lesson + QStringLiteral("/2.mp3"), silence(80)));
    QVERIFY(writeFile(dir.path() + QStringLiteral("/short.mp3"), silence(40)));
    QByteArray records = readFile(QStringLiteral(LUMO_FIXTURES_DIR "/player/demo/2.txt"));
    // The temporary folder differs on each run, so the record names its audio clip by a
    // placeholder that is filled in here.
    records.replace("AVPATH", (dir.path() + QStringLiteral("/short.mp3")).toUtf8());
    QVERIFY(writeFile(lesson + QStringLiteral("/2.txt"), records));

    using player_window::hexOf;
    // Declared after the stub and the temporary folder, and so destroyed before them.
    QQmlApplicationEngine engine;
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    QQuickWindow *window = player_window::load(&engine, {"900000000000007001", hexOf("【编号900000000000007001】"), hexOf(lesson),
                                                         "2.txt", "TEA", "tok-lesson-1a2b3c", "2.5", "2.4.001", "1001"},
                                               screen.width(), screen.height());
    QVERIFY(window);
    auto *board = window->findChild<PainterBoard *>(QStringLiteral("board"));
    QVERIFY(board);
    QCOMPARE(board->totalTime(), 19);
    board->setClockIntervalMs(25);

    // The spies are attached after loading and before playing, so their counts cover the playing
    // alone.
    QSignalSpy audio(board, &PainterBoard::sigPlayerAudio);
    QSignalSpy tips(board, &PainterBoard::sigPlayMediaTips);
    QSignalSpy media(board, &PainterBoard::sigPlayerMedia);
    QSignalSpy reward(board, &PainterBoard::sigReward);
    QSignalSpy timer(board, &PainterBoard::sigTimer);
    QSignalSpy responder(board, &PainterBoard::sigResponder);

    // Called by name with a QVariant because the function belongs to the QML window.
    QMetaObject::invokeMethod(window, "setPlaying", Q_ARG(QVariant, true));
    QTRY_COMPARE(tips.count(), 1);
    QQuickItem *prompt = window->findChild<QQuickItem *>(QStringLiteral("mediaTips"));
    QVERIFY(prompt->isVisible());
    QMetaObject::invokeMethod(prompt, "answer", Q_ARG(QVariant, true));
    QVERIFY(!prompt->isVisible());
    // At the total the lesson stops (the board's end check or the window's stop).
    QTRY_VERIFY_WITH_TIMEOUT(audio.size() == 2 && !board->isClockRunning() && !board->isPlaying(), 20000);
    QCOMPARE(board->pages().keys(), QStringList{"DEFAULT"});

    QCOMPARE(audio.size(), 2);
    QCOMPARE(audio.at(0).at(0).toString(), lesson + QStringLiteral("/1.mp3"));
    QCOMPARE(audio.at(1).at(0).toString(), lesson + QStringLiteral("/2.mp3"));
    QCOMPARE(reward.count(), 1);
    QCOMPARE(timer.count(), 1);
    // Exact counts, so a record that was carried out twice would fail here.
    QCOMPARE(responder.count(), 2);
    bool played = false;
    for (const auto &m : media)
        played = played || (m.at(1) == "audio" && m.at(2).toString().endsWith("short.mp3") && m.at(3) == "play");
    QVERIFY(played);
    QCOMPARE(board->currentTime(), 0);

    // After a seek into segment 2: page 1 (the yellow picture) with the red stroke.
    board->seekTime(15);
    // Holds the lesson at 15 s while the screenshots below are polled.
    board->pause();
    QQuickItem *area = window->findChild<QQuickItem *>(QStringLiteral("mainArea"));
    const QPointF origin = area->mapToScene(QPointF(0, 0));
    // Turns a fraction of the main area into a pixel of the screenshot: with an origin x of 200
    // and a width of 1000, 0.9 gives 200 + 900 = 1100.
    const auto at = [&](const QImage &image, double x, double y) {
        return image.pixel(int(origin.x() + x * area->width()), int(origin.y() + y * area->height()));
    };
    QImage image;
    // Each poll takes a fresh screenshot, and the one that passes stays in image for the checks
    // below. The outer parentheses keep the commas inside one macro argument.
    QTRY_VERIFY((image = shot(window), near(at(image, 0.9, 0.9), Qt::yellow)));
    QVERIFY(near(at(image, 0.1, 0.2), Qt::red));
    QVERIFY(near(at(image, 0.1, 0.3), Qt::blue));
    QVERIFY(!near(at(image, 0.5, 0.8), QColor(0xff, 0x80, 0x00)));

    // The stub saw the cloud-disk look-up once and the two page pictures, nothing else.
    QSet<QString> paths;
    for (const HttpStub::Request &r : stub.requests())
        paths.insert(r.path);
    QCOMPARE(paths, (QSet<QString>{kDetail, "/pages/cd-42/1.png", "/pages/cd-42/2.png"}));
    // The set above folds repeated requests together, so the number of look-ups needs a check of
    // its own.
    QCOMPARE(stub.count(kDetail), 1);
}

int main(int argc, char *argv[])
{
    // Comes before the application object so that OpenGL context sharing is set up in time; main
    // is written out to make room for it.
    QtWebEngine::initialize();
    QApplication app(argc, argv);
    TestLesson test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_lesson.moc"
