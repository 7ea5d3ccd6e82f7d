#include "SitinQmlTypes.h"

#include "EllipsePanel.h"
#include "HandlPingInfor.h"
#include "LoadInforMation.h"
#include "LuHomeWorkManagerAdapter.h"
#include "LuHomeworkWrittingBoard.h"
#include "MxResLoader.h"
#include "NetworkAccessManagerInfor.h"
#include "PanDuWriteBoard.h"
#include "PolygonPanel.h"
#include "ScreenshotSaveImage.h"
#include "SitinLineContext.h"
#include "VideoRender.h"
#include "av/ExternalCallChanncel.h"
#include "board/TrailBoard.h"
#include "core/CurriculumData.h"
#include "plan/LuCloudClassManagerAdapter.h"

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
