#pragma once
#include <QMap>
#include <QString>

#include <functional>

// Answer callback of the home services (inherited after QObject). Every
// request of the home application blocks, so nothing is ever pending here;
// the table stays for a service that would hand an answer on later.
class LuHttpResponseHandler
{
public:
    virtual ~LuHttpResponseHandler() = default;

    // Calls and drops the callback pending for `requestId`; false when none is.
    virtual bool onHttpResponse(int requestId, const QString &answer);

protected:
    QMap<int, std::function<void(const QString &)>> m_pendingCallbacks;
};
