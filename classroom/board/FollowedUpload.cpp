/*
 * Reports how the current upload ended through two callbacks, one for success or failure and one
 * for the answer text. A reply that is no longer the followed one is released without a report.
 */
#include "FollowedUpload.h"

#include <QDebug>

FollowedUpload::FollowedUpload(std::function<void(bool)> done, std::function<void(const QString &)> answered)
    : m_done(std::move(done))
    , m_answered(std::move(answered))
{
}

void FollowedUpload::drop(QObject *owner)
{
    if (!m_reply)
        return;
    // This must come before abort, which emits finished and errorOccurred at once and would reach
    // the owner's slots.
    m_reply->disconnect(owner);
    m_reply->abort();
    m_reply->deleteLater();
    m_reply.clear();
}

void FollowedUpload::error(QNetworkReply::NetworkError code)
{
    qDebug().noquote() << "LoadInforMation::upLoadError" << code;
    if (code != QNetworkReply::ContentNotFoundError)
        m_done(false);
}

bool FollowedUpload::finish(QNetworkReply *reply, QString *body)
{
    if (!reply)
        return false;
    reply->deleteLater();
    if (reply != m_reply)
        return false;
    // Cleared before the callbacks run, so an upload they start is not forgotten again.
    m_reply.clear();
    if (reply->error() != QNetworkReply::NoError) {
        m_done(false);
        m_answered(QString());
        return false;
    }
    *body = QString::fromUtf8(reply->readAll());
    return true;
}

void FollowedUpload::handOnAnswer()
{
    const bool none = !m_reply || m_reply->error() != QNetworkReply::NoError;
    // Reading empties the reply, so a second call hands on an empty text.
    m_answered(none ? QString() : QString::fromUtf8(m_reply->readAll()));
}
