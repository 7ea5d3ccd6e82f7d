#pragma once
#include "IHandleMsg.h"

// Logs each request (token masked) and passes it on through SignalHandler.
class IpcMsgHandler : public IHandleMsg
{
    Q_OBJECT
public:
    using IHandleMsg::IHandleMsg;
    void handleMessage(const QString &msg) override;
};
