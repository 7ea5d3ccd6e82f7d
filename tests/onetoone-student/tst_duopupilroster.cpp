// The student's roster questions: whether a teacher stays in the room, and
// the queries the window asks with "0" for the student.
#include "onetoone-sitin/core/TemporaryParameter.h"
#include "onetoone-student/CurriculumData.h"
#include "onetoone-student/StudentData.h"

#include <QSignalSpy>
#include <QtTest>

using onetoone_student::CurriculumData;
using onetoone_student::StudentData;

// The cases write to the process-wide StudentData and then put their questions to a fresh
// CurriculumData, which answers from it. The user's own id there is "7", while the queries name
// the same user "0". init rewrites the record before each row, so no row sees the room of the one
// before.
class TestDuopupilRoster : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void teacherInRoom_data();
    void teacherInRoom();
    void lastAmongTheInvokables();
    void ownQueries();
};

void TestDuopupilRoster::init()
{
    StudentData *d = StudentData::gestance();
    d->m_selfInfo.userId = QStringLiteral("7");
    d->m_selfInfo.userName = QStringLiteral("Wang");
    d->m_selfInfo.type = QStringLiteral("A");
    d->m_teacher.userId = QStringLiteral("501");
    d->m_teacher.userName = QStringLiteral("Li");
    // The list holds the other students; the user's own entry lives in m_selfInfo. The second
    // student gets no name.
    d->m_studentList = {onetoone_sitin::Student(), onetoone_sitin::Student()};
    d->m_studentList[0].userId = QStringLiteral("11");
    d->m_studentList[0].type = QStringLiteral("A");
    d->m_studentList[0].userName = QStringLiteral("Ann");
    d->m_studentList[1].userId = QStringLiteral("12");
    d->m_studentList[1].type = QStringLiteral("B");
    // teacherInRoom adds to the room and the types without removing anything, so these containers
    // have to start empty for every row.
    d->m_usersInRoom.clear();
    d->m_userTypes.clear();
    d->m_userStatus.clear();
}

// Both conditions are varied: the id must be in the room and its stored type must match exactly,
// including case.
void TestDuopupilRoster::teacherInRoom_data()
{
    QTest::addColumn<QStringList>("inRoom");
    QTest::addColumn<QStringList>("types"); // "id=type"
    QTest::addColumn<bool>("expected");
    QTest::newRow("empty room") << QStringList{} << QStringList{"501=teacher"} << false;
    QTest::newRow("no stored type") << QStringList{"501"} << QStringList{} << false;
    QTest::newRow("Teacher with a capital") << QStringList{"501"} << QStringList{"501=Teacher"} << false;
    QTest::newRow("teacher") << QStringList{"7", "501"} << QStringList{"7=student", "501=teacher"} << true;
    // This spelling is the one that is matched; the next row shows that "assistant" is not.
    QTest::newRow("assistent") << QStringList{"7", "88"} << QStringList{"88=assistent"} << true;
    QTest::newRow("assistant spelt otherwise") << QStringList{"88"} << QStringList{"88=assistant"} << false;
    // A stored type outlives the user's stay, so a type without presence must not count.
    QTest::newRow("typed but gone") << QStringList{"7"} << QStringList{"501=teacher"} << false;
    QTest::newRow("own id with a student type") << QStringList{"7"} << QStringList{"7=student"} << false;
    // The user's own id is not left out: the stored type alone decides.
    QTest::newRow("own id with a teacher type") << QStringList{"7"} << QStringList{"7=teacher"} << true;
}

void TestDuopupilRoster::teacherInRoom()
{
    QFETCH(QStringList, inRoom);
    QFETCH(QStringList, types);
    QFETCH(bool, expected);
    StudentData *d = StudentData::gestance();
    for (const QString &id : inRoom)
        d->m_usersInRoom.insert(id);
    // "501=teacher" is split at the first equals sign into the key "501" and the value "teacher".
    for (const QString &entry : types)
        d->m_userTypes.insert(entry.section('=', 0, 0), entry.section('=', 1));
    CurriculumData data;
    QCOMPARE(data.justHasTeacherInRoom(), expected);
}

// Walks the class's own methods, past those inherited from QObject, and skips signals and slots.
// The meta-object lists invokables in order of declaration, so declaring another one after
// justHasTeacherInRoom fails this case.
void TestDuopupilRoster::lastAmongTheInvokables()
{
    const QMetaObject *meta = &CurriculumData::staticMetaObject;
    QString last;
    for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
        if (meta->method(i).methodType() == QMetaMethod::Method)
            last = QString::fromLatin1(meta->method(i).name());
    }
    QCOMPARE(last, QStringLiteral("justHasTeacherInRoom"));
}

void TestDuopupilRoster::ownQueries()
{
    StudentData *d = StudentData::gestance();
    CurriculumData data;
    // The order is part of the result: the teacher, the user as "0", then the students as listed.
    QCOMPARE(data.listAllUserIdValue(), (QStringList{"501", "0", "11", "12"}));
    // Asked under "0", the answer follows the real id: it is "0" while the room is empty and "1"
    // once "7" has entered.
    QCOMPARE(data.justUserOnline(QStringLiteral("0")), QStringLiteral("0"));
    d->m_usersInRoom.insert(QStringLiteral("7"));
    QCOMPARE(data.justUserOnline(QStringLiteral("0")), QStringLiteral("1"));
    QCOMPARE(data.getUserName(QStringLiteral("0")), QStringLiteral("Wang"));
    QCOMPARE(data.getUserName(QStringLiteral("501")), QStringLiteral("Li"));
    QCOMPARE(data.studentName(), QStringLiteral("Ann"));
    // No types are stored in this case, so "TEA" cannot come from m_userTypes.
    QCOMPARE(data.getUserType(QStringLiteral("501")), QStringLiteral("TEA"));
    // Without a stored status the camera counts as on. Once the pair ("0", "1") is stored for "7",
    // its first half answers for the camera and its second for the phone.
    QCOMPARE(data.getUserCamcera(QStringLiteral("0")), QStringLiteral("1"));
    d->m_userStatus.insert(QStringLiteral("7"), qMakePair(QStringLiteral("0"), QStringLiteral("1")));
    QCOMPARE(data.getUserCamcera(QStringLiteral("0")), QStringLiteral("0"));
    QCOMPARE(data.getUserPhone(QStringLiteral("0")), QStringLiteral("1"));
    data.setBeginClassTimeData(125);
    // The value is kept in the sit-in module's singleton, not in CurriculumData.
    QCOMPARE(onetoone_sitin::TemporaryParameter::gestance()->m_beginClassTimeData, 125);
}

QTEST_MAIN(TestDuopupilRoster)
#include "tst_duopupilroster.moc"
