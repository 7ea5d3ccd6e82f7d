// The one-to-one class commands: the page store, the inbound dispatch with
// its sync codes and the sender checks.
#include "FakeTransport.h"
#include "Msg.h"
#include "onetoone-sitin/link/SocketHandler.h"
#include "onetoone-sitin/core/StudentData.h"
#include "onetoone-sitin/core/TemporaryParameter.h"
#include "TextFrame.h"

#include <QFile>
#include <QSignalSpy>
#include <QtTest>

using namespace onetoone_sitin;

namespace {
// Feeds class commands to a SocketHandler and checks its page store, its signals, its
// acknowledgements and the two singletons StudentData and TemporaryParameter. Commands enter by
// two paths: applyMessage takes the JSON and the sender directly, while push and play send whole
// frames through the FakeTransport, where the header names the sender and an acknowledgement goes
// back. The singletons outlive the engine, so init resets them and builds a new engine before each
// test or data row. These three ids are the observer under test, the teacher and the one listed
// student.
const QString kSelf = QStringLiteral("900101");
const QString kTeacher = QStringLiteral("501");
const QString kStudent = QStringLiteral("8001");

// The content is pasted in as raw JSON, so a caller passes an object, an array or a quoted string
// that is already valid. Without it the key is left out altogether: cmd("server", "kickOut") gives
// {"domain":"server","command":"kickOut"}.
QString cmd(const QString &domain, const QString &command, const QString &content = QString())
{
    // The three values go in with one arg call, which replaces the markers in a single pass.
    // Chained calls would also replace a %1 or %2 that happened to stand inside the content.
    return QStringLiteral(R"({"domain":"%1","command":"%2"%3})")
        .arg(domain, command, content.isEmpty() ? QString() : QStringLiteral(",\"content\":") + content);
}

// A frame script of tests/fixtures/frames: one frame per line, as the room sends it.
QStringList frameScript(const QString &name)
{
    QFile f(QString::fromUtf8(LUMO_FIXTURES_DIR "/frames/") + name);
    // A script that cannot be opened gives an empty list, the same as an empty file. Callers
    // therefore check for lines first, or a missing fixture would look like a script without
    // effect.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // A file that ends in a newline splits into one extra empty string, which is dropped below.
    // Blank lines elsewhere are kept and reach the link as frames.
    QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// Takes the first argument of each emission, in the order of emission. Comparing the whole list
// therefore checks the order too, and that no further code was emitted since the spy was made.
QList<int> codes(const QSignalSpy &spy)
{
    QList<int> out;
    for (const auto &a : spy)
        out << a.at(0).toInt();
    return out;
}
} // namespace

class TestSitinClassCommands : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void coursewareOverDefault();
    void gotoClampsAndUndo();
    void pictureReport();
    void lessonPlanDocuments();
    void deletePages();
    void clamps_data();
    void clamps();
    void syncCodes_data();
    void syncCodes();
    void serverNotices();
    void teacherVersions_data();
    void teacherVersions();
    void historyBatch();
    void liveStartClass();
    void drawDomain();
    void pageRight();
    void senders_data();
    void senders();
    void badInput_data();
    void badInput();
    void scriptCourseware();
    void scriptLessonPlan();
    void scriptStrokesOfTwoUsers();
    void scriptHistory();
    void scriptRequestsAndGrants();
    void scriptMalformed();

private:
    // Every line of a frame script, as the link delivers it.
    bool play(const QString &script)
    {
        const QStringList lines = frameScript(script);
        for (const QString &l : lines)
            m_link->push(l);
        return !lines.isEmpty();
    }
    // Wraps the JSON as number#{sender:timestamp}#json with a fixed timestamp. The number is
    // filled in first and the other two in one pass, so percent signs in the JSON stay untouched.
    // The first push of a run looks like 101#{501:1700000000000}#{...}.
    void push(const QString &sender, const QString &json) { m_link->push(QStringLiteral("%1#{%2:1700000000000}#%3").arg(++m_number).arg(sender, json)); }
    FakeTransport *m_link = nullptr;
    SocketHandler *m_engine = nullptr;
    // Raised before use and not reset by init, so pushed frames keep distinct numbers across the
    // tests of one run.
    int m_number = 100;
    // Filled by the callback that init gives the engine: the report's name and its JSON object, in
    // order of arrival.
    QList<QPair<QString, QJsonObject>> m_reports;
};

// Qt Test calls this before each test function and before each data row. The values set here are
// also the starting point of later expectations: supplier 1 and video type 0, for example, come
// back as the old channel in the changeAudio row.
void TestSitinClassCommands::init()
{
    StudentData *d = StudentData::gestance();
    d->m_selfInfo.userId = kSelf;
    d->m_teacher.userId = kTeacher;
    d->m_teacher.roomTeacherId = kTeacher;
    d->m_studentList = {Student()};
    d->m_studentList[0].userId = kStudent;
    d->m_studentList[0].type = QStringLiteral("A");
    d->m_teacherVersion.clear();
    d->m_address = QStringLiteral("10.0.0.1");
    TemporaryParameter *t = TemporaryParameter::gestance();
    t->m_pageRight = QStringLiteral("0");
    t->m_classStarted = false;
    t->m_playSetting = AudioVideoPlaySetting();
    t->m_supplier = QStringLiteral("1");
    t->m_videoType = QStringLiteral("0");
    t->m_pageIndexes.clear();
    m_reports.clear();
    m_link = new FakeTransport;
    SessionTiming timing;
    // A million milliseconds is over sixteen minutes, so these periodic jobs do not come due
    // during a test and add nothing to the sent frames that are counted.
    timing.pumpMs = timing.networkPollMs = timing.audioQualityMs = 1000000;
    // The engine has no parent, so cleanup has to delete it. The callback captures this test
    // object, which outlives the engine.
    m_engine = new SocketHandler(nullptr, m_link, timing,
                                 [this](const QString &e, const QJsonObject &o) { m_reports.append({e, o}); });
}

