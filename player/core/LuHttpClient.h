#pragma once
#include <QByteArray>
#include <QMap>
#include <QObject>
#include <QString>
#include <QVariant>

namespace player {

// The player's process-wide HTTP client: the bases of the platform services
// from the environment file beside the program (with the mini-class bases of
// the same file), the multipart POST, and the token GET of the classroom.
// GUI thread only.
class LuHttpClient : public QObject
{
    Q_OBJECT
public:
    static constexpr int kRequestTimeoutMs = 15000;

    // The first call resolves the V2.4 base (and so the mini-class bases); a
    // missing environment file ends the program with exit status 1.
    static LuHttpClient *getInstance();

    // 0: the "Study" base, 1: the "V2.4" base (host and path, no scheme).
    // Each is read from the file once; every read also sets the mini-class
    // API and H5 bases from group "DoviReraz".
    static QString getRunUrl(int selector);

    QString baseUrl() const { return m_baseUrl; }

    // Token in X-AUTH-TOKEN, the parameters in Common-Params; one 302 followed.
    QByteArray httpGetRequest(const QString &url, const QMap<QString, QVariant> &params);
    // One form-data part per parameter. A time-out emits onRequstTimerOut().
    QByteArray httpPostMultipart(const QString &url, const QMap<QString, QVariant> &params);

    void setRequestTimeout(int ms) { m_requestTimeoutMs = ms; }
    int requestTimeout() const { return m_requestTimeoutMs; }

    // Tests: another environment file (empty: beside the program) and the
    // caches forgotten.
    static void setEnvironmentFilePath(const QString &path);
    static QString environmentFilePath();
    static void clearRunUrlCache();

signals:
    void onRequstTimerOut();

private:
    explicit LuHttpClient(QObject *parent = nullptr);

    QString m_baseUrl;
    int m_requestTimeoutMs = kRequestTimeoutMs;
};

} // namespace player
