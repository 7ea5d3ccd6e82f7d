// The student's message handler on a fake link (clock turned by the test):
// its enterRoom frame, the queue and its numbers, the join time-out, the
// network type, the page per column, bad pushes and the inbound commands
// only the student handles; then the frame on the wire of the
// classroom-server stand-in; last the class commands row by row (codes,
// signals, senders, the reLogin requeue, bad input).
#include "ClassroomServerStub.h"
#include "OneToOneRoomStub.h"
#include "DuopupilProfile.h"
#include "DuopupilRecords.h"
#include "FakeTransport.h"
#include "HttpStub.h"
#include "LongLinkKit.h"
#include "LongLinkManager.h"
#include "classroom/core/LuHttpClient.h"
#include "LumoSettings.h"
#include "ProgramProfile.h"
#include "MessageModel.h"
#include "Msg.h"
#include "onetoone-sitin/core/TemporaryParameter.h"
#include "onetoone-sitin/link/LuTCPSocket.h"
#include "onetoone-sitin/link/TextFrame.h"
#include "onetoone-student/LuCloudClassManagerAdapter.h"
#include "onetoone-student/SocketHandler.h"
#include "onetoone-student/StudentData.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using Handler = onetoone_student::SocketHandler;
using onetoone_sitin::TemporaryParameter;

class TestDuopupilJoin : public QObject
{
    Q_OBJECT
private slots:
    // QtTest calls this once before the first test, while init() and cleanup() run around each
    // data row. A slot whose name ends in _data feeds the test of the same name and is not a test
    // itself.
    void initTestCase();
    void init();
    void cleanup();

    void enterRoomFrame_data();
    void enterRoomFrame();
    void entryLoggedWithoutTheDigest();
    void sending_data();
    void sending();
    void flagAfterAServerChange();
    void nothingBeforeTheFirstFrame();
    void resendWithoutLimit();
    void firstPumpNumberFollowsTheJoin();
    void lastAnswer_data();
    void lastAnswer();
    void joinTimeOut_data();
    void joinTimeOut();
    void joinTimeOutTimerFires();
    void columnMemory();
    void badPushes_data();
    void badPushes();
    void lessonPlansBeforeTheLink();
    void entryAnswers_data();
    void entryAnswers();
    void onlineList_data();
    void onlineList();
    void userTypesAndBoardVersion_data();
    void userTypesAndBoardVersion();
    void classEnd_data();
    void classEnd();
    void leavingAfterTheEnd();
    void c2cDelay_data();
    void c2cDelay();
    void entryOnTheWire();
    void joinInTheRoom();
    void historyScripts_data();
    void historyScripts();
    void classCodes_data();
    void classCodes();
    void supplierChange();
    void controls_data();
    void controls();
    void pageCommands();
    void emptyLessonPlan();
    void reLogin_data();
    void reLogin();
    void senders_data();
    void senders();
    void playSettingsAtTheStart_data();
    void playSettingsAtTheStart();
    void answers();
    void joinCompletion_data();
    void joinCompletion();
    void badInput_data();
    void badInput();

private:
    // The default join time-out is long enough not to fire during a test; joinTimeOutTimerFires()
    // passes 30 to see the real timer run out.
    Handler *make(int joinTimeOutMs = 1000000);
    void join();
    void tick(qint64 ms);
    static void startKit();
    bool useRoomAt(const QString &iniName, quint16 port);
    // Picks the first argument of each recorded emission, which for sigEnterOrSync is the board
    // code the tests compare.
    QList<int> codes(const QSignalSpy &spy) const;

    // Started in initTestCase() before its address is handed to StudentData, and kept for all
    // tests. init() clears its recorded requests, so a request count starts from zero in each row.
    HttpStub m_platform;
    // Holds the ini files that useRoomAt() writes. The directory goes away with the test object,
    // so the files last as long as the settings may point to them.
    QTemporaryDir m_dir;
    // Handed to the handler's constructor and replaced by the next one. Use it only between the
    // making of the handler and cleanup().
    FakeTransport *m_link = nullptr;
    // Stays null in the tests that keep their handler on the stack, and in sending(), which needs
    // no handler. cleanup() relies on null being fine to delete.
    Handler *m_handler = nullptr;
    // The handler's clock in milliseconds. init() leaves it alone, so it carries on from one test
    // to the next; expected times have to be worked out from m_now and not from its starting
    // value.
    qint64 m_now = 1000000;
    // Event name and values of each report, in the order the handler made them. Emptied by init(),
    // so a size check counts the reports of the current row alone.
    QList<QPair<QString, QJsonObject>> m_reports;
};

namespace {
// Builds a line as the room sends it: frame(7, "501", "{}") gives 7#{501:1700000000000}#{}. The
// sender "null" stands for the server. Sender and text go in with one arg() call, so a percent
// sign followed by a digit inside the JSON is not taken for a placeholder.
QString frame(int number, const QString &sender, const QString &json)
{
    return QStringLiteral("%1#{%2:1700000000000}#%3").arg(number).arg(sender, json);
}
// The content is pasted in as raw JSON text, so the caller passes an object, an array or a quoted
// string ready made. Left empty, the key is missing altogether: server("kickOut") gives
// {"domain":"server","command":"kickOut"}.
QString server(const QString &command, const QString &content = QString())
{
    return QStringLiteral(R"({"domain":"server","command":"%1"%2})")
        .arg(command, content.isEmpty() ? QString() : QStringLiteral(",\"content\":") + content);
}

// Every log line while it lives.
class LogCapture
{
public:
    // Empties the shared list first, so lines of an earlier capture do not count for this one. The
    // handler found in place is remembered for passing lines on and for putting back.
    LogCapture() { s_lines.clear(); s_previous = qInstallMessageHandler(&LogCapture::handle); }
    // Puts the earlier handler back even when a failed check leaves the test early, as the capture
    // lives on the stack.
    ~LogCapture() { qInstallMessageHandler(s_previous); }
    static QStringList lines() { return s_lines; }

private:
    // Static because Qt takes a plain function pointer here. The line is kept and then passed on,
    // so the test's normal output is not swallowed.
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &text)
    {
        s_lines << text;
        if (s_previous)
            s_previous(type, context, text);
    }
    // Shared by the whole class, so only one capture may live at a time: a second one would empty
    // the list of the first and take the first's handler for the previous one.
    static QStringList s_lines;
    static QtMessageHandler s_previous;
};
QStringList LogCapture::s_lines;
QtMessageHandler LogCapture::s_previous = nullptr;

// The entry frame as the handler hands it to the link, compared character by character, so the
// order of the keys counts too. The placeholder is the network type. The values come from init():
// type "A" turns up as "student_A", and the quotes in the device text must come out escaped.
const QString kEntry = QStringLiteral(
    R"(1#SYSTEM{"command":"enterRoom","content":{"qqvoiceVersion":"6.0.0","appVersion":"3.0.1","recordVersion":"3.10.19",)"
    R"("MD5Pwd":"SECRETDIGEST","agoraVersion":"1.8","userId":"7","userType":"student_A","sysInfo":"Debian 12",)"
    R"("phone":"13800000000","lessonId":"9","deviceInfo":"desk \"one\"","lat":"0","lng":"0","netType":"%1",)"
    R"("lessonType":"10","appSource":"LUMO"},"domain":"system"})");
} // namespace


// The order matters: the HTTP stub has to listen before baseUrl() can give the address that
// StudentData takes over.
void TestDuopupilJoin::initTestCase()
{
    ProgramProfile::setCurrent(DuopupilProfile::make());
    QVERIFY(m_platform.start());
    // A successful but empty list, because the handler asks for the lesson plans while it is being
    // constructed and needs an answer there.
    m_platform.setJson(QStringLiteral("/api/lessonPlan/getLessonList"), R"({"success":true,"data":[]})");
    onetoone_student::StudentData *d = onetoone_student::StudentData::gestance();
    d->m_apiUrl = m_platform.baseUrl().mid(int(qstrlen("http://")));
    DuopupilRecords::handOut();
}

// Puts back what tests change in the two shared objects, such as the user name in sending() or the
// addresses in flagAfterAServerChange(). Fields not listed here, among them m_supplier,
// m_classStarted, m_classEnded and m_pageRight, keep the value of the last test, so a test that
// depends on one must set it.
void TestDuopupilJoin::init()
{
    onetoone_student::StudentData *d = onetoone_student::StudentData::gestance();
    // The student under test is user 7. The checks for "own" commands and entries compare with
    // this id.
    d->m_selfInfo.userId = QStringLiteral("7");
    d->m_selfInfo.type = QStringLiteral("A");
    d->m_lessonId = QStringLiteral("9");
    d->m_appVersion = QStringLiteral("3.0.1");
    d->m_md5Pwd = QStringLiteral("SECRETDIGEST");
    d->m_osName = QStringLiteral("Debian 12");
    d->m_mobileNo = QStringLiteral("13800000000");
    // The quotes are there on purpose: they show whether the entry frame escapes its values.
    d->m_deviceInfo = QStringLiteral("desk \"one\"");
    d->m_lat = QStringLiteral("0");
    d->m_lng = QStringLiteral("0");
    d->m_lessonType = 10;
    d->m_address = QStringLiteral("127.0.0.1");
    d->m_logTime = QStringLiteral("2026-12-17 09:00:00");
    d->m_userName = QStringLiteral("Student Wang");
    d->m_plat = QStringLiteral("S");
    d->m_cloudLessonFlag = false;
    d->m_usersInRoom.clear();
    d->m_userTypes.clear();
    d->m_enteredRoom = false;
    // Empty means that no board version is settled yet; userTypesAndBoardVersion() puts other
    // starting values here for some of its rows.
    d->m_teacherVersion.clear();
    d->m_teacher.userId = QStringLiteral("501");
    // The launch teacher, the same person as the current teacher at the start. classCodes() lets
    // the current teacher move to 601, after which the two differ until the next init().
    d->m_teacher.roomTeacherId = QStringLiteral("501");
    // One classmate, 8001 of type B. The ids 601 and 4242 used by the tests appear neither here
    // nor as the teacher, which makes them strangers to the handler.
    d->m_studentList = {onetoone_sitin::Student()};
    d->m_studentList[0].userId = QStringLiteral("8001");
    d->m_studentList[0].type = QStringLiteral("B");
    TemporaryParameter *t = TemporaryParameter::gestance();
    // A single address, so there is no second server to move to. The test of the server change
    // replaces this list with two.
    t->m_preferredAddresses = {QVariantMap{{"ip", "127.0.0.1"}, {"port", "5122"}, {"udpPort", 5120}}};
    // "N" goes into the entry on the wire as its flag; after a change of server the handler sets
    // "C". Without this reset, one test's change would show up in the next test's entry.
    t->m_enterFlag = QStringLiteral("N");
    t->m_networkName = QStringLiteral("eth0");
    m_reports.clear();
    m_platform.clearRequests();
}

// QtTest runs this after a failed row as well, so no handler survives into the next init() and
// reacts to the fields being reset.
void TestDuopupilJoin::cleanup()
{
    delete m_handler;
    m_handler = nullptr;
}

// Builds a handler that acts only when the test tells it to. It reads the shared data while being
// constructed, so fields such as the network name, the own type or the addresses have to be set
// before this call.
Handler *TestDuopupilJoin::make(int joinTimeOutMs)
{
    m_link = new FakeTransport;
    Handler::Timing timing;
    // The timers stay out of the way: the test turns the pump and the clock.
    timing.pumpMs = 1000000;
    timing.networkPollMs = 1000000;
    timing.audioQualityMs = 1000000;
    timing.answerMs = 1000000;
    timing.joinTimeOutMs = joinTimeOutMs;
    // Reads the member at the time of the call, so a tick() takes effect on a handler that already
    // exists.
    timing.now = [this] { return m_now; };
    // The same name that init() stores, so that the handler finds the network unchanged.
    timing.networkName = [] { return QStringLiteral("eth0"); };
    // A fixed difference of 250 ms to the server's clock, which c2cDelay() expects to find added
    // to m_now.
    timing.serverTimeDifference = [] { return qint64(250); };
    // The last argument takes the place of the reporting service: reports land in m_reports and
    // can be compared whole.
    m_handler = new Handler(nullptr, m_link, timing,
                            [this](const QString &e, const QJsonObject &o) { m_reports.append({e, o}); });
    return m_handler;
}

