/*
 * Checks what CurriculumData answers about a lesson when its records are filled, empty or changed
 * while it is in use. Before each test a new Lesson fills the records, and model() lays a
 * CurriculumData over them without a quality service. Two tables then compare properties and calls
 * with expected values; the other tests change the records, watch signals, read the log or go
 * through QML. The feedback test alone builds its own quality service, which records events
 * instead of queueing them.
 */
#include "classroom/core/CurriculumData.h"
#include "HttpStub.h"
#include "LogCapture.h"
#include "pc-common/qos/LuQosManager.h"
#include "PingbackManager.h"
#include "RequestValues.h"
#include "SettingFile.h"
#include "classroom/core/StudentData.h"
#include "classroom/core/TemporaryParameter.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <memory>

using Query = std::function<QVariant(CurriculumData &)>;
// A QtTest column stores its values by metatype, so the function type has to be declared before
// the table of queries can hold it.
Q_DECLARE_METATYPE(Query)

namespace {
// Keeps the events instead of queueing them for the push.
class RecordingQos : public LuQosManager
{
public:
    using LuQosManager::LuQosManager;
    // The base class is not called, so nothing is queued. Type and data are appended together, so
    // the same position in both lists belongs to one event.
    void addBePushedMsg(const QString &msgHeaderType, const QJsonObject &msgData) override
    {
        events.append(msgHeaderType);
        data.append(msgData);
    }
    QStringList events;
    QList<QJsonObject> data;
};

Student student(const QString &id, const QString &name, const QString &type, int uid)
{
    Student s;
    s.userId = id;
    s.userName = name;
    s.type = type;
    s.uid = uid;
    // The picture name is built from the id, s3 giving s3.png, so a lookup that returns the wrong
    // user's picture is noticed.
    s.headImage = id + QStringLiteral(".png");
    return s;
}

// A one-teacher lesson: the own student s1, others s2 (B), s3 and s4 (A).
struct Lesson
{
    explicit Lesson(const QString &settingsPath)
        : settings(settingsPath)
        , record(&settings)
    {
        StudentData &d = record;
        d.m_title = QStringLiteral("Fractions, part 2");
        d.m_lessonTime = QStringLiteral("18:00-18:45");
        d.m_lessonMinutes = 45;
        d.m_lessonId = QStringLiteral("L77");
        d.m_lessonType = QStringLiteral("ORDER");
        d.m_courseTitle = QStringLiteral("Maths");
        d.m_userName = QStringLiteral("me@lumo");
        d.m_address = QStringLiteral("127.0.0.1");
        d.m_token = QStringLiteral("tok-secret");
        d.m_teacher.userId = QStringLiteral("t1");
        d.m_teacher.userName = QStringLiteral("王老师");
        d.m_teacher.headImage = QStringLiteral("t1.png");
        d.m_teacher.uid = 9001;
        d.m_currentUserId = QStringLiteral("s1");
        // The own student is kept here and not in m_student, so lookups for "0" or "s1" have to be
        // answered from this entry.
        d.m_self = student("s1", "Me", "A", 101);
        // The order matters: s3 and s4 are both type A, and answers that take the last type-A
        // student must pick s4.
        d.m_student = {student("s2", "Li", "B", 102), student("s3", "Zhang", "A", 103),
                       student("s4", "Zhao", "A", 104)};
        Student teacherAsStudent = student("t1", "王老师", "TEA", 9001);
        // This second list differs from m_student on purpose: it holds the teacher and the own
        // student but not s4. The roster array follows this list and leaves out the teacher.
        d.m_allStudents = {student("s2", "Li", "B", 102), teacherAsStudent, d.m_self,
                           student("s3", "Zhang", "A", 103)};
        // s2 and s4 are known students who are not in the room, which gives the tests a known user
        // who is away.
        d.m_usersInRoom = {"t1", "s1", "s3"};
        // The first value answers getUserCamcera and the second getUserPhone: s2 gives 0 and 1, s1
        // gives 1 and 0. s3 has no entry and gets 1 for both.
        d.m_avRights.insert("s2", {"0", "1"});
        d.m_avRights.insert("s1", {"1", "0"});
        d.m_userStatus.insert("s3", "0");
        d.m_rewardCount.insert("s3", 2);

        // Only "1" counts as a brush right: getUserIdBrushPermissions answers 0 for the stored "2"
        // of s2, while the roster array shows the 2 as it is.
        state.m_brushPermissions.insert("s1", "1");
        state.m_brushPermissions.insert("s2", "2");
        state.m_brushPermission = QStringLiteral("1");
        state.m_videoType = QStringLiteral("0");
        state.m_supplier = QStringLiteral("3");
        state.m_pagePermission = QStringLiteral("1");
        state.m_classStarted = true;
        state.m_beginClassTimeData = 120;
        state.m_pageRequestUserId = QStringLiteral("s2");
        state.m_exitRequestUserId = QStringLiteral("s3");
        // This id belongs to no user, so the name asked for must come out empty and not as the id
        // itself.
        state.m_enterRequestUserId = QStringLiteral("nobody");
        state.m_avChangeUserId = QStringLiteral("s2");

        settings.settings()->setValue(QStringLiteral("ItemLost/10.0.0.2"), 5);
        settings.settings()->setValue(QStringLiteral("ItemLost/10.0.0.1"), 3);
        // This value lives outside the Lesson and outlasts it, so each new Lesson sets it again.
        RequestValues::currentUserId() = QStringLiteral("s1");
    }
    // Members are built in the order declared here and destroyed in reverse. The record is given
    // the address of the settings, so the settings must stay above it.
    SettingFile settings;
    StudentData record;
    TemporaryParameter state;
};
}

