// The record file loader: segments, audio files and durations from the two
// file forms, and what it does with lines it cannot use.
#include "PainterBoard.h"
#include "PlaybackLesson.h"
#include "ScrambleFrame.h"
#include "WholeFile.h"

#include <QDataStream>
#include <QFile>
#include <QSettings>
#include <QSignalSpy>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>
#include <limits>

namespace {
// The root of the recorded lessons; each test adds the name of a lesson's folder.
const QString kLessons = QStringLiteral(LUMO_FIXTURES_DIR "/player");

// The suite's line form, written here with its own scramble: every byte
// XORed with each key byte, then Base64.
QString fixtureLine(const QString &text)
{
    QSettings ini(QStringLiteral(LUMO_BIN_DIR "/lumo.ini"), QSettings::IniFormat);
    const QByteArray key = ini.value(QStringLiteral("MessageScramble/key")).toString().toLatin1();
    QByteArray bytes = text.toUtf8();
    // The key bytes are applied one after another to the same byte: with key bytes 0x01 and 0x02,
    // 0x41 becomes 0x40 and then 0x42. XOR undoes itself, so the same pass would also unscramble.
    for (char &b : bytes)
        for (char k : key)
            b = char(b ^ k);
    return QString::fromLatin1(bytes.toBase64());
}

// Qt 5's string form of a data stream: a 32-bit length, UTF-16 big-endian.
QByteArray streamString(const QString &s)
{
    // The length in front counts bytes, not characters: "A" is written as 00 00 00 02 00 41. The
    // broken tails further down depend on this.
    QByteArray out;
    QDataStream d(&out, QIODevice::WriteOnly);
    d << s;
    return out;
}

// True only if the file opened and took every byte. The file is closed on return, so a loader can
// read it straight away.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}
} // namespace

class TestLoader : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls a slot ending in _data first and then runs its partner once for each row, so
    // the column names and types in the two must agree.
    void lineCodec_data();
    void lineCodec();
    void segments_data();
    void segments();
    void startLeadsItsSegment();
    void uidAndTs();
    void numbersBeyondWhole_data();
    void numbersBeyondWhole();
    void stampsAtTheEnds_data();
    void stampsAtTheEnds();
    void dataStreamTwin();
    void unreadableFile();
    void recordAboveItsCap_data();
    void recordAboveItsCap();
    void badInput_data();
    void badInput();
    void brokenStream_data();
    void brokenStream();
};

void TestLoader::lineCodec_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << QString();
    QTest::newRow("a record") << QStringLiteral("{\"cmd\":\"trail\",\"domain\":\"draw\",\"uid\":\"1\"}");
    QTest::newRow("non-ASCII") << QStringLiteral("【编号7001】 分数");
}

// Encoding and decoding are each compared with the separately written fixtureLine rather than with
// each other; in a plain round trip, matching mistakes in both would cancel out.
void TestLoader::lineCodec()
{
    QFETCH(QString, text);
    QCOMPARE(encodeLine(text), fixtureLine(text));
    QCOMPARE(decodeLine(fixtureLine(text)), text);
    // The decoded text ends at a zero byte.
    QCOMPARE(decodeLine(fixtureLine(text + QChar(0) + QStringLiteral("tail"))), text);
}

// Each row gives, per segment, the number of records, the audio file name and the whole seconds;
// the three lists run in the same order. The total is the sum of the durations.
void TestLoader::segments_data()
{
    QTest::addColumn<QString>("lesson");
    QTest::addColumn<QList<int>>("sizes");
    QTest::addColumn<QStringList>("audio");
    QTest::addColumn<QList<int>>("durations");
    QTest::addColumn<int>("total");

    // The span is 62999 - 1000 = 61999 ms, and the part of a second left over is dropped, not
    // rounded up. The audio name follows the start record's num, not the segment's position.
    QTest::newRow("first start num 3: one segment, 3.mp3, 1000 to 62999 is 61 s")
        << "start3" << QList<int>{3} << QStringList{"3.mp3"} << QList<int>{61} << 61;
    QTest::newRow("enterRoom then start: one segment")
        << "enterroom" << QList<int>{3} << QStringList{"1.mp3"} << QList<int>{10} << 10;
    QTest::newRow("CRLF lines read as LF lines")
        << "crlf" << QList<int>{3} << QStringList{"1.mp3"} << QList<int>{10} << 10;
    // Records ahead of the first start are kept in a segment of their own with 0.mp3, which adds
    // no time: 0 + 30 = 30.
    QTest::newRow("two trails then start: implicit segment 0 counts 0")
        << "trails" << QList<int>{2, 3} << QStringList{"0.mp3", "1.mp3"} << QList<int>{0, 30} << 30;
    // The record without a stamp stays in the segment, as the size of 2 shows, but does not serve
    // as the moment to count from.
    QTest::newRow("first record without ts: passed over, 0")
        << "nots" << QList<int>{2} << QStringList{"1.mp3"} << QList<int>{0} << 0;
    // Only two records survive, so lines that are dropped leave no empty places in the segment.
    QTest::newRow("empty, non-JSON, no cmd, enterRoom, muteAll dropped")
        << "badlines" << QList<int>{2} << QStringList{"1.mp3"} << QList<int>{3} << 3;
}