// The clock moves before the pump turns, so the pump already sees the new time. Calling tick(3001)
// therefore means one pump turn, 3001 ms later; the pump does not run for the time in between.
void TestDuopupilJoin::tick(qint64 ms)
{
    m_now += ms;
    m_handler->sendMessage();
}

// The network kit with short pauses, as the real-link tests run it.
void TestDuopupilJoin::startKit()
{
    // The pauses are set before onCreate() starts the kit. The tests that call this end with
    // onDestroy(), so the kit starts afresh the next time.
    mars::stn::LongLinkKit::Timings kt;
    // The tests wait up to 20 s for a link, so pauses from 30 to 200 ms leave room for many
    // attempts, also after the room has dropped the link.
    kt.firstPauseMs = 30;
    kt.maxPauseMs = 200;
    mars::stn::LongLinkKit::setTimings(kt);
    LongLinkManager::getInstance();
    mars::stn::LongLinkKit::onCreate();
}

// Settings and records that send the student's link to a room stand-in on port.
bool TestDuopupilJoin::useRoomAt(const QString &iniName, quint16 port)
{
    // Each caller passes its own file name, so no test reads a port that an earlier room has
    // already given up.
    const QString ini = m_dir.filePath(iniName);
    QFile f(ini);
    // The callers wrap this function in QVERIFY, so a file that cannot be written stops the test
    // at once and not after a long wait for a link.
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write(QStringLiteral("[OneToOne]\nlongLinkPort=%1\n").arg(port).toUtf8());
    f.close();
    // Set only after the file is closed, so that its text is on disk when the settings are read.
    // For the same reason the handler must be built after this call.
    LumoSettings::setFilePath(ini);
    onetoone_student::StudentData::gestance()->m_address = ClassroomServerStub::address();
    TemporaryParameter::gestance()->m_preferredAddresses = {QVariantMap{{"ip", ClassroomServerStub::address()}, {"port", "5122"}}};
    return true;
}

// Link-up, the own entry, one synchronize batch, the online list.
void TestDuopupilJoin::join()
{
    // Each line answers what the handler sent before. Link-up brings out entry 1, the own entry
    // brings out history request 2, the complete batch brings out online check 3, and the list of
    // ids opens the queue. The two "response" lines acknowledge numbered frames in between.
    m_link->push(QString::fromLatin1(onetoone_sitin::kLinkUpNotice));
    m_link->push(frame(0, "null", server("enterRoom", R"({"userId":"7"})")));
    m_link->push(frame(1, "null", server("response")));
    m_link->push(frame(2, "null", server("synchronize", R"({"commands":[],"state":"complete"})")));
    m_link->push(frame(3, "null", server("response")));
    m_link->push(frame(0, "null", server("onlineState", R"(["7"])")));
    // A failed check inside a helper leaves the helper only. The calling test goes on, so the
    // first failure reported is the one to look at.
    QVERIFY(m_handler->queueOpen());
}

// The type is "3" only when the name holds "wireless" in small letters; "Wireless" with a capital
// counts as wired, and so does an empty name. The other two rows give "4" as well.
void TestDuopupilJoin::enterRoomFrame_data()
{
    QTest::addColumn<QString>("networkName");
    QTest::addColumn<QString>("netType");
    QTest::newRow("description holding wireless") << "Intel wireless adapter" << "3";
    QTest::newRow("Wireless on a wired interface") << "Wireless" << "4";
    QTest::newRow("eth0") << "eth0" << "4";
    QTest::newRow("none") << "" << "4";
}

void TestDuopupilJoin::enterRoomFrame()
{
    QFETCH(QString, networkName);
    QFETCH(QString, netType);
    // Set before make() to replace the "eth0" of init(), since the entry takes its network type
    // from this name.
    TemporaryParameter::gestance()->m_networkName = networkName;
    make();
    // Being constructed must not send anything; the entry waits for the link-up notice.
    QVERIFY(m_link->sent.isEmpty());
    m_link->push(QString::fromLatin1(onetoone_sitin::kLinkUpNotice));
    QCOMPARE(m_link->sent, QStringList{kEntry.arg(netType)});
    // Skips the eight characters of "1#SYSTEM", so what is left must parse as JSON. This would
    // show a value pasted in without escaping.
    QVERIFY(!QJsonDocument::fromJson(m_link->sent.at(0).mid(8).toUtf8()).isNull());
}

// The digest has to be in the frame but not in the log. The capture starts before make(), so the
// lines written during construction are searched too.
void TestDuopupilJoin::entryLoggedWithoutTheDigest()
{
    LogCapture log;
    make();
    m_link->push(QString::fromLatin1(onetoone_sitin::kLinkUpNotice));
    const QStringList lines = log.lines().filter(QStringLiteral("==m_enterRoomMsg=="));
    // Exactly one line, so that the check of the masked digest below really looks at the entry and
    // not at some other line.
    QCOMPARE(lines.size(), 1);
    QVERIFY(lines.at(0).contains(QStringLiteral("\"MD5Pwd\":\"***\"")));
    QVERIFY(log.lines().filter(QStringLiteral("SECRETDIGEST")).isEmpty());
}

// Pairs of the text handed to the link and the text that goes out. The own user and lesson id are
// added before the closing brace, and an entry gets four more fields at the front of its content.
void TestDuopupilJoin::sending_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("wire");
    QTest::newRow("page goto") << R"({"domain":"page","command":"goto","content":{"page":"1"}})"
                               << R"({"domain":"page","command":"goto","content":{"page":"1"},"userId":"7","lessonId":"9"})";
    // The extra fields follow from "enterRoom" standing anywhere in the text, not from the command
    // itself. They go in at both places where a content object opens, which is why the expected
    // text uses the same placeholder twice.
    QTest::newRow("enterRoom anywhere in the text")
        << R"({"domain":"draw","command":"relay","content":{"inner":{"command":"enterRoom","content":{"a":"1"}}}})"
        << QStringLiteral(R"({"domain":"draw","command":"relay","content":{%1"inner":{"command":"enterRoom","content":{%1"a":"1"}}},"userId":"7","lessonId":"9"})")
               .arg(R"("flag":"N","logTime":"2026-12-17 09:00:00","plat":"S","userName":"O\"Neil \\ Lu",)");
    // With no closing brace there is no place to add the ids, so the text goes out unchanged.
    QTest::newRow("no closing brace") << R"({"domain":"page","command":"goto")" << R"({"domain":"page","command":"goto")";
}

void TestDuopupilJoin::sending()
{
    QFETCH(QString, text);
    QFETCH(QString, wire);
    // A name holding a quote and a backslash stays valid JSON.
    onetoone_student::StudentData::gestance()->m_userName = QStringLiteral("O\"Neil \\ Lu");
    // A static function that reads the shared data directly, so no handler or link is needed here.
    QCOMPARE(onetoone_sitin::LuTCPSocket::outgoingText(text), wire);
    // The row without a closing brace is not JSON to begin with, so only the others are parsed.
    if (wire.endsWith(QLatin1Char('}')))
        QVERIFY(!QJsonDocument::fromJson(wire.toUtf8()).isNull());
}

void TestDuopupilJoin::flagAfterAServerChange()
{
    // The handler can only change servers if the list holds another one, hence the second address.
    TemporaryParameter::gestance()->m_preferredAddresses = {QVariantMap{{"ip", "127.0.0.1"}, {"port", "5122"}},
                                                           QVariantMap{{"ip", "127.0.0.2"}, {"port", "5122"}}};
    make();
    m_link->push(QString::fromLatin1(onetoone_sitin::kLinkUpNotice));
    // The flag is not part of the handler's own text; outgoingText() adds it from
    // TemporaryParameter at the moment of the call. This check therefore has to come before the
    // drops, as the same entry would show "C" after them.
    QVERIFY(onetoone_sitin::LuTCPSocket::outgoingText(m_link->sent.last()).contains(QLatin1String("\"flag\":\"N\"")));
    // After three failures in a row the flag must have gone from "N" to "C".
    for (int i = 0; i < 3; ++i)
        m_link->link(false);
    QCOMPARE(TemporaryParameter::gestance()->m_enterFlag, QStringLiteral("C"));
    // The link comes up at the new server, and the handler has to enter again; that entry must
    // carry the changed flag.
    m_link->push(QString::fromLatin1(onetoone_sitin::kLinkUpNotice));
    QVERIFY(m_link->sent.last().contains(QLatin1String("\"command\":\"enterRoom\"")));
    QVERIFY(onetoone_sitin::LuTCPSocket::outgoingText(m_link->sent.last()).contains(QLatin1String("\"flag\":\"C\"")));
}

// A message from the student must not overtake the join. It stays queued although the lesson is
// marked as started and the clock runs past the resend time five times.
void TestDuopupilJoin::nothingBeforeTheFirstFrame()
{
    make();
    m_handler->setLessonStarted(true);
    m_handler->sendLocalMessage(QStringLiteral(R"({"domain":"page","command":"insert"})"), true, false);
    for (int i = 0; i < 5; ++i)
        tick(3001);
    // Started acknowledged, the queue closed until the join completes.
    QVERIFY(m_link->sent.isEmpty());
}

void TestDuopupilJoin::resendWithoutLimit()
{
    make();
    m_link->push(QString::fromLatin1(onetoone_sitin::kLinkUpNotice));
    // The link-up has put exactly this frame in flight. With no answer to it, it is the one that
    // has to be repeated.
    const QString entry = m_link->sent.at(0);
    m_handler->setLessonStarted(true);
    m_handler->sendLocalMessage(QStringLiteral(R"({"domain":"page","command":"insert"})"), true, false);
    // Exactly 3000 ms is not enough: the resend needs more than 3000, which is why the loop below
    // steps by 3001.
    tick(3000);
    QCOMPARE(m_link->sent.size(), 1);
    // Twenty rounds, each adding one copy of the same frame with its old number, so there is no
    // upper limit and no new number. The page command queued above stays behind it the whole time.
    for (int i = 1; i <= 20; ++i) {
        tick(3001);
        QCOMPARE(m_link->sent.size(), 1 + i);
        QCOMPARE(m_link->sent.last(), entry);
    }
    // One plain response is enough to settle the frame, however many copies went out.
    m_link->push(frame(1, "null", server("response")));
    QVERIFY(m_handler->acknowledged());
}

void TestDuopupilJoin::firstPumpNumberFollowsTheJoin()
{
    make();
    join();
    // The join's own numbers: the entry, one synchronize, the online check.
    int last = 0;
    // Frames starting with "0#" are acknowledgements and carry no number of their own, so they are
    // passed over. "3#SYSTEM..." is cut at the first # and gives 3.
    for (const QString &s : m_link->sent) {
        if (!s.startsWith(QLatin1String("0#")))
            last = s.left(s.indexOf(QLatin1Char('#'))).toInt();
    }
    // Entry 1, history request 2, online check 3. A different value means that the join sent more
    // or fewer numbered frames than it should.
    QCOMPARE(last, 3);
    m_handler->setLessonStarted(true);
    m_handler->sendLocalMessage(QStringLiteral(R"({"domain":"page","command":"insert"})"), true, false);
    tick(50);
    // The student's first message continues the same count, so here it is number 4. It has no
    // SYSTEM after the #, unlike the frames of the join.
    QCOMPARE(m_link->sent.last(), QStringLiteral(R"(%1#{"domain":"page","command":"insert"})").arg(last + 1));
}

// An answer leaves the handler by one of two ways, and both have to remember it for sending again.
void TestDuopupilJoin::lastAnswer_data()
{
    QTest::addColumn<bool>("pumped");
    QTest::newRow("sent directly") << false;
    QTest::newRow("sent by the pump") << true;
}

