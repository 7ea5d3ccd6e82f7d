#pragma once
#include "LuHttpResponseHandler.h"

#include <QJsonObject>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class HomeLauncher;
class LuHttpClient;
class LuQosManagerForStuM;
class QNetworkReply;
class QTimer;

// The QML lesson service: the week schedule, the lesson list, the report
// flag, and the entry into a one-to-one lesson (the platform's consent, the
// classroom-server lookup, the launch document and the classroom start).
// Every screen holds its own instance; the user kind and the refusal flag
// are shared by all of them.
class LuLessonManagerAdapter : public QObject, public LuHttpResponseHandler
{
    Q_OBJECT
    Q_PROPERTY(bool isStuUser MEMBER isStuUser)
    Q_PROPERTY(QString lessonType MEMBER lessonType)
    Q_PROPERTY(QString lessonPlanStartTime MEMBER lessonPlanStartTime)
    Q_PROPERTY(QString lessonPlanEndTime MEMBER lessonPlanEndTime)
public:
    static constexpr int kEnterClassTimeoutMs = 20000;
    static constexpr int kDownloadStallMs = 15000;

    // What the entry needs besides the session; tests hand in their own.
    struct Options
    {
        LuHttpClient *client = nullptr;          // default: the process-wide client
        LuQosManagerForStuM *reporter = nullptr; // default: the student reporter
        HomeLauncher *launcher = nullptr;        // default: the process-wide launcher
        QString enterFile;                       // default: "QtEnter.dll" in the working directory
        QString settingFile;                     // default: stuconfig.ini in the launch folder
        std::function<bool()> isOnline;          // default: an interface besides loopback is up
        std::function<int()> sitInDraw;          // default: a random number 0..99
        int enterClassTimeoutMs = kEnterClassTimeoutMs;
        int serverLookupTimeoutMs = kEnterClassTimeoutMs;
        int downloadStallMs = kDownloadStallMs;  // a replay download without bytes this long fails
    };

    explicit LuLessonManagerAdapter(QObject *parent = nullptr);
    LuLessonManagerAdapter(const Options &options, QObject *parent);

    // The shared flags.
    static bool isStudentUser();
    static bool enterRefused();
    static void setEnterRefused(bool refused);

    Q_INVOKABLE void getStudentLessonInfo(const QString &dateTime);
    Q_INVOKABLE void getStudentLessonListInfo(const QJsonObject &data);
    Q_INVOKABLE void getEnterClass(const QString &lessonId, int interNetGrade);
    Q_INVOKABLE void getLookCourse(const QJsonObject &lessonInfo);
    Q_INVOKABLE void getRepeatPlayer(const QJsonObject &lessonInfo);
    Q_INVOKABLE void setUserType(bool isStuUser);
    Q_INVOKABLE int getLessonComment(const QString &lessonId);

    // The replay cache of a lesson: Documents/Lumo/<month>/<lesson id>/, the
    // month made of the start time's digits only.
    static QString replayFolder(const QString &startTime, const QString &lessonId);
    // The trail text as the replay file: one encoded line per text line.
    static bool convertTrailFile(const QString &textPath, const QString &replayPath);

    // The server the last lookup found.
    QString serverIp() const { return m_serverIp; }
    QString serverPort() const { return m_serverPort; }
    QString serverUdpPort() const { return m_serverUdpPort; }

    bool isStuUser = false;
    QString lessonType;
    QString lessonPlanStartTime;
    QString lessonPlanEndTime;

signals:
    void studentLessonInfoChanged(const QJsonObject &lessonInfo);
    void studentLesonListInfoChanged(const QJsonObject &lessonInfo);
    void lessonlistRenewSignal();
    void setDownValue(int min, int max);
    void downloadChanged(int currentValue);
    void downloadFinished();
    void lodingFinished();
    void requestTimerOut();
    void showEnterRoomStatusTips(const QString &statusText);
    void hideEnterClassRoomItem();
    void sigRepeatPlayer();
    void sigMessageBoxInfo(const QString &strMsg);

public slots:
    void getRecorderresult(QNetworkReply *reply);
    void getEnterClassresult(QNetworkReply *reply);
    void enterClassTimerOut();
    void getCloudServerIpTimeOut();

private:
    using Params = QMap<QString, QVariant>;

    LuHttpClient *client() const;
    LuQosManagerForStuM *reporter() const;
    HomeLauncher *launcher() const;
    QString enterFile() const;
    QString settingFile() const;

    Params sessionParams(const QString &apiVersion) const;
    QString url(const QString &path) const;
    // The seven lesson keys of every entry event.
    QJsonObject lessonEvent() const;
    // "enterClassroomFinished" with result, api_name and errMsg.
    void recordFinished(int result, const QString &apiName, const QString &errMsg);
    void scheduleEvent(const QString &name, const QString &actionType, const QByteArray &answer, bool finished);

    void getCloudServerIp();
    void enterClassroom();

    void downLoadFile(const QString &folder, const QJsonObject &answer);
    // The cache folder path (ending in "/") and the replay file name.
    QStringList downloadTrail(const QString &trailId, const QString &number, const QString &folder);
    void downloadVoice(const QString &videoId, const QString &number, const QString &folder);
    QString cachePath(const QString &folder) const;
    // A replay download written to `path` only when whole; false otherwise.
    bool fetchToFile(const QString &url, bool withToken, const QString &path) const;

    Options m_options;
    QString m_replayLessonId;
    QString m_lessonId;
    QTimer *m_enterClassTimer = nullptr;
    QJsonObject m_enterClassAnswer;
    QString m_serverIp;
    QString m_serverPort;
    QString m_serverUdpPort;
    QJsonObject m_replayLessonInfo;
    bool m_trailFreshlyDownloaded = true;
    QTimer *m_cloudServerIpTimer = nullptr;
};
