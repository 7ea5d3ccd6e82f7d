// The playback timeline: records at their moments, audio segments, the
// clock, seeks that rebuild the board, and the media hand-over. The clock is
// shortened, so lessons of minutes play in moments.
#include "tests/fixtures/Pixels.h"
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
// Builds one line of a record file. A null uid leaves the member out altogether, which
// recordWithoutUid uses, while an empty string that is not null would still be written.
QString rec(const QString &cmd, qint64 ts, const QJsonObject &content = QJsonObject(),
            const QString &uid = QStringLiteral("1001"))
{
    QJsonObject o{{"cmd", cmd}, {"ts", ts}, {"content", content}};
    if (!uid.isNull())
        o.insert("uid", uid);
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

// Opens a segment; num picks its audio file, so 2 leads to 2.mp3.
QString start(qint64 ts, int num)
{
    return rec(QStringLiteral("start"), ts, {{"num", num}});
}

// A stroke across the board at height y.
QString stroke(qint64 ts, double y, const QString &color = QStringLiteral("ff0000"))
{
    QJsonArray pts;
    // Positions are written in millionths of the board: 0.3 becomes 300000. Four points make eight
    // numbers, x and y in turn.
    for (double x : {0.1, 0.3, 0.5, 0.7})
        pts << qRound(x * 1000000) << qRound(y * 1000000);
    return rec(QStringLiteral("trail"), ts, {{"pts", pts}, {"color", color}, {"width", 6000}, {"type", 1}});
}

// Durations [10, 20]: segment 1 (1.mp3) from 1000 to 11000, segment 2 (2.mp3)
// from 20000 to 40000 with strokes at 21000, 24000 and 26000.
QStringList twoSegments()
{
    // The board counts segments from 0, so the one with 1.mp3 has segIndex 0 and four records, and
    // the one with 2.mp3 has segIndex 1 and five.
    return {start(1000, 1),        stroke(2000, 0.1),   stroke(6000, 0.2),  stroke(11000, 0.3),
            start(20000, 2),       stroke(21000, 0.5),  stroke(24000, 0.6), stroke(26000, 0.7),
            rec("point", 40000, {{"x", 500000}, {"y", 500000}})};
}

// A scribble of a few points from a seeded sequence; every seventh erases.
QString scribble(qint64 ts, quint32 *seed, const QString &uid)
{
    // A number from 0 to 0.9999. The unsigned product wraps round in a defined way, so the
    // sequence is the same on each machine. The lowest 8 bits are dropped because they repeat
    // soonest in such a generator.
    auto next = [seed] {
        *seed = *seed * 1103515245u + 12345u;
        return double((*seed >> 8) % 10000) / 10000.0;
    };
    QJsonArray pts;
    double x = next() * 0.9, y = next() * 0.9;
    // Two to nine points, each up to 0.05 further right and down than the one before.
    const int points = 2 + int(next() * 8);
    for (int i = 0; i < points; ++i) {
        pts << qRound((x += next() * 0.05) * 1000000) << qRound((y += next() * 0.05) * 1000000);
    }
    // Decided from the seed's present value, so about one scribble in seven erases, not each
    // seventh in turn. It has to be settled before the width draws again and changes the seed.
    const bool erase = (*seed % 7) == 0;
    QJsonObject o{{"cmd", "trail"}, {"ts", ts}, {"uid", uid},
                  {"content", QJsonObject{{"pts", pts}, {"color", erase ? "ffffff" : "3366cc"},
                                          {"width", 2000 + int(next() * 8000)}, {"type", erase ? 2 : 1}}}};
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

// Two segments over three documents: hundreds of strokes on one page (painted
// aside), erasing, shapes, page moves, adds and deletes, both undos, and the
// window's records in between.
QStringList busyLesson()
{
    // Started afresh on each call, so two calls give the same lesson. Both lambdas append to l, so
    // the order of the calls below is the order of the records, and their times have to rise with
    // it.
    quint32 seed = 7;
    QStringList l;
    // Every third scribble, from the first on, belongs to user 1002 and the others to 1001, so
    // that undoing one user's strokes leaves some of the other's.
    auto strokes = [&](qint64 from, int count, qint64 step) {
        for (int i = 0; i < count; ++i)
            l << scribble(from + i * step, &seed, i % 3 ? QStringLiteral("1001") : QStringLiteral("1002"));
    };
    auto page = [&](qint64 ts, int type, int no = 0) { l << rec("page", ts, {{"type", type}, {"pageNo", no}}); };
    l << start(1000, 1)
      << rec("doc", 1500, {{"dockId", "d1"}, {"docType", 1}, {"urls", QJsonArray{"http://x/1.png", "http://x/2.png"}}});
    strokes(2000, 150, 50);
    // The ellipse has its numbers as strings and the polygon as numbers, so both ways of writing
    // them are met.
    l << rec("ellipse", 9600, {{"rectX", "0.2"}, {"rectY", "0.3"}, {"rectWidth", "0.3"}, {"rectHeight", "0.2"},
                               {"angle", "30"}, {"color", "00aa00"}})
      << rec("polygon", 9700, {{"trail", QJsonArray{QJsonObject{{"x", 0.6}, {"y", 0.6}}, QJsonObject{{"x", 0.8}, {"y", 0.7}},
                                                     QJsonObject{{"x", 0.7}, {"y", 0.9}}}}, {"color", "aa0000"}});
    // With the 150 before, the page now holds 300 scribbles and two shapes. The last is at 17450,
    // before the page changes at 18000.
    strokes(10000, 150, 50);
    page(18000, 1, 2);
    strokes(18500, 20, 500);
    // One undo of each type, a second apart and by different users, so a seek to 29 takes in the
    // first alone and a seek to 31 both.
    l << rec("operation", 29000, {{"type", 2}}, QStringLiteral("1001"))
      << rec("operation", 30000, {{"type", 1}}, QStringLiteral("1002"));
    strokes(31000, 3, 300);
    // A page is added at 33000 and deleted at 36000, with strokes on it in between, so that seeks
    // to 35 and 39 fall on either side of the deletion.
    page(33000, 2);
    strokes(34000, 5, 300);
    page(36000, 3);
    l << rec("zoom", 37000, {{"offsetX", 0}, {"offsetY", 0}, {"ratio", 1}})
      << rec("timer", 38000, {{"flag", 1}, {"type", 2}, {"time", 60}});
    page(40000, 1, 1);
    strokes(41000, 10, 200);
    l << rec("point", 45000, {{"x", 500000}, {"y", 500000}}) << rec("reward", 45500, {{"uid", "1001"}})
      << rec("doc", 50000, {{"dockId", "d2"}, {"docType", 1}, {"urls", QJsonArray{"http://x/3.png"}}});
    strokes(52000, 5, 300);
    // Opens the first document again with the same id, after strokes were made on another.
    l << rec("doc", 55000, {{"dockId", "d1"}, {"docType", 1}, {"urls", QJsonArray{"http://x/1.png", "http://x/2.png"}}});
    strokes(56000, 4, 1000);
    // The scribble at 61000 closes the first segment at 60 seconds. The second runs from 100000 to
    // 130000, so the lesson has 90 seconds, and a seek to 65 lands 5 seconds into the second.
    l << scribble(61000, &seed, QStringLiteral("1001")) << start(100000, 2);
    strokes(101000, 30, 250);
    page(110000, 1, 0);
    strokes(111000, 3, 1000);
    l << scribble(130000, &seed, QStringLiteral("1001"));
    return l;
}

} // namespace

// Each test gets a board of its own from init, writes its lesson with load and then steps the
// board with play, lets it run with start, or jumps with seekTime. Signal spies are set up after
// load, so they count only what the steps cause.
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
    void seekShowsTheMoment_data();
    void seekShowsTheMoment();
    void seekBeforeFirstStart();
    void mediaAllowed();
    void mediaRefused();
    void badTimes();

private:
    // Writes the lines as the lesson's record file and loads it.
    void load(const QStringList &lines);

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<GetOffsetImage> m_images;
    // The board holds a bare pointer to m_images, so it is declared last and destroyed first.
    std::unique_ptr<PainterBoard> m_board;
};

