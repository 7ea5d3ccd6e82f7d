// The lesson's sound in the player's window: each segment's audio file plays
// in the window's media element, a seek puts the sound where the board is,
// and a file that cannot play is named in the log. The segments are real
// sound: a tone written here as WAV data (the media framework reads the
// content, whatever the file's name) and MPEG audio frames, which are known
// to be seekable only some time after they start loading. The sink that
// discards the sound comes from the test's environment.
#include "HttpStub.h"
#include "LuHttpClient.h"
#include "PainterBoard.h"
#include "PlayerWindowLoad.h"

#include <QApplication>
#include <QDataStream>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaEnum>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QtMath>
#include <QtTest>
#include <QtWebEngine>

namespace {
// Mono 16-bit PCM at 8 kHz: a 440 Hz tone of that many seconds.
bool writeTone(const QString &path, int seconds)
{
    const int rate = 8000;
    const quint32 samples = quint32(rate * seconds);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    QDataStream out(&f);
    out.setByteOrder(QDataStream::LittleEndian);
    out.writeRawData("RIFF", 4);
    out << quint32(36 + samples * 2);
    out.writeRawData("WAVEfmt ", 8);
    out << quint32(16) << quint16(1) << quint16(1) << quint32(rate) << quint32(rate * 2) << quint16(2) << quint16(16);
    out.writeRawData("data", 4);
    out << quint32(samples * 2);
    for (quint32 i = 0; i < samples; ++i)
        out << qint16(8000 * qSin(2 * M_PI * 440 * i / rate));
    return out.status() == QDataStream::Ok;
}

// Silent MPEG-1 layer III frames of 26 ms.
bool writeMpegFrames(const QString &path, int frames)
{
    QByteArray frame("\xff\xfb\x90\x64", 4);
    frame.append(QByteArray(413, '\0'));
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(frame.repeated(frames)) == frame.size() * frames;
}

QString rec(const QString &cmd, qint64 ts, const QJsonObject &content)
{
    return QString::fromUtf8(QJsonDocument(QJsonObject{{"cmd", cmd}, {"uid", "1001"}, {"ts", ts}, {"content", content}})
                                 .toJson(QJsonDocument::Compact));
}

QString stroke(qint64 ts, double y)
{
    QJsonArray pts;
    for (double x : {0.1, 0.3, 0.5, 0.7})
        pts << qRound(x * 1000000) << qRound(y * 1000000);
    return rec(QStringLiteral("trail"), ts, {{"pts", pts}, {"color", "ff0000"}, {"width", 4000}, {"type", 1}});
}

QString statusName(QObject *audio)
{
    const QMetaObject *meta = audio->metaObject();
    const QMetaEnum status = meta->enumerator(meta->indexOfEnumerator("Status"));
    return QString::fromLatin1(status.valueToKey(audio->property("status").toInt()));
}

bool playing(QObject *audio)
{
    // Audio.PlayingState is 1.
    return audio->property("playbackState").toInt() == 1 && statusName(audio) == QLatin1String("Buffered");
}

qint64 position(QObject *audio)
{
    return audio->property("position").toLongLong();
}
} // namespace

class TestAudio : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void playsTheSegment();
    void seekPutsTheSoundWhereTheBoardIs_data();
    void seekPutsTheSoundWhereTheBoardIs();
    void unplayableFileIsLogged();
    void recordedMediaPanel();

private:
    HttpStub m_stub;
    QTemporaryDir m_dir;
    QString m_lesson;
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    QQuickWindow *m_window = nullptr;
    PainterBoard *m_board = nullptr;
    QObject *m_audio = nullptr;
};

void TestAudio::initTestCase()
{
    QVERIFY(qEnvironmentVariableIsSet("QT_GSTREAMER_PLAYBIN_AUDIOSINK"));
    QVERIFY(m_stub.start());
    const QString env = m_dir.filePath(QStringLiteral("Dodud.dll"));
    QFile f(env);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(QStringLiteral("[EnvironmentType]\ntype=1\n[DoviReraz]\nminiUrl=http://127.0.0.1:%1/v1.0.0\n").arg(m_stub.port()).toUtf8());
    f.close();
    player::LuHttpClient::setEnvironmentFilePath(env);

    // Two segments of 30 s: 1.mp3 from 1000 to 31000, 2.mp3 from 40000 to 70000.
    m_lesson = m_dir.filePath(QStringLiteral("900000000000007001"));
    QVERIFY(QDir().mkpath(m_lesson));
    QVERIFY(writeTone(m_lesson + QStringLiteral("/1.mp3"), 32));
    QVERIFY(writeMpegFrames(m_lesson + QStringLiteral("/2.mp3"), 1250));
    QStringList lines{rec("start", 1000, {{"num", 1}}), stroke(2000, 0.2), stroke(16000, 0.3), stroke(31000, 0.4),
                      rec("start", 40000, {{"num", 2}}), stroke(41000, 0.5), stroke(50000, 0.6), stroke(70000, 0.7)};
    QFile records(m_lesson + QStringLiteral("/2.txt"));
    QVERIFY(records.open(QIODevice::WriteOnly));
    records.write(lines.join(QLatin1Char('\n')).toUtf8());
    records.close();

    // The window as rewinder's main loads it.
    using player_window::hexOf;
    m_engine = std::make_unique<QQmlApplicationEngine>();
    m_window = player_window::load(m_engine.get(), {"900000000000007001", hexOf("【编号900000000000007001】"), hexOf(m_lesson),
                                                    "2.txt", "STU", "tok-audio-5e4d", "2.5", "2.4.001", "2002"});
    QVERIFY(m_window);
    m_board = m_window->findChild<PainterBoard *>(QStringLiteral("board"));
    m_audio = m_window->findChild<QObject *>(QStringLiteral("segmentAudio"));
    QVERIFY(m_board && m_audio);
    QCOMPARE(m_board->totalTime(), 60);
}

