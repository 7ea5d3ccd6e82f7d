#include "SitinQmlTypes.h"

#include "HandlPingInfor.h"
#include "SitinLineContext.h"

#include <QtQml>

void SitinQmlTypes::registerAll()
{
    // The network panel's instance reads the sit-in record and reports to its reporter.
    onetoone_sitin::HandlPingInfor::setDefaults(onetoone_sitin::SitinLineContext::instance(),
                                                onetoone_sitin::HandlPingInfor::Options());
    qmlRegisterType<onetoone_sitin::HandlPingInfor>("HandlPingInfor", 1, 0, "HandlPingInfor");
}
