/*
 * Logs a received request with its token masked, then emits the unmasked text through
 * SignalHandler.
 */
#include "IpcMsgHandler.h"

#include "LogUploadRequest.h"
#include "SignalHandler.h"

#include <QDebug>

void IpcMsgHandler::handleMessage(const QString &msg)
{
    qDebug().noquote() << QStringLiteral("handle msg:") + LogUploadRequest::maskedText(msg);
    emit SignalHandler::instance()->open(msg);
}
