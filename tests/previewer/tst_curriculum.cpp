// The previewer's roster and permission queries for QML, over a launch
// record and run-time values the test fills itself.
#include "SettingFile.h"
#include "classroom/core/TemporaryParameter.h"
#include "previewer/core/StudentData.h"
#include "previewer/services/CurriculumData.h"

#include <QJsonObject>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {
::Student student(const QString &id, const QString &type, const QString &name)
{
    ::Student s;
    s.userId = id;
    s.type = type;
    s.userName = name;
    s.headImage = "http://img/" + id + ".png";
    return s;
}
} // namespace

class TestCurriculum : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    std::unique_ptr<previewer::StudentData> m_lesson;
    std::unique_ptr<TemporaryParameter> m_state;
    // Built on raw pointers to the two objects above. Members are destroyed in reverse order, so
    // declaring it last makes it go before them.
    std::unique_ptr<previewer::CurriculumData> m_data;

private slots:
    // Qt Test runs this before each test function and before each row of lookUps, so a test may
    // change the records freely without affecting the next one.
    void init()
    {
        m_lesson.reset(new previewer::StudentData(new SettingFile(m_dir.filePath("none.ini"))));
        m_state.reset(new TemporaryParameter);
        m_lesson->m_teacher.userId = "2002";
        m_lesson->m_teacher.userName = "王老师";
        m_lesson->m_teacher.headImage = "http://img/t.png";
        // The own user is the teacher: both records carry id 2002. The own record gets no name
        // here, which is why getUserName("0") is expected empty while getUserInfo("0") shows the
        // teacher's name.
        m_lesson->m_selfInfo.userId = "2002";
        m_lesson->m_selfInfo.type = "TEA";
        m_lesson->m_studentList = {student("10", "A", "甲"), student("20", "B", "乙")};
        // Of the two students only 20 is present, so 10 serves as the offline case.
        m_lesson->m_usersInRoom = {"20"};
        // The null third argument means no setting file; storedServerLines relies on that in its
        // first check.
        m_data.reset(new previewer::CurriculumData(m_lesson.get(), m_state.get(), nullptr));
    }

    void userIds()
    {
        QSignalSpy ids(m_data.get(), &previewer::CurriculumData::sigListAllUserId);
        m_data->getListAllUserId();
        // "0" stands for the own user and comes first, then the students in roster order. The
        // teacher's id 2002 is not listed.
        QCOMPARE(ids.first().first().toStringList(), (QStringList{"0", "10", "20"}));
        QCOMPARE(m_data->property("listAllUserId").toStringList(), (QStringList{"0", "10", "20"}));
    }

    void userInfo()
    {
        // The permission is stored under the real id 2002 but read back through "0", so the query
        // has to translate the alias.
        m_state->m_brushPermissions.insert("2002", "1");
        const QJsonObject own = m_data->getUserInfo("0");
        QCOMPARE(own.value("userOnline").toString(), QStringLiteral("1"));
        QCOMPARE(own.value("isteacher").toString(), QStringLiteral("1"));
        QCOMPARE(own.value("userName").toString(), QStringLiteral("王老师"));
        QCOMPARE(own.value("headPicture").toString(), QStringLiteral("http://img/t.png"));
        QCOMPARE(own.value("userAuth").toString(), QStringLiteral("1"));
        // Pins the number of keys, so a field added to the object has to be counted here too.
        QCOMPARE(own.size(), 10);
        const QJsonObject b = m_data->getUserInfo("20");
        QCOMPARE(b.value("userName").toString(), QStringLiteral("乙"));
        QCOMPARE(b.value("userOnline").toString(), QStringLiteral("1"));
        QCOMPARE(b.value("isteacher").toString(), QStringLiteral("0"));
        QCOMPARE(m_data->getUserInfo("10").value("userOnline").toString(), QStringLiteral("0"));
        // An id on no record gives an empty object, unlike student 10, who is on the roster but
        // absent and still gets one with userOnline "0".
        QVERIFY(m_data->getUserInfo("99").isEmpty());
    }

    void lookUps_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("userId");
        QTest::addColumn<QString>("expected");
        // No status is stored for 77, so both devices fall back to "1".
        QTest::newRow("camera of an unknown id") << "camera" << "77" << "1";
        QTest::newRow("microphone of an unknown id") << "phone" << "77" << "1";
        QTest::newRow("camera held") << "camera" << "10" << "0";
        // "0" leads to the pair stored for 2002, ("1", "0"), whose second half is the microphone.
        QTest::newRow("own microphone") << "phone" << "0" << "0";
        QTest::newRow("type of the own record") << "type" << "0" << "TEA";
        QTest::newRow("type of the teacher") << "type" << "2002" << "TEA";
        QTest::newRow("type of a student") << "type" << "20" << "B";
        QTest::newRow("type of nobody") << "type" << "77" << "";
        QTest::newRow("name of the teacher") << "name" << "2002" << "王老师";
        QTest::newRow("name of the own record") << "name" << "0" << "";
        QTest::newRow("name of a student") << "name" << "10" << "甲";
        QTest::newRow("url of a student") << "url" << "20" << "http://img/20.png";
        QTest::newRow("permission of a missing id") << "auth" << "10" << "0";
    }
    void lookUps()
    {
        QFETCH(QString, operation);
        QFETCH(QString, userId);
        QFETCH(QString, expected);
        // Each pair holds the camera first and the microphone second. The halves differ, so
        // reading the wrong one would fail the camera row of 10 and the own microphone row.
        m_lesson->m_userStatus.insert("10", qMakePair(QString("0"), QString("1")));
        m_lesson->m_userStatus.insert("2002", qMakePair(QString("1"), QString("0")));
        QString got;
        if (operation == "camera")
            got = m_data->getUserCamcera(userId);
        else if (operation == "phone")
            got = m_data->getUserPhone(userId);
        else if (operation == "type")
            got = m_data->getUserType(userId);
        else if (operation == "name")
            got = m_data->getUserName(userId);
        else if (operation == "url")
            got = m_data->getUserUrl(userId);
        else if (operation == "auth")
            got = m_data->getUserIdBrushPermissions(userId);
        QCOMPARE(got, expected);
    }

    void namesByType()
    {
        m_lesson->m_studentList = {student("1", "A", "one"), student("2", "B", "two"), student("3", "A", "three")};
        // Students 1 and 3 both have type A; the later one's name is expected, not the first
        // match.
        QCOMPARE(m_data->property("studentName").toString(), QStringLiteral("three"));
        m_lesson->m_studentList.append(student("4", "AB", "four"));
        m_state->m_exitedUserId = "4";
        QCOMPARE(m_data->property("exitStudentName").toString(), QStringLiteral("four"));
        m_state->m_exitedUserId = "2";
        // Type matters for the leaving student: 4 of type AB is named, 2 of type B gives an empty
        // name. The page request below names the same student 2.
        QCOMPARE(m_data->property("exitStudentName").toString(), QString());
        m_state->m_pageRequestUserId = "2";
        QCOMPARE(m_data->property("flipStudentName").toString(), QStringLiteral("two"));
        m_lesson->m_usersInRoom = {"3"};
        // Students 1 and 3 share type A, yet only the presence of 3 counts as online.
        QVERIFY(m_data->justAStundentOnline());
        m_lesson->m_usersInRoom = {"1"};
        QVERIFY(!m_data->justAStundentOnline());
        QCOMPARE(m_data->getCurrentUserType(), QStringLiteral("TEA"));
    }

    void beginClassTimeWrittenSilently()
    {
        QSignalSpy changed(m_data.get(), &previewer::CurriculumData::beginClassTimeDataChanged);
        QVERIFY(m_data->setProperty("beginClassTimeData", 360));
        QCOMPARE(m_data->property("beginClassTimeData").toInt(), 360);
        // The property writes through to the shared run-time values, and the write emits no change
        // signal.
        QCOMPARE(m_state->m_beginClassTimeData, 360);
        QCOMPARE(changed.count(), 0);
    }

    void storedServerLines()
    {
        // Without a setting file the list holds one empty string; it is not an empty list.
        QCOMPARE(m_data->getAllIpList(), QStringList{QString()});
        const QString path = m_dir.filePath("stuconfig.ini");
        {
            // The inner block destroys the QSettings, which writes its values to disk before
            // SettingFile is given the path.
            QSettings ini(path, QSettings::IniFormat);
            ini.setValue("ItemLost/127.0.0.2", "0");
            ini.setValue("ItemLost/127.0.0.3", "5");
        }
        SettingFile file(path);
        previewer::CurriculumData withFile(m_lesson.get(), m_state.get(), &file);
        // The addresses are the key names under ItemLost. Their values, 0 and 5, do not appear in
        // the result, and neither drops its address.
        QCOMPARE(withFile.getAllIpList(), (QStringList{"127.0.0.2", "127.0.0.3"}));
    }
};

QTEST_MAIN(TestCurriculum)
#include "tst_curriculum.moc"
