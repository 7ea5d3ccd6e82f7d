/*
 * Connects the user interface to LuAccountManager, repeats the login while a user is logged in,
 * and fetches and starts the program's update. Most calls and signals pass straight through; a
 * successful login also starts a timer, and a refused check stops it and forgets the password. The
 * update runs in stages: updateFirmware takes the address found by the service's version check,
 * the reply is written piece by piece to a ".download" file, and the finished file is verified
 * before its content is written under the installer's name and started. Reply and file are members
 * shared by the download slots.
 */
#include "LuAccountManagerAdapter.h"

#include "DebugLog.h"
#include "HomeSession.h"
#include "platform/signature/InstallerSignature.h"
#include "LuAccountManager.h"
#include "pc-common/qos/LuQosManager.h"
#include "platform/os/LumoSettings.h"
#include "pc-common/net/NetRequest.h"
#include "platform/os/ProcessEnd.h"
#include "platform/os/ProgramPath.h"
#include "platform/process/SuiteProcess.h"

#include <QDebug>
#include <QFile>
#include <QNetworkReply>
#include <QTimer>

namespace {
// Also forms the download's name: "update" is received as "update.download" and reaches its final
// name only after the check.
QString installerName()
{
    return LumoSettings::text(QStringLiteral("Home/installerFileName"), QStringLiteral("update"));
}
} // namespace

LuAccountManagerAdapter::LuAccountManagerAdapter(QObject *parent)
    : LuAccountManagerAdapter(LuAccountManager::getInstance(), parent)
{
}

// The timer is only prepared here and does not run until a login succeeds. Login success and token
// failure go to slots of this class instead of directly to the matching signals, because they have
// to start or stop the timer first.
LuAccountManagerAdapter::LuAccountManagerAdapter(LuAccountManager *service, QObject *parent)
    : QObject(parent)
    , m_service(service)
    , m_loginCheck(new QTimer(this))
    , m_endProcess([](int code) { ProcessEnd::endOwnProcess(code); })
{
    m_loginCheck->setInterval(kLoginCheckMs);
    connect(m_loginCheck, &QTimer::timeout, this, &LuAccountManagerAdapter::getUserLoginStatus);
    connect(m_service, &LuAccountManager::loginStateChanged, this, &LuAccountManagerAdapter::loginStateChanged);
    connect(m_service, &LuAccountManager::loginFailed, this, &LuAccountManagerAdapter::loginFailed);
    connect(m_service, &LuAccountManager::teacherInfoChanged, this, &LuAccountManagerAdapter::teacherInfoChanged);
    connect(m_service, &LuAccountManager::linkManInfo, this, &LuAccountManagerAdapter::linkManInfo);
    connect(m_service, &LuAccountManager::updatePasswordChanged, this, &LuAccountManagerAdapter::updatePasswordChanged);
    connect(m_service, &LuAccountManager::loginSucceed, this, &LuAccountManagerAdapter::onLoginSucceed);
    connect(m_service, &LuAccountManager::sigTokenFail, this, &LuAccountManagerAdapter::findToken);
}

LuAccountManagerAdapter::~LuAccountManagerAdapter()
{
    if (m_reply)
        m_reply->abort();
    delete m_download;
}

void LuAccountManagerAdapter::setLoginCheckInterval(int ms)
{
    m_loginCheck->setInterval(ms);
}

bool LuAccountManagerAdapter::isCheckingLogin() const
{
    return m_loginCheck->isActive();
}

void LuAccountManagerAdapter::setProgramFolder(const QString &folder)
{
    m_programFolder = folder;
}

void LuAccountManagerAdapter::setQosManager(LuQosManager *qos)
{
    m_qos = qos;
}

void LuAccountManagerAdapter::setEndProcess(const std::function<void(int)> &endProcess)
{
    m_endProcess = endProcess;
}

QString LuAccountManagerAdapter::folder() const
{
    return m_programFolder.isEmpty() ? ProgramPath::dirPath() : m_programFolder;
}

