#pragma once

#include <QObject>
#include <QString>

class LuHttpClient;

// Start-up step that clears stuconfig.ini and fetches the backup classroom
// server addresses for the long link into TemporaryParameter.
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

    // Blocks for at most waitMs(); a failure leaves the stored list as it was.
    void resetIpList(const QString &launchText);

    void setWaitMs(int ms) { m_waitMs = ms; }
    int waitMs() const { return m_waitMs; }

private:
    LuHttpClient *m_httpClient = nullptr;
    QString m_listPath = QLatin1String(kStudentListPath);
    QString m_logLabel;
    int m_waitMs = kWaitMs;
};
