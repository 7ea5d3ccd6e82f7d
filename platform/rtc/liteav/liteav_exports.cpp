// The two entry points the program looks up by name after loading us.
#include "TrtcCloudStandIn.h"

#include <QCoreApplication>
#include <QMutex>

namespace {
QMutex &instanceLock()
{
    static QMutex lock;
    return lock;
}

TrtcCloudStandIn *&theCloud()
{
    static TrtcCloudStandIn *cloud = nullptr;
    return cloud;
}

// Our thread must end before the application object goes. Neither this nor
// the destroy below waits under the instance lock: a callback on the cloud's
// thread may ask for the instance meanwhile.
void endCloudThread()
{
    TrtcCloudStandIn *cloud = nullptr;
    {
        QMutexLocker lock(&instanceLock());
        cloud = theCloud();
    }
    if (cloud)
        cloud->shutdown();
}
} // namespace

extern "C" Q_DECL_EXPORT ITRTCCloud *getTRTCShareInstance()
{
    QMutexLocker lock(&instanceLock());
    if (!theCloud()) {
        theCloud() = new TrtcCloudStandIn;
        qAddPostRoutine(endCloudThread);
    }
    return theCloud();
}

extern "C" Q_DECL_EXPORT void destroyTRTCShareInstance()
{
    TrtcCloudStandIn *cloud = nullptr;
    {
        QMutexLocker lock(&instanceLock());
        cloud = theCloud();
        theCloud() = nullptr;
    }
    // A thread that did not end keeps its cloud: it may still run in it.
    if (cloud && cloud->shutdown())
        delete cloud;
}

static_assert(std::is_same<decltype(&getTRTCShareInstance), GetTRTCShareInstanceFunction>::value,
              "the export must match what the program looks up");
static_assert(std::is_same<decltype(&destroyTRTCShareInstance), DestroyTRTCShareInstanceFunction>::value,
              "the export must match what the program looks up");
