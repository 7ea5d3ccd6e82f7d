#pragma once
#include <QJsonArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class QNetworkReply;
class NetworkAccessManagerInfor;

namespace previewer {

// The previewer's lesson documents, media list, emotion catalogue and work
// orders for QML. The document, emotion and media parsers are the
// classroom's (a classroom object inside does them); the previewer's own are
// the media path and its empty-list rule, the media offered as a JSON array
// of {"fileName","fileUrl"} and the work order.
class NetworkAccessManagerInfor : public QObject
{
    Q_OBJECT
public:
    explicit NetworkAccessManagerInfor(QObject *parent = nullptr);
    ~NetworkAccessManagerInfor() override;

    static constexpr int kWorkOrderTimeoutMs = 15000;

    // Tests: another base (host and prefix, no scheme) and bound.
    void setApiHost(const QString &host) { m_apiHost = host; }
    void setWorkOrderTimeout(int ms) { m_workOrderTimeoutMs = ms; }

signals:
    void sendRetInfor(QString infor);
    void sigCoursewareName(QString infor);
    void sigVideoName(QString infor);
    void sigGifUrlPathName(QString infor);
    void sigSenGroundNum(int nums);
    void sigCoursewareNameList(QList<QString> listNames);
    void sigSendCoursewareNameInfor(QString contents);
    void sigSendVideoNameInfor(QJsonArray listNames);
    void sigAddWorkOrder();
    void sigSendUrlHttp(QString urls);

public slots:
    void replyFinished(QNetworkReply *reply);
    void replyGifFinished(QNetworkReply *reply);
    void replyVideoFinished(QNetworkReply *reply);
    void onSigGifUrlPathName(QString contents);
    void onSigCoursewareName(QString infor);
    void onSigVideoName(QString infor);

public:
    Q_INVOKABLE void getGifName(QString names);
    Q_INVOKABLE QList<QString> getGifUrlPath(int nums);
    Q_INVOKABLE void getCoursewareNameInfor();
    Q_INVOKABLE void sendCoursewareNameInfor(QString names);
    Q_INVOKABLE void getVideoNameInfor();
    Q_INVOKABLE void setFileUrlName();
    Q_INVOKABLE QString getVideoFileUrlName(QString names);
    Q_INVOKABLE void addWorkOrder(QString questionType, QString urgentType, QString content, QString fileList);

private:
    void offerMedia(const QStringList &names);

    ::NetworkAccessManagerInfor *m_shared = nullptr; // the classroom's
    QString m_apiHost;
    QString m_appIp; // reserved, never filled
    QPointer<QNetworkReply> m_mediaReply;
    int m_workOrderTimeoutMs = kWorkOrderTimeoutMs;
};

} // namespace previewer