// Runs before each test and each data row, so no board carries anything over from the one before.
void TestTimeline::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_images = std::make_unique<GetOffsetImage>(PlayerPageImages::variant());
    m_images->setLayout({800, 450, 1696, 954});
    m_board = std::make_unique<PainterBoard>();
    m_board->setPageImages(m_images.get());
    // The same size as the first two numbers of the layout above. seekRestoresCanvas sets up its
    // second board with the same numbers, or the pixels could not be compared.
    m_board->setSize(QSizeF(800, 450));
    // One tick stands for a second of the lesson, so a lesson's second passes in 20 ms.
    m_board->setClockIntervalMs(20);
    PlayerValues::userType() = QStringLiteral("TEA");
}

// The board goes first, because the next init replaces the images it points to.
void TestTimeline::cleanup()
{
    m_board.reset();
}

void TestTimeline::load(const QStringList &lines)
{
    QFile f(m_dir->path() + QStringLiteral("/2.txt"));
    // A failed check here leaves only load, not the test that called it; the test goes on and
    // fails at its own checks.
    QVERIFY(f.open(QIODevice::WriteOnly));
    // An empty list still writes one empty line. Opening for writing cuts the old file, so a test
    // may load a second lesson.
    f.write(lines.join(QLatin1Char('\n')).toUtf8() + '\n');
    f.close();
    m_board->setData(QStringLiteral("7001"), QStringLiteral("201902"), m_dir->path(), QStringLiteral("2.txt"), 2);
}

