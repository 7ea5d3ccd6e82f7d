// The student's board on its message handler over a fake link: the stroke
// chunks, the channel answers, the own camera/microphone report, the
// correction view, the video-span request, the prompt codes, the rights and
// the leaving path.
#include "pc-common/log/DebugLog.h"
#include "DuopupilProfile.h"
#include "DuopupilRecords.h"
#include "FakeTransport.h"
#include "HttpStub.h"
#include "Msg.h"
#include "ProgramProfile.h"
#include "onetoone-sitin/core/TemporaryParameter.h"
#include "onetoone-sitin/link/TextFrame.h"
#include "onetoone-student/SocketHandler.h"
#include "onetoone-student/StudentData.h"
#include "onetoone-student/TrailBoard.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTemporaryDir>
#include "ProcessEnd.h"

#include <QtTest>

#include <cstdio>

using onetoone_sitin::TemporaryParameter;
using onetoone_student::SocketHandler;
using onetoone_student::TrailBoard;

// Runs a TrailBoard and its SocketHandler over a FakeTransport, with an HttpStub in the place of
// the platform. Before each test and each data row, init() puts the shared StudentData and
// TemporaryParameter back to known values and builds a new board. The handler's intervals are too
// long to elapse during a test, so queued messages stay in queued() until a test calls
// sendMessage(), while messages sent at once appear directly in m_link->sent.
class TestDuopupilBoard : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void strokeChunks_data();
    void strokeChunks();
    void originPointsLeftOut();
    void nothingSent_data();
    void nothingSent();
    void drawnButNotSentBeforeTheClass();
    void strokeReachesTheWire();
    void channelAnswers_data();
    void channelAnswers();
    void videoSpanRequestAndRelays();
    void ownStateReport_data();
    void ownStateReport();
    void correctionView();
    void promptCodes_data();
    void promptCodes();
    void rights_data();
    void rights();
    void leaving();
    void endRequest_data();
    void endRequest();
    void lessonEndAtThePlatform();
    void ratingEndsTheProgram_data();
    void ratingEndsTheProgram();

private:
    void makeBoard();
    void stroke(const QVector<QPointF> &pixels, Qt::MouseButton button = Qt::LeftButton);
    void join();
    static QJsonObject object(const QString &text);

    // One stub serves the whole run and init() does not touch it, so the tests that count requests
    // call clearRequests() first.
    HttpStub m_platform;
    QTemporaryDir m_dir;
    FakeTransport *m_link = nullptr;
    SocketHandler *m_handler = nullptr;
    TrailBoard *m_board = nullptr;
    // The handler's clock, read through timing.now. It stands still unless a test moves it, as
    // leaving() does.
    qint64 m_now = 1000000;
};

using Ranges = QList<QPair<int, int>>;
// QFETCH and addColumn carry the table values in a QVariant, which needs the type declared. The
// alias is needed because the macro would read the comma in QPair<int, int> as the start of a
// second argument.
Q_DECLARE_METATYPE(Ranges)

namespace {
// Builds an incoming frame: number, sender with a time, then the JSON text. frame(1, "null",
// server("response")) gives 1#{null:1700000000000}#{"domain":"server","command":"response"}.
// Sender and JSON go in through one arg() call, so a percent sign followed by a digit inside the
// JSON would not be taken for a placeholder.
QString frame(int number, const QString &sender, const QString &json)
{
    return QStringLiteral("%1#{%2:1700000000000}#%3").arg(number).arg(sender, json);
}
// The content is pasted in as raw JSON, so callers pass an object or an array already written out.
// Without it the message has no "content" member at all, rather than an empty one.
QString server(const QString &command, const QString &content = QString())
{
    return QStringLiteral(R"({"domain":"server","command":"%1"%2})")
        .arg(command, content.isEmpty() ? QString() : QStringLiteral(",\"content\":") + content);
}
// n points along a line of the 1000 x 500 board, in pixels.
QVector<QPointF> line(int n)
{
    QVector<QPointF> points;
    for (int i = 0; i < n; ++i)
        points.append(QPointF(100 + 5 * i, 50 + 2 * i));
    return points;
}
} // namespace

// Runs once, before the first init(). The upload path is left without an answer for the whole run,
// which leaving() relies on; the other replies set later in the tests are added to the same stub.
void TestDuopupilBoard::initTestCase()
{
    ProgramProfile::setCurrent(DuopupilProfile::make());
    QVERIFY(m_platform.start());
    m_platform.setJson(QStringLiteral("/api/lessonPlan/getLessonList"), R"({"success":true,"data":[]})");
    m_platform.setNeverAnswer(QStringLiteral("/log/logUpload"));
    onetoone_student::StudentData *d = onetoone_student::StudentData::gestance();
    d->m_apiUrl = m_platform.baseUrl().mid(int(qstrlen("http://")));
    DuopupilRecords::handOut();
}