void TestSitinClassCommands::cleanup()
{
    delete m_engine;
    m_engine = nullptr;
}

void TestSitinClassCommands::coursewareOverDefault()
{
    m_engine->applyMessage(cmd("draw", "courware", R"({"docId":"A","urls":["u1","u2"]})"), kTeacher);
    QCOMPARE(m_engine->pages().currentCourse(), QStringLiteral("A"));
    // Two urls make three pages because the document takes over the DEFAULT page as index 0. The
    // first courseware page is then index 1, which becomes current, and DEFAULT itself is gone.
    QCOMPARE(m_engine->pages().pageCount("A"), 3);
    QCOMPARE(m_engine->pages().currentPage(), 1);
    QVERIFY(!m_engine->pages().hasDocument("DEFAULT"));
    QCOMPARE(TemporaryParameter::gestance()->m_currentCourse, QStringLiteral("A"));

    // Leaves A at page 2 before B is opened. B starts at its own page 1, and the return to A must
    // bring back the 2, which shows that the position is kept per document.
    m_engine->applyMessage(cmd("page", "goto", R"({"page":"2"})"), kTeacher);
    m_engine->applyMessage(cmd("draw", "courware", R"({"docId":"B","urls":["b1"]})"), kTeacher);
    QCOMPARE(m_engine->pages().currentPage(), 1);
    // A second courware for A: A current at its remembered page, nothing added.
    m_engine->applyMessage(cmd("draw", "courware", R"({"docId":"A","urls":["x","y","z"]})"), kTeacher);
    QCOMPARE(m_engine->pages().currentCourse(), QStringLiteral("A"));
    QCOMPARE(m_engine->pages().pageCount("A"), 3);
    QCOMPARE(m_engine->pages().currentPage(), 2);
    // The singleton holds a copy of the remembered positions for other readers, so it has to
    // follow each change in the page store.
    QCOMPARE(TemporaryParameter::gestance()->m_pageIndexes, m_engine->pages().remembered());
}

void TestSitinClassCommands::gotoClampsAndUndo()
{
    m_engine->applyMessage(cmd("draw", "courware", R"({"docId":"A","urls":["u1","u2"]})"), kTeacher);
    // A has the indexes 0 to 2, so 99 ends at 2 and -4 at 0. An index out of range moves to the
    // nearest end and is not dropped.
    m_engine->applyMessage(cmd("page", "goto", R"({"page":"99"})"), kTeacher);
    QCOMPARE(m_engine->pages().currentPage(), 2);
    m_engine->applyMessage(cmd("page", "goto", R"({"page":"-4"})"), kTeacher);
    QCOMPARE(m_engine->pages().currentPage(), 0);
    // Three strokes land on page 0 in the order A, B, A. The undo comes from B, so it removes the
    // middle stroke although the newest one is A's. The owner of a stroke is the sender given to
    // applyMessage.
    for (const char *who : {"A", "B", "A"})
        m_engine->applyMessage(cmd("draw", "trail", QStringLiteral(R"({"by":"%1"})").arg(who)), who);
    m_engine->applyMessage(cmd("draw", "undo", R"({"pageIndex":"0"})"), "B");
    QStringList left;
    for (const Msg *m : m_engine->pages().pages("A").at(0).getMsgs())
        left << m->userId;
    QCOMPARE(left, (QStringList{"A", "A"}));
}

void TestSitinClassCommands::pictureReport()
{
    m_engine->applyMessage(cmd("draw", "courware", R"({"docId":"A","urls":["u1","u2"]})"), kTeacher);
    m_engine->applyMessage(cmd("page", "goto", R"({"page":"2"})"), kTeacher);
    // Sizes may come as text or as numbers, and the width 0.5 checked below was sent as text. The
    // report starts from page 2, the last of three, so its two pictures get the indexes 3 and 4,
    // and the first of them becomes current.
    m_engine->applyMessage(cmd("draw", "pictureReport", R"({"urls":[{"imageUrl":"p1","width":"0.5","height":0.25},{"imageUrl":"p2","width":1,"height":1}]})"), kTeacher);
    const QList<MessageModel> pages = m_engine->pages().pages("A");
    QCOMPARE(pages.size(), 5);
    QCOMPARE(pages.at(3).bgimg, QStringLiteral("p1"));
    QCOMPARE(pages.at(3).width, 0.5);
    QCOMPARE(pages.at(4).bgimg, QStringLiteral("p2"));
    QCOMPARE(m_engine->pages().currentPage(), 3);
}

void TestSitinClassCommands::lessonPlanDocuments()
{
    // A column's document id is the plan id, qzv and the column id: 12 and 7 give 12qzv7. Ids sent
    // as numbers and as text lead to the same form. With several columns the last one becomes
    // current.
    m_engine->applyMessage(cmd("draw", "lessonPlan", R"({"planId":12,"columns":[{"columnId":7,"columnType":1,"questions":["q1","q2"]},{"columnId":"8","columnType":1,"questions":["q3"]}]})"), kTeacher);
    QVERIFY(m_engine->pages().hasDocument("12qzv7"));
    QVERIFY(m_engine->pages().hasDocument("12qzv8"));
    QCOMPARE(m_engine->pages().currentCourse(), QStringLiteral("12qzv8"));
    QCOMPARE(m_engine->coursewareType(), 2);
    // 12qzv7 took the DEFAULT page and its two questions.
    const QList<MessageModel> seven = m_engine->pages().pages("12qzv7");
    QCOMPARE(seven.size(), 3);
    QCOMPARE(seven.at(1).pageType, 2);
    QCOMPARE(seven.at(1).questionId, QStringLiteral("q1"));
    // The item index counts questions from 0 while page 0 is the blank one, so the second question
    // sits on page 2 with item index 1.
    QCOMPARE(seven.at(2).itemIndex, 1);
    QCOMPARE(m_engine->pages().pageCount("12qzv8"), 2);
}

