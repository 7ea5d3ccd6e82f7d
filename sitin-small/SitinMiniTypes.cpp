#include "SitinMiniTypes.h"

#include "sitin_small/TrailBoard.h"

#include <QtQml>

void registerSitinMiniTypes()
{
    qmlRegisterType<sitin_small::TrailBoard>("TrailBoard", 1, 0, "TrailBoard");
}
