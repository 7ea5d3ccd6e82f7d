#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QMap>
#include <QObject>
#include <QString>
#include <QVariant>

#include <functional>

class LuHttpClient;
class QFile;
class QHttpMultiPart;

// The platform's homework endpoints for QML: every operation blocks until the
// reply is read or its wait ends, and hands the result back as its value.
class LuHomeWorkManagerAdapter : public QObject
{
    Q_OBJECT
public:
    static constexpr int kUploadWaitMs = 15000;

    explicit LuHomeWorkManagerAdapter(QObject *parent = nullptr);

    // Tests shorten the upload's wait.
    void setUploadWait(int ms) { m_uploadWaitMs = ms; }
    // The homework service address ("http://host:port"), from lumo.ini.
    QString serviceAddress() const { return m_serviceAddress; }

signals:
    void lessonlistRenewSignal();
    void lodingFinished();
    void requestTimerOut();

public slots:
    QString uploadImage(const QString &pathss, const QString &orderNumber, const QString &froms);

public:
    Q_INVOKABLE QJsonObject getLessonWorkList(const QString &pageIndex, const QString &lessonWorkStatus);
    Q_INVOKABLE bool saveStudentAnswer(const QString &lessonWorkId, const QString &questionId,
                                       const QString &studentAnswer, const QString &useTime,
                                       const QString &photos, const QString &writeImages);
    Q_INVOKABLE bool updateLessonWorkStatus(const QString &lessonWorkId);
    Q_INVOKABLE QJsonObject getAnswerCard(const QString &lessonWorkId);
    Q_INVOKABLE bool updateReaded(const QString &lessonWorkId);
    Q_INVOKABLE QJsonObject getQuestionStatus(const QString &lessonWorkId);
    Q_INVOKABLE bool getFinishLessonWork(const QString &lessonWorkId);
    Q_INVOKABLE bool saveTeacherComment(const QString &lessonWorkId, const QString &questionId,
                                        const QString &childQuestionId, const QString &remarkUrl,
                                        int errorType, const QString &teacherImages,
                                        const QString &originImages, int questionStatus, double score);
    Q_INVOKABLE QJsonObject getHomeworkDetailList(const QString &lessonWorkId);
    Q_INVOKABLE QJsonObject getDetailByOne(const QString &lessonWorkId, int orderNumber);
    Q_INVOKABLE QJsonArray getErrReason();
    Q_INVOKABLE bool getStudentIsFinish(const QString &lessonWorkId);
    Q_INVOKABLE bool getIsCommented(const QString &lessonWorkId);
    Q_INVOKABLE void getLessonPlanQuestionInfo(const QString &lessonId, const QString &prePlanId,
                                               const QString &itemId);
    Q_INVOKABLE void saveTeacherTrajectory(const QString &lessonId, const QString &prePlanId,
                                           const QString &itemId, const QString &questionId,
                                           const QString &childQuestionId, const QString &imageArray);
    Q_INVOKABLE void getLessonInfoStatus(const QString &lessonId);
    Q_INVOKABLE void getLessonList(const QString &lessonId);
    Q_INVOKABLE void getRgister();
    Q_INVOKABLE void saveTeacherComment(const QJsonObject &commentParm);
    Q_INVOKABLE void saveStudentAnswer(const QJsonObject &answerParm);

protected:
    using Params = QMap<QString, QVariant>;
    // A program with an HTTP client of its own: its blocking multipart POST
    // (the body, empty on error or time-out) and the object that emits its
    // onRequstTimerOut(). The classroom's client is then never made.
    using Poster = std::function<QByteArray(const QString &url, const Params &params)>;
    LuHomeWorkManagerAdapter(Poster poster, QObject *timeoutSource, QObject *parent);
    // Token and timestamp added, signed when asked, posted to `url` as it is.
    QByteArray postTo(const QString &url, Params params, bool signIt = true);
    // "result" must be exactly "success" for the operations that test it
    // (default: in any letter case).
    void setExactSuccess(bool exact) { m_exactSuccess = exact; }

private:
    // Adds token and timestamp (and the signature when asked), posts to the
    // homework service and returns the body.
    QByteArray send(const QString &path, Params params, bool signIt = true);
    // `data` of a successful reply; the empty value and failText logged otherwise.
    QJsonValue successData(const QByteArray &body, const char *failText);
    bool resultSucceeded(const QJsonObject &reply) const;
    bool isFinishedOrCommented(const QString &path, const QString &lessonWorkId, const char *failText);

    LuHttpClient *m_httpClient = nullptr;
    Poster m_poster;
    bool m_exactSuccess = false;
    QFile *m_uploadFile = nullptr;
    QHttpMultiPart *m_uploadBody = nullptr;
    QString m_serviceAddress;
    int m_uploadWaitMs = kUploadWaitMs;
};
