/*
 * Makes the classroom's C++ classes creatable from QML by registering each with Qt's type system
 * under a module of its own.
 */
#include "SitinMiniTypes.h"

#include "classroom/core/CurriculumData.h"
#include "classroom/board/EllipsePanel.h"
#include "classroom/av/ExternalCallChanncel.h"
#include "classroom/board/LoadInforMation.h"
#include "classroom/services/LuCloudClassManagerAdapter.h"
#include "classroom/services/LuHomeWorkManagerAdapter.h"
#include "classroom/board/LuHomeworkWrittingBoard.h"
#include "classroom/board/MxResLoader.h"
#include "classroom/board/NetworkAccessManagerInfor.h"
#include "classroom/board/PanDuWriteBoard.h"
#include "classroom/board/PolygonPanel.h"
#include "classroom/board/ScreenshotSaveImage.h"
#include "classroom/av/VideoRender.h"
#include "sitin-small/sitin_small/HandlPingInfor.h"
#include "sitin-small/sitin_small/TrailBoard.h"

#include <QtQml>

// Must run before the engine loads QML that imports these modules, since an unregistered import
// fails the load; main calls it before it builds the engine.
void registerSitinMiniTypes()
{
    // Module and type share one name at version 1.0, so QML needs one import for each class, as in
    // import TrailBoard 1.0. The C++ namespace is not part of the QML name.
    qmlRegisterType<sitin_small::TrailBoard>("TrailBoard", 1, 0, "TrailBoard");
    qmlRegisterType<NetworkAccessManagerInfor>("NetworkAccessManagerInfor", 1, 0, "NetworkAccessManagerInfor");
    qmlRegisterType<MxResLoader>("MxResLoader", 1, 0, "MxResLoader");
    qmlRegisterType<PolygonPanel>("PolygonPanel", 1, 0, "PolygonPanel");
    qmlRegisterType<EllipsePanel>("EllipsePanel", 1, 0, "EllipsePanel");
    qmlRegisterType<LoadInforMation>("LoadInforMation", 1, 0, "LoadInforMation");
    qmlRegisterType<ScreenshotSaveImage>("ScreenshotSaveImage", 1, 0, "ScreenshotSaveImage");
    qmlRegisterType<CurriculumData>("CurriculumData", 1, 0, "CurriculumData");
    qmlRegisterType<ExternalCallChanncel>("ExternalCallChanncel", 1, 0, "ExternalCallChanncel");
    qmlRegisterType<VideoRender>("VideoRender", 1, 0, "VideoRender");
    qmlRegisterType<sitin_small::HandlPingInfor>("HandlPingInfor", 1, 0, "HandlPingInfor");
    // The QML name has a lower-case w where the class has W. QML names are case-sensitive, so QML
    // files must use the spelling given in the strings.
    qmlRegisterType<LuHomeWorkManagerAdapter>("LuHomeworkManagerAdapter", 1, 0, "LuHomeworkManagerAdapter");
    qmlRegisterType<LuHomeworkWrittingBoard>("LuHomeworkWrittingBoard", 1, 0, "LuHomeworkWrittingBoard");
    qmlRegisterType<LuCloudClassManagerAdapter>("LuCloudClassManagerAdapter", 1, 0, "LuCloudClassManagerAdapter");
    qmlRegisterType<PanDuWriteBoard>("PanDuWriteBoard", 1, 0, "PanDuWriteBoard");
}
