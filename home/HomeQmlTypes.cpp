#include "HomeQmlTypes.h"

#include "LuAccountManagerAdapter.h"
#include "LuDeviceTesting.h"
#include "LuLessonManagerAdapter.h"
#include "LuMiniLessonManager.h"

#include <QtQml>

void HomeQmlTypes::registerAll()
{
    qmlRegisterType<LuAccountManagerAdapter>("LuAccountManagerAdapter", 1, 0, "LuAccountManagerAdapter");
    qmlRegisterType<LuLessonManagerAdapter>("LuLessonManagerAdapter", 1, 0, "LuLessonManagerAdapter");
    qmlRegisterType<LuMiniLessonManager>("LuMiniLessonManager", 1, 0, "LuMiniLessonManager");
    qmlRegisterType<LuDeviceTesting>("Ludevicetesting", 1, 1, "Ludevicetesting");
}
