#pragma once
#include "IHandsUpCtrl.h"

// The hands-up plug-in: each action becomes a small content
// {"groupId", "uid", "type"} on sigMsgContent, which the host sends itself.
class LuHandsUpManager : public IHandsUpCtrl
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID IHandsUpCtrl_iid FILE "LuHandsUpManager.json")
    Q_INTERFACES(IHandsUpCtrl)
public:
    using IHandsUpCtrl::IHandsUpCtrl;

    int receiveMessage(QJsonObject message) override;
    int requestHandsUp(QString uid, QString groupId) override;
    int cancelHandsUp(QString uid, QString groupId) override;
    int handsUpEvent(QString userId, int operation) override;
    int operateHandsUp(QString uid, int groupId, int operation) override;
    int reservedStringOperation1(QString) override;
    int reservedStringOperation2(QString) override;

    static QString operationText(int operation);

private:
    void send(int groupId, const QString &uid, const QString &type);
};
