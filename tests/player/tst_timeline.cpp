// The playback timeline: records at their moments, audio segments, the
// clock, seeks that rebuild the board, and the media hand-over. The clock is
// shortened, so lessons of minutes play in moments.
#include "GetOffsetImage.h"
#include "PainterBoard.h"
#include "PlayerPageImages.h"
#include "PlayerValues.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <limits>

namespace {
QString rec(const QString &cmd, qint64 ts, const QJsonObject &content = QJsonObject(),
            const QString &uid = QStringLiteral("1001"))
{
    QJsonObject o{{"cmd", cmd}, {"ts", ts}, {"content", content}};
    if (!uid.isNull())
        o.insert("uid", uid);
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

QString start(qint64 ts, int num)
{
    return rec(QStringLiteral("start"), ts, {{"num", num}});
}

// A stroke across the board at height y.
QString stroke(qint64 ts, double y, const QString &color = QStringLiteral("ff0000"))
{
    QJsonArray pts;
    for (double x : {0.1, 0.3, 0.5, 0.7})
        pts << qRound(x * 1000000) << qRound(y * 1000000);
    return rec(QStringLiteral("trail"), ts, {{"pts", pts}, {"color", color}, {"width", 6000}, {"type", 1}});
}

// Durations [10, 20]: segment 1 (1.mp3) from 1000 to 11000, segment 2 (2.mp3)
// from 20000 to 40000 with strokes at 21000, 24000 and 26000.
QStringList twoSegments()
{
    return {start(1000, 1),        stroke(2000, 0.1),   stroke(6000, 0.2),  stroke(11000, 0.3),
            start(20000, 2),       stroke(21000, 0.5),  stroke(24000, 0.6), stroke(26000, 0.7),
            rec("point", 40000, {{"x", 500000}, {"y", 500000}})};
}

int painted(const QImage &image)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
    return n;
}
} // namespace

class TestTimeline : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void delays();
    void segmentSwitch();
    void clock();
    void endOfLesson();
    void pauseThenPlay();
    void emptyLesson();
    void recordWithoutUid();
    void seek_data();
    void seek();
    void seekRestoresCanvas_data();
    void seekRestoresCanvas();
    void seekBeforeFirstStart();
    void mediaAllowed();
    void mediaRefused();
    void badTimes();

private:
    // Writes the lines as the lesson's record file and loads it.
    void load(const QStringList &lines);

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<GetOffsetImage> m_images;
    std::unique_ptr<PainterBoard> m_board;
};

void TestTimeline::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_images = std::make_unique<GetOffsetImage>(PlayerPageImages::variant());
    m_images->setLayout({800, 450, 1696, 954});
    m_board = std::make_unique<PainterBoard>();
    m_board->setPageImages(m_images.get());
    m_board->setSize(QSizeF(800, 450));
    m_board->setClockIntervalMs(20);
    PlayerValues::userType() = QStringLiteral("TEA");
}

void TestTimeline::cleanup()
{
    m_board.reset();
}