void TestLoader::segments()
{
    QFETCH(QString, lesson);
    QFETCH(QList<int>, sizes);
    QFETCH(QStringList, audio);
    QFETCH(QList<int>, durations);
    QFETCH(int, total);

    const QString folder = kLessons + QLatin1Char('/') + lesson;
    PlaybackLesson loaded;
    // The last argument picks the file form: 2 reads plain JSON lines, 1 the scrambled data
    // stream.
    QVERIFY(loaded.load(folder, QStringLiteral("1.txt"), 2));
    QList<int> got;
    for (const auto &segment : loaded.segments)
        got.append(segment.size());
    QCOMPARE(got, sizes);
    QStringList expectedAudio;
    // The loader gives full paths, so the folder is put in front of the short names from the row.
    for (const QString &a : audio)
        expectedAudio.append(folder + QLatin1Char('/') + a);
    QCOMPARE(loaded.audioFiles, expectedAudio);
    QCOMPARE(loaded.segmentDurations, durations);
    QCOMPARE(loaded.totalTime, total);
}

// The enterroom lesson has a record ahead of its start, yet the start must be the first one held.
// It must also not appear a second time at its old place.
void TestLoader::startLeadsItsSegment()
{
    PlaybackLesson loaded;
    QVERIFY(loaded.load(kLessons + QStringLiteral("/enterroom"), QStringLiteral("1.txt"), 2));
    QVERIFY(loaded.segments.at(0).at(0).text.contains(QLatin1String("\"cmd\":\"start\"")));
    // The start record is held once.
    int starts = 0;
    // This looks for the quoted word alone, so it would also count a start whose JSON has a space
    // after the colon.
    for (const PlaybackRecord &r : loaded.segments.at(0))
        starts += r.text.contains(QLatin1String("\"start\"")) ? 1 : 0;
    QCOMPARE(starts, 1);
}

// Three records must all yield the same uid text. Stamps are compared as 64-bit numbers, and a
// record without a stamp must read as 0.
void TestLoader::uidAndTs()
{
    PlaybackLesson loaded;
    QVERIFY(loaded.load(kLessons + QStringLiteral("/uids"), QStringLiteral("1.txt"), 2));
    QCOMPARE(loaded.segments.at(0).size(), 3);
    for (const PlaybackRecord &r : loaded.segments.at(0)) {
        QCOMPARE(r.uid, QStringLiteral("12345"));
        QVERIFY(r.spare.isEmpty());
    }
    QCOMPARE(loaded.segments.at(0).at(1).ts, qint64(2000));

    PlaybackLesson noTs;
    QVERIFY(noTs.load(kLessons + QStringLiteral("/nots"), QStringLiteral("1.txt"), 2));
    QCOMPARE(noTs.segments.at(0).at(0).ts, qint64(0));
}

