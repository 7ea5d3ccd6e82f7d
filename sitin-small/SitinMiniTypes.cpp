#include "SitinMiniTypes.h"

#include "CurriculumData.h"
#include "ExternalCallChanncel.h"
#include "sitin_small/HandlPingInfor.h"
#include "sitin_small/TrailBoard.h"

#include <QtQml>

void registerSitinMiniTypes()
{
    qmlRegisterType<sitin_small::TrailBoard>("TrailBoard", 1, 0, "TrailBoard");
    qmlRegisterType<ExternalCallChanncel>("ExternalCallChanncel", 1, 0, "ExternalCallChanncel");
    qmlRegisterType<CurriculumData>("CurriculumData", 1, 0, "CurriculumData");
    qmlRegisterType<sitin_small::HandlPingInfor>("HandlPingInfor", 1, 0, "HandlPingInfor");
}
