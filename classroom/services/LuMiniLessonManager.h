#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QString>

class LuHttpClient;

// The small-group platform's cloud disk and room data for the classroom:
// signed GETs against the mini platform base, each blocking until its reply.
class LuMiniLessonManager : public QObject
{
    Q_OBJECT
public:
    // Where programs differ: the platform paths of the folder and file-detail
    // calls, and whether a file's details announce its H5 page count.
    struct Options
    {
        QString folderPath = QStringLiteral("/marketing/app/api/s/cloud/disk/file?fileId=%1");
        QString detailPath = QStringLiteral("/marketing/app/api/s/cloud/disk/file/detail?fileId=%1");
        bool countH5Pages = false;
    };
    // Set once by a program's start-up, before the first instance.
    static void setOptions(const Options &options);
    static Options teacherOptions();

    explicit LuMiniLessonManager(QObject *parent = nullptr);

    Q_INVOKABLE void getEnterRoomData();
    Q_INVOKABLE QJsonArray getCloudDiskInitFileInfo();
    Q_INVOKABLE QJsonArray getCloudDiskFolderInfo(const QString &folderId);
    Q_INVOKABLE QJsonObject getCloudDiskFileInfo(const QString &fileId);

signals:
    // Inside getCloudDiskFileInfo, before it returns: the H5 pages of the
    // file's first lesson item (0 when it has none).
    void sigCoursewareTotalPage(int pageTotal);

private:
    // pathPattern's %1 takes the argument, percent-encoded.
    QString urlOf(const QString &pathPattern, const QString &argument) const;
    QJsonObject request(const QString &url, QByteArray *body = nullptr);

    LuHttpClient *m_httpClient = nullptr;
};
