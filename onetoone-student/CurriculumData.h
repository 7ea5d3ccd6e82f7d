#pragma once
#include "onetoone-sitin/core/CurriculumData.h"

namespace onetoone_student {

// The student window's questions about the lesson and its people (QML type
// CurriculumData 1.0): the one-to-one roster queries with one more, whether
// a teacher stays in the room.
class CurriculumData : public onetoone_sitin::CurriculumData
{
    Q_OBJECT
public:
    explicit CurriculumData(QObject *parent = nullptr);

    QStringList listAllUserIdValue() const { return listAllUserId(); }

    // Another teacher or an assistant is still in the room: the teacher's
    // leave is then no news for the student.
    Q_INVOKABLE bool justHasTeacherInRoom() const;
};

} // namespace onetoone_student
