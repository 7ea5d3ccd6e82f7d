#pragma once
#include "Student.h"

#include <QList>
#include <QMap>
#include <QPair>
#include <QSet>
#include <QString>

// The roster look-ups the programs' CurriculumData types share, over the
// lists of a launch record: the first student of an id, the last student of
// type "A", and the camera and microphone states.
class RosterQueries
{
public:
    using AvStates = QMap<QString, QPair<QString, QString>>; // user id -> (camera, microphone)

    // The first student of that id; null when none.
    static const Student *findStudent(const QList<Student> &students, const QString &userId);
    // The first student's name of that id (for `typeContains`, also of a
    // type containing that text); "" when none.
    static QString nameOf(const QList<Student> &students, const QString &userId,
                          const QString &typeContains = QString());
    // The last student whose type is exactly "A"; null when none.
    static const Student *lastStudentA(const QList<Student> &students);
    // Whether the last student of type "A" is in the room; false when none.
    static bool studentAOnline(const QList<Student> &students, const QSet<QString> &inRoom);
    // The camera (or microphone) state held for the id; "1" when none is held.
    static QString avState(const AvStates &states, const QString &userId, bool camera);
};
