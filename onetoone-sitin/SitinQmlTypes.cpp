#include "SitinQmlTypes.h"

#include "HandlPingInfor.h"
#include "av/ExternalCallChanncel.h"
#include "core/CurriculumData.h"
#include "SitinLineContext.h"
#include "board/TrailBoard.h"

#include <QtQml>

void SitinQmlTypes::registerAll()
{
    // The network panel's instance reads the sit-in record and reports to its reporter.
    onetoone_sitin::HandlPingInfor::setDefaults(onetoone_sitin::SitinLineContext::instance(),
                                                onetoone_sitin::HandlPingInfor::Options());
    qmlRegisterType<onetoone_sitin::TrailBoard>("TrailBoard", 1, 0, "TrailBoard");
    qmlRegisterType<onetoone_sitin::CurriculumData>("CurriculumData", 1, 0, "CurriculumData");
    qmlRegisterType<onetoone_sitin::ExternalCallChanncel>("ExternalCallChanncel", 1, 0, "ExternalCallChanncel");
    qmlRegisterType<onetoone_sitin::HandlPingInfor>("HandlPingInfor", 1, 0, "HandlPingInfor");
}
