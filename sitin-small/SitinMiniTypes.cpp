#include "SitinMiniTypes.h"

#include "ExternalCallChanncel.h"
#include "sitin_small/HandlPingInfor.h"
#include "sitin_small/TrailBoard.h"

#include <QtQml>

void registerSitinMiniTypes()
{
    qmlRegisterType<sitin_small::TrailBoard>("TrailBoard", 1, 0, "TrailBoard");
    qmlRegisterType<ExternalCallChanncel>("ExternalCallChanncel", 1, 0, "ExternalCallChanncel");
    qmlRegisterType<sitin_small::HandlPingInfor>("HandlPingInfor", 1, 0, "HandlPingInfor");
}