// Sends an answer, then asks for it again, and expects the same frame with the same number, not a
// new one.
void TestDuopupilJoin::lastAnswer()
{
    QFETCH(bool, pumped);
    make();
    join();
    const QString answer = QStringLiteral(R"({"domain":"draw","command":"questionAnswer","content":{"a":"B"}})");
    if (pumped) {
        m_handler->setLessonStarted(true);
        m_handler->sendLocalMessage(answer, true, false);
        tick(50);
    } else {
        // The text is passed without a number. The check below looks only at the end of the frame,
        // so it holds whatever the handler puts in front.
        m_handler->sendMessage(answer);
    }
    const QString sent = m_link->sent.last();
    QVERIFY(sent.endsWith(answer));
    // Started by hand, since nothing should wait for the long answer time set in make(). It must
    // be running for the next check to show that sending again stops it.
    m_handler->answerTimer()->start();
    m_handler->reSubmitAnswer();
    QVERIFY(!m_handler->answerTimer()->isActive());
    QCOMPARE(m_link->sent.last(), sent);
    // Two equal entries in the list: the first sending and the repeat, with the number unchanged.
    QCOMPARE(m_link->sent.count(sent), 2);
}

// The time-out counts as a failure only if no entry answer came before it.
void TestDuopupilJoin::joinTimeOut_data()
{
    QTest::addColumn<bool>("answeredBefore");
    QTest::newRow("no answer") << false;
    QTest::newRow("answered before") << true;
}

// Calls the time-out directly, so no time has to pass. Without an answer it must raise one signal
// and one report; with an answer it must do neither.
void TestDuopupilJoin::joinTimeOut()
{
    QFETCH(bool, answeredBefore);
    make();
    QSignalSpy result(m_handler, &Handler::autoChangeIpResult);
    m_link->push(QString::fromLatin1(onetoone_sitin::kLinkUpNotice));
    if (answeredBefore)
        m_link->push(frame(0, "null", server("enterRoom", R"({"userId":"7"})")));
    m_handler->socketTimeOut();
    if (answeredBefore) {
        QCOMPARE(result.size(), 0);
        // Other reports are allowed here, so the list is searched for the time-out's message and
        // not expected to be empty.
        for (const auto &r : m_reports)
            QVERIFY(r.second.value("errMsg").toString() != QStringLiteral("socket连接超时"));
        return;
    }
    QCOMPARE(result.size(), 1);
    QCOMPARE(result.at(0).at(0).toString(), QStringLiteral("autoChangeIpFail"));
    QCOMPARE(m_reports.size(), 1);
    QCOMPARE(m_reports.at(0).first, QStringLiteral("lessonBaseInfo"));
    // The whole object is compared, so a missing or extra key fails too. The address is the
    // m_address of init().
    QCOMPARE(m_reports.at(0).second,
             (QJsonObject{{"result", "0"}, {"server_ip", "127.0.0.1"}, {"errMsg", QStringLiteral("socket连接超时")}}));
    // A late answer is still handled: the history request follows.
    m_link->push(frame(0, "null", server("enterRoom", R"({"userId":"7"})")));
    // The time-out does not close the door: the handler still accepts the answer and goes on with
    // the join.
    QVERIFY(m_handler->enterRoomAnswered());
    QVERIFY(m_link->sent.last().contains(QLatin1String("\"command\":\"synchronize\"")));
}

// The counterpart of the direct call above: the timer itself must start with the handler, as no
// link-up is pushed here. It runs on real time, not on m_now, so QTRY_COMPARE has to let the event
// loop turn.
void TestDuopupilJoin::joinTimeOutTimerFires()
{
    make(30);
    QSignalSpy result(m_handler, &Handler::autoChangeIpResult);
    QTRY_COMPARE(result.size(), 1);
    QCOMPARE(m_reports.size(), 1);
}

// Feeds the commands to applyMessage() directly, past the link and its numbering. The plan has to
// come first, because the column command names only the column and belongs to the plan last
// received.
void TestDuopupilJoin::columnMemory()
{
    make();
    m_handler->applyMessage(QStringLiteral(R"({"domain":"draw","command":"lessonPlan","content":{"planId":"P","columns":)"
                                           R"([{"columnId":"C","columnType":1,"questions":["q1","q2"]}]}})"),
                            QStringLiteral("501"));
    m_handler->applyMessage(QStringLiteral(R"({"domain":"draw","command":"column","content":{"columnId":"C","pageIndex":"0"}})"),
                            QStringLiteral("501"));
    // A page 0 that was stored must come back as 0. The next check shows that a column not seen
    // before gives 1, so the two cases can be told apart.
    QCOMPARE(m_handler->getCurrentCoursewarePage(QStringLiteral("P"), QStringLiteral("C")), 0);
    QCOMPARE(m_handler->getCurrentCoursewarePage(QStringLiteral("P"), QStringLiteral("never")), 1);
}

// Lines that do not have the form number#{sender:time}#text, or that break inside it. They are
// pushed after a finished join, when there is a working queue to be harmed.
void TestDuopupilJoin::badPushes_data()
{
    QTest::addColumn<QString>("line");
    QTest::newRow("empty") << QString();
    // The three bytes are not valid UTF-8, so fromUtf8() replaces them before the push. The line
    // keeps its frame and its JSON shape, with odd characters in the value.
    QTest::newRow("not UTF-8") << QString::fromUtf8("3#{null:1}#{\"a\":\"\xff\xfe\xc0\"}");
    // The filler alone is 256 * 1024 = 262144 characters, so together with the frame around it the
    // line is longer than that.
    QTest::newRow("longer than a frame") << QStringLiteral("4#{null:1}#{\"a\":\"%1\"}").arg(QString(256 * 1024, 'x'));
    QTest::newRow("without #") << QStringLiteral(R"({"domain":"server","command":"response"})");
    QTest::newRow("not JSON") << QStringLiteral("5#{null:1}#{not json");
}

// The bad line may be ignored or answered; what counts is that the next message from the student
// still leaves the queue.
void TestDuopupilJoin::badPushes()
{
    QFETCH(QString, line);
    make();
    join();
    m_link->push(line);
    m_handler->setLessonStarted(true);
    m_handler->sendLocalMessage(QStringLiteral(R"({"domain":"page","command":"insert"})"), true, false);
    tick(50);
    QVERIFY(m_link->sent.last().endsWith(QLatin1String(R"({"domain":"page","command":"insert"})")));
}

// No event loop turns between make() and the first check, so a list that was requested later would
// not be counted yet.
void TestDuopupilJoin::lessonPlansBeforeTheLink()
{
    make();
    // Created first, its list loaded before the handler returns.
    QCOMPARE(m_platform.count(QStringLiteral("/api/lessonPlan/getLessonList")), 1);
    QVERIFY(m_handler->lessonPlanAdapter());
    // One fetch and nothing sent: the plans come over HTTP and do not depend on the link.
    QCOMPARE(m_handler->lessonPlanAdapter()->fetchCount(), 1);
    QVERIFY(m_link->sent.isEmpty());
}

// Keeps the order of the emissions, as some tests care about which code comes first, for example
// {52, 2} at the end of the join.
QList<int> TestDuopupilJoin::codes(const QSignalSpy &spy) const
{
    QList<int> out;
    for (const QList<QVariant> &args : spy)
        out << args.at(0).toInt();
    return out;
}

// Only the own entry with the number 0 moves the join on. With number 5 the own entry gives no
// codes and no history request, and another user's entry gives code 4 alone.
void TestDuopupilJoin::entryAnswers_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QList<int>>("expected");
    QTest::addColumn<bool>("history"); // a synchronize request follows
    QTest::newRow("own, seq 0") << frame(0, "null", server("enterRoom", R"({"userId":"7","userType":"A"})"))
                                << QList<int>{1, 4} << true;
    QTest::newRow("own, another seq") << frame(5, "null", server("enterRoom", R"({"userId":"7","userType":"A"})"))
                                      << QList<int>{} << false;
    QTest::newRow("another user") << frame(0, "null", server("enterRoom", R"({"userId":"8001","userType":"B"})"))
                                  << QList<int>{4} << false;
}

void TestDuopupilJoin::entryAnswers()
{
    QFETCH(QString, line);
    QFETCH(QList<int>, expected);
    QFETCH(bool, history);
    make();
    m_link->push(QString::fromLatin1(onetoone_sitin::kLinkUpNotice));
    // Created after the link-up, and the sent list is emptied next, so that the checks see only
    // what the pushed line causes.
    QSignalSpy sync(m_handler, &Handler::sigEnterOrSync);
    m_link->sent.clear();
    m_link->push(line);
    QCOMPARE(codes(sync), expected);
    // True in all three rows, also for another user's entry and for the own entry with another
    // number.
    QVERIFY(m_handler->enterRoomAnswered());
    const onetoone_student::StudentData *d = onetoone_student::StudentData::gestance();
    QVERIFY(d->m_enteredRoom);
    // The rows have no column for the user, so the id is read from the line itself; it decides
    // which type is expected in the map.
    const QString id = line.contains(QLatin1String("\"userId\":\"7\"")) ? QStringLiteral("7") : QStringLiteral("8001");
    QCOMPARE(d->m_userTypes.value(id), id == QLatin1String("7") ? QStringLiteral("A") : QStringLiteral("B"));
    QCOMPARE(m_link->sent.filter(QStringLiteral("\"command\":\"synchronize\"")).size(), history ? 1 : 0);
    if (history)
        QCOMPARE(m_link->sent.last(),
                 QStringLiteral(R"(2#SYSTEM{"command":"synchronize","content":{"currentIndex":"0","includeSelfMsg":"1"},"domain":"system"})"));
}

// The codes depend on the number of people and the own type: alone gives none, two give 4, and a
// student of type B gets 6 on top.
void TestDuopupilJoin::onlineList_data()
{
    QTest::addColumn<QString>("ownType");
    QTest::addColumn<QString>("ids");
    QTest::addColumn<QList<int>>("expected");
    QTest::newRow("only the student") << "A" << R"(["7"])" << QList<int>{};
    QTest::newRow("two, type A") << "A" << R"(["7","501"])" << QList<int>{4};
    QTest::newRow("two, type B") << "B" << R"(["7","501"])" << QList<int>{4, 6};
}

void TestDuopupilJoin::onlineList()
{
    QFETCH(QString, ownType);
    QFETCH(QString, ids);
    QFETCH(QList<int>, expected);
    // Changed before make(), as init() has set type A.
    onetoone_student::StudentData::gestance()->m_selfInfo.type = ownType;
    make();
    QSignalSpy sync(m_handler, &Handler::sigEnterOrSync);
    // No join has taken place here, not even a link-up. The list of online ids alone opens the
    // queue, even when it holds only the student.
    QVERIFY(!m_handler->queueOpen());
    m_link->push(frame(0, "null", server("onlineState", ids)));
    QCOMPARE(codes(sync), expected);
    QVERIFY(m_handler->queueOpen());
}

// Each version part has to be compared as a number of its own. Written together, 2.9.10000 would
// be 2910000 and 3.11.35 only 31135, so the older version would seem newer. The last two rows
// start with a settled version, which stays as it is.
void TestDuopupilJoin::userTypesAndBoardVersion_data()
{
    QTest::addColumn<QString>("boardBefore");
    QTest::addColumn<QString>("appVersion");
    QTest::addColumn<bool>("newBoard");
    QTest::addColumn<bool>("toOld");
    QTest::addColumn<QString>("boardAfter");
    QTest::newRow("3.11.35001") << "" << "3.11.35001" << true << false << "3.10.19";
    QTest::newRow("3.11.35") << "" << "3.11.35" << true << false << "3.10.19";
    QTest::newRow("2.9.10000") << "" << "2.9.10000" << false << false << "2.3.2";
    // Once the old board is settled, a newer teacher does not bring the new one back.
    QTest::newRow("old board already") << "2.3.2" << "3.11.35001" << false << false << "2.3.2";
    // The other way round, the signal about the old version is raised, yet the stored version
    // stays 3.10.19 and the new board is still reported as usable.
    QTest::newRow("new board, old teacher") << "3.10.19" << "2.9.10000" << true << true << "3.10.19";
}