void TestSitinClassCommands::deletePages()
{
    QSignalSpy sync(m_engine, &SocketHandler::sigEnterOrSync);
    m_engine->applyMessage(cmd("draw", "trail", "{}"), kTeacher);
    // Deleting the sole page must not leave the document empty. The count stays 1, but the stroke
    // drawn before is gone, so the page was replaced or emptied.
    m_engine->applyMessage(cmd("page", "delete", R"({"page":"0"})"), kTeacher);
    QCOMPARE(m_engine->pages().pageCount("DEFAULT"), 1);
    QVERIFY(m_engine->pages().pages("DEFAULT").at(0).getMsgs().isEmpty());

    m_engine->applyMessage(cmd("draw", "courware", R"({"docId":"A","urls":["u1"]})"), kTeacher);
    m_engine->setLessonStarted(true);
    // From here the deletion is the user's own and not a peer's. It ends in code 12, with nothing
    // sent and both pages of A still there. The spy was made at the start, so the list also shows
    // that the earlier commands emitted no code.
    const int sent = m_link->sent.size();
    m_engine->deletePage();
    QCOMPARE(codes(sync), QList<int>{12});
    QCOMPARE(m_link->sent.size(), sent);
    QCOMPARE(m_engine->pages().pageCount("A"), 2);
}

// Rows that would leave the current index outside its document if it were taken as it came. The
// page count expected for each shows what is there to stand on.
void TestSitinClassCommands::clamps_data()
{
    QTest::addColumn<QStringList>("commands");
    QTest::addColumn<QString>("doc");
    QTest::addColumn<int>("pages");
    QTest::newRow("courware without urls over DEFAULT")
        << QStringList{cmd("draw", "courware", R"({"docId":"A","urls":[]})")} << "A" << 1;
    QTest::newRow("lesson-plan column without items")
        << QStringList{cmd("draw", "lessonPlan", R"({"planId":"1","columns":[{"columnId":"2","columnType":1,"questions":[]}]})")} << "1qzv2" << 1;
    QTest::newRow("a peer's pageIndex past the end")
        << QStringList{cmd("draw", "lessonPlan", R"({"planId":"1","columns":[{"columnId":"2","columnType":1,"questions":["q"]}]})"),
                       cmd("draw", "column", R"({"planId":"1","columnId":"2","pageIndex":"40"})")} << "1qzv2" << 2;
    // Column 9 is not part of the plan, so 1qzv9 comes into being with a single page. The
    // requested index 1 does not exist there, and the current page has to fall back to 0.
    QTest::newRow("a column renamed to a document that does not exist")
        << QStringList{cmd("draw", "lessonPlan", R"({"planId":"1","columns":[{"columnId":"2","columnType":1,"questions":["q"]}]})"),
                       cmd("draw", "column", R"({"planId":"1","columnId":"9","pageIndex":"1"})")} << "1qzv9" << 1;
}

void TestSitinClassCommands::clamps()
{
    QFETCH(QStringList, commands);
    QFETCH(QString, doc);
    QFETCH(int, pages);
    for (const QString &c : commands)
        m_engine->applyMessage(c, kTeacher);
    QCOMPARE(m_engine->pages().currentCourse(), doc);
    QCOMPARE(m_engine->pages().pageCount(doc), pages);
    // Checked before the stroke and the undo below, because both work on the current page and rely
    // on its index being valid.
    QVERIFY(m_engine->pages().currentPageValid());
    // The page tools still work on it.
    m_engine->applyMessage(cmd("draw", "trail", "{}"), kTeacher);
    m_engine->applyMessage(cmd("draw", "undo", "{}"), kTeacher);
}

