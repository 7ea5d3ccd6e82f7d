#pragma once
#include <QString>

// A medium that belongs to one page of a document.
class DocFileInfo
{
public:
    DocFileInfo() = default;
    DocFileInfo(const QString &pageNo, const QString &docName, const QString &fileUrl)
        : pageNo(pageNo), docName(docName), fileUrl(fileUrl) {}

    QString pageNo;
    QString docName;
    QString fileUrl;
};