void TestTimeline::delays()
{
    load({start(1000, 1), stroke(1250, 0.2), stroke(1200, 0.3), stroke(1500, 0.4), stroke(9000, 0.5)});
    // Each direct call carries out the next record without waiting for the timer, and lastDelayMs
    // then tells how long the board would wait for the one after it: 1250 - 1000 = 250.
    m_board->play();
    QCOMPARE(m_board->lastDelayMs(), qint64(250));
    m_board->play();
    // The next record has a smaller time stamp: at once.
    QCOMPARE(m_board->lastDelayMs(), qint64(0));
    m_board->play();
    // Counted from the record just carried out, at 1200, and not from the latest time seen, 1250:
    // 1500 - 1200 = 300.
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
    // Three more steps reach the stroke at 11000. The next record stands at 20000, but the 9
    // seconds between segments are not waited for.
    for (int i = 0; i < 3; ++i)
        m_board->play();
    // The last record of segment 0: the next segment's first at once.
    QCOMPARE(m_board->lastDelayMs(), qint64(0));
    QCOMPARE(audio.count(), 1);
    // The start of the second segment is a step of its own, and the new audio file is announced
    // with it, not before.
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
    // Each tick must add exactly one second, with none left out or told twice.
    for (int i = 1; i < 4; ++i)
        QCOMPARE(time.at(i).at(0).toInt(), time.at(i - 1).at(0).toInt() + 1);
}

void TestTimeline::endOfLesson()
{
    load({start(1000, 1), stroke(1500, 0.2), stroke(2400, 0.3), stroke(3000, 0.4)});
    // From the first record to the last: 3000 - 1000 is 2 seconds.
    QCOMPARE(m_board->totalTime(), 2);
    QSignalSpy button(m_board.get(), &PainterBoard::sigChangePlayBtnStatus);
    QSignalSpy time(m_board.get(), &PainterBoard::sigSetCurrentTime);
    m_board->start();
    // The end is announced once, with 0. After that the board stands as before the lesson, with
    // time 0, the one page of "DEFAULT" and nothing painted, so that play can begin again.
    QTRY_COMPARE(button.count(), 1);
    QCOMPARE(button.at(0).at(0).toInt(), 0);
    QVERIFY(!m_board->isPlaying());
    QVERIFY(!m_board->isClockRunning());
    QCOMPARE(m_board->currentTime(), 0);
    QCOMPARE(time.last().at(0).toInt(), 0);
    QCOMPARE(m_board->pages().keys(), QStringList{"DEFAULT"});
    QCOMPARE(Pixels::painted(m_board->canvas()), 0);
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
    // Playing goes on with the record after the last one carried out: index 1 is neither repeated
    // nor is 2 left out.
    QCOMPARE(m_board->recIndex(), 2);
    QVERIFY(m_board->isPlaying());
}

