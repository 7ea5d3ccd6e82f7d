#pragma once
#include "KitTask.h"

#include <cstdint>
#include <string>
#include <vector>

namespace mars {
namespace app {
class Callback;
}
namespace stn {

class Callback;
class PackerHooks;

// The network kit of the classroom: one long TCP link run on a network thread
// of its own. It connects to the configured address, then to each address the
// callback's onNewDns gives, pausing longer after each failure; reconnects after
// a loss; sends a noop every noop interval; drops a link that stays silent;
// sends started tasks once the link is up. The program meets it only through
// these calls, the callbacks and the packer hooks, all of which it calls on
// its network thread.
class LongLinkKit
{
public:
    // Numbers handed to Callback::onLongLinkStatus.
    enum Status {
        StatusIdle = 0,
        StatusConnecting = 1,
        StatusConnected = 2,
        StatusDisconnected = 3, // an established link was lost
        StatusConnectFailed = 4,
    };
    // Answers of Callback::getLonglinkIdentifyCheckBuffer.
    enum IdentifyMode { IdentifyCheckNow = 0, IdentifyCheckNever = 2 };

    struct Timings
    {
        int connectTimeoutMs = 10000;
        int firstPauseMs = 1000;   // before the second attempt; doubles per failure
        int maxPauseMs = 16000;
        int silenceLimitMs = 15000; // no inbound byte for this long drops the link
        int taskWaitMs = 30000;     // a task not done by then ends as failed
        int noopIntervalMs = 0;     // 0: the packer hooks' noop interval
    };

    // Set before onCreate; the kit keeps the pointers, it does not own them.
    static void setCallback(Callback *callback);
    static void setAppCallback(app::Callback *callback);
    static void setPackerHooks(PackerHooks *hooks);

    // Starts the network thread; a second call while it runs does nothing.
    static void onCreate();
    static void onForeground(bool foreground);
    // Drops the link, ends every open task as canceled and stops the thread;
    // returns when all of it is done. onCreate may start the kit again.
    static void onDestroy();
    static bool isCreated();

    static void setLongLinkAddress(const std::string &host, const std::vector<uint16_t> &ports,
                                   const std::string &debugIp);
    static void makesureLongLinkConnected();
    static void startTask(const KitTask &task);

    static void setTimings(const Timings &timings);
    static Timings timings();
    static int longLinkStatus();
};

} // namespace stn
} // namespace mars
