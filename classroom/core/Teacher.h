#pragma once
#include <QString>

// The lesson's teacher, as the launch document gives it.
class Teacher
{
public:
    Teacher() = default;
    Teacher(const Teacher &) = default;
    Teacher &operator=(const Teacher &) = default;
    virtual ~Teacher();

    QString userId;
    QString headImage;
    QString userName;
    QString phone;
    // The one-to-one classrooms: the id of the teacher in the room.
    QString roomTeacherId;
    QString status1 = QStringLiteral("1");
    QString status2 = QStringLiteral("1");
    // Numeric audio/video id.
    int uid = 0;
};