class TestCurriculumData : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    HttpStub m_api;
    // Replaced before each test; a model made from the old lesson must be gone by then, because it
    // reads the records it was given.
    std::unique_ptr<Lesson> m_lesson;

    // The model works on the lesson's own records and not on copies, so a test can change m_lesson
    // and ask again. The last argument, the quality service, is null here because only the
    // feedback test needs one.
    std::unique_ptr<CurriculumData> model()
    {
        return std::make_unique<CurriculumData>(&m_lesson->record, &m_lesson->state, &m_lesson->settings, nullptr);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(m_api.start());
    }
    void init()
    {
        // QtTest calls init before each test function and before each table row, so changes to the
        // records do not reach the next one. The settings file keeps its path, and the Lesson
        // writes the same values to it again.
        m_lesson = std::make_unique<Lesson>(m_dir.filePath(QStringLiteral("stuconfig.ini")));
    }

    void properties_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QVariant>("filled");
        // The "empty" column is the answer when no lesson has been loaded: the same property is
        // read from default-constructed records.
        QTest::addColumn<QVariant>("empty");
        QTest::newRow("curriculumName") << "curriculumName" << QVariant("Fractions, part 2") << QVariant("");
        QTest::newRow("startToEndTime") << "startToEndTime" << QVariant("18:00-18:45") << QVariant("");
        QTest::newRow("beginClassTimeData") << "beginClassTimeData" << QVariant(120) << QVariant(0);
        QTest::newRow("studentName: last type A") << "studentName" << QVariant("Zhao") << QVariant("");
        QTest::newRow("flipStudentName") << "flipStudentName" << QVariant("Li") << QVariant("");
        QTest::newRow("exitStudentName") << "exitStudentName" << QVariant("") << QVariant("");
        QTest::newRow("applyExitStudentName") << "applyExitStudentName" << QVariant("Zhang") << QVariant("");
        QTest::newRow("enterRoomRequestName: unknown id") << "enterRoomRequestName" << QVariant("") << QVariant("");
        QTest::newRow("droppedRoomName") << "droppedRoomName" << QVariant("") << QVariant("");
        // This property hands out the stored id as it is, unlike the name properties around it,
        // which look the user up.
        QTest::newRow("cameraStatusName: an id") << "cameraStatusName" << QVariant("s2") << QVariant("");
        QTest::newRow("courseTimeTotalLength") << "courseTimeTotalLength" << QVariant(45) << QVariant(0);
        QTest::newRow("curriculumId") << "curriculumId" << QVariant("L77") << QVariant("");
        // The "0" in second place stands for the own student. Without a lesson the teacher's id is
        // empty but keeps its place, so the list has two entries and not one.
        QTest::newRow("listAllUserId: teacher, 0, others")
            << "listAllUserId" << QVariant(QStringList{"t1", "0", "s2", "s3", "s4"})
            << QVariant(QStringList{"", "0"});
        QTest::newRow("lessonType") << "lessonType" << QVariant("ORDER") << QVariant("");
    }
    void properties()
    {
        QFETCH(QString, name);
        QFETCH(QVariant, filled);
        QFETCH(QVariant, empty);
        // The property is looked up first because reading an unknown name gives an invalid value,
        // whose text is empty and would match the rows that expect empty text.
        const int index = CurriculumData::staticMetaObject.indexOfProperty(name.toLatin1());
        QVERIFY(index >= 0);
        const QMetaProperty p = CurriculumData::staticMetaObject.property(index);
        // The declared type is checked on its own, since the text comparison further down cannot
        // tell the number 0 from the text "0".
        QCOMPARE(int(p.userType()), filled.userType());
        // A constant property would allow QML to read the value once and keep it, but these values
        // change during a lesson.
        QVERIFY(!p.isConstant());
        QCOMPARE(p.isWritable(), name == QLatin1String("beginClassTimeData"));

        QCOMPARE(model()->property(name.toLatin1()), filled);

        // Another file name in the same folder keeps the values saved by the Lesson out of the
        // empty case.
        SettingFile noSettings(m_dir.filePath(QStringLiteral("none.ini")));
        StudentData noLesson(&noSettings);
        TemporaryParameter noState;
        CurriculumData blank(&noLesson, &noState, &noSettings, nullptr);
        // Both forms are needed: a list of two entries has no text form, so only the list
        // comparison sees it, while a number shows only in the text comparison.
        QCOMPARE(blank.property(name.toLatin1()).toString(), empty.toString());
        QCOMPARE(blank.property(name.toLatin1()).toStringList(), empty.toStringList());
    }

    void queries_data()
    {
        QTest::addColumn<Query>("query");
        QTest::addColumn<QVariant>("expected");
        // The parameter type turns each lambda into a Query, the type the column was declared
        // with, and its result into a QVariant.
        auto row = [](const char *name, Query q, const QVariant &v) { QTest::newRow(name) << q << v; };
        using C = CurriculumData;

        row("getUserName teacher", [](C &c) { return c.getUserName("t1"); }, "王老师");
        // In most lookups "0" means the own user, so it gives the same name as the own id s1.
        row("getUserName 0", [](C &c) { return c.getUserName("0"); }, "Me");
        row("getUserName own id", [](C &c) { return c.getUserName("s1"); }, "Me");
        row("getUserName other student", [](C &c) { return c.getUserName("s2"); }, "Li");
        row("getUserName unknown", [](C &c) { return c.getUserName("x"); }, "");

        row("getUserUrl teacher", [](C &c) { return c.getUserUrl("t1"); }, "t1.png");
        row("getUserUrl 0", [](C &c) { return c.getUserUrl("0"); }, "s1.png");
        row("getUserUrl student", [](C &c) { return c.getUserUrl("s3"); }, "s3.png");
        row("getUserUrl unknown", [](C &c) { return c.getUserUrl("x"); }, "");
        row("getUserPicture 0", [](C &c) { return c.getUserPicture("0"); }, "s1.png");
        row("getUserPicture teacher", [](C &c) { return c.getUserPicture("t1"); }, "t1.png");
        row("getUserPicture unknown", [](C &c) { return c.getUserPicture("x"); }, "");

        row("justUserOnline 0", [](C &c) { return c.justUserOnline("0"); }, "1");
        row("justUserOnline away", [](C &c) { return c.justUserOnline("s2"); }, "0");
        row("justUserOnline teacher", [](C &c) { return c.justUserOnline("t1"); }, "1");
        row("isTeacher yes", [](C &c) { return c.isTeacher("t1"); }, "1");
        row("isTeacher no", [](C &c) { return c.isTeacher("s1"); }, "0");

        row("getUserIdBrushPermissions 1", [](C &c) { return c.getUserIdBrushPermissions("s1"); }, "1");
        row("getUserIdBrushPermissions 0 is own", [](C &c) { return c.getUserIdBrushPermissions("0"); }, "1");
        row("getUserIdBrushPermissions 2 is no right", [](C &c) { return c.getUserIdBrushPermissions("s2"); }, "0");
        row("getUserIdBrushPermissions none", [](C &c) { return c.getUserIdBrushPermissions("s3"); }, "0");

        row("getUserType teacher", [](C &c) { return c.getUserType("t1"); }, "TEA");
        row("getUserType own", [](C &c) { return c.getUserType("s1"); }, "A");
        row("getUserType student", [](C &c) { return c.getUserType("s2"); }, "B");
        row("getUserType unknown", [](C &c) { return c.getUserType("x"); }, "");

        row("getUserCamcera set", [](C &c) { return c.getUserCamcera("s2"); }, "0");
        row("getUserCamcera none", [](C &c) { return c.getUserCamcera("s3"); }, "1");
        row("getUserCamcera 0 is own", [](C &c) { return c.getUserCamcera("0"); }, "1");
        row("getUserPhone set", [](C &c) { return c.getUserPhone("s2"); }, "1");
        row("getUserPhone 0 is own", [](C &c) { return c.getUserPhone("0"); }, "0");
        row("getUserPhone none", [](C &c) { return c.getUserPhone("s3"); }, "1");

        // The uid lookup is different: "0" gives 0 and not the own uid 101, which is also the
        // answer for an unknown id.
        row("getUserUid 0", [](C &c) { return c.getUserUid("0"); }, 0);
        row("getUserUid teacher", [](C &c) { return c.getUserUid("t1"); }, 9001);
        row("getUserUid student", [](C &c) { return c.getUserUid("s3"); }, 103);
        row("getUserUid unknown", [](C &c) { return c.getUserUid("x"); }, 0);
        row("getUserUpStatus set", [](C &c) { return c.getUserUpStatus("s3"); }, "0");
        // A user without a stored status counts as up, so the answer is "1" and not empty.
        row("getUserUpStatus none", [](C &c) { return c.getUserUpStatus("s2"); }, "1");
        row("getUserUpStatus 0", [](C &c) { return c.getUserUpStatus("0"); }, "1");
        // The count is stored as a number and answered as text; a user without an entry gets "0".
        row("getRewardNum set", [](C &c) { return c.getRewardNum("s3"); }, "2");
        row("getRewardNum 0", [](C &c) { return c.getRewardNum("0"); }, "0");
        row("getRewardNum unknown", [](C &c) { return c.getRewardNum("x"); }, "0");

        row("getIsVideo", [](C &c) { return c.getIsVideo(); }, "0");
        row("getUserBrushPermissions", [](C &c) { return c.getUserBrushPermissions(); }, "1");
        row("getCurrentUserType", [](C &c) { return c.getCurrentUserType(); }, "A");
        row("justTeacherOnline", [](C &c) { return c.justTeacherOnline(); }, true);
        // s3 is in the room, but the later type-A student s4 decides.
        row("justAStundentOnline: last A decides", [](C &c) { return c.justAStundentOnline(); }, false);
        // The answer is empty although the class has started and m_beginClassTimeData is 120.
        row("getStartClassTimelen", [](C &c) { return c.getStartClassTimelen(); }, "");
        row("justIsStartClass", [](C &c) { return c.justIsStartClass(); }, true);
        row("isUserPagePermissions", [](C &c) { return c.isUserPagePermissions(); }, true);
        row("getUserChanncel", [](C &c) { return c.getUserChanncel(); }, "3");
        row("getAllIpList", [](C &c) { return c.getAllIpList(); }, QStringList{"10.0.0.1", "10.0.0.2"});
        row("getAuthType", [](C &c) { return c.getAuthType(); }, false);
        row("isAutoDisconnectServer", [](C &c) { return c.isAutoDisconnectServer(); }, false);
        row("getCurrentUserId", [](C &c) { return c.getCurrentUserId(); }, "s1");
        row("getCurrentIp", [](C &c) { return c.getCurrentIp(); }, "127.0.0.1");
        row("getCurrentToken", [](C &c) { return c.getCurrentToken(); }, "tok-secret");
    }
    void queries()
    {
        QFETCH(Query, query);
        QFETCH(QVariant, expected);
        auto c = model();
        const QVariant got = query(*c);
        // Comparing by text and by list lets one table serve texts, numbers, bools and lists. It
        // does not check the type: a number 0 would pass where "0" is expected.
        QCOMPARE(got.toString(), expected.toString());
        QCOMPARE(got.toStringList(), expected.toStringList());
    }

    // Nothing is cached: later changes of the records show at the next call.
    void answersFollowTheRecords()
    {
        // One model is made before the changes and used to the end, so a value remembered at
        // construction or at the first call would show as a wrong answer.
        auto c = model();
        QCOMPARE(c->getRewardNum("s3"), QStringLiteral("2"));
        QVERIFY(!c->justAStundentOnline());
        m_lesson->record.addRewardCount("s3");
        // s4 is the last type-A student and was away; entering the room turns the answer from
        // false to true.
        m_lesson->record.addUserInRoom("s4");
        m_lesson->state.m_pageRequestUserId = QStringLiteral("s3");
        QCOMPARE(c->getRewardNum("s3"), QStringLiteral("3"));
        QVERIFY(c->justAStundentOnline());
        QCOMPARE(c->property("flipStudentName").toString(), QStringLiteral("Zhang"));
        // With no students left, the id list still holds the teacher and "0", and the student name
        // falls back to empty text.
        m_lesson->record.m_student.clear();
        QCOMPARE(c->property("listAllUserId").toStringList(), (QStringList{"t1", "0"}));
        QCOMPARE(c->property("studentName").toString(), QString());
    }

    void rosterArray()
    {
        auto c = model();
        const QJsonArray roster = c->getRosterInfo();
        // Missing entries get defaults: s3 has no brush entry and shows userAuth 0, s1 has no
        // status and shows userUp 1, and users without rewards show 0.
        const QJsonArray expected = QJsonDocument::fromJson(R"([
 {"userId":"s2","userName":"Li","userAuth":"2","userAudio":"1","userVideo":"0","userUp":"1",
  "userReward":0,"userOnline":"0","teacherName":"王老师"},
 {"userId":"s1","userName":"Me","userAuth":"1","userAudio":"0","userVideo":"1","userUp":"1",
  "userReward":0,"userOnline":"1","teacherName":"王老师"},
 {"userId":"s3","userName":"Zhang","userAuth":"0","userAudio":"1","userVideo":"1","userUp":"0",
  "userReward":2,"userOnline":"1","teacherName":"王老师"}])").array();
        QCOMPARE(roster, expected);
        // The reward is a JSON number here, while getRewardNum answers with text. As text, adding
        // 1 to it in QML would give 21 and not 3.
        QVERIFY(roster.at(2).toObject().value("userReward").isDouble());
        QCOMPARE(c->getAllStudentInfo(), roster);
    }

    void listAllUserIdSignal()
    {
        auto c = model();
        // The spy has to be connected before the call, as the signal is sent during it; no event
        // loop runs before the count is checked.
        QSignalSpy spy(c.get(), &CurriculumData::sigListAllUserId);
        c->getListAllUserId();
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.first().first().toStringList(), (QStringList{"t1", "0", "s2", "s3", "s4"}));
    }

    void beginClassTimeDataWriteStoresWithoutSignal()
    {
        auto c = model();
        QSignalSpy spy(c.get(), &CurriculumData::beginClassTimeDataChanged);
        // setProperty returns true only for a declared property, so a misspelt name fails here.
        // The value goes into the shared state without a change signal, so the write alone does
        // not make QML bindings read it again.
        QVERIFY(c->setProperty("beginClassTimeData", 300));
        QCOMPARE(m_lesson->state.m_beginClassTimeData, 300);
        QCOMPARE(spy.count(), 0);
    }

    void feedbackGoesToTheQualityService()
    {
        lumopingback::PingbackManager::Config pc;
        pc.environmentFile = m_dir.filePath(QStringLiteral("Dodud.dll"));
        // The hosts point to the local machine, so the test does not depend on an outside server;
        // only the API address leads to the stub.
        pc.formalHost = pc.testHost = QStringLiteral("127.0.0.1:9");
        lumopingback::PingbackManager sender(pc);
        LuQosManager::Config qc;
        qc.environmentFile = pc.environmentFile;
        qc.bufferFile = m_dir.filePath(QStringLiteral("crash.dll"));
        qc.formalHost = qc.testHost = QStringLiteral("127.0.0.1:9");
        qc.apiAddress = QStringLiteral("127.0.0.1:%1/v2.4").arg(m_api.port());
        // The service is handed the sender's address, so the sender is declared first and
        // destroyed last.
        qc.sender = &sender;
        RecordingQos qos(qc);

        CurriculumData c(&m_lesson->record, &m_lesson->state, &m_lesson->settings, &qos);
        // The recorded event is checked right after this call, so the feedback must reach the
        // service before addFeedbackInfo returns.
        c.addFeedbackInfo(QStringLiteral("黑板看不清"));
        QCOMPARE(qos.events, QStringList{"LUMCloudClassroom_student_click_feedback"});
        // Apart from the help text, the fields come from the lesson record. Reading with value(0)
        // gives an empty object when no event was recorded, so the test fails with a comparison
        // instead of stopping.
        QCOMPARE(qos.data.value(0), (QJsonObject{{"lessonId", "L77"}, {"socketIp", "127.0.0.1"},
                                                 {"className", "Maths"}, {"help_user", "me@lumo"},
                                                 {"help_content", "黑板看不清"}}));
    }

    // The lookups go through an index by user id that follows the list.
    void rosterIndexFollowsTheList()
    {
        auto c = model();
        QCOMPARE(c->getUserName("s3"), QStringLiteral("Zhang"));
        StudentData &d = m_lesson->record;
        // A second student with the same id is added; the first one in the list must still win.
        d.m_student.append(student("s3", "Second Zhang", "B", 203));
        QCOMPARE(c->getUserName("s3"), QStringLiteral("Zhang"));
        // Removing s2 moves the others up one place. An index that still held the old positions
        // would miss s4 or find another student, and the uid would not be 104.
        d.m_student.removeFirst();
        QCOMPARE(c->getUserName("s2"), QString());
        QCOMPARE(c->getUserUid("s4"), 104);
        // The first entry is now Zhang, since s2 is gone. Changing the id in place leaves the
        // list's length as it was, so a check on length alone would miss it; s3 must now find the
        // second Zhang.
        d.m_student[0].userId = QStringLiteral("s9");
        QCOMPARE(c->getUserName("s3"), QStringLiteral("Second Zhang"));
        QCOMPARE(c->getUserName("s9"), QStringLiteral("Zhang"));
    }

    // A large roster and a long title: the log holds counts and cut texts.
    void largeRosterLogsCounts()
    {
        StudentData &d = m_lesson->record;
        for (int i = 0; i < 8000; ++i) {
            const QString id = QStringLiteral("m%1").arg(i);
            d.m_student.append(student(id, QStringLiteral("Name %1").arg(i), "B", 10000 + i));
            d.m_usersInRoom.insert(id);
        }
        d.m_title = QString(100000, QLatin1Char('t'));
        auto c = model();
        // Capturing starts after the records are filled and the model is made, so the checks look
        // only at what the calls below write.
        LogCapture log;
        QCOMPARE(c->getUserName("m7999"), QStringLiteral("Name 7999"));
        QCOMPARE(c->justUserOnline("m4000"), QStringLiteral("1"));
        QCOMPARE(c->getCurriculumName(), d.m_title);
        c->getListAllUserId();
        QVERIFY(log.contains(QStringLiteral("(100000 characters)")));
        // The count is the length of the id list: the teacher, "0", the three students of the
        // lesson and the 8000 added ones make 8005.
        QVERIFY(log.contains(QStringLiteral("users: 8005")));
        // No line may reach 1000 characters, whichever call wrote it, so printing the whole title
        // or the whole list fails. The failure message is cut to 200 characters for the same
        // reason.
        for (const QString &line : LogCapture::lines())
            QVERIFY2(line.size() < 1000, qPrintable(line.left(200)));
    }

    // The names QML uses reach the object.
    void reachableFromQml_data()
    {
        QTest::addColumn<QString>("expression");
        QTest::addColumn<QVariant>("expected");
        QTest::newRow("invokable") << "curriculum.getUserName('t1')" << QVariant("王老师");
        QTest::newRow("list property") << "curriculum.listAllUserId[1]" << QVariant("0");
        // Entry 2 of the roster is s3 with two rewards, so a real number gives 3.
        QTest::newRow("roster reward is a number") << "curriculum.getRosterInfo()[2].userReward + 1" << QVariant(3);
        QTest::newRow("bool answer") << "curriculum.justTeacherOnline() === true" << QVariant(true);
        // The comma runs the write first and then reads the value back in the same evaluation.
        QTest::newRow("write") << "curriculum.beginClassTimeData = 42, curriculum.beginClassTimeData" << QVariant(42);
        QTest::newRow("ip list") << "curriculum.getAllIpList().length" << QVariant(2);
    }
    void reachableFromQml()
    {
        QFETCH(QString, expression);
        QFETCH(QVariant, expected);
        auto c = model();
        QQmlEngine engine;
        // A context property does not pass ownership to the engine. The model is declared before
        // the engine, so it outlives the engine that refers to it.
        engine.rootContext()->setContextProperty(QStringLiteral("curriculum"), c.get());
        QQmlExpression e(engine.rootContext(), nullptr, expression);
        const QVariant got = e.evaluate();
        // A script error leaves the result without a value; checking the error first makes the
        // failure show QML's own message instead of a bare mismatch.
        QVERIFY2(!e.hasError(), qPrintable(e.error().toString()));
        QCOMPARE(got.toString(), expected.toString());
    }
};

// The guiless main creates a QCoreApplication, which the QML engine and the network classes need,
// and does not require a display.
QTEST_GUILESS_MAIN(TestCurriculumData)
#include "tst_curriculumdata.moc"