// Both parameter objects are single shared instances, so whatever one test writes would reach the
// next. The student is "7", the teacher "501" and the lesson "9"; the expected messages below
// contain these values literally. The lesson starts out as not begun, so a test that wants
// messages queued calls setLessonStarted(true) itself.
void TestDuopupilBoard::init()
{
    onetoone_student::StudentData *d = onetoone_student::StudentData::gestance();
    d->m_selfInfo.userId = QStringLiteral("7");
    d->m_selfInfo.type = QStringLiteral("A");
    d->m_lessonId = QStringLiteral("9");
    d->m_teacher.userId = QStringLiteral("501");
    d->m_teacher.roomTeacherId = QStringLiteral("501");
    d->m_userStatus.clear();
    d->m_usersInRoom.clear();
    TemporaryParameter *t = TemporaryParameter::gestance();
    t->m_networkName = QStringLiteral("eth0");
    t->m_supplier = QStringLiteral("1");
    t->m_videoType = QStringLiteral("1");
    t->m_clientVersion = QStringLiteral("6.0.0");
    t->m_brushRight = QStringLiteral("0");
    t->m_lessonStarted = false;
    makeBoard();
}

// Only the board is deleted here, and the handler pointer is cleared with it because it must not
// be used once its board is gone. The next makeBoard() sets all three pointers anew.
void TestDuopupilBoard::cleanup()
{
    delete m_board;
    m_board = nullptr;
    m_handler = nullptr;
}

void TestDuopupilBoard::makeBoard()
{
    m_link = new FakeTransport;
    SocketHandler::Timing timing;
    // A million milliseconds is over a quarter of an hour, so none of these intervals runs out
    // during a test and no message leaves or times out on its own.
    timing.pumpMs = 1000000;
    timing.networkPollMs = 1000000;
    timing.audioQualityMs = 1000000;
    timing.answerMs = 1000000;
    timing.joinTimeOutMs = 1000000;
    timing.now = [this] { return m_now; };
    timing.networkName = [] { return QStringLiteral("eth0"); };
    // The last argument receives the handler's reports; here they are dropped.
    m_handler = new SocketHandler(nullptr, m_link, timing, [](const QString &, const QJsonObject &) {});
    m_board = new TrailBoard(m_handler);
    m_board->setSize(QSizeF(1000, 500));
}

// Reads the JSON of an outgoing text by skipping all that stands before the first brace, such as
// "5#" or "0#SYSTEM". It does not fit the texts made by frame(), whose first brace opens the
// sender part.
QJsonObject TestDuopupilBoard::object(const QString &text)
{
    QString json = text;
    const int brace = json.indexOf(QLatin1Char('{'));
    return QJsonDocument::fromJson(json.mid(brace).toUtf8()).object();
}

