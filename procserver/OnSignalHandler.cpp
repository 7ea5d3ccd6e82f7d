/*
 * Turns one request text into a log upload: it parses the fields, builds a signed address from
 * them, asks RequestAcceptance for a verdict and starts the uploader only on Accept.
 */
#include "OnSignalHandler.h"

#include "LogUploadRequest.h"
#include "pc-common/crashreport/QBreakpadHttpUploader.h"
#include "RequestAcceptance.h"
#include "pc-common/crashreport/SignedUploadUrl.h"

#include <QDebug>
#include <QMap>

void OnSignalHandler::onRecieve(const QString &msg)
{
    qDebug().noquote() << QStringLiteral("onRecieve msg:") + LogUploadRequest::maskedText(msg);
    const LogUploadRequest request = LogUploadRequest::fromText(msg);

    QMap<QString, QString> params;
    params.insert(QStringLiteral("token"), request.token);
    params.insert(QStringLiteral("lessonId"), request.lessonId);
    params.insert(QStringLiteral("appVersion"), request.appVersion);
    params.insert(QStringLiteral("apiVersion"), request.apiVersion);
    params.insert(QStringLiteral("timestamp"), SignedUploadUrl::timestampNow());
    // Built and logged before the verdict, so a refused or ignored request still leaves its masked
    // address in the log. The log file's path is not among the parameters; only the uploader gets
    // it.
    const QUrl url = SignedUploadUrl::logUpload(request.apiBase, params);
    qDebug().noquote() << QStringLiteral("onRecieve url:") + SignedUploadUrl::masked(url);

    QString reason;
    switch (RequestAcceptance::forThisProgram().check(request, &reason)) {
    case RequestAcceptance::Ignore:
        return;
    case RequestAcceptance::Refuse:
        qWarning().noquote() << QStringLiteral("OnSignalHandler::onRecieve refused the request: ") + reason;
        return;
    case RequestAcceptance::Accept:
        break;
    }
    // Released by itself once its upload has finished.
    auto *uploader = new QBreakpadHttpUploader(url);
    uploader->uploadLog(request.logFile);
}
