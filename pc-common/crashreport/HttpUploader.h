#pragma once
#include "QBreakpadHttpUploader.h"

// The dump uploader: the same upload, announced as a dump.
class HttpUploader : public QBreakpadHttpUploader
{
    Q_OBJECT
public:
    using QBreakpadHttpUploader::QBreakpadHttpUploader;

public slots:
    void uploadDump(const QString &abs_file_path);
};