// Each row is one frame and the exact list of codes it may cause. An empty list is an expectation
// too: the frame must pass without a code. The sender matters as much as the command, since a
// frame from a sender without the right to it is refused before it has an effect; "null" is the
// sender of the server's own notices.
void TestSitinClassCommands::syncCodes_data()
{
    QTest::addColumn<QString>("sender");
    QTest::addColumn<QString>("json");
    QTest::addColumn<QList<int>>("expected");
    const QString self = kSelf;
    QTest::newRow("enterFailed") << "null" << cmd("server", "enterFailed", R"({"reason":"full"})") << QList<int>{0};
    QTest::newRow("gotoPageRequest") << kStudent << cmd("auth", "gotoPageRequest", R"({"userId":"8001","auth":"1"})") << QList<int>{8};
    QTest::newRow("exitRequest") << kStudent << cmd("auth", "exitRequest", R"({"userId":"8001","auth":"1"})") << QList<int>{10};
    QTest::newRow("enterRoomRequest") << kStudent << cmd("auth", "enterRoomRequest", R"({"userId":"8001","auth":"1"})") << QList<int>{11};
    QTest::newRow("finishResp 1") << kTeacher << cmd("auth", "finishResp", R"({"auth":"1"})") << QList<int>{56};
    QTest::newRow("finishResp 0") << kTeacher << cmd("auth", "finishResp", R"({"auth":"0"})") << QList<int>{64};
    QTest::newRow("finishClass") << kTeacher << cmd("control", "finishClass") << QList<int>{56};
    QTest::newRow("changeAudio") << "null" << cmd("server", "changeAudio", R"({"supplier":"2","videoType":"1"})") << QList<int>{61};
    QTest::newRow("exit own 1") << kTeacher << cmd("auth", "exit", QStringLiteral(R"({"userId":"%1","auth":"1"})").arg(self)) << QList<int>{63};
    QTest::newRow("exit own 0") << kTeacher << cmd("auth", "exit", QStringLiteral(R"({"userId":"%1","auth":"0"})").arg(self)) << QList<int>{64};
    QTest::newRow("enterRoom own 1") << kTeacher << cmd("auth", "enterRoom", QStringLiteral(R"({"userId":"%1","auth":"1"})").arg(self)) << QList<int>{66};
    QTest::newRow("enterRoom own 0") << kTeacher << cmd("auth", "enterRoom", QStringLiteral(R"({"userId":"%1","auth":"0"})").arg(self)) << QList<int>{67};
    // The same grant as above but for the student's id. Only a grant that names the own id is
    // turned into a code.
    QTest::newRow("enterRoom other") << kTeacher << cmd("auth", "enterRoom", R"({"userId":"8001","auth":"1"})") << QList<int>{};
    QTest::newRow("settinginfo") << kStudent << cmd("control", "settinginfo", R"({"userId":"8001","infos":{"camera":"0","microphone":"1"}})") << QList<int>{68};
    QTest::newRow("page right granted") << kTeacher << cmd("auth", "gotoPage", QStringLiteral(R"({"userId":"%1","auth":"1"})").arg(self)) << QList<int>{70};
    QTest::newRow("page right refused") << kTeacher << cmd("auth", "gotoPage", QStringLiteral(R"({"userId":"%1","auth":"2"})").arg(self)) << QList<int>{71};
    QTest::newRow("kickOut") << "null" << cmd("server", "kickOut") << QList<int>{80};
    // Two codes in a fixed order: 1101 comes first, then 4. The teacher id in StudentData must
    // have changed to 502 as well.
    QTest::newRow("smResp from the server names another teacher") << "null" << cmd("auth", "smResp", R"({"userId":"502"})") << QList<int>{1101, 4};
    // The command is recognised although it carries a suffix, and its content is a bare JSON
    // string instead of an object. It shows in sigSendHttpUrl and not in a code.
    QTest::newRow("magicface with a suffix") << kTeacher << cmd("control", "magicfaceX", R"("smile")") << QList<int>{};
}

void TestSitinClassCommands::syncCodes()
{
    QFETCH(QString, sender);
    QFETCH(QString, json);
    QFETCH(QList<int>, expected);
    QSignalSpy sync(m_engine, &SocketHandler::sigEnterOrSync);
    QSignalSpy emotion(m_engine, &SocketHandler::sigSendHttpUrl);
    push(sender, json);
    QCOMPARE(codes(sync), expected);
    // The row name selects the extra checks below. A renamed row still passes its code check but
    // silently loses these, so both places have to change together.
    const QString tag = QString::fromLatin1(QTest::currentDataTag());
    if (tag == "enterFailed") {
        QCOMPARE(m_reports.last().first, QStringLiteral("lessonBaseInfo"));
        QCOMPARE(m_reports.last().second, (QJsonObject{{"result", "0"}, {"errMsg", "full"}}));
    } else if (tag == "gotoPageRequest") {
        QCOMPARE(TemporaryParameter::gestance()->m_pageRequestUserId, kStudent);
    } else if (tag == "changeAudio") {
        QCOMPARE(m_reports.last().first, QStringLiteral("changeAuidoChannel"));
        // The report holds the values from before the switch next to the new one: channel 1 and
        // audio type 0 come from init, channel 2 from the frame. The engine therefore has to read
        // the old supplier before it overwrites it.
        QCOMPARE(m_reports.last().second, (QJsonObject{{"currentChannel", "1"}, {"doChangeChannel", "2"},
                                                       {"currentAudioType", "0"}, {"actionType", "passive"}}));
        QCOMPARE(TemporaryParameter::gestance()->m_previousSupplier, QStringLiteral("1"));
        QCOMPARE(TemporaryParameter::gestance()->m_supplier, QStringLiteral("2"));
    } else if (tag == "enterRoom own 1") {
        QVERIFY(TemporaryParameter::gestance()->m_classStarted);
    } else if (tag == "settinginfo") {
        QCOMPARE(StudentData::gestance()->m_userStatus.value(kStudent), qMakePair(QStringLiteral("0"), QStringLiteral("1")));
    } else if (tag == "smResp from the server names another teacher") {
        QCOMPARE(StudentData::gestance()->m_teacher.userId, QStringLiteral("502"));
    } else if (tag == "magicface with a suffix") {
        QCOMPARE(emotion.size(), 1);
    }
}