// With no record to wait for, the first play has to report the end at once, so that the window's
// button does not stay on playing.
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
    // The third record has no uid. The stroke at 70000 makes the lesson 69 seconds long, so the
    // clock is far from its end.
    load({start(1000, 1), stroke(2000, 0.2), rec("trail", 3000, {}, QString()), stroke(4000, 0.4),
          stroke(70000, 0.4)});
    m_board->play();
    m_board->play();
    // The second play finds the record without a uid next. A delay of -1 marks that no further
    // step was planned: playing stops there while the clock runs on.
    QCOMPARE(m_board->lastDelayMs(), qint64(-1));
    QVERIFY(!m_board->isPlaying());
    QVERIFY(m_board->isClockRunning());
}

// The offset is the position within the segment's audio in seconds, the delay the wait for the
// next record in milliseconds.
void TestTimeline::seek_data()
{
    QTest::addColumn<int>("to");
    QTest::addColumn<int>("segment");
    QTest::addColumn<int>("record");
    QTest::addColumn<qint64>("offset");
    QTest::addColumn<qint64>("delay");
    QTest::addColumn<QString>("audio");
    // The first segment takes 10 of the 15 seconds and leaves 5 in the second: 20000 + 5000 =
    // 25000. The last record before that is at 24000, index 2, and the next at 26000 is 1000 ms
    // away.
    QTest::newRow("15: segment 1 at 5 s, up to 25000") << 15 << 1 << 2 << qint64(5) << qint64(1000) << "2.mp3";
    // A time equal to the end of a segment belongs to the next one, whose first stroke follows
    // 1000 ms after its start.
    QTest::newRow("10: the boundary starts segment 1") << 10 << 1 << 0 << qint64(0) << qint64(1000) << "2.mp3";
    // The moment is 1000 + 3000 = 4000, between the strokes at 2000 and 6000.
    QTest::newRow("3: inside segment 0") << 3 << 0 << 1 << qint64(3) << qint64(2000) << "1.mp3";
    // 19 seconds into the second segment is 39000, and the last record waits at 40000. One second
    // more would be the total, where a seek stops the player instead.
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
    // The rows are worked out from these durations, so a change in them should show here first.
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
    // A seek leaves the board playing, with the clock going, although play was not called before.
    QVERIFY(m_board->isPlaying());
    QVERIFY(m_board->isClockRunning());
}

// Each seek in a row starts from the board the one before it left, so rows with several also show
// that nothing of the earlier moment stays behind.
void TestTimeline::seekRestoresCanvas_data()
{
    QTest::addColumn<QStringList>("lesson");
    QTest::addColumn<QList<int>>("seeks");
    QTest::newRow("15") << twoSegments() << QList<int>{15};
    QTest::newRow("25, then back to 5") << twoSegments() << QList<int>{25, 5};
    QTest::newRow("0: from the beginning") << twoSegments() << QList<int>{15, 0};
    QTest::newRow("a page of 150 strokes and shapes") << busyLesson() << QList<int>{10};
    // Second 17 is the moment 18000, exactly when the page changes. A record at the sought moment
    // itself is not carried out yet, so the page of 300 strokes is still shown.
    QTest::newRow("a page of 300 strokes") << busyLesson() << QList<int>{17};
    QTest::newRow("one user's last stroke undone") << busyLesson() << QList<int>{29};
    QTest::newRow("a user's strokes undone on the canvas only") << busyLesson() << QList<int>{31};
    QTest::newRow("a page added") << busyLesson() << QList<int>{35};
    // Second 39 is 40000, after the deletion at 36000 but just before the page move at 40000.
    QTest::newRow("the page deleted") << busyLesson() << QList<int>{39};
    QTest::newRow("back on the big page") << busyLesson() << QList<int>{44};
    QTest::newRow("another document") << busyLesson() << QList<int>{53};
    QTest::newRow("the first document again") << busyLesson() << QList<int>{58};
    QTest::newRow("second segment") << busyLesson() << QList<int>{65};
    QTest::newRow("second segment, the blank page") << busyLesson() << QList<int>{75};
    QTest::newRow("forward, back, forward") << busyLesson() << QList<int>{75, 17, 44};
}

