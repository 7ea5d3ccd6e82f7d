#include "DuopupilQmlTypes.h"

#include "CurriculumData.h"
#include "ExternalCallChanncel.h"
#include "LuCloudClassManagerAdapter.h"
#include "classroom/services/LuHomeWorkManagerAdapter.h"
#include "classroom/board/LuHomeworkWrittingBoard.h"
#include "classroom/board/NetworkAccessManagerInfor.h"
#include "TrailBoard.h"
#include "onetoone-sitin/line/HandlPingInfor.h"
#include "onetoone-sitin/line/SitinLineContext.h"

#include <QtQml>

void DuopupilQmlTypes::registerAll()
{
    qmlRegisterType<onetoone_student::LuCloudClassManagerAdapter>("LuCloudClassManagerAdapter", 1, 0,
                                                                  "LuCloudClassManagerAdapter");
    qmlRegisterType<onetoone_student::TrailBoard>("TrailBoard", 1, 0, "TrailBoard");
    qmlRegisterType<onetoone_student::CurriculumData>("CurriculumData", 1, 0, "CurriculumData");
    qmlRegisterType<onetoone_student::ExternalCallChanncel>("ExternalCallChanncel", 1, 0, "ExternalCallChanncel");
    // The network view's instance reads the one-to-one record, as the sit-in's does.
    onetoone_sitin::HandlPingInfor::setDefaults(onetoone_sitin::SitinLineContext::instance(),
                                                onetoone_sitin::HandlPingInfor::Options());
    qmlRegisterType<onetoone_sitin::HandlPingInfor>("HandlPingInfor", 1, 0, "HandlPingInfor");
    qmlRegisterType<NetworkAccessManagerInfor>("NetworkAccessManagerInfor", 1, 0, "NetworkAccessManagerInfor");
    qmlRegisterType<LuHomeWorkManagerAdapter>("LuHomeworkManagerAdapter", 1, 0, "LuHomeworkManagerAdapter");
    qmlRegisterType<LuHomeworkWrittingBoard>("LuHomeworkWrittingBoard", 1, 0, "LuHomeworkWrittingBoard");
}