void TestDuopupilJoin::userTypesAndBoardVersion()
{
    QFETCH(QString, boardBefore);
    QFETCH(QString, appVersion);
    QFETCH(bool, newBoard);
    QFETCH(bool, toOld);
    QFETCH(QString, boardAfter);
    onetoone_student::StudentData *d = onetoone_student::StudentData::gestance();
    d->m_teacherVersion = boardBefore;
    make();
    QSignalSpy could(m_handler, &Handler::sigCouldUseNewBoard);
    QSignalSpy old(m_handler, &Handler::sigTeaChangeVersionToOld);
    // The list also holds the student, with the same version in all rows. The outcome changes only
    // with the teacher's version, so that is the one being judged.
    m_link->push(frame(6, "null", server("deviceInfos", QStringLiteral(R"([{"userId":"501","userType":"teacher","appVersion":"%1","sysInfo":"mac"},)"
                                                                    R"({"userId":"7","userType":"A","appVersion":"3.0.1","sysInfo":"linux"}])")
                                                         .arg(appVersion))));
    QCOMPARE(d->m_userTypes.value("501"), QStringLiteral("teacher"));
    QCOMPARE(d->m_userTypes.value("7"), QStringLiteral("A"));
    // Raised once in every row, also when the answer is no. The argument says which board, so
    // counting the signal alone would not be enough.
    QCOMPARE(could.size(), 1);
    QCOMPARE(could.at(0).at(0).toBool(), newBoard);
    QCOMPARE(old.size(), toOld ? 1 : 0);
    QCOMPARE(d->m_teacherVersion, boardAfter);
}

// The teacher and the server may end the class, by either command; a student or a stranger may
// not.
void TestDuopupilJoin::classEnd_data()
{
    QTest::addColumn<QString>("sender");
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("ends");
    QTest::newRow("teacher, finishClass") << "501" << "finishClass" << true;
    QTest::newRow("teacher, finishClassNow") << "501" << "finishClassNow" << true;
    QTest::newRow("server") << "null" << "finishClass" << true;
    QTest::newRow("a student") << "8001" << "finishClass" << false;
    QTest::newRow("a stranger") << "4242" << "finishClass" << false;
}

void TestDuopupilJoin::classEnd()
{
    QFETCH(QString, sender);
    QFETCH(QString, command);
    QFETCH(bool, ends);
    // Not reset by init(), and an earlier row may have left it true, which would hide a refusal
    // that failed.
    TemporaryParameter::gestance()->m_classEnded = false;
    make();
    QSignalSpy end(m_handler, &Handler::sigStudentEndClass);
    QSignalSpy sync(m_handler, &Handler::sigEnterOrSync);
    m_link->push(frame(7, sender, QStringLiteral(R"({"domain":"control","command":"%1","content":{}})").arg(command)));
    // Answered either way.
    QVERIFY(m_link->sent.last().contains(QLatin1String("\"currentIndex\":\"7\"")));
    // The three results have to agree: the signal, the handler's own state and the shared flag. If
    // one moved without the others, parts of the program would disagree on whether the class is
    // over.
    QCOMPARE(end.size(), ends ? 1 : 0);
    if (ends)
        QCOMPARE(end.at(0).at(0).toString(), sender);
    QCOMPARE(m_handler->classFinished(), ends);
    QCOMPARE(TemporaryParameter::gestance()->m_classEnded, ends);
    // The end of the class has a signal of its own and must not show up as a board code as well.
    QVERIFY(sync.isEmpty());
}

// After the end of the class the teacher's leaving is expected and no longer reported, while a
// student's still is. Each frame has a new number, because a repeat of the same number and text
// would be dropped and prove nothing.
void TestDuopupilJoin::leavingAfterTheEnd()
{
    make();
    QSignalSpy left(m_handler, &Handler::sigExitRoomIds);
    const QString teacherLeaves = frame(8, "null", server("exitRoom", R"({"userId":"501"})"));
    m_link->push(teacherLeaves);
    QCOMPARE(left.size(), 1);
    m_link->push(frame(9, "null", server("exitRoom", R"({"userId":"8001"})")));
    QCOMPARE(left.size(), 2);
    QCOMPARE(left.at(1).at(0).toString(), QStringLiteral("8001"));
    m_link->push(frame(10, "501", R"({"domain":"control","command":"finishClass","content":{}})"));
    m_link->push(frame(11, "null", server("exitRoom", R"({"userId":"501"})")));
    // Still 2: the end itself raises nothing here, and the teacher's second leaving is kept quiet.
    QCOMPARE(left.size(), 2);
    m_link->push(frame(12, "null", server("exitRoom", R"({"userId":"8001"})")));
    QCOMPARE(left.size(), 3);
    // Only the server reports a leaving.
    m_link->push(frame(13, "8001", server("exitRoom", R"({"userId":"7"})")));
    QCOMPARE(left.size(), 3);
}

// The teacher and the server may ask for the measurement; a student's request gets neither a
// report nor an answer.
void TestDuopupilJoin::c2cDelay_data()
{
    QTest::addColumn<QString>("sender");
    QTest::addColumn<QString>("teaS");
    QTest::addColumn<QString>("sentTeaS"); // empty: refused
    QTest::newRow("numbers") << "501" << "100" << "100";
    QTest::newRow("tea_s not a number") << "null" << "abc" << "0";
    QTest::newRow("from a student") << "8001" << "100" << "";
}

void TestDuopupilJoin::c2cDelay()
{
    QFETCH(QString, sender);
    QFETCH(QString, teaS);
    QFETCH(QString, sentTeaS);
    make();
    m_link->push(frame(14, sender, server("c2cDelay", QStringLiteral(R"({"tea_s":"%1","server_s":"200"})").arg(teaS))));
    // The handler's own time corrected by the server difference: a clock at 1000000 gives 1000250.
    const QString stu = QString::number(m_now + 250);
    // An empty expectation marks the refused row. Both ways out are checked, the report and the
    // frame.
    if (sentTeaS.isEmpty()) {
        QVERIFY(m_reports.isEmpty());
        QVERIFY(m_link->sent.filter(QStringLiteral("c2cDelay")).isEmpty());
        return;
    }
    QCOMPARE(m_reports.size(), 1);
    QCOMPARE(m_reports.at(0).first, QStringLiteral("c2cDelay"));
    // The report keeps the teacher's value as it came, so "abc" stays "abc" here.
    QCOMPARE(m_reports.at(0).second,
             (QJsonObject{{"socketIp", "127.0.0.1"}, {"tea_s", teaS}, {"server_s", "200"}, {"stu", stu}}));
    // In the answer the same value has to be a number, so "abc" becomes "0". The frame is numbered
    // 0, outside the count of the queue.
    QCOMPARE(m_link->sent.last(),
             QStringLiteral(R"(0#SYSTEM{"command":"c2cDelay","content":{"tea_s":"%1","server_s":"200","stu":"%2"},"domain":"system"})")
                 .arg(sentTeaS, stu));
}

// Checks the bytes that reach a server, which the fake link cannot show: there the list holds the
// handler's text before outgoingText() has added its fields.
void TestDuopupilJoin::entryOnTheWire()
{
    QVERIFY(m_dir.isValid());
    startKit();
    ClassroomServerStub room;
    QVERIFY(room.start());
    QVERIFY(useRoomAt(QStringLiteral("lumo.ini"), room.port()));
    {
        // Built with the defaults, so it has its own link and real timers. The settings written
        // above must be in place by now, and the inner scope ends its life before the kit is
        // destroyed.
        Handler handler;
        // Waits for the first packet with the command number 1001, up to 20 s, as the link has to
        // be set up in the background.
        QTRY_VERIFY_WITH_TIMEOUT(!room.packets(1001).isEmpty(), 20000);
        // Derived from the same text as the fake-link test, with the two additions made by hand:
        // four fields at the front of the content and the ids before the last brace. A change to
        // the entry then needs only one edit in this file.
        const QByteArray expected =
            kEntry.arg("4")
                .replace(QLatin1String("\"content\":{"),
                         QLatin1String(R"("content":{"flag":"N","logTime":"2026-12-17 09:00:00","plat":"S","userName":"Student Wang",)"))
                .replace(QLatin1String("\"domain\":\"system\"}"),
                         QLatin1String(R"("domain":"system","userId":"7","lessonId":"9"})"))
                .toUtf8();
        QCOMPARE(room.packets(1001).first().body, expected);
        // The texts bring their own "0#", so they go out directly and not through the numbered
        // queue.
        handler.sendMessage(QStringLiteral(R"(0#{"domain":"page","command":"goto","content":{"page":"1"}})"));
        handler.sendMessage(QStringLiteral(R"(0#{"domain":"page","command":"goto","content":{"page":"2"}})"));
        QTRY_COMPARE(room.packets(1001).size(), 3);
        // The packets have a sequence of their own below the text. It goes up by one although both
        // texts carry the number 0.
        QCOMPARE(room.packets(1001).at(2).sequence, room.packets(1001).at(1).sequence + 1);
        handler.disconnectSocket(true);
    }
    // Reached when the handler's scope has closed, so no handler is left that could still use the
    // kit.
    mars::stn::LongLinkKit::onDestroy();
}

// The whole join against the one-to-one room: the entry answered with the
// student's type, two synchronize batches, the online list; a withheld
// response resent until the late answer; the link dropped and entered again.
void TestDuopupilJoin::joinInTheRoom()
{
    QVERIFY(m_dir.isValid());
    startKit();
    OneToOneRoomStub room;
    QVERIFY(room.start());
    room.setEntryUserType(QStringLiteral("student_A"));
    room.setOnlineIds({QStringLiteral("501"), QStringLiteral("7")});
    // Three lines with a batch size of 2 make two batches, 2 and 1, so the handler has to ask for
    // the history twice.
    for (int page = 1; page <= 3; ++page)
        room.addHistory(QStringLiteral("501"), OneToOneRoomStub::object(QStringLiteral("page"), QStringLiteral("goto"),
                                                                        {{QStringLiteral("page"), QString::number(page)}}));
    room.setBatchSize(2);
    QVERIFY(useRoomAt(QStringLiteral("lumo-room.ini"), room.port()));
    onetoone_student::StudentData *d = onetoone_student::StudentData::gestance();
    {
        Handler::Timing timing;
        // Shortened so that several resends fit into the waiting time below.
        timing.resendAfterMs = 300;
        timing.networkName = [] { return QStringLiteral("eth0"); };
        // A null link makes the handler use the real one; only the timing and the reports are
        // replaced.
        Handler handler(nullptr, nullptr, timing, [this](const QString &e, const QJsonObject &o) { m_reports.append({e, o}); });
        QTRY_VERIFY_WITH_TIMEOUT(handler.queueOpen(), 20000);
        QVERIFY(handler.enterRoomAnswered());
        QCOMPARE(d->m_userTypes.value(QStringLiteral("7")), QStringLiteral("student_A"));
        const QList<OneToOneRoomStub::Frame> syncs = room.frames(QStringLiteral("synchronize"));
        // One request per batch. A third would mean that the handler did not notice the end of the
        // history.
        QCOMPARE(syncs.size(), 2);
        QCOMPARE(syncs.at(0).content.value(QStringLiteral("includeSelfMsg")).toString(), QStringLiteral("1"));
        // The second batch is asked for like the first: the join is not over.
        QCOMPARE(syncs.at(1).content.value(QStringLiteral("includeSelfMsg")).toString(), QStringLiteral("1"));
        QCOMPARE(room.frames(QStringLiteral("onlineState")).size(), 1);
        // Other reports may come before it, so the list is searched for the successful entry and
        // not read at a fixed place.
        bool joined = false;
        for (const auto &r : m_reports)
            joined |= r.first == QLatin1String("lessonBaseInfo") && r.second.value("result").toString() == QLatin1String("1");
        QVERIFY(joined);

        // No answer: the frame goes again and again, the next one waits.
        room.setWithholdAll(true);
        handler.setLessonStarted(true);
        // Two messages that differ only in their page, so the room can tell which one it received.
        handler.sendLocalMessage(QStringLiteral(R"({"domain":"page","command":"goto","content":{"page":"1"}})"), true, false);
        handler.sendLocalMessage(QStringLiteral(R"({"domain":"page","command":"goto","content":{"page":"2"}})"), true, false);
        // At least three copies, as the number depends on the timing. Only page 1 may be among
        // them: the second message has to wait until the first is answered.
        QTRY_VERIFY_WITH_TIMEOUT(room.frames(QStringLiteral("goto")).size() >= 3, 10000);
        for (const OneToOneRoomStub::Frame &g : room.frames(QStringLiteral("goto")))
            QCOMPARE(g.content.value(QStringLiteral("page")).toString(), QStringLiteral("1"));
        // The late answer lets the next one out.
        QVERIFY(room.releaseWithheld() >= 1);
        // Looks at the last frame, since more copies of page 1 may have been on their way when the
        // answer was released.
        QTRY_VERIFY_WITH_TIMEOUT(room.frames(QStringLiteral("goto")).last().content.value(QStringLiteral("page")).toString()
                                     == QLatin1String("2"),
                                 10000);

        // The link drops: back up, the student enters again and asks for
        // the history without its own messages.
        room.dropLink();
        // At least two and not exactly two, because setting up the link again may take more than
        // one entry.
        QTRY_VERIFY_WITH_TIMEOUT(room.frames(QStringLiteral("enterRoom")).size() >= 2, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(room.frames(QStringLiteral("synchronize")).size() >= 3, 20000);
        // The third request is the first one after the drop. The student's own messages were
        // already applied here, so this time they are left out with "0".
        QCOMPARE(room.frames(QStringLiteral("synchronize")).at(2).content.value(QStringLiteral("includeSelfMsg")).toString(),
                 QStringLiteral("0"));
        handler.disconnectSocket(true);
    }
    mars::stn::LongLinkKit::onDestroy();
}

// The last row has 10,000 strokes and the document before them, 10,001 lines. With 1001 lines per
// batch, nine batches hold 9009 and the tenth takes the remaining 992.
void TestDuopupilJoin::historyScripts_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<int>("batches");
    QTest::newRow("one batch, complete") << "pages" << 1;
    QTest::newRow("startClass and avControl in the history") << "classStarted" << 1;
    QTest::newRow("10,000 trail lines") << "trails" << 10;
}

