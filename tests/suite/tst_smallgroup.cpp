// A small-group lesson with all three of its programs: grouplead teaches,
// groupdesk takes part, sitinmini sits in, each built program on its own X
// screen in one room of the classroom-server stand-in. The teacher starts
// the class, shows a courseware, draws, turns the page and grants the brush;
// the student draws. Then one participant's link is dropped and kept down
// while the teacher draws and turns a page, and its way back is refused once
// more before it is let in. After every stage each board shows the teacher's
// page with the same strokes, and who is away shows as away; the screenshots
// compared stay in the test's shots folder, their paths in the failure.
#include "SmallGroupLesson.h"

using Who = SmallGroupLesson::Who;

class TestSmallGroup : public QObject
{
    Q_OBJECT
private slots:
    void studentDrops() { lessonWithDrop(SmallGroupLesson::Student); }
    void observerDrops() { lessonWithDrop(SmallGroupLesson::Observer); }
    void teacherDrops() { lessonWithDrop(SmallGroupLesson::Teacher); }

private:
    void lessonWithDrop(Who dropped);
};

namespace {
const QList<Who> kEveryone{SmallGroupLesson::Teacher, SmallGroupLesson::Student, SmallGroupLesson::Observer};
}

void TestSmallGroup::lessonWithDrop(Who dropped)
{
    SmallGroupLesson lesson;
    QVERIFY(lesson.startRoom());
    QVERIFY2(lesson.startTeacher(), qPrintable(lesson.teacher.output()));
    QVERIFY2(lesson.startStudent(), qPrintable(lesson.student.output()));
    QVERIFY2(lesson.startObserver(), qPrintable(lesson.observer.output()));
    QString why;

    QVERIFY(lesson.startClass());
    QVERIFY2(lesson.boardsAgree(QStringLiteral("1-started"), kEveryone, &why), qPrintable(why));
    QVERIFY(lesson.showCourseware());
    QVERIFY2(lesson.boardsAgree(QStringLiteral("2-courseware"), kEveryone, &why), qPrintable(why));
    QVERIFY(lesson.teacherDraws(QLineF(0.12, 0.3, 0.45, 0.55)));
    QVERIFY2(lesson.boardsAgree(QStringLiteral("3-teacher-drew"), kEveryone, &why), qPrintable(why));
    QVERIFY(lesson.teacherTurnsPage());
    QVERIFY(lesson.teacherDraws(QLineF(0.15, 0.7, 0.5, 0.4)));
    QVERIFY2(lesson.boardsAgree(QStringLiteral("4-next-page"), kEveryone, &why), qPrintable(why));
    QVERIFY(lesson.teacherGrantsBrush());
    QVERIFY(lesson.studentDraws(QLineF(0.55, 0.3, 0.85, 0.6)));
    QVERIFY2(lesson.boardsAgree(QStringLiteral("5-student-drew"), kEveryone, &why), qPrintable(why));
    QVERIFY2(lesson.peopleShown(QStringLiteral("5-student-drew"), &why), qPrintable(why));

    // The link goes and stays down for a while.
    QVERIFY(lesson.drop(dropped));
    if (dropped == SmallGroupLesson::Teacher) {
        // Its window waits for the link under its reconnecting prompt, the student's
        // tools rest while the teacher is away: the boards stay as they were.
        QVERIFY2(lesson.boardsAgree(QStringLiteral("6-away"), {SmallGroupLesson::Student, SmallGroupLesson::Observer},
                                    &why),
                 qPrintable(why));
    } else {
        QVERIFY(lesson.teacherDraws(QLineF(0.2, 0.8, 0.6, 0.75)));
        QVERIFY(lesson.teacherTurnsPage());
        QVERIFY(lesson.teacherDraws(QLineF(0.6, 0.2, 0.3, 0.6)));
        QList<Who> linked = kEveryone;
        linked.removeAll(dropped);
        QVERIFY2(lesson.boardsAgree(QStringLiteral("6-away"), linked, &why), qPrintable(why));
    }
    QVERIFY2(lesson.peopleShown(QStringLiteral("6-away"), &why), qPrintable(why));

    // Back through one more refusal and the room's history.
    QVERIFY2(lesson.comeBack(dropped, &why), qPrintable(why));
    if (dropped == SmallGroupLesson::Teacher)
        QVERIFY(lesson.teacherContinues());
    QVERIFY2(lesson.boardsAgree(QStringLiteral("7-back"), kEveryone, &why), qPrintable(why));
    QVERIFY2(lesson.peopleShown(QStringLiteral("7-back"), &why), qPrintable(why));
    QVERIFY(lesson.teacherDraws(QLineF(0.3, 0.3, 0.7, 0.35)));
    QVERIFY2(lesson.boardsAgree(QStringLiteral("8-after"), kEveryone, &why), qPrintable(why));
}

QTEST_MAIN(TestSmallGroup)
#include "tst_smallgroup.moc"
