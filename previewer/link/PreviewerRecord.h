#pragma once
#include "onetoone-sitin/link/StudentDataRecord.h"
#include "previewer/core/StudentData.h"

namespace previewer {

// The previewer's launch record (StudentData) as its message engine reads
// and writes it, at call time. The previewer takes part as the lesson's
// teacher: it keeps no teacher in the room, no previous server and no board
// version, so those stay empty and their setters change nothing.
class PreviewerRecord : public onetoone_sitin::StudentDataRecord<StudentData>
{
public:
    QString previousAddress() const override { return QString(); }
    void setPreviousAddress(const QString &) override {}
    // The transport mode: TCP when set, else datagrams.
    bool socketFlag() const override { return d()->m_tcpMode; }
    void setSocketFlag(bool flag) override { d()->m_tcpMode = flag; }

    QString roomTeacherId() const override { return QString(); }
    void setRoomTeacherId(const QString &) override {}
    QString teacherVersion() const override { return QString(); }
    void setTeacherVersion(const QString &) override {}
    void setCouldUseNewBoard(bool) override {}

    void setOtherUserEntered() override { d()->m_someoneEntered = true; }

protected:
    StudentData *d() const override { return StudentData::getInstance(); }
};

} // namespace previewer