void TestLoader::numbersBeyondWhole_data()
{
    // A "start" record: its user, moment and audio segment as the loader reads them.
    QTest::addColumn<QByteArray>("members");
    QTest::addColumn<QString>("uid");
    QTest::addColumn<qint64>("ts");
    QTest::addColumn<QString>("audio");
    // The members are spliced into a start record as raw JSON, so a row controls whether a value
    // arrives as a number or as text.
    QTest::newRow("whole numbers") << QByteArray("\"uid\":12345,\"ts\":2000,\"content\":{\"num\":3}") << "12345"
                                   << qint64(2000) << "3.mp3";
    // Text that holds a whole number counts as that number, even with spaces around it, while a
    // uid in text form is kept as it stands.
    QTest::newRow("numeric texts") << QByteArray("\"uid\":\"u1\",\"ts\":\" 2000 \",\"content\":{\"num\":\"4\"}") << "u1"
                                   << qint64(2000) << "4.mp3";
    // A value too large for a whole number counts as absent: no uid, moment 0, and segment number
    // 0, which gives 0.mp3.
    QTest::newRow("1e300") << QByteArray("\"uid\":1e300,\"ts\":1e300,\"content\":{\"num\":1e300}") << ""
                           << qint64(0) << "0.mp3";
    QTest::newRow("-1e300 as text") << QByteArray("\"uid\":-1e300,\"ts\":\"-1e300\",\"content\":{\"num\":\"1e300\"}")
                                    << "" << qint64(0) << "0.mp3";
    // Fractions are refused rather than rounded: a num of 1.5 gives 0.mp3, neither 1.mp3 nor
    // 2.mp3.
    QTest::newRow("fractions") << QByteArray("\"uid\":2.5,\"ts\":1500.5,\"content\":{\"num\":1.5}") << ""
                               << qint64(0) << "0.mp3";
    // The stamp is 2 to the power of 63, one more than a qint64 can hold. This row also leaves out
    // uid and num, which must read as empty and 0.
    QTest::newRow("beyond 64 bits as text") << QByteArray("\"ts\":\"9223372036854775808\",\"content\":{}") << ""
                                            << qint64(0) << "0.mp3";
}

void TestLoader::numbersBeyondWhole()
{
    QFETCH(QByteArray, members);
    QFETCH(QString, uid);
    QFETCH(qint64, ts);
    QFETCH(QString, audio);
    QTemporaryDir dir;
    // Writes a single start record, so the segment, the record and the audio file checked below
    // are all at index 0.
    QVERIFY(writeFile(dir.path() + QStringLiteral("/1.txt"), "{\"cmd\":\"start\"," + members + "}\n"));
    PlaybackLesson loaded;
    QVERIFY(loaded.load(dir.path(), QStringLiteral("1.txt"), 2));
    QCOMPARE(loaded.segments.size(), 1);
    const PlaybackRecord &r = loaded.segments.at(0).at(0);
    QCOMPARE(r.uid, uid);
    QCOMPARE(r.ts, ts);
    QCOMPARE(loaded.audioFiles.at(0), dir.path() + QLatin1Char('/') + audio);
}

void TestLoader::stampsAtTheEnds_data()
{
    QTest::addColumn<QByteArray>("first");
    QTest::addColumn<QByteArray>("last");
    QTest::addColumn<int>("seconds");
    // The span between these stamps is about twice what a qint64 can hold, so a plain subtraction
    // would overflow. The expected limit is 2147483647 / 4 = 536870911 s, and even four such
    // segments still add up within an int.
    QTest::newRow("lowest to highest: the longest a segment counts")
        << QByteArray("-9223372036854775000") << QByteArray("9223372036854775000") << std::numeric_limits<int>::max() / 4;
    // Stamps that run backwards must count as 0 s, not as a negative length.
    QTest::newRow("highest to lowest: nothing") << QByteArray("9223372036854775000") << QByteArray("-9223372036854775000") << 0;
}

void TestLoader::stampsAtTheEnds()
{
    QFETCH(QByteArray, first);
    QFETCH(QByteArray, last);
    QFETCH(int, seconds);
    QTemporaryDir dir;
    QVERIFY(writeFile(dir.path() + QStringLiteral("/1.txt"),
                      "{\"cmd\":\"start\",\"ts\":" + first + ",\"content\":{\"num\":1}}\n"
                      "{\"cmd\":\"trail\",\"ts\":" + last + ",\"content\":{}}\n"));
    PlaybackLesson loaded;
    QVERIFY(loaded.load(dir.path(), QStringLiteral("1.txt"), 2));
    QCOMPARE(loaded.segmentDurations, QList<int>{seconds});
    // With one segment the total has to equal its duration, limit included.
    QCOMPARE(loaded.totalTime, seconds);
}