// Plays a whole stroke as press, moves and release. The events are delivered by sendEvent(), so
// the board has handled each one on return and the caller can look at the queue at once. An empty
// list does nothing; a single point gives a press and a release at the same place.
void TestDuopupilBoard::stroke(const QVector<QPointF> &pixels, Qt::MouseButton button)
{
    if (pixels.isEmpty())
        return;
    QMouseEvent press(QEvent::MouseButtonPress, pixels.first(), button, button, Qt::NoModifier);
    QCoreApplication::sendEvent(m_board, &press);
    for (int i = 1; i < pixels.size(); ++i) {
        // A move has no button that caused it, so the held button goes into the second button
        // argument alone.
        QMouseEvent move(QEvent::MouseMove, pixels.at(i), Qt::NoButton, button, Qt::NoModifier);
        QCoreApplication::sendEvent(m_board, &move);
    }
    // The release repeats the last position, and the expected chunks show that this repetition
    // adds no further point to the trail.
    QMouseEvent release(QEvent::MouseButtonRelease, pixels.last(), button, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(m_board, &release);
}

// Takes the handler through the whole way into the room: link up, entry, its answer, a complete
// synchronization, its answer, and the list of users online. The numbered frames run from 0 to 3,
// so later messages of the student must go beyond 3.
void TestDuopupilBoard::join()
{
    m_link->push(QString::fromLatin1(onetoone_sitin::kLinkUpNotice));
    m_link->push(frame(0, "null", server("enterRoom", R"({"userId":"7"})")));
    m_link->push(frame(1, "null", server("response")));
    m_link->push(frame(2, "null", server("synchronize", R"({"commands":[],"state":"complete"})")));
    m_link->push(frame(3, "null", server("response")));
    m_link->push(frame(0, "null", server("onlineState", R"(["7"])")));
    // A failed check inside a helper returns from the helper alone: the test is marked as failed,
    // but the caller's next lines still run.
    QVERIFY(m_handler->queueOpen());
}

// Chunk k starts at point 35k and ends at point 35k + 37 or at the last point, whichever comes
// first. A full chunk thus has 38 points and shares its last three with the next one. With 74
// points this gives 0 to 37, 35 to 72 and 70 to 73.
void TestDuopupilBoard::strokeChunks_data()
{
    QTest::addColumn<int>("points");
    QTest::addColumn<Ranges>("chunks"); // first and last index of each
    QTest::newRow("2 points") << 2 << Ranges{{0, 1}};
    QTest::newRow("35 points") << 35 << Ranges{{0, 34}};
    // The second chunk starts at 35, which is also the last point, so it repeats that one point.
    // With 35 points there is no index 35 and hence no second chunk.
    QTest::newRow("36 points: the last alone again") << 36 << Ranges{{0, 35}, {35, 35}};
    QTest::newRow("39 points") << 39 << Ranges{{0, 37}, {35, 38}};
    QTest::newRow("74 points") << 74 << Ranges{{0, 37}, {35, 72}, {70, 73}};
}

// Nobody joins the room here, so the chunks stay in the queue, where their number, order and
// contents can be compared with the table.
void TestDuopupilBoard::strokeChunks()
{
    QFETCH(int, points);
    QFETCH(Ranges, chunks);
    m_handler->setLessonStarted(true);
    m_board->changeBrushSize(1.0 / 256);
    m_board->setPenColor(1);
    const QVector<QPointF> pixels = line(points);
    stroke(pixels);

    const QStringList queued = m_handler->queued();
    QCOMPARE(queued.size(), chunks.size());
    for (int k = 0; k < chunks.size(); ++k) {
        const QJsonObject msg = object(queued.at(k));
        QCOMPARE(msg.value("command").toString(), QStringLiteral("trail"));
        QCOMPARE(msg.value("domain").toString(), QStringLiteral("draw"));
        const QJsonObject content = msg.value("content").toObject();
        QCOMPARE(content.value("color").toString(), QStringLiteral("ff0000"));
        QCOMPARE(content.value("type").toString(), QStringLiteral("pencil"));
        QCOMPARE(content.value("widthType").toString(), QStringLiteral("1"));
        const QJsonArray trail = content.value("trail").toArray();
        // The ranges include both ends: 35 to 38 means four points.
        QCOMPARE(trail.size(), chunks.at(k).second - chunks.at(k).first + 1);
        for (int i = 0; i < trail.size(); ++i) {
            const QPointF expected = pixels.at(chunks.at(k).first + i);
            const QJsonObject p = trail.at(i).toObject();
            // Coordinates travel as text with six decimals, relative to the board's width and
            // height. Point 1 at (105, 52) must read 0.105000 and 0.104000.
            QCOMPARE(p.value("x").toString(), QString::number(expected.x() / 1000, 'f', 6));
            QCOMPARE(p.value("y").toString(), QString::number(expected.y() / 500, 'f', 6));
        }
    }
    // The own strokes stay on the board's page as "temp".
    int temp = 0;
    for (const Msg *m : m_board->currentPage().getMsgs())
        temp += m->userId == QLatin1String("temp");
    QCOMPARE(temp, chunks.size());
    // Once a stroke has been sent no point may be left over, or it would open the next stroke.
    QVERIFY(m_board->collectedPoints().isEmpty());
}

// A point at exactly (0, 0) is dropped from the trail, wherever in the stroke it comes. Of the
// four points below, (100, 100) and (200, 100) remain.
void TestDuopupilBoard::originPointsLeftOut()
{
    m_handler->setLessonStarted(true);
    m_board->changeBrushSize(1.0 / 1024);
    stroke({QPointF(0, 0), QPointF(100, 100), QPointF(0, 0), QPointF(200, 100)});
    QStringList queued = m_handler->queued();
    QCOMPARE(queued.size(), 1);
    const QJsonArray trail = object(queued.first()).value("content").toObject().value("trail").toArray();
    QCOMPARE(trail.size(), 2);
    for (const QJsonValue &p : trail)
        QVERIFY(p.toObject().value("x").toString() != QLatin1String("0.000000"));

    // A chunk of nothing but such points still goes, empty.
    stroke({QPointF(0, 0), QPointF(0, 0)});
    queued = m_handler->queued();
    QCOMPARE(queued.size(), 2);
    QCOMPARE(object(queued.last()).value("content").toObject().value("trail").toArray().size(), 0);
}

// The column "kept" is the number of points still collected after the release. Another button or
// no tool collects nothing, while the press of a single point is collected but makes no chunk.
void TestDuopupilBoard::nothingSent_data()
{
    QTest::addColumn<int>("tool");
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("points");
    QTest::addColumn<int>("kept");
    QTest::newRow("right button") << 1 << int(Qt::RightButton) << 5 << 0;
    QTest::newRow("no tool") << 0 << int(Qt::LeftButton) << 5 << 0;
    QTest::newRow("a single point") << 1 << int(Qt::LeftButton) << 1 << 1;
}

void TestDuopupilBoard::nothingSent()
{
    QFETCH(int, tool);
    QFETCH(int, button);
    QFETCH(int, points);
    QFETCH(int, kept);
    m_handler->setLessonStarted(true);
    m_board->changeOperateStatus(tool);
    stroke(line(points), Qt::MouseButton(button));
    // The search is for a trail message, not for an empty queue, so other messages caused by
    // changing the tool would not fail the test.
    for (const QString &q : m_handler->queued())
        QVERIFY2(!q.contains(QLatin1String("\"trail\"")), qPrintable(q));
    QCOMPARE(m_board->collectedPoints().size(), kept);
}

// init() has left the lesson as not begun. Drawing must still work in that state, while neither
// the queue nor the link may receive anything.
void TestDuopupilBoard::drawnButNotSentBeforeTheClass()
{
    m_board->changeBrushSize(1.0 / 128);
    stroke(line(20));
    QVERIFY(m_handler->queued().isEmpty());
    QVERIFY(m_link->sent.isEmpty());
    // The stroke is on the board all the same.
    const QImage &surface = m_board->surface();
    bool painted = false;
    // The 20 points run from (100, 50) to (195, 88), so the scanned area encloses the stroke with
    // about ten pixels to spare. One pixel that is not fully transparent is enough.
    for (int x = 90; x < 220 && !painted; ++x) {
        for (int y = 40; y < 100 && !painted; ++y)
            painted = qAlpha(surface.pixel(x, y)) > 0;
    }
    QVERIFY(painted);
}

// Follows two chunks from the queue to the link. 36 points are used because they give exactly two,
// the second being easy to recognize by its single point.
void TestDuopupilBoard::strokeReachesTheWire()
{
    join();
    m_handler->setLessonStarted(true);
    m_board->changeBrushSize(1.0 / 256);
    stroke(line(36));
    // Joining has sent messages of its own; they are removed so that the sizes below count the
    // chunks alone.
    m_link->sent.clear();
    m_handler->sendMessage();
    QCOMPARE(m_link->sent.size(), 1);
    const QString first = m_link->sent.last();
    const int number = first.left(first.indexOf(QLatin1Char('#'))).toInt();
    QVERIFY(number > 3);
    QCOMPARE(object(first).value("command").toString(), QStringLiteral("trail"));
    // The second chunk waits for the answer to the first, then takes the next number.
    m_handler->sendMessage();
    QCOMPARE(m_link->sent.size(), 1);
    m_link->push(frame(number, "null", server("response")));
    m_handler->sendMessage();
    QVERIFY(m_link->sent.last().startsWith(QString::number(number + 1) + QLatin1Char('#')));
    QCOMPARE(object(m_link->sent.last()).value("content").toObject().value("trail").toArray().size(), 1);
}

// The names on success and on failure follow different tables. Supplier "2" gives "tecent" on
// success, but "V2" or "tencent" on failure, depending on the peer's version. An unknown supplier
// falls back to "agora" on success and to an empty name on failure.
void TestDuopupilBoard::channelAnswers_data()
{
    QTest::addColumn<QString>("supplier");
    QTest::addColumn<QString>("peerVersion");
    QTest::addColumn<bool>("success");
    QTest::addColumn<QString>("audioName");
    QTest::newRow("success 2") << "2" << "6.0.0" << true << "tecent";
    QTest::newRow("success 1") << "1" << "6.0.0" << true << "agora";
    QTest::newRow("success 3") << "3" << "6.0.0" << true << "wangyi";
    QTest::newRow("success other") << "7" << "6.0.0" << true << "agora";
    QTest::newRow("fail 2 new peer") << "2" << "6.0.0" << false << "V2";
    QTest::newRow("fail 2 old peer") << "2" << "1.8.2" << false << "tencent";
    QTest::newRow("fail 1") << "1" << "6.0.0" << false << "agora";
    QTest::newRow("fail 3") << "3" << "1.8.2" << false << "wangyi";
    QTest::newRow("fail other") << "7" << "6.0.0" << false << "";
}

void TestDuopupilBoard::channelAnswers()
{
    QFETCH(QString, supplier);
    QFETCH(QString, peerVersion);
    QFETCH(bool, success);
    QFETCH(QString, audioName);
    TemporaryParameter *t = TemporaryParameter::gestance();
    t->m_supplier = supplier;
    t->m_clientVersion = peerVersion;
    t->m_videoType = QStringLiteral("1");
    m_handler->setLessonStarted(true);
    if (success)
        m_board->creatRoomSuccess();
    else
        m_board->creatRoomFail();
    QCOMPARE(m_handler->queued().size(), 1);
    // The whole text is compared, so the order of the members and the exact spelling of the names
    // count too.
    QCOMPARE(m_handler->queued().first(),
             QStringLiteral(R"({"command":"changeAudioResponse","domain":"control","content":{"supplier":"%1",)"
                            R"("audioName":"%2","videoType":"1","responseStatus":"%3","message":""}})")
                 .arg(supplier, audioName, success ? "1" : "0"));
}

void TestDuopupilBoard::videoSpanRequestAndRelays()
{
    m_handler->setLessonStarted(true);
    m_board->slotRequestVideoSpan();
    QCOMPARE(m_handler->queued(),
             QStringList{R"(SYSTEM{"command":"requestCurrentVideoSpan","content":{"userId":"7"},"domain":"system"})"});
    QVERIFY(m_link->sent.isEmpty());

    QSignalSpy span(m_board, &TrailBoard::sigVideoSpan);
    QSignalSpy plans(m_board, &TrailBoard::sigGetLessonListFail);
    // The signals are emitted on the handler directly, without a server frame, so this part tests
    // the connections between handler and board and nothing before them.
    emit m_handler->sigVideoSpan(QStringLiteral("5"));
    emit m_handler->sigGetLessonListFail();
    QCOMPARE(span.count(), 1);
    QCOMPARE(span.first().first().toString(), QStringLiteral("5"));
    QCOMPARE(plans.count(), 1);
}

void TestDuopupilBoard::ownStateReport_data()
{
    QTest::addColumn<QString>("userId");
    QTest::addColumn<QString>("storedUnder");
    QTest::newRow("the student") << "0" << "7";
    QTest::newRow("another user") << "8001" << "8001";
}

// The user id "0" stands for the student: the state is stored under "7", the student's real id.
// Another id is stored as given, yet the message still names "7". The delay is passed as the
// number 57 and sent as the text "57".
void TestDuopupilBoard::ownStateReport()
{
    QFETCH(QString, userId);
    QFETCH(QString, storedUnder);
    m_handler->setLessonStarted(true);
    m_board->setOperationVideoOrAudio(userId, QStringLiteral("1"), QStringLiteral("0"), 57);
    QCOMPARE(onetoone_student::StudentData::gestance()->m_userStatus.value(storedUnder),
             qMakePair(QStringLiteral("1"), QStringLiteral("0")));
    // At once, not through the queue, and always naming the student.
    QVERIFY(m_handler->queued().isEmpty());
    QCOMPARE(m_link->sent.size(), 1);
    QCOMPARE(m_link->sent.first(),
             QStringLiteral(R"(0#{"command":"settinginfo","content":{"infos":{"camera":"1","networktype":"1",)"
                            R"("microphone":"0","volume":"3","ishideapp":"0","delay":"57"},"userId":"7"},"domain":"control"})"));
}

// Opening sends a message and raises both signals; closing sends its own message and raises
// neither, which is why both counts are still 1 at the end. The fourth argument does not appear in
// the message.
void TestDuopupilBoard::correctionView()
{
    m_handler->setLessonStarted(true);
    QSignalSpy page(m_board, &TrailBoard::sigUpdateCloudModifyPageView);
    QSignalSpy open(m_board, &TrailBoard::sigOpenCorrect);
    m_board->sendOpenCorrect(QStringLiteral("p1"), QStringLiteral("c2"), QStringLiteral("q3"), QStringLiteral("x"), true);
    QCOMPARE(m_handler->queued(),
             QStringList{R"({"command":"openCorrect","domain":"control","content":{"questionId":"q3","planId":"p1","columnId":"c2"}})"});
    QCOMPARE(page.count(), 1);
    QCOMPARE(open.count(), 1);
    QCOMPARE(open.first().at(0).value<QJsonValue>().toObject().value("questionId").toString(), QStringLiteral("q3"));
    QCOMPARE(open.first().at(1).toBool(), true);

    m_board->sendOpenCorrect(QStringLiteral("p1"), QStringLiteral("c2"), QStringLiteral("q3"), QString(), false);
    QCOMPARE(m_handler->queued().size(), 2);
    QVERIFY(m_handler->queued().last().startsWith(QLatin1String(R"({"command":"closeCorrect")")));
    QCOMPARE(page.count(), 1);
    QCOMPARE(open.count(), 1);
}

// Most states pass on as a prompt of the same number. State 2 gives two prompts in a fixed order,
// 4 becomes 51, and 3 and 99 give none.
void TestDuopupilBoard::promptCodes_data()
{
    QTest::addColumn<int>("sync");
    QTest::addColumn<QStringList>("codes");
    QTest::newRow("0") << 0 << QStringList{"0"};
    QTest::newRow("2 then 23") << 2 << QStringList{"2", "23"};
    QTest::newRow("3 nothing") << 3 << QStringList{};
    QTest::newRow("4 online check") << 4 << QStringList{"51"};
    QTest::newRow("61") << 61 << QStringList{"61"};
    QTest::newRow("72") << 72 << QStringList{"72"};
    QTest::newRow("80") << 80 << QStringList{"80"};
    QTest::newRow("1101") << 1101 << QStringList{"1101"};
    QTest::newRow("99 nothing") << 99 << QStringList{};
}

void TestDuopupilBoard::promptCodes()
{
    QFETCH(int, sync);
    QFETCH(QStringList, codes);
    QSignalSpy prompts(m_board, &TrailBoard::sigPromptInterface);
    emit m_handler->sigEnterOrSync(sync);
    QStringList got;
    for (const QList<QVariant> &args : prompts)
        got << args.first().toString();
    QCOMPARE(got, codes);
}

// The student's own right comes from the entry "7" of the map. If that entry is absent, the state
// of the lesson decides: before the class the old right "1" stays, during it the right becomes
// "0".
void TestDuopupilBoard::rights_data()
{
    QTest::addColumn<bool>("started");
    QTest::addColumn<QString>("ownRight");
    QTest::addColumn<QString>("expected");
    QTest::newRow("granted") << true << "1" << "1";
    QTest::newRow("withdrawn") << true << "0" << "0";
    QTest::newRow("absent before the class: kept") << false << "" << "1";
    QTest::newRow("absent in the class: none") << true << "" << "0";
}

void TestDuopupilBoard::rights()
{
    QFETCH(bool, started);
    QFETCH(QString, ownRight);
    QFETCH(QString, expected);
    // Starts from a granted right, so that a kept right and a withdrawn one can be told apart.
    TemporaryParameter::gestance()->m_brushRight = QStringLiteral("1");
    m_handler->setLessonStarted(started);
    QMap<QString, QString> map{{"8001", "1"}};
    if (!ownRight.isEmpty())
        map.insert(QStringLiteral("7"), ownRight);
    QSignalSpy prompts(m_board, &TrailBoard::sigPromptInterface);
    m_board->onSigAuthtrail(map);
    QCOMPARE(TemporaryParameter::gestance()->m_brushRight, expected);
    QCOMPARE(m_board->rights(), map);
    // The prompt comes in all four cases, even where the right has not changed.
    QCOMPARE(prompts.count(), 1);
    QCOMPARE(prompts.first().first().toString(), QStringLiteral("62"));
}

// Leaving blocks while the log is uploaded, sends the exit message past the queue, closes the
// widgets, and from then on lets nothing more out to the link.
void TestDuopupilBoard::leaving()
{
    // A daily log whose upload meets a silent service: two tries of the current file.
    DebugLog *log = DebugLog::getInstance();
    log->setProgramFolder(m_dir.path());
    log->setUploadTimeouts(300, 300);
    log->setUploadRules({true, 2});
    log->setUploadSource([this] {
        DebugLog::Upload u;
        u.apiUrl = m_platform.baseUrl().mid(int(qstrlen("http://")));
        u.lessonId = QStringLiteral("9");
        return u;
    });
    QVERIFY(log->openLogFile(QStringLiteral("duopupil")));
    {
        // The block ends the life of the QFile, which closes it and writes out its buffer. The
        // line is therefore in the file before the upload reads it.
        QFile file(log->logFilePath());
        QVERIFY(file.open(QIODevice::Append));
        file.write("a line for the file\n");
    }
    m_platform.clearRequests();

    join();
    m_handler->setLessonStarted(true);
    m_link->sent.clear();
    QSignalSpy closing(m_board, &TrailBoard::sigCloseAllWidgets);
    QElapsedTimer clock;
    clock.start();
    m_board->temporaryExitWidget();
    // The service does not answer, so a call that waits for it must take time. The bound of 200 ms
    // lies below the 300 ms timeout set above.
    QVERIFY(clock.elapsed() >= 200);
    QCOMPARE(m_platform.count(QStringLiteral("/log/logUpload")), 2);
    QCOMPARE(m_link->sent, QStringList{R"(0#SYSTEM{"domain":"system","command":"exitRoom"})"});
    QCOMPARE(closing.count(), 1);

    // Nothing leaves afterwards.
    m_board->creatRoomSuccess();
    m_board->slotRequestVideoSpan();
    // The clock is moved on and the queue pumped by hand, so that a message merely waiting for its
    // time would show up here.
    m_now += 10000;
    m_handler->sendMessage();
    QCOMPARE(m_link->sent.size(), 1);
    // The log is a shared instance and the upload source captures this test object, so the source
    // is taken away again.
    log->setUploadSource({});
    log->closeLogFile();
}

// The request depends on the teacher's version and system. The rows lie on both sides of two
// limits: between 2.3.9 and 2.4.001 on Windows, and between 2.11.0 and 2.12.0 elsewhere.
void TestDuopupilBoard::endRequest_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("system");
    QTest::addColumn<bool>("request");
    QTest::newRow("2.4 on Windows") << "2.4.001" << "Windows 10" << true;
    QTest::newRow("2.3 on Windows") << "2.3.9" << "Windows 10" << false;
    QTest::newRow("2.11 elsewhere") << "2.11.0" << "macOS" << false;
    QTest::newRow("2.12 elsewhere") << "2.12.0" << "macOS" << true;
    QTest::newRow("3.0 elsewhere") << "3.0.1" << "macOS" << true;
    QTest::newRow("unknown teacher version") << "" << "" << false;
}

