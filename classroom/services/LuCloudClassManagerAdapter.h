#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>

class LuHttpClient;

// The lesson plans (cloud class) of a lesson: fetched from the platform,
// kept in memory and looked up by the column, page and question the
// teacher points at; the student's answers go back through it.
class LuCloudClassManagerAdapter : public QObject
{
    Q_OBJECT
public:
    // The cloud-class state every adapter of the process shares, kept in the
    // program's lesson record.
    class Lesson
    {
    public:
        virtual bool lessonListEmpty() const = 0;
        virtual void setLessonListEmpty(bool empty) = 0;
        virtual void setLessonCommentConfig(const QJsonArray &config) = 0;

    protected:
        ~Lesson() = default;
    };
    // The program hands in its record before its QML is loaded; without one
    // the list counts as loaded and the configuration is only signalled.
    static void setLesson(Lesson *lesson);

    // Takes the platform bases of LessonValues.
    explicit LuCloudClassManagerAdapter(QObject *parent = nullptr);

signals:
    void requestTimerOut();
    void sigHandoutInfo(QJsonArray dataArray);
    void sigHandoutMenuInfo(QJsonArray dataArray);
    void sigQuestionInfo(QJsonObject dataObjecte);
    void sigSendHandoutInfo(QJsonObject dataObjecte);
    void sigLearningTarget(QJsonObject dataObjecte);
    void sigKnowledgeComb(QJsonObject dataObjecte);
    void sigTypicalExample(QJsonObject dataObjecte);
    void sigClassroomPractice(QJsonObject dataObjecte);
    void sigTeacherSendQuestionData(QJsonObject findData, QJsonObject questionData);
    void sigShowAnswerAnalyseView(QJsonObject findData, QJsonObject questionData);
    void sigShowCorrectView(QJsonObject findData, QJsonObject questionData);
    void uploadStudentAnswerBackData(bool isUpSuccess, QJsonObject findData, int isFinished);
    void sigShowPage(int currentPage, int totalPage);
    void sigTopicId(QString questionId);
    void sigGetLessonListFail();
    void sigLessonCommentConfig(QJsonArray dataArray);

public slots:
    void getColumnPageData(const QString &planId, const QString &columnId, const QString &index);
    void getQuestionDataById(const QJsonObject &objData, int sigType);
    void resetPageView(qint64 planId, qint64 itemId, const QJsonObject &m_AllQuestionInfo);
    QJsonArray getColumnItemNumber(const QString &planId, const QString &columnId);
    bool lessonListIsEmpty();

public:
    Q_INVOKABLE void getLessonPlanQuestionInfo(const QString &lessonId, const QString &prePlanId,
                                               const QString &itemId);
    Q_INVOKABLE void saveTeacherTrajectory(const QString &lessonId, const QString &prePlanId,
                                           const QString &itemId, const QString &questionId,
                                           const QString &childQuestionId, const QString &imageArray);
    Q_INVOKABLE void getLessonInfoStatus(const QString &lessonId);
    Q_INVOKABLE void getLessonList();
    Q_INVOKABLE void saveTeacherComment(const QJsonObject &commentParm);
    Q_INVOKABLE void getLessonCommentConfig();
    Q_INVOKABLE void saveStudentAnswer(int useTime, const QString &studentAnswer,
                                       const QJsonObject &answerParm, int isFinished,
                                       const QString &imageAnswerUrl, const QString &childQId);
    Q_INVOKABLE void getIdByColumnInfo(qint64 lessonId, qint64 planId, int type, const QString &handoutName);
    Q_INVOKABLE void findItemById(qint64 lessonId, qint64 planId, qint64 itemId, const QString &questionId);
    Q_INVOKABLE void preTopic();
    Q_INVOKABLE void nextTopic();
    Q_INVOKABLE void jumpTopic(int page);
    Q_INVOKABLE QJsonObject getCurrentItemBaseImage(const QJsonObject &dataObjecte, int index);

protected:
    // Loads the list at creation, as the one-to-one classrooms do: up to
    // `tries` calls while it fails, none when it already failed before.
    // Called from a subclass's constructor body, so its hook takes effect.
    void loadLessonListOnCreation(int tries);
    int creationFetches() const { return m_creationFetches; }
    // After every getLessonList, with the reply body.
    virtual void lessonListAnswered(const QByteArray &body);

private:
    QString apiUrl(const QString &path) const;
    QString studyUrl(const QString &path) const;
    void showCurrentPage();

    LuHttpClient *m_httpClient = nullptr;
    int m_menuTotal = 0;
    int m_menuCurrentIndex = 1;
    qint64 m_planId = 0;
    qint64 m_itemId = 0;
    QList<QJsonObject> m_planList;
    QString m_apiHost;
    QString m_studyHost;
    int m_creationFetches = 0;
};
