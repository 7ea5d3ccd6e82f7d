#pragma once
#include <QByteArray>
#include <QMap>
#include <QObject>
#include <QString>
#include <QVariant>

// The home application's one client for the platform: blocking helpers that
// wait in a nested event loop, each request with its own bound, and the run
// environment of "Dodud.dll" beside the program, with the switch that
// rewrites it and restarts the program.
class LuHttpClient : public QObject
{
    Q_OBJECT
public:
    static constexpr int kRequestTimeoutMs = 15000;
    static constexpr int kLongPostTimeoutMs = 20000;
    // The event loop ends with it when the program must start again.
    static constexpr int RESTART_EXIT_CODE = 773;

    // GUI thread only. Reads the environment file on first use; without it the
    // program shows why and ends with exit code 1.
    static LuHttpClient *getInstance();
    // A client of the given environment file (tests; getInstance uses the one
    // beside the program). The programs it ends live in the file's folder.
    explicit LuHttpClient(const QString &environmentFile, QObject *parent = nullptr);

    static QString environmentFilePathBesideProgram();
    QString environmentFilePath() const { return m_environmentFile; }

    // "http://" + the API address.
    QString baseUrl() const { return m_baseUrl; }
    int environmentType() const { return m_environmentType; }
    QString environmentName() const { return m_environmentName; }

    // GET with "application/x-www-form-urlencoded"; one 302 followed.
    QByteArray httpGetFollowRedirect(const QString &url);
    // GET without headers; a redirect is returned as it is.
    QByteArray httpGetPlain(const QString &url);
    // GET with the token and the parameters in "Common-Params"; one 302 followed.
    QByteArray httpGetRequest(const QString &url, const QMap<QString, QVariant> &params);
    // GET with "application/x-www-form-urlencoded" and the token; one 302 followed.
    QByteArray httpGetWithToken(const QString &url);
    // One form-data part per parameter. Empty after an error; empty and
    // onTimerOut() when the bound passed first.
    QByteArray httpPostMultipart(const QString &url, const QMap<QString, QVariant> &params);
    QByteArray httpPostMultipartLong(const QString &url, const QMap<QString, QVariant> &params);

    // Rewrites the environment file for `type` (0 stage `stageName`, 1 formal,
    // anything else nothing), ends this folder's one-to-one classrooms,
    // previewer and replay player, tells the user and ends the event loop
    // with RESTART_EXIT_CODE.
    void setEnvironment(int type, const QString &stageName);

    // Tests shorten the bounds (every GET and the short POST; the long POST).
    void setTimeouts(int requestTimeoutMs, int longPostTimeoutMs);

public slots:
    // The address of selector 1 (API) or 0 (study service), without scheme;
    // read once per selector.
    QString getRunUrl(int urlType);

signals:
    void onTimerOut();

private:
    QByteArray get(const QString &url, const QByteArray &contentType, bool withToken, int redirects,
                   const QByteArray &commonParams = QByteArray(), bool useCommonParams = false);
    QByteArray postMultipart(const QString &url, const QMap<QString, QVariant> &params, int timeoutMs);
    void readEnvironment(int urlType);

    QString m_environmentFile;
    QString m_folder;
    QString m_baseUrl;
    QMap<int, QString> m_runUrls;
    int m_environmentType = 0;
    QString m_environmentName;
    int m_requestTimeoutMs = kRequestTimeoutMs;
    int m_longPostTimeoutMs = kLongPostTimeoutMs;
};