// The board after a seek against a board that executes every record up to
// the same moment, one after the other: the same pages and the same pixels.
void TestTimeline::seekRestoresCanvas()
{
    QFETCH(QStringList, lesson);
    QFETCH(QList<int>, seeks);
    load(lesson);
    for (int s : seeks)
        m_board->seekTime(s);
    // The seek left the board playing, and the wait below runs the event loop. Without the pause
    // further records could be carried out before the two boards are compared.
    m_board->pause();
    // A page with many strokes is painted aside, so the canvas is complete only when nothing is
    // pending.
    QTRY_VERIFY(!m_board->canvasPending());

    // Declared before the board that points to it, so it is destroyed after it.
    GetOffsetImage images(PlayerPageImages::variant());
    images.setLayout({800, 450, 1696, 954});
    PainterBoard played;
    played.setPageImages(&images);
    played.setSize(QSizeF(800, 450));
    played.setData(QStringLiteral("7001"), QStringLiteral("201902"), m_dir->path(), QStringLiteral("2.txt"), 2);
    const auto &segments = played.lesson().segments;
    // After a seek to 0 no record has been carried out, so the fresh board is already the right
    // answer.
    if (seeks.last() > 0) {
        for (int i = 0; i <= m_board->segIndex(); ++i) {
            // Earlier segments count in full and the last up to and including recIndex. For second
            // 65 of the busy lesson that is the whole first segment and the second up to index 16,
            // the scribble at 104750. The indexes come from the sought board; seek is the test
            // that checks them.
            const int last = i < m_board->segIndex() ? segments.at(i).size() - 1 : m_board->recIndex();
            for (int j = 0; j <= last; ++j)
                played.executeRecord(segments.at(i).at(j).text, segments.at(i).at(j).uid, segments.at(i).at(j).ts);
        }
    }
    QTRY_VERIFY(!played.canvasPending());
    QCOMPARE(m_board->currentDoc(), played.currentDoc());
    QCOMPARE(m_board->currentPage(), played.currentPage());
    QCOMPARE(m_board->pages().keys(), played.pages().keys());
    for (const QString &doc : m_board->pages().keys()) {
        QCOMPARE(m_board->pages().value(doc).size(), played.pages().value(doc).size());
        // Strokes are counted on each page, also on those not shown, which the pixels below could
        // not tell.
        for (int i = 0; i < played.pages().value(doc).size(); ++i)
            QCOMPARE(m_board->pages().value(doc).at(i).trails.size(), played.pages().value(doc).at(i).trails.size());
    }
    QCOMPARE(m_board->canvasStrokes().size(), played.canvasStrokes().size());
    // Two blank boards would be equal too, so something has to be painted unless the last seek
    // went to 0.
    QVERIFY(Pixels::painted(played.canvas()) > 0 || seeks.last() == 0);
    QCOMPARE(m_board->canvas(), played.canvas());
    // -1 means that no record has been carried out, so that the next play begins with index 0.
    if (seeks.last() == 0)
        QCOMPARE(m_board->recIndex(), -1);
}

