#include "SitinQmlTypes.h"

#include "classroom/board/EllipsePanel.h"
#include "onetoone-sitin/line/HandlPingInfor.h"
#include "classroom/board/LoadInforMation.h"
#include "classroom/services/LuHomeWorkManagerAdapter.h"
#include "classroom/board/LuHomeworkWrittingBoard.h"
#include "classroom/board/MxResLoader.h"
#include "classroom/board/NetworkAccessManagerInfor.h"
#include "classroom/board/PanDuWriteBoard.h"
#include "classroom/board/PolygonPanel.h"
#include "classroom/board/ScreenshotSaveImage.h"
#include "onetoone-sitin/line/SitinLineContext.h"
#include "classroom/av/VideoRender.h"
#include "onetoone-sitin/av/ExternalCallChanncel.h"
#include "onetoone-sitin/board/TrailBoard.h"
#include "onetoone-sitin/core/CurriculumData.h"
#include "onetoone-sitin/plan/LuCloudClassManagerAdapter.h"

#include <QtQml>

void SitinQmlTypes::registerAll()
{
    // The network panel's instance reads the sit-in record and reports to its reporter.
    onetoone_sitin::HandlPingInfor::setDefaults(onetoone_sitin::SitinLineContext::instance(),
                                                onetoone_sitin::HandlPingInfor::Options());
    qmlRegisterType<onetoone_sitin::TrailBoard>("TrailBoard", 1, 0, "TrailBoard");
    qmlRegisterType<NetworkAccessManagerInfor>("NetworkAccessManagerInfor", 1, 0, "NetworkAccessManagerInfor");
    qmlRegisterType<MxResLoader>("MxResLoader", 1, 0, "MxResLoader");
    qmlRegisterType<PolygonPanel>("PolygonPanel", 1, 0, "PolygonPanel");
    qmlRegisterType<EllipsePanel>("EllipsePanel", 1, 0, "EllipsePanel");
    qmlRegisterType<LoadInforMation>("LoadInforMation", 1, 0, "LoadInforMation");
    qmlRegisterType<ScreenshotSaveImage>("ScreenshotSaveImage", 1, 0, "ScreenshotSaveImage");
    qmlRegisterType<onetoone_sitin::CurriculumData>("CurriculumData", 1, 0, "CurriculumData");
    qmlRegisterType<onetoone_sitin::ExternalCallChanncel>("ExternalCallChanncel", 1, 0, "ExternalCallChanncel");
    qmlRegisterType<VideoRender>("VideoRender", 1, 0, "VideoRender");
    qmlRegisterType<onetoone_sitin::HandlPingInfor>("HandlPingInfor", 1, 0, "HandlPingInfor");
    qmlRegisterType<LuHomeWorkManagerAdapter>("LuHomeworkManagerAdapter", 1, 0, "LuHomeworkManagerAdapter");
    qmlRegisterType<LuHomeworkWrittingBoard>("LuHomeworkWrittingBoard", 1, 0, "LuHomeworkWrittingBoard");
    qmlRegisterType<onetoone_sitin::LuCloudClassManagerAdapter>("LuCloudClassManagerAdapter", 1, 0,
                                                                "LuCloudClassManagerAdapter");
    qmlRegisterType<PanDuWriteBoard>("PanDuWriteBoard", 1, 0, "PanDuWriteBoard");
}
