#pragma once
#include <QByteArray>
#include <QMap>
#include <QObject>
#include <QString>
#include <QVariant>

namespace previewer {

// The previewer's process-wide HTTP client: the platform bases from the
// environment file beside the program, and the blocking multipart POST.
// No GET and no token header: the token travels as a signed parameter.
// GUI thread only.
class LuHttpClient : public QObject
{
    Q_OBJECT
public:
    static constexpr int kRequestTimeoutMs = 15000;

    // The first call resolves the V2.4 base; a missing environment file
    // ends the program with exit status 1.
    static LuHttpClient *getInstance();
    explicit LuHttpClient(QObject *parent = nullptr);

    // 0: the "Study" base, 1: the "V2.4" base (host and path, no scheme).
    // Each is read from the file once per run.
    static QString getRunUrl(int selector);
    QString baseUrl() const { return m_baseUrl; }

    // One form-data part per parameter, in key order, without file names.
    // Empty on an error (no signal) or when the bound passes first (then
    // onRequstTimerOut()). Every request has its own bound.
    QByteArray httpPostMultipart(const QString &url, const QMap<QString, QVariant> &params);

    void setRequestTimeout(int ms) { m_requestTimeoutMs = ms; }
    int requestTimeout() const { return m_requestTimeoutMs; }

    // Tests: another environment file (empty: beside the program); the caches forgotten.
    static void setEnvironmentFilePath(const QString &path);
    static QString environmentFilePath();
    static void clearRunUrlCache();

signals:
    void onRequstTimerOut();

private:
    QString m_baseUrl;
    int m_requestTimeoutMs = kRequestTimeoutMs;
};

} // namespace previewer
