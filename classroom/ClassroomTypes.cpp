#include "ClassroomTypes.h"

#include "CurriculumData.h"
#include "ExternalCallChanncel.h"
#include "LuCloudClassManagerAdapter.h"
#include "LuHomeWorkManagerAdapter.h"
#include "LuNetworkManagerAdapert.h"
#include "LuQosApiMannager.h"

#include <QtQml>

void registerClassroomTypes()
{
    qmlRegisterType<CurriculumData>("CurriculumData", 1, 0, "CurriculumData");
    qmlRegisterType<ExternalCallChanncel>("ExternalCallChanncel", 1, 0, "ExternalCallChanncel");
    qmlRegisterType<LuHomeWorkManagerAdapter>("LuHomeworkManagerAdapter", 1, 0, "LuHomeworkManagerAdapter");
    qmlRegisterType<LuCloudClassManagerAdapter>("LuCloudClassManagerAdapter", 1, 0, "LuCloudClassManagerAdapter");
    qmlRegisterType<LuQosApiMannager>("LuQosApiMannager", 1, 0, "LuQosApiMannager");
    qmlRegisterType<LuNetworkManagerAdapert>("LuNetworkManagerAdapert", 1, 0, "LuNetworkManagerAdapert");
}