void TestSitinClassCommands::serverNotices()
{
    TemporaryParameter *t = TemporaryParameter::gestance();
    // Set to true so that the teacher's exit below has a running class to end.
    t->m_classStarted = true;
    QSignalSpy av(m_engine, &SocketHandler::sigAvUrl);
    QSignalSpy left(m_engine, &SocketHandler::sigExitRoomIds);
    QSignalSpy dropped(m_engine, &SocketHandler::sigDroppedRoomIds);
    QSignalSpy span(m_engine, &SocketHandler::sigVideoSpan);
    // Qt Test fails a test whose announced message does not appear, so this line is a check as
    // well as a filter. It has to stand before the push that causes the message.
    QTest::ignoreMessage(QtDebugMsg, "SocketHandler::parseMsg22");
    push("null", cmd("server", "exitRoom", R"({"userId":"501"})"));
    QVERIFY(!t->m_classStarted);
    QCOMPARE(av.size(), 1);
    // The third argument is the play command: the teacher's exit also stops running media.
    QCOMPARE(av.at(0).at(2).toString(), QStringLiteral("stop"));
    QCOMPARE(left.size(), 1);
    push("null", cmd("server", "disconnect", R"({"userId":"501"})"));
    QCOMPARE(dropped.size(), 1);
    push("null", cmd("server", "currentVideoSpanResponse", R"({"videoSpan":"30"})"));
    QCOMPARE(span.at(0).at(0).toString(), QStringLiteral("30"));
    // The port arrives as text and is stored as the number 5200. The new address and the enter
    // flag C are both left in the singletons.
    push("null", cmd("server", "changeCmd", R"({"cmd":"server","data":"10.9.9.9","port":"5200"})"));
    QCOMPARE(StudentData::gestance()->m_address, QStringLiteral("10.9.9.9"));
    QCOMPARE(StudentData::gestance()->m_port, 5200);
    QCOMPARE(t->m_enterFlag, QStringLiteral("C"));
    // A stale entry, planted to show that a device list replaces the table and is not merged into
    // it. The teacher's entry that follows has no sysInfo and does not get into the table, so the
    // table ends empty.
    t->m_deviceTable.insert("x", "y");
    push("null", cmd("server", "deviceInfos", R"([{"userId":"501","appVersion":"3.11.35123","userType":"teacher"}])"));
    QVERIFY(t->m_deviceTable.isEmpty());
    // Created after the first device list, so the single emission counted below belongs to the
    // second one.
    QSignalSpy board(m_engine, &SocketHandler::sigCouldUseNewBoard);
    push("null", cmd("server", "deviceInfos", R"([{"userId":"501","appVersion":"3.11.35123","userType":"teacher","sysInfo":"s"},{"userId":"8001","qqvoiceVersion":"1.8.2","appVersion":"1"}])"));
    QCOMPARE(t->m_deviceTable.value("501"), QStringLiteral("3.11.35123"));
    QCOMPARE(t->m_clientVersion, QStringLiteral("1.8.2"));
    QCOMPARE(board.size(), 1);
    QVERIFY(board.at(0).at(0).toBool());
    // The stored teacher version differs from the reported one: the device table keeps 3.11.35123,
    // while this field holds 3.10.19.
    QCOMPARE(StudentData::gestance()->m_teacherVersion, QStringLiteral("3.10.19"));
}

void TestSitinClassCommands::teacherVersions_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<int>("number");
    QTest::newRow("3.11.35123") << "3.11.35123" << 31135;
    QTest::newRow("3.11.34999") << "3.11.34999" << 31134;
    QTest::newRow("3.1.5.2") << "3.1.5.2" << 3105;
    QTest::newRow("3.11") << "3.11" << 0;
}

void TestSitinClassCommands::teacherVersions()
{
    QFETCH(QString, version);
    QTEST(SocketHandler::teacherVersionNumber(version), "number");
}

// Replays a history of 250 entries packed into one synchronize frame: three commands with lasting
// effects and 247 strokes. The outer frame comes from "null", but each entry carries its own
// header, and its sender and timestamp have to be taken from there.
void TestSitinClassCommands::historyBatch()
{
    QSignalSpy draws(m_engine, &SocketHandler::sigDrawPage);
    QSignalSpy sync(m_engine, &SocketHandler::sigEnterOrSync);
    QSignalSpy rights(m_engine, &SocketHandler::sigAuthtrail);
    QJsonArray entries;
    // The timestamp in this header becomes the start time of the class, and the one of the next
    // entry the media timestamp. Later entries carry 1 and 2, so a value taken from the last entry
    // or the outer frame would fail the checks.
    entries.append(QStringLiteral("1#{501:1700000000500}#") + cmd("server", "startClass", R"({"totalTime":"60"})"));
    entries.append(QStringLiteral("2#{501:1700000001000}#") + cmd("control", "avControl", R"({"avType":"video","startTime":"10","controlType":"play","avUrl":"v.mp4"})"));
    entries.append(QStringLiteral("3#{501:1}#") + cmd("auth", "control", R"({"userId":"900101","auth":"1"})"));
    for (int i = 0; i < 247; ++i)
        entries.append(QStringLiteral("%1#{501:2}#").arg(4 + i) + cmd("draw", "trail", QStringLiteral(R"({"n":%1})").arg(i)));
    const QJsonObject content{{"commands", entries}, {"state", "complete"}};
    push("null", QString::fromUtf8(QJsonDocument(QJsonObject{{"domain", "server"}, {"command", "synchronize"}, {"content", content}}).toJson(QJsonDocument::Compact)));
    QCOMPARE(m_engine->historyEntriesApplied(), 250);
    QCOMPARE(TemporaryParameter::gestance()->m_startClassTimeText, QStringLiteral("1700000000500"));
    QCOMPARE(TemporaryParameter::gestance()->m_playSetting.avTimestamp, qint64(1700000001000));
    QCOMPARE(m_engine->pages().pages("DEFAULT").at(0).getMsgs().size(), 247);
    // One redraw for the whole batch, not one for each of the 247 strokes.
    QCOMPARE(draws.size(), 1);
    QCOMPARE(codes(sync), (QList<int>{52, 2}));
    QCOMPARE(rights.size(), 1);
    QCOMPARE(m_engine->brushRights().value(kSelf), QStringLiteral("1"));
    QCOMPARE(TemporaryParameter::gestance()->m_brushRights, m_engine->brushRights());
    QCOMPARE(TemporaryParameter::gestance()->m_supplier, QStringLiteral("1"));
    // The online state is the last frame sent, so it goes out after the acknowledgement of the
    // batch.
    QVERIFY(m_link->sent.last().contains("\"command\":\"onlineState\""));
    QVERIFY(m_engine->lessonStarted());
}

