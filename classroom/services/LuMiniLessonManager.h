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
    explicit LuMiniLessonManager(QObject *parent = nullptr);

    Q_INVOKABLE void getEnterRoomData();
    Q_INVOKABLE QJsonArray getCloudDiskInitFileInfo();
    Q_INVOKABLE QJsonArray getCloudDiskFolderInfo(const QString &folderId);
    Q_INVOKABLE QJsonObject getCloudDiskFileInfo(const QString &fileId);

private:
    // pathPattern's %1 takes the argument, percent-encoded.
    QString urlOf(const QString &pathPattern, const QString &argument) const;
    QJsonObject request(const QString &url, QByteArray *body = nullptr);

    LuHttpClient *m_httpClient = nullptr;
};