// The history the room replays in its synchronize answers reaches the
// student whole: the join ends in one online check whatever its size, a
// replayed class start and play setting keep their server times, every
// replayed stroke is on the page.
void TestDuopupilJoin::historyScripts()
{
    QFETCH(QString, script);
    QFETCH(int, batches);
    QVERIFY(m_dir.isValid());
    startKit();
    OneToOneRoomStub room;
    QVERIFY(room.start());
    room.setOnlineIds({QStringLiteral("501"), QStringLiteral("7")});
    const QString course = OneToOneRoomStub::object(
        QStringLiteral("draw"), QStringLiteral("courware"),
        {{QStringLiteral("docId"), QStringLiteral("d1")},
         {QStringLiteral("urls"), QJsonArray{QStringLiteral("http://127.0.0.1:9/p1.png")}}});
    // The document has to come first, as the later strokes are drawn on its page.
    room.addHistory(QStringLiteral("501"), course, 1700000000000);
    // The class start lies 100 s after the document and the play setting 200 s after it. With
    // different times, a mix-up between the lines or with the time of arrival would show.
    const qint64 startMs = 1700000100000;
    const qint64 avMs = 1700000200000;
    int trails = 0;
    if (script == QLatin1String("classStarted")) {
        room.addHistory(QStringLiteral("501"), OneToOneRoomStub::object(QStringLiteral("server"), QStringLiteral("startClass")),
                        startMs);
        room.addHistory(QStringLiteral("501"),
                        OneToOneRoomStub::object(QStringLiteral("control"), QStringLiteral("avControl"),
                                                 {{QStringLiteral("avType"), QStringLiteral("audio")},
                                                  {QStringLiteral("avUrl"), QStringLiteral("http://127.0.0.1:9/a.mp3")},
                                                  {QStringLiteral("controlType"), QStringLiteral("play")},
                                                  {QStringLiteral("startTime"), QStringLiteral("0")}}),
                        avMs);
    } else if (script == QLatin1String("trails")) {
        trails = 10000;
        room.setBatchSize(1001);
        const QString trail = OneToOneRoomStub::object(
            QStringLiteral("draw"), QStringLiteral("trail"),
            {{QStringLiteral("color"), QStringLiteral("ff0000")}, {QStringLiteral("type"), QStringLiteral("pencil")},
             {QStringLiteral("width"), QStringLiteral("0.006")},
             {QStringLiteral("trail"), QJsonArray{QJsonObject{{"x", "0.1"}, {"y", "0.1"}}, QJsonObject{{"x", "0.2"}, {"y", "0.2"}}}}});
        // The strokes are equal except for their time. They must still count as 10,000 separate
        // ones and not be merged as repeats.
        for (int i = 0; i < trails; ++i)
            room.addHistory(QStringLiteral("501"), trail, 1700000000000 + i);
    }
    QVERIFY(useRoomAt(QStringLiteral("lumo-%1.ini").arg(script), room.port()));
    TemporaryParameter *t = TemporaryParameter::gestance();
    // Both fields are left alone by init(), so an older start time or play setting could otherwise
    // pass for the replayed one.
    t->m_startClassTimeText.clear();
    t->m_playSetting = AudioVideoPlaySetting();
    {
        Handler::Timing timing;
        timing.networkName = [] { return QStringLiteral("eth0"); };
        Handler handler(nullptr, nullptr, timing, [](const QString &, const QJsonObject &) {});
        // A longer wait than in the other tests, as ten large batches have to arrive and be
        // applied first.
        QTRY_VERIFY_WITH_TIMEOUT(handler.queueOpen(), 60000);
        // Exact counts: a request too many would replay lines twice, and a second online check
        // would mean that the join ended twice.
        QCOMPARE(room.frames(QStringLiteral("synchronize")).size(), batches);
        QCOMPARE(room.frames(QStringLiteral("onlineState")).size(), 1);
        QVERIFY(handler.pages().hasDocument(QStringLiteral("d1")));
        if (script == QLatin1String("classStarted")) {
            // The time written in the replayed line, not the moment at which the handler read it.
            QCOMPARE(t->m_startClassTimeText, QString::number(startMs));
            QCOMPARE(t->m_playSetting.avTimestamp, avMs);
            QCOMPARE(t->m_playSetting.avType, QStringLiteral("audio"));
        }
        if (trails) {
            const QList<MessageModel> pages = handler.pages().pages(QStringLiteral("d1"));
            QVERIFY(!pages.isEmpty());
            // Counted over the messages of one page, so a stroke that is lost, doubled or put on
            // another page changes the sum.
            int strokes = 0;
            // On the page the history left current.
            for (const Msg *m : pages.value(handler.pages().currentPage()).getMsgs())
                strokes += m->msg.contains(QLatin1String("\"trail\""));
            QCOMPARE(strokes, trails);
        }
        handler.disconnectSocket(true);
    }
    mars::stn::LongLinkKit::onDestroy();
}

// ---- the inbound commands of the class, row by row -------------------------

void TestDuopupilJoin::classCodes_data()
{
    // The frame's sender, its text, the page right before, the codes in order, and the page right
    // after. An empty list of codes means that the command is answered but does not reach the
    // board.
    QTest::addColumn<QString>("sender");
    QTest::addColumn<QString>("json");
    QTest::addColumn<QString>("pageRightBefore");
    QTest::addColumn<QList<int>>("expected");
    QTest::addColumn<QString>("pageRightAfter");
    // Command, user and value are filled in by the small function below; requests leave the value
    // empty.
    const QString auth = QStringLiteral(R"({"domain":"auth","command":"%1","content":{"userId":"%2","auth":"%3"}})");
    auto a = [&auth](const char *c, const char *user, const char *value) { return auth.arg(c, user, value); };
    QTest::newRow("enterFailed") << "null" << server("enterFailed", R"({"reason":"full"})") << "0" << QList<int>{0} << "0";
    QTest::newRow("kickOut") << "null" << server("kickOut") << "0" << QList<int>{80} << "0";
    QTest::newRow("gotoPageRequest") << "8001" << a("gotoPageRequest", "8001", "") << "0" << QList<int>{8} << "0";
    QTest::newRow("exitRequest") << "8001" << a("exitRequest", "8001", "") << "0" << QList<int>{10} << "0";
    QTest::newRow("enterRoomRequest") << "8001" << a("enterRoomRequest", "8001", "") << "0" << QList<int>{11} << "0";
    QTest::newRow("finishResp 1") << "501" << a("finishResp", "7", "1") << "0" << QList<int>{56} << "0";
    QTest::newRow("finishResp 0") << "501" << a("finishResp", "7", "0") << "0" << QList<int>{64} << "0";
    // The value "1" or "0" picks the code, and the user decides whether it concerns this student
    // at all: the same command for 8001 gives no code.
    QTest::newRow("enterRoom 1, own") << "501" << a("enterRoom", "7", "1") << "0" << QList<int>{66} << "0";
    QTest::newRow("enterRoom 0, own") << "501" << a("enterRoom", "7", "0") << "0" << QList<int>{67} << "0";
    QTest::newRow("enterRoom, another student") << "501" << a("enterRoom", "8001", "1") << "0" << QList<int>{} << "0";
    QTest::newRow("exit 1, own") << "501" << a("exit", "7", "1") << "0" << QList<int>{63} << "0";
    QTest::newRow("exit 0, own") << "501" << a("exit", "7", "0") << "0" << QList<int>{64} << "0";
    QTest::newRow("exit, another student") << "501" << a("exit", "8001", "1") << "0" << QList<int>{} << "0";
    // Taking the right away gives 72 when the student had it and 71 when not, so the code depends
    // on the state before. Granting gives 70 in both cases.
    QTest::newRow("gotoPage 0 with the right") << "501" << a("gotoPage", "7", "0") << "1" << QList<int>{72} << "0";
    QTest::newRow("gotoPage 1 with the right") << "501" << a("gotoPage", "7", "1") << "1" << QList<int>{70} << "1";
    QTest::newRow("gotoPage 1 without") << "501" << a("gotoPage", "7", "1") << "0" << QList<int>{70} << "1";
    QTest::newRow("gotoPage 0 without") << "501" << a("gotoPage", "7", "0") << "0" << QList<int>{71} << "0";
    QTest::newRow("gotoPage, another student") << "501" << a("gotoPage", "8001", "1") << "0" << QList<int>{} << "0";
    QTest::newRow("settinginfo") << "501"
                                 << R"({"domain":"control","command":"settinginfo","content":{"userId":"501","infos":{"camera":"1","microphone":"0"}}})"
                                 << "0" << QList<int>{68} << "0";
    QTest::newRow("changeAudio") << "null" << server("changeAudio", R"({"supplier":"2","videoType":"1"})") << "0"
                                 << QList<int>{61} << "0";
    // A class start raises two codes in this order, 61 first and then 4.
    QTest::newRow("startClass, the launch teacher") << "501" << server("startClass", R"({"totalTime":"45"})") << "0"
                                                    << QList<int>{61, 4} << "0";
    // Only the server or the teacher in charge hands the class to another teacher.
    QTest::newRow("startClass, another teacher") << "601" << server("startClass", R"({"totalTime":"45"})") << "0"
                                                 << QList<int>{} << "0";
    // A stranger cannot make itself the teacher: 601 naming 601 has no effect, while the same text
    // from the server, in the next row, gives 1101 and then 4.
    QTest::newRow("smResp, another id naming itself") << "601" << a("smResp", "601", "") << "0" << QList<int>{} << "0";
    QTest::newRow("smResp, another id") << "null" << a("smResp", "601", "") << "0" << QList<int>{1101, 4} << "0";
    // Naming the teacher who is already in charge is no change, so 1101 is missing.
    QTest::newRow("smResp, the launch teacher") << "null" << a("smResp", "501", "") << "0" << QList<int>{4} << "0";
}

