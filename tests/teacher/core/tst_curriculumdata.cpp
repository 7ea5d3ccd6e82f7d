// The teacher's roster model over the lesson record and the maps the class
// messages keep.
#include "teacher/core/CurriculumData.h"
#include "pc-common/qos/LuQosManager.h"
#include "PingbackManager.h"
#include "SettingFile.h"
#include "teacher/core/StudentData.h"
#include "classroom/core/TemporaryParameter.h"

#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// Records the events instead of sending them.
class RecordingQos : public LuQosManager
{
public:
    using LuQosManager::LuQosManager;
    // The pair goes into the list and the base class never gets it, so nothing is buffered or
    // sent. Pairs stay in call order, which lets feedback() read them by index.
    void addBePushedMsg(const QString &type, const QJsonObject &data) override { events.append({type, data}); }
    QList<QPair<QString, QJsonObject>> events;
};

} // namespace

// Qt Test calls init() before each test function and each data row, so all of them start from a
// newly built record. The tests build a CurriculumData over bare pointers to that record, then
// often change the record and ask again: answers have to come from the record at the time of the
// call, not from a copy made at construction. m_state is the exception, one object shared by the
// whole run.
class TestCurriculumData : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void teacherEntries();
    void roster();
    void userInfo();
    void isAttend_data();
    void isAttend();
    void feedback();
    void videoStripEntries();

private:
    QTemporaryDir m_dir;
    // Declared before m_record, so it is destroyed after it; the record is built with a bare
    // pointer to these settings.
    std::unique_ptr<SettingFile> m_settings;
    std::unique_ptr<StudentData> m_record;
    TemporaryParameter m_state;
};

// The signed-in user and the teacher share the id 10001, so this is the teacher's own view of the
// lesson. No rights, rewards or room members are set here, so a test that adds none sees the
// defaults.
void TestCurriculumData::init()
{
    m_settings = std::make_unique<SettingFile>(m_dir.filePath(QStringLiteral("stuconfig.ini")));
    m_record = std::make_unique<StudentData>(m_settings.get());
    m_record->teacher.userId = QStringLiteral("10001");
    m_record->teacher.userName = QStringLiteral("Ms Lin");
    m_record->teacher.headImage = QStringLiteral("t.png");
    m_record->self.userId = QStringLiteral("10001");
    m_record->self.type = QStringLiteral("TEA");
    m_record->title = QStringLiteral("Fractions");
    m_record->lessonTimeText = QStringLiteral("09:00 - 09:45");
    m_record->lessonId = QStringLiteral("9001");
    m_record->serverAddress = QStringLiteral("127.0.0.1");
    m_record->userName = QStringLiteral("lin");
    // The first student has every value the tests read. The second leaves picture and uid at their
    // defaults, and the order in the list is the order roster() expects.
    Student a;
    a.userId = QStringLiteral("3124");
    a.userName = QStringLiteral("Mia");
    a.headImage = QStringLiteral("m.png");
    a.uid = 7;
    Student b;
    b.userId = QStringLiteral("3125");
    b.userName = QStringLiteral("Leo");
    m_record->students = {a, b};
}

void TestCurriculumData::teacherEntries()
{
    CurriculumData data(m_record.get(), &m_state, nullptr);
    QCOMPARE(data.curriculumName(), QStringLiteral("Fractions"));
    QCOMPARE(data.startToEndTime(), QStringLiteral("09:00 - 09:45"));
    QCOMPARE(data.curriculumId(), QStringLiteral("9001"));
    // "0" is the teacher's own record.
    QCOMPARE(data.getUserCamcera("0"), QStringLiteral("1"));
    QCOMPARE(data.getUserPhone("0"), QStringLiteral("1"));
    // The entry is stored under the real id but read through "0", so the alias has to be resolved
    // to the teacher's user id. The camera is the first value of the pair: without an entry it
    // reads "1", with {"0", "1"} it reads "0".
    m_record->avRights.insert(QStringLiteral("10001"), {"0", "1"});
    QCOMPARE(data.getUserCamcera("0"), QStringLiteral("0"));
    // The alias does not reach every getter: a name is found only under the teacher's real id, and
    // "0" gives an empty text.
    QCOMPARE(data.getUserName("0"), QString());
    QCOMPARE(data.getUserName("10001"), QStringLiteral("Ms Lin"));
    // Asked by alias, the teacher counts as online even while usersInRoom is empty.
    // justTeacherOnline() is stricter and turns true only once 10001 is in that set.
    QCOMPARE(data.justUserOnline("0"), QStringLiteral("1"));
    QCOMPARE(data.isTeacher("0"), QStringLiteral("1"));
    QCOMPARE(data.getCurrentUserType(), QStringLiteral("TEA"));
    QVERIFY(!data.justTeacherOnline());
    m_record->usersInRoom.insert(QStringLiteral("10001"));
    QVERIFY(data.justTeacherOnline());
    // Both still answer "1" although the teacher's camera right was set to "0" above, so they do
    // not follow that entry.
    QCOMPARE(data.getUserChanncel(), QStringLiteral("1"));
    QCOMPARE(data.getIsVideo(), QStringLiteral("1"));
}

