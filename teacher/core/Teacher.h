#pragma once
#include <QString>

// The lesson's teacher, as the teacher's launch document gives it.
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
    QString status1 = QStringLiteral("1");
    QString status2 = QStringLiteral("1");
};
