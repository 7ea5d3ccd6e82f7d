// The teacher's video strip and players under Qt Quick Test, over the
// teacher's own QML types and a lesson record of two students.
#include "AudioVideoCenter.h"
#include "teacher/core/StudentData.h"
#include "TeacherQmlTypes.h"

#include <QQmlEngine>
#include <QtQuickTest>

class Setup : public QObject
{
    Q_OBJECT
public slots:
    void applicationAvailable()
    {
        StudentData *record = StudentData::getInstance();
        record->teacher.userId = QStringLiteral("10001");
        record->teacher.userName = QStringLiteral("Ms Lin");
        record->self.userId = QStringLiteral("10001");
        record->currentUserId = QStringLiteral("10001");
        record->title = QStringLiteral("Fractions");
        record->lessonTimeText = QStringLiteral("09:00 - 09:45");
        Student mia;
        mia.userId = QStringLiteral("3124");
        mia.userName = QStringLiteral("Mia");
        mia.uid = 7;
        Student leo;
        leo.userId = QStringLiteral("3125");
        leo.userName = QStringLiteral("Leo");
        leo.uid = 8;
        record->students = {mia, leo};
        record->usersInRoom.insert(QStringLiteral("3125"));
        TeacherQmlTypes::registerAll();
        // Registers the video tile.
        AudioVideoCenter::getInstance();
    }
};

QUICK_TEST_MAIN_WITH_SETUP(tst_teacherstrip, Setup)

#include "main.moc"
