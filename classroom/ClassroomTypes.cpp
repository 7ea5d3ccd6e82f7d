#include "ClassroomTypes.h"

#include "ExternalCallChanncel.h"
#include "LuCloudClassManagerAdapter.h"
#include "LuHomeWorkManagerAdapter.h"
#include "LuQosApiMannager.h"

#include <QtQml>

void registerClassroomTypes()
{
    qmlRegisterType<ExternalCallChanncel>("ExternalCallChanncel", 1, 0, "ExternalCallChanncel");
    qmlRegisterType<LuHomeWorkManagerAdapter>("LuHomeworkManagerAdapter", 1, 0, "LuHomeworkManagerAdapter");
    qmlRegisterType<LuCloudClassManagerAdapter>("LuCloudClassManagerAdapter", 1, 0, "LuCloudClassManagerAdapter");
    qmlRegisterType<LuQosApiMannager>("LuQosApiMannager", 1, 0, "LuQosApiMannager");
}
