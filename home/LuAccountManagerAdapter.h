#pragma once
#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class LuAccountManager;
class LuQosManager;
class QFile;
class QNetworkReply;
class QTimer;

// The QML face of the account service: relays its signals, checks the login
// every minute while logged in, downloads, checks and starts the update
// installer, reports the role switch and uploads the log on demand.
class LuAccountManagerAdapter : public QObject
{
    Q_OBJECT
public:
    static constexpr int kLoginCheckMs = 60000;

    explicit LuAccountManagerAdapter(QObject *parent = nullptr);
    // Tests: another service, folder, check interval and end of the process.
    LuAccountManagerAdapter(LuAccountManager *service, QObject *parent);
    ~LuAccountManagerAdapter() override;

    void setLoginCheckInterval(int ms);
    bool isCheckingLogin() const;
    void setProgramFolder(const QString &folder);
    void setEndProcess(const std::function<void(int)> &endProcess);
    void setQosManager(LuQosManager *qos);

    Q_INVOKABLE void login(const QString &username, const QString &password);
    Q_INVOKABLE void saveUserInfo(const QString &userName, const QString &password, int RememberPwd, int autoLogin,
                                  int stu, int parentRenindHasBeShowed, int isFirstAskForLeave);
    Q_INVOKABLE void updatePassword(const QString &oldPwd, const QString &newPwd);
    Q_INVOKABLE void updateFirmware(bool status);
    Q_INVOKABLE void updateLatLng(const QString &lng, const QString &lat);
    Q_INVOKABLE QJsonArray getUserLoginInfo();
    Q_INVOKABLE int insertLeave(const QString &lessonId, const QString &reason);
    Q_INVOKABLE QJsonObject getLeaveLastCount();
    Q_INVOKABLE QString getUserId();
    Q_INVOKABLE int getValuationResult();
    Q_INVOKABLE void downLoadUpdateExe(const QString &url);
    Q_INVOKABLE void doUplaodLogFile();
    Q_INVOKABLE void upLoadChangeRoleEvent(const QString &roleText);
    // Logging out: no further login check, the remembered password forgotten.
    Q_INVOKABLE void stopLoginCheck();

signals:
    void loginStateChanged(bool loginState);
    void loginSucceed(const QString &message);
    void loginFailed(const QString &message);
    void teacherInfoChanged(const QJsonObject &teacherInfo);
    void linkManInfo(const QJsonObject &linkManData);
    void updatePasswordChanged();
    void setDownValue(int min, int max);
    void sigTokenFail();

public slots:
    void onhttpReadyRead();
    void onhttpFinished();
    void onUpdateDataReadProgress(qint64 bytesRead, qint64 totalBytes);
    void getUserLoginStatus();
    void findToken();
    void onLoginSucceed(const QString &message);

private:
    QString folder() const;
    QString downloadPath() const;
    void runCheckedInstaller();

    LuAccountManager *m_service;
    QTimer *m_loginCheck;
    QString m_userName;
    QString m_password;
    QString m_programFolder;
    QPointer<QNetworkReply> m_reply;
    QFile *m_download = nullptr;
    std::function<void(int)> m_endProcess;
    LuQosManager *m_qos = nullptr;
};
