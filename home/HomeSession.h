#pragma once
#include <QMap>
#include <QString>

// The home application's process-wide values: the login, the build's
// constants and what the run environment gives. One instance; the login and
// the environment reader fill it, every request, launch file and report reads it.
class HomeSession
{
public:
    static HomeSession &instance();

    // "5.04.01.131" -> "50401": the first three parts, concatenated.
    static QString versionCodeOf(const QString &appVersion);

    // Login values.
    QString token;
    QString userId;
    QString userName;
    QString nickName;
    QString headPicture;
    QString passwordDigest;
    QString mobileNo;
    QString loginName;
    QString loginTime;
    QString typedPassword;
    QString leaveRecordId;
    QString location = QStringLiteral("0,0");
    QString deviceDescription;

    // Build constants.
    QString appVersion = QStringLiteral("5.04.01.131");
    QString apiVersion = QStringLiteral("2.4");
    QString userType = QStringLiteral("STU");
    QString versionCode;

    // Environment values.
    QString miniUrl;
    QString miniH5;
    QString programPath;
    QString programFileName;
    QString currentLogPath;
    bool isStageEnvironment = false;
    bool isPublicTest = false;          // isPublic_Test exactly 1
    QMap<QString, QString> pageUrls;    // "URL_ForgetPassword" … "URL_DoviRerazHomePage"

private:
    HomeSession();
};
