#pragma once
#include <QJsonObject>
#include <QObject>
#include <QString>

namespace player {
class LuHttpClient;
}

// The player's look-ups on the mini-class marketing service.
class LuDovirerazManagerAdapter : public QObject
{
    Q_OBJECT
public:
    // client null: the process-wide one.
    explicit LuDovirerazManagerAdapter(player::LuHttpClient *client = nullptr, QObject *parent = nullptr);

    // The service's answer for a cloud-disk document ("data"."images" holds its
    // pages); empty on any failure, and without a request while no mini-class
    // base is known.
    QJsonObject getCloudDiskFileInfo(const QString &fileId);

private:
    player::LuHttpClient *m_client = nullptr;
};
