// The sit-in's roster model: who is who, who is in the room, rights, media
// states and the lesson's texts, read from the records at each call.
#include "onetoone-sitin/core/CurriculumData.h"
#include "onetoone-sitin/core/StudentData.h"
#include "onetoone-sitin/core/TemporaryParameter.h"

#include <QSignalSpy>
#include <QtTest>

using namespace onetoone_sitin;

// Fills the process-wide records with one teacher, two students and an observer, then asks a
// single CurriculumData object about them and compares the answers. init() rewrites the records
// before a test runs, and a test that needs another situation changes them in place and asks
// again. The own user appears under two ids: 900101 in the records and "0" in the calls and in the
// returned list. Two tests look at the meta-object instead, where the names and the order of the
// callable methods are fixed.
class TestSitinCurriculum : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void online();
    void listAllUserId();
    void studentName();
    void readers_data();
    void readers();
    void beginClassTimeWithoutSignal();
    void interfaceOrder();

private:
    // One object serves the whole run while init() changes the records beneath it. An answer
    // cached in here would survive into the next test and show up as a wrong value there.
    CurriculumData m_data;
};

// QtTest calls this before each test function and again before each data row, so a test may alter
// the roster freely without putting it back.
void TestSitinCurriculum::init()
{
    StudentData *d = StudentData::gestance();
    // Starting from an empty Student clears whatever fields are not set below, the type among
    // them.
    d->m_selfInfo = Student();
    d->m_selfInfo.userId = QStringLiteral("900101");
    d->m_selfInfo.userName = QStringLiteral("Observer");
    d->m_teacher.userId = QStringLiteral("7");
    d->m_teacher.userName = QStringLiteral("Teacher Li");
    d->m_teacher.headImage = QStringLiteral("t.png");
    Student a, b;
    a.userId = QStringLiteral("11");
    a.userName = QStringLiteral("Wang");
    a.type = QStringLiteral("A");
    a.headImage = QStringLiteral("a.png");
    b.userId = QStringLiteral("12");
    b.userName = QStringLiteral("Zhao");
    b.type = QStringLiteral("B");
    // The order counts: listAllUserId() expects 11 before 12, and studentName() changes the
    // entries by index.
    d->m_studentList = {a, b};
    d->m_usersInRoom.clear();
    d->m_userStatus.clear();
    // The pair holds the camera state first and the microphone state second, here "0" and "1", so
    // a mix-up of the two shows. User 12 gets no entry on purpose, which leaves the default for a
    // missing one to be tested.
    d->m_userStatus.insert(QStringLiteral("11"), qMakePair(QStringLiteral("0"), QStringLiteral("1")));
    TemporaryParameter *t = TemporaryParameter::gestance();
    t->m_brushRight = QStringLiteral("1");
    t->m_brushRights = {{QStringLiteral("11"), QStringLiteral("1")}, {QStringLiteral("12"), QStringLiteral("0")}};
    t->m_pageRight = QStringLiteral("0");
    t->m_pageRequestUserId = QStringLiteral("11");
    t->m_exitedUserId = QStringLiteral("12");
    t->m_exitRequestUserId = QStringLiteral("12");
    t->m_lastBrushUserId = QStringLiteral("900101");
}

void TestSitinCurriculum::online()
{
    // The own user is asked for as "0", and this method answers with the text "0" or "1", while
    // the two methods below it answer with a bool.
    QCOMPARE(m_data.justUserOnline("0"), QStringLiteral("0"));
    QVERIFY(!m_data.justTeacherOnline());
    // The room holds real ids. The own user goes in as 900101 and must still be found when asked
    // for as "0".
    StudentData::gestance()->m_usersInRoom.insert(QStringLiteral("900101"));
    StudentData::gestance()->m_usersInRoom.insert(QStringLiteral("7"));
    QCOMPARE(m_data.justUserOnline("0"), QStringLiteral("1"));
    QVERIFY(m_data.justTeacherOnline());
    // The teacher and the own user are in the room by now, and neither may count as the A student;
    // only 11 has that type.
    QVERIFY(!m_data.justAStundentOnline());
    StudentData::gestance()->m_usersInRoom.insert(QStringLiteral("11"));
    QVERIFY(m_data.justAStundentOnline());
}

void TestSitinCurriculum::listAllUserId()
{
    // Teacher first, then the own user as "0", then the students in the order of the record.
    QCOMPARE(m_data.listAllUserId(), QStringList({"7", "0", "11", "12"}));
    QSignalSpy spy(&m_data, &CurriculumData::sigListAllUserId);
    m_data.getListAllUserId();
    // The signal is read straight after the call with no wait, so getListAllUserId() has to emit
    // before it returns.
    QCOMPARE(spy.first().first().toStringList(), QStringList({"7", "0", "11", "12"}));
}

void TestSitinCurriculum::studentName()
{
    // Only Wang has type A at this point, so his is the name given.
    QCOMPARE(m_data.studentName(), QStringLiteral("Wang"));
    StudentData *d = StudentData::gestance();
    d->m_studentList[1].type = QStringLiteral("A");
    // Both students have type A now, and the later entry of the list wins.
    QCOMPARE(m_data.studentName(), QStringLiteral("Zhao"));
    d->m_studentList[0].type = d->m_studentList[1].type = QStringLiteral("B");
    // With no type A left the name is empty. QString compares null and empty as equal, so either
    // would pass.
    QCOMPARE(m_data.studentName(), QString());
    QCOMPARE(m_data.exitStudentName(), QString());
    // This name comes out although Zhao has type B, so the lookup does not depend on type A as
    // studentName() does.
    QCOMPARE(m_data.applyExitStudentName(), QStringLiteral("Zhao"));
}