// Each command's board codes; the page right before and after.
void TestDuopupilJoin::classCodes()
{
    QFETCH(QString, sender);
    QFETCH(QString, json);
    QFETCH(QString, pageRightBefore);
    QFETCH(QList<int>, expected);
    QFETCH(QString, pageRightAfter);
    TemporaryParameter *t = TemporaryParameter::gestance();
    t->m_pageRight = pageRightBefore;
    // The three request fields are emptied because the check below joins them into one string.
    t->m_pageRequestUserId.clear();
    t->m_exitRequestUserId.clear();
    t->m_enterRequestUserId.clear();
    t->m_classStarted = false;
    make();
    QSignalSpy sync(m_handler, &Handler::sigEnterOrSync);
    m_link->push(frame(21, sender, json));
    QCOMPARE(codes(sync), expected);
    QCOMPARE(t->m_pageRight, pageRightAfter);
    // Refused or not, the frame is answered with its own number, and nothing else is sent after
    // the answer.
    QCOMPARE(m_link->sent.last(), onetoone_sitin::acknowledgement(QStringLiteral("21")));
    // Joined, the three fields must give "8001" exactly once, so the request was stored in one of
    // them and the other two stayed empty.
    if (json.contains(QLatin1String("Request\"")))
        QCOMPARE(t->m_pageRequestUserId + t->m_exitRequestUserId + t->m_enterRequestUserId, QStringLiteral("8001"));
    if (expected.contains(66) || (expected.contains(61) && json.contains(QLatin1String("startClass"))))
        QVERIFY(t->m_classStarted);
    // Code 0 belongs to the failed entry, which is also reported, with the server's reason as the
    // message.
    if (expected == QList<int>{0}) {
        QCOMPARE(m_reports.size(), 1);
        QCOMPARE(m_reports.at(0).first, QStringLiteral("lessonBaseInfo"));
        QCOMPARE(m_reports.at(0).second, (QJsonObject{{"result", "0"}, {"errMsg", "full"}}));
    }
    // A new teacher is told once.
    if (expected.contains(1101)) {
        // A new number, so the frame is not dropped as a repeat. What keeps 1101 from coming again
        // is that 601 is now the known teacher.
        m_link->push(frame(22, sender, json));
        QCOMPARE(codes(sync).count(1101), 1);
        QCOMPARE(onetoone_student::StudentData::gestance()->m_teacher.userId, QStringLiteral("601"));
    }
}

void TestDuopupilJoin::supplierChange()
{
    TemporaryParameter *t = TemporaryParameter::gestance();
    t->m_supplier = QStringLiteral("1");
    t->m_videoType = QStringLiteral("0");
    QList<bool> marks;
    // Builds its handler without make(), because the callback for the channel change has to be in
    // the timing before the handler is constructed.
    m_link = new FakeTransport;
    Handler::Timing timing;
    timing.pumpMs = timing.networkPollMs = timing.audioQualityMs = timing.answerMs = timing.joinTimeOutMs = 1000000;
    timing.now = [this] { return m_now; };
    // Records each call in order, so the test can see both how often the handler marked a change
    // and with which value.
    timing.changeChannel = [&marks](bool changed) { marks << changed; };
    m_handler = new Handler(nullptr, m_link, timing, [this](const QString &e, const QJsonObject &o) { m_reports.append({e, o}); });
    m_link->push(frame(23, "null", server("changeAudio", R"({"supplier":"2","videoType":"1"})")));
    QCOMPARE(m_reports.size(), 1);
    QCOMPARE(m_reports.at(0).first, QStringLiteral("changeAuidoChannel"));
    // The report names the channel and the type that were in use before, and the new channel
    // beside them. It therefore has to be put together before the shared fields are overwritten.
    QCOMPARE(m_reports.at(0).second, (QJsonObject{{"currentChannel", "1"}, {"doChangeChannel", "2"},
                                                  {"currentAudioType", "0"}, {"actionType", "passive"}}));
    QCOMPARE(marks, QList<bool>{true});
    // The old supplier is kept beside the new one: "1" moves here while "2" takes its place.
    QCOMPARE(t->m_previousSupplier, QStringLiteral("1"));
    QCOMPARE(t->m_supplier, QStringLiteral("2"));
    QCOMPARE(t->m_videoType, QStringLiteral("1"));
    // A student's changeAudio moves nothing and marks nothing.
    m_link->push(frame(24, "8001", server("changeAudio", R"({"supplier":"3","videoType":"0"})")));
    // All effects stay as they were: the supplier, the marks and the reports. The same command
    // from the server took effect above, so only the sender makes the difference.
    QCOMPARE(t->m_supplier, QStringLiteral("2"));
    QCOMPARE(marks.size(), 1);
    QCOMPARE(m_reports.size(), 1);
}

