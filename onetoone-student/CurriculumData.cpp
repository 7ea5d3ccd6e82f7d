/*
 * Tells whether a teacher or an assistant is in the room by looking up each id of the student
 * record's room list in its table of user types.
 */
#include "CurriculumData.h"

#include "StudentData.h"

namespace onetoone_student {

CurriculumData::CurriculumData(QObject *parent) : onetoone_sitin::CurriculumData(parent) {}

bool CurriculumData::justHasTeacherInRoom() const
{
    const StudentData *d = StudentData::gestance();
    for (const QString &userId : d->m_usersInRoom) {
        // An id whose type never came has none.
        const QString type = d->m_userTypes.value(userId);
        if (type == QLatin1String("assistent") || type == QLatin1String("teacher"))
            return true;
    }
    return false;
}

} // namespace onetoone_student
