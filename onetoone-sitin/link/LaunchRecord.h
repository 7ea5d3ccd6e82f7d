/*
 * Maps the engine's record interface onto fields of the program-wide StudentData. Nothing is
 * stored in this class, so a value set through it is at once seen by other code that reads
 * StudentData, and the reverse.
 */
#pragma once
#include "StudentDataRecord.h"
#include "onetoone-sitin/core/StudentData.h"

namespace onetoone_sitin {

// The one-to-one launch record (StudentData, the installed one) as the
// message engine reads and writes it, at call time.
class LaunchRecord : public StudentDataRecord<StudentData>
{
public:
    EnterRoomValues entryValues() const override;

    QString previousAddress() const override { return d()->m_previousAddress; }
    void setPreviousAddress(const QString &address) override { d()->m_previousAddress = address; }
    bool socketFlag() const override { return d()->m_socketFlag; }
    void setSocketFlag(bool flag) override { d()->m_socketFlag = flag; }

    // The room teacher is a field apart from the launch teacher, and setting one leaves the other.
    QString roomTeacherId() const override { return d()->m_teacher.roomTeacherId; }
    void setRoomTeacherId(const QString &id) override { d()->m_teacher.roomTeacherId = id; }
    QString teacherVersion() const override { return d()->m_teacherVersion; }
    void setTeacherVersion(const QString &version) override { d()->m_teacherVersion = version; }
    void setCouldUseNewBoard(bool could) override { d()->m_couldUseNewBoard = could; }

    // A one-way mark: this interface offers no way to clear it.
    void setOtherUserEntered() override { d()->m_otherUserEntered = true; }

protected:
    StudentData *d() const override { return StudentData::gestance(); }
};

} // namespace onetoone_sitin
