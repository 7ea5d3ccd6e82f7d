/*
 * Makes four C++ classes creatable from QML. registerAll has to run before QML that imports them
 * is loaded, for example with "import LuLessonManagerAdapter 1.0"; otherwise the import fails.
 */
#include "HomeQmlTypes.h"

#include "LuAccountManagerAdapter.h"
#include "LuLessonManagerAdapter.h"
#include "LuMassgeRemindManager.h"
#include "PingThreadManagerAdapter.h"

#include <QtQml>

void HomeQmlTypes::registerAll()
{
    qmlRegisterType<LuAccountManagerAdapter>("LuAccountManagerAdapter", 1, 0, "LuAccountManagerAdapter");
    qmlRegisterType<LuMassgeRemindManager>("LuMassgeRemindManager", 1, 0, "LuMassgeRemindManager");
    qmlRegisterType<LuLessonManagerAdapter>("LuLessonManagerAdapter", 1, 0, "LuLessonManagerAdapter");
    qmlRegisterType<PingThreadManagerAdapter>("PingThreadManagerAdapter", 1, 0, "PingThreadManagerAdapter");
}