QString LuAccountManagerAdapter::downloadPath() const
{
    return folder() + QLatin1Char('/') + installerName() + QStringLiteral(".download");
}

// The trimmed values are stored before the call, since the service reports success from inside it
// and the timer started then sends these same values again.
void LuAccountManagerAdapter::login(const QString &username, const QString &password)
{
    m_userName = username.trimmed();
    m_password = password.trimmed();
    m_service->login(m_userName, m_password);
}

void LuAccountManagerAdapter::saveUserInfo(const QString &userName, const QString &password, int RememberPwd,
                                           int autoLogin, int stu, int parentRenindHasBeShowed, int isFirstAskForLeave)
{
    m_service->saveUserInfo(userName, password, RememberPwd, autoLogin, stu, parentRenindHasBeShowed, isFirstAskForLeave);
}

void LuAccountManagerAdapter::updatePassword(const QString &oldPwd, const QString &newPwd)
{
    m_service->updatePassword(oldPwd, newPwd);
}

void LuAccountManagerAdapter::updateFirmware(bool status)
{
    if (status)
        downLoadUpdateExe(m_service->getUpdateUrl());
}

// Writes the same "longitude,latitude" form as LuAccountManager::getLocation; whichever runs last
// determines the location.
void LuAccountManagerAdapter::updateLatLng(const QString &lng, const QString &lat)
{
    HomeSession::instance().location = lng + QLatin1Char(',') + lat;
}

QJsonArray LuAccountManagerAdapter::getUserLoginInfo()
{
    return m_service->getUserLoginInfo();
}

int LuAccountManagerAdapter::insertLeave(const QString &lessonId, const QString &reason)
{
    return m_service->insertLeave(lessonId, reason);
}

QJsonObject LuAccountManagerAdapter::getLeaveLastCount()
{
    return m_service->getLeaveLastCount();
}

// Gives the id of the leave request chosen by the last getValuationResult, not the account's user
// id, so that call has to come first.
QString LuAccountManagerAdapter::getUserId()
{
    return HomeSession::instance().leaveRecordId;
}

int LuAccountManagerAdapter::getValuationResult()
{
    return m_service->getValuationResult();
}

void LuAccountManagerAdapter::doUplaodLogFile()
{
    home::DebugLog::getInstance()->uploadCurrentLog();
}

// Text that contains the word for parent counts as a switch to the parent; anything else, empty
// text included, is reported as a switch to the student.
void LuAccountManagerAdapter::upLoadChangeRoleEvent(const QString &roleText)
{
    const QString role = roleText.contains(QStringLiteral("家长")) ? QStringLiteral("切换至家长") : QStringLiteral("切换至学生");
    (m_qos ? m_qos : LuQosManager::getInstance())->addBePushedMsg(QStringLiteral("switchIdentity"), {{QStringLiteral("switchRole"), role}});
}

// Without the password a check could not be repeated, so only a new login sets both up again.
void LuAccountManagerAdapter::stopLoginCheck()
{
    m_loginCheck->stop();
    m_password.clear();
}

// The timer starts before the signal is passed on, so receivers already see isCheckingLogin() as
// true. A second login restarts the interval.
void LuAccountManagerAdapter::onLoginSucceed(const QString &message)
{
    m_loginCheck->start();
    emit loginSucceed(message);
}

void LuAccountManagerAdapter::getUserLoginStatus()
{
    m_service->findLogin(m_userName, m_password);
}

// Stops the check first, so a refused login is reported once and not again at each interval.
void LuAccountManagerAdapter::findToken()
{
    stopLoginCheck();
    emit sigTokenFail();
}

