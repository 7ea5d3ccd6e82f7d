/*
 * Makes the C++ classes of a one-to-one classroom known to QML. Four of them are template
 * parameters, so the calling program chooses its own classes while the QML names stay the same;
 * the others are fixed here. The call has to come before any QML that imports these modules is
 * loaded.
 */
#pragma once
#include "classroom/av/VideoRender.h"
#include "classroom/board/EllipsePanel.h"
#include "classroom/board/LoadInforMation.h"
#include "classroom/board/LuHomeworkWrittingBoard.h"
#include "classroom/board/MxResLoader.h"
#include "classroom/board/NetworkAccessManagerInfor.h"
#include "classroom/board/PanDuWriteBoard.h"
#include "classroom/board/PolygonPanel.h"
#include "classroom/board/ScreenshotSaveImage.h"
#include "classroom/services/LuHomeWorkManagerAdapter.h"
#include "onetoone-sitin/line/HandlPingInfor.h"
#include "onetoone-sitin/line/SitinLineContext.h"

#include <QtQml>

// The QML types of a one-to-one classroom, each in a module named after the
// type, version 1.0, in the start-up's order: the program's own board,
// roster, channel and lesson plans among the shared rest.
class OneToOneQmlTypes
{
public:
    // Each argument must be a QObject class that can be built without arguments, because QML
    // creates the instances itself. The order counts: a swapped pair would be registered under
    // each other's names.
    template <class Board, class Curriculum, class Channel, class LessonPlans>
    static void registerAll()
    {
        // The network panel's instance reads the one-to-one record.
        onetoone_sitin::HandlPingInfor::setDefaults(onetoone_sitin::SitinLineContext::instance(),
                                                    onetoone_sitin::HandlPingInfor::Options());
        qmlRegisterType<Board>("TrailBoard", 1, 0, "TrailBoard");
        qmlRegisterType<NetworkAccessManagerInfor>("NetworkAccessManagerInfor", 1, 0, "NetworkAccessManagerInfor");
        qmlRegisterType<MxResLoader>("MxResLoader", 1, 0, "MxResLoader");
        qmlRegisterType<PolygonPanel>("PolygonPanel", 1, 0, "PolygonPanel");
        qmlRegisterType<EllipsePanel>("EllipsePanel", 1, 0, "EllipsePanel");
        qmlRegisterType<LoadInforMation>("LoadInforMation", 1, 0, "LoadInforMation");
        qmlRegisterType<ScreenshotSaveImage>("ScreenshotSaveImage", 1, 0, "ScreenshotSaveImage");
        qmlRegisterType<Curriculum>("CurriculumData", 1, 0, "CurriculumData");
        qmlRegisterType<Channel>("ExternalCallChanncel", 1, 0, "ExternalCallChanncel");
        qmlRegisterType<VideoRender>("VideoRender", 1, 0, "VideoRender");
        // QML passes no constructor arguments, so the defaults have to be set before the first
        // instance is made.
        qmlRegisterType<onetoone_sitin::HandlPingInfor>("HandlPingInfor", 1, 0, "HandlPingInfor");
        // The QML name is spelled Homework and the class HomeWork; pages must import the quoted
        // spelling.
        qmlRegisterType<LuHomeWorkManagerAdapter>("LuHomeworkManagerAdapter", 1, 0, "LuHomeworkManagerAdapter");
        qmlRegisterType<LuHomeworkWrittingBoard>("LuHomeworkWrittingBoard", 1, 0, "LuHomeworkWrittingBoard");
        qmlRegisterType<LessonPlans>("LuCloudClassManagerAdapter", 1, 0, "LuCloudClassManagerAdapter");
        qmlRegisterType<PanDuWriteBoard>("PanDuWriteBoard", 1, 0, "PanDuWriteBoard");
    }
};
