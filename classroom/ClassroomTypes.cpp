#include "ClassroomTypes.h"

#include "CourseWareViewManager.h"
#include "CurriculumData.h"
#include "ExternalCallChanncel.h"
#include "LoadInforMation.h"
#include "LuCloudClassManagerAdapter.h"
#include "LuHomeWorkManagerAdapter.h"
#include "LuNetworkManagerAdapert.h"
#include "LuQosApiMannager.h"
#include "NetworkAccessManagerInfor.h"
#include "ScreenshotSaveImage.h"

#include <QtQml>

void registerClassroomTypes()
{
    qmlRegisterType<NetworkAccessManagerInfor>("NetworkAccessManagerInfor", 1, 0, "NetworkAccessManagerInfor");
    qmlRegisterType<LoadInforMation>("LoadInforMation", 1, 0, "LoadInforMation");
    qmlRegisterType<ScreenshotSaveImage>("ScreenshotSaveImage", 1, 0, "ScreenshotSaveImage");
    qmlRegisterType<CurriculumData>("CurriculumData", 1, 0, "CurriculumData");
    qmlRegisterType<ExternalCallChanncel>("ExternalCallChanncel", 1, 0, "ExternalCallChanncel");
    qmlRegisterType<LuHomeWorkManagerAdapter>("LuHomeworkManagerAdapter", 1, 0, "LuHomeworkManagerAdapter");
    qmlRegisterType<LuCloudClassManagerAdapter>("LuCloudClassManagerAdapter", 1, 0, "LuCloudClassManagerAdapter");
    qmlRegisterType<CourseWareViewManager>("CourseWareViewManager", 1, 0, "CourseWareViewManager");
    qmlRegisterType<LuQosApiMannager>("LuQosApiMannager", 1, 0, "LuQosApiMannager");
    qmlRegisterType<LuNetworkManagerAdapert>("LuNetworkManagerAdapert", 1, 0, "LuNetworkManagerAdapert");
}