void LuAccountManagerAdapter::downLoadUpdateExe(const QString &url)
{
    if (m_reply) {
        m_reply->abort();
        m_reply->deleteLater();
    }
    delete m_download;
    QFile::remove(downloadPath());
    // Opened once for the whole download; nothing runs before the check.
    m_download = new QFile(downloadPath());
    // Without a file no request is sent, and the null pointer tells the download slots that there
    // is nothing to write.
    if (!m_download->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        qDebug() << "LuAccountManagerAdapter::downLoadUpdateExe cannot open" << downloadPath();
        delete m_download;
        m_download = nullptr;
        return;
    }
    NetRequest request{QUrl(url)};
    request.setTimeout(0);
    // Written to disk as it comes: no cap on the installer's size.
    request.setMaxReplyBytes(0);
    // A download that stops moving ends as a failed one.
    request.setTransferTimeout(LumoSettings::value(QStringLiteral("Home/installerStallMs"), 30000).toInt());
    m_reply = request.startGet(this);
    connect(m_reply, &QNetworkReply::readyRead, this, &LuAccountManagerAdapter::onhttpReadyRead);
    connect(m_reply, &QNetworkReply::finished, this, &LuAccountManagerAdapter::onhttpFinished);
    connect(m_reply, &QNetworkReply::downloadProgress, this, &LuAccountManagerAdapter::onUpdateDataReadProgress);
}

// Called for arriving data and once more by onhttpFinished. readAll empties the reply's buffer, so
// no byte is written twice.
void LuAccountManagerAdapter::onhttpReadyRead()
{
    if (m_reply && m_download)
        m_download->write(m_reply->readAll());
}

void LuAccountManagerAdapter::onUpdateDataReadProgress(qint64 bytesRead, qint64 totalBytes)
{
    emit setDownValue(int(bytesRead), int(totalBytes));
}

void LuAccountManagerAdapter::onhttpFinished()
{
    qDebug() << "下载结束";
    QNetworkReply *reply = m_reply;
    if (!reply || !m_download)
        return;
    // Collects what arrived since the last readyRead; it has to happen before the file is closed.
    onhttpReadyRead();
    const bool complete = reply->error() == QNetworkReply::NoError;
    if (!complete)
        qDebug() << "LuAccountManagerAdapter::onhttpFinished download failed" << reply->errorString();
    reply->deleteLater();
    // Closing writes out buffered bytes, which runCheckedInstaller needs because it opens the file
    // again by its path.
    m_download->close();
    delete m_download;
    m_download = nullptr;
    runCheckedInstaller();
}

// Reads the download into memory and deletes it before the check, so a refused installer leaves no
// file behind. What is verified and what is written afterwards come from that memory, not from a
// second reading of the disk. A download that cannot be opened reaches the check as empty data.
void LuAccountManagerAdapter::runCheckedInstaller()
{
    QFile downloaded(downloadPath());
    const QByteArray signedData = downloaded.open(QIODevice::ReadOnly) ? downloaded.readAll() : QByteArray();
    downloaded.close();
    QFile::remove(downloadPath());

    const InstallerSignature::Result check =
        InstallerSignature::verify(signedData, LumoSettings::text(QStringLiteral("Home/installerAuthority")),
                                   LumoSettings::text(QStringLiteral("Home/installerPublisher")));
    if (!check.valid) {
        qDebug().noquote() << "LuAccountManagerAdapter::onhttpFinished installer refused:" << check.error;
        return;
    }
    const QString target = folder() + QLatin1Char('/') + installerName();
    // Removing the old file first makes the new one start with fresh permissions instead of taking
    // over those of its predecessor.
    QFile::remove(target);
    QFile out(target);
    // Writing fewer bytes than the content holds counts as a failure too, and the partial file is
    // removed so that it cannot be started later.
    if (!out.open(QIODevice::WriteOnly) || out.write(check.content) != check.content.size()) {
        qDebug() << "LuAccountManagerAdapter::onhttpFinished cannot write" << target;
        out.remove();
        return;
    }
    // The content has to be fully on disk, and the file no longer held open for writing, before it
    // is started.
    out.close();
    // Executable only now, after the check.
    out.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (!SuiteProcess::startDetached(installerName(), QStringList(), nullptr, folder())) {
        qDebug() << "start fail ";
        return;
    }
    // Reached only once the installer has been started; on any failure above, the program goes on
    // running.
    m_endProcess(0);
}