void TestDuopupilBoard::endRequest()
{
    QFETCH(QString, version);
    QFETCH(QString, system);
    QFETCH(bool, request);
    TemporaryParameter *t = TemporaryParameter::gestance();
    // init() does not reset these three members, so a version left by the row before would
    // otherwise spoil the row without one.
    t->m_deviceTable.clear();
    t->m_deviceTable2.clear();
    t->m_classEnded = false;
    if (!version.isEmpty()) {
        // Both tables are keyed by the teacher's id, "501", not by the student's.
        t->m_deviceTable.insert(QStringLiteral("501"), version);
        t->m_deviceTable2.insert(QStringLiteral("501"), system);
    }
    m_handler->setLessonStarted(true);
    QSignalSpy prompts(m_board, &TrailBoard::sigPromptInterface);
    m_board->setSendEndLessonRequest();
    QCOMPARE(m_handler->queued(),
             request ? QStringList{R"({"domain":"auth","command":"finishReq","content":{"userId":"7","auth":"0"}})"}
                     : QStringList{});
    // The class end goes out directly with number 0 whether or not the request was queued; the
    // request is an addition to it, not a condition for it.
    QCOMPARE(m_link->sent, QStringList{R"(0#{"command":"finishClass","domain":"control"})"});
    QVERIFY(t->m_classEnded);
    QCOMPARE(prompts.count(), 1);
    QCOMPARE(prompts.first().first().toString(), QStringLiteral("65"));
}