void TestSitinClassCommands::liveStartClass()
{
    TemporaryParameter *t = TemporaryParameter::gestance();
    QSignalSpy draws(m_engine, &SocketHandler::sigDrawPage);
    QSignalSpy sync(m_engine, &SocketHandler::sigEnterOrSync);
    QSignalSpy time(m_engine, &SocketHandler::sigStartClassTimeData);
    QSignalSpy av(m_engine, &SocketHandler::sigAvUrl);
    // Gives the live start something to discard. A took over the DEFAULT page, so the start must
    // bring DEFAULT back as a blank document with one page; the redraw then reports page 0 of 1.
    m_engine->applyMessage(cmd("draw", "courware", R"({"docId":"A","urls":["u1"]})"), kTeacher);
    push(kTeacher, cmd("server", "startClass", R"({"totalTime":"45"})"));
    QVERIFY(t->m_classStarted);
    QCOMPARE(time.at(0).at(0).toString(), QStringLiteral("45"));
    // No media control was recorded: nothing resumes.
    QCOMPARE(av.size(), 0);
    QCOMPARE(draws.size(), 1);
    const MessageModel page = draws.at(0).at(0).value<MessageModel>();
    QCOMPARE(page.getTotalPage(), 1);
    QCOMPARE(page.getCurrentPage(), 0);
    QCOMPARE(m_engine->pages().currentCourse(), QStringLiteral("DEFAULT"));
    // A live start gives 61 and then 4, where the start inside a history batch led to 52 and 2.
    QCOMPARE(codes(sync), (QList<int>{61, 4}));
    QCOMPARE(StudentData::gestance()->m_teacher.roomTeacherId, kTeacher);
    QVERIFY(t->m_teacherOnline && t->m_studentOnline);
}

void TestSitinClassCommands::drawDomain()
{
    QSignalSpy draws(m_engine, &SocketHandler::sigDrawPage);
    QSignalSpy lines(m_engine, &SocketHandler::sigDrawLine);
    QSignalSpy question(m_engine, &SocketHandler::sigStarAnswerQuestion);
    QSignalSpy zoom(m_engine, &SocketHandler::sigZoomInOut);
    // A live stroke is added as a line and does not cause a page redraw.
    push(kStudent, cmd("draw", "trail", R"({"pts":[]})"));
    QCOMPARE(lines.size(), 1);
    QCOMPARE(draws.size(), 0);
    push(kTeacher, cmd("draw", "question", R"({"id":"q"})"));
    QVERIFY(m_engine->questionRunning());
    QCOMPARE(question.size(), 1);
    // A goto while the question runs is ignored.
    push(kTeacher, cmd("page", "insert", R"({"page":"0"})"));
    // Read after the insert, so the comparison below isolates the goto. The announced debug
    // message shows that the goto reached the branch that ignores it.
    const int page = m_engine->pages().currentPage();
    QTest::ignoreMessage(QtDebugMsg, "m_currentCourse == domain == page");
    push(kTeacher, cmd("page", "goto", R"({"page":"0"})"));
    QCOMPARE(m_engine->pages().currentPage(), page);
    // The automatic picture ends the question, which lifts the block on page changes, and the
    // latest redraw already shows the picture as background.
    push(kTeacher, cmd("draw", "autoPicture", R"({"imageUrl":"auto.png"})"));
    QVERIFY(!m_engine->questionRunning());
    QCOMPARE(draws.last().at(0).value<MessageModel>().bgimg, QStringLiteral("auto.png"));
    QCOMPARE(zoom.size(), 1);
}

// The granted right survives the teacher's insert but ends with the teacher's next goto. Code 70
// reports the grant and 72 the loss, and the insert adds no code between them.
void TestSitinClassCommands::pageRight()
{
    QSignalSpy sync(m_engine, &SocketHandler::sigEnterOrSync);
    push(kTeacher, cmd("auth", "gotoPage", QStringLiteral(R"({"userId":"%1","auth":"1"})").arg(kSelf)));
    m_engine->setStateFlag(0);
    push(kTeacher, cmd("page", "insert", R"({"page":"0"})"));
    QCOMPARE(TemporaryParameter::gestance()->m_pageRight, QStringLiteral("1"));
    push(kTeacher, cmd("page", "goto", R"({"page":"0"})"));
    QCOMPARE(TemporaryParameter::gestance()->m_pageRight, QStringLiteral("0"));
    QCOMPARE(codes(sync), (QList<int>{70, 72}));
}

