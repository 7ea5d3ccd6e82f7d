#pragma once
#include <QJsonArray>
#include <QJsonObject>
#include <QMap>
#include <QObject>
#include <QString>
#include <QVariant>

class LuHttpClient;
class QTimer;

// The teacher's lesson-plan service for QML (type LuCloudClassManagerAdapter 1.0):
// loads the lesson's plans, keeps their columns and questions, answers the
// views' look-ups by signals and sends the teacher's actions to the platform.
// Every call blocks in a local event loop on the GUI thread.
class LuCloudClassManagerAdapter : public QObject
{
    Q_OBJECT
public:
    using Params = QMap<QString, QVariant>;
    using Entries = QMap<QString, QJsonObject>; // entry id -> question or resource

    static constexpr int kRepeatLessonMs = 10000;
    static constexpr int kRepeatLessonLimit = 3;

    explicit LuCloudClassManagerAdapter(QObject *parent = nullptr);

    // Tests shorten the waits; defaults 10000 ms each.
    void setRepeatLessonInterval(int ms);
    void setQuestionDetailTimeout(int ms) { m_detailTimeoutMs = ms; }
    // How often a failing question detail is asked again (default: the setting, 2).
    void setQuestionDetailRepeats(int repeats) { m_detailRepeats = repeats; }
    int repeatLessonCount() const { return m_repeatLessonCount; }
    bool repeatLessonActive() const;

    // The store, for tests and the views' C++ side.
    const QMap<qint64, QJsonArray> &planItems() const { return m_planItems; }
    const QMap<qint64, Entries> &itemEntries() const { return m_itemEntries; }
    const QMap<qint64, QJsonArray> &planDocuments() const { return m_planDocuments; }
    void storeLessonPlanItems(qint64 planId, const QJsonArray &items);

    // A composite stored question rebuilt around the returned child (the
    // keys the views read, each in its type, the children in their order).
    static QJsonObject rebuildCompositeQuestion(const QJsonObject &stored, const QJsonObject &data);

    // Default: the writable application-data folder of "grouplead".
    void setMarkerFolder(const QString &folder) { m_markerFolder = folder; }
    QString markerPath() const;

signals:
    void requestTimerOut();
    void sigShowPage(int currentPage, int totalPage);
    void sigHandoutInfo(QJsonArray dataArray);
    void sigHandoutMenuInfo(QJsonArray dataArray);
    void sigQuestionInfo(QJsonObject dataObjecte, QJsonArray answerArray, QJsonArray photosArray, bool browseStatus);
    void sigLearningTarget(QJsonObject dataObjecte);
    void sigSendHandoutInfo(QJsonObject dataObjecte);
    void sigTopicId(QString questionId);
    void sigIsChildTopic(bool status);
    void sigIsMenuMultiTopic(bool status);
    void sigErrorList(QJsonArray errorList);
    void sigPhotos(QJsonArray photosArray);
    void sigLoadLessonFail();
    void sigCorreSuccess();
    void sigGetQuestionFail();
    void sigGetMeidiaInfo(QJsonArray dataArray);
    void sigCourseware(QString dataStr);
    void sigLessonCommentConfig(QJsonArray dataArray);

public:
    Q_INVOKABLE void getLessonPlanQuestionInfo(const QString &lessonId, const QString &prePlanId,
                                               const QString &itemId);
    Q_INVOKABLE void saveTeacherTrajectory(const QString &lessonId, const QString &prePlanId, const QString &itemId,
                                           const QString &questionId, const QString &childQuestionId,
                                           const QString &imageArray);
    Q_INVOKABLE void getLessonInfoStatus(const QString &lessonId);
    // A view's call starts the retries afresh.
    Q_INVOKABLE void getLessonList();
    Q_INVOKABLE void saveTeacherComment(qint64 lessonId, const QString &prePlanId, qint64 itemId,
                                        const QJsonObject &commentParm);
    Q_INVOKABLE void saveStudentAnswer(const QJsonObject &answerParm);
    Q_INVOKABLE void getIdByColumnInfo(qint64 lessonId, qint64 planId, int type, const QString &handoutName);
    Q_INVOKABLE void findItemById(qint64 lessonId, qint64 planId, qint64 itemId, const QString &questionId);
    Q_INVOKABLE void findQuestionDetailById(qint64 lessonId, qint64 planId, qint64 itemId, const QString &questionId);
    Q_INVOKABLE void saveBaseImage(qint64 lessonId, qint64 planId, qint64 itemId, const QString &questionId,
                                   const QString &resourceId, const QString &baseImageUrl, int width, int height);
    Q_INVOKABLE void filterQuestionInfo(const QString &planId, const QString &columnId, const QString &questionId);
    Q_INVOKABLE void spliceImage(const QString &imageList, const QString &key);
    Q_INVOKABLE void getErrorReasons(qint64 lessonId, qint64 planId);
    // True exactly once per user: the first start on questions leaves
    // "oneStartLesson.dll" in the application's data folder.
    Q_INVOKABLE bool getIsOneQuestion();
    Q_INVOKABLE void getLessonPlanUrl();
    Q_INVOKABLE void getCoursewareList(qint64 planId);
    Q_INVOKABLE void changeItem(qint64 planId, qint64 itemId);
    Q_INVOKABLE void getLessonCommentConfig();

private:
    void onRepeatLessonTick();
    void runLessonList();
    // Token, timestamp and sign added, posted as multipart; the reply object
    // (empty when the body is empty or not JSON). body receives the raw body.
    QJsonObject signedPost(const QString &base, const QString &path, Params params, bool signIt = true,
                           QByteArray *body = nullptr);
    void requestQuestionDetail(qint64 lessonId, qint64 planId, qint64 itemId, const QString &questionId,
                               int repeatsLeft);
    static void answersAndPhotos(const QJsonObject &entry, QJsonArray *answers, QJsonArray *photos);
    static QString entryKey(const QJsonObject &entry);

    LuHttpClient *m_httpClient = nullptr;
    QString m_studyBase;
    QString m_apiBase;
    QJsonArray m_resourcePages;
    int m_resourcePageCount = 0;
    int m_resourcePage = 0;
    int m_questionCount = 0;
    int m_questionPage = 0;
    qint64 m_currentItemId = 0;
    QMap<qint64, QJsonArray> m_planDocuments;
    QMap<qint64, QJsonArray> m_planItems;
    QMap<qint64, Entries> m_itemEntries;
    QMap<qint64, QJsonArray> m_errorReasons;
    QTimer *m_repeatLessonTime = nullptr;
    int m_repeatLessonCount = 0;
    bool m_lessonListWaiting = false;
    int m_detailTimeoutMs = 10000;
    int m_detailRepeats = 2;
    QString m_markerFolder;
};
