#pragma once
#include <QString>

// One student of the lesson, as the launch document lists them.
class Student
{
public:
    Student() = default;
    Student(const Student &) = default;
    Student &operator=(const Student &) = default;
    virtual ~Student();

    QString userId;
    QString headImage;
    QString type;
    QString userName;
    QString status1 = QStringLiteral("1");
    QString status2 = QStringLiteral("1");
    int uid = 0;
    // "1" once the channel switch has seen this student's audio/video join.
    QString avJoined;
};
