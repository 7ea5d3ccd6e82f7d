#pragma once
#include "LuHttpResponseHandler.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QString>

class LuHttpClient;

// The home application's account service: login and its periodic check, the
// version check, contact person, leave requests, evaluation, password
// change, the location lookup and the remembered logins of "Reza.dll".
// Every operation blocks on the GUI thread.
class LuAccountManager : public QObject, public LuHttpResponseHandler
{
    Q_OBJECT
public:
    static LuAccountManager *getInstance();
    // A service on its own client (tests; getInstance uses the process-wide one).
    explicit LuAccountManager(LuHttpClient *client, QObject *parent = nullptr);

    void login(const QString &username, const QString &password);
    void findLogin(const QString &username, const QString &password);
    // {"version", "update", "status"}; also kept as versionRecord().
    QJsonObject getLatestVersion();
    void getLinkMan();
    QJsonObject getLeaveLastCount();
    int insertLeave(const QString &lessonId, const QString &reason);
    int getValuationResult();
    void updatePassword(const QString &oldPwd, const QString &newPwd);
    void getLocation();
    QJsonArray getUserLoginInfo();
    void saveUserInfo(const QString &userName, const QString &password, int rememberPassword, int autoLogin, int role,
                      int parentReminderShown, int leaveReminderShown);
    QString getUpdateUrl() const;

    QJsonObject versionRecord() const { return m_versionRecord; }

    // Tests: where "Reza.dll" is (default beside the program), the
    // geolocation service's base URL (default: the setting).
    void setLoginFilePath(const QString &path);
    QString loginFilePath() const;
    void setLocationServiceUrl(const QString &url);

    // The login answer as a log line may show it: no token, no password digest.
    static QString maskedAnswer(const QJsonObject &answer);

signals:
    void loginStateChanged(bool loginState);
    void loginSucceed(const QString &message);
    void loginFailed(const QString &message);
    void teacherInfoChanged(const QJsonObject &teacherInfo);
    void linkManInfo(const QJsonObject &linkManData);
    void updatePasswordChanged();
    void sigTokenFail();

private:
    QJsonObject loginAnswer(const QString &username, const QString &password);
    QString base() const;

    LuHttpClient *m_client;
    QJsonObject m_versionRecord;
    QJsonObject m_latestVersion;
    QString m_loginFilePath;
    QString m_locationServiceUrl;
};
