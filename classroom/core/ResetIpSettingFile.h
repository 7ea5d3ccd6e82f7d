#pragma once

#include <QJsonArray>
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

    explicit ResetIpSettingFile(QObject *parent = nullptr);

    // Blocks for at most waitMs(); a failure leaves the stored list as it was.
    void resetIpList(const QString &launchText);

    // The list of a reply body ("data"."ipList"); false for a body that is no JSON document.
    static bool ipListOf(const QByteArray &body, QJsonArray *list);

    void setWaitMs(int ms) { m_waitMs = ms; }
    int waitMs() const { return m_waitMs; }

private:
    LuHttpClient *m_httpClient = nullptr;
    int m_waitMs = kWaitMs;
};