// The text of a command, the signal to listen to, and the values it should carry.
void TestDuopupilJoin::controls_data()
{
    QTest::addColumn<QString>("json");
    QTest::addColumn<QByteArray>("signal");
    QTest::addColumn<QVariantList>("args"); // empty: not emitted
    // The content has no quotes around its placeholder, so a row may pass an object or, for
    // "magicface", a plain JSON string.
    const QString control = QStringLiteral(R"({"domain":"control","command":"%1","content":%2})");
    const QString draw = QStringLiteral(R"({"domain":"draw","command":"%1","content":{"trail":[],"color":"ff0000"}})");
    QTest::newRow("cursor") << control.arg("cursor", R"({"X":"0.5","Y":"0.25"})")
                            << QByteArray(SIGNAL(sigPointerPosition(double, double))) << QVariantList{0.5, 0.25};
    QTest::newRow("magicface") << control.arg("magicface", R"("smile")")
                               << QByteArray(SIGNAL(sigSendHttpUrl(QString))) << QVariantList{QStringLiteral("smile")};
    QTest::newRow("magicface, empty") << control.arg("magicface", R"("")") << QByteArray(SIGNAL(sigSendHttpUrl(QString)))
                                      << QVariantList{};
    // The command has to match as a whole: a name that merely contains "finishClass" must not end
    // the class.
    QTest::newRow("magicface holding finishClass") << control.arg("magicface_finishClass", R"("x")")
                                                   << QByteArray(SIGNAL(sigStudentEndClass(QString))) << QVariantList{};
    QTest::newRow("avControl")
        << control.arg("avControl", R"({"avType":"audio","startTime":"12","controlType":"play","avUrl":"http://127.0.0.1/a.mp3"})")
        << QByteArray(SIGNAL(sigAvUrl(QString, QString, QString, QString)))
        << QVariantList{QStringLiteral("audio"), QStringLiteral("12"), QStringLiteral("play"), QStringLiteral("http://127.0.0.1/a.mp3")};
    // The order changes on the way: the text has the rate first, the signal has both offsets first
    // and the rate last.
    QTest::newRow("zoomInOut") << control.arg("zoomInOut", R"({"zoomRate":"2","offsetX":"0.1","offsetY":"0.2"})")
                               << QByteArray(SIGNAL(sigZoomInOut(double, double, double))) << QVariantList{0.1, 0.2, 2.0};
    QTest::newRow("openAnswerParsing") << control.arg("openAnswerParsing", R"({"q":"1"})")
                                       << QByteArray(SIGNAL(sigOpenAnswerParsing(QJsonValue)))
                                       << QVariantList{QVariant::fromValue(QJsonValue(QJsonObject{{"q", "1"}}))};
    QTest::newRow("closeCorrect") << control.arg("closeCorrect", R"({"q":"1"})")
                                  << QByteArray(SIGNAL(sigCloseCorrect(QJsonValue)))
                                  << QVariantList{QVariant::fromValue(QJsonValue(QJsonObject{{"q", "1"}}))};
    // Strokes are passed on as the complete text, not as their content, so the expected value is
    // the pushed text itself.
    QTest::newRow("trail") << draw.arg("trail") << QByteArray(SIGNAL(sigDrawLine(QString))) << QVariantList{draw.arg("trail")};
    QTest::newRow("polygon") << draw.arg("polygon") << QByteArray(SIGNAL(sigDrawLine(QString)))
                             << QVariantList{draw.arg("polygon")};
    QTest::newRow("ellipse") << draw.arg("ellipse") << QByteArray(SIGNAL(sigDrawLine(QString)))
                             << QVariantList{draw.arg("ellipse")};
    // Again a match of the whole name, here for a command that only begins like a stroke.
    QTest::newRow("trailX is no stroke") << draw.arg("trailX") << QByteArray(SIGNAL(sigDrawLine(QString))) << QVariantList{};
    QTest::newRow("currentVideoSpanResponse") << server("currentVideoSpanResponse", R"({"videoSpan":"33"})")
                                              << QByteArray(SIGNAL(sigVideoSpan(QString))) << QVariantList{QStringLiteral("33")};
    QTest::newRow("disconnect of the teacher") << server("disconnect", R"({"userId":"501"})")
                                               << QByteArray(SIGNAL(sigDroppedRoomIds(QString))) << QVariantList{QStringLiteral("501")};
    // Only the teacher's loss of connection raises the signal; the row before has the same command
    // with the teacher's id.
    QTest::newRow("disconnect of a student") << server("disconnect", R"({"userId":"8001"})")
                                             << QByteArray(SIGNAL(sigDroppedRoomIds(QString))) << QVariantList{};
    QTest::newRow("openCorrect") << control.arg("openCorrect", R"({"q":"1"})")
                                 << QByteArray(SIGNAL(sigOpenCorrect(QJsonValue, bool)))
                                 << QVariantList{QVariant::fromValue(QJsonValue(QJsonObject{{"q", "1"}})), true};
    QTest::newRow("autoPicture") << R"({"domain":"draw","command":"autoPicture","content":{"imageUrl":"http://127.0.0.1/a.png"}})"
                                 << QByteArray(SIGNAL(sigAutoPicture(QJsonValue)))
                                 << QVariantList{QVariant::fromValue(QJsonValue(QJsonObject{{"imageUrl", "http://127.0.0.1/a.png"}}))};
    QTest::newRow("stopQuestion") << R"({"domain":"draw","command":"stopQuestion","content":{"id":"q"}})"
                                  << QByteArray(SIGNAL(sigStopAnswerQuestion(QJsonValue)))
                                  << QVariantList{QVariant::fromValue(QJsonValue(QJsonObject{{"id", "q"}}))};
    QTest::newRow("question") << R"({"domain":"draw","command":"question","content":{"id":"q"}})"
                              << QByteArray(SIGNAL(sigStarAnswerQuestion(QJsonValue)))
                              << QVariantList{QVariant::fromValue(QJsonValue(QJsonObject{{"id", "q"}}))};
}

// One teacher command, the signal it raises with its values (or none).
void TestDuopupilJoin::controls()
{
    QFETCH(QString, json);
    QFETCH(QByteArray, signal);
    QFETCH(QVariantList, args);
    make();
    QSignalSpy spy(m_handler, signal.constData());
    // A signal name with a typing error would give a spy that records nothing, and the rows that
    // expect no signal would then pass without testing anything.
    QVERIFY(spy.isValid());
    // The sender follows from the domain: server commands come from the server, the others from
    // the teacher. All rows thus have a sender who is allowed, and only the command is tested.
    m_link->push(frame(25, json.contains(QLatin1String("\"server\"")) ? "null" : "501", json));
    QCOMPARE(spy.size(), args.isEmpty() ? 0 : 1);
    if (args.isEmpty())
        return;
    QCOMPARE(spy.at(0).size(), args.size());
    for (int i = 0; i < args.size(); ++i) {
        // JSON values are taken out of their variants first, so that their contents are compared;
        // plain values are compared directly.
        if (args.at(i).userType() == QMetaType::QJsonValue)
            QCOMPARE(spy.at(0).at(i).toJsonValue(), args.at(i).toJsonValue());
        else
            QCOMPARE(spy.at(0).at(i), args.at(i));
    }
}

// The page domain: a goto while a question is open waits (still answered);
// the page-turn right goes at the second page command after the grant, and
// a page change right after a column switch keeps it.
void TestDuopupilJoin::pageCommands()
{
    TemporaryParameter *t = TemporaryParameter::gestance();
    t->m_pageRight = QStringLiteral("0");
    make();
    QSignalSpy sync(m_handler, &Handler::sigEnterOrSync);
    const QString course = QStringLiteral(R"({"domain":"draw","command":"courware","content":{"docId":"d1","urls":["a","b","c"]}})");
    // Three addresses in the document, and the handler stands on page 1 afterwards, as the check
    // below shows.
    m_link->push(frame(30, "501", course));
    const QString go = QStringLiteral(R"({"domain":"page","command":"goto","content":{"page":"%1"}})");
    m_link->push(frame(31, "501", R"({"domain":"draw","command":"question","content":{"id":"q"}})"));
    // Goes to page 2 while the question is open. The frame is answered, so the room does not send
    // it again, but the page stays 1.
    m_link->push(frame(32, "501", go.arg(2)));
    QCOMPARE(m_link->sent.last(), onetoone_sitin::acknowledgement(QStringLiteral("32")));
    QCOMPARE(m_handler->pages().currentPage(), 1);
    m_link->push(frame(33, "501", R"({"domain":"draw","command":"stopQuestion","content":{}})"));
    // The same command under a new number, now that the question is closed, shows that nothing but
    // the open question held the first one back.
    m_link->push(frame(34, "501", go.arg(2)));
    QCOMPARE(m_handler->pages().currentPage(), 2);

    m_link->push(frame(35, "501", R"({"domain":"auth","command":"gotoPage","content":{"userId":"7","auth":"1"}})"));
    QCOMPARE(t->m_pageRight, QStringLiteral("1"));
    // Puts the state back to 0 before the count of page commands begins, and the spy is cleared so
    // that code 70 of the grant is not among the codes looked at later.
    m_handler->setStateFlag(0);
    sync.clear();
    // The first page command after the grant; the right stays.
    m_link->push(frame(36, "7", go.arg(1)));
    QCOMPARE(t->m_pageRight, QStringLiteral("1"));
    // The column switch gives the next page change a pass: without it, page command 38 would be
    // the second after the grant and take the right away.
    m_link->push(frame(37, "501", R"({"domain":"draw","command":"column","content":{"columnId":"","pageIndex":"0"}})"));
    m_link->push(frame(38, "7", go.arg(2)));
    QCOMPARE(t->m_pageRight, QStringLiteral("1"));
    QVERIFY(!codes(sync).contains(72));
    // Now a page command follows without a column switch before it. The right drops to "0", and
    // code 72 comes exactly once.
    m_link->push(frame(39, "7", go.arg(0)));
    QCOMPARE(t->m_pageRight, QStringLiteral("0"));
    QCOMPARE(codes(sync).count(72), 1);
    // Beyond the document: the last page.
    m_link->push(frame(40, "501", go.arg(99)));
    // Pages count from 0, so the last one is the count minus one. A request for 99 ends there and
    // is not ignored.
    QCOMPARE(m_handler->pages().currentPage(), m_handler->pages().currentPageCount() - 1);
}

// A plan without columns and a column never filled draw nothing.
void TestDuopupilJoin::emptyLessonPlan()
{
    make();
    // The spy can only record arguments of a type that Qt knows by name, so this has to come
    // before the spies are created.
    qRegisterMetaType<MessageModel>("MessageModel");
    QSignalSpy drawn(m_handler, &Handler::sigDrawPage);
    QSignalSpy shown(m_handler, &Handler::sigShowNewCourseware);
    m_link->push(frame(41, "501", R"({"domain":"draw","command":"lessonPlan","content":{"planId":"P","columns":[]}})"));
    QCOMPARE(drawn.size(), 0);
    QCOMPARE(shown.size(), 0);
    // A plan with one column, to have a case that does draw. Without it, the missing signals of
    // the other cases could also come from a spy that does not work.
    m_link->push(frame(42, "501", R"({"domain":"draw","command":"lessonPlan","content":{"planId":"P","columns":)"
                                   R"([{"columnId":"C","columnType":1,"questions":["q1","q2"]}]}})"));
    m_link->push(frame(43, "501", R"({"domain":"draw","command":"column","content":{"columnId":"C","pageIndex":"1"}})"));
    const int before = drawn.size();
    QVERIFY(before >= 1);
    // The column is not in the plan. The count must stay at the value taken before, so nothing is
    // drawn, not even an empty page.
    m_link->push(frame(44, "501", R"({"domain":"draw","command":"column","content":{"columnId":"never","pageIndex":"0"}})"));
    QCOMPARE(drawn.size(), before);
}

void TestDuopupilJoin::reLogin_data()
{
    // The column holds either the name of a stage in the join or, for the picture, the message
    // itself. The frames of the join are not put back, because the new join creates its own.
    QTest::addColumn<QString>("inFlight"); // what is in flight when the link comes back
    QTest::addColumn<QStringList>("requeued");
    // Not in a macro: the preprocessing of moc stumbles on the "#".
    const QString picture = QString::fromLatin1(
        R"({"domain":"draw","command":"picture","content":{"pageIndex":"1","url":"http://127.0.0.1/p.png#v2","width":"1","height":"1"}})");
    QTest::newRow("acknowledged") << "acknowledged" << QStringList{};
    QTest::newRow("enterRoom") << "enterRoom" << QStringList{};
    QTest::newRow("picture with # in its URL") << picture << QStringList{picture};
    QTest::newRow("synchronize") << "synchronize" << QStringList{};
    QTest::newRow("onlineState") << "onlineState" << QStringList{};
}

void TestDuopupilJoin::reLogin()
{
    QFETCH(QString, inFlight);
    QFETCH(QStringList, requeued);
    make();
    const QString up = QString::fromLatin1(onetoone_sitin::kLinkUpNotice);
    m_link->push(up);
    // Brings the handler to the wanted stage and stops there. After the own entry the history
    // request is in flight; with the complete batch added, it is the online check; the row
    // "enterRoom" needs nothing beyond the link-up.
    if (inFlight == QLatin1String("synchronize")) {
        m_link->push(frame(0, "null", server("enterRoom", R"({"userId":"7"})")));
    } else if (inFlight == QLatin1String("onlineState")) {
        m_link->push(frame(0, "null", server("enterRoom", R"({"userId":"7"})")));
        m_link->push(frame(2, "null", server("synchronize", R"({"commands":[],"state":"complete"})")));
    } else if (inFlight != QLatin1String("enterRoom")) {
        // The remaining rows need an open queue, so the whole join is played, with a response for
        // each numbered frame. Only then can a message of the student be in flight.
        m_link->push(frame(1, "null", server("response")));
        m_link->push(frame(0, "null", server("enterRoom", R"({"userId":"7"})")));
        m_link->push(frame(2, "null", server("response")));
        m_link->push(frame(3, "null", server("synchronize", R"({"commands":[],"state":"complete"})")));
        m_link->push(frame(4, "null", server("response")));
        m_link->push(frame(0, "null", server("onlineState", R"(["7"])")));
        m_handler->setLessonStarted(true);
        m_handler->sendLocalMessage(inFlight == QLatin1String("acknowledged")
                                        ? QStringLiteral(R"({"domain":"page","command":"insert"})")
                                        : inFlight,
                                    true, false);
        tick(50);
        // The message has left the queue but has no answer yet, which is the state in which a lost
        // link could lose it.
        QVERIFY(!m_handler->acknowledged());
        if (inFlight == QLatin1String("acknowledged"))
            m_link->push(frame(5, "null", server("response")));
    }
    // Empty before the link comes back, so whatever stands in the queue afterwards was put there
    // by the new login.
    QVERIFY(m_handler->queued().isEmpty());
    const int entries = m_link->sent.filter(QStringLiteral("\"command\":\"enterRoom\"")).size();
    const int histories = m_link->sent.filter(QStringLiteral("\"command\":\"synchronize\"")).size();
    m_link->push(up);
    // The text returns without its old number, ready to get a new one after the join. The queue is
    // closed meanwhile, so it cannot overtake the entry.
    QCOMPARE(m_handler->queued(), requeued);
    QVERIFY(!m_handler->queueOpen());
    QVERIFY(m_link->sent.last().contains(QLatin1String("\"command\":\"enterRoom\"")));
    QCOMPARE(m_link->sent.filter(QStringLiteral("\"command\":\"enterRoom\"")).size(), entries + 1);
    // The join asks for the history once more, the old request is not put back.
    m_link->push(frame(0, "null", server("enterRoom", R"({"userId":"7"})")));
    // One more than before, counted as a difference because the rows reach this point with
    // different numbers of requests sent.
    QCOMPARE(m_link->sent.filter(QStringLiteral("\"command\":\"synchronize\"")).size(), histories + 1);
    QVERIFY(m_handler->queued().filter(QStringLiteral("synchronize")).isEmpty());
    QVERIFY(m_handler->queued().filter(QStringLiteral("onlineState")).isEmpty());
}

// Each command comes from a sender who may give it and from one who may not, and several of them
// both live and inside a history batch. The change of server is accepted from the server alone,
// not even from the teacher.
void TestDuopupilJoin::senders_data()
{
    QTest::addColumn<QString>("sender");
    QTest::addColumn<QString>("json");
    QTest::addColumn<bool>("inBatch");
    QTest::addColumn<bool>("takes");
    const QString changeCmd = server("changeCmd", R"({"cmd":"server","data":"127.0.0.9","port":"6001"})");
    const QString control = QStringLiteral(R"({"domain":"auth","command":"control","content":{"userId":"7","auth":"1"}})");
    const QString startClass = server("startClass", R"({"totalTime":"45"})");
    const QString changeAudio = server("changeAudio", R"({"supplier":"3","videoType":"1"})");
    QTest::newRow("changeCmd, the teacher") << "501" << changeCmd << false << false;
    QTest::newRow("changeCmd, the server") << "null" << changeCmd << false << true;
    QTest::newRow("kickOut, a student") << "8001" << server("kickOut") << false << false;
    QTest::newRow("kickOut, the server") << "null" << server("kickOut") << false << true;
    QTest::newRow("changeAudio, a student") << "8001" << changeAudio << false << false;
    QTest::newRow("changeAudio, the server") << "null" << changeAudio << false << true;
    QTest::newRow("startClass, a listed student") << "8001" << startClass << false << false;
    QTest::newRow("startClass, the own id") << "7" << startClass << false << false;
    QTest::newRow("startClass, the teacher") << "501" << startClass << false << true;
    QTest::newRow("control, a stranger") << "4242" << control << false << false;
    QTest::newRow("control, a student") << "8001" << control << false << false;
    QTest::newRow("control, the teacher") << "501" << control << false << true;
    QTest::newRow("batch: changeAudio, a student") << "8001" << changeAudio << true << false;
    QTest::newRow("batch: changeAudio, the server") << "null" << changeAudio << true << true;
    QTest::newRow("batch: startClass, a listed student") << "8001" << startClass << true << false;
    QTest::newRow("batch: startClass, the teacher") << "501" << startClass << true << true;
    QTest::newRow("batch: control, a stranger") << "4242" << control << true << false;
    QTest::newRow("batch: control, the teacher") << "501" << control << true << true;
}

// Who may send what, live and in the synchronize replay alike; a refusal is
// answered and logged.
void TestDuopupilJoin::senders()
{
    QFETCH(QString, sender);
    QFETCH(QString, json);
    QFETCH(bool, inBatch);
    QFETCH(bool, takes);
    onetoone_student::StudentData *d = onetoone_student::StudentData::gestance();
    TemporaryParameter *t = TemporaryParameter::gestance();
    // Starting values that differ from what the commands bring, so that a change can be seen. None
    // of these rows may start with the effect already in place.
    t->m_supplier = QStringLiteral("1");
    t->m_enterFlag = QStringLiteral("N");
    d->m_port = 5122;
    t->m_brushRights.clear();
    t->m_classStarted = false;
    t->m_startClassTimeText.clear();
    make();
    // The entry is sent and answered here, so that its frames are not mixed up with what the
    // tested command causes.
    m_link->push(QString::fromLatin1(onetoone_sitin::kLinkUpNotice));
    m_link->push(frame(1, "null", server("response")));
    QSignalSpy sync(m_handler, &Handler::sigEnterOrSync);
    LogCapture log;
    const int entries = m_link->sent.filter(QStringLiteral("\"command\":\"enterRoom\"")).size();
    if (inBatch) {
        m_link->push(frame(0, "null", server("enterRoom", R"({"userId":"7"})")));
        // The line inside the batch has its own sender and a time 50 s later than the frame around
        // it. This shows that both are taken from the line and not from the server's frame.
        const QString line = QStringLiteral("%1#{%2:1700000050000}#%3").arg(9).arg(sender, json);
        // The line is put in through a JSON array, so its own quotes are escaped properly and it
        // arrives as one string.
        QJsonObject content{{"commands", QJsonArray{line}}, {"state", "complete"}};
        m_link->push(frame(2, "null", server("synchronize", QString::fromUtf8(QJsonDocument(content).toJson(QJsonDocument::Compact)))));
    } else {
        m_link->push(frame(26, sender, json));
        QCOMPARE(m_link->sent.last(), onetoone_sitin::acknowledgement(QStringLiteral("26")));
    }
    // Each command leaves its mark somewhere else, so this gathers the different signs into one
    // answer that is compared at the end.
    bool took = false;
    if (json.contains(QLatin1String("changeCmd"))) {
        took = d->m_address == QLatin1String("127.0.0.9");
        // Address, port and flag have to change together or not at all; a half-taken change would
        // lead the next link to a mixed address.
        QCOMPARE(d->m_port == 6001, took);
        QCOMPARE(t->m_enterFlag, took ? QStringLiteral("C") : QStringLiteral("N"));
        // No new entry either way until the link comes back.
        QCOMPARE(m_link->sent.filter(QStringLiteral("\"command\":\"enterRoom\"")).size(), entries);
        d->m_address = QStringLiteral("127.0.0.1");
    } else if (json.contains(QLatin1String("kickOut"))) {
        took = codes(sync).contains(80);
    } else if (json.contains(QLatin1String("changeAudio"))) {
        took = t->m_supplier == QLatin1String("3");
    } else if (json.contains(QLatin1String("startClass"))) {
        // A replayed start is seen in the handler's lesson state, a live one in the shared flag.
        took = inBatch ? m_handler->lessonStarted() : t->m_classStarted;
        // The time of the line, 1700000050000, and not 1700000000000 of the frame that carried the
        // batch. When refused, the text stays empty.
        if (inBatch)
            QCOMPARE(t->m_startClassTimeText, took ? QStringLiteral("1700000050000") : QString());
    } else {
        // The right is kept in the handler and in the shared data, and both must tell the same.
        took = m_handler->brushRights().value(QStringLiteral("7")) == QLatin1String("1");
        QCOMPARE(t->m_brushRights.value(QStringLiteral("7")) == QLatin1String("1"), took);
    }
    QCOMPARE(took, takes);
    // The refusal must leave a log line that also holds the sender's id, so that it can be traced
    // later.
    if (!takes)
        QVERIFY(!log.lines().filter(QStringLiteral("refused")).filter(sender).isEmpty());
}

// The media of a replayed "avControl" resumes at the live class start, by the
// seconds since its control; without one nothing is emitted or moved.
void TestDuopupilJoin::playSettingsAtTheStart_data()
{
    // The two rows differ only in whether the history holds a play setting.
    QTest::addColumn<bool>("recorded");
    QTest::newRow("no avControl") << false;
    QTest::newRow("avControl in the history") << true;
}

void TestDuopupilJoin::playSettingsAtTheStart()
{
    QFETCH(bool, recorded);
    TemporaryParameter *t = TemporaryParameter::gestance();
    // Emptied here, as init() does not touch it and a setting left by another test would be
    // resumed in the first row.
    t->m_playSetting = AudioVideoPlaySetting();
    make();
    m_link->push(QString::fromLatin1(onetoone_sitin::kLinkUpNotice));
    m_link->push(frame(0, "null", server("enterRoom", R"({"userId":"7"})")));
    QJsonArray lines;
    if (recorded)
        lines << QStringLiteral(R"(5#{501:1700000000000}#{"domain":"control","command":"avControl","content":)"
                                R"({"avType":"audio","startTime":"10","controlType":"play","avUrl":"http://127.0.0.1/a.mp3"}})");
    m_link->push(frame(2, "null", server("synchronize", QString::fromUtf8(QJsonDocument(QJsonObject{{"commands", lines}, {"state", "complete"}})
                                                                               .toJson(QJsonDocument::Compact)))));
    // Created after the replay, so it counts what the live start raises.
    QSignalSpy media(m_handler, &Handler::sigAvUrl);
    // The class starts 30 s after the control.
    m_link->push(QStringLiteral(R"(6#{501:1700000030000}#{"domain":"server","command":"startClass","content":{"totalTime":"45"}})"));
    // With no setting stored there is nothing to resume, and the class start must not make one up
    // from its own time.
    if (!recorded) {
        QCOMPARE(media.size(), 0);
        QVERIFY(t->m_playSetting.startTime.isEmpty());
        return;
    }
    QCOMPARE(media.size(), 1);
    // The setting began at second 10, and the class starts 1700000030000 - 1700000000000 = 30000
    // ms later, so the media resumes at 10 + 30 = 40.
    QCOMPARE(media.at(0), (QVariantList{"audio", "40", "play", "http://127.0.0.1/a.mp3"}));
    // Once: a second start leaves it.
    m_link->push(QStringLiteral(R"(7#{501:1700000090000}#{"domain":"server","command":"startClass","content":{"totalTime":"45"}})"));
    // The second start comes 90 s after the control. The time is not moved again, so it stays at
    // 40.
    QCOMPARE(t->m_playSetting.startTime, QStringLiteral("40"));
}

// Every numbered frame is answered, a repeat of the same number and text
// applied once; frames numbered 0 go unanswered.
void TestDuopupilJoin::answers()
{
    make();
    QSignalSpy sync(m_handler, &Handler::sigEnterOrSync);
    const QString kick = frame(12, "null", server("kickOut"));
    m_link->push(kick);
    // The answer names the number it confirms and is itself numbered 0, so it needs no answer in
    // return.
    QCOMPARE(m_link->sent, QStringList{QStringLiteral(R"(0#SYSTEM{"doamin":"system","command":"response","content":{"currentIndex":"12"}})")});
    // The room repeats a frame when the answer was lost, so the repeat has to be answered again,
    // but the command must not take effect twice.
    m_link->push(kick);
    QCOMPARE(m_link->sent.size(), 2);
    QCOMPARE(m_link->sent.at(1), m_link->sent.at(0));
    QCOMPARE(codes(sync), QList<int>{80});
    // With number 0 it is the other way round: no answer, yet the command is applied, although its
    // text is the same as before.
    m_link->push(frame(0, "null", server("kickOut")));
    QCOMPARE(m_link->sent.size(), 2);
    QCOMPARE(codes(sync), (QList<int>{80, 80}));
}

void TestDuopupilJoin::joinCompletion_data()
{
    // The replayed history and the supplier expected after it.
    QTest::addColumn<QString>("history");
    QTest::addColumn<QString>("supplier");
    QTest::newRow("no media setting came") << "" << "1";
    QTest::newRow("the supplier in the history")
        << R"(4#{null:1700000000000}#{"domain":"server","command":"changeAudio","content":{"supplier":"2","videoType":"0"}})"
        << "2";
}

// The last batch: the supplier defaults, the online check goes out, the
// rights and the page reach the board (52, then 2); later history requests
// leave the own messages out.
void TestDuopupilJoin::joinCompletion()
{
    QFETCH(QString, history);
    QFETCH(QString, supplier);
    TemporaryParameter *t = TemporaryParameter::gestance();
    // A value that neither row expects, so a field that was not touched at all would be noticed.
    t->m_supplier = QStringLiteral("3");
    t->m_videoType = QStringLiteral("3");
    make();
    m_link->push(QString::fromLatin1(onetoone_sitin::kLinkUpNotice));
    m_link->push(frame(0, "null", server("enterRoom", R"({"userId":"7"})")));
    QSignalSpy sync(m_handler, &Handler::sigEnterOrSync);
    QSignalSpy rights(m_handler, &Handler::sigAuthtrail);
    // No history gives an empty array, not an array with one empty line, which would be a
    // different case.
    const QJsonArray lines = history.isEmpty() ? QJsonArray() : QJsonArray{history};
    m_link->push(frame(0, "null", server("synchronize", QString::fromUtf8(QJsonDocument(QJsonObject{{"commands", lines}, {"state", "complete"}})
                                                                               .toJson(QJsonDocument::Compact)))));
    QCOMPARE(t->m_supplier, supplier);
    // Without a setting in the history both fields become "1"; with one, the type "0" from the
    // line is kept.
    QCOMPARE(t->m_videoType, supplier == QLatin1String("1") ? QStringLiteral("1") : QStringLiteral("0"));
    // Number 3 follows the entry and one history request, as in the tests above.
    QCOMPARE(m_link->sent.last(), QStringLiteral(R"(3#SYSTEM{"command":"onlineState","domain":"system"})"));
    // Compared with their order: 52 has to come before 2.
    QCOMPARE(codes(sync), (QList<int>{52, 2}));
    QCOMPARE(rights.size(), 1);
    // After a drop the history is asked for without the own messages.
    m_link->push(QString::fromLatin1(onetoone_sitin::kLinkUpNotice));
    m_link->push(frame(0, "null", server("enterRoom", R"({"userId":"7"})")));
    QVERIFY(m_link->sent.last().contains(QLatin1String(R"("includeSelfMsg":"0")")));
}

// Lines with a correct frame around a faulty text. Most of them wrap a command that would have a
// visible effect if it were read too loosely.
void TestDuopupilJoin::badInput_data()
{
    QTest::addColumn<QString>("line");
    QTest::newRow("not JSON") << frame(50, "501", QStringLiteral("{\"domain\":\"auth\",\"command\":"));
    // The kick-out inside the array must not be picked out and applied; only an object at the top
    // counts as a command.
    QTest::newRow("an array") << frame(50, "501", R"([{"domain":"server","command":"kickOut"}])");
    QTest::newRow("domain a number") << frame(50, "null", R"({"domain":5,"command":"kickOut"})");
    QTest::newRow("content a string") << frame(50, "501", R"({"domain":"auth","command":"control","content":"7"})");
    // The text holds a complete class start, but as one string where a list belongs. A search
    // through the raw text would find it and start the class.
    QTest::newRow("commands not an array")
        << frame(0, "null", server("synchronize", R"({"commands":"4#{501:1}#{\"domain\":\"server\",\"command\":\"startClass\"}","state":"complete"})"));
    // Three kinds of entry that are no line: one without any #, a number, and one that ends after
    // its sender.
    QTest::newRow("batch lines without #")
        << frame(0, "null", server("synchronize", R"({"commands":["startClass {501:1700000000000}",7,"4#{501:17}"],"state":"complete"})"));
    // 99999999999 does not fit into a 32-bit number, so it tests the conversion as well as the
    // limit of the document.
    QTest::newRow("page beyond the document") << frame(50, "501", R"({"domain":"page","command":"goto","content":{"page":"99999999999"}})");
    QTest::newRow("courseware without a document") << frame(50, "501", R"({"domain":"draw","command":"courware","content":{"urls":7}})");
    QTest::newRow("zoom of no number") << frame(50, "501", R"({"domain":"control","command":"zoomInOut","content":{"zoomRate":[],"offsetX":{}}})");
}

// Nothing applied wrongly, no crash, and the handler goes on.
void TestDuopupilJoin::badInput()
{
    QFETCH(QString, line);
    TemporaryParameter *t = TemporaryParameter::gestance();
    // A marker in place of a time, so that a class start applied by mistake would overwrite it.
    t->m_startClassTimeText = QStringLiteral("kept");
    t->m_brushRights.clear();
    LogCapture log;
    make();
    m_link->push(QString::fromLatin1(onetoone_sitin::kLinkUpNotice));
    m_link->push(frame(0, "null", server("enterRoom", R"({"userId":"7"})")));
    QSignalSpy sync(m_handler, &Handler::sigEnterOrSync);
    m_link->push(line);
    // Looks for the traces the faulty lines could leave: a kick-out, a class start, a brush right,
    // an invalid page or a new document.
    QVERIFY(!codes(sync).contains(80));
    QCOMPARE(t->m_startClassTimeText, QStringLiteral("kept"));
    QVERIFY(m_handler->brushRights().value(QStringLiteral("7")).isEmpty());
    QVERIFY(m_handler->pages().currentPageValid());
    QCOMPARE(m_handler->pages().currentCourse(), QStringLiteral("DEFAULT"));
    // Only the cut-off text ends this way. It must leave one error line that contains the text
    // itself, so the log shows what could not be read.
    if (line.endsWith(QLatin1String("\"command\":"))) {
        const QStringList errors = log.lines().filter(QStringLiteral("error ~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~"));
        QCOMPARE(errors.size(), 1);
        QVERIFY(errors.at(0).contains(QLatin1String("\"domain\":\"auth\"")));
    }
    // Still working: the next frame takes effect.
    m_link->push(frame(51, "null", server("kickOut")));
    // Exactly one: the handler still works, and the faulty line has not added a kick-out of its
    // own.
    QCOMPARE(codes(sync).count(80), 1);
}

// Supplies main() with an application object, whose event loop the timers and the waiting checks
// need. The include after it brings in the moc output, which a class with Q_OBJECT needs when it
// is declared in a source file.
QTEST_MAIN(TestDuopupilJoin)
#include "tst_duopupiljoin.moc"