void TestTimeline::load(const QStringList &lines)
{
    QFile f(m_dir->path() + QStringLiteral("/2.txt"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(lines.join(QLatin1Char('\n')).toUtf8() + '\n');
    f.close();
    m_board->setData(QStringLiteral("7001"), QStringLiteral("201902"), m_dir->path(), QStringLiteral("2.txt"), 2);
}

void TestTimeline::delays()
{
    load({start(1000, 1), stroke(1250, 0.2), stroke(1200, 0.3), stroke(1500, 0.4), stroke(9000, 0.5)});
    m_board->play();
    QCOMPARE(m_board->lastDelayMs(), qint64(250));
    m_board->play();
    // The next record has a smaller time stamp: at once.
    QCOMPARE(m_board->lastDelayMs(), qint64(0));
    m_board->play();
    QCOMPARE(m_board->lastDelayMs(), qint64(300));
    QVERIFY(m_board->isPlaying());
    QVERIFY(m_board->isClockRunning());
}

void TestTimeline::segmentSwitch()
{
    load(twoSegments());
    QSignalSpy audio(m_board.get(), &PainterBoard::sigPlayerAudio);
    QSignalSpy player(m_board.get(), &PainterBoard::sigPlayer);
    m_board->play();
    QCOMPARE(audio.count(), 1);
    QCOMPARE(audio.at(0).at(0).toString(), m_dir->path() + QStringLiteral("/1.mp3"));
    for (int i = 0; i < 3; ++i)
        m_board->play();
    // The last record of segment 0: the next segment's first at once.
    QCOMPARE(m_board->lastDelayMs(), qint64(0));
    QCOMPARE(audio.count(), 1);
    m_board->play();
    QCOMPARE(m_board->segIndex(), 1);
    QCOMPARE(m_board->recIndex(), 0);
    QCOMPARE(audio.count(), 2);
    QCOMPARE(audio.at(1).at(0).toString(), m_dir->path() + QStringLiteral("/2.mp3"));
    QCOMPARE(player.count(), 2);
}

void TestTimeline::clock()
{
    load(twoSegments());
    QSignalSpy time(m_board.get(), &PainterBoard::sigSetCurrentTime);
    m_board->start();
    QTRY_VERIFY(time.count() >= 4);
    for (int i = 1; i < 4; ++i)
        QCOMPARE(time.at(i).at(0).toInt(), time.at(i - 1).at(0).toInt() + 1);
}

void TestTimeline::endOfLesson()
{
    load({start(1000, 1), stroke(1500, 0.2), stroke(2400, 0.3), stroke(3000, 0.4)});
    QCOMPARE(m_board->totalTime(), 2);
    QSignalSpy button(m_board.get(), &PainterBoard::sigChangePlayBtnStatus);
    QSignalSpy time(m_board.get(), &PainterBoard::sigSetCurrentTime);
    m_board->start();
    QTRY_COMPARE(button.count(), 1);
    QCOMPARE(button.at(0).at(0).toInt(), 0);
    QVERIFY(!m_board->isPlaying());
    QVERIFY(!m_board->isClockRunning());
    QCOMPARE(m_board->currentTime(), 0);
    QCOMPARE(time.last().at(0).toInt(), 0);
    QCOMPARE(m_board->pages().keys(), QStringList{"DEFAULT"});
    QCOMPARE(painted(m_board->canvas()), 0);
}

void TestTimeline::pauseThenPlay()
{
    load(twoSegments());
    m_board->setClockIntervalMs(1000);
    m_board->play();
    m_board->play();
    QCOMPARE(m_board->recIndex(), 1);
    m_board->pause();
    QVERIFY(!m_board->isPlaying());
    QVERIFY(!m_board->isClockRunning());
    m_board->play();
    QCOMPARE(m_board->recIndex(), 2);
    QVERIFY(m_board->isPlaying());
}

void TestTimeline::emptyLesson()
{
    load({});
    QSignalSpy button(m_board.get(), &PainterBoard::sigChangePlayBtnStatus);
    QSignalSpy type(m_board.get(), &PainterBoard::sigSynCoursewareType);
    m_board->play();
    QCOMPARE(button.count(), 1);
    QCOMPARE(type.count(), 1);
}

void TestTimeline::recordWithoutUid()
{
    load({start(1000, 1), stroke(2000, 0.2), rec("trail", 3000, {}, QString()), stroke(4000, 0.4),
          stroke(70000, 0.4)});
    m_board->play();
    m_board->play();
    QCOMPARE(m_board->lastDelayMs(), qint64(-1));
    QVERIFY(!m_board->isPlaying());
    QVERIFY(m_board->isClockRunning());
}

void TestTimeline::seek_data()
{
    QTest::addColumn<int>("to");
    QTest::addColumn<int>("segment");
    QTest::addColumn<int>("record");
    QTest::addColumn<qint64>("offset");
    QTest::addColumn<qint64>("delay");
    QTest::addColumn<QString>("audio");
    QTest::newRow("15: segment 1 at 5 s, up to 25000") << 15 << 1 << 2 << qint64(5) << qint64(1000) << "2.mp3";
    QTest::newRow("10: the boundary starts segment 1") << 10 << 1 << 0 << qint64(0) << qint64(1000) << "2.mp3";
    QTest::newRow("3: inside segment 0") << 3 << 0 << 1 << qint64(3) << qint64(2000) << "1.mp3";
    QTest::newRow("29: before the last record") << 29 << 1 << 3 << qint64(19) << qint64(1000) << "2.mp3";
}

void TestTimeline::seek()
{
    QFETCH(int, to);
    QFETCH(int, segment);
    QFETCH(int, record);
    QFETCH(qint64, offset);
    QFETCH(qint64, delay);
    QFETCH(QString, audio);
    load(twoSegments());
    QCOMPARE(m_board->lesson().segmentDurations, (QList<int>{10, 20}));
    QSignalSpy audioSpy(m_board.get(), &PainterBoard::sigPlayerAudio);
    QSignalSpy seekSpy(m_board.get(), &PainterBoard::sigSeek);
    m_board->seekTime(to);
    QCOMPARE(m_board->segIndex(), segment);
    QCOMPARE(m_board->recIndex(), record);
    QCOMPARE(m_board->currentTime(), to);
    QCOMPARE(seekSpy.count(), 1);
    QCOMPARE(seekSpy.at(0).at(0).toLongLong(), offset);
    QCOMPARE(audioSpy.last().at(0).toString(), m_dir->path() + QLatin1Char('/') + audio);
    QCOMPARE(m_board->lastDelayMs(), delay);
    QVERIFY(m_board->isPlaying());
    QVERIFY(m_board->isClockRunning());
}

void TestTimeline::seekRestoresCanvas_data()
{
    QTest::addColumn<QList<int>>("seeks");
    QTest::addColumn<int>("records"); // records of the lesson played up to the target, in file order
    QTest::newRow("15") << QList<int>{15} << 7;
    QTest::newRow("25, then back to 5") << QList<int>{25, 5} << 2;
    QTest::newRow("0: from the beginning") << QList<int>{15, 0} << 0;
}

void TestTimeline::seekRestoresCanvas()
{
    QFETCH(QList<int>, seeks);
    QFETCH(int, records);
    load(twoSegments());
    for (int s : seeks)
        m_board->seekTime(s);
    m_board->pause();

    // The same lesson played record by record up to the same moment.
    GetOffsetImage images(PlayerPageImages::variant());
    images.setLayout({800, 450, 1696, 954});
    PainterBoard played;
    played.setPageImages(&images);
    played.setSize(QSizeF(800, 450));
    played.setData(QStringLiteral("7001"), QStringLiteral("201902"), m_dir->path(), QStringLiteral("2.txt"), 2);
    played.setClockIntervalMs(1000);
    for (int i = 0; i < records; ++i)
        played.play();
    played.pause();
    QCOMPARE(m_board->canvas(), played.canvas());
    if (seeks.last() == 0)
        QCOMPARE(m_board->recIndex(), -1);
}

void TestTimeline::seekBeforeFirstStart()
{
    load({stroke(100, 0.1), stroke(200, 0.2), start(1000, 1), stroke(2000, 0.3), stroke(31000, 0.4)});
    QCOMPARE(m_board->lesson().segmentDurations, (QList<int>{0, 30}));
    QSignalSpy audio(m_board.get(), &PainterBoard::sigPlayerAudio);
    QSignalSpy button(m_board.get(), &PainterBoard::sigChangePlayBtnStatus);
    m_board->seekTime(5);
    QCOMPARE(m_board->segIndex(), 1);
    QCOMPARE(audio.last().at(0).toString(), m_dir->path() + QStringLiteral("/1.mp3"));
    // Both strokes of segment 0 and the first of segment 1 are on the board.
    QCOMPARE(m_board->pages().value("DEFAULT").at(0).trails.size(), 3);
    // Beyond the total: stopped at 0.
    m_board->seekTime(30);
    QCOMPARE(button.count(), 1);
    QCOMPARE(m_board->currentTime(), 0);
    QVERIFY(!m_board->isPlaying());
    QVERIFY(!m_board->isClockRunning());
    m_board->seekTime(99999);
    QCOMPARE(button.count(), 2);
    QCOMPARE(m_board->currentTime(), 0);
}

void TestTimeline::mediaAllowed()
{
    load({start(1000, 1), stroke(1500, 0.2),
          rec("av", 2000, {{"flag", 0}, {"time", 7}, {"dockId", "av-1"}, {"path", "/m/song.mp3"}, {"suffix", "mp3"}}),
          stroke(5500, 0.3), rec("av", 6000, {{"flag", 1}, {"time", 9}, {"dockId", "av-1"}}), stroke(9000, 0.4),
          stroke(21000, 0.5)});
    m_board->setClockIntervalMs(1000);
    QSignalSpy tips(m_board.get(), &PainterBoard::sigPlayMediaTips);
    QSignalSpy media(m_board.get(), &PainterBoard::sigPlayerMedia);
    m_board->play();
    m_board->play();
    QCOMPARE(tips.count(), 0);
    m_board->play();
    // The first record after which a media file is known: ask, paused.
    QCOMPARE(tips.count(), 1);
    QVERIFY(!m_board->isPlaying());
    QVERIFY(!m_board->isClockRunning());
    const int before = media.count();
    m_board->setMediaStatus(true);
    QCOMPARE(media.count(), before + 1);
    m_board->play();
    // 7 s as recorded, 3.5 s later: 10 s.
    QCOMPARE(media.last(), (QVariantList{"10", "audio", "/m/song.mp3", "play"}));
    m_board->play();
    // A later pause of the same dock id: the remembered path.
    QCOMPARE(media.last(), (QVariantList{"9", "audio", "/m/song.mp3", "pause"}));
    QCOMPARE(m_board->lastAvUrl(), QStringLiteral("/m/song.mp3"));
    QCOMPARE(tips.count(), 1);
}

void TestTimeline::mediaRefused()
{
    load({start(1000, 1),
          rec("av", 2000, {{"flag", 0}, {"time", 7}, {"dockId", "av-1"}, {"path", "/m/clip.mp4"}, {"suffix", "mp4"}}),
          stroke(5500, 0.3), stroke(9000, 0.4)});
    m_board->setClockIntervalMs(1000);
    QSignalSpy media(m_board.get(), &PainterBoard::sigPlayerMedia);
    QSignalSpy tips(m_board.get(), &PainterBoard::sigPlayMediaTips);
    m_board->play();
    m_board->play();
    QCOMPARE(tips.count(), 1);
    const int before = media.count();
    m_board->setMediaStatus(false);
    m_board->play();
    m_board->play();
    QCOMPARE(media.count(), before);
}

void TestTimeline::badTimes()
{
    const qint64 days = 40LL * 24 * 3600 * 1000;
    load({start(1000, 1), stroke(500, 0.2), stroke(500 + days, 0.3), stroke(600, 0.4), stroke(5000, 0.5)});
    QCOMPARE(m_board->totalTime(), 4);
    m_board->setClockIntervalMs(1000);
    m_board->play();
    QCOMPARE(m_board->lastDelayMs(), qint64(0));
    m_board->play();
    // Forty days: clamped to what a timer takes.
    QCOMPARE(m_board->lastDelayMs(), qint64(std::numeric_limits<int>::max()));
    m_board->play();
    QCOMPARE(m_board->lastDelayMs(), qint64(0));
    QVERIFY(m_board->totalTime() >= 0);
    // Seeks anywhere in or past such a lesson end defined.
    for (int t : {-5, 0, 1, m_board->totalTime() / 2, m_board->totalTime(), m_board->totalTime() + 1}) {
        m_board->seekTime(t);
        QVERIFY(m_board->currentTime() >= 0);
        QVERIFY(m_board->currentTime() <= qMax(0, m_board->totalTime()));
    }
    // One segment holding no record but its start.
    load({start(1000, 1)});
    m_board->seekTime(0);
    m_board->play();
    m_board->play();
}

QTEST_MAIN(TestTimeline)
#include "tst_timeline.moc"