void TestSitinCurriculum::readers_data()
{
    // The method is named as text so that one test body can drive the whole table. A method fits
    // in here only if it takes one QString and returns a QString.
    QTest::addColumn<QString>("call");
    QTest::addColumn<QString>("arg");
    QTest::addColumn<QString>("expected");
    QTest::newRow("teacher's name") << "getUserName" << "7" << "Teacher Li";
    QTest::newRow("student's name") << "getUserName" << "11" << "Wang";
    QTest::newRow("own name") << "getUserName" << "0" << "Observer";
    QTest::newRow("stranger's name") << "getUserName" << "99" << "";
    QTest::newRow("teacher's picture") << "getUserUrl" << "7" << "t.png";
    QTest::newRow("student's picture") << "getUserUrl" << "11" << "a.png";
    QTest::newRow("teacher is teacher") << "isTeacher" << "7" << "1";
    QTest::newRow("student is not") << "isTeacher" << "11" << "0";
    QTest::newRow("teacher's type") << "getUserType" << "7" << "TEA";
    QTest::newRow("student's type") << "getUserType" << "12" << "B";
    // The own user and a stranger both give an empty type, so a caller cannot tell them apart by
    // this answer.
    QTest::newRow("own type: empty") << "getUserType" << "0" << "";
    QTest::newRow("stranger's type") << "getUserType" << "99" << "";
    QTest::newRow("brush right of 11") << "getUserIdBrushPermissions" << "11" << "1";
    QTest::newRow("brush right of 12") << "getUserIdBrushPermissions" << "12" << "0";
    // An id without an entry in the rights gets "0", the same as a user whose right is withheld.
    QTest::newRow("brush right of nobody") << "getUserIdBrushPermissions" << "99" << "0";
    QTest::newRow("camera of 11") << "getUserCamcera" << "11" << "0";
    QTest::newRow("microphone of 11") << "getUserPhone" << "11" << "1";
    // A missing media entry reads as "1", the opposite of the missing brush right above, which
    // reads as "0".
    QTest::newRow("camera without entry") << "getUserCamcera" << "12" << "1";
    QTest::newRow("microphone without entry") << "getUserPhone" << "0" << "1";
}

void TestSitinCurriculum::readers()
{
    QFETCH(QString, call);
    QFETCH(QString, arg);
    QFETCH(QString, expected);
    QString result;
    // The lookup by name finds signals, slots and Q_INVOKABLE methods only, and the argument and
    // return types must match; otherwise it returns false and the row fails here. The object lives
    // in this thread, so the call is direct and the result is filled in on return.
    QVERIFY(QMetaObject::invokeMethod(&m_data, call.toLatin1().constData(), Q_RETURN_ARG(QString, result), Q_ARG(QString, arg)));
    QCOMPARE(result, expected);
    // These methods take no argument, so their answers must be the same whichever row is running.
    QCOMPARE(m_data.getUserBrushPermissions(), QStringLiteral("1"));
    QVERIFY(!m_data.isUserPagePermissions());
    QVERIFY(m_data.getAuthType());
    QVERIFY(!m_data.isAutoDisconnectServer());
    // Wang is user 11, the id that init() puts into m_pageRequestUserId.
    QCOMPARE(m_data.flipStudentName(), QStringLiteral("Wang"));
}

void TestSitinCurriculum::beginClassTimeWithoutSignal()
{
    QSignalSpy spy(&m_data, &CurriculumData::beginClassTimeDataChanged);
    // setProperty() returns true only for a declared property that can be written, so this also
    // guards its name.
    QVERIFY(m_data.setProperty("beginClassTimeData", 42));
    // The value lands in the shared record and not in the object. init() does not reset it, so 42
    // stays there for the tests that follow.
    QCOMPARE(TemporaryParameter::gestance()->m_beginClassTimeData, 42);
    QCOMPARE(m_data.property("beginClassTimeData").toInt(), 42);
    // The write must stay silent: code that waits for this signal is not told about the new value.
    QCOMPARE(spy.size(), 0);
}

void TestSitinCurriculum::interfaceOrder()
{
    const QMetaObject *mo = &CurriculumData::staticMetaObject;
    QStringList methods;
    // Starting at methodOffset() leaves out what QObject itself brings along.
    for (int i = mo->methodOffset(); i < mo->methodCount(); ++i)
        methods << QString::fromLatin1(mo->method(i).name());
    // moc lists signals first, then slots, then invokable methods, in the order of declaration
    // within a group. Adding, renaming or moving one in the header therefore means changing this
    // list too.
    QCOMPARE(methods, QStringList({"beginClassTimeDataChanged", "sigListAllUserId", "getUserName", "getListAllUserId",
                                   "getUserUrl", "justUserOnline", "getIsVideo", "isTeacher", "getUserBrushPermissions",
                                   "getUserIdBrushPermissions", "getUserType", "getCurrentUserType", "justTeacherOnline",
                                   "justAStundentOnline", "getStartClassTimelen", "justIsStartClass",
                                   "isUserPagePermissions", "getUserCamcera", "getUserPhone", "getUserChanncel",
                                   "getAllIpList", "getAuthType", "isAutoDisconnectServer"}));
    // Only the number of the class's own properties is checked here, not their names.
    QCOMPARE(mo->propertyCount() - mo->propertyOffset(), 16);
}

QTEST_MAIN(TestSitinCurriculum)
#include "tst_sitincurriculum.moc"
