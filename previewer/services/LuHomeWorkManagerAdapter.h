#pragma once
#include "classroom/services/LuHomeWorkManagerAdapter.h"

namespace previewer {

// The previewer's homework service for QML (LuHomeWorkManagerAdapter 1.0):
// the classroom's adapter on the previewer's client, with the previewer's
// own lesson-work list (on the platform API base), student answer, answer
// card and question status.
class LuHomeWorkManagerAdapter : public ::LuHomeWorkManagerAdapter
{
    Q_OBJECT
public:
    explicit LuHomeWorkManagerAdapter(QObject *parent = nullptr);

    // Tests: the platform API base (host and path, no scheme).
    void setApiBase(const QString &base) { m_apiBase = base; }

    Q_INVOKABLE QJsonObject getLessonWorkList(const QString &pageIndex, const QString &lessonWorkStatus);
    Q_INVOKABLE bool saveStudentAnswer(const QString &lessonWorkId, const QString &questionId,
                                       const QString &studentAnswer, const QString &useTime,
                                       const QString &photos, const QString &writeImages);
    Q_INVOKABLE QJsonObject getAnswerCard(const QString &lessonWorkId);
    Q_INVOKABLE QJsonObject getQuestionStatus(const QString &lessonWorkId);

private:
    QJsonObject loggedReply(const QByteArray &body, const char *operation) const;

    QString m_apiBase;
};

} // namespace previewer
