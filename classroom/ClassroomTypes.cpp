/*
 * Makes the classroom's C++ classes available to QML through a single function that holds no
 * state. Each class goes into a module of its own, so a QML file needs one import for each type it
 * uses.
 */
#include "ClassroomTypes.h"

#include "CourseWareViewManager.h"
#include "CurriculumData.h"
#include "EllipsePanel.h"
#include "ExternalCallChanncel.h"
#include "LoadInforMation.h"
#include "LuCloudClassManagerAdapter.h"
#include "LuHomeWorkManagerAdapter.h"
#include "LuHomeworkWrittingBoard.h"
#include "LuNetworkManagerAdapert.h"
#include "LuQosApiMannager.h"
#include "MxResLoader.h"
#include "NetworkAccessManagerInfor.h"
#include "PanDuWriteBoard.h"
#include "PolygonPanel.h"
#include "ScreenshotSaveImage.h"
#include "TrailBoard.h"
#include "VideoRender.h"
#include "WhiteBoard.h"

#include <QtQml>

// Call this before loading QML that imports these modules; an import of a module not yet
// registered fails and the document does not load.
void registerClassroomTypes()
{
    // The template argument is the C++ class; the strings are the module name and the element
    // name, with major and minor version between them. QML sees only the strings, so renaming a
    // class is harmless to it, but changing a string breaks its imports.
    qmlRegisterType<TrailBoard>("TrailBoard", 1, 0, "TrailBoard");
    qmlRegisterType<WhiteBoard>("WhiteBoard", 1, 0, "WhiteBoard");
    qmlRegisterType<NetworkAccessManagerInfor>("NetworkAccessManagerInfor", 1, 0, "NetworkAccessManagerInfor");
    qmlRegisterType<MxResLoader>("MxResLoader", 1, 0, "MxResLoader");
    qmlRegisterType<PolygonPanel>("PolygonPanel", 1, 0, "PolygonPanel");
    qmlRegisterType<EllipsePanel>("EllipsePanel", 1, 0, "EllipsePanel");
    qmlRegisterType<LoadInforMation>("LoadInforMation", 1, 0, "LoadInforMation");
    qmlRegisterType<ScreenshotSaveImage>("ScreenshotSaveImage", 1, 0, "ScreenshotSaveImage");
    qmlRegisterType<CurriculumData>("CurriculumData", 1, 0, "CurriculumData");
    qmlRegisterType<ExternalCallChanncel>("ExternalCallChanncel", 1, 0, "ExternalCallChanncel");
    qmlRegisterType<VideoRender>("VideoRender", 1, 0, "VideoRender");
    // The class is spelled with "HomeWork" but both strings with "Homework"; QML must use the
    // latter.
    qmlRegisterType<LuHomeWorkManagerAdapter>("LuHomeworkManagerAdapter", 1, 0, "LuHomeworkManagerAdapter");
    qmlRegisterType<LuHomeworkWrittingBoard>("LuHomeworkWrittingBoard", 1, 0, "LuHomeworkWrittingBoard");
    qmlRegisterType<LuCloudClassManagerAdapter>("LuCloudClassManagerAdapter", 1, 0, "LuCloudClassManagerAdapter");
    qmlRegisterType<PanDuWriteBoard>("PanDuWriteBoard", 1, 0, "PanDuWriteBoard");
    qmlRegisterType<CourseWareViewManager>("CourseWareViewManager", 1, 0, "CourseWareViewManager");
    qmlRegisterType<LuQosApiMannager>("LuQosApiMannager", 1, 0, "LuQosApiMannager");
    // Module and element keep the class's spelling, "Adapert", and QML files have to write it the
    // same way.
    qmlRegisterType<LuNetworkManagerAdapert>("LuNetworkManagerAdapert", 1, 0, "LuNetworkManagerAdapert");
}