// Rewrites the trails lesson in the scrambled form and expects the same lesson from both, record
// by record. The audio paths are left out because they begin with the folder, which differs.
void TestLoader::dataStreamTwin()
{
    const QString folder = kLessons + QStringLiteral("/trails");
    PlaybackLesson text;
    QVERIFY(text.load(folder, QStringLiteral("1.txt"), 2));

    QTemporaryDir dir;
    QByteArray stream;
    // Each line is scrambled on its own and then gets its own length, so the stream holds one
    // string per record line.
    for (const QString &line : PlaybackLesson::readTextLines(folder + QStringLiteral("/1.txt")))
        stream += streamString(fixtureLine(line));
    QVERIFY(writeFile(dir.path() + QStringLiteral("/1.txt"), stream));

    PlaybackLesson scrambled;
    QVERIFY(scrambled.load(dir.path(), QStringLiteral("1.txt"), 1));
    // A failed QCOMPARE leaves the test function, so checking the sizes first keeps the indexes
    // below within range.
    QCOMPARE(scrambled.segments.size(), text.segments.size());
    for (int s = 0; s < text.segments.size(); ++s) {
        QCOMPARE(scrambled.segments.at(s).size(), text.segments.at(s).size());
        for (int i = 0; i < text.segments.at(s).size(); ++i) {
            QCOMPARE(scrambled.segments.at(s).at(i).text, text.segments.at(s).at(i).text);
            QCOMPARE(scrambled.segments.at(s).at(i).uid, text.segments.at(s).at(i).uid);
            QCOMPARE(scrambled.segments.at(s).at(i).ts, text.segments.at(s).at(i).ts);
        }
    }
    QCOMPARE(scrambled.segmentDurations, text.segmentDurations);
    QCOMPARE(scrambled.totalTime, text.totalTime);
}

// A file that cannot be opened must still announce a total of 0, so that whoever listens is not
// left waiting, and must leave no segments.
void TestLoader::unreadableFile()
{
    PainterBoard board;
    QSignalSpy total(&board, &PainterBoard::sigSetTotalTime);
    const QString path = kLessons + QStringLiteral("/nowhere/9.txt");
    // Has to be registered before setData. The test also fails if the message does not come, so
    // this checks the log text as well.
    QTest::ignoreMessage(QtDebugMsg, qPrintable(QStringLiteral("open file error:file path = ") + path));
    board.setData(QStringLiteral("7001"), QStringLiteral("201902"), kLessons + QStringLiteral("/nowhere"),
                  QStringLiteral("9.txt"), 2);
    QCOMPARE(total.count(), 1);
    QCOMPARE(total.at(0).at(0).toInt(), 0);
    QVERIFY(board.lesson().segments.isEmpty());

    // The counterpart: a readable lesson announces its total once too, with the 61 s expected of
    // start3 above.
    PainterBoard loaded;
    QSignalSpy loadedTotal(&loaded, &PainterBoard::sigSetTotalTime);
    loaded.setData(QStringLiteral("7001"), QStringLiteral("201902"), kLessons + QStringLiteral("/start3"),
                   QStringLiteral("1.txt"), 2);
    QCOMPARE(loadedTotal.count(), 1);
    QCOMPARE(loadedTotal.at(0).at(0).toInt(), 61);
}

void TestLoader::recordAboveItsCap_data()
{
    QTest::addColumn<int>("protocol");
    QTest::newRow("JSON lines") << 2;
    QTest::newRow("scrambled lines") << 1;
}

// A record file larger than any lesson's is not read: the lesson is empty, as
// for a file that cannot be opened.
void TestLoader::recordAboveItsCap()
{
    QFETCH(int, protocol);
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("1.txt")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // A sound first record, so the file's size is the only thing that can leave the lesson empty.
    const QString start = QStringLiteral(R"({"cmd":"start","ts":1000,"content":{"num":1}})");
    file.write(protocol == 1 ? streamString(fixtureLine(start)) : start.toUtf8() + '\n');
    // Sparse: the zeros take no disk.
    QVERIFY(file.resize(WholeFile::kLessonRecordCap + 1));
    // Closed before the board opens the same path, so that the load sees the finished file.
    file.close();
    PainterBoard board;
    QSignalSpy total(&board, &PainterBoard::sigSetTotalTime);
    // One byte above the cap is the smallest size to be refused. The pattern accepts any member
    // function name after PlaybackLesson, and the size must be the exact figure.
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("^PlaybackLesson::\\w+ .*1.txt holds %1 bytes")
                                                               .arg(WholeFile::kLessonRecordCap + 1)));
    // The load must also log the line used for a file that cannot be opened; both messages are
    // required.
    QTest::ignoreMessage(QtDebugMsg, qPrintable(QStringLiteral("open file error:file path = ") + file.fileName()));
    board.setData(QStringLiteral("7001"), QStringLiteral("201902"), dir.path(), QStringLiteral("1.txt"), protocol);
    QCOMPARE(total.count(), 1);
    QCOMPARE(total.at(0).at(0).toInt(), 0);
    QVERIFY(board.lesson().segments.isEmpty());
}