void TestTimeline::seekShowsTheMoment_data()
{
    QTest::addColumn<int>("to");
    QTest::addColumn<QStringList>("tools");
    // Records 1 s to 14 s into the lesson (below); 10 s: a countdown of 60 s
    // started 6 s before, a responder of 30 s 5 s before, a reward 2 s and
    // the pointer 0.5 s before.
    QTest::newRow("running") << 10 << QStringList{"timer 1 2 54", "responder 1 25", "roll Ann", "pointer", "reward"};
    // The moment is 13000, so the timer paused at 12000 and the winner at 12500 count, while the
    // closing at 13000 does not. Reward and pointer are 4 and 2.5 seconds old by then and no
    // longer shown.
    QTest::newRow("a paused timer, a winner") << 12 << QStringList{"timer 1 2 60", "timer 2 2 50", "responder 1 30",
                                                                   "responder 5 0", "roll Ann"};
    // The moment is 15000: the tools were closed at 13000, 13500 and 14000, and the timer that
    // starts at exactly 15000 is not yet there.
    QTest::newRow("all closed") << 14 << QStringList{};
    // The moment is 26000, 11 seconds after the timer began at 10, so it stands at 21.
    QTest::newRow("counting up since 14 s") << 25 << QStringList{"timer 1 1 21"};
}

// What the window is told after a seek: where the courseware, the page and
// the zoom ended, once each, and the tools as they stand at that moment.
void TestTimeline::seekShowsTheMoment()
{
    QFETCH(int, to);
    QFETCH(QStringList, tools);
    auto tool = [](const QString &cmd, qint64 ts, const QJsonObject &content) { return rec(cmd, ts, content); };
    load({start(1000, 1),
          rec("doc", 2000, {{"dockId", "d1"}, {"docType", 1}, {"urls", QJsonArray{"http://x/a.png", "http://x/b.png"}}}),
          rec("page", 3000, {{"type", 1}, {"pageNo", 2}}), stroke(4000, 0.3),
          tool("timer", 5000, {{"flag", 1}, {"type", 2}, {"time", 60}}),
          tool("responder", 6000, {{"type", 1}, {"time", 30}}), tool("roll", 7000, {{"type", 1}, {"name", "Ann"}}),
          rec("zoom", 8000, {{"offsetX", 0}, {"offsetY", 250000}, {"ratio", 1}}), tool("reward", 9000, {{"uid", "1001"}}),
          rec("point", 10500, {{"x", 500000}, {"y", 500000}}), tool("timer", 12000, {{"flag", 2}, {"type", 2}, {"time", 50}}),
          tool("responder", 12500, {{"type", 5}, {"name", "Bo"}}), tool("timer", 13000, {{"flag", 4}, {"type", 2}}),
          tool("responder", 13500, {{"type", 4}}), tool("roll", 14000, {{"type", 3}}),
          tool("timer", 15000, {{"flag", 1}, {"type", 1}, {"time", 10}}), stroke(30000, 0.5)});
    // One list for all signals, so that their order is checked as well as their number.
    QStringList shown;
    PainterBoard *b = m_board.get();
    connect(b, &PainterBoard::sigSynCoursewareType, this, [&](int type) { shown << QStringLiteral("type %1").arg(type); });
    connect(b, &PainterBoard::changeBgimg, this, [&](const QString &url) { shown << QStringLiteral("bg ") + url; });
    connect(b, &PainterBoard::sigZoomInOut, this, [&](double, double y) { shown << QStringLiteral("zoom %1").arg(y); });
    connect(b, &PainterBoard::sigTimer, this, [&](const QJsonObject &o) {
        shown << QStringLiteral("timer %1 %2 %3").arg(o["flag"].toInt()).arg(o["type"].toInt()).arg(o["time"].toInt());
    });
    connect(b, &PainterBoard::sigResponder, this, [&](const QJsonObject &o) {
        // A member that is missing reads as 0, which is why the winner's record, having no time,
        // appears as "responder 5 0".
        shown << QStringLiteral("responder %1 %2").arg(o["type"].toInt()).arg(o["time"].toInt());
    });
    connect(b, &PainterBoard::sigRoll, this, [&](const QJsonObject &o) { shown << QStringLiteral("roll ") + o["name"].toString(); });
    connect(b, &PainterBoard::sigCursorPointer, this, [&] { shown << QStringLiteral("pointer"); });
    connect(b, &PainterBoard::sigReward, this, [&] { shown << QStringLiteral("reward"); });
    m_board->seekTime(to);
    // The first part is the same for each row: the document opened on a.png, but only the page
    // reached in the end, b.png, is announced, and the offset 250000 arrives as 0.25.
    QCOMPARE(shown, QStringList({"type 1", "bg http://x/b.png", "zoom 0.25"}) + tools);
}

