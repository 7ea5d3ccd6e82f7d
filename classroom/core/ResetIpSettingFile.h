#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QString>

class LuHttpClient;

// Start-up step that clears stuconfig.ini and fetches the backup classroom
// server addresses for the long link into the room state (RoomState::current()).
class ResetIpSettingFile : public QObject
{
    Q_OBJECT
public:
    static constexpr int kWaitMs = 5000;
    static constexpr const char *kStudentListPath = "/marketing/app/api/s/agora/ip/list?";
    static constexpr const char *kTeacherListPath = "/marketing/app/api/t/agora/ip/list?";

    // listPath: below the small-group platform base. logLabel: the line that
    // names the stored list; empty logs nothing.
    explicit ResetIpSettingFile(QObject *parent = nullptr);
    ResetIpSettingFile(const QString &listPath, const QString &logLabel, QObject *parent = nullptr);

    // Removes stuconfig.ini, then fetches the list; blocks for at most waitMs().
    // A failure leaves the stored list as it was.
    void resetIpList(const QString &launchText);

    // The list of a reply body ("data"."ipList"); false for a body that is no JSON document.
    static bool ipListOf(const QByteArray &body, QJsonArray *list);

    void setWaitMs(int ms) { m_waitMs = ms; }
    int waitMs() const { return m_waitMs; }

    // The connection document of a launch text split in exactly two; else empty.
    static QJsonObject connectionOf(const QString &launchText);
    // Removes stuconfig.ini and drops what the settings object still holds of
    // it, so that no old line is read or written back.
    static void removeSettingsFile();

protected:
    // A program with a client of its own: the classroom's client is not made.
    struct OwnClient {};
    ResetIpSettingFile(OwnClient, QObject *parent);

    // The program's request for its server list.
    virtual void fetchList(const QJsonObject &connection);

private:
    LuHttpClient *m_httpClient = nullptr;
    QString m_listPath = QLatin1String(kStudentListPath);
    QString m_logLabel;
    int m_waitMs = kWaitMs;
};
