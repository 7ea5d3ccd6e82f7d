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

// Our thread must end before the application object goes.
void endCloudThread()
{
    QMutexLocker lock(&instanceLock());
    if (theCloud())
        theCloud()->shutdown();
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
    QMutexLocker lock(&instanceLock());
    delete theCloud();
    theCloud() = nullptr;
}

static_assert(std::is_same<decltype(&getTRTCShareInstance), GetTRTCShareInstanceFunction>::value,
              "the export must match what the program looks up");
static_assert(std::is_same<decltype(&destroyTRTCShareInstance), DestroyTRTCShareInstanceFunction>::value,
              "the export must match what the program looks up");