void TestTimeline::seekBeforeFirstStart()
{
    // The two strokes before the first start form a segment of their own with no length. The
    // segment of 1.mp3 therefore has index 1 and runs from 1000 to 31000, 30 seconds.
    load({stroke(100, 0.1), stroke(200, 0.2), start(1000, 1), stroke(2000, 0.3), stroke(31000, 0.4)});
    QCOMPARE(m_board->lesson().segmentDurations, (QList<int>{0, 30}));
    QSignalSpy audio(m_board.get(), &PainterBoard::sigPlayerAudio);
    QSignalSpy button(m_board.get(), &PainterBoard::sigChangePlayBtnStatus);
    // Segment 0 takes none of the 5 seconds, so the moment is 6000 in segment 1, yet the records
    // of segment 0 must still be carried out on the way.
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
    // Each seek past the end reports the stop again, even when the board is already stopped.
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
    // The start and the first stroke have been carried out. No media file is known yet, so there
    // is nothing to ask.
    m_board->play();
    QCOMPARE(tips.count(), 0);
    m_board->play();
    // The first record after which a media file is known: ask, paused.
    QCOMPARE(tips.count(), 1);
    QVERIFY(!m_board->isPlaying());
    QVERIFY(!m_board->isClockRunning());
    // Signals may have been sent already by the steps above, so the check counts from here.
    const int before = media.count();
    m_board->setMediaStatus(true);
    // The permission itself starts the file, before the next record is played.
    QCOMPARE(media.count(), before + 1);
    // The stroke at 5500 brings the position up to date: 7 + 3.5 is 10.5, handed over as the whole
    // number "10".
    m_board->play();
    // 7 s as recorded, 3.5 s later: 10 s.
    QCOMPARE(media.last(), (QVariantList{"10", "audio", "/m/song.mp3", "play"}));
    m_board->play();
    // A later pause of the same dock id: the remembered path.
    QCOMPARE(media.last(), (QVariantList{"9", "audio", "/m/song.mp3", "pause"}));
    QCOMPARE(m_board->lastAvUrl(), QStringLiteral("/m/song.mp3"));
    // The answer is remembered: the second av record leads to no new question.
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
    // From here neither the refusal itself nor the strokes that follow may hand over media, though
    // the same kind of step does so in mediaAllowed.
    m_board->setMediaStatus(false);
    m_board->play();
    m_board->play();
    QCOMPARE(media.count(), before);
}

void TestTimeline::badTimes()
{
    // 3456000000 ms, more than the 2147483647 an int holds, which is about 24.8 days. The LL keeps
    // the product from overflowing on the way.
    const qint64 days = 40LL * 24 * 3600 * 1000;
    load({start(1000, 1), stroke(500, 0.2), stroke(500 + days, 0.3), stroke(600, 0.4), stroke(5000, 0.5)});
    // Taken from the first and the last record, 5000 - 1000, whatever times stand between them.
    QCOMPARE(m_board->totalTime(), 4);
    m_board->setClockIntervalMs(1000);
    m_board->play();
    // The next record is at 500, before the 1000 just played, so it follows at once and not after
    // a negative time.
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
    // Nothing is checked after these calls. The test is that a seek and two plays, one more than
    // there are records, come to an end.
    m_board->seekTime(0);
    m_board->play();
    m_board->play();
}

// The timers and the painting need the application object that this makes.
QTEST_MAIN(TestTimeline)
#include "tst_timeline.moc"