// Only 3125 is put into the maps. The two rows therefore show both cases side by side: 3124 must
// fall back to defaults, 3125 must show what the maps hold.
void TestCurriculumData::roster()
{
    CurriculumData data(m_record.get(), &m_state, nullptr);
    m_record->trailRights.insert(QStringLiteral("3125"), QStringLiteral("1"));
    m_record->rewardCounts.insert(QStringLiteral("3125"), 3);
    m_record->usersInRoom.insert(QStringLiteral("3125"));
    const QJsonArray roster = data.getRosterInfo();
    QCOMPARE(roster.size(), 2);
    // The student that no map names, first because the roster keeps the order of the students
    // list.
    const QJsonObject unnamed = roster.at(0).toObject();
    QCOMPARE(unnamed.value("userAuth").toString(), QStringLiteral("0"));
    QCOMPARE(unnamed.value("userAudio").toString(), QStringLiteral("1"));
    QCOMPARE(unnamed.value("userVideo").toString(), QStringLiteral("1"));
    QCOMPARE(unnamed.value("userUp").toString(), QStringLiteral("1"));
    // The fallback of -1 tells a real 0 from a missing or non-numeric value, which would otherwise
    // read as 0 too.
    QCOMPARE(unnamed.value("userReward").toInt(-1), 0);
    QCOMPARE(unnamed.value("userOnline").toString(), QStringLiteral("0"));
    QCOMPARE(unnamed.value("teacherName").toString(), QStringLiteral("Ms Lin"));
    const QJsonObject named = roster.at(1).toObject();
    QCOMPARE(named.value("userAuth").toString(), QStringLiteral("1"));
    // The reward count has to be a JSON number here. getUserInfo() gives its count as text, so the
    // two are not interchangeable for a reader.
    QVERIFY(named.value("userReward").isDouble());
    QCOMPARE(named.value("userReward").toInt(), 3);
    QCOMPARE(named.value("userOnline").toString(), QStringLiteral("1"));
}

void TestCurriculumData::userInfo()
{
    CurriculumData data(m_record.get(), &m_state, nullptr);
    const QJsonObject teacher = data.getUserInfo("0");
    // The teacher's uid is 0, so -1 is the fallback that exposes a missing key; the next check
    // rules out a text.
    QCOMPARE(teacher.value("uid").toInt(-1), 0);
    QVERIFY(teacher.value("uid").isDouble());
    QCOMPARE(teacher.value("userName").toString(), QStringLiteral("Ms Lin"));
    QCOMPARE(teacher.value("headPicture").toString(), QStringLiteral("t.png"));
    QCOMPARE(teacher.value("isteacher").toString(), QStringLiteral("1"));
    const QJsonObject student = data.getUserInfo("3124");
    QCOMPARE(student.value("uid").toInt(), 7);
    QCOMPARE(student.value("userName").toString(), QStringLiteral("Mia"));
    // Without an entry in the maps the student's isVideo is "0", while the roster's userVideo for
    // the same student is "1". The two keys have separate defaults.
    QCOMPARE(student.value("isVideo").toString(), QStringLiteral("0"));
    QCOMPARE(student.value("rewardNum").toString(), QStringLiteral("0"));
    QCOMPARE(student.value("imagePath").toString(), QStringLiteral("m.png"));
    // Counting the keys catches an entry added or dropped without this test being changed.
    QCOMPARE(student.keys().size(), 13);
    // An unknown id gives an empty object, not one filled with defaults, so callers can test for
    // it.
    QVERIFY(data.getUserInfo("404").isEmpty());
}

