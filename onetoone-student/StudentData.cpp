/*
 * Extends the one-to-one launch parsing through two overrides, one for the lesson object and one
 * for a student entry. Each leaves the common case to the base class and handles only what differs
 * for the student. The single shared instance is registered with the base class when it is first
 * asked for.
 */
#include "StudentData.h"

#include "classroom/core/LaunchText.h"

#include <QDebug>
#include <QJsonValue>

namespace onetoone_student {

StudentData *StudentData::gestance()
{
    static StudentData *const instance = [] {
        auto *record = new StudentData;
        onetoone_sitin::StudentData::install(record);
        return record;
    }();
    return instance;
}

StudentData::StudentData(SettingFile *settings)
    : onetoone_sitin::StudentData(settings)
{
}

void StudentData::readLesson(const QJsonObject &data)
{
    m_qqSign = LaunchText::textOf(data, "qqSign");
    // The base reading runs first because the -1 marks below replace what it stored; in the other
    // order it could overwrite them.
    onetoone_sitin::StudentData::readLesson(data);
    // The student tells "none" from 0.
    if (!data.contains(QLatin1String("applicationType")))
        m_applicationType = -1;
    if (!data.contains(QLatin1String("subjectId")))
        m_subjectId = -1;
    qDebug() << "setDocumentParsing" << m_lessonType << m_applicationType << m_subjectId;
}

void StudentData::readStudent(const QJsonObject &entry)
{
    const QString id = LaunchText::integerTextOf(entry.value(QLatin1String("id")));
    // m_selfInfo.userId must be set before entries are read: until then no entry counts as the own
    // one.
    if (id.isEmpty() || id != m_selfInfo.userId) {
        onetoone_sitin::StudentData::readStudent(entry);
        return;
    }
    // The own entry fills the own record and stays out of the list.
    m_selfInfo.headImage = LaunchText::textOf(entry, "headPicture");
    m_selfInfo.userName = LaunchText::textOf(entry, "realName");
    m_selfInfo.type = LaunchText::textOf(entry, "type");
}

} // namespace onetoone_student
