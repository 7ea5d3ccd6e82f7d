#pragma once
#include "EngineRecord.h"

// The small-group classroom's lesson record (StudentData) as the message
// engine reads and writes it, at call time.
class StudentRecord final : public EngineRecord
{
public:
    Server server() const override;
    void setServer(const Server &server) override;
    int httpPort() const override;
    bool socketFlag() const override;
    void setSocketFlag(bool flag) override;
    int serverLost() const override;
    int serverDelay() const override;

    QString userId() const override;
    QString lessonId() const override;

    void addUserInRoom(const QString &userId) override;
    void removeUserInRoom(const QString &userId) override;
    void addRewardCount(const QString &userId) override;
    QMap<QString, QPair<QString, QString>> &avRights() override;
    QMap<QString, QString> &userStatus() override;
    QMap<QString, int> &rewardCount() override;
};