void TestCurriculumData::isAttend_data()
{
    QTest::addColumn<QString>("userId");
    QTest::addColumn<bool>("attends");
    QTest::newRow("a student") << "3124" << true;
    // "12" occurs inside "3124". A search in joined ids would find it, so this row demands a
    // comparison of whole ids.
    QTest::newRow("part of an id") << "12" << false;
    QTest::newRow("nobody") << "99" << false;
}

void TestCurriculumData::isAttend()
{
    QFETCH(QString, userId);
    CurriculumData data(m_record.get(), &m_state, nullptr);
    QTEST(data.isAttend(userId), "attends");
}

void TestCurriculumData::feedback()
{
    LuQosManager::Config config;
    // The folder "missing" is never created, so no environment file can be found there. The hosts
    // below are on the loopback address, and the short time-out bounds any wait for an answer.
    config.environmentFile = m_dir.filePath(QStringLiteral("missing/Dodud.dll"));
    config.bufferFile = m_dir.filePath(QStringLiteral("crash.dll"));
    config.apiAddress = QStringLiteral("127.0.0.1:9/v2.4");
    config.timeRequestTimeoutMs = 500;
    lumopingback::PingbackManager::Config usageConfig;
    usageConfig.environmentFile = config.environmentFile;
    usageConfig.formalHost = usageConfig.testHost = QStringLiteral("127.0.0.1:9");
    // The configuration carries a bare pointer to this object, so it is declared before qos and
    // outlives it; qos in turn outlives data.
    lumopingback::PingbackManager usage(usageConfig);
    config.sender = &usage;
    RecordingQos qos(config);
    CurriculumData data(m_record.get(), &m_state, &qos);
    // The result is false even though the event was recorded, so it does not say whether the event
    // was handed on.
    QVERIFY(!data.addFeedbackInfo(QStringLiteral("no sound")));
    QCOMPARE(qos.events.size(), 1);
    QCOMPARE(qos.events.at(0).first, QStringLiteral("LUMCloudClassroom_teacher_click_feedback"));
    // Whole objects are compared, so an extra key fails as well as a wrong value. Four values come
    // from the record (lesson id, server address, title, user name) and only help_content from the
    // argument.
    QCOMPARE(qos.events.at(0).second, (QJsonObject{{"lessonId", "9001"}, {"socketIp", "127.0.0.1"},
                                                    {"className", "Fractions"}, {"help_user", "lin"},
                                                    {"help_content", "no sound"}}));
}

QTEST_GUILESS_MAIN(TestCurriculumData)
#include "tst_curriculumdata.moc"

// The video strip starts from the teacher's tile and the students already in
// the room, and reads each tile's uid, picture and rewards.
void TestCurriculumData::videoStripEntries()
{
    // The record is changed after construction and read through property(), by name as QML does. A
    // misspelt or removed property would give an invalid value, reading as 0 or an empty text.
    CurriculumData data(m_record.get(), &m_state, nullptr);
    m_record->lessonMinutes = 45;
    m_record->lessonType = QStringLiteral("A");
    QCOMPARE(data.property("courseTimeTotalLength").toInt(), 45);
    QCOMPARE(data.property("lessonType").toString(), QStringLiteral("A"));
    QSignalSpy lists(&data, &CurriculumData::sigListAllUserId);
    data.getListAllUserId();
    // The teacher's own id is in the room set too, but must not appear a second time: "0" already
    // stands for it and comes first. The first call, with nobody in the room, still lists "0".
    m_record->usersInRoom = {QStringLiteral("3125"), QStringLiteral("10001")};
    data.getListAllUserId();
    QCOMPARE(lists.size(), 2);
    QCOMPARE(lists.at(0).at(0).toStringList(), QStringList{"0"});
    QCOMPARE(lists.at(1).at(0).toStringList(), (QStringList{"0", "3125"}));
    m_record->rewardCounts.insert(QStringLiteral("3124"), 2);
    QCOMPARE(data.getUserUid("3124"), 7);
    QCOMPARE(data.getUserUid("0"), 0);
    // An unknown id gives 0, the same as the teacher, so a uid of 0 alone does not identify
    // anyone.
    QCOMPARE(data.getUserUid("404"), 0);
    QCOMPARE(data.getUserPicture("3124"), QStringLiteral("m.png"));
    QCOMPARE(data.getUserPicture("0"), QStringLiteral("t.png"));
    QCOMPARE(data.getRewardNum("3124"), QStringLiteral("2"));
    QCOMPARE(data.getRewardNum("404"), QStringLiteral("0"));
}
