#pragma once
#include <QString>

// One participant of the teacher's lesson, as the launch document lists them.
class Student
{
public:
    Student() = default;
    Student(const Student &) = default;
    Student &operator=(const Student &) = default;
    virtual ~Student();

    QString userId;
    QString spare;
    QString headImage;
    QString type;      // "A" marks a sit-in participant
    QString userName;
    QString phone;
    QString status1 = QStringLiteral("1");
    QString status2 = QStringLiteral("1");
    int uid = 0;
    QString status3 = QStringLiteral("0");
};
