#pragma once
#include <QNetworkReply>
#include <QPointer>
#include <QString>

#include <functional>

// The one asynchronous picture upload an uploader follows, and what its
// owner hears of it: whether it went through, and the answer handed on. A
// new upload or the owner's end drops the one before, unheard, with the
// form it reads.
class FollowedUpload
{
public:
    FollowedUpload(std::function<void(bool ok)> done, std::function<void(const QString &answer)> answered);

    // Takes `reply` as the followed upload and hands its end, errors and
    // progress to the owner's slots of those names.
    template <class Owner>
    void follow(QNetworkReply *reply, Owner *owner)
    {
        m_reply = reply;
        QObject::connect(reply, &QNetworkReply::finished, owner, [owner, reply] { owner->onUploadReadyRead(reply); });
        QObject::connect(reply, &QNetworkReply::errorOccurred, owner, &Owner::upLoadError);
        QObject::connect(reply, &QNetworkReply::uploadProgress, owner, &Owner::onUploadProgress);
    }

    // Aborts the followed upload without telling `owner`.
    void drop(QObject *owner);
    // Every error fails the upload but a missing page: its answer decides.
    void error(QNetworkReply::NetworkError code);
    // True with the body when the finished `reply` is the followed one and
    // came through; a failed one is told failed, with an empty answer. The
    // reply is released either way.
    bool finish(QNetworkReply *reply, QString *body);
    // Hands on the body of the followed upload: empty when there is none or it failed.
    void handOnAnswer();

private:
    std::function<void(bool)> m_done;
    std::function<void(const QString &)> m_answered;
    QPointer<QNetworkReply> m_reply;
};