void TestLoader::badInput_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("kept");

    // Two sound records. A row that keeps 2 has lost only its bad line, and one that keeps 3 shows
    // that the extra line counted as a record.
    const QByteArray good = "{\"cmd\":\"start\",\"uid\":\"1\",\"ts\":1000,\"content\":{\"num\":1}}\n"
                            "{\"cmd\":\"trail\",\"uid\":\"1\",\"ts\":3000,\"content\":{}}\n";
    QTest::newRow("20 MiB of one line before good lines") << QByteArray(20 << 20, 'x') + "\n" + good << 2;
    // Size alone does not disqualify a line: 20971520 bytes inside one string are still valid JSON
    // with a cmd, so it is kept along with the two good ones.
    QTest::newRow("20 MiB of one JSON string") << "{\"cmd\":\"trail\",\"x\":\"" + QByteArray(20 << 20, 'y') + "\"}\n" + good << 3;
    // The first two lines go because their cmd is not text. The other three stay in spite of a
    // wrong content, uid or ts, since a bad member does not cost the record.
    QTest::newRow("wrong types")
        << QByteArray("{\"cmd\":5}\n{\"cmd\":[\"trail\"]}\n{\"cmd\":\"start\",\"content\":\"x\",\"ts\":\"abc\"}\n"
                      "{\"cmd\":\"trail\",\"uid\":[1],\"ts\":1e300,\"content\":7}\n{\"cmd\":\"trail\",\"uid\":{},\"ts\":-5}\n")
        << 3;
    QTest::newRow("not UTF-8") << QByteArray("\xff\xfe\x01 garbage\n") + good << 2;
}

void TestLoader::badInput()
{
    QFETCH(QByteArray, file);
    QFETCH(int, kept);
    QTemporaryDir dir;
    QVERIFY(writeFile(dir.path() + QStringLiteral("/1.txt"), file));
    PlaybackLesson loaded;
    QVERIFY(loaded.load(dir.path(), QStringLiteral("1.txt"), 2));
    // Counted over all segments, because a record ahead of the start falls into a segment of its
    // own.
    int records = 0;
    for (const auto &segment : loaded.segments)
        records += segment.size();
    QCOMPARE(records, kept);
    // Durations are matched to segments by index, so the two lists must stay equally long even for
    // bad input.
    QCOMPARE(loaded.segmentDurations.size(), loaded.segments.size());
    QVERIFY(loaded.totalTime >= 0);
}

void TestLoader::brokenStream_data()
{
    QTest::addColumn<QByteArray>("tail");
    // The third record's stamp tells whether a cut string was used: taking it in would make the
    // total (9000 - 1000) / 1000 = 8 s instead of 4.
    const QByteArray third = streamString(fixtureLine(QStringLiteral("{\"cmd\":\"trail\",\"ts\":9000}")));
    QTest::newRow("cut in the middle of a string") << third.left(third.size() / 2);
    // Two bytes are only half of the 32-bit length.
    QTest::newRow("cut inside the length") << third.left(2);
    // The length claims 0x7ffffff0 bytes, close to 2 GiB, while two follow. The explicit size of 6
    // is needed because the literal contains a zero byte.
    QTest::newRow("a length far beyond the file") << QByteArray("\x7f\xff\xff\xf0\x00\x41", 6);
    // Claims three bytes, which cannot be whole UTF-16 units of two bytes each.
    QTest::newRow("an odd length") << QByteArray("\x00\x00\x00\x03\x00\x41\x00", 7);
}

// Whatever follows them, the two whole records in front must survive: the load succeeds and counts
// (5000 - 1000) / 1000 = 4 s.
void TestLoader::brokenStream()
{
    QFETCH(QByteArray, tail);
    QByteArray stream = streamString(fixtureLine(QStringLiteral("{\"cmd\":\"start\",\"ts\":1000,\"content\":{\"num\":2}}")))
                        + streamString(fixtureLine(QStringLiteral("{\"cmd\":\"trail\",\"ts\":5000}"))) + tail;
    QTemporaryDir dir;
    QVERIFY(writeFile(dir.path() + QStringLiteral("/2.txt"), stream));
    PlaybackLesson loaded;
    QVERIFY(loaded.load(dir.path(), QStringLiteral("2.txt"), 1));
    QCOMPARE(loaded.segments.size(), 1);
    QCOMPARE(loaded.segments.at(0).size(), 2);
    QCOMPARE(loaded.totalTime, 4);
}

QTEST_MAIN(TestLoader)
#include "tst_loader.moc"