// The platform's "data" decides the result of the check: "1" gives true and "0" gives false. The
// check and the saving are finished when the call returns, so their requests are read at once,
// whereas the options arrive by a signal that has to be waited for.
void TestDuopupilBoard::lessonEndAtThePlatform()
{
    onetoone_student::StudentData *d = onetoone_student::StudentData::gestance();
    d->m_token = QStringLiteral("T");
    d->m_lessonId = QStringLiteral("9");
    m_platform.setJson(QStringLiteral("/reduceLesson/checkReduceLesson"), R"({"result":"success","data":"1"})");
    m_platform.setJson(QStringLiteral("/reduceLesson/getUnsatisfactoryOptions"), R"({"data":[{"optionId":"3"}]})");
    m_platform.setJson(QStringLiteral("/reduceLesson/saveStuEvaluation"), R"({"success":false})");
    m_platform.clearRequests();

    QVERIFY(m_board->checkReduceLesson());
    const HttpStub::Request check = m_platform.lastRequest(QStringLiteral("/reduceLesson/checkReduceLesson"));
    QCOMPARE(check.param(QStringLiteral("token")), QStringLiteral("T"));
    QVERIFY(check.signValid);

    QSignalSpy options(m_board, &TrailBoard::sigGetUnsatisfactoryOptions);
    m_board->getUnsatisfactoryOptions();
    QTRY_COMPARE(options.count(), 1);
    // Sent without a content type, as the platform has always had it.
    QVERIFY(m_platform.lastRequest(QStringLiteral("/reduceLesson/getUnsatisfactoryOptions")).body.startsWith("lessonId=9&token=T&sign="));

    // A refused evaluation keeps the student in the view: nothing is handed on.
    m_handler->setLessonStarted(true);
    m_board->setSaveStuEvaluationContents(0, QStringLiteral("3"), QStringLiteral("slow"));
    const HttpStub::Request save = m_platform.lastRequest(QStringLiteral("/reduceLesson/saveStuEvaluation"));
    QCOMPARE(save.param(QStringLiteral("optionId")), QStringLiteral("3"));
    QCOMPARE(save.param(QStringLiteral("stuSatisfiedFlag")), QStringLiteral("0"));
    QVERIFY(save.signValid);
    QVERIFY(m_link->sent.isEmpty());

    m_platform.setJson(QStringLiteral("/reduceLesson/checkReduceLesson"), R"({"result":"success","data":"0"})");
    QVERIFY(!m_board->checkReduceLesson());
}