// The same command is sent by different senders, and acts tells whether it may have an effect. The
// server domain is not simply reserved for "null": the teacher may start a class, but may not kick
// out or redirect. A student may draw but not grant.
void TestSitinClassCommands::senders_data()
{
    QTest::addColumn<QString>("sender");
    QTest::addColumn<QString>("json");
    QTest::addColumn<bool>("acts");
    const QString enter0 = cmd("auth", "enterRoom", QStringLiteral(R"({"userId":"%1","auth":"0"})").arg(kSelf));
    const QString exit1 = cmd("auth", "exit", QStringLiteral(R"({"userId":"%1","auth":"1"})").arg(kSelf));
    QTest::newRow("enterRoom 0 from the student") << kStudent << enter0 << false;
    QTest::newRow("enterRoom 0 from another observer") << "900202" << enter0 << false;
    QTest::newRow("enterRoom 0 from the teacher") << kTeacher << enter0 << true;
    QTest::newRow("exit 1 from the student") << kStudent << exit1 << false;
    QTest::newRow("exit 1 from null") << "null" << exit1 << true;
    QTest::newRow("kickOut from the teacher") << kTeacher << cmd("server", "kickOut") << false;
    QTest::newRow("kickOut from null") << "null" << cmd("server", "kickOut") << true;
    QTest::newRow("changeCmd from the teacher") << kTeacher << cmd("server", "changeCmd", R"({"cmd":"server","data":"6.6.6.6","port":"1"})") << false;
    QTest::newRow("changeCmd from null") << "null" << cmd("server", "changeCmd", R"({"cmd":"server","data":"6.6.6.6","port":"1"})") << true;
    QTest::newRow("startClass from the teacher") << kTeacher << cmd("server", "startClass", "{}") << true;
    QTest::newRow("startClass from a student") << kStudent << cmd("server", "startClass", "{}") << false;
    // Another observer is neither a student nor the own id, and no teacher either.
    QTest::newRow("startClass from another observer") << "900202" << cmd("server", "startClass", "{}") << false;
    QTest::newRow("smResp from another observer") << "900202" << cmd("auth", "smResp", R"({"userId":"900202"})") << false;
    // The teacher may name a successor, here 502. The row above has the same command from an
    // observer who names himself, and that one is refused.
    QTest::newRow("smResp from the teacher, handing over") << kTeacher << cmd("auth", "smResp", R"({"userId":"502"})") << true;
    QTest::newRow("a stroke from the student") << kStudent << cmd("draw", "trail", "{}") << true;
}

void TestSitinClassCommands::senders()
{
    QFETCH(QString, sender);
    QFETCH(QString, json);
    QFETCH(bool, acts);
    QSignalSpy sync(m_engine, &SocketHandler::sigEnterOrSync);
    QSignalSpy lines(m_engine, &SocketHandler::sigDrawLine);
    const int acks = m_link->sent.size();
    // Announced for refused rows only, before the push. A refusal without this message fails the
    // row, as does a message in the wrong form.
    if (!acts)
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^SocketHandler::parseMsg refused"));
    push(sender, json);
    QCOMPARE(m_link->sent.size(), acks + 1);  // acknowledged either way
    // Three signs of an effect are enough for these rows: a code, a stroke, or the address changed
    // by changeCmd. A new row whose command shows itself in another way needs its sign added here,
    // or it counts as not acting.
    const bool acted = !sync.isEmpty() || !lines.isEmpty() || StudentData::gestance()->m_address == "6.6.6.6";
    QCOMPARE(acted, acts);
    if (!acts) {
        QCOMPARE(StudentData::gestance()->m_teacher.userId, kTeacher);
        QCOMPARE(StudentData::gestance()->m_teacher.roomTeacherId, kTeacher);
    }
}

// Most of these are valid JSON of the wrong shape or size, so they get past the parser and test
// the reading of single values. 99999999999999999999 is beyond a 64-bit integer, and 1e300 is a
// legal JSON number that no integer type holds.
void TestSitinClassCommands::badInput_data()
{
    QTest::addColumn<QString>("json");
    QTest::newRow("an array") << "[1,2]";
    QTest::newRow("no domain") << R"({"command":"goto","content":{"page":"1"}})";
    QTest::newRow("content of the wrong type") << cmd("page", "goto", "[1]");
    QTest::newRow("number as text, text as number") << cmd("draw", "courware", R"({"docId":5,"urls":"u"})");
    QTest::newRow("huge page") << cmd("page", "goto", R"({"page":"99999999999999999999"})");
    QTest::newRow("negative page") << cmd("page", "goto", R"({"page":-7})");
    QTest::newRow("1e300 page") << cmd("page", "goto", R"({"page":1e300})");
    QTest::newRow("1e300 document and column") << cmd("draw", "column", R"({"planId":1e300,"columnId":-1e300,"pageIndex":1e300})");
    QTest::newRow("picture report of the wrong shape") << cmd("draw", "pictureReport", R"({"urls":[1,"x",{}]})");
}

// Asks no particular result of the bad frame, only that the current page stays valid and that an
// ordinary insert afterwards leaves it valid too.
void TestSitinClassCommands::badInput()
{
    QFETCH(QString, json);
    push(kTeacher, json);
    QVERIFY(m_engine->pages().currentPageValid());
    // Still working.
    push(kTeacher, cmd("page", "insert", R"({"page":"0"})"));
    QVERIFY(m_engine->pages().currentPageValid());
}

// The frame scripts, played line by line through the link.
void TestSitinClassCommands::scriptCourseware()
{
    QSignalSpy draws(m_engine, &SocketHandler::sigDrawPage);
    QVERIFY(play("courseware-three-pages.frames"));
    QCOMPARE(m_engine->pages().currentCourse(), QStringLiteral("o2o-doc"));
    // The blank DEFAULT page and the three courseware pages.
    QCOMPARE(m_engine->pages().pageCount("o2o-doc"), 4);
    // The goto past the end stays on the last page.
    QCOMPARE(m_engine->pages().currentPage(), 3);
    QVERIFY(m_engine->pages().currentPageValid());
    QCOMPARE(TemporaryParameter::gestance()->m_pageIndexes, m_engine->pages().remembered());
    // Compares the whole list, so the four acknowledgements must come in frame order with nothing
    // else sent between them.
    QCOMPARE(m_link->sent, (QStringList{acknowledgement("1"), acknowledgement("2"), acknowledgement("3"), acknowledgement("4")}));
    QVERIFY(!draws.isEmpty());
}

