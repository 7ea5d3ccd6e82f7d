#pragma once
#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

class QTimer;

// The lesson-plan (cloud-class) service of the programs that show recorded
// lessons: the plan list and its stores, courseware pages, error reasons,
// question look-ups, corrections and saved images. Each program's
// LuCloudClassManagerAdapter derives from it and states its differences in a
// Variant; the requests go out through the program's own HTTP client.
// GUI thread only; every request blocks in a bounded nested event loop.
class CloudClassAdapterCore : public QObject
{
    Q_OBJECT
public:
    using Params = QMap<QString, QVariant>;
    // The program client's blocking multipart POST: the body, empty on error or time-out.
    using Poster = std::function<QByteArray(const QString &url, const Params &params)>;

    static constexpr int kRetryIntervalMs = 10000;
    static constexpr int kRetryLimit = 3;
    static constexpr int kDetailTimeoutMs = 15000;

    struct Variant
    {
        // Empty plan-list replies retried on a timer; the request after the limit is
        // still sent, and unless it brings the plans, sigLoadLessonFail and the timer
        // stopped. Without it the count only counts and a call at the limit ends in
        // sigGetQuestionFail.
        bool retryTimer = true;
        // Type 100 is a structured plan (items stored, error reasons asked).
        bool type100Structured = false;
        // Error reasons succeed only on "result" exactly "success".
        bool errorReasonsExactCase = false;
        // getLessonInfoStatus judged on "message" instead of "result".
        bool statusByMessage = false;
        // The question detail hands over only the question's own answer.
        bool detailSingleAnswer = false;
        // The player's log lines: entry lines of the look-ups and saves, its
        // failure lines, and their exact "success" test.
        bool entryLines = false;
        // The launch lesson id and the user type the platform requests carry.
        std::function<QString()> lessonId;
        std::function<QString()> userType;
        // The token and versions the requests carry (default: RequestValues).
        std::function<QString()> token;
        std::function<QString()> appVersion;
        std::function<QString()> apiVersion;

        // The teacher's forms (defaults: the previewer's and the player's).
        // A view's call starts the plan-list retries afresh; the limit is judged
        // on the reply after it, and the count stays until the next view call.
        bool retryFromViewCall = false;
        // Failures as warnings "LuCloudClassManagerAdapter::<call> failed".
        bool warnFailures = false;
        // The multi-topic and child-topic flags are sent when false as well.
        bool falseFlagsToo = false;
        // getIdByColumnInfo of an unknown plan lists nothing.
        bool unknownPlanEmpty = false;
        // The images of questions and their parts read from these keys; empty lists left out.
        QStringList imageKeys;
        // The question detail: parsed whatever the HTTP status, no sigGetQuestionFail.
        bool detailQuiet = false;
        // A corrected question kept when the reply's data is an empty object;
        // the composite's integers limited to 32 bits.
        bool commentTeacherForm = false;
    };

    // The platform bases (host and path, no scheme).
    void setBases(const QString &studyBase, const QString &apiBase);
    QString studyBase() const { return m_studyBase; }
    QString apiBase() const { return m_apiBase; }
    // Tests: shorter intervals and another marker folder.
    void setRetryInterval(int ms);
    void setDetailTimeout(int ms) { m_detailTimeoutMs = ms; }
    // How often a failing question detail is asked again (default 0).
    void setDetailRepeats(int repeats) { m_detailRepeats = repeats; }
    void setMarkerFolder(const QString &folder) { m_markerFolder = folder; }
    QString markerPath() const;

    const Variant &variant() const { return m_variant; }
    const QMap<qint64, QJsonArray> &planImages() const { return m_planImages; }
    const QMap<qint64, QJsonArray> &planItems() const { return m_planItems; }
    const QMap<qint64, QMap<QString, QJsonObject>> &itemEntries() const { return m_itemEntries; }
    const QMap<qint64, QJsonArray> &errorReasonCache() const { return m_errorReasons; }
    int retryCount() const { return m_retryCount; }
    bool retryTimerActive() const;

    // Stores a plan's columns and their questions and resources.
    void storeLessonPlanItems(qint64 planId, const QJsonArray &items);