void TestDuopupilBoard::ratingEndsTheProgram_data()
{
    QTest::addColumn<QString>("rating");
    QTest::newRow("detailed, saved") << "detailed";
    QTest::newRow("simple") << "simple";
}

// A saved rating, and the simple one whatever the platform says, hand the
// class end to the link at once and end the program; the simple one carries
// the student's three answers under the default topic keys. The end leaves
// the process, so each row runs in a child run of this test, which prints
// what it found when the end came.
void TestDuopupilBoard::ratingEndsTheProgram()
{
    QFETCH(QString, rating);
    // The parent run lacks the variable and starts this same program for the current row alone;
    // the child finds it set and goes on to the real test below. Without the variable the child
    // would start children of its own.
    if (qEnvironmentVariableIsEmpty("LUMO_RATING_CHILD")) {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("LUMO_RATING_CHILD"), QStringLiteral("1"));
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        // Qt Test accepts "function:row" as an argument. The row name may contain a comma and a
        // space, since it is passed as one argument without a shell.
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("ratingEndsTheProgram:") + QString::fromLatin1(QTest::currentDataTag())});
        QVERIFY(child.waitForFinished(120000));
        const QString out = QString::fromUtf8(child.readAll());
        // The exit code alone does not show that the checks ran, so the printed line is required
        // as well. The merged output is shown if it is missing.
        QVERIFY2(out.contains(QStringLiteral("ended 0, checks passed")), qPrintable(out));
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);
        return;
    }

    onetoone_student::StudentData *d = onetoone_student::StudentData::gestance();
    d->m_token = QStringLiteral("T");
    d->m_lessonId = QStringLiteral("9");
    m_platform.setJson(QStringLiteral("/reduceLesson/saveStuEvaluation"), R"({"success":true})");
    m_platform.setJson(QStringLiteral("/lesson/finishLesson"), R"({"result":"success"})");
    m_platform.clearRequests();
    const bool detailed = rating == QLatin1String("detailed");
    // Called at the moment the program would end, while the board, the link and the stub still
    // exist, so their state can be examined. It captures "detailed" by value.
    ProcessEnd::setExitFunction([this, detailed](int code) {
        bool ok = m_link->sent.contains(QStringLiteral(R"(0#{"command":"finishClass","domain":"control"})"));
        if (detailed) {
            ok = ok && m_platform.count(QStringLiteral("/reduceLesson/saveStuEvaluation")) == 1;
        } else {
            const HttpStub::Request r = m_platform.lastRequest(QStringLiteral("/lesson/finishLesson"));
            // The three answers become 是 for true and 否 for false, in the order of the arguments:
            // true, false, true. The free text follows as the fourth.
            ok = ok && r.param(QStringLiteral("param1")) == QStringLiteral("是")
                 && r.param(QStringLiteral("param2")) == QStringLiteral("否")
                 && r.param(QStringLiteral("param3")) == QStringLiteral("是")
                 && r.param(QStringLiteral("param4")) == QStringLiteral("good")
                 && r.param(QStringLiteral("userId")) == QStringLiteral("7") && r.signValid;
        }
        std::printf("ended %d, %s\n", code, ok ? "checks passed" : "checks failed");
        // Output to a pipe is buffered, and the parent looks for this line, so it is written out
        // before the process goes.
        std::fflush(stdout);
    });
    m_handler->setLessonStarted(true);
    if (detailed)
        m_board->setSaveStuEvaluationContents(1, QStringLiteral("3"), QString());
    else
        m_board->setSendTopicContent(true, false, true, QStringLiteral("good"));
    // Reached only if the rating call came back. The "ended" line is then absent from the output,
    // which makes the parent's check fail too.
    ProcessEnd::setExitFunction({});
    QFAIL("the rating did not end the program");
}

// Makes the main() that understands the row arguments used by ratingEndsTheProgram(). The class is
// defined in a .cpp file, so its moc output has to be included below it.
QTEST_MAIN(TestDuopupilBoard)
#include "tst_duopupilboard.moc"
