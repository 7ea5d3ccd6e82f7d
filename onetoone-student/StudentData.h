#pragma once
#include "onetoone-sitin/core/StudentData.h"

#include <QMap>
#include <QString>

namespace onetoone_student {

// The student's launch record: the one-to-one record with what only the
// student keeps (the channel signature, the entered mark, the user types,
// its own entry whole) and -1 for a lesson without application type or
// subject. Installed as the one-to-one record on first use.
class StudentData : public onetoone_sitin::StudentData
{
public:
    static StudentData *gestance();

    explicit StudentData(SettingFile *settings = nullptr);

    QString m_qqSign;   // secret
    bool m_enteredRoom = false;
    QMap<QString, QString> m_userTypes; // user id -> user type

protected:
    void readLesson(const QJsonObject &data) override;
    void readStudent(const QJsonObject &entry) override;
};

} // namespace onetoone_student
