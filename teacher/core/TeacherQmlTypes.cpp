/*
 * Makes the teacher's C++ classes available to QML, each under version 1.0 of its own module. It
 * has to run before QML that imports these modules is loaded, since importing an unregistered
 * module fails.
 */
#include "TeacherQmlTypes.h"

#include "CurriculumData.h"
#include "ExternalCallChanncel.h"
#include "LuCloudClassManagerAdapter.h"
#include "classroom/board/PanDuWriteBoard.h"
#include "classroom/core/LuNetworkManagerAdapert.h"
#include "classroom/services/LuMiniLessonManager.h"
#include "pc-common/qos/LuQosApiMannager.h"
#include "TeacherLoadInforMation.h"
#include "TrailBoard.h"

#include <QtQml>

void TeacherQmlTypes::registerAll()
{
    qmlRegisterType<TrailBoard>("TrailBoard", 1, 0, "TrailBoard");
    // The teacher's subclass takes the plain name LoadInforMation, so QML reaches the teacher's
    // downloads and uploads under that name.
    qmlRegisterType<TeacherLoadInforMation>("LoadInforMation", 1, 0, "LoadInforMation");
    qmlRegisterType<CurriculumData>("CurriculumData", 1, 0, "CurriculumData");
    qmlRegisterType<ExternalCallChanncel>("ExternalCallChanncel", 1, 0, "ExternalCallChanncel");
    qmlRegisterType<LuCloudClassManagerAdapter>("LuCloudClassManagerAdapter", 1, 0, "LuCloudClassManagerAdapter");
    qmlRegisterType<PanDuWriteBoard>("PanDuWriteBoard", 1, 0, "PanDuWriteBoard");
    // The options are set before the type is registered, so no instance created from QML can come
    // ahead of them.
    LuMiniLessonManager::setOptions(LuMiniLessonManager::teacherOptions());
    qmlRegisterType<LuMiniLessonManager>("LuMiniLessonManager", 1, 0, "LuMiniLessonManager");
    qmlRegisterType<LuQosApiMannager>("LuQosApiMannager", 1, 0, "LuQosApiMannager");
    qmlRegisterType<LuNetworkManagerAdapert>("LuNetworkManagerAdapert", 1, 0, "LuNetworkManagerAdapert");
}