void TestSitinClassCommands::scriptLessonPlan()
{
    QVERIFY(play("lesson-plan-numeric-ids.frames"));
    QVERIFY(m_engine->pages().hasDocument("12qzv7"));
    QVERIFY(m_engine->pages().hasDocument("12qzv8"));
    // The column given by numbers: 12qzv7 at its page 2.
    QCOMPARE(m_engine->pages().currentCourse(), QStringLiteral("12qzv7"));
    QCOMPARE(m_engine->pages().currentPage(), 2);
    // The column id was a number in the frame but is kept as text, the form in which it also
    // enters the document id.
    QCOMPARE(m_engine->currentColumnId(), QStringLiteral("7"));
}

void TestSitinClassCommands::scriptStrokesOfTwoUsers()
{
    QSignalSpy lines(m_engine, &SocketHandler::sigDrawLine);
    QVERIFY(play("strokes-two-users.frames"));
    // Three strokes give three line signals. The undo adds none, and two strokes are left.
    QCOMPARE(lines.size(), 3);
    // The student's undo takes the student's stroke only.
    QStringList left;
    for (const Msg *m : m_engine->pages().pages("DEFAULT").at(0).getMsgs())
        left << m->userId;
    QCOMPARE(left, (QStringList{kTeacher, kTeacher}));
}

void TestSitinClassCommands::scriptHistory()
{
    const QStringList entries = frameScript("history-250.frames");
    // Guards against a missing or shortened fixture, which would otherwise show up as a confusing
    // count further down.
    QCOMPARE(entries.size(), 250);
    QSignalSpy draws(m_engine, &SocketHandler::sigDrawPage);
    QSignalSpy lines(m_engine, &SocketHandler::sigDrawLine);
    QSignalSpy sync(m_engine, &SocketHandler::sigEnterOrSync);
    // The lines go in as JSON strings, each still with its own header, so the engine has to take
    // every entry apart again.
    const QJsonObject content{{"commands", QJsonArray::fromStringList(entries)}, {"state", "complete"}};
    push("null", QString::fromUtf8(QJsonDocument(QJsonObject{{"domain", "server"}, {"command", "synchronize"},
                                                              {"content", content}}).toJson(QJsonDocument::Compact)));
    QCOMPARE(m_engine->historyEntriesApplied(), 250);
    QCOMPARE(TemporaryParameter::gestance()->m_startClassTimeText, QStringLiteral("1700000000500"));
    QCOMPARE(TemporaryParameter::gestance()->m_playSetting.avTimestamp, qint64(1700000001000));
    // Every stroke on its page, under the sender its own header names; one draw, no line per entry.
    const QList<const Msg *> msgs = m_engine->pages().pages("DEFAULT").at(0).getMsgs();
    QCOMPARE(msgs.size(), 247);
    QCOMPARE(msgs.at(0)->userId, kTeacher);
    QCOMPARE(msgs.at(1)->userId, kStudent);
    QCOMPARE(draws.size(), 1);
    QCOMPARE(lines.size(), 0);
    QCOMPARE(codes(sync), (QList<int>{52, 2}));
    QCOMPARE(m_engine->brushRights().value(kSelf), QStringLiteral("1"));
    QVERIFY(m_engine->lessonStarted());
}

// Teacher, student and another observer: requests pass from anyone, grants
// and exits only from the teacher.
void TestSitinClassCommands::scriptRequestsAndGrants()
{
    QSignalSpy sync(m_engine, &SocketHandler::sigEnterOrSync);
    QSignalSpy rights(m_engine, &SocketHandler::sigAuthtrail);
    // Three refusals are announced, yet all nine frames count as acknowledged below: a refused
    // frame is answered like an accepted one.
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^SocketHandler::parseMsg refused.*exit.*8001"));
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^SocketHandler::parseMsg refused.*enterRoom.*900202"));
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^SocketHandler::parseMsg refused.*gotoPage.*900202"));
    QVERIFY(play("requests-and-grants.frames"));
    QCOMPARE(m_link->sent.size(), 9);  // every frame acknowledged
    // In order: the student's page request, the own page right granted, the student's exit
    // request, the page right lost again, and the own exit granted. The refused frames leave no
    // code between them.
    QCOMPARE(codes(sync), (QList<int>{8, 70, 10, 72, 63}));
    QCOMPARE(rights.size(), 1);
    QCOMPARE(m_engine->brushRights().value(kSelf), QStringLiteral("1"));
    QCOMPARE(TemporaryParameter::gestance()->m_pageRequestUserId, kStudent);
}

void TestSitinClassCommands::scriptMalformed()
{
    const QStringList lines = frameScript("malformed.frames");
    QVERIFY(!lines.isEmpty());
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^error ~{42} not json"));
    QVERIFY(play("malformed.frames"));
    // The four lines without the frame shape get no acknowledgement, the rest one each.
    QStringList acked;
    for (const char *n : {"7", "8", "9", "10", "11"})
        acked << acknowledgement(QString::fromLatin1(n));
    // Numbers 7 to 11 are the lines with a readable header. Their acknowledgement depends on the
    // frame shape and not on whether the JSON inside could be used.
    QCOMPARE(m_link->sent, acked);
    QVERIFY(m_engine->pages().currentPageValid());
    QCOMPARE(m_engine->pages().currentCourse(), QStringLiteral("DEFAULT"));
    QCOMPARE(m_engine->pages().currentPage(), 0);
    // Still working.
    push(kTeacher, cmd("page", "insert", R"({"page":"0"})"));
    // The insert must still raise the count from 1 to 2, which also shows that no malformed line
    // had added a page before.
    QCOMPARE(m_engine->pages().pageCount("DEFAULT"), 2);
}

QTEST_MAIN(TestSitinClassCommands)
#include "tst_sitinclasscommands.moc"
