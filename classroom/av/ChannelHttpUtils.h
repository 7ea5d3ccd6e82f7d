#pragma once
#include <QByteArray>
#include <QJsonObject>
#include <QMap>
#include <QObject>
#include <QString>
#include <QVariant>

// What the audio/video channels share for the platform: the API base the
// environment file selects (cached per selector), the environment type
// derived from it, and a multipart form POST. One per process.
class ChannelHttpUtils : public QObject
{
    Q_OBJECT
public:
    static ChannelHttpUtils *getInstance();

    // Host and path prefix, no scheme. Selector 0 the study base, 1 the API
    // base; the first result of each selector is kept for the process.
    QString getRunUrl(int selector, const QString &appPath, const QString &appName);
    // "pre", "stage", "dev", "stage2", "stage3", the text before the first
    // "-", or "api"; empty before the first getRunUrl.
    QString getCurrentEnvironmentType() const;
    static QString environmentTypeOf(const QString &base);

    // Blocking multipart POST, one part per entry in key order. Empty bytes
    // and onRequstTimerOut() on an error or after the time-out.
    QByteArray httpPostForm(const QString &url, const QMap<QString, QVariant> &params);
    // The platform's signed form: token and time added, signed, posted; the
    // reply's top-level object, empty on any failure.
    QJsonObject postSigned(const QString &url, QMap<QString, QVariant> params, const QString &token);
    void setPostTimeoutMs(int ms) { m_postTimeoutMs = ms; }

    // Tests start each case from empty caches.
    void resetCaches();

signals:
    void onRequstTimerOut();

private:
    ChannelHttpUtils();

    QString m_environmentType;
    QString m_cache[2];
    int m_postTimeoutMs = 15000;
};