    // Ids as the platform sends them: whole JSON numbers up to 2^53, or decimal
    // texts; anything else 0.
    static qint64 idOf(const QJsonValue &value);
    static qint64 idFromText(const QString &text);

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
    // The teacher's comment settings (the others never send it).
    void sigLessonCommentConfig(QJsonArray dataArray);

public:
    Q_INVOKABLE void getLessonPlanQuestionInfo(const QString &lessonId, const QString &prePlanId, const QString &itemId);
    Q_INVOKABLE void saveTeacherTrajectory(const QString &lessonId, const QString &prePlanId, const QString &itemId,
                                           const QString &questionId, const QString &childQuestionId,
                                           const QString &imageArray);
    Q_INVOKABLE void getLessonInfoStatus(const QString &lessonId);
    Q_INVOKABLE void getLessonList();
    Q_INVOKABLE void saveTeacherComment(long lessonId, const QString &prePlanId, long itemId, const QJsonObject &commentParm);
    Q_INVOKABLE void saveStudentAnswer(const QJsonObject &answerParm);
    Q_INVOKABLE void getIdByColumnInfo(long lessonId, long planId, int type, const QString &handoutName);
    Q_INVOKABLE void findItemById(long lessonId, long planId, long itemId, const QString &questionId);
    Q_INVOKABLE void findQuestionDetailById(long lessonId, long planId, long itemId, const QString &questionId);
    Q_INVOKABLE void saveBaseImage(long lessonId, long planId, long itemId, const QString &questionId,
                                   const QString &resourceId, const QString &baseImageUrl, int width, int height);
    Q_INVOKABLE void filterQuestionInfo(const QString &planId, const QString &columnId, const QString &questionId);
    Q_INVOKABLE void spliceImage(const QString &imageList, const QString &key);
    Q_INVOKABLE void getErrorReasons(long lessonId, long planId);
    Q_INVOKABLE bool getIsOneQuestion();
    Q_INVOKABLE void getLessonPlanUrl();
    Q_INVOKABLE void getCoursewareList(long planId);

    // The composite question rebuilt after a correction: the kept keys of the
    // held question with their types, and its parts with the corrected one
    // replaced.
    // `int32` turns integers beyond 32 bits into 0.
    static QJsonObject rebuildComposite(const QJsonObject &held, const QJsonObject &corrected, bool int32 = false);

protected:
    // `timeoutSource` emits onRequstTimerOut() when the client's bound ends a request.
    CloudClassAdapterCore(const Variant &variant, Poster poster, QObject *timeoutSource, QObject *parent);

    // The request frame: token and timestamp added, signed unless told not to,
    // posted to "http://" + base + path; the reply object (empty when the body
    // is empty or not a JSON object). `body` receives the raw bytes.
    QJsonObject request(const QString &base, const QString &path, Params params, bool signIt = true,
                        QByteArray *body = nullptr);
    QString launchLessonId() const;
    QString userType() const;
    QString token() const;
    QString appVersion() const;
    QString apiVersion() const;
    // The failure line of a call: the warning of warnFailures, else `line` with the reply.
    void logFailure(const char *call, const char *line, const QJsonObject &reply) const;

    // A program's own source of the plan list (small-group courseware); true
    // when it answered and no request is to be made.
    virtual bool takeLocalLessonList() { return false; }
    // Clearing and filling for a program's local list.
    QMap<qint64, QJsonArray> &planImageStore() { return m_planImages; }

private:
    void retryTick();
    void loadLessonList();
    void addImages(const QJsonObject &question, QJsonArray *photos) const;
    void answersAndPhotos(const QJsonObject &entry, QJsonArray *answers, QJsonArray *photos) const;
    const QJsonObject *findEntry(qint64 columnId, const QString &key) const;

    Variant m_variant;
    Poster m_poster;
    QString m_studyBase;
    QString m_apiBase;
    QString m_markerFolder;
    QMap<qint64, QJsonArray> m_planImages;
    QMap<qint64, QJsonArray> m_planItems;
    QMap<qint64, QMap<QString, QJsonObject>> m_itemEntries;
    QMap<qint64, QJsonArray> m_errorReasons;
    QTimer *m_retryTimer = nullptr;
    int m_retryCount = 0;
    bool m_listWaiting = false;
    int m_detailTimeoutMs = kDetailTimeoutMs;
    int m_detailRepeats = 0;
};