void TestAudio::playsTheSegment()
{
    QMetaObject::invokeMethod(m_window, "setPlaying", Q_ARG(QVariant, true));
    QTRY_VERIFY_WITH_TIMEOUT(playing(m_audio), 10000);
    QCOMPARE(m_audio->property("source").toUrl(), QUrl::fromLocalFile(m_lesson + QStringLiteral("/1.mp3")));
    const qint64 before = position(m_audio);
    QTRY_VERIFY_WITH_TIMEOUT(position(m_audio) >= before + 600, 10000);
    QVERIFY(playing(m_audio));
}

void TestAudio::seekPutsTheSoundWhereTheBoardIs_data()
{
    QTest::addColumn<int>("to");
    QTest::addColumn<QString>("file");
    QTest::addColumn<qint64>("atMs");
    // The next segment's file is loaded first: the seek must wait until it can seek.
    QTest::newRow("into the next segment") << 45 << "2.mp3" << qint64(15000);
    QTest::newRow("inside the segment playing") << 55 << "2.mp3" << qint64(25000);
    QTest::newRow("back to the first segment") << 20 << "1.mp3" << qint64(20000);
}

void TestAudio::seekPutsTheSoundWhereTheBoardIs()
{
    QFETCH(int, to);
    QFETCH(QString, file);
    QFETCH(qint64, atMs);
    QTRY_VERIFY_WITH_TIMEOUT(playing(m_audio), 10000);
    QMetaObject::invokeMethod(m_window, "sliderReleased", Q_ARG(QVariant, to));
    QCOMPARE(m_board->currentTime(), to);
    QTRY_COMPARE(m_audio->property("source").toUrl(), QUrl::fromLocalFile(m_lesson + QLatin1Char('/') + file));
    // Sooner than playing there from the segment's start could take.
    QTRY_VERIFY_WITH_TIMEOUT(playing(m_audio) && qAbs(position(m_audio) - atMs) <= 500, 10000);
    QVERIFY(!m_audio->property("muted").toBool());
    const qint64 from = position(m_audio);
    QTRY_VERIFY_WITH_TIMEOUT(position(m_audio) >= from + 300, 10000);
}

void TestAudio::unplayableFileIsLogged()
{
    const QString broken = m_dir.filePath(QStringLiteral("broken.mp3"));
    QFile f(broken);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(4096, 'x'));
    f.close();
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("segment audio .*broken\\.mp3 cannot play: .+")));
    emit m_board->sigPlayerAudio(broken);
    QTRY_COMPARE_WITH_TIMEOUT(statusName(m_audio), QStringLiteral("InvalidMedia"), 10000);
}

// An "av" record's audio plays in the panel above the control bar, which
// names it and shows where it is; a seek takes it away with the moment.
void TestAudio::recordedMediaPanel()
{
    const QString song = m_dir.filePath(QStringLiteral("song.mp3"));
    QVERIFY(writeTone(song, 6));
    QMetaObject::invokeMethod(m_window, "setPlaying", Q_ARG(QVariant, true));
    emit m_board->sigPlayerMedia(QStringLiteral("2"), QStringLiteral("audio"), song, QStringLiteral("play"));
    QQuickItem *panel = m_window->findChild<QQuickItem *>(QStringLiteral("audioPanel"));
    QVERIFY(panel && panel->isVisible());
    QCOMPARE(m_window->findChild<QQuickItem *>(QStringLiteral("audioPanelName"))->property("text").toString(),
             QStringLiteral("song.mp3"));
    QObject *media = panel->property("media").value<QObject *>();
    QVERIFY(media);
    QCOMPARE(media->property("source").toUrl(), QUrl::fromLocalFile(song));
    // From the recorded start, 2 s in.
    QTRY_VERIFY_WITH_TIMEOUT(playing(media) && position(media) >= 2000, 10000);
    QQuickItem *time = m_window->findChild<QQuickItem *>(QStringLiteral("audioPanelTime"));
    QTRY_VERIFY_WITH_TIMEOUT(time->property("text").toString().endsWith(QLatin1String(" / 00:00:06")), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(time->property("text").toString().startsWith(QLatin1String("00:00:03")), 10000);
    QMetaObject::invokeMethod(m_window, "sliderReleased", Q_ARG(QVariant, 10));
    QVERIFY(!panel->isVisible());
    QTRY_COMPARE(media->property("playbackState").toInt(), 0);
}

int main(int argc, char *argv[])
{
    QtWebEngine::initialize();
    QApplication app(argc, argv);
    TestAudio test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_audio.moc"
