#pragma once
#include "classroom/services/LuCloudClassManagerAdapter.h"

#include <QJsonArray>
#include <QJsonValue>
#include <QString>

namespace onetoone_sitin {

class SocketHandler;

// The observer's lesson plans: the list is loaded at creation, tried again
// while it failed, three calls at most.
class LuCloudClassManagerAdapter : public ::LuCloudClassManagerAdapter
{
    Q_OBJECT
public:
    static constexpr int kCreationTries = 3;

    explicit LuCloudClassManagerAdapter(QObject *parent = nullptr);

    int fetchCount() const { return creationFetches(); }

    // An adapter owned by the message engine, which reaches the plans through it.
    static LuCloudClassManagerAdapter *attachTo(SocketHandler *engine);

private:
    void loadOnCreation();
};

} // namespace onetoone_sitin
