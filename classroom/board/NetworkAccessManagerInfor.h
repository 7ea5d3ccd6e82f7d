#pragma once
#include "DocFileInfo.h"

#include <QList>
#include <QMap>
#include <QMultiMap>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>

class QNetworkReply;

// The lesson's document list, media list and emotion catalogue, fetched
// without blocking: each kind reacts when its reply arrives. Only the reply of the latest request of a kind is read; an older
// one still in flight is released unread, so a late answer never overwrites
// a newer one.
class NetworkAccessManagerInfor : public QObject
{
    Q_OBJECT
public:
    using Params = QMap<QString, QVariant>;

    explicit NetworkAccessManagerInfor(QObject *parent = nullptr);
    ~NetworkAccessManagerInfor() override;

    // The seven parameters of the list requests, unsigned.
    static Params listParams();
    // The signed body of a list request (signature over Latin-1).
    static QByteArray signedListBody(const Params &params);

signals:
    void sendRetInfor(QString infor);
    void sigCoursewareName(QString infor);
    void sigVideoName(QString infor);
    void sigGifUrlPathName(QString infor);
    void sigSenGroundNum(int nums);
    void sigCoursewareNameList(QList<QString> listNames);
    void sigSendCoursewareNameInfor(QString contents);
    void sigSendVideoNameInfor(QStringList listNames);

public slots:
    void replyFinished(QNetworkReply *reply);
    void replyVideoFinished(QNetworkReply *reply);
    void replyGifFinished(QNetworkReply *reply);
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

    void requestStuLessonDocList(Params params);
    void requestMediaList(Params params);

private:
    QNetworkReply *post(const QString &path, const QByteArray &body,
                        void (NetworkAccessManagerInfor::*finished)(QNetworkReply *));
    // The body of the kind's current reply, or false (and nothing) when the
    // reply is stale or failed. Releases the reply in every case.
    bool takeBody(QNetworkReply *reply, QPointer<QNetworkReply> &current, const char *method, QString *body);

    QPointer<QNetworkReply> m_docReply;
    QPointer<QNetworkReply> m_mediaReply;
    QPointer<QNetworkReply> m_gifReply;

    QMap<QString, QMap<int, QString>> m_emotionGroups;
    QMap<QString, QStringList> m_docChildren;
    QMap<QString, QString> m_docIds;
    QStringList m_docNames;
    QMultiMap<QString, QString> m_lessonMedia;
    QMultiMap<QString, QPair<QString, QString>> m_docMedia;
    QMultiMap<QString, DocFileInfo> m_pageMedia;
    QMap<QString, QString> m_offeredMedia;
};
