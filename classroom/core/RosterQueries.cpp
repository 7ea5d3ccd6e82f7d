/*
 * Linear searches over lists and maps that the caller hands in, with no state kept between calls.
 * A returned pointer leads into the caller's list and must not outlive a change to it.
 */
#include "RosterQueries.h"

const Student *RosterQueries::findStudent(const QList<Student> &students, const QString &userId)
{
    for (const Student &s : students) {
        if (s.userId == userId)
            return &s;
    }
    return nullptr;
}

QString RosterQueries::nameOf(const QList<Student> &students, const QString &userId, const QString &typeContains)
{
    for (const Student &s : students) {
        // A match of the id with the wrong type does not end the search: a later entry with the
        // same id may still fit.
        if (s.userId == userId && (typeContains.isEmpty() || s.type.contains(typeContains)))
            return s.userName;
    }
    return QString();
}

const Student *RosterQueries::lastStudentA(const QList<Student> &students)
{
    const Student *last = nullptr;
    for (const Student &s : students) {
        // No break here, so a later match replaces an earlier one.
        if (s.type == QLatin1String("A"))
            last = &s;
    }
    return last;
}

bool RosterQueries::studentAOnline(const QList<Student> &students, const QSet<QString> &inRoom)
{
    const Student *a = lastStudentA(students);
    return a && inRoom.contains(a->userId);
}

QString RosterQueries::avState(const AvStates &states, const QString &userId, bool camera)
{
    const auto it = states.constFind(userId);
    if (it == states.constEnd())
        return QStringLiteral("1");
    return camera ? it->first : it->second;
}
