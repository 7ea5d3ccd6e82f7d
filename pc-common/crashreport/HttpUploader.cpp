/*
 * Logs the dump's path, then runs the inherited upload on it.
 */
#include "HttpUploader.h"

#include <QDebug>

void HttpUploader::uploadDump(const QString &abs_file_path)
{
    qDebug().noquote() << "uploadDump" << abs_file_path;
    upload(abs_file_path);
}
