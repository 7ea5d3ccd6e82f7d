#pragma once
#include "LuHttpResponseHandler.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QString>

#include <functional>

class HomeLauncher;
class LuHttpClient;
class LuQosManager;
class QTimer;

// The home's small-group lesson service for the QML screens: the course
// catalogue, the user's classes with their timetables and notices, the
// answer-page address, and the three launches (the group classroom, the
// courseware previewer and the recorded-lesson player). Every call blocks
// on the GUI thread and answers by its return value or a signal.
class LuMiniLessonManager : public QObject, public LuHttpResponseHandler
{
    Q_OBJECT
public:
    static constexpr int kTipsIntervalMs = 300000;
    // A download that brings no bytes for this long ends as failed.
    static constexpr int kDownloadStallMs = 15000;
    // The whole of one download, however slowly its bytes come.
    static constexpr int kDownloadBoundMs = 30 * 60 * 1000;
    // The fixed "userName" of the small-group previewer launch file.
    static constexpr const char *kPreviewUserName = "groupStudent";

    // What the service uses besides the session; tests hand in their own.
    struct Options
    {
        LuHttpClient *client = nullptr;   // default: the process-wide client
        HomeLauncher *launcher = nullptr; // default: the process-wide launcher
        LuQosManager *qos = nullptr;      // default: the process-wide reporter
        int tipsIntervalMs = kTipsIntervalMs;
        int downloadStallMs = kDownloadStallMs;
        // The parent's two digits: default a random number 0..99, not seeded
        // by the clock, so that two sit-ins started in one second differ.
        std::function<int()> parentDraw;
    };

    explicit LuMiniLessonManager(QObject *parent = nullptr);
    LuMiniLessonManager(const Options &options, QObject *parent);

    // Documents + "/Lumo/" + the room id reduced to a plain folder name.
    static QString recordFolder(const QString &roomId);

signals:
    void studentLessonInfoChanged(const QJsonObject &lessonInfo);
    void studentLesonListInfoChanged(const QJsonObject &lessonInfo);
    void myMiniLessonInfoChanged(const QJsonObject &lessonInfo);
    void myMiniLessonItemInfoChanged(const QJsonObject &lessonInfo, int type);
    void enterClassTips(const QJsonObject &tipsData);
    void lessonlistRenewSignal();
    void setDownValue(int min, int max);
    void downloadChanged(int currentValue);
    void downloadFinished();
    void lodingFinished();
    void requestTimerOut();
    void showEnterRoomStatusTips(const QString &statusText);
    void sigJoinClassroom(const QString &status);
    void hideEnterClassRoomItem();
    void sigPlayBackData(const QJsonObject &playData);
    void sigJoinroomfail();

public slots:
    void enterClassTimerOut();
    void getEnterClassTips();
    QJsonObject getDoHomeWorkTips(const QString &classId);

public:
    Q_INVOKABLE void getMiniLessonList(const QString &page, const QString &pageSize);
    Q_INVOKABLE void getMiniLessonItemInfo(const QString &lessonId);
    Q_INVOKABLE void getMiniLessonMyLesson(const QString &page, const QString &pageSize);
    Q_INVOKABLE QJsonObject getMiniLessonMyLessonItemInfo(const QString &planId, const QString &type);
    Q_INVOKABLE QJsonObject getEnterClass(const QString &planId, const QString &handleStatus);
    Q_INVOKABLE QJsonObject getEnterClass(const QString &executionPlanId);
    Q_INVOKABLE QJsonObject getTalkEnterClass(const QString &executionPlanId, const QString &handelStatus);
    Q_INVOKABLE void getLookCourse(const QString &executionPlanId);
    Q_INVOKABLE QString getH5Url(const QString &executionPlanId, const QString &handleStatus,
                                 const QString &className, const QString &title);
    Q_INVOKABLE QJsonObject getPlayBack(const QString &executionPlanId);
    Q_INVOKABLE void setQosStartTime(qlonglong startTime, qlonglong endTime);

    // The room being entered (tests).
    QString serverAddress() const { return m_serverAddress; }
    QString tcpPort() const { return m_tcpPort; }
    QString udpPort() const { return m_udpPort; }
    QString httpPort() const { return m_httpPort; }

private:
    LuHttpClient *client() const;
    HomeLauncher *launcher() const;
    LuQosManager *qos() const;

    // The signed GET of every call; the body, empty after an error or the bound.
    QByteArray request(const QString &path, const char *method, QJsonObject *answer);
    // pathPattern's %1, %2 take the arguments, percent-encoded.
    static QString pathOf(const QString &pattern, const QString &a, const QString &b = QString());
    static QJsonObject tipsOf(const QJsonObject &answer);

    void getMiniCloudServerIp();
    void enterGroupClassroom();
    void reportEnterRoomFailure();
    void sendDetachedPlayer(const QJsonArray &list);
    bool downloadRecordFile(const QString &roomId, const QString &url, int number, const QString &suffix);

    Options m_options;
    QTimer *m_tipsTimer = nullptr;
    QJsonObject m_lessonAnswer;
    QString m_executionPlanId;
    QString m_serverAddress;
    QString m_tcpPort;
    QString m_udpPort;
    QString m_httpPort;
    QString m_lessonStart;
    QString m_lessonEnd;
};
