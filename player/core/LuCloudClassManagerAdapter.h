#pragma once
#include "classroom/cloudclass/CloudClassAdapterCore.h"

namespace player {

// The player's lesson-plan service for QML (LuCloudClassManagerAdapter 1.0):
// the shared core with the player's client and values, no retry timer and
// no small-group list; its own entry lines; the log upload the window asks
// for when it closes.
class LuCloudClassManagerAdapter : public CloudClassAdapterCore
{
    Q_OBJECT
public:
    explicit LuCloudClassManagerAdapter(QObject *parent = nullptr);

    // The player keeps its log on this machine: nothing is sent.
    Q_INVOKABLE void doUpload_LogFile();
};

} // namespace player
